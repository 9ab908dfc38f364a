// How an Internet Shortcut's address is found in the file's bytes: the rules
// of the system's profile (INI) files, reproduced so that a file that cannot
// be opened is told from one without an address, and so that a file the
// profile functions cannot reach (a path past their limit) is read all the
// same. No Windows here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace globals {

// How a profile file's text is stored: a byte-order mark says UTF-8 or
// UTF-16; without one the text is in the ANSI code page.
enum class ProfileEncoding { Ansi, Utf8, Utf16LittleEndian, Utf16BigEndian };

struct ProfileBytes {
    ProfileEncoding Encoding = ProfileEncoding::Ansi;
    size_t MarkLength = 0;  // bytes of the byte-order mark
};
ProfileBytes ProfileBytesOf(std::string_view bytes);

// UTF-16 bytes of either order as wide characters; an odd last byte is dropped.
std::wstring Utf16Units(std::string_view bytes, bool bigEndian);

// The value of `key` in the first section named `section` of a profile's
// text, as the profile functions give it: lines end at a carriage return or a
// line feed; a section line starts with "[" (after blanks) and its name runs
// to the last "]" of the line; a key line holds a key, "=" and the value;
// names compare without regard to the case of ASCII letters, the first key of
// the name counts, blanks (space, tab, line and page breaks) around names and
// values are dropped, then a name or a value ends at its first NUL, and a
// value in one pair of matching quotes loses them. None when the section or
// the key is not there, or the key's first line has no "=".
std::optional<std::wstring> ProfileValue(std::wstring_view text, std::wstring_view section, std::wstring_view key);

}  // namespace globals

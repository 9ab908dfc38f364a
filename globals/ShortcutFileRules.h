// How an Internet Shortcut's address is found in the file's bytes: the rules
// of the system's profile (INI) files, reproduced so that a file that cannot
// be opened is told from one without an address, and so that a file the
// profile functions cannot reach (a path past their limit) is read all the
// same. No Windows here.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The address of a shortcut's text, as the system reads it: the system writes
// an address the ANSI code page cannot spell once in that code page (with "?"
// for what it lacks) and once in UTF-7 in the section "InternetShortcut.W",
// which then counts. None when the text holds no address.
std::optional<std::wstring> ShortcutAddress(std::wstring_view text);

// UTF-7 (seven-bit text, other characters in "+...-" runs of base 64), as
// the system writes it; none when the text is no UTF-7 (a run whose bits do
// not end on a character).
std::optional<std::wstring> Utf7Decoded(std::wstring_view text);
std::string Utf7Encoded(std::wstring_view text);

// A value as a profile line holds it, so that it reads back as it is: one in
// quotes would lose them, so it gets a pair more.
std::string ProfileValueText(const std::string& value);

// The bytes of a shortcut the system makes from nothing: the section and the
// address, in two lines ended by CR LF; with the address in UTF-7 in a
// section of its own after them, when the code page cannot spell it.
std::string ShortcutFileText(const std::string& ansiAddress, const std::optional<std::string>& utf7Address);

// What a file held, to tell whether it is still the same (64-bit FNV-1a of
// its bytes); a file read in pieces chains them through `digest`.
inline constexpr uint64_t kEmptyDigest = 0xcbf29ce484222325ull;
uint64_t ContentDigest(std::string_view bytes, uint64_t digest = kEmptyDigest);

}  // namespace globals

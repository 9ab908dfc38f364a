// String and number helpers with the class library's rules. No Windows here:
// this file also builds natively for the sanitizer run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velfw {

// Blanks and control characters (code <= 32) are trimmed, as the library does.
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);
std::string UpperCase(const std::string& s);  // ASCII letters only
// The same for wide text (an address, a file name made from one).
std::wstring Trim(const std::wstring& s);
std::wstring TrimRight(const std::wstring& s);
std::wstring UpperCase(const std::wstring& s);
bool SameText(const std::string& a, const std::string& b);

std::string IntToStr(long long value);
// Decimal only (optional sign), 32-bit signed: numbers a user or the system
// writes as text, where "0x2" is not a number.
std::optional<int32_t> TryDecimalToInt(const std::string& s);
// Decimal, signed or unsigned up to the full 32 bits: handles and process ids
// as the system writes them.
std::optional<uint32_t> TryDecimalToUint32(const std::string& s);

// UTF-8 text (std::u8string) as its bytes and back, without a conversion:
// for text known to be ASCII or UTF-8 already (a name put together from
// ASCII pieces, bytes a file says are UTF-8). ANSI text goes through the
// conversions of WideText instead.
std::u8string BytesAsUtf8(std::string_view bytes);
std::string Utf8Bytes(std::u8string_view text);

std::string IncludeTrailingBackslash(const std::string& path);
std::string ExcludeTrailingBackslash(const std::string& path);
std::u8string IncludeTrailingBackslash(const std::u8string& path);
std::u8string ExcludeTrailingBackslash(const std::u8string& path);
std::string ExtractFileName(const std::string& path);  // after the last '\', '/' or ':'
std::string ChangeFileExt(const std::string& path, const std::string& ext);
// A whole path ("C:\...", "\\server\share\...") the system's wide file
// functions take at any length: one longer than a folder's path may be gets
// the "\\?\" form, which has no limit. Others stay as they are.
std::wstring ExtendedLengthPath(const std::wstring& path);

// Lines split on CR LF, LF or a lone CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace velfw

/*
 * Implements the string, number and path helpers. Trimming, ASCII upper-casing and case-blind
 * comparison share small templates between the narrow and wide overloads. Decimal text is parsed
 * into 32-bit values through one signed parser, which the unsigned parser tries first. The UTF-8
 * path overloads reuse the byte versions by copying through plain strings.
 */
#include "SysUtils.h"

#include <climits>

namespace velfw {

namespace {
// Every code up to 32 is blank, so tabs, CR, LF and NUL trim like spaces. The unsigned cast keeps
// bytes above 127 from turning negative and being trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsBlank(wchar_t c) { return static_cast<uint32_t>(c) <= 32; }
template <typename Char>
Char Upper(Char c) {
    // Only 'a' to 'z' move, by 32 to 'A' to 'Z'; accented and non-Latin letters stay as they are,
    // in narrow and wide text alike.
    return (c >= 'a' && c <= 'z') ? static_cast<Char>(c - 32) : c;
}
// ':' counts so that a drive-relative name such as "C:name" yields "name".
bool IsPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

template <typename String>
String TrimmedLeft(const String& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

template <typename String>
String TrimmedRight(const String& s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

template <typename String>
String InUpperCase(const String& s) {
    String r = s;
    for (auto& c : r) c = Upper(c);
    return r;
}
}  // namespace

std::string TrimLeft(const std::string& s) { return TrimmedLeft(s); }
std::string TrimRight(const std::string& s) { return TrimmedRight(s); }
std::string Trim(const std::string& s) { return TrimmedLeft(TrimmedRight(s)); }
std::string UpperCase(const std::string& s) { return InUpperCase(s); }
std::wstring Trim(const std::wstring& s) { return TrimmedLeft(TrimmedRight(s)); }
std::wstring TrimRight(const std::wstring& s) { return TrimmedRight(s); }
std::wstring UpperCase(const std::wstring& s) { return InUpperCase(s); }

bool SameText(const std::string& a, const std::string& b) {
    // Lengths that differ fail at once; otherwise characters are compared after ASCII
    // upper-casing, so "abc" matches "ABC".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

std::string IntToStr(long long value) { return std::to_string(value); }

namespace {

// Sign, then decimal digits; 32-bit signed.
std::optional<int32_t> ParseInt32(const std::string& s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // An empty string or a lone sign is not a number.
    if (i >= s.size()) return std::nullopt;
    long long value = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Bails out once past 2^32, so long digit strings cannot overflow the long long; the exact
        // range is checked after the sign. "-2147483648" gives INT32_MIN, while "2147483648" is
        // rejected below.
        if (value > 0x100000000LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace

std::optional<int32_t> TryDecimalToInt(const std::string& s) { return ParseInt32(s); }

std::optional<uint32_t> TryDecimalToUint32(const std::string& s) {
    // Signed text comes first, so "-1" yields 0xFFFFFFFF. Values above INT32_MAX fall through to a
    // digits-only check, whose ten-digit cap keeps stoull in range: "4294967295" passes and
    // "4294967296" fails.
    if (auto v = ParseInt32(s)) return static_cast<uint32_t>(*v);
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    unsigned long long v = std::stoull(s);
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::string IncludeTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path;
    return path + "\\";
}

std::string ExcludeTrailingBackslash(const std::string& path) {
    if (!path.empty() && path.back() == '\\') return path.substr(0, path.size() - 1);
    return path;
}

// A backslash byte is never part of another character in UTF-8.
std::u8string IncludeTrailingBackslash(const std::u8string& path) {
    return BytesAsUtf8(IncludeTrailingBackslash(Utf8Bytes(path)));
}

std::u8string ExcludeTrailingBackslash(const std::u8string& path) {
    return BytesAsUtf8(ExcludeTrailingBackslash(Utf8Bytes(path)));
}

std::u8string BytesAsUtf8(std::string_view bytes) { return std::u8string(bytes.begin(), bytes.end()); }

std::string Utf8Bytes(std::u8string_view text) { return std::string(text.begin(), text.end()); }

std::string ExtractFileName(const std::string& path) {
    size_t i = path.size();
    while (i > 0 && !IsPathDelimiter(path[i - 1])) --i;
    return path.substr(i);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    size_t i = path.size();
    while (i > 0 && !IsPathDelimiter(path[i - 1]) && path[i - 1] != '.') --i;
    if (i > 0 && path[i - 1] == '.') return path.substr(0, i - 1) + ext;
    return path + ext;
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    // A folder's path must leave room for a short file name in it: its limit
    // is 12 characters below the files' 259.
    constexpr size_t kFolderPathLimit = 247;
    if (path.size() <= kFolderPathLimit) return path;
    // "C:\..." becomes "\\?\C:\...", and "\\server\share" becomes "\\?\UNC\server\share". Paths
    // already in "\\?\" or "\\.\" form, and relative ones, are returned unchanged.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
    if (path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'?' && path[2] != L'.')
        return L"\\\\?\\UNC\\" + path.substr(2);
    return path;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            // CR followed by LF is taken as one line end.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // Only a non-empty remainder is kept: "a\n" gives one line, but "a\n\n" gives "a" and "", and
    // "" gives none.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

}  // namespace velfw

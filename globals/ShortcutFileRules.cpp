#include "ShortcutFileRules.h"

namespace globals {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool SameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

// Names and values are kept as the text between the blanks, and used up to
// their first NUL.
std::wstring_view UpToNul(std::wstring_view text) { return text.substr(0, text.find(L'\0')); }

std::wstring Unquoted(std::wstring_view value) {
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::wstring(value);
}

}  // namespace

ProfileBytes ProfileBytesOf(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {ProfileEncoding::Utf8, 3};
    if (bytes.substr(0, 2) == "\xFF\xFE") return {ProfileEncoding::Utf16LittleEndian, 2};
    if (bytes.substr(0, 2) == "\xFE\xFF") return {ProfileEncoding::Utf16BigEndian, 2};
    return {};
}

std::wstring Utf16Units(std::string_view bytes, bool bigEndian) {
    std::wstring units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<wchar_t>(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return units;
}

std::optional<std::wstring> ProfileValue(std::wstring_view text, std::wstring_view section, std::wstring_view key) {
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find_first_of(L"\r\n");
        std::wstring_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::wstring_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.front() == L'[') {
            const size_t close = line.rfind(L']');
            // A "[" line without "]" names no section: the keys after it
            // stay in the one before.
            if (close == std::wstring_view::npos) continue;
            if (inSection) return std::nullopt;  // only the first section of the name counts
            inSection = SameName(UpToNul(Trimmed(line.substr(1, close - 1))), section);
            continue;
        }
        if (!inSection) continue;
        // A line without "=" is a key without a value: found, it gives none.
        const size_t equals = line.find(L'=');
        if (!SameName(UpToNul(Trimmed(line.substr(0, equals))), key)) continue;
        if (equals == std::wstring_view::npos) return std::nullopt;
        return Unquoted(UpToNul(Trimmed(line.substr(equals + 1))));
    }
    return std::nullopt;
}

}  // namespace globals

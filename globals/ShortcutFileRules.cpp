#include "ShortcutFileRules.h"

#include "PageListRules.h"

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

namespace {

std::wstring AsciiWide(std::string_view text) { return std::wstring(text.begin(), text.end()); }

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(wchar_t c) {
    if (static_cast<uint32_t>(c) > 127) return -1;
    const size_t at = kBase64.find(static_cast<char>(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Characters UTF-7 writes as themselves: letters, digits, the punctuation of
// addresses and blanks. A quote goes into a run, so that a value never
// begins or ends in one and loses it to the profile rules.
bool WrittenDirectly(wchar_t c) {
    if (c >= L'a' && c <= L'z') return true;
    if (c >= L'A' && c <= L'Z') return true;
    if (c >= L'0' && c <= L'9') return true;
    return c != 0 && std::wstring_view(L"'(),-./:? \t\r\n!#$%&*;<=>@[]^_`{|}").find(c) != std::wstring_view::npos;
}

}  // namespace

std::optional<std::wstring> ShortcutAddress(std::wstring_view text) {
    const std::wstring key = AsciiWide(ShortcutKey);
    if (const auto wide = ProfileValue(text, AsciiWide(ShortcutWideSection), key))
        if (auto decoded = Utf7Decoded(*wide)) return decoded;
    return ProfileValue(text, AsciiWide(ShortcutSection), key);
}

std::optional<std::wstring> Utf7Decoded(std::wstring_view text) {
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != L'+') {
            out += text[i++];
            continue;
        }
        ++i;
        if (i < text.size() && text[i] == L'-') {  // "+-" is the plus sign itself
            out += L'+';
            ++i;
            continue;
        }
        if (i == text.size() || Base64Value(text[i]) < 0) return std::nullopt;  // a "+" that starts nothing
        uint32_t bits = 0;
        int count = 0;
        for (int value; i < text.size() && (value = Base64Value(text[i])) >= 0; ++i) {
            bits = (bits << 6 | static_cast<uint32_t>(value)) & 0x3FFFFF;
            count += 6;
            if (count >= 16) {
                count -= 16;
                out += static_cast<wchar_t>(bits >> count & 0xFFFF);
            }
        }
        // A run ends on a character: what is left over are fewer than six
        // bits, all of them zero.
        if (count >= 6 || (bits & ((1u << count) - 1)) != 0) return std::nullopt;
        if (i < text.size() && text[i] == L'-') ++i;
    }
    return out;
}

std::string Utf7Encoded(std::wstring_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'+') {
            out += "+-";
            ++i;
            continue;
        }
        if (WrittenDirectly(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        out += '+';
        uint32_t bits = 0;
        int count = 0;
        for (; i < text.size() && !WrittenDirectly(text[i]) && text[i] != L'+'; ++i) {
            // Wide text is UTF-16; a unit past it (where wide characters have
            // 32 bits) goes as its two surrogates.
            const uint32_t code = static_cast<uint32_t>(text[i]);
            const uint32_t units[2] = {code > 0xFFFF ? 0xD800 | ((code - 0x10000) >> 10) : code,
                                       code > 0xFFFF ? 0xDC00 | ((code - 0x10000) & 0x3FF) : 0};
            for (size_t u = 0; u < (code > 0xFFFF ? 2u : 1u); ++u) {
                bits = (bits << 16 | (units[u] & 0xFFFF)) & 0x3FFFFF;
                count += 16;
                while (count >= 6) {
                    count -= 6;
                    out += kBase64[bits >> count & 0x3F];
                }
            }
        }
        if (count > 0) out += kBase64[bits << (6 - count) & 0x3F];
        out += '-';  // the system ends every run so, needed or not
    }
    return out;
}

std::string ProfileValueText(const std::string& value) {
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    return quoted ? '"' + value + '"' : value;
}

std::string ShortcutFileText(const std::string& ansiAddress, const std::optional<std::string>& utf7Address) {
    std::string text =
        std::string("[") + ShortcutSection + "]\r\n" + ShortcutKey + "=" + ProfileValueText(ansiAddress) + "\r\n";
    if (utf7Address)
        text += std::string("[") + ShortcutWideSection + "]\r\n" + ShortcutKey + "=" + *utf7Address + "\r\n";
    return text;
}

uint64_t ContentDigest(std::string_view bytes, uint64_t digest) {
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3ull;
    }
    return digest;
}

}  // namespace globals

// Internet Shortcut files as the system and other programs write addresses
// the ANSI code page cannot spell (UTF-16 or UTF-8 with a byte-order mark, a
// UTF-7 section), and the system's own UTF-7 conversion to check them with.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

#include "SysUtils.h"
#include "UnicodeText.h"

namespace testing_support {

inline std::string Utf8Text(const std::wstring& text) { return velfw::Utf8Bytes(velfw::WideToUtf8(text)); }

// `text` in UTF-16 with its byte-order mark, as the system's Unicode profile files are.
inline std::string Utf16File(const std::wstring& text, bool bigEndian = false) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const wchar_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// `text` in UTF-8 with its byte-order mark.
inline std::string Utf8File(const std::wstring& text) { return "\xEF\xBB\xBF" + Utf8Text(text); }

// UTF-7 as the system's own conversion makes and reads it.
inline std::string SystemUtf7(const std::wstring& text) {
    if (text.empty()) return {};
    const int n =
        ::WideCharToMultiByte(CP_UTF7, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF7, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}
inline std::wstring FromSystemUtf7(const std::string& text) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF7, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(n, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF7, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The address of a shortcut's UTF-7 section, read from the file's bytes with
// the system's conversion; empty when it has none.
inline std::wstring Utf7SectionAddress(const std::string& bytes) {
    const std::string section = "[InternetShortcut.W]";
    const size_t at = bytes.find(section);
    if (at == std::string::npos) return L"";
    const size_t key = bytes.find("=", at);
    if (key == std::string::npos) return L"";
    const size_t end = bytes.find_first_of("\r\n", key);
    return FromSystemUtf7(bytes.substr(key + 1, end == std::string::npos ? std::string::npos : end - key - 1));
}

}  // namespace testing_support

/*
 * Converts wide text to and from the ANSI code page with the system's two-pass calls: the first
 * measures the size, the second fills the buffer. An empty result stands for empty input, input
 * too long for an int count, or a failed conversion. The spelling checks round-trip the text
 * through the code page. OleString owns one BSTR, freed on destruction or on move assignment.
 */
#include "WideText.h"

#include <climits>
#include <cwchar>
#include <utility>

#include "SysUtils.h"

namespace velfw {

namespace {

std::string FromWide(UINT codePage, const wchar_t* text, size_t length) {
    // The system calls take an int count, so longer text is refused.
    if (!text || length == 0 || length > INT_MAX) return {};
    const int units = static_cast<int>(length);
    // A null buffer makes this call return the bytes needed.
    const int n = ::WideCharToMultiByte(codePage, 0, text, units, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n), '\0');
    const int written = ::WideCharToMultiByte(codePage, 0, text, units, s.data(), n, nullptr, nullptr);
    // Shrinks to what was written; this is empty when the second call fails.
    s.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return s;
}

std::wstring ToWide(UINT codePage, const std::string& text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int bytes = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(codePage, 0, text.data(), bytes, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n), L'\0');
    const int written = ::MultiByteToWideChar(codePage, 0, text.data(), bytes, w.data(), n);
    w.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return w;
}

}  // namespace

std::string WideToAnsi(const wchar_t* text) { return text ? WideToAnsi(text, std::wcslen(text)) : std::string(); }

std::string WideToAnsi(const wchar_t* text, size_t length) { return FromWide(CP_ACP, text, length); }

std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }

// A round trip rather than the used-default flag, which the conversion
// refuses where the ANSI code page is UTF-8.
bool AnsiCanSpell(const std::wstring& text) { return AnsiToWide(WideToAnsi(text.data(), text.size())) == text; }

bool AnsiCharOf(wchar_t wide, char& ansi) {
    const std::string spelled = WideToAnsi(&wide, 1);
    // A character the code page lacks may come back as "?", which converts back to L'?' and fails
    // the comparison. A double-byte spelling fails on the size check.
    if (spelled.size() != 1 || AnsiToWide(spelled) != std::wstring(1, wide)) return false;
    ansi = spelled[0];
    return true;
}

wchar_t WideCharOf(char ansi) {
    const std::wstring wide = AnsiToWide(std::string(1, ansi));
    // The result is L'\0' when the byte does not convert to exactly one unit.
    return wide.size() == 1 ? wide[0] : L'\0';
}

std::u8string AnsiToUtf8(const std::string& text) { return WideToUtf8(AnsiToWide(text)); }

OleString::OleString(const std::string& text) : OleString(AnsiToWide(text)) {}

OleString::OleString(const std::wstring& text)
    : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

OleString& OleString::operator=(OleString&& other) noexcept {
    // A guard against self-move keeps an object from freeing its own string.
    if (this != &other) {
        ::SysFreeString(text_);
        text_ = other.Release();
    }
    return *this;
}

OleString::~OleString() { ::SysFreeString(text_); }

BSTR OleString::Release() { return std::exchange(text_, nullptr); }

}  // namespace velfw

// Wide text (a BSTR, a wide string, the system's wide functions) in the ANSI
// code page the programs use or in UTF-8, and back; and the owner of a BSTR.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

#include "UnicodeText.h"

namespace velfw {

// A NUL-terminated wide string (a BSTR, say); empty for none.
std::string WideToAnsi(const wchar_t* text);
// The first `length` units of a wide string.
std::string WideToAnsi(const wchar_t* text, size_t length);
std::wstring AnsiToWide(const std::string& text);

// Whether the ANSI code page spells every character of `text`: converted to
// it and back, the text is unchanged (no "?" and no look-alike stood in).
bool AnsiCanSpell(const std::wstring& text);
// One UTF-16 unit as the single ANSI character that spells it; false when
// there is none (a character the code page lacks, or one of two bytes).
bool AnsiCharOf(wchar_t wide, char& ansi);
wchar_t WideCharOf(char ansi);

// UTF-8 spells every name the file system can hold, where the ANSI code page
// does not (a file named in Japanese on a Western system). It is kept in
// std::u8string, so that it cannot be taken for ANSI text without a
// conversion (WideToUtf8 and Utf8ToWide are in UnicodeText.h).
std::u8string AnsiToUtf8(const std::string& text);

// A BSTR freed when it goes; Release hands it to whoever frees it then (a
// VARIANT, the caller of a COM method).
class OleString {
public:
    OleString() = default;
    explicit OleString(const std::string& text);
    explicit OleString(const std::wstring& text);
    OleString(const OleString&) = delete;
    OleString& operator=(const OleString&) = delete;
    OleString(OleString&& other) noexcept : text_(other.Release()) {}
    OleString& operator=(OleString&& other) noexcept;
    ~OleString();

    BSTR Get() const { return text_; }
    BSTR Release();

private:
    BSTR text_ = nullptr;
};

}  // namespace velfw

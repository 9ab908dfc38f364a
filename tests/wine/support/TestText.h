// Texts the tests read from the programs in UTF-8 (a message box's), to
// compare with the programs' own texts, which are ANSI.
#pragma once

#include <string>

#include "WideText.h"

namespace testing_support {

// A character without an ANSI spelling becomes the code page's default one.
inline std::string Utf8ToAnsi(const std::u8string& text) {
    const std::wstring wide = velfw::Utf8ToWide(text);
    return velfw::WideToAnsi(wide.data(), wide.size());
}

}  // namespace testing_support

/*
 * Converts between UTF-16 wide text and UTF-8 by hand, with no system calls. WideToUtf8 joins each
 * valid surrogate pair into one code and encodes any other unit on its own, so a lone surrogate
 * becomes three bytes. Utf8ToWide reads each sequence from its lead byte, checks the continuation
 * bytes and the smallest code each length allows, and splits codes past the first plane into
 * surrogate pairs. Each byte it cannot read becomes one U+FFFD.
 */
#include "UnicodeText.h"

namespace velfw {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(char32_t code, std::u8string& out) {
    if (code < 0x80) {
        out += static_cast<char8_t>(code);
    } else if (code < 0x800) {
        // Example: U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char8_t>(0xC0 | code >> 6);
        out += static_cast<char8_t>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char8_t>(0xE0 | code >> 12);
        out += static_cast<char8_t>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char8_t>(0x80 | (code & 0x3F));
    } else {
        // Codes reach at most 0x10FFFF here, so this lead byte is at most 0xF4.
        out += static_cast<char8_t>(0xF0 | code >> 18);
        out += static_cast<char8_t>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char8_t>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char8_t>(0x80 | (code & 0x3F));
    }
}

// Wide text holds UTF-16 units on every system: a character beyond the
// first plane is two of them.
void AppendUtf16(char32_t code, std::wstring& out) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D, then 0xDE00.
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 | code >> 10);
        out += static_cast<wchar_t>(0xDC00 | (code & 0x3FF));
    }
}

}  // namespace

std::u8string WideToUtf8(std::wstring_view text) {
    std::u8string out;
    // Each unit yields at least one byte, so the input size is a lower bound for the output.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        if (code > 0x10FFFF) code = kReplacement;  // only where wide characters have 32 bits
        // A high surrogate joins only a low one that follows it. At the end of the text, or before
        // anything else, it is encoded alone. Example: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        if (IsHighSurrogate(code) && i + 1 < text.size() && IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        }
        AppendUtf8(code, out);
    }
    return out;
}

std::wstring Utf8ToWide(std::u8string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char32_t lead = text[i];
        // Continuation bytes (0x80 to 0xBF), 0xC0, 0xC1 and 0xF5 upward give length 0, which the
        // check below rejects.
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; k < length; ++k) {
            // A truncated or broken sequence drops to length 0. Only its lead byte is then
            // replaced, and the scan resumes at the next byte, which may start a valid sequence.
            if (i + k >= text.size() || (text[i + k] & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = code << 6 | (text[i + k] & 0x3F);
        }
        // Overlong forms and codes past the last plane are no UTF-8; a lone
        // surrogate's three bytes are taken back as that unit.
        const bool valid = length == 1 || (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                           (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
        if (!valid) {
            out += static_cast<wchar_t>(kReplacement);
            ++i;
            continue;
        }
        AppendUtf16(code, out);
        i += length;
    }
    return out;
}

}  // namespace velfw

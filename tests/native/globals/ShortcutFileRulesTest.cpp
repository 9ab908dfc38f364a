#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ShortcutFileRules.h"

using namespace globals;

namespace {

std::optional<std::wstring> Url(const std::wstring& text) { return ProfileValue(text, L"InternetShortcut", L"url"); }

// A text with NULs in it, whole.
template <size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
    return std::wstring(text, N - 1);
}

}  // namespace

// Each row as the system's profile functions read it (seen under the test
// prefix; the Windows tests compare the two on many more texts).
TEST(ShortcutFileRules, TheAddressIsFoundAsTheProfileFunctionsFindIt) {
    struct Case {
        const char* what;
        std::wstring text;
        std::optional<std::wstring> url;
    };
    const Case cases[] = {
        {"plain", L"[InternetShortcut]\r\nurl=a\r\n", L"a"},
        {"names in any case", L"[internetSHORTCUT]\r\nURL=a\r\n", L"a"},
        {"blanks around everything", L"  [ \tInternetShortcut\t ]  \r\n \t url \t= \v a b \f\r\n", L"a b"},
        {"text after the bracket", L"[InternetShortcut] junk\r\nurl=a\r\n", L"a"},
        {"the name runs to the last bracket", L"[InternetShortcut]x]\r\nurl=a\r\n", std::nullopt},
        {"a bracket line without its end names no section", L"[InternetShortcut]\r\n[bad\r\nurl=a\r\n", L"a"},
        {"nor before the section", L"[InternetShortcut\r\nurl=a\r\n", std::nullopt},
        {"the first section of the name", L"[InternetShortcut]\r\nx=a\r\n[InternetShortcut]\r\nurl=b\r\n",
         std::nullopt},
        {"the first key of the name", L"[InternetShortcut]\r\nurl=a\r\nurl=b\r\n", L"a"},
        {"a key without a value gives none", L"[InternetShortcut]\r\nurl\r\n", std::nullopt},
        {"even with a value later", L"[InternetShortcut]\r\n url \r\nurl=b\r\n", std::nullopt},
        {"a comment is a key of its own", L"[InternetShortcut]\r\n;url=a\r\nurl=b\r\n", L"b"},
        {"single quotes", L"[InternetShortcut]\r\nurl= 'a' \r\n", L"a"},
        {"blanks inside the quotes stay", L"[InternetShortcut]\r\nurl=\" a \"\r\n", L" a "},
        {"mismatched quotes stay", L"[InternetShortcut]\r\nurl=\"a'\r\n", L"\"a'"},
        {"one quote stays", L"[InternetShortcut]\r\nurl=\"\r\n", L"\""},
        {"only the outer pair goes", L"[InternetShortcut]\r\nurl=\"a\"b\"\r\n", L"a\"b"},
        {"an equals sign in the value", L"[InternetShortcut]\r\nurl=a=b\r\n", L"a=b"},
        {"a carriage return ends a line", L"[InternetShortcut]\rurl=a\rb\r", L"a"},
        {"no line end at the end", L"[InternetShortcut]\r\nurl=abc", L"abc"},
        {"a NUL ends the value", WithNuls(L"[InternetShortcut]\r\nurl=a\0b\r\n"), L"a"},
        {"after the blanks are gone", WithNuls(L"[InternetShortcut]\r\nurl= 'a \0b' \r\n"), L"'a "},
        {"and a key's name", WithNuls(L"[InternetShortcut]\r\nurl\0x=a\r\n"), L"a"},
        {"and a section's", WithNuls(L"[InternetShortcut\0x]\r\nurl=a\r\n"), L"a"},
        {"other control characters stay",
         L"[InternetShortcut]\r\nurl=\x1"
         L"a\x1f\r\n",
         L"\x1"
         L"a\x1f"},
        {"no-break spaces stay",
         L"[InternetShortcut]\r\nurl=\xa0"
         L"a\x3000\r\n",
         L"\xa0"
         L"a\x3000"},
        {"a section line holds no key", L"[InternetShortcut]url=a\r\n", std::nullopt},
        {"keys before any section", L"url=a\r\n", std::nullopt},
        {"an empty value", L"[InternetShortcut]\r\nurl=   \r\n", L""},
        {"empty", L"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Url(c.text), c.url) << c.what;
}

TEST(ShortcutFileRules, AByteOrderMarkSaysHowTheTextIsStored) {
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB\xBF[").Encoding, ProfileEncoding::Utf8);
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB\xBF[").MarkLength, 3u);
    EXPECT_EQ(ProfileBytesOf("\xFF\xFE[\0").Encoding, ProfileEncoding::Utf16LittleEndian);
    EXPECT_EQ(ProfileBytesOf("\xFE\xFF\0[").Encoding, ProfileEncoding::Utf16BigEndian);
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB").Encoding, ProfileEncoding::Ansi);
    EXPECT_EQ(ProfileBytesOf("").MarkLength, 0u);
    EXPECT_EQ(Utf16Units(std::string("a\0\x4f\x8b", 4), false), L"a\x8b4f");
    EXPECT_EQ(Utf16Units(std::string("\0a\x8b\x4f"
                                     "x",
                                     5),
                         true),
              L"a\x8b4f");
}

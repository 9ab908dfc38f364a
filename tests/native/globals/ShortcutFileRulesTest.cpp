/*
 * Checks the rules for reading and writing internet shortcut files without the system's profile
 * functions. These rules cover a reader that finds a key's value in a section, the byte order mark
 * test that picks an encoding, and a UTF-7 encoder and decoder. They also cover the choice between
 * the plain and the UTF-7 section when an address is read, the text written for a new shortcut,
 * and a content digest that can be fed in pieces. The reader rows pin down how blanks, quotes,
 * NULs and repeated sections and keys are treated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "ShortcutFileRules.h"

using namespace globals;

namespace {

// Reads the url key of the InternetShortcut section; every reader row and the round trip in the
// new-shortcut test go through this lookup.
std::optional<std::wstring> Url(const std::wstring& text) { return ProfileValue(text, L"InternetShortcut", L"url"); }

// A text with NULs in it, whole.
template <size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
    // N counts the array's terminating NUL, so N - 1 keeps every character before it, inner NULs
    // included; building from the pointer alone would stop at the first NUL.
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
    // The rows rest on two rules: only the first matching section and the first matching key
    // count, and a value is trimmed of blanks before it loses one matching pair of outer quotes.
    // Worked example: in " 'a \0b' " the trim comes first and the NUL then cuts the text to "'a ",
    // which keeps its trailing blank and its lone quote.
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
    // Example from the rows: in the text with " url " and then url=b, the first url line has no
    // equals sign, so the first key matched has no value and url=b is never reached.
    for (const Case& c : cases) EXPECT_EQ(Url(c.text), c.url) << c.what;
}

TEST(ShortcutFileRules, AByteOrderMarkSaysHowTheTextIsStored) {
    // The leading bytes pick the encoding, and MarkLength is the number of bytes to skip; two
    // bytes of the three-byte mark are no mark, so that text stays ANSI.
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB\xBF[").Encoding, ProfileEncoding::Utf8);
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB\xBF[").MarkLength, 3u);
    EXPECT_EQ(ProfileBytesOf("\xFF\xFE[\0").Encoding, ProfileEncoding::Utf16LittleEndian);
    EXPECT_EQ(ProfileBytesOf("\xFE\xFF\0[").Encoding, ProfileEncoding::Utf16BigEndian);
    EXPECT_EQ(ProfileBytesOf("\xEF\xBB").Encoding, ProfileEncoding::Ansi);
    EXPECT_EQ(ProfileBytesOf("").MarkLength, 0u);
    // With false each pair is read low byte first, and with true high byte first; the odd trailing
    // byte x in the second call is dropped.
    EXPECT_EQ(Utf16Units(std::string("a\0\x4f\x8b", 4), false), L"a\x8b4f");
    EXPECT_EQ(Utf16Units(std::string("\0a\x8b\x4f"
                                     "x",
                                     5),
                         true),
              L"a\x8b4f");
}

TEST(ShortcutFileRules, Utf7IsWrittenAndReadAsTheSystemDoes) {
    struct Case {
        std::wstring text;
        std::string utf7;
    };
    const Case cases[] = {
        {L"http://a.example/?q=1&r=2#s", "http://a.example/?q=1&r=2#s"},
        {L"Hi Mom -\x263A-!", "Hi Mom -+Jjo--!"},
        {L"\x65E5\x672C\x8A9E", "+ZeVnLIqe-"},
        {L"http://\x043F\x0440\x0438\x043C\x0435\x0440.invalid/", "http://+BD8EQAQ4BDwENQRA-.invalid/"},
        {L"a+b", "a+-b"},
        {L"\x4F8B"
         L"a",
         "+T4s-a"},  // every run ends with "-", as the system writes them
        {L"\x4F8B"
         L".",
         "+T4s-."},
        {L"\"a\"", "+ACI-a+ACI-"},  // quotes in runs: no value ends in one
        {L"\\~", "+AFwAfg-"},
        {L"\xD83D\xDE00", "+2D3eAA-"},  // a character of two units
        {L"", ""},
    };
    // Each row is checked in both directions; the UTF-7 bytes are widened one by one, which is
    // exact because they are all ASCII.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf7Encoded(c.text), c.utf7) << c.utf7;
        EXPECT_EQ(Utf7Decoded(std::wstring(c.utf7.begin(), c.utf7.end())), c.text) << c.utf7;
    }
    // Runs of other lengths and endings read back, "-" or not.
    EXPECT_EQ(Utf7Decoded(L"+T4s-+T4s"), L"\x4F8B\x4F8B");
    // A run may also end at a character outside the base64 set without a "-", and that character,
    // here the dot, is kept.
    EXPECT_EQ(Utf7Decoded(L"+T4s."), L"\x4F8B.");
    EXPECT_EQ(Utf7Decoded(L"+AGEAYgBj-"), L"abc");
    // What no writer makes is no UTF-7: a "+" that starts no run, a run
    // whose bits do not end on a character.
    for (const wchar_t* bad : {L"a+", L"a+!", L"+A", L"+AG", L"+AGF", L"+AGF-"})
        EXPECT_EQ(Utf7Decoded(bad), std::nullopt) << std::string(bad, bad + std::wcslen(bad));
}

// ShortcutAddress takes the url of the InternetShortcut.W section decoded as UTF-7, and falls back
// to the plain section when that section, its key or a valid decode is missing.
TEST(ShortcutFileRules, TheUtf7SectionHoldsTheAddressWhenItHasOne) {
    const std::wstring plain = L"[InternetShortcut]\r\nURL=http://??????.invalid/\r\n";
    const std::wstring wide = L"[InternetShortcut.W]\r\nURL=http://+BD8EQAQ4BDwENQRA-.invalid/\r\n";
    const std::wstring russian = L"http://\x043F\x0440\x0438\x043C\x0435\x0440.invalid/";
    struct Case {
        const char* what;
        std::wstring text;
        std::optional<std::wstring> address;
    };
    // In the plus-sign row, "+-" is UTF-7 for a literal plus, so 1+-2 reads as 1+2.
    const Case cases[] = {
        {"both, as the system writes them", plain + wide, russian},
        {"the UTF-7 section first", wide + plain, russian},
        {"the UTF-7 section alone", wide, russian},
        {"no UTF-7 section", plain, L"http://??????.invalid/"},
        {"a UTF-7 section without the key", plain + L"[InternetShortcut.W]\r\nIconIndex=1\r\n",
         L"http://??????.invalid/"},
        {"a UTF-7 value that is none", plain + L"[InternetShortcut.W]\r\nURL=http://a+\r\n", L"http://??????.invalid/"},
        {"a plus sign", L"[InternetShortcut.W]\r\nurl=http://a/?x=1+-2\r\n", L"http://a/?x=1+2"},
        {"neither", L"[Other]\r\nurl=a\r\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutAddress(c.text), c.address) << c.what;
}

TEST(ShortcutFileRules, ANewShortcutIsTwoLinesAndTheUtf7SectionOnlyWhenNeeded) {
    // Without a UTF-7 text, only the plain section is written, and each line ends in CRLF.
    EXPECT_EQ(ShortcutFileText("http://a/", std::nullopt), "[InternetShortcut]\r\nurl=http://a/\r\n");
    EXPECT_EQ(ShortcutFileText("http://?/", "http://+T4sw SA-/"),
              "[InternetShortcut]\r\nurl=http://?/\r\n[InternetShortcut.W]\r\nurl=http://+T4sw SA-/\r\n");
    // A value in quotes would lose them when read: it gets a pair more.
    for (const auto& [value, written] : {std::pair{"\"a\"", "\"\"a\"\""}, std::pair{"'a'", "\"'a'\""},
                                         std::pair{"\"a'", "\"a'"}, std::pair{"\"", "\""}, std::pair{"a", "a"}}) {
        // A value of two or more characters that begins and ends with the same quote gets wrapped
        // in double quotes, because the reader strips one outer pair; a lone or mismatched quote
        // is written as it is.
        EXPECT_EQ(ProfileValueText(value), written) << value;
        const std::string text = ShortcutFileText(value, std::nullopt);
        // Reading the written text back must give the value unchanged, and the byte-by-byte
        // widening is exact because the values are ASCII.
        EXPECT_EQ(ProfileValue(std::wstring(text.begin(), text.end()), L"InternetShortcut", L"url"),
                  std::wstring(value, value + std::strlen(value)))
            << value;
    }
}

TEST(ShortcutFileRules, TheDigestTellsFilesApartByTheirBytes) {
    EXPECT_EQ(ContentDigest(""), kEmptyDigest);
    // The second argument carries the digest so far, so feeding "ab" and then "c" gives the same
    // digest as feeding "abc" at once.
    EXPECT_EQ(ContentDigest("abc"), ContentDigest("c", ContentDigest("ab")));  // read in pieces
    EXPECT_NE(ContentDigest("url=http://a/old"), ContentDigest("url=http://a/new"));
    // An embedded NUL counts as a byte, so it changes the digest.
    EXPECT_NE(ContentDigest(std::string("a\0", 2)), ContentDigest("a"));
}

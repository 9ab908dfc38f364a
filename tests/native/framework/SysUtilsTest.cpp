/*
 * Checks string and path helpers: trimming, strict decimal parsing into signed and unsigned 32-bit
 * numbers, backslash and extension handling, the extended-length path rule, line splitting and
 * ASCII-only case rules.
 */
#include <gtest/gtest.h>

#include "SysUtils.h"

using namespace velfw;

TEST(SysUtils, TrimDropsBlanksAndControlCharacters) {
    EXPECT_EQ(Trim("  \t 12 \r\n"), "12");
    EXPECT_EQ(Trim(""), "");
    // Control characters such as \x01 are trimmed like blanks, so this text trims to nothing.
    EXPECT_EQ(Trim(" \x01 "), "");
    EXPECT_EQ(TrimLeft("  a b "), "a b ");
    EXPECT_EQ(TrimRight("  a b "), "  a b");
}

// The whole text must be decimal digits with an optional sign, with no blanks, prefixes or
// fractions. The unsigned parse takes negatives down to -2147483648 as two's complement, so -7
// gives 0xFFFFFFF9. The signed parse stops at 2147483647, and the unsigned one at 4294967295.
TEST(SysUtils, DecimalOnlyTable) {
    struct Row {
        const char* text;
        std::optional<int32_t> asInt;
        std::optional<uint32_t> asUint;
    } rows[] = {
        {"0", 0, 0u},
        {"42", 42, 42u},
        {"-1", -1, 0xFFFFFFFFu},
        {"-7", -7, 0xFFFFFFF9u},
        {"+5", 5, 5u},
        {"2147483647", INT32_MAX, 0x7FFFFFFFu},
        {"-2147483648", INT32_MIN, 0x80000000u},
        {"2147483648", std::nullopt, 0x80000000u},
        {"4294967295", std::nullopt, 0xFFFFFFFFu},
        {"4294967296", std::nullopt, std::nullopt},
        {"0x2", std::nullopt, std::nullopt},
        {"$2", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(TryDecimalToInt(r.text), r.asInt) << r.text;
        EXPECT_EQ(TryDecimalToUint32(r.text), r.asUint) << r.text;
    }
}

TEST(SysUtils, PathPieces) {
    EXPECT_EQ(IncludeTrailingBackslash("c:\\a"), "c:\\a\\");
    EXPECT_EQ(IncludeTrailingBackslash("c:\\a\\"), "c:\\a\\");
    EXPECT_EQ(ExcludeTrailingBackslash("c:\\a\\"), "c:\\a");
    EXPECT_EQ(ExtractFileName("C:\\Tools\\KAVIst.exe"), "KAVIst.exe");
    // Only the name's last extension goes: the dot in folder "a.b" is not counted, and
    // "name.x.exe" keeps ".x".
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\name.x.exe", ""), "C:\\a.b\\name.x");
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\name", ".txt"), "C:\\a.b\\name.txt");
}

// Past 247 characters (a folder's limit) a whole drive or UNC path gets the
// extended-length form. Everything else stays as it is: a path the system
// has to complete first (relative, drive-relative, rooted), one already in a
// "\\?\" or "\\.\" form, and one with "/", which the prefix would stop the
// system from reading as "\".
TEST(SysUtils, ExtendedLengthPathTable) {
    const std::wstring drive = L"C:\\";
    const std::wstring share = L"\\\\server\\share\\";
    // Pads head with 'a' to exactly length characters, so length must be at least head.size().
    const auto longer = [](const std::wstring& head, size_t length) {
        return head + std::wstring(length - head.size(), L'a');
    };
    struct Row {
        const char* what;
        std::wstring path;
        std::wstring expected;
    } rows[] = {
        {"short drive path", L"C:\\Velunor\\Window1\\a.url", L"C:\\Velunor\\Window1\\a.url"},
        {"empty", L"", L""},
        {"drive path at the limit", longer(drive, 247), longer(drive, 247)},
        {"drive path one past the limit", longer(drive, 248), L"\\\\?\\" + longer(drive, 248)},
        {"drive path past the file limit", longer(drive, 300), L"\\\\?\\" + longer(drive, 300)},
        {"UNC path at the limit", longer(share, 247), longer(share, 247)},
        {"UNC path one past the limit", longer(share, 248), L"\\\\?\\UNC\\" + longer(share, 248).substr(2)},
        {"already extended", L"\\\\?\\" + longer(drive, 300), L"\\\\?\\" + longer(drive, 300)},
        {"already extended UNC", L"\\\\?\\UNC\\" + longer(share, 300).substr(2),
         L"\\\\?\\UNC\\" + longer(share, 300).substr(2)},
        {"device path", L"\\\\.\\" + longer(drive, 300), L"\\\\.\\" + longer(drive, 300)},
        {"relative path", longer(L"Window1\\", 300), longer(L"Window1\\", 300)},
        {"drive-relative path", longer(L"C:Window1\\", 300), longer(L"C:Window1\\", 300)},
        {"rooted path without a drive", longer(L"\\Velunor\\", 300), longer(L"\\Velunor\\", 300)},
        {"forward slashes", longer(L"C:/", 300), longer(L"C:/", 300)},
    };
    for (const Row& r : rows) EXPECT_EQ(ExtendedLengthPath(r.path), r.expected) << r.what;
}

// Each of "\r\n", "\n" and "\r" ends a line. A final line end adds no empty line, yet "\r\n\r\n"
// gives two empty lines, and empty text gives none.
TEST(SysUtils, SplitLinesAcceptsEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(SysUtils, CaseRulesAreAsciiOnly) {
    // A byte above 127 passes through unchanged.
    EXPECT_EQ(UpperCase("/s-x\xe9"), "/S-X\xe9");
    EXPECT_TRUE(SameText("Window1", "WINDOW1"));
    // SameText ignores case but still needs equal lengths.
    EXPECT_FALSE(SameText("Window1", "Window"));
}

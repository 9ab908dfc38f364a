/*
 * Table tests for browser-host helpers: option sets turned into flag words, page-setup margins
 * parsed from text, and command names taken from DDE command text. Each row pairs an input with
 * its expected result, and a failure prints the input, in hex for flag sets, to identify the row.
 */
#include "HostedWBRules.h"

#include <gtest/gtest.h>

#include "Classes.h"

using namespace browser;

TEST(HostedWBRules, DownloadControlFlagWords) {
    struct Row {
        TDownloadControlOptions set;
        uint32_t value;
    } rows[] = {
        {{}, 0},
        {{TDownloadControlOption::DLIMAGES, TDownloadControlOption::VIDEOS, TDownloadControlOption::BGSOUNDS}, 0x70},
        {{TDownloadControlOption::SILENT, TDownloadControlOption::NO_SCRIPTS}, 0x40000080},
        {{TDownloadControlOption::OFFLINE}, 0x80000000},
        {{TDownloadControlOption::URL_ENCODING_ENABLE_UTF8, TDownloadControlOption::FORCEOFFLINE}, 0x10040000},
        {TDownloadControlOptions::FromBits((1u << kDownloadControlOptionCount) - 1), 0xF007FFF0},
    };
    // The last row builds the set from the low kDownloadControlOptionCount bits, so it holds every
    // option, and its expected word combines every option's flag.
    for (const Row& r : rows) EXPECT_EQ(DownloadControlValueOf(r.set), r.value) << std::hex << r.set.Bits();
}

TEST(HostedWBRules, HostFlagWordsNeverProduce0x8000) {
    struct Row {
        TUserInterfaceOptions set;
        uint32_t value;
    } rows[] = {
        {{}, 0},
        {{TUserInterfaceOption::NO3DBORDER, TUserInterfaceOption::SCROLL_NO}, 0xC},
        {{TUserInterfaceOption::ENABLE_FORMS_AUTOCOMPLETE}, 0x4000},
        {{TUserInterfaceOption::ENABLE_INPLACE_NAVIGATION}, 0x10000},
        {{TUserInterfaceOption::IME_ENABLE_RECONVERSION, TUserInterfaceOption::DIALOG}, 0x20001},
        {TUserInterfaceOptions::FromBits((1u << kUserInterfaceOptionCount) - 1), 0x37FFF},
    };
    // Even the full set's word, 0x37FFF, has the 0x8000 bit clear, which is what the test name
    // claims.
    for (const Row& r : rows) EXPECT_EQ(HostFlagsValueOf(r.set), r.value) << std::hex << r.set.Bits();
}

TEST(HostedWBRules, PageSetupMargins) {
    // When the last argument is false the parsed value is scaled by 25.4, so 0.75 becomes 19.05.
    EXPECT_NEAR(PageSetupMargin("0.750000", '.', false), 19.05, 1e-9);
    EXPECT_NEAR(PageSetupMargin("0.750000", '.', true), 0.75, 1e-9);
    EXPECT_NEAR(PageSetupMargin(" 1 . 5 ", '.', true), 1.5, 1e-9);  // all blanks go
    EXPECT_NEAR(PageSetupMargin("0.5", ',', true), 0.5, 1e-9);      // read with the locale's separator
    EXPECT_NEAR(PageSetupMargin("0,5", ',', true), 0.5, 1e-9);
    // Empty text, text that is not numeric and a second separator all throw instead of returning a
    // default.
    EXPECT_THROW(PageSetupMargin("", '.', true), velfw::Exception);
    EXPECT_THROW(PageSetupMargin("abc", '.', true), velfw::Exception);
    EXPECT_THROW(PageSetupMargin("0.5.1", ',', true), velfw::Exception);
}

TEST(HostedWBRules, DdeCommandNames) {
    struct Row {
        const char* text;
        const char* name;
    } rows[] = {
        {"[ViewFolder(\"%l\", %I, %S)]", "ViewFolder"},
        {"[ExploreFolder(\"%l\", %I, %S)]", "ExploreFolder"},
        {"FindFolder(\"%l\", %I)", "FindFolder"},  // no bracket: the whole text
        {"[NoParen]", ""},
        {"", ""},
        {"x[Open(a)][Other(b)]", "Open"},
    };
    // Only the first bracketed command counts, and text before its bracket is skipped. Without a
    // bracket the name still ends at the first parenthesis, and a command with no parenthesis
    // gives an empty name.
    for (const Row& r : rows) EXPECT_EQ(DdeCommandName(r.text), r.name) << r.text;
}

/*
 * Checks the rules that build the statistics page: the text for each connection state, the filling
 * of eight-letter placeholders in a template line, and the CRLF endings of the whole page. They
 * also cover the time format, taken from a day count since a base date, along with the page and
 * template paths. A last check fills the shipped template and confirms no placeholder remains.
 * Sample supplies one value for each placeholder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "StatsPageRules.h"

using namespace globals;

namespace {

// As the fill rows show, S takes Connection, T CurrentTime, U StartTime and V Version.
StatsValues Sample() {
    StatsValues v;
    v.Connection = "Connected";
    v.CurrentTime = "14:05 12/09/2026";
    v.StartTime = "13:58 12/09/2026";
    v.Version = "(1.0.1.129)";
    return v;
}

}  // namespace

TEST(StatsPageRules, ConnectionTexts) {
    EXPECT_EQ(ConnectionText(ConnectionState::Connected), "Connected");
    EXPECT_EQ(ConnectionText(ConnectionState::NotConnected), "Not connected");
    EXPECT_EQ(ConnectionText(ConnectionState::Unknown), "Unknown");
}

TEST(StatsPageRules, OnePlaceholderPerLineInTheirOrder) {
    struct Case {
        const char* line;
        const char* filled;
    };
    // FillStatsLine tries S, T, U and V in that order and replaces only the first one found, at
    // its first place, so a line gets at most one substitution; in SSSSSSSSS only the first eight
    // letters match, leaving ConnectedS.
    const Case cases[] = {
        {"<p>State: SSSSSSSS today</p>", "<p>State: Connected today</p>"},
        {"TTTTTTTT-UUUUUUUU", "14:05 12/09/2026-UUUUUUUU"},
        {"started UUUUUUUU.", "started 13:58 12/09/2026."},
        {"VVVVVVVV and VVVVVVVV", "(1.0.1.129) and VVVVVVVV"},
        // The order of the tests decides, not the place in the line.
        {"VVVVVVVV TTTTTTTT SSSSSSSS", "VVVVVVVV TTTTTTTT Connected"},
        {"UUUUUUUU TTTTTTTT", "UUUUUUUU 14:05 12/09/2026"},
        // Case-sensitive and exactly eight letters.
        {"ssssssss tttttttt uuuuuuuu vvvvvvvv", "ssssssss tttttttt uuuuuuuu vvvvvvvv"},
        {"SSSSSSS", "SSSSSSS"},
        {"SSSSSSSSS", "ConnectedS"},
        {"", ""},
        {"no placeholder here", "no placeholder here"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillStatsLine(c.line, Sample()), c.filled) << c.line;
}

TEST(StatsPageRules, WholeTextAfterThePlaceholderIsKept) {
    // Tails thousands of characters long must come through whole after the substitution.
    const std::string tail(5000, 'x');
    EXPECT_EQ(FillStatsLine("<b>SSSSSSSS" + tail, Sample()), "<b>Connected" + tail);
    EXPECT_EQ(FillStatsLine("VVVVVVVV" + std::string(1500, 'y') + "!", Sample()),
              "(1.0.1.129)" + std::string(1500, 'y') + "!");
}

TEST(StatsPageRules, TemplateLinesEndWithCrLf) {
    struct Case {
        const char* templateText;
        const char* page;
    };
    // Every line comes out ending in CRLF, whether it ended in LF, in CRLF or in nothing, as the
    // last row shows for c; an empty template gives an empty page, and a lone CRLF stays a single
    // line.
    const Case cases[] = {
        {"<html>\r\nSSSSSSSS\r\n</html>\r\n", "<html>\r\nConnected\r\n</html>\r\n"},
        {"<html>\nSSSSSSSS\n</html>\n", "<html>\r\nConnected\r\n</html>\r\n"},
        {"<html>\nSSSSSSSS\r\n</html>", "<html>\r\nConnected\r\n</html>\r\n"},
        {"a\r\n\r\nb\n\nc", "a\r\n\r\nb\r\n\r\nc\r\n"},
        {"", ""},
        {"\r\n", "\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(StatsPageLines(c.templateText, Sample()), c.page) << c.templateText;
}

TEST(StatsPageRules, TimeFormat) {
    struct Case {
        double dateTime;
        const char* timeSep;
        const char* dateSep;
        const char* text;
    };
    // Hours and minutes come first with the time separator, then month, day and a four-digit year
    // with the date separator; seconds and milliseconds are dropped, not rounded into the minute.
    const Case cases[] = {
        {EncodeDateTime(2026, 12, 9, 14, 5, 0, 0), ":", "/", "14:05 12/09/2026"},
        {EncodeDateTime(2026, 12, 9, 14, 5, 59, 999), ":", "/", "14:05 12/09/2026"},
        {EncodeDateTime(2026, 12, 9, 14, 5, 0, 0), ".", "-", "14.05 12-09-2026"},
        {EncodeDateTime(2026, 12, 9, 14, 5, 0, 0), "", ". ", "1405 12. 09. 2026"},
        {EncodeDateTime(2027, 1, 1, 0, 0, 0, 0), ":", "/", "00:00 01/01/2027"},
        {EncodeDateTime(2024, 2, 29, 23, 59, 0, 0), ":", "/", "23:59 02/29/2024"},
        {EncodeDateTime(1999, 12, 31, 9, 7, 0, 0), ":", "/", "09:07 12/31/1999"},
        // Never set: the base date.
        {0.0, ":", "/", "00:00 12/30/1899"},
        // Before the base date the fraction is still the time of day.
        {-1.25, ":", "/", "06:00 12/29/1899"},
        {EncodeDateTime(100, 1, 1, 0, 0, 0, 0), ":", "/", "00:00 01/01/0100"},
        {EncodeDateTime(9999, 12, 31, 23, 59, 0, 0), ":", "/", "23:59 12/31/9999"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatStatsTime(c.dateTime, c.timeSep, c.dateSep), c.text) << c.text;
}

TEST(StatsPageRules, TimeRoundsToTheMillisecondFirst) {
    // 0.9999 ms before midnight is midnight of the next day.
    const double almostMidnight = EncodeDateTime(2026, 12, 9, 0, 0, 0, 0) + (86400000.0 - 0.4) / 86400000.0;
    EXPECT_EQ(FormatStatsTime(almostMidnight, ":", "/"), "00:00 12/10/2026");
}

TEST(StatsPageRules, TimeOutsideTheCalendarIsEmpty) {
    // NaN, the infinities and huge values give empty text, and so do day counts past either end of
    // the calendar. The last entry is 0.9 ms past the final millisecond of year 9999, and it
    // rounds beyond that end.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          -700000.0,
                          2958466.0,
                          EncodeDateTime(9999, 12, 31, 23, 59, 59, 999) + 0.9 / 86400000.0};
    for (double v : bad) EXPECT_EQ(FormatStatsTime(v, ":", "/"), "") << v;
}

TEST(StatsPageRules, EncodeDateTimeCountsFromTheBaseDate) {
    // Day 0 is the base date and each day adds 1, so noon two days after the base is 2.5.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1900, 1, 1, 12, 0, 0, 0), 2.5);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2026, 12, 9, 0, 0, 0, 0), 46365.0);
}

TEST(StatsPageRules, PathsAndAddress) {
    EXPECT_EQ(StatsPagePath("c:\\Program Files\\Velunor\\"), "c:\\Program Files\\Velunor\\Velunor Stats.html");
    EXPECT_EQ(StatsTemplatePath("c:\\Program Files\\Velunor\\"), "c:\\Program Files\\Velunor\\reg.bin");
    EXPECT_EQ(StatsPageUrl(StatsPagePath("c:\\Program Files\\Velunor\\")),
              "file://c:\\Program Files\\Velunor\\Velunor Stats.html");
}

TEST(StatsPageRules, ShippedTemplateFillsEveryPlaceholder) {
    // The pages folder macro must be defined when this test is built; the template is read as
    // binary, so its line ends reach StatsPageLines unchanged.
    std::ifstream in(std::string(VELUNOR_PAGES_DIR) + "/reg.bin", std::ios::binary);
    ASSERT_TRUE(in) << VELUNOR_PAGES_DIR;
    std::ostringstream text;
    text << in.rdbuf();
    const std::string page = StatsPageLines(text.str(), Sample());
    // Only one placeholder is filled per line, so this check also fails if the template puts two
    // of them on one line.
    for (const char* placeholder : {"SSSSSSSS", "TTTTTTTT", "UUUUUUUU", "VVVVVVVV"})
        EXPECT_EQ(page.find(placeholder), std::string::npos) << placeholder << " left in the page";
    for (const std::string& value : {Sample().Connection, Sample().CurrentTime, Sample().StartTime, Sample().Version})
        EXPECT_NE(page.find(value), std::string::npos) << value;
}

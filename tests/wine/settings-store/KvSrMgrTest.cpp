/*
 * Tests the string tables the library reads from resources. Library messages are looked up by
 * number through LibraryString, and TKvStringResource reads a named table of its own messages.
 * Exceptions take their text from these tables. The fixture keeps OpenStringTables alive during
 * each test. The last test has no fixture, and it shows what is read when no table is open.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "ErrorOf.h"
#include "KvConst.h"
#include "KvExcpt.h"
#include "KvSrMgr.h"
#include "OpenStringTables.h"

using namespace kv;
using testing_support::ErrorOf;

namespace {

class StringTablesTest : public ::testing::Test {
protected:
    // Held for the whole test, so the tables stay open while the assertions run.
    OpenStringTables tables;
};

}  // namespace

TEST_F(StringTablesTest, LibraryStringsComeFromTheProgramsResources) {
    const struct {
        uint16_t id;
        const char* text;
    } cases[] = {
        {30275, "Default"},
        {30276, "WordStar"},
        {30189, "No Window's timers are available"},
        {30169, "Duplicate command found while adding a new command to the table"},
        {33843, "ccWordRight"},
        {30267, "Unknown"},  // between two entries
        {1, "Unknown"},
    };
    // An id with no entry reads as "Unknown". This holds for an id between two stored ids and for
    // an id below all of them.
    for (const auto& c : cases) EXPECT_EQ(LibraryString(c.id), c.text) << c.id;
}

TEST_F(StringTablesTest, ReaderTableHoldsItsFiveMessages) {
    // A nullptr module reads the table from the test program itself.
    TKvStringResource reader(nullptr, "KVSRMGR_STRINGS");
    EXPECT_EQ(reader.Table().Count(), 5);
    EXPECT_EQ(reader.StringById(1), "String not found: %d");
    EXPECT_EQ(reader.StringById(5), "Invalid TPString resource");
    // By default a missing id gives an empty string.
    EXPECT_EQ(reader.StringById(6), "");
    reader.SetRaiseOnMissing(true);
    // Once raising is on, the same miss throws. The message is entry 1's format with the id 6 put
    // in for %d.
    EXPECT_EQ(ErrorOf([&] { reader.StringById(6); }), "String not found: 6");
}

TEST_F(StringTablesTest, ExceptionsTakeTheirMessagesFromTheTable) {
    EXPECT_EQ(ENoTimersAvailable().Message, "No Window's timers are available");
    EXPECT_EQ(ENoControllerAssigned().Message, "No Controller assigned");
    EXPECT_EQ(ETableNotFound().Message, "Command table not found or command table index out of range");
}

TEST_F(StringTablesTest, AModuleWithoutTheTableFallsBackToTheProgram) {
    // kernel32.dll has no such table, so the lookup goes to the program's own table and finds the
    // entry there.
    TKvStringResource strings(::GetModuleHandleA("kernel32.dll"), "KVLIB3_STRINGS_ENGLISH");
    EXPECT_EQ(strings.StringById(30277), "(Unknown)");
}

TEST_F(StringTablesTest, MalformedTablesAreRefusedAndSelectingNothingReleases) {
    for (const char* name : {"BAD_SIGNATURE", "OFFSET_PAST_END", "HUGE_COUNT", "SHORT_TABLE"})
        EXPECT_EQ(ErrorOf([&] { TKvStringResource(nullptr, name); }), "Invalid TPString resource") << name;
    // A table that is absent gives a different message, and it carries the name that was asked
    // for.
    EXPECT_EQ(ErrorOf([] { TKvStringResource(nullptr, "NO_SUCH_TABLE"); }), "String resource not found: NO_SUCH_TABLE");

    TKvStringResource strings(nullptr, "KVSRMGR_STRINGS");
    // Selecting an empty name closes the current table, and after that lookups return an empty
    // string and do not raise.
    strings.SelectResource(nullptr, "");
    EXPECT_FALSE(strings.Table().IsOpen());
    EXPECT_EQ(strings.StringById(1), "");
}

TEST(StringTablesWithoutTheReaderTable, MessagesFallBackToEnglish) {
    // Nothing is open: the reader's own messages still read, and library
    // strings read "Unknown".
    EXPECT_EQ(ErrorOf([] { TKvStringResource(nullptr, "MISSING"); }), "String resource not found: MISSING");
    // Even with no reader table open, the reader's own errors keep their English text, while
    // library strings fall back to "Unknown".
    EXPECT_EQ(ErrorOf([] { TKvStringResource(nullptr, "BAD_SIGNATURE"); }), "Invalid TPString resource");
    EXPECT_EQ(LibraryString(30275), "Unknown");
    EXPECT_EQ(ENoTimersAvailable().Message, "Unknown");
}

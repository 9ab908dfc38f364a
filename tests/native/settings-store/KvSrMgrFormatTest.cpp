/*
 * Tests the string-table reader and the messages built on it. Tables are built in memory, or
 * patched a little-endian word at a time with Word and PutWord, and then opened. The tests check
 * the byte layout of the built reader table and lookups by id. They check that every broken bound,
 * truncation or signature byte is refused with the invalid-resource message and that a refused
 * Open keeps the table it had. They also cover raising on missing ids, English fallbacks for
 * reader messages, ANSI conversion and library exception texts.
 */
#include <gtest/gtest.h>

#include "ErrorOf.h"
#include "KvExcpt.h"
#include "KvSrMgrFormat.h"
#include "StringTables.h"

using namespace kv;
using testing_support::ErrorOf;

namespace {

// The top byte is widened to uint32_t first, since a byte promoted to int and shifted by 24 could
// pass int's range.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

// Writes v lowest byte first, the inverse of Word.
void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// An empty message from ErrorOf means nothing was thrown, reported as "opened"; on a failure the
// table must also be left closed.
std::string OpenFailure(const std::vector<uint8_t>& bytes) {
    TKvStringTable table;
    const std::string message = ErrorOf<ETpsStringResourceError>([&] { table.Open(bytes.data(), bytes.size()); });
    if (message.empty()) return "opened";
    EXPECT_FALSE(table.IsOpen());
    return message;
}

}  // namespace

TEST(StringTable, ReaderTableIsBuiltAsTheLibraryLaysItOut) {
    const std::vector<uint8_t> bytes = BuiltStringTable("KVSRMGR_STRINGS");
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "STR0");
    EXPECT_EQ(Word(bytes, 4), 5u);
    // Each row is id, byte offset and length in UTF-16 units. The texts follow the 68-byte header
    // (8 + 5*12) back to back, so 68 + 2*20 = 108 starts the second, and 274 + 2*25 = 324 ends the
    // table.
    const uint32_t directory[5][3] = {{1, 68, 20}, {2, 108, 20}, {3, 148, 29}, {4, 206, 34}, {5, 274, 25}};
    for (size_t i = 0; i < 5; ++i)
        for (size_t f = 0; f < 3; ++f) EXPECT_EQ(Word(bytes, 8 + 12 * i + 4 * f), directory[i][f]) << i << "," << f;

    TKvStringTable table;
    table.Open(bytes.data(), bytes.size());
    EXPECT_EQ(table.StringById(1), "String not found: %d");
    EXPECT_EQ(table.StringById(4), "Unable to open string resource: %s");
    EXPECT_EQ(table.StringById(5), "Invalid TPString resource");
    // Without RaiseOnMissing, ids outside the table read as an empty string.
    EXPECT_EQ(table.StringById(6), "");
    EXPECT_EQ(table.StringById(0), "");
}

TEST(StringTable, LibraryStringsByIdWithUnknownForTheMissing) {
    ScopedLibraryStrings strings;
    const struct {
        uint16_t id;
        const char* text;
    } rows[] = {
        {30169, "Duplicate command found while adding a new command to the table"},
        {30189, "No Window's timers are available"},
        {30266, "Grid"},
        {30267, "Unknown"},  // between two entries
        {30275, "Default"},
        {30277, "(Unknown)"},
        {30371, "F"},
        {33768, "ccNone"},
        {33768 + 53, "ccRedo"},
        {33843, "ccWordRight"},
        {1, "Unknown"},
        {65535, "Unknown"},
    };
    // Ids the library table lacks read as "Unknown", while 30277 holds its own "(Unknown)" text.
    for (const auto& r : rows) EXPECT_EQ(LibraryString(r.id), r.text) << r.id;
}

TEST(StringTable, EveryBoundIsCheckedBeforeReading) {
    // The two entries give a 32-byte header and directory, then "seven" (10 bytes) and "nine" (8
    // bytes), 50 bytes in all.
    const std::vector<uint8_t> good = MakeStringTable({{7, u"seven"}, {9, u"nine"}});
    ASSERT_EQ(OpenFailure(good), "opened");
    const struct {
        const char* what;
        size_t at;  // where a word is patched; SIZE_MAX: the bytes are cut instead
        uint32_t value;
    } rows[] = {
        {"count negative", 4, 0xFFFFFFFFu},          {"count 0x7FFFFFFF", 4, 0x7FFFFFFFu},
        {"count one past the directory room", 4, 4}, {"offset past the end", 8 + 12 + 4, 4096},
        {"offset negative", 8 + 4, 0x80000000u},     {"text runs past the end", 8 + 12 + 8, 5},
        {"length negative", 8 + 8, 0xFFFFFFFFu},     {"length that overflows 32 bits when doubled", 8 + 8, 0x7FFFFFFFu},
    };
    for (const auto& r : rows) {
        // Each row starts from a fresh copy so only one field is wrong.
        std::vector<uint8_t> bad = good;
        PutWord(bad, r.at, r.value);
        EXPECT_EQ(OpenFailure(bad), "Invalid TPString resource") << r.what;
    }
    // Cut to nothing, inside the signature, inside the count, and one byte short of the last text.
    for (size_t size : {size_t{0}, size_t{3}, size_t{7}, good.size() - 1})
        EXPECT_EQ(OpenFailure(std::vector<uint8_t>(good.begin(), good.begin() + size)), "Invalid TPString resource")
            << "cut to " << size;
    EXPECT_EQ(OpenFailure(MakeStringTable({})), "opened") << "an empty table is a table";
}

TEST(StringTable, AnyChangedSignatureByteIsRefused) {
    const std::vector<uint8_t> good = BuiltStringTable("KVSRMGR_STRINGS");
    for (size_t i = 0; i < 4; ++i) {
        std::vector<uint8_t> bad = good;
        // XOR with 0x20 swaps a letter's case, so a signature differing only in case is refused
        // too.
        bad[i] ^= 0x20;
        EXPECT_EQ(OpenFailure(bad), "Invalid TPString resource") << "byte " << i;
    }
}

TEST(StringTable, RefusedTableKeepsTheOneItHad) {
    const std::vector<uint8_t> good = MakeStringTable({{1, u"kept"}});
    TKvStringTable table;
    table.Open(good.data(), good.size());
    // Six bytes end inside the count word.
    const std::vector<uint8_t> bad(good.begin(), good.begin() + 6);
    EXPECT_THROW(table.Open(bad.data(), bad.size()), ETpsStringResourceError);
    EXPECT_EQ(table.StringById(1), "kept");
}

TEST(StringTable, TextsAtOddOffsetsAndEveryIdOfALongTable) {
    // One padding byte before the text puts it at an odd offset.
    std::vector<uint8_t> bytes = MakeStringTable({{3, u"ab"}});
    // The one-entry directory ends at byte 20 (8 + 12), so the inserted byte shifts the text to
    // 21, and word 12, the entry's offset, is set to match.
    bytes.insert(bytes.begin() + 20, 0xEE);
    PutWord(bytes, 12, 21);
    TKvStringTable table;
    table.Open(bytes.data(), bytes.size());
    EXPECT_EQ(table.StringById(3), "ab");

    std::vector<std::pair<int32_t, std::u16string>> strings;
    // Ids -500, -497, …, 499 give 334 entries, negative ids included.
    for (int32_t id = -500; id < 500; id += 3) strings.push_back({id, std::u16string(1, u'a' + (id + 500) % 26)});
    strings.push_back({INT32_MAX, u"last"});
    const std::vector<uint8_t> many = MakeStringTable(strings);
    table.Open(many.data(), many.size());
    for (const auto& [id, text] : strings) EXPECT_EQ(table.TextById(id), text) << id;
    // -499 falls between -500 and -497, so it is absent.
    EXPECT_EQ(table.StringById(-499), "");
    EXPECT_EQ(table.StringById(INT32_MIN), "");
}

TEST(StringTable, MissingIdRaisesOnlyWhenAsked) {
    const std::vector<uint8_t> bytes = MakeStringTable({{1, u"one"}});
    TKvStringTable table;
    table.Open(bytes.data(), bytes.size());
    table.RaiseOnMissing = true;
    // The %d in the not-found message is filled with the missing id.
    EXPECT_EQ(ErrorOf<ETpsStringResourceError>([&] { table.StringById(42); }), "String not found: 42");
}

TEST(StringTable, ReaderMessagesComeFromTheirTableOrFallBackToEnglish) {
    EXPECT_EQ(ReaderMessage(srmCannotLock), "Cannot lock resource");
    const std::vector<uint8_t> own = MakeStringTable({{2, u"Ressource nicht sperrbar"}, {5, u""}});
    TKvStringTable table;
    table.Open(own.data(), own.size());
    // Only id 2 carries a translation; the other messages still read in English.
    table.RaiseOnMissing = true;  // a missing message must not raise from inside the reader
    SetResourceManagerStrings(&table);
    EXPECT_EQ(ReaderMessage(srmCannotLock), "Ressource nicht sperrbar");
    EXPECT_EQ(ReaderMessage(srmInvalidResource), "Invalid TPString resource");
    EXPECT_EQ(ReaderMessage(srmResourceNotFound), "String resource not found: %s");
    // Clearing the table restores the English defaults for later tests.
    SetResourceManagerStrings(nullptr);
}

TEST(StringTable, TextsReachTheAnsiCodePage) {
    const struct {
        std::u16string in;
        std::string out;
    } rows[] = {
        {u"plain", "plain"}, {u"caf\u00E9", "caf\xE9"}, {u"\u20AC 5", "\x80 5"},
        {u"\u2019", "\x92"}, {u"\u0081", "\x81"},       {u"\u4E2D", "?"},
    };
    // Windows-1252 puts U+20AC at 0x80 and U+2019 at 0x92, U+0081 passes as byte 0x81, and a
    // character the page lacks becomes '?'.
    for (const auto& r : rows) EXPECT_EQ(AnsiFromUtf16(r.in), r.out);
}

TEST(LibraryExceptions, MessagesFromTheLibraryTableOrUnknown) {
    {
        ScopedLibraryStrings strings;
        EXPECT_EQ(ENoTimersAvailable().Message, "No Window's timers are available");
        EXPECT_EQ(ENoControllerAssigned().Message, "No Controller assigned");
        EXPECT_EQ(EDuplicateCommand().Message, "Duplicate command found while adding a new command to the table");
        EXPECT_EQ(ETableNotFound().Message, "Command table not found or command table index out of range");
    }
    // With a table holding only 30170, ETableNotFound reads it and the other exceptions fall back
    // to "Unknown".
    ScopedLibraryStrings without(MakeStringTable({{30170, u"table gone"}}));
    EXPECT_EQ(ETableNotFound().Message, "table gone");
    const EKvException& e = EDuplicateCommand();
    EXPECT_EQ(e.Message, "Unknown");
    // what() gives the same text as Message.
    EXPECT_STREQ(ENoControllerAssigned().what(), "Unknown");
}

/*
 * Tests how addresses become shortcut file names and how a list of addresses becomes a plan of
 * .url files to write. ShortcutFileName, ShortcutNameStem and FitShortcutName check the naming of
 * a single address. PlanShortcutFiles is called with the entries, the room the folder leaves,
 * optionally what the disk already holds and a NameKey for comparing names. It returns a
 * ShortcutPlan whose Files are still to be written, whose Kept flags answer each disk entry in
 * turn, and whose Failure is checked through Ok(). The helpers in the anonymous namespaces turn
 * plans and disk entries into wide-string values that compare and print in failures.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <functional>

#include "ShortcutNameRules.h"
#include "SysUtils.h"
#include "UnicodeText.h"

using namespace settings;

namespace {
// Runs of 127 and 128 characters. The cases below show that 128 is the longest stem a name keeps,
// so 127 puts a separator or a two-unit character exactly at the cut.
const std::wstring x127(127, L'x');
const std::wstring x128(128, L'x');

// Utf8 feeds the APIs that take UTF-8; Shown turns a wide text into plain bytes so a failing
// address can be streamed into a gtest message.
std::u8string Utf8(const std::wstring& text) { return velfw::WideToUtf8(text); }
std::string Shown(const std::wstring& text) { return velfw::Utf8Bytes(Utf8(text)); }
}  // namespace

TEST(ShortcutNameRules, FileNameOfAnAddress) {
    struct Case {
        std::wstring address;
        std::wstring name;
    };
    const Case cases[] = {
        {L"http://a.com", L"a.com.url"},
        {L"http://a.com/", L"a.com.url"},
        {L"http://a.com//--", L"a.com.url"},
        {L"http://", L".url"},
        {L"HTTP://A.com", L"A.com.url"},
        {L"hTtP://x", L"x.url"},
        {L"https://x", L"https---x.url"},
        {L"ftp://a/b?c", L"ftp---a-b-c.url"},
        {L"http://a.com/x?y=1|2<3>4\\5:6", L"a.com-x-y=1-2-3-4-5-6.url"},
        {L"http://a*b\"c", L"a-b-c.url"},  // no file name holds them
        {L"http://a\x01"
         L"b\x1f"
         L"c",
         L"a-b-c.url"},
        {L"  http://a.com \r\n", L"a.com.url"},
        {L"http:// a b ", L"a b.url"},
        {L"www.a.com", L"www.a.com.url"},
        {L"http://" + std::wstring(200, L'x'), x128 + L".url"},
        {L"http://" + x127 + L"-" + std::wstring(72, L'y'), x127 + L"-.url"},  // a "-" at the cut stays
        {L"http://" + x127 + L" " + std::wstring(72, L'y'), x127 + L".url"},
        // Any script, as the address spells it.
        {L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/", L"\u4F8B\u3048.\u30C6\u30B9\u30C8.url"},
        {L"http://\u03B1\u03B2\u03B3.invalid/", L"\u03B1\u03B2\u03B3.invalid.url"},
        // A character of two units at the cut goes whole or not at all.
        {L"http://" + x127 + L"\xD83D\xDE00", x127 + L".url"},
        // Device names, also with an extension after them.
        {L"http://con", L"con-.url"},
        {L"http://NUL/", L"NUL-.url"},
        {L"http://aux.example.com", L"aux-.example.com.url"},
        {L"http://prn .x", L"prn- .x.url"},
        {L"http://com1", L"com1-.url"},
        {L"http://LPT9", L"LPT9-.url"},
        {L"http://com0", L"com0.url"},
        {L"http://com10", L"com10.url"},
        {L"http://console", L"console.url"},
        {L"http://con:80", L"con-80.url"},
    };
    // Shown(c.address) names the failing case, because the address itself is wide text.
    for (const Case& c : cases) EXPECT_EQ(ShortcutFileName(c.address), c.name) << Shown(c.address);
}

// After the prefix come 100 a's and 924 slashes, which are exactly 1024 characters. The slashes
// turn into trailing "-" and are removed, and the "bbb" lies beyond the 1024 read, so the stem is
// the 100 a's alone.
TEST(ShortcutNameRules, TheRestAfterThePrefixIsReadUpTo1024Characters) {
    // The trailing "-" are removed from those 1024, then the name is cut.
    const std::wstring address = L"http://" + std::wstring(100, L'a') + std::wstring(924, L'/') + L"bbb";
    EXPECT_EQ(ShortcutNameStem(address), std::wstring(100, L'a'));
}

// FitShortcutName(name, room) cuts the name to the room, then marks a device name. "con" at 3 has
// no room for the "-", so it loses a letter and "co" is no device name. At 4 it fits as "con-".
// "lpt1.example" at 5 keeps the device part and its mark, and room 0 gives an empty name even for
// a device.
TEST(ShortcutNameRules, ADeviceNameAtTheLimitIsCutOnceMore) {
    EXPECT_EQ(FitShortcutName(L"con", 3), L"co");
    EXPECT_EQ(FitShortcutName(L"con", 4), L"con-");
    EXPECT_EQ(FitShortcutName(L"lpt1.example", 5), L"lpt1-");
    EXPECT_EQ(FitShortcutName(L"nul", 0), L"");
}

namespace {
// A planned file as a wide name and its address, so whole plans compare with == and print through
// PrintTo.
struct PlannedFile {
    std::wstring name;
    std::wstring address;
    bool operator==(const PlannedFile&) const = default;
};

// gtest finds PrintTo by argument-dependent lookup and uses it to show PlannedFile values in
// failure messages.
void PrintTo(const PlannedFile& file, std::ostream* out) { *out << Shown(file.name) << " " << Shown(file.address); }

// Keeps the plan's order and turns each UTF-8 FileName back into wide text.
std::vector<PlannedFile> Files(const ShortcutPlan& plan) {
    std::vector<PlannedFile> files;
    for (const ShortcutFile& f : plan.Files) files.push_back({velfw::Utf8ToWide(f.FileName), f.Address});
    return files;
}

// A DiskEntry holds the file's name, the address read from it (nullopt when none), whether it may
// be removed, and the flag used below for a read-only file that holds its page under a name not
// taken from its address.
DiskEntry OnDisk(const std::wstring& name, std::optional<std::wstring> address, bool removable = true,
                 bool anyName = false) {
    return {Utf8(name), std::move(address), removable, anyName};
}
}  // namespace

// Duplicate addresses after trimming keep only their first occurrence. Different addresses that
// yield the same name, compared without regard to letter case, get " (2)", " (3)" and so on in
// list order. A number that would repeat a name already taken is moved past it. A third address
// whose own stem is "a (2)" meets the second file's name and becomes "a (2) (2)".
TEST(ShortcutNameRules, EveryDifferentAddressGetsAFileOfItsOwn) {
    const std::wstring x200 = L"http://" + std::wstring(200, L'x');
    struct Case {
        const char* what;
        std::vector<std::wstring> entries;
        std::vector<PlannedFile> files;
    };
    const Case cases[] = {
        {"blank entries write nothing", {L"", L"   ", L"\t\r\n"}, {}},
        {"the address is trimmed", {L"  http://a.com  "}, {{L"a.com.url", L"http://a.com"}}},
        {"identical addresses collapse",
         {L"http://a.com", L"http://b.com", L" http://a.com"},
         {{L"a.com.url", L"http://a.com"}, {L"b.com.url", L"http://b.com"}}},
        {"same name, different address",
         {L"http://a.com", L"http://a.com/", L"a.com", L"HTTP://a.com"},
         {{L"a.com.url", L"http://a.com"},
          {L"a.com (2).url", L"http://a.com/"},
          {L"a.com (3).url", L"a.com"},
          {L"a.com (4).url", L"HTTP://a.com"}}},
        {"names differing in letter case collide",
         {L"http://A.com", L"http://a.COM"},
         {{L"A.com.url", L"http://A.com"}, {L"a.COM (2).url", L"http://a.COM"}}},
        {"a suffix taken by another name",
         {L"http://a", L"http://a/", L"http://a (2)"},
         {{L"a.url", L"http://a"}, {L"a (2).url", L"http://a/"}, {L"a (2) (2).url", L"http://a (2)"}}},
        {"the suffix fits in 128",
         {x200, x200 + L"/"},
         {{x128 + L".url", x200}, {std::wstring(124, L'x') + L" (2).url", x200 + L"/"}}},
        // A tab or another control character inside is part of the address;
        // a line break could not stay in its line of the file.
        {"control characters inside stay, line breaks go",
         {L"http://a\tb\x01"
          L"c",
          L"http://d\r\ne"},
         {{L"a-b-c.url",
           L"http://a\tb\x01"
           L"c"},
          {L"de.url", L"http://de"}}},
    };
    for (const Case& c : cases) {
        // kMaxPathLength as the room leaves only the 128-character cap on names.
        const ShortcutPlan plan = PlanShortcutFiles(c.entries, kMaxPathLength);
        EXPECT_TRUE(plan.Ok()) << c.what << ": " << velfw::Utf8Bytes(plan.Failure);
        EXPECT_EQ(Files(plan), c.files) << c.what;
    }
}

// The room includes ".url". With room 10 the first stem keeps 6 characters, "abcdef", and the copy
// keeps "ab" so that " (2)" fits in the same 6.
TEST(ShortcutNameRules, NamesAreShortenedToTheRoomTheFolderLeaves) {
    const std::vector<std::wstring> entries{L"http://abcdefghij", L"http://abcdefghij/"};
    ShortcutPlan plan = PlanShortcutFiles(entries, 10);
    ASSERT_TRUE(plan.Ok()) << velfw::Utf8Bytes(plan.Failure);
    EXPECT_EQ(Files(plan), (std::vector<PlannedFile>{{L"abcdef.url", entries[0]}, {L"ab (2).url", entries[1]}}));

    plan = PlanShortcutFiles({L"http://a", L"http://b"}, 4);  // room for ".url" alone
    EXPECT_FALSE(plan.Ok());
    EXPECT_NE(plan.Failure.find(u8"http://b"), std::u8string::npos) << velfw::Utf8Bytes(plan.Failure);

    EXPECT_FALSE(PlanShortcutFiles({L"http://a"}, 3).Ok());
    // Room 3 cannot hold even ".url", yet blank entries pass with room 0 because nothing needs a
    // name.
    EXPECT_TRUE(PlanShortcutFiles({L" "}, 0).Ok());  // nothing to write needs no room
    // ShortcutNameRoom goes to 0 rather than wrapping when the folder takes more than it can give.
    EXPECT_EQ(ShortcutNameRoom(300), 0u);
    EXPECT_EQ(ShortcutNameRoom(250), 9u);
}

TEST(ShortcutNameRules, NamesAreComparedAsTheDiskComparesThem) {
    // A disk that holds "ä" and "Ä" as one letter.
    const NameKey key = [](const std::u8string& name) {
        std::wstring wide = velfw::Utf8ToWide(name);
        for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towupper(c == L'\u00e4' ? L'\u00c4' : c));
        return Utf8(wide);
    };
    const ShortcutPlan plan =
        PlanShortcutFiles({L"http://\u00e4.invalid/", L"http://\u00c4.invalid/"}, kMaxPathLength, {}, key);
    EXPECT_EQ(Files(plan), (std::vector<PlannedFile>{{L"\u00e4.invalid.url", L"http://\u00e4.invalid/"},
                                                     {L"\u00c4.invalid (2).url", L"http://\u00c4.invalid/"}}));
}

// What the disk holds already stays the page's file, whatever the order the
// disk lists the files in, so a list saved again writes nothing.
TEST(ShortcutNameRules, APageKeepsTheFileThatHoldsItUnderANameOfItsAddress) {
    // The stem of s is 128 s's, and copies of it keep 124 s's plus " (n)".
    const std::wstring s = L"http://" + std::wstring(128, L's');
    const std::wstring s124(124, L's');
    struct Case {
        const char* what;
        std::vector<std::wstring> entries;
        std::vector<DiskEntry> onDisk;
        std::vector<bool> kept;
        std::vector<PlannedFile> files;
    };
    // Kept has one flag per onDisk entry, in disk order. A kept file removes its address from
    // Files, and a name held by a file that is not removable is taken for any other address. In
    // "listed once" the disk lists "a (2).url" first, and that file is the one kept.
    const Case cases[] = {
        {"copies listed before the plain name",
         {s + L"/2", s + L"/3", s + L"/1"},
         {OnDisk(s124 + L" (2).url", s + L"/2"), OnDisk(s124 + L" (3).url", s + L"/3"),
          OnDisk(std::wstring(128, L's') + L".url", s + L"/1")},
         {true, true, true},
         {}},
        {"a copy number the walk would not give first",
         {L"http://a/", L"http://a"},
         {OnDisk(L"a (7).url", L"http://a/")},
         {true},
         {{L"a.url", L"http://a"}}},
        {"a name of another address is written anew",
         {L"http://a"},
         {OnDisk(L"b.url", L"http://a")},
         {false},
         {{L"a.url", L"http://a"}}},
        {"a read-only file holds its page under any name",
         {L"http://a"},
         {OnDisk(L"My page.url", L"http://a", false, true)},
         {true},
         {}},
        {"a file that stays holding the address under its name",
         {L"http://a"},
         {OnDisk(L"a.url", L"http://a", false)},
         {true},
         {}},
        {"a file that stays holding another address takes the name",
         {L"http://a"},
         {OnDisk(L"a.url", L"http://other", false)},
         {false},
         {{L"a (2).url", L"http://a"}}},
        {"a removable file's name is free again",
         {L"http://a"},
         {OnDisk(L"a.url", L"http://gone")},
         {false},
         {{L"a.url", L"http://a"}}},
        {"an address listed twice keeps both its files",
         {L"http://a", L"http://a"},
         {OnDisk(L"a.url", L"http://a"), OnDisk(L"a (2).url", L"http://a")},
         {true, true},
         {}},
        {"listed once, one of its two files goes",
         {L"http://a"},
         {OnDisk(L"a (2).url", L"http://a"), OnDisk(L"a.url", L"http://a")},
         {true, false},
         {}},
        {"any script",
         {L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/"},
         {OnDisk(L"\u4F8B\u3048.\u30C6\u30B9\u30C8.url", L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/")},
         {true},
         {}},
    };
    for (const Case& c : cases) {
        // Files lists only what is still to be written; an empty list means the saved list already
        // matches the disk.
        const ShortcutPlan plan = PlanShortcutFiles(c.entries, kMaxPathLength, c.onDisk);
        ASSERT_TRUE(plan.Ok()) << c.what << ": " << velfw::Utf8Bytes(plan.Failure);
        EXPECT_EQ(plan.Kept, c.kept) << c.what;
        EXPECT_EQ(Files(plan), c.files) << c.what;
    }
}

TEST(ShortcutNameRules, PagesSharingAStemCostNoMoreThanPagesWithNamesOfTheirOwn) {
    // Names compared through a key that counts how often it is asked: a walk
    // that passes every name taken before it asks about as often as the
    // square of the pages, one that goes on where it stopped about as often
    // as the pages.
    size_t asked = 0;
    // Every name comparison goes through this key, so asked counts them. It upper-cases the UTF-8
    // bytes for a case-blind comparison.
    const NameKey counting = [&asked](const std::u8string& name) {
        ++asked;
        return velfw::BytesAsUtf8(velfw::UpperCase(velfw::Utf8Bytes(name)));
    };
    struct Case {
        const char* what;
        std::function<std::wstring(int)> address;
    };
    // 128 s's fill the stem, so every address of the first case gets the same name and needs a
    // copy number.
    const std::wstring s128 = L"http://" + std::wstring(128, L's');
    const Case cases[] = {
        {"alike in their first 128 characters", [&](int i) { return s128 + L"/" + std::to_wstring(i); }},
        // Pairs alike in 124 characters and then apart: each pair's " (2)"
        // keeps only the 124 that all share.
        {"pairs alike in their first 124 characters",
         [](int i) {
             // i / 2 gives each pair one number, so the 128-character stem is 124 p's plus four
             // digits and both members share it. The member's " (2)" cuts back to the 124 p's that
             // every pair shares, which makes all the copies walk one growing run of numbers.
             return L"http://" + std::wstring(124, L'p') + std::to_wstring(1000 + i / 2) + (i % 2 ? L"/b" : L"/a");
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> entries;
        for (int i = 0; i < 5000; ++i) entries.push_back(c.address(i));
        // Reset after building the entries so that only planning is counted.
        asked = 0;
        const ShortcutPlan plan = PlanShortcutFiles(entries, kMaxPathLength, {}, counting);
        ASSERT_TRUE(plan.Ok()) << c.what << ": " << velfw::Utf8Bytes(plan.Failure);
        ASSERT_EQ(plan.Files.size(), entries.size()) << c.what;
        // Fewer than 10 asks per page means the walk over copy numbers resumes where it stopped.
        EXPECT_LT(asked, 10u * entries.size()) << c.what;
    }

    // The names themselves: the walk goes on past a name the disk holds.
    std::vector<std::wstring> entries;
    for (int i = 1; i <= 2000; ++i) entries.push_back(s128 + L"/" + std::to_wstring(i));
    // A file that may not be removed holds "(2)" for another address, so the walk must pass it.
    const std::vector<DiskEntry> onDisk{OnDisk(std::wstring(124, L's') + L" (2).url", L"http://elsewhere", false)};
    const ShortcutPlan plan = PlanShortcutFiles(entries, kMaxPathLength, onDisk);
    ASSERT_TRUE(plan.Ok()) << velfw::Utf8Bytes(plan.Failure);
    ASSERT_EQ(plan.Files.size(), 2000u);
    EXPECT_EQ(Files(plan)[0], (PlannedFile{std::wstring(128, L's') + L".url", entries[0]}));
    // With (2) taken, entry k from the second on gets (k + 2). Entry 8 gets (10), whose five
    // characters leave 123 s's, and the last entry gets (2001), whose seven leave 121.
    EXPECT_EQ(Files(plan)[1], (PlannedFile{std::wstring(124, L's') + L" (3).url", entries[1]}));
    EXPECT_EQ(Files(plan)[8], (PlannedFile{std::wstring(123, L's') + L" (10).url", entries[8]}));
    EXPECT_EQ(Files(plan).back(), (PlannedFile{std::wstring(121, L's') + L" (2001).url", entries.back()}));
}

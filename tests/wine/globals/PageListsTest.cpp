/*
 * Tests loading a folder's shortcut files into a PageList, reading and writing the address in an
 * internet shortcut, the last-seen shortcut on the desktop, and the per-window lists. Addresses
 * travel as wide text, and the helpers below turn them into code-page strings so most tests
 * compare narrow text. Several tests hold the reader to GetPrivateProfileStringW itself, on fixed
 * texts and on random ones. Others cover UTF-16, UTF-8 and UTF-7 files, a file another program
 * holds, and paths past MAX_PATH. The fixture restores DesktopDir, DataDir and PageLists after
 * each test and gives it a temporary folder.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <random>
#include <vector>

#include "Globals.h"
#include "PageTestFiles.h"
#include "ShortcutEncodings.h"
#include "ShortcutFileRules.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WinHandles.h"

using namespace globals;
using testing_support::FileExists;
using testing_support::FromSystemUtf7;
using testing_support::MakeFolder;
using testing_support::ReadFileBytes;
using testing_support::SystemUtf7;
using testing_support::TempFolder;
using testing_support::Utf16File;
using testing_support::Utf8File;
using testing_support::WriteBytes;

namespace {

// The smallest shortcut text: the section line and the url line, each ending in CRLF. These are
// the same bytes a new file gets when written.
std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nurl=" + url + "\r\n"; }

// The names of a folder's entries in the order the file system lists them.
std::vector<std::string> ListingOrder(const std::string& folder) {
    // Expected orders come from this listing rather than from sorting, since the loader keeps the
    // order the file system gives. A folder that cannot be listed yields an empty list.
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry = {};
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = entry.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileA(find, &entry));
    ::FindClose(find);
    return names;
}

// Most addresses here are spelled in the code page: they go in and come out
// through these.
std::vector<std::string> Items(const PageList& list) {
    // Tests of addresses the code page cannot spell compare the wide text directly instead of
    // going through this.
    std::vector<std::string> items;
    for (const std::wstring& item : list) items.push_back(velfw::WideToAnsi(item.c_str()));
    return items;
}
// The narrow url is set only after a successful wide read, so a failed read leaves it as it was.
bool ReadShortcutUrl(const std::string& file, std::string& url) {
    std::wstring wide;
    if (!globals::ReadShortcutUrl(file, wide)) return false;
    url = velfw::WideToAnsi(wide.c_str());
    return true;
}
bool WriteShortcutUrl(const std::string& file, const std::string& url) {
    return globals::WriteShortcutUrl(file, velfw::AnsiToWide(url));
}
bool SaveLastSeenShortcut(const std::string& url) { return globals::SaveLastSeenShortcut(velfw::AnsiToWide(url)); }

// Puts back the unit's folders and lists that a test changes.
class PageListsTest : public ::testing::Test {
protected:
    // These are copies of the unit's globals, so a test may point DesktopDir or DataDir at its
    // temporary folder and fill PageLists without the change reaching later tests.
    void SetUp() override {
        savedDesktop_ = DesktopDir;
        savedData_ = DataDir;
        savedLists_ = PageLists;
    }
    void TearDown() override {
        DesktopDir = savedDesktop_;
        DataDir = savedData_;
        PageLists = savedLists_;
    }
    TempFolder dir_{"pagelists"};

private:
    std::string savedDesktop_, savedData_;
    // Index 0 exists in the lists, but LoadWindowPages(0) fails, as the window test checks.
    std::array<PageList, 4> savedLists_;
};

}  // namespace

// The files are written in b, a, c order, and the expected order is built from the listing. The
// list starts with a left-over item, so a pass also shows that loading replaces the list instead
// of adding to it. A name with a space and an address with a query come through unchanged.
TEST_F(PageListsTest, ShortcutsLoadInListingOrder) {
    const std::string pages = dir_ / "pages";
    ASSERT_TRUE(MakeFolder(pages));
    const std::pair<const char*, const char*> files[] = {
        {"b.url", "http://b.example/"}, {"a.url", "http://a.example/"}, {"c page.url", "http://c.example/x?y=1"}};
    for (const auto& [name, url] : files) WriteBytes(pages + "\\" + name, Shortcut(url));

    std::vector<std::string> expected;
    for (const std::string& name : ListingOrder(pages))
        for (const auto& [file, url] : files)
            if (name == file) expected.push_back(url);
    ASSERT_EQ(expected.size(), 3u);

    PageList list{L"left over"};
    EXPECT_TRUE(LoadPageList(list, pages));
    EXPECT_EQ(Items(list), expected);
}

// Every entry in the folder becomes one item, in listing order. A sub-folder, a text file and a
// .url without the InternetShortcut section each give an empty address, so four entries give four
// items.
TEST_F(PageListsTest, SubFolderAndOtherFilesAreEmptyPages) {
    const std::string pages = dir_ / "pages";
    ASSERT_TRUE(MakeFolder(pages));
    ASSERT_TRUE(MakeFolder(pages + "\\sub"));
    WriteBytes(pages + "\\notes.txt", "just some text\r\n");
    WriteBytes(pages + "\\other.url", "[Other]\r\nurl=http://not.this/\r\n");
    WriteBytes(pages + "\\page.url", Shortcut("http://page.example/"));

    std::vector<std::string> expected;
    for (const std::string& name : ListingOrder(pages))
        expected.push_back(name == "page.url" ? "http://page.example/" : "");
    ASSERT_EQ(expected.size(), 4u);

    PageList list;
    EXPECT_TRUE(LoadPageList(list, pages));
    EXPECT_EQ(Items(list), expected);

    // A folder holding only a sub-folder still has one (empty) page.
    const std::string onlySub = dir_ / "only-sub";
    ASSERT_TRUE(MakeFolder(onlySub));
    ASSERT_TRUE(MakeFolder(onlySub + "\\inner"));
    EXPECT_TRUE(LoadPageList(list, onlySub));
    EXPECT_EQ(Items(list), std::vector<std::string>{""});
}

// Each name fails and empties the list it was given. The current folder is dir_, which holds
// a-file, so an empty or blank name taken as the current folder would load a page and fail the
// test. Missing and empty folders fail with or without a trailing backslash.
TEST_F(PageListsTest, EmptyMissingOrUnnamedFolderFails) {
    const std::string empty = dir_ / "empty";
    ASSERT_TRUE(MakeFolder(empty));
    WriteBytes(dir_ / "a-file", Shortcut("http://file.example/"));
    // The current folder must not stand in for an empty name.
    char savedCurrent[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(MAX_PATH, savedCurrent);
    ASSERT_TRUE(::SetCurrentDirectoryA(dir_.Path().c_str()));

    const std::string folders[] = {empty, empty + "\\", dir_ / "missing", dir_ / "missing\\", dir_ / "a-file",
                                   "",    "   ",        "\t\r\n"};
    for (const std::string& folder : folders) {
        PageList list{L"left over"};
        EXPECT_FALSE(LoadPageList(list, folder)) << "[" << folder << "]";
        EXPECT_TRUE(list.empty()) << "[" << folder << "]";
    }
    ::SetCurrentDirectoryA(savedCurrent);
}

// Blanks, tabs, line ends and a trailing backslash around the name are dropped before the folder
// is opened. Every spelling therefore loads the same two items as the clean one.
TEST_F(PageListsTest, FolderNameSpellingsLoadTheSame) {
    const std::string pages = dir_ / "My Pages";
    ASSERT_TRUE(MakeFolder(pages));
    WriteBytes(pages + "\\one.url", Shortcut("http://one.example/"));
    WriteBytes(pages + "\\two.url", Shortcut("http://two.example/"));

    PageList clean;
    ASSERT_TRUE(LoadPageList(clean, pages + "\\"));
    ASSERT_EQ(clean.size(), 2u);
    const std::string spellings[] = {pages, pages + "   ", pages + "\\  ", "  " + pages + "\t", pages + "\\\r\n"};
    for (const std::string& folder : spellings) {
        PageList list;
        EXPECT_TRUE(LoadPageList(list, folder)) << "[" << folder << "]";
        EXPECT_EQ(Items(list), Items(clean)) << "[" << folder << "]";
    }
}

// Each case has its own file. Section and key names match in any case, and blanks around the = and
// the value are dropped. One pair of surrounding quotes is removed, with the blanks inside kept.
// LF alone ends a line, and only url inside InternetShortcut counts. A file without an address
// still reads as success, with an empty url.
TEST_F(PageListsTest, ReadFollowsTheProfileRules) {
    struct Case {
        const char* name;
        const char* bytes;
        const char* url;
    };
    const Case cases[] = {
        {"plain", "[InternetShortcut]\r\nurl=http://plain.example/\r\n", "http://plain.example/"},
        {"capitals", "[InternetShortcut]\r\nURL=http://caps.example/\r\n", "http://caps.example/"},
        {"section case", "[INTERNETSHORTCUT]\r\nUrl=http://section.example/\r\n", "http://section.example/"},
        {"blanks", "[InternetShortcut]\r\nURL =   http://blanks.example/   \r\n", "http://blanks.example/"},
        {"quoted", "[InternetShortcut]\r\nURL=\"http://quoted.example/\"\r\n", "http://quoted.example/"},
        {"quoted blanks", "[InternetShortcut]\r\nurl= \" http://q.example/ \" \r\n", " http://q.example/ "},
        {"lf only", "[InternetShortcut]\nurl=http://lf.example/\n", "http://lf.example/"},
        {"other sections",
         "[DEFAULT]\r\nBASEURL=http://base.example/\r\n[InternetShortcut]\r\nIconIndex=0\r\nURL=http://real.example/"
         "\r\n"
         "[Other]\r\nurl=http://other.example/\r\n",
         "http://real.example/"},
        {"no key", "[InternetShortcut]\r\nIconIndex=0\r\n", ""},
        {"no section", "url=http://nowhere.example/\r\n", ""},
        {"empty value", "[InternetShortcut]\r\nurl=\r\n", ""},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        const std::string file = dir_ / (std::string(c.name) + ".url");
        WriteBytes(file, c.bytes);
        std::string url = "unchanged";
        EXPECT_TRUE(ReadShortcutUrl(file, url)) << c.name;
        EXPECT_EQ(url, c.url) << c.name;
    }
    std::string url = "unchanged";
    // A missing file also counts as success and clears the url, unlike the held file further on.
    EXPECT_TRUE(ReadShortcutUrl(dir_ / "missing.url", url));
    EXPECT_EQ(url, "");
}

// The address is exactly length characters: a 20-character prefix and length minus 20 letters. The
// sizes are compared first and the whole text only through EXPECT_TRUE, so a failure does not
// print tens of thousands of characters.
TEST_F(PageListsTest, LongAddressReadsBackWhole) {
    // The profile functions themselves keep values of up to 32766 characters.
    for (size_t length : {2046u, 2047u, 2048u, 2049u, 5000u, 32766u}) {
        const std::string address = "http://long.example/" + std::string(length - 20, 'a');
        const std::string file = dir_ / ("long" + std::to_string(length) + ".url");
        ASSERT_TRUE(WriteShortcutUrl(file, address));
        std::string url;
        EXPECT_TRUE(ReadShortcutUrl(file, url));
        EXPECT_EQ(url.size(), address.size());
        EXPECT_TRUE(url == address) << length;
    }
}

TEST_F(PageListsTest, NewShortcutHasExactlyTwoLines) {
    const std::string file = dir_ / "new.url";
    ASSERT_TRUE(WriteShortcutUrl(file, "http://new.example/a b?c=d"));
    EXPECT_EQ(ReadFileBytes(file), "[InternetShortcut]\r\nurl=http://new.example/a b?c=d\r\n");
}

TEST_F(PageListsTest, WritingKeepsTheOtherLines) {
    const std::string file = dir_ / "other-keys.url";
    WriteBytes(file,
               "[DEFAULT]\r\nBASEURL=http://base.example/\r\n[InternetShortcut]\r\nURL=http://old.example/\r\n"
               "IconIndex=1\r\nIconFile=c:\\icons\\x.ico\r\n[Extra]\r\nurl=http://extra.example/\r\n");
    // Only the url value in InternetShortcut changes. The other sections, the other keys and the
    // url key in [Extra] stay as they were.
    ASSERT_TRUE(WriteShortcutUrl(file, "http://new.example/"));
    const std::string bytes = ReadFileBytes(file);
    EXPECT_EQ(bytes.find("http://old.example/"), std::string::npos) << bytes;
    for (const char* kept : {"[DEFAULT]\r\nBASEURL=http://base.example/\r\n", "IconIndex=1\r\n",
                             "IconFile=c:\\icons\\x.ico\r\n", "[Extra]\r\nurl=http://extra.example/\r\n"})
        EXPECT_NE(bytes.find(kept), std::string::npos) << kept << " in " << bytes;
    std::string url;
    EXPECT_TRUE(ReadShortcutUrl(file, url));
    EXPECT_EQ(url, "http://new.example/");

    // A section without the key gets it; a file without the section gets both.
    const std::string noKey = dir_ / "no-key.url";
    WriteBytes(noKey, "[InternetShortcut]\r\nIconIndex=3\r\n");
    ASSERT_TRUE(WriteShortcutUrl(noKey, "http://added.example/"));
    EXPECT_NE(ReadFileBytes(noKey).find("IconIndex=3\r\n"), std::string::npos);
    const std::string noSection = dir_ / "no-section.url";
    WriteBytes(noSection, "[Other]\r\nkey=value\r\n");
    ASSERT_TRUE(WriteShortcutUrl(noSection, "http://section.example/"));
    EXPECT_NE(ReadFileBytes(noSection).find("[Other]\r\nkey=value\r\n"), std::string::npos);
    for (const auto& [path, expected] :
         {std::pair{noKey, "http://added.example/"}, std::pair{noSection, "http://section.example/"}}) {
        std::string read;
        EXPECT_TRUE(ReadShortcutUrl(path, read));
        EXPECT_EQ(read, expected);
    }
}

// No folder is made on the way, and a plain file where the folder should be makes the write fail
// the same way.
TEST_F(PageListsTest, WritingIntoAMissingFolderFails) {
    EXPECT_FALSE(WriteShortcutUrl(dir_ / "missing\\page.url", "http://x.example/"));
    EXPECT_FALSE(FileExists(dir_ / "missing"));
    // A plain file where the folder should be.
    WriteBytes(dir_ / "plain", "x");
    EXPECT_FALSE(WriteShortcutUrl(dir_ / "plain\\page.url", "http://x.example/"));
}

// The file has a fixed name in DesktopDir. The first save gives exactly the bytes of Shortcut, and
// a second save rewrites the url while keeping the added line. A DesktopDir that does not exist
// makes the save fail.
TEST_F(PageListsTest, LastSeenShortcutLandsOnTheDesktop) {
    DesktopDir = dir_.Path();
    const std::string file = dir_ / "Last Seen on Velunor.url";
    ASSERT_TRUE(SaveLastSeenShortcut("http://first.example/"));
    EXPECT_EQ(ReadFileBytes(file), Shortcut("http://first.example/"));

    // Rewritten in place: lines another program added stay.
    WriteBytes(file, ReadFileBytes(file) + "IconIndex=2\r\n");
    ASSERT_TRUE(SaveLastSeenShortcut("http://second.example/"));
    const std::string bytes = ReadFileBytes(file);
    EXPECT_NE(bytes.find("url=http://second.example/\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("IconIndex=2\r\n"), std::string::npos) << bytes;

    DesktopDir = dir_ / "no-desktop";
    EXPECT_FALSE(SaveLastSeenShortcut("http://third.example/"));
}

// LoadWindowPages(n) loads DataDir plus "Window" and n into PageLists[n]. DataDir ends in a
// backslash because the names are appended to it directly. An empty Window3 fails and clears its
// stale item, and numbers 0 and 4 fail.
TEST_F(PageListsTest, WindowPagesComeFromTheWindowFolders) {
    DataDir = dir_.Path() + "\\";
    for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(MakeFolder(DataDir + "Window" + std::to_string(n)));
        WriteBytes(DataDir + "Window" + std::to_string(n) + "\\p.url", Shortcut("http://w" + std::to_string(n) + "/"));
    }
    ASSERT_TRUE(MakeFolder(DataDir + "Window3"));
    PageLists[3].push_back(L"stale");

    EXPECT_TRUE(LoadWindowPages(1));
    EXPECT_EQ(Items(PageLists[1]), std::vector<std::string>{"http://w1/"});
    EXPECT_TRUE(LoadWindowPages(2));
    EXPECT_EQ(Items(PageLists[2]), std::vector<std::string>{"http://w2/"});
    EXPECT_FALSE(LoadWindowPages(3));
    EXPECT_TRUE(PageLists[3].empty());
    EXPECT_FALSE(LoadWindowPages(0));
    EXPECT_FALSE(LoadWindowPages(4));
}

// The page file's name is written through the wide call because the code page cannot spell it. The
// list still holding its address shows the name is not lost between listing the folder and opening
// the file.
TEST_F(PageListsTest, APageNamedInAScriptTheCodePageLacksLoadsItsAddress) {
    ASSERT_TRUE(testing_support::AnsiCannotSpell(testing_support::kJapanesePageName));
    const std::string pages = dir_ / "pages";
    ASSERT_TRUE(MakeFolder(pages));
    ASSERT_TRUE(testing_support::WriteFileBytes(velfw::AnsiToWide(pages) + L"\\" + testing_support::kJapanesePageName,
                                                Shortcut("http://jp.example/page")));
    PageList list;
    EXPECT_TRUE(LoadPageList(list, pages));
    EXPECT_EQ(Items(list), std::vector<std::string>{"http://jp.example/page"});
}

namespace {

// The value as the system's own profile function reads the file.
std::wstring ProfileFunctionValue(const std::wstring& file, const wchar_t* section = L"InternetShortcut") {
    // The buffer holds 65536 characters, well past the longest value the tests write, so the value
    // is not cut. The returned count excludes the terminating NUL, and a missing value reads as
    // the empty default.
    std::vector<wchar_t> buf(1 << 16);
    const DWORD n =
        ::GetPrivateProfileStringW(section, L"url", L"", buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
    return std::wstring(buf.data(), n);
}

// Texts a shortcut's bytes may hold, built from pieces where the profile
// rules are fine: brackets, blanks, quotes, line ends, NULs, names in any case.
std::string RandomProfileText(std::mt19937& random) {
    // The pieces are chosen where the profile rules have edge cases, among them an embedded NUL,
    // control characters, and whole section and key lines. Joining 0 to 24 of them at random can
    // give an empty text.
    static const std::string pieces[] = {"[",
                                         "]",
                                         "=",
                                         " ",
                                         "\t",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         "\"",
                                         "'",
                                         ";",
                                         std::string(1, '\0'),
                                         "a",
                                         "b c",
                                         "InternetShortcut",
                                         "internetshortcut",
                                         "[InternetShortcut]",
                                         "[InternetShortcut]\r\n",
                                         "url",
                                         "URL",
                                         "url=",
                                         "\r\nurl=",
                                         "Other",
                                         "\xe9",
                                         "\v",
                                         "\f",
                                         "\x01",
                                         "x=y\r\n"};
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 24)(random);
    for (int i = 0; i < count; ++i)
        text += pieces[std::uniform_int_distribution<size_t>(0, std::size(pieces) - 1)(random)];
    return text;
}

}  // namespace

// Thirteen fixed texts come first, covering stray text around brackets, a repeated section, an
// embedded or leading NUL, and UTF-8 and UTF-16 text. They are followed by 1500 random texts from
// a fixed seed, so each run checks the same texts. Each read has to succeed and equal what
// GetPrivateProfileStringW gives for the same file.
TEST_F(PageListsTest, TheAddressIsReadAsTheSystemsProfileFunctionReadsIt) {
    std::vector<std::string> texts = {
        "  [ InternetShortcut ] junk\r\n \t url \t= \v 'a b' \f\r\n",
        "[InternetShortcut]x]\r\nurl=a\r\n",
        "[InternetShortcut]\r\n[bad\r\nurl=a\r\n",
        "[InternetShortcut]\r\nx=a\r\n[Other]\r\n[InternetShortcut]\r\nurl=b\r\n",
        "[InternetShortcut]\r\nurl\r\nurl=b\r\n",
        "[InternetShortcut]\rurl=\"a\"b\"\r",
        std::string("[InternetShortcut]\r\nurl=a\0b\r\n", 25),
        std::string("\0[InternetShortcut]\r\nurl=a\r\n", 27),
        "\xEF\xBB\xBF[InternetShortcut]\r\nurl=caf\xC3\xA9 \xF0\x9F\x98\x80\r\n",
        "\xEF\xBB\xBF[InternetShortcut]\r\nurl=caf\xE9\r\n",  // not UTF-8 after all
        "[InternetShortcut]\r\nurl=caf\xC3\xA9\r\n",
        Utf16File(L"[InternetShortcut]\r\nurl=caf\xE9\x4F8B\r\n", false) + "x",
        Utf16File(L"[InternetShortcut]\nurl=\xE9", true),
    };
    std::mt19937 random(20261212);
    for (int i = 0; i < 1500; ++i) texts.push_back(RandomProfileText(random));
    for (size_t i = 0; i < texts.size(); ++i) {
        // A file of its own each: the system caches what it read of a file.
        const std::string file = dir_ / ("text" + std::to_string(i) + ".url");
        WriteBytes(file, texts[i]);
        std::wstring url = L"unchanged";
        ASSERT_TRUE(globals::ReadShortcutUrl(file, url)) << i;
        EXPECT_TRUE(url == ProfileFunctionValue(velfw::AnsiToWide(file)))
            << "text " << i << ": " << testing::PrintToString(texts[i]);
    }
}

// A handle with share mode 0 keeps the reader out: ReadShortcutUrl returns false and leaves url
// alone. LoadPageList then leaves that file out rather than adding an empty page, so only a.url's
// address is listed. Once the handle closes at the end of the block, the file reads normally.
TEST_F(PageListsTest, AFileAnotherProgramHoldsIsNotReadAsOneWithoutAnAddress) {
    const std::string pages = dir_ / "pages";
    ASSERT_TRUE(MakeFolder(pages));
    WriteBytes(pages + "\\a.url", Shortcut("http://a.example/"));
    WriteBytes(pages + "\\held.url", Shortcut("http://held.example/"));
    {
        // No sharing at all, as a backup or a virus scanner opens a file.
        velfw::UniqueFileHandle held(::CreateFileA((pages + "\\held.url").c_str(), GENERIC_READ, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        std::string url = "unchanged";
        EXPECT_FALSE(ReadShortcutUrl(pages + "\\held.url", url));
        EXPECT_EQ(url, "unchanged");
        PageList list;
        EXPECT_TRUE(LoadPageList(list, pages));
        EXPECT_EQ(Items(list), std::vector<std::string>{"http://a.example/"});
    }
    std::string url;
    EXPECT_TRUE(ReadShortcutUrl(pages + "\\held.url", url));
    EXPECT_EQ(url, "http://held.example/");
}

// The name is 216 letters plus ".url", 220 characters, so the whole path passes MAX_PATH and the
// file is written through an extended-length path. The profile function returns nothing for it,
// yet ReadShortcutUrl and LoadPageList still find the address.
TEST_F(PageListsTest, AShortcutPastThePathLimitIsRead) {
    // A 220-character name in a folder of about 40: more than the profile
    // functions reach.
    const std::wstring folder = velfw::AnsiToWide(dir_ / "pages");
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring file = folder + L"\\" + std::wstring(216, L'p') + L".url";
    ASSERT_GE(file.size(), 260u);
    ASSERT_TRUE(testing_support::WriteFileBytes(velfw::ExtendedLengthPath(file), Shortcut("http://long.example/")));
    EXPECT_EQ(ProfileFunctionValue(file), L"");
    std::wstring url;
    EXPECT_TRUE(globals::ReadShortcutUrl(file, url));
    EXPECT_EQ(url, L"http://long.example/");
    PageList list;
    EXPECT_TRUE(LoadPageList(list, velfw::WideToAnsi(folder.c_str())));
    EXPECT_EQ(Items(list), std::vector<std::string>{"http://long.example/"});
}

namespace {

// Two addresses the code page cannot spell, each in a different script.
const std::wstring kJapaneseAddress = L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/";
const std::wstring kRussianAddress = L"http://\u043F\u0440\u0438\u043C\u0435\u0440.invalid/";

}  // namespace

// The files of addresses the code page cannot spell, as the system and other
// programs write them: each read in its own spelling, by a list as well.
TEST_F(PageListsTest, AnAddressInAScriptTheCodePageLacksIsReadAsTheSystemReadsIt) {
    // Six spellings are covered. Three are UTF-16 in both byte orders and UTF-8. Two have a plain
    // section holding only question marks, with the address in UTF-7 in an InternetShortcut.W
    // section, once as code-page bytes and once in UTF-16. The last is a plain code-page byte.
    // Each file has to read as its wide address, and the whole folder has to load in listing order
    // as the same wide texts.
    ASSERT_FALSE(velfw::AnsiCanSpell(kJapaneseAddress));
    const std::wstring plainRussian = L"[InternetShortcut]\r\nURL=http://??????.invalid/\r\n";
    const std::string utf7Section = "[InternetShortcut.W]\r\nURL=http://+BD8EQAQ4BDwENQRA-.invalid/\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring address;
    };
    const Case cases[] = {
        {"utf16", Utf16File(L"[InternetShortcut]\r\nurl=" + kJapaneseAddress + L"\r\n", false), kJapaneseAddress},
        {"utf16-big-endian", Utf16File(L"[InternetShortcut]\r\nurl=" + kJapaneseAddress + L"\r\n", true),
         kJapaneseAddress},
        {"utf8", Utf8File(L"[InternetShortcut]\r\nurl=" + kJapaneseAddress + L"\r\n"), kJapaneseAddress},
        {"utf7", velfw::WideToAnsi(plainRussian.c_str()) + utf7Section, kRussianAddress},
        {"utf7-in-utf16", Utf16File(plainRussian + std::wstring(utf7Section.begin(), utf7Section.end()), false),
         kRussianAddress},
        {"code-page", "[InternetShortcut]\r\nurl=http://caf\xE9.example/\r\n", L"http://caf\u00E9.example/"},
    };
    const std::string pages = dir_ / "pages";
    ASSERT_TRUE(MakeFolder(pages));
    std::vector<std::wstring> expected;
    for (const Case& c : cases) {
        const std::string file = pages + "\\" + c.name + ".url";
        WriteBytes(file, c.bytes);
        std::wstring url;
        EXPECT_TRUE(globals::ReadShortcutUrl(file, url)) << c.name;
        EXPECT_TRUE(url == c.address) << c.name << ": " << testing_support::Utf8Text(url);
    }
    for (const std::string& name : ListingOrder(pages))
        for (const Case& c : cases)
            if (name == std::string(c.name) + ".url") expected.push_back(c.address);
    PageList list;
    EXPECT_TRUE(LoadPageList(list, pages));
    EXPECT_TRUE(list == expected);
}

// Our UTF-7 against the system's conversion, both ways, on addresses of
// every kind of character.
TEST_F(PageListsTest, Utf7IsTheSystemsBothWays) {
    // Six fixed texts come first, with '+' and '-' runs, a tab, quotes and a character outside the
    // 16-bit range. They are followed by 500 random texts of up to 20 characters from a fixed
    // seed; the bound of size minus 2 leaves out the array's terminating NUL. Each text goes both
    // ways: our encoding decoded by the system, and the system's encoding decoded by ours, so
    // equal bytes are not required.
    std::vector<std::wstring> texts = {
        kJapaneseAddress, kRussianAddress, L"http://a/?b=1+2&c=~d\\e\"f\"", L"\u00E9\u20AC \U0001F600 x",
        L"-+-+",          L"a\tb"};
    std::mt19937 random(20261213);
    const wchar_t alphabet[] = L"aZ09+-/.:?=&~\\\"' \t\u00E9\u4F8B\u0440\uFF01";
    for (int i = 0; i < 500; ++i) {
        std::wstring text;
        const int length = std::uniform_int_distribution<int>(0, 20)(random);
        for (int k = 0; k < length; ++k)
            text += alphabet[std::uniform_int_distribution<size_t>(0, std::size(alphabet) - 2)(random)];
        texts.push_back(text);
    }
    for (const std::wstring& text : texts) {
        const std::string ours = globals::Utf7Encoded(text);
        EXPECT_TRUE(FromSystemUtf7(ours) == text) << ours;
        const std::string system = SystemUtf7(text);
        // The system's UTF-7 is plain ASCII, so widening it byte by byte gives the wide text that
        // Utf7Decoded takes.
        EXPECT_TRUE(globals::Utf7Decoded(std::wstring(system.begin(), system.end())) == text) << system;
    }
}

// Written as the system writes such a shortcut: the code page's spelling in
// the plain section, the address in UTF-7 in its own; an address the code
// page spells again leaves no UTF-7 one behind to be read in its place.
TEST_F(PageListsTest, AnAddressTheCodePageCannotSpellIsWrittenAsTheSystemWritesIt) {
    // After the address is written, the plain section holds whatever the code page makes of it,
    // the same as its round trip through WideToAnsi and back. The InternetShortcut.W section holds
    // UTF-7 that decodes to the address, and the read still returns the full address.
    const std::string file = dir_ / "page.url";
    ASSERT_TRUE(globals::WriteShortcutUrl(file, kJapaneseAddress));
    std::wstring url;
    EXPECT_TRUE(globals::ReadShortcutUrl(file, url));
    EXPECT_TRUE(url == kJapaneseAddress);
    const std::wstring wideFile = velfw::AnsiToWide(file);
    EXPECT_EQ(ProfileFunctionValue(wideFile), velfw::AnsiToWide(velfw::WideToAnsi(kJapaneseAddress.c_str())));
    const std::wstring utf7 = ProfileFunctionValue(wideFile, L"InternetShortcut.W");
    EXPECT_TRUE(FromSystemUtf7(velfw::WideToAnsi(utf7.c_str())) == kJapaneseAddress);

    // Writing a plain address afterwards has to empty the InternetShortcut.W value as well as
    // change url.
    ASSERT_TRUE(WriteShortcutUrl(file, "http://plain.example/"));
    EXPECT_TRUE(globals::ReadShortcutUrl(file, url));
    EXPECT_EQ(url, L"http://plain.example/");
    EXPECT_EQ(ProfileFunctionValue(wideFile, L"InternetShortcut.W"), L"");

    // The screen saver's last-seen shortcut keeps such an address the same way.
    DesktopDir = dir_.Path();
    ASSERT_TRUE(globals::SaveLastSeenShortcut(kRussianAddress));
    EXPECT_TRUE(globals::ReadShortcutUrl(dir_ / "Last Seen on Velunor.url", url));
    EXPECT_TRUE(url == kRussianAddress);
}

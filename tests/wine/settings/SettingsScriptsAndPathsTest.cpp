// Names in other scripts and long paths in the settings program: pages named
// in a script the code page cannot spell, addresses that differ only in the
// case of a letter beyond ASCII, pages past the old path limit, and
// addresses in scripts the code page cannot spell.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "MessagePump.h"
#include "RealInput.h"
#include "SettingsProgramFixture.h"
#include "ShortcutEncodings.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

TEST_F(SettingsProgramTest, APageNamedInAnotherScriptShowsAndSavesAndASubFolderKeepsItsPage) {
    ASSERT_TRUE(AnsiCannotSpell(kJapanesePageName));
    // Made by its wide name, as a browser saving a favourite titled in Japanese does.
    ASSERT_TRUE(WriteFileBytes(velfw::AnsiToWide(data.Folder("Window1")) + L"\\" + kJapanesePageName,
                               Shortcut("http://jp.example/page")));
    ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1\\kept").c_str(), nullptr));
    data.Page("Window1\\kept", "inner.url", "http://inner.example");

    ExpectSaverShows({{"1", "http://jp.example/page"}});

    Start();
    // The sub-folder is an entry of the folder: an empty page.
    EXPECT_EQ(Sorted(ListItems(ActiveList(1))), (std::vector<std::string>{"", "http://jp.example/page"}));
    // A save of the list as it was leaves the page where it is.
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    const std::map<std::wstring, std::string> named = {{kJapanesePageName, Shortcut("http://jp.example/page")}};
    EXPECT_EQ(WideFolderFiles(data.Folder("Window1")), named);

    // A save of a changed list gives it the name of its address.
    Start();
    ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), "http://more.example/"));
    Click(kList1, kAddOneCaption);
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"jp.example-page.url", Shortcut("http://jp.example/page")},
                                                          {"more.example.url", Shortcut("http://more.example/")}}));
    EXPECT_EQ(FolderFiles(data.Folder("Window1\\kept")), (Files{{"inner.url", Shortcut("http://inner.example")}}));
}

TEST_F(SettingsProgramTest, ABoxNamesAFileAsTheDiskSpellsIt) {
    // A half-done save whose page named in Japanese cannot go back: a folder
    // of its name is in the way.
    ASSERT_TRUE(AnsiCannotSpell(kJapanesePageName));
    data.LeftBySave("Window1.old");
    const std::wstring window = velfw::AnsiToWide(data.Folder("Window1"));
    ASSERT_TRUE(WriteFileBytes(window + L".old\\" + kJapanesePageName, Shortcut("http://jp.example/page")));
    ASSERT_TRUE(::CreateDirectoryW((window + L"\\" + kJapanesePageName).c_str(), nullptr));
    Start();
    EXPECT_EQ(
        AnswerMessageBoxUtf8(program->Id(), IDOK, kBoxMs),
        velfw::AnsiToUtf8("Unable to recover the Page List for Window 1. Unable to move back, and kept in " +
                          data.Folder("Window1.old") + ": ") +
            velfw::WideToUtf8(kJapanesePageName) +
            velfw::AnsiToUtf8(". Its pages are in " + data.Folder("Window1") + " and " + data.Folder("Window1.old")));
}

TEST_F(SettingsProgramTest, AddressesDifferingOnlyInTheCaseOfALetterBeyondAsciiSaveAsTwoFiles) {
    Start();
    for (const char* address : {"http://\xE4.invalid/", "http://\xC4.invalid/"}) {  // a-umlaut, A-umlaut
        ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), address));
        Click(kList1, kAddOneCaption);
    }
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"\xE4.invalid.url", Shortcut("http://\xE4.invalid/")},
                                                          {"\xC4.invalid (2).url", Shortcut("http://\xC4.invalid/")}}));
}

TEST_F(SettingsProgramTest, APagePastThePathLimitShowsAndAnUntouchedSaveKeepsIt) {
    // Its whole path is longer than the system's old limit of 259 characters.
    const std::string folder = data.Folder("Window1");
    const std::wstring name = std::wstring(264 - folder.size(), L'p') + L".url";
    ASSERT_TRUE(WriteFileBytes(velfw::ExtendedLengthPath(velfw::AnsiToWide(folder) + L"\\" + name),
                               Shortcut("http://long.example/")));
    Start();
    EXPECT_EQ(ListItems(ActiveList(1)), std::vector<std::string>{"http://long.example/"});
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    const std::map<std::wstring, std::string> kept = {{name, Shortcut("http://long.example/")}};
    EXPECT_EQ(WideFolderFiles(folder), kept);

    // Saved with another page, it gets the name the save gives it.
    Start();
    ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), "http://more.example/"));
    Click(kList1, kAddOneCaption);
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(folder), (Files{{"long.example.url", Shortcut("http://long.example/")},
                                          {"more.example.url", Shortcut("http://more.example/")}}));
}

namespace {

const std::wstring kJapaneseAddress = L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/";
const std::wstring kJapaneseName = L"\u4F8B\u3048.\u30C6\u30B9\u30C8.url";
const std::wstring kRussianAddress = L"http://\u043F\u0440\u0438\u043C\u0435\u0440.invalid/";
const std::wstring kRussianName = L"\u043F\u0440\u0438\u043C\u0435\u0440.invalid.url";
const std::wstring kGreekAddress = L"http://\u03B1\u03B2\u03B3.invalid/";
const std::wstring kGreekName = L"\u03B1\u03B2\u03B3.invalid.url";

std::vector<std::wstring> SortedWide(std::vector<std::wstring> items) {
    std::sort(items.begin(), items.end());
    return items;
}

}  // namespace

// Pages whose addresses the code page cannot spell, in the files the system
// and other programs write for them: the form shows each in its own
// spelling, and no save changes a byte of them, neither one of the list as
// it was nor one that removed another page.
TEST_F(SettingsProgramTest, PagesInScriptsTheCodePageLacksKeepTheirFilesThroughEverySave) {
    ASSERT_FALSE(velfw::AnsiCanSpell(kJapaneseAddress));
    const std::wstring window = velfw::AnsiToWide(data.Folder("Window1")) + L"\\";
    const std::map<std::wstring, std::string> pages = {
        {kJapaneseName, Utf16File(L"[InternetShortcut]\r\nurl=" + kJapaneseAddress + L"\r\n")},
        {kRussianName,
         "[InternetShortcut]\r\nURL=http://??????.invalid/\r\n[InternetShortcut.W]\r\n"
         "URL=http://+BD8EQAQ4BDwENQRA-.invalid/\r\n"},
        {kGreekName, "\xEF\xBB\xBF[InternetShortcut]\r\nurl=" + Utf8Text(kGreekAddress) + "\r\n"}};
    for (const auto& [name, bytes] : pages) ASSERT_TRUE(WriteFileBytes(window + name, bytes));
    data.Page("Window1", "gone.example.url", "http://gone.example/");
    const std::vector<std::wstring> shown =
        SortedWide({kJapaneseAddress, kRussianAddress, kGreekAddress, L"http://gone.example/"});

    Start();
    EXPECT_EQ(SortedWide(WideListItems(ActiveList(1))), shown);
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    std::map<std::wstring, std::string> expected = pages;
    expected[L"gone.example.url"] = Shortcut("http://gone.example/");
    EXPECT_EQ(WideFolderFiles(data.Folder("Window1")), expected);

    Start();
    EXPECT_EQ(SortedWide(WideListItems(ActiveList(1))), shown);
    ASSERT_TRUE(SelectListItemReading(ActiveList(1), L"http://gone.example/"));
    Click(kList1, kRemoveCaption);
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(WideFolderFiles(data.Folder("Window1")), pages);
}

// Typed or pasted in a script the code page cannot spell, an address goes
// into the list as it is, and is saved as the system writes such a
// shortcut: under its own name, its address in UTF-7 beside the code page's
// spelling.
TEST_F(SettingsProgramTest, AnAddressTheCodePageCannotSpellIsTakenAndSavedInItsOwnSpelling) {
    const std::wstring western = L"http://caf\u00E9.example/";
    ASSERT_FALSE(velfw::AnsiCanSpell(kJapaneseAddress));
    ASSERT_TRUE(velfw::AnsiCanSpell(western));
    data.Page("Window1", "a.example.url", "http://a.example");
    Start();
    Click(kBegin, "&Next");
    ASSERT_EQ(ShownPage(), kList1);
    HWND edit = AddressEdit(1);
    ASSERT_NE(edit, nullptr);
    // Into the box as the user brings it: the keys go to it on the screen.
    auto bringIn = [&](const std::function<bool()>& input, const std::wstring& text) {
        ASSERT_TRUE(SetWindowTextOf(edit, ""));
        ASSERT_TRUE(BringToForeground(form, 3000));
        ASSERT_TRUE(FocusWindowOfOtherProcess(edit));
        ASSERT_TRUE(input());
        EXPECT_TRUE(PumpUntil([&] { return WideWindowText(edit).size() >= text.size(); }, kBoxMs));
        EXPECT_EQ(WideWindowText(edit), text);
    };
    bringIn(
        [&] {
            return PutTextOnClipboard(kRussianAddress) && SendChord({'V', {VK_CONTROL}, "Ctrl+V"});
        },
        kRussianAddress);
    Click(kList1, kAddOneCaption);
    bringIn([&] { return SendText(kJapaneseAddress); }, kJapaneseAddress);
    Click(kList1, kAddOneCaption);
    bringIn([&] { return SendText(western); }, western);
    Click(kList1, kAddOneCaption);
    EXPECT_EQ(FindMessageBox(BoxOwner::Process(program->Id())), nullptr);
    EXPECT_EQ(WideListItems(ActiveList(1)),
              (std::vector<std::wstring>{L"http://a.example", kRussianAddress, kJapaneseAddress, western}));
    EXPECT_EQ(WindowText(edit), "http://");

    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    const std::map<std::wstring, std::string> files = WideFolderFiles(data.Folder("Window1"));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files.at(L"a.example.url"), Shortcut("http://a.example"));
    EXPECT_EQ(files.at(L"caf\u00E9.example.url"), Shortcut("http://caf\xE9.example/"));
    for (const auto& [name, address] :
         {std::pair{kRussianName, kRussianAddress}, std::pair{kJapaneseName, kJapaneseAddress}}) {
        ASSERT_EQ(files.count(name), 1u) << Utf8Text(name);
        const std::string& bytes = files.at(name);
        EXPECT_EQ(bytes.rfind(Shortcut(velfw::WideToAnsi(address.c_str())), 0), 0u) << bytes;
        EXPECT_TRUE(Utf7SectionAddress(bytes) == address) << bytes;
    }
}

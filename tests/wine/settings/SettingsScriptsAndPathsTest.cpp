// Names in other scripts and long paths in the settings program: pages named
// in a script the code page cannot spell, addresses that differ only in the
// case of a letter beyond ASCII, pages past the old path limit, and
// addresses the code page cannot hold.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "MessagePump.h"
#include "RealInput.h"
#include "SettingsProgramFixture.h"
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
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")),
              (Files{{"jp.example-page.url", Shortcut("http://jp.example/page")}}));
    EXPECT_EQ(FolderFiles(data.Folder("Window1\\kept")), (Files{{"inner.url", Shortcut("http://inner.example")}}));
}

TEST_F(SettingsProgramTest, ABoxNamesAFileAsTheDiskSpellsIt) {
    // A half-done save whose page named in Japanese cannot go back: a folder
    // of its name is in the way.
    ASSERT_TRUE(AnsiCannotSpell(kJapanesePageName));
    ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1.old").c_str(), nullptr));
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
    // Saved under the name the save gives it.
    EXPECT_EQ(FolderFiles(folder), (Files{{"long.example.url", Shortcut("http://long.example/")}}));
}

TEST_F(SettingsProgramTest, AnAddressTheCodePageCannotSpellIsRefusedAndKeptInItsBox) {
    const std::wstring japanese = L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/";
    const std::wstring western = L"http://caf\u00E9.example/";
    ASSERT_FALSE(velfw::AnsiCanSpell(japanese));
    ASSERT_TRUE(velfw::AnsiCanSpell(western));
    data.Page("Window1", "a.example.url", "http://a.example");
    Start();
    Click(kBegin, "&Next");
    ASSERT_EQ(ShownPage(), kList1);
    HWND edit = AddressEdit(1);
    ASSERT_NE(edit, nullptr);
    const std::vector<std::string> listed = ListItems(ActiveList(1));
    // Into the box as the user brings it: the keys go to it on the screen.
    auto bringIn = [&](const std::function<bool()>& input, const std::wstring& text) {
        ASSERT_TRUE(SetWindowTextOf(edit, ""));
        ASSERT_TRUE(BringToForeground(form, 3000));
        ASSERT_TRUE(FocusWindowOfOtherProcess(edit));
        ASSERT_TRUE(input());
        EXPECT_TRUE(PumpUntil([&] { return WideWindowText(edit).size() >= text.size(); }, kBoxMs));
        EXPECT_EQ(WideWindowText(edit), text);
    };

    const struct {
        const char* way;
        std::function<bool()> input;
    } ways[] = {
        {"pasted",
         [&] {
             return PutTextOnClipboard(japanese) && SendChord({'V', {VK_CONTROL}, "Ctrl+V"});
         }},
        {"typed by an input method", [&] { return SendText(japanese); }},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        bringIn(c.input, japanese);
        Click(kList1, kAddOneCaption);
        const BoxOwner owner = BoxOwner::Process(program->Id());
        EXPECT_TRUE(PumpUntil([&] { return FindMessageBox(owner) != nullptr; }, kBoxMs));
        EXPECT_EQ(WindowText(FindMessageBox(owner)), "Velunor Setup");
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Unable to add this page to your Page List for Window 1. Its location has characters that a Page "
                  "List cannot hold; please change them.");
        EXPECT_EQ(ListItems(ActiveList(1)), listed);
        // Kept, with the keys in it, for the user to mend.
        EXPECT_EQ(WideWindowText(edit), japanese);
        EXPECT_TRUE(PumpUntil([&] { return FocusOfThread(edit) == edit; }, kBoxMs));
    }

    // The Western code page here spells this one: it goes in as ever.
    bringIn([&] { return SendText(western); }, western);
    Click(kList1, kAddOneCaption);
    EXPECT_EQ(FindMessageBox(BoxOwner::Process(program->Id())), nullptr);
    std::vector<std::string> added = listed;
    added.push_back("http://caf\xE9.example/");
    EXPECT_EQ(ListItems(ActiveList(1)), added);
    EXPECT_EQ(WindowText(edit), "http://");

    // Nothing was saved with a "?" for what the code page lacks.
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")),
              (Files{{"a.example.url", Shortcut("http://a.example")},
                     {"caf\xE9.example.url", Shortcut("http://caf\xE9.example/")}}));
}

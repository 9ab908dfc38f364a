// Saving from the settings program and recovering from a save cut short:
// what a save writes to the registry and the page-list folders, the lists it
// refuses, a save ended at any step, a half-done save found at the start, and
// the pages a save leaves alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "HeldFile.h"
#include "MessageBoxes.h"
#include "SaveSteps.h"
#include "SettingsProgramFixture.h"
#include "SettingsRegistry.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

TEST_F(SettingsProgramTest, SaveWritesTheRegistryAndTheWindowFoldersAndEnds) {
    registry.Setting("DType", "2");
    registry.Setting("Scroll", "y");
    registry.Setting("ScrollVScrollT", "40");
    registry.Setting("InterScreenT", "50");
    registry.Setting("DurationTimeS", "5");
    registry.Setting("DurationTime", "60");
    registry.Setting("MalotaPo", "y");
    data.Page("Window1", "old.url", "http://old.example");
    data.Page("Window2", "two.url", "http://two.example");
    data.Page("Window3", "three.url", "http://three.example");
    Start();
    ASSERT_TRUE(SelectListItem(ActiveList(1), 0, true));
    Click(kList1, kRemoveCaption);  // "old" leaves window 1
    ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), "http://new.example/"));
    Click(kList1, kAddOneCaption);
    ASSERT_TRUE(SetWindowTextOf(AddressEdit(3), "https://x"));
    Click(kList3, kAddOneCaption);  // window 3 is not in use, but its list is saved
    ASSERT_TRUE(ClickButton(On(kAdvanced, "Turn off scrolling ")));
    Click(kFinish, "&Save Changes and Exit");
    ExpectEnds();

    const std::map<std::string, std::string> expected = {
        {"DType", "2"},          {"Scroll", "n"},        {"ScrollVScrollT", "40"},
        {"ScrollVScrollY", "1"}, {"InterScreenT", "50"}, {"DurationUse", "y"},
        {"DurationTimeS", "5"},  {"DurationTime", "60"}, {"MalotaPo", "y"}};
    for (const auto& [name, value] : expected)
        EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, name), value) << name;
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"new.example.url", Shortcut("http://new.example/")}}));
    EXPECT_EQ(FolderFiles(data.Folder("Window2")), (Files{{"two.example.url", Shortcut("http://two.example")}}));
    EXPECT_EQ(FolderFiles(data.Folder("Window3")), (Files{{"three.example.url", Shortcut("http://three.example")},
                                                          {"https---x.url", Shortcut("https://x")}}));

    // The screen saver shows the saved pages in its two panes.
    ExpectSaverShows({{"1", "http://new.example/"}, {"2", "http://two.example"}});
}

TEST_F(SettingsProgramTest, SaveRefusesAnEmptyListInUseAndShowsItsPage) {
    registry.Setting("DType", "2");
    data.Page("Window1", "a.url", "http://a.example");
    Start();
    ASSERT_TRUE(ClickButton(On(kFinish, "&Save Changes and Exit")));
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
              "You must have at least one page in your Page List for Window 2.");
    EXPECT_EQ(ShownPage(), kList2);
    EXPECT_TRUE(program->Running());
    EXPECT_EQ(FolderFiles(data.Folder("Window1")).size(), 1u);
}

TEST_F(SettingsProgramTest, ASaveEndedAtAnyStepLeavesTheOldOrTheNewListAndTheNextSaveTheNew) {
    // Window 1 goes from {a, gone} to {a at another address, new}: a file
    // replaced under its own name, one deleted, one added.
    const std::vector<std::string> oldList = {"http://a.example/", "http://gone.example"};
    const std::vector<std::string> newList = {"http://a.example", "http://new.example"};
    const Files newFiles = {{"a.example.url", Shortcut("http://a.example")},
                            {"new.example.url", Shortcut("http://new.example")}};
    auto lay = [&] {
        for (const char* folder : {"Window1", "Window1.new", "Window1.old"}) RemoveTree(data.Folder(folder));
        ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1").c_str(), nullptr));
        data.Page("Window1", "a.example.url", oldList[0]);
        data.Page("Window1", "gone.example.url", oldList[1]);
    };
    // From the old list to the new one, as the user does it.
    auto edit = [&] {
        for (size_t i = 0; i < oldList.size(); ++i)
            ASSERT_TRUE(SelectListItem(ActiveList(1), static_cast<int>(i), true));
        Click(kList1, kRemoveCaption);
        for (const std::string& address : newList) {
            ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), address));
            Click(kList1, kAddOneCaption);
        }
        ASSERT_EQ(Sorted(ListItems(ActiveList(1))), newList);
    };
    TempFolder logFolder{"save-steps"};
    const std::string log = logFolder / "steps.log";

    bool sawOld = false, sawNew = false;
    for (int k = 1; k < 100; ++k) {
        SCOPED_TRACE("ended before step " + std::to_string(k));
        lay();
        ::DeleteFileA(log.c_str());
        ::SetEnvironmentVariableA(kSaveStepLogVariable, log.c_str());
        ::SetEnvironmentVariableA(kSaveEndAtVariable, std::to_string(k).c_str());
        Start(KAVISU_TEST_PATH);
        ::SetEnvironmentVariableA(kSaveEndAtVariable, nullptr);
        ::SetEnvironmentVariableA(kSaveStepLogVariable, nullptr);
        edit();
        ClickButton(On(kList1, "&Save Changes and Exit"));  // no answer when the process ends in it
        DWORD code = 0;
        ASSERT_TRUE(program->WaitForExit(kExitMs, &code));
        if (code == 0) {  // every step was taken: the save is whole
            EXPECT_EQ(FolderFiles(data.Folder("Window1")), newFiles);
            const std::string steps = ReadFileBytes(log);
            EXPECT_NE(steps.find("move "), std::string::npos) << steps;
            EXPECT_NE(steps.find("make folder "), std::string::npos) << steps;
            break;
        }
        ASSERT_EQ(code, kEndedAtStepExitCode);
        SCOPED_TRACE("after " + ReadFileBytes(log));

        Start();
        const std::vector<std::string> shown = Sorted(ListItems(ActiveList(1)));
        EXPECT_TRUE(shown == oldList || shown == newList) << ::testing::PrintToString(shown);
        sawOld = sawOld || shown == oldList;
        sawNew = sawNew || shown == newList;
        if (shown == oldList) edit();
        Click(kList1, "&Save Changes and Exit");
        ExpectEnds();
        EXPECT_EQ(FolderFiles(data.Folder("Window1")), newFiles);
        EXPECT_FALSE(FileExists(data.Folder("Window1.new")));
        EXPECT_FALSE(FileExists(data.Folder("Window1.old")));
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(SettingsProgramTest, AHalfDoneSaveThatCannotBeUndoneAtStartIsReportedAndTheNextSaveKeepsEveryPage) {
    // The last save was ended half way: a and b still in Window1, c and d
    // already aside, the new list staged, no commit mark. A folder named
    // c.url in Window1 keeps c from going back (as a file held open would).
    data.Page("Window1", "a.url", "http://a.example");
    data.Page("Window1", "b.url", "http://b.example");
    for (const char* folder : {"Window1.old", "Window1.new", "Window1\\c.url"})
        ASSERT_TRUE(::CreateDirectoryA(data.Folder(folder).c_str(), nullptr)) << folder;
    data.Page("Window1.old", "c.url", "http://c.example");
    data.Page("Window1.old", "d.url", "http://d.example");
    data.Page("Window1.new", "new.example.url", "http://new.example");
    Start();
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
              "Unable to recover the Page List for Window 1. Unable to move back, and kept in " +
                  data.Folder("Window1.old") + ": c.url. Its pages are in " + data.Folder("Window1") + " and " +
                  data.Folder("Window1.old"));
    // Every page the window has, the folder in the way as an empty one.
    EXPECT_EQ(Sorted(ListItems(ActiveList(1))), (std::vector<std::string>{"", "http://a.example", "http://b.example",
                                                                          "http://c.example", "http://d.example"}));

    // The cause goes; the user saves without touching the list.
    ASSERT_TRUE(::RemoveDirectoryA(data.Folder("Window1\\c.url").c_str()));
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"a.example.url", Shortcut("http://a.example")},
                                                          {"b.example.url", Shortcut("http://b.example")},
                                                          {"c.example.url", Shortcut("http://c.example")},
                                                          {"d.example.url", Shortcut("http://d.example")}}));
    EXPECT_FALSE(FileExists(data.Folder("Window1.new")));
    EXPECT_FALSE(FileExists(data.Folder("Window1.old")));
}

TEST_F(SettingsProgramTest, ASaveRemovesOnlyThePagesTheUserRemoved) {
    data.Page("Window1", "a.example.url", "http://a.example");
    data.Page("Window1", "gone.example.url", "http://gone.example");
    data.Page("Window1", "held.example.url", "http://held.example");
    // Files that hold no address: the shell's folder settings, a note, a
    // shortcut left empty, one without its address line.
    const Files noAddress = {{"desktop.ini", "[.ShellClassInfo]\r\nIconResource=x.ico,0\r\n"},
                             {"notes.txt", "pages to look at\r\n"},
                             {"empty.url", ""},
                             {"no-url.url", "[InternetShortcut]\r\nIconIndex=1\r\n"}};
    for (const auto& [name, bytes] : noAddress)
        ASSERT_TRUE(WriteFileBytes(data.Folder("Window1") + "\\" + name, bytes));
    {
        // Held by another program, with no sharing, while the program starts.
        HeldFile held(HOLD_FILE_PATH, data.Folder("Window1\\held.example.url"));
        ASSERT_TRUE(held.Holding());
        Start();
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Unable to read every page of the Page List for Window 1: " + data.Folder("Window1") +
                      "\\held.example.url. These pages are not shown, and a save leaves them as they are.");
    }
    // Not shown, as it could not be read; the files without an address are blank entries.
    std::vector<std::string> shown = ListItems(ActiveList(1));
    EXPECT_EQ(Sorted(shown), (std::vector<std::string>{"", "", "", "", "http://a.example", "http://gone.example"}));
    // A browser adds a favourite to the folder while the form is open.
    data.Page("Window1", "added.example.url", "http://added.example");

    // The user removes one page and saves.
    const auto gone = std::find(shown.begin(), shown.end(), "http://gone.example");
    ASSERT_NE(gone, shown.end());
    ASSERT_TRUE(SelectListItem(ActiveList(1), static_cast<int>(gone - shown.begin()), true));
    Click(kList1, kRemoveCaption);
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    Files expected = noAddress;
    expected.insert({{"a.example.url", Shortcut("http://a.example")},
                     {"held.example.url", Shortcut("http://held.example")},
                     {"added.example.url", Shortcut("http://added.example")}});
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), expected);
}

TEST_F(SettingsProgramTest, APageHeldInTheAsideFolderOfAHalfDoneSaveStaysThroughAnUntouchedSave) {
    // The last save ended with b and the held page already aside.
    data.Page("Window1", "a.example.url", "http://a.example");
    for (const char* folder : {"Window1.old", "Window1.new"})
        ASSERT_TRUE(::CreateDirectoryA(data.Folder(folder).c_str(), nullptr)) << folder;
    data.Page("Window1.old", "b.example.url", "http://b.example");
    data.Page("Window1.old", "held.example.url", "http://held.example");
    data.Page("Window1.new", "new.example.url", "http://new.example");
    {
        HeldFile held(HOLD_FILE_PATH, data.Folder("Window1.old\\held.example.url"));
        ASSERT_TRUE(held.Holding());
        Start();
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Unable to recover the Page List for Window 1. Unable to move back, and kept in " +
                      data.Folder("Window1.old") + ": held.example.url. Its pages are in " + data.Folder("Window1") +
                      " and " + data.Folder("Window1.old"));
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Unable to read every page of the Page List for Window 1: " + data.Folder("Window1.old") +
                      "\\held.example.url. These pages are not shown, and a save leaves them as they are.");
    }
    EXPECT_EQ(Sorted(ListItems(ActiveList(1))), (std::vector<std::string>{"http://a.example", "http://b.example"}));
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"a.example.url", Shortcut("http://a.example")},
                                                          {"b.example.url", Shortcut("http://b.example")},
                                                          {"held.example.url", Shortcut("http://held.example")}}));
    EXPECT_FALSE(FileExists(data.Folder("Window1.new")));
    EXPECT_FALSE(FileExists(data.Folder("Window1.old")));
}

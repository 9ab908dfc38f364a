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

#include "FileTimes.h"
#include "HeldFile.h"
#include "MessageBoxes.h"
#include "SaveSteps.h"
#include "SettingsProgramFixture.h"
#include "SettingsRegistry.h"
#include "WideText.h"
#include "WinHandles.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

TEST_F(SettingsProgramTest, SaveWritesTheRegistryAndTheWindowFoldersAndEnds) {
    for (const auto& [name, value] : std::map<std::string, std::string>{{"DType", "2"},
                                                                        {"Scroll", "y"},
                                                                        {"ScrollVScrollT", "40"},
                                                                        {"InterScreenT", "50"},
                                                                        {"DurationTimeS", "5"},
                                                                        {"DurationTime", "60"},
                                                                        {"MalotaPo", "y"}})
        registry.Setting(name, value);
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
    // A list the user did not change stays as it is, whatever its files are named.
    EXPECT_EQ(FolderFiles(data.Folder("Window2")), (Files{{"two.url", Shortcut("http://two.example")}}));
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
    data.LeftBySave("Window1.old");
    data.LeftBySave("Window1.new");
    ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1\\c.url").c_str(), nullptr));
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

    // The cause goes; the user saves without touching the list: the save
    // finishes the recovery, and writes nothing.
    ASSERT_TRUE(::RemoveDirectoryA(data.Folder("Window1\\c.url").c_str()));
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"a.url", Shortcut("http://a.example")},
                                                          {"b.url", Shortcut("http://b.example")},
                                                          {"c.url", Shortcut("http://c.example")},
                                                          {"d.url", Shortcut("http://d.example")}}));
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
    ASSERT_TRUE(SelectListItemReading(ActiveList(1), L"http://gone.example"));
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
    data.LeftBySave("Window1.old");
    data.LeftBySave("Window1.new");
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

// A folder of the staging folder's name that no save made (the user's own,
// with a page in it) is left as it is, and the start says so.
TEST_F(SettingsProgramTest, AFolderNamedAsASavesButNotMadeByOneIsLeftAlone) {
    data.Page("Window1", "a.example.url", "http://a.example");
    ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1.new").c_str(), nullptr));
    data.Page("Window1.new", "mine.url", "http://mine.example");
    Start();
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
              data.Folder("Window1.new") +
                  " was not left by a save of the Page List for Window 1. It is left as it is, and its pages are "
                  "not shown.");
    EXPECT_EQ(ListItems(ActiveList(1)), std::vector<std::string>{"http://a.example"});
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1.new")), (Files{{"mine.url", Shortcut("http://mine.example")}}));
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), (Files{{"a.example.url", Shortcut("http://a.example")}}));
}

// Another program rewrites a page's file while the form is open, with a new
// address or with one of the same length and the old write time put back;
// and a read-only page is removed. The save keeps both, and says so; a page
// the user adds whose name the rewritten file has gets a name of its own.
TEST_F(SettingsProgramTest, APageRewrittenWhileTheFormIsOpenAndAReadOnlyPageStayWithAWord) {
    struct Case {
        const char* what;
        std::string rewrite;  // the address another program writes
        bool keepTime;
    };
    const Case cases[] = {{"a new address", "http://elsewhere.example/page", false},
                          {"the same size, the old write time", "http://g0ne.example", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"gone.example.url", "pinned.url"})
            ::SetFileAttributesA(data.Folder(std::string("Window1\\") + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveTree(data.Folder("Window1"));
        ASSERT_TRUE(::CreateDirectoryA(data.Folder("Window1").c_str(), nullptr));
        data.Page("Window1", "a.example.url", "http://a.example");
        data.Page("Window1", "gone.example.url", "http://gone.example");
        data.Page("Window1", "pinned.url", "http://pinned.example");
        const std::string gonePath = data.Folder("Window1\\gone.example.url");
        const std::string pinnedPath = data.Folder("Window1\\pinned.url");
        ASSERT_TRUE(::SetFileAttributesA(pinnedPath.c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(SetWrittenLongAgo(gonePath));
        Start();
        if (c.keepTime)
            ASSERT_TRUE(RewriteKeepingItsTime(gonePath, Shortcut(c.rewrite)));
        else
            ASSERT_TRUE(WriteFileBytes(gonePath, Shortcut(c.rewrite)));
        ASSERT_EQ(WrittenLongAgo(gonePath), c.keepTime);

        // The user removes both pages as the form shows them.
        for (const wchar_t* address : {L"http://gone.example", L"http://pinned.example"})
            ASSERT_TRUE(SelectListItemReading(ActiveList(1), address));
        Click(kList1, kRemoveCaption);
        ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), "http://gone.example/"));
        Click(kList1, kAddOneCaption);
        ClickButton(On(kList1, "&Save Changes and Exit"));
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Another program changed these pages of the Page List for Window 1, so they are kept as they are "
                  "now: " +
                      gonePath);
        EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
                  "Unable to remove these pages of the Page List for Window 1, as they are read-only: " + pinnedPath);
        ExpectEnds();
        EXPECT_EQ(FolderFiles(data.Folder("Window1")),
                  (Files{{"a.example.url", Shortcut("http://a.example")},
                         {"gone.example.url", Shortcut(c.rewrite)},
                         {"gone.example (2).url", Shortcut("http://gone.example/")},
                         {"pinned.url", Shortcut("http://pinned.example")}}));
    }
    ::SetFileAttributesA(data.Folder("Window1\\pinned.url").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program rewrites a page the user removed while the save runs,
// after the save has listed the folder: the save puts it back and says so.
TEST_F(SettingsProgramTest, APageRewrittenWhileTheSaveRunsKeepsItsNewAddress) {
    data.Page("Window1", "a.example.url", "http://a.example");
    data.Page("Window1", "gone.example.url", "http://gone.example");
    const std::string gonePath = data.Folder("Window1\\gone.example.url");
    const std::string events = "VelunorSavePause" + std::to_string(::GetCurrentProcessId());
    velfw::UniqueKernelHandle reached(::CreateEventA(nullptr, TRUE, FALSE, (events + ".reached").c_str()));
    velfw::UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, (events + ".go").c_str()));
    ASSERT_TRUE(reached && go);
    // Held before its first step: the staging folder is made once the folder is listed.
    ::SetEnvironmentVariableA(kSavePauseAtVariable, ("1 " + events).c_str());
    Start(KAVISU_TEST_PATH);
    ::SetEnvironmentVariableA(kSavePauseAtVariable, nullptr);
    ASSERT_TRUE(SelectListItemReading(ActiveList(1), L"http://gone.example"));
    Click(kList1, kRemoveCaption);
    ClickButton(On(kList1, "&Save Changes and Exit"));
    ASSERT_EQ(::WaitForSingleObject(reached.get(), kBoxMs), WAIT_OBJECT_0) << "the save never reached its first step";
    ASSERT_TRUE(WriteFileBytes(gonePath, Shortcut("http://rewritten.example/")));
    ::SetEvent(go.get());
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
              "Another program changed these pages of the Page List for Window 1, so they are kept as they are now: " +
                  gonePath);
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")),
              (Files{{"a.example.url", Shortcut("http://a.example")},
                     {"gone.example.url", Shortcut("http://rewritten.example/")}}));
}

namespace {

// How long a save that writes 2,000 pages anew may take.
constexpr DWORD kLongSaveMs = 60000;

// Every shortcut file of a folder and whether it was last written long ago.
std::map<std::string, bool> WrittenLongAgoByName(const std::string& folder) {
    std::map<std::string, bool> times;
    for (const auto& [name, bytes] : FolderFiles(folder)) times[name] = WrittenLongAgo(folder + "\\" + name);
    return times;
}

}  // namespace

// Once a save has written a window's files, a save of the lists as they are
// writes nothing, and one that changed a list leaves every other file as it
// was: in a folder of three addresses alike in their first 128 characters
// (whatever their order in the list) and in one of 2,000 pages.
TEST_F(SettingsProgramTest, ASaveChangesNoWriteTimeItHasNoCauseTo) {
    registry.Setting("DType", "2");
    const std::string stem = "http://" + std::string(128, 's');
    for (int i = 1; i <= 3; ++i)
        data.Page("Window1", "page " + std::to_string(i) + ".url", stem + "/" + std::to_string(i));
    for (int i = 0; i < 2000; ++i)
        data.Page("Window2", "page " + std::to_string(i) + ".url", "http://p" + std::to_string(i) + ".example/");
    // The first save: every page under the name of its address.
    Start();
    for (int window : {1, 2}) {
        ASSERT_TRUE(SetWindowTextOf(AddressEdit(window), "http://more.example/"));
        Click(kList1 + window - 1, kAddOneCaption);
    }
    Click(kFinish, "&Save Changes and Exit");
    // Every page is written anew here, which under Wine takes seconds for
    // 2,000 (each new name is looked up in the whole folder): this save only
    // lays the files out, its time is the settings benchmark's.
    ExpectEnds(kLongSaveMs);
    ASSERT_EQ(FolderFiles(data.Folder("Window1")).count(std::string(124, 's') + " (3).url"), 1u);
    ASSERT_EQ(FolderFiles(data.Folder("Window2")).size(), 2001u);
    for (const char* window : {"Window1", "Window2"})
        for (const auto& [name, bytes] : FolderFiles(data.Folder(window)))
            ASSERT_TRUE(SetWrittenLongAgo(data.Folder(window) + "\\" + name)) << name;
    const auto allLongAgo = [&](const char* window) {
        const std::map<std::string, bool> times = WrittenLongAgoByName(data.Folder(window));
        return std::all_of(times.begin(), times.end(), [](const auto& entry) { return entry.second; });
    };

    Start();
    Click(kFinish, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_TRUE(allLongAgo("Window1"));
    EXPECT_TRUE(allLongAgo("Window2"));

    // A save that removes the page added to window 1, and puts the page of
    // the plain name after its copies, touches nothing else.
    Start();
    const std::wstring plain = velfw::AnsiToWide(stem + "/1");
    for (const std::wstring& address : {std::wstring(L"http://more.example/"), plain})
        ASSERT_TRUE(SelectListItemReading(ActiveList(1), address));
    Click(kList1, kRemoveCaption);
    ASSERT_TRUE(SelectListItemReading(Candidates(1), plain));
    Click(kList1, kAddCaption);
    ASSERT_EQ(ListItems(ActiveList(1)).back(), stem + "/1");
    Click(kList1, "&Save Changes and Exit");
    ExpectEnds();
    EXPECT_EQ(FolderFiles(data.Folder("Window1")).size(), 3u);
    EXPECT_TRUE(allLongAgo("Window1"));
    EXPECT_TRUE(allLongAgo("Window2"));
}

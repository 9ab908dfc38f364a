/*
 * Exercises SaveChanges and LoadPageLists against MemoryFiles, an in-memory file system holding a
 * data folder with one subfolder per window. Helpers build that starting tree, turn UTF-8 test
 * lists into the wide lists the save takes, and capture what a form holds after reading the
 * folders. Save then calls SaveChanges with that state and a registry callback that counts its
 * calls and reports a chosen result. Order matters: the read state must come from LoadPageLists
 * before a save, and the recovery test feeds one save's outcome into the next as a still-open form
 * would.
 */
#include <gtest/gtest.h>

#include <optional>

#include "MemoryFiles.h"
#include "WizardSave.h"

using namespace settings;

namespace {

// The trailing backslash lets window folder names be appended directly, as in kData + u8"Window1".
const std::u8string kData = u8"c:\\Fav\\Velunor\\";
using Listing = std::map<std::u8string, std::string>;

// The data folder after earlier saves of three windows.
MemoryFiles ThreeSavedWindows() {
    // Each folder on the path exists, and each window folder holds one old.url, so a save that
    // empties or replaces a folder shows in Under.
    MemoryFiles files;
    for (const char8_t* folder : {u8"c:", u8"c:\\Fav", u8"c:\\Fav\\Velunor"}) files.AddFolder(folder);
    for (const char8_t* window : {u8"Window1", u8"Window2", u8"Window3"}) {
        files.AddFolder(kData + window);
        files.AddFile(kData + window + u8"\\old.url", "http://old");
    }
    return files;
}

struct SaveRun {
    SaveOutcome outcome;
    // Counts calls to the registry callback; refused saves expect zero.
    int registryWrites = 0;
};

// Lists of addresses a test writes in UTF-8.
using Lists = std::array<std::vector<std::string>, kMaxWindows>;
ActiveLists WideLists(const Lists& lists) {
    ActiveLists wide;
    // Index i of the test lists becomes window i + 1; entries are widened one by one, and an empty
    // list stays empty.
    for (size_t i = 0; i < lists.size(); ++i)
        for (const std::string& entry : lists[i]) wide[i].push_back(Wide(entry));
    return wide;
}
std::vector<std::string> Spelled(const std::vector<std::wstring>& list) {
    std::vector<std::string> spelled;
    // Loaded wide pages are turned back into UTF-8 strings, so they can be compared with literals
    // and passed to Save again as a Lists row.
    for (const std::wstring& entry : list) spelled.push_back(velfw::Utf8Bytes(velfw::WideToUtf8(entry)));
    return spelled;
}

// What a form holds of the folders it read.
struct FormState {
    ReadWindows Read;
    ActiveLists Loaded;
};
// Each window's Read state and loaded pages are copied from LoadPageLists, which SaveChanges
// receives alongside the new lists.
FormState ReadByForm(MemoryFiles& files) {
    FormState form;
    const auto loaded = LoadPageLists(files, kData);
    for (size_t i = 0; i < loaded.size(); ++i) {
        form.Read[i] = loaded[i].Read;
        form.Loaded[i] = loaded[i].Pages;
    }
    return form;
}

// A save by a form in `form`'s state, or by one that read the folders just before.
SaveRun Save(MemoryFiles& files, int windows, const Lists& lists, bool registryOk = true,
             std::optional<FormState> form = std::nullopt) {
    if (!form) form = ReadByForm(files);
    SaveRun run;
    run.outcome = SaveChanges(
        {windows, WideLists(lists), form->Loaded, kData, form->Read},
        [&] {
            ++run.registryWrites;
            return registryOk;
        },
        files);
    return run;
}

}  // namespace

TEST(WizardSave, AWindowInUseWithoutAPageStopsTheSaveBeforeAnythingIsWritten) {
    struct Case {
        int windows;
        Lists lists;
        WizardPage shown;
    };
    // In the first row, window 1's list is empty, so the save is refused although lists 2 and 3
    // are full. A list of just " " also counts as empty.
    const Case cases[] = {
        {1, {{{}, {"http://b"}, {"http://c"}}}, WizardPage::List1},
        {2, {{{"http://a"}, {" "}, {"http://c"}}}, WizardPage::List2},
        {3, {{{"http://a"}, {"http://b"}, {}}}, WizardPage::List3},
    };
    for (const Case& c : cases) {
        MemoryFiles files = ThreeSavedWindows();
        const auto before = files.Snapshot();
        const SaveRun run = Save(files, c.windows, c.lists);
        ASSERT_TRUE(run.outcome.Refusal) << c.windows;
        EXPECT_EQ(run.outcome.Refusal->Page, c.shown);
        EXPECT_FALSE(run.outcome.EndProgram);
        EXPECT_TRUE(run.outcome.Messages.empty());
        EXPECT_EQ(run.registryWrites, 0);
        // An unchanged snapshot and zero registry calls show the check runs before any folder or
        // registry write.
        EXPECT_EQ(files.Snapshot(), before);
    }
}

TEST(WizardSave, OneWindowWithEmptyListsTwoAndThreeSavesAndEmptiesThoseFolders) {
    MemoryFiles files = ThreeSavedWindows();
    const SaveRun run = Save(files, 1, {{{"http://a.com"}, {}, {}}});
    EXPECT_FALSE(run.outcome.Refusal);
    EXPECT_TRUE(run.outcome.Messages.empty());
    EXPECT_TRUE(run.outcome.EndProgram);
    EXPECT_EQ(run.registryWrites, 1);
    EXPECT_EQ(files.Under(kData + u8"Window1"), (Listing{{u8"a.com.url", "http://a.com"}}));
    EXPECT_EQ(files.Under(kData + u8"Window2"), Listing{});
    EXPECT_EQ(files.Under(kData + u8"Window3"), Listing{});
}

TEST(WizardSave, AFailureKeepsTheProgramOpenAndTheOtherListsAreStillSaved) {
    MemoryFiles files = ThreeSavedWindows();
    // Any write under the Window2.new staging folder fails. With the registry also failing, the
    // registry message comes first and the page list message second.
    files.failWrite = [](const std::u8string& path) { return path.find(u8"Window2.new") != std::u8string::npos; };
    const SaveRun run = Save(files, 3, {{{"http://a"}, {"http://b"}, {"http://c"}}}, false);
    EXPECT_FALSE(run.outcome.EndProgram);
    EXPECT_EQ(run.outcome.Messages,
              (std::vector<std::u8string>{
                  u8"Unable to save changes.",
                  u8"Unable to save Page Lists. Unable to write to c:\\Fav\\Velunor\\Window2.new\\b.url"}));
    EXPECT_EQ(files.Under(kData + u8"Window1"), (Listing{{u8"a.url", "http://a"}}));
    // The failed window keeps its old file, while windows 1 and 3 are replaced.
    EXPECT_EQ(files.Under(kData + u8"Window2"), (Listing{{u8"old.url", "http://old"}}));
    EXPECT_EQ(files.Under(kData + u8"Window3"), (Listing{{u8"c.url", "http://c"}}));
}

TEST(WizardSave, AStartWhoseRecoveryFailsShowsEveryPageOnDiskAndNoSaveLosesOne) {
    // A save left half done: a and b still in Window1, c and d moved aside,
    // the new list staged, no commit mark; a folder named c.url in the way.
    MemoryFiles files = ThreeSavedWindows();
    // Window1.old holds pages moved aside and Window1.new holds the staged list; SaveMark marks
    // each of those folders as belonging to a save.
    const std::u8string window = kData + u8"Window1\\", aside = kData + u8"Window1.old\\",
                        staging = kData + u8"Window1.new\\";
    files.RemoveFile(window + u8"old.url");
    files.AddFile(window + u8"a.url", "http://a");
    files.AddFile(window + u8"b.url", "http://b");
    files.AddFolder(aside);
    files.AddFolder(SaveMark(aside));
    files.AddFile(aside + u8"c.url", "http://c");
    files.AddFile(aside + u8"d.url", "http://d");
    files.AddFolder(staging);
    files.AddFolder(SaveMark(staging));
    files.AddFile(staging + u8"new.url", "http://new");
    // A folder named c.url in Window1 stops c.url from moving back there.
    files.AddFolder(window + u8"c.url");

    const auto loaded = LoadPageLists(files, kData);
    EXPECT_EQ(loaded[0].Messages,
              (std::vector<std::u8string>{
                  u8"Unable to recover the Page List for Window 1. Unable to move back, and kept in "
                  u8"c:\\Fav\\Velunor\\Window1.old: c.url. Its pages are in c:\\Fav\\Velunor\\Window1 and "
                  u8"c:\\Fav\\Velunor\\Window1.old"}));
    EXPECT_TRUE(loaded[1].Messages.empty());
    EXPECT_TRUE(loaded[2].Messages.empty());
    // d went back; c waits aside.
    const std::vector<std::string> shown = Spelled(loaded[0].Pages);
    // The loaded list holds Window1's pages a and b, an empty entry, then d, which was moved back,
    // and c, which is still aside. The empty entry writes no file when the list is saved again.
    EXPECT_EQ(shown, (std::vector<std::string>{"http://a", "http://b", "", "http://d", "http://c"}));
    FormState form;
    for (size_t i = 0; i < loaded.size(); ++i) {
        form.Read[i] = loaded[i].Read;
        form.Loaded[i] = loaded[i].Pages;
    }

    // Saved untouched while the folder is still in the way: that window fails and nothing of it moves.
    const auto before = files.Under(kData + u8"Window1");
    const auto asideBefore = files.Under(kData + u8"Window1.old");
    // This save uses the state left by the failed recovery. Window 1 fails because c.url still
    // cannot move back, so its folder and its aside folder stay as they were. Window 2 still
    // saves, and the program stays open.
    SaveRun run = Save(files, 1, {{shown, {"http://two"}, {}}}, true, form);
    EXPECT_FALSE(run.outcome.EndProgram);
    EXPECT_EQ(run.outcome.Messages, (std::vector<std::u8string>{u8"Unable to save Page Lists. Unable to move back, and "
                                                                u8"kept in c:\\Fav\\Velunor\\Window1.old: c.url"}));
    EXPECT_EQ(files.Under(kData + u8"Window1"), before);
    EXPECT_EQ(files.Under(kData + u8"Window1.old"), asideBefore);
    EXPECT_EQ(files.Under(kData + u8"Window2"), (Listing{{u8"two.url", "http://two"}}));

    // Once the folder is gone, the same list saves every page.
    ASSERT_TRUE(files.RemoveEmptyFolder(window + u8"c.url"));
    // Read and Loaded come from the previous outcome, as a form still open would hold them. With
    // the blocking folder gone, c returns, all four pages end up in Window1, the aside and staging
    // folders are removed, and a fresh load reports nothing.
    run = Save(files, 1, {{shown, {"http://two"}, {}}}, true, FormState{run.outcome.Read, run.outcome.Loaded});
    EXPECT_TRUE(run.outcome.Messages.empty()) << Text(run.outcome.Messages[0]);
    EXPECT_TRUE(run.outcome.EndProgram);
    EXPECT_EQ(
        files.Under(kData + u8"Window1"),
        (Listing{{u8"a.url", "http://a"}, {u8"b.url", "http://b"}, {u8"c.url", "http://c"}, {u8"d.url", "http://d"}}));
    EXPECT_FALSE(files.Has(aside));
    EXPECT_FALSE(files.Has(staging));
    for (const LoadedPageList& list : LoadPageLists(files, kData)) EXPECT_TRUE(list.Messages.empty());
}

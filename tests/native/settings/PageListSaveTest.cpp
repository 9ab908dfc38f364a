/*
 * Tests saving a window's list of page addresses as one .url file per address, against an
 * in-memory file store whose hooks can fail writes, flushes, moves, reads or removals, cut
 * listings short, or stop all work from a given step. The failure messages show the order: new
 * files are staged in a ".new" folder beside the window folder, old files are moved aside into
 * ".old", the staged files are moved in, and both work folders are then cleared. A form first
 * reads the folder with ReadWindowPages, and the save is given that read, so it removes only files
 * the user dropped or that it writes again. RecoverPageList finishes or undoes a save left half
 * done, and a save that finds such leftovers recovers first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MemoryFiles.h"

using namespace settings;

namespace {

// The data folder whose Window1 sub-folder each save here targets, unless a test passes another
// folder.
const std::u8string kData = u8"c:\\Fav\\Velunor";
// The trailing backslash lets tests append file names directly; the messages show StagingFolder
// and AsideFolder of it as Window1.new and Window1.old.
const std::u8string kWindow = kData + u8"\\Window1\\";

// A window folder as earlier saves and other programs leave it.
MemoryFiles SavedFolder() {
    // Each ancestor of the window folder is added, parent first, so the window folder has a chain
    // of existing parents.
    MemoryFiles files;
    for (const char8_t* folder : {u8"c:", u8"c:\\Fav", u8"c:\\Fav\\Velunor", u8"c:\\Fav\\Velunor\\Window1"})
        files.AddFolder(folder);
    files.AddFile(kWindow + u8"old.com.url", "http://old.com");
    files.AddFile(kWindow + u8"a.com.url", "http://a.com/old");
    // The third argument marks the file read-only; ClearFolder cannot delete it, so it survives
    // every save and shows in every expected listing.
    files.AddFile(kWindow + u8"pinned.url", "http://pinned", true);
    // A nested folder with its own page: only direct entries of the window folder are list pages,
    // so saves keep sub and sub\inner.url whole.
    files.AddFolder(kWindow + u8"sub");
    files.AddFile(kWindow + u8"sub\\inner.url", "http://inner");
    return files;
}

const std::vector<std::string> kNewList{"http://a.com", "  ", "http://b.com/", "http://a.com"};

// What a form reads of the window folder before the user edits its list.
std::vector<ReadPage> ReadNow(MemoryFiles& files, const std::u8string& folder = kWindow) {
    WindowPages pages;
    ReadWindowPages(files, folder, pages);
    // Files records what the read saw; a later save compares against it to tell files the user
    // dropped from files it never showed.
    return pages.Files;
}

std::vector<std::wstring> WideList(const std::vector<std::string>& list) {
    std::vector<std::wstring> wide;
    // Wide turns each UTF-8 address into the wide strings SavePageList takes.
    for (const std::string& entry : list) wide.push_back(Wide(entry));
    return wide;
}

std::vector<std::string> Spelled(const std::vector<std::wstring>& list) {
    std::vector<std::string> spelled;
    // Turns each wide address back into UTF-8 bytes so it compares with plain std::string
    // literals; a blank entry stays an empty string.
    for (const std::wstring& entry : list) spelled.push_back(velfw::Utf8Bytes(velfw::WideToUtf8(entry)));
    return spelled;
}

// A save of `list` (addresses in UTF-8) by a form that read the folder as `read`.
bool SaveRead(MemoryFiles& files, const std::vector<std::string>& list, std::vector<ReadPage>& read,
              std::u8string& failure, const std::u8string& folder = kWindow, SaveNotes* notes = nullptr) {
    // A local sink for the notes when the caller passes none, so SavePageList always gets an
    // object to fill.
    SaveNotes ignored;
    return SavePageList(files, folder, WideList(list), read, failure, notes ? *notes : ignored);
}

// A save of `list` by a form that read the folder just before.
bool Save(MemoryFiles& files, const std::vector<std::string>& list, std::u8string& failure,
          const std::u8string& folder = kWindow, SaveNotes* notes = nullptr) {
    // Reading right before saving models a form with nothing changed on disk since it opened.
    std::vector<ReadPage> read = ReadNow(files, folder);
    return SaveRead(files, list, read, failure, folder, notes);
}

}  // namespace

TEST(PageListSave, ClearFolderDeletesFilesAtAnyDepthAndKeepsFolders) {
    MemoryFiles files;
    files.AddFolder(u8"c:");
    files.AddFolder(u8"c:\\w");
    files.AddFile(u8"c:\\w\\a.url", "a");
    files.AddFile(u8"c:\\w\\ro.url", "ro", true);
    files.AddFile(u8"c:\\w\\z.url", "z");
    files.AddFolder(u8"c:\\w\\sub");
    files.AddFolder(u8"c:\\w\\sub\\deeper");
    files.AddFile(u8"c:\\w\\sub\\deeper\\d.url", "d");
    files.AddLink(u8"c:\\w\\elsewhere");  // a junction: what it points at is not ours
    files.AddFolder(u8"c:\\outside");
    files.AddFile(u8"c:\\outside\\keep.txt", "k");

    // False because ro.url could not be deleted; every other file goes at every depth, while
    // folders, the link and the read-only file stay.
    EXPECT_FALSE(ClearFolder(files, u8"c:\\w"));  // the read-only file stays
    EXPECT_EQ(files.Under(u8"c:\\w"),
              (std::map<std::u8string, std::string>{
                  {u8"elsewhere", ""}, {u8"ro.url", "ro"}, {u8"sub", ""}, {u8"sub\\deeper", ""}}));
    // Nothing outside the cleared folder is touched.
    EXPECT_TRUE(files.Has(u8"c:\\outside\\keep.txt"));

    // A trailing backslash is accepted; sub now holds only folders, so clearing it succeeds.
    EXPECT_TRUE(ClearFolder(files, u8"c:\\w\\sub\\"));
    // A folder that does not exist counts as cleared.
    EXPECT_TRUE(ClearFolder(files, u8"c:\\missing\\"));
}

TEST(PageListSave, SaveReplacesTheFilesAndKeepsWhatCannotBeDeleted) {
    MemoryFiles files = SavedFolder();
    std::u8string failure;
    ASSERT_TRUE(Save(files, kNewList, failure)) << Text(failure);
    // The sub-folder and its page are the user's, not the list's: they stay whole.
    EXPECT_EQ(files.Under(kWindow), (std::map<std::u8string, std::string>{{u8"a.com.url", "http://a.com"},
                                                                          {u8"b.com.url", "http://b.com/"},
                                                                          {u8"pinned.url", "http://pinned"},
                                                                          {u8"sub", ""},
                                                                          {u8"sub\\inner.url", "http://inner"}}));
    // After a successful save both work folders are gone.
    EXPECT_FALSE(files.Has(StagingFolder(kWindow)));
    EXPECT_FALSE(files.Has(AsideFolder(kWindow)));
}

TEST(PageListSave, AnEmptyListEmptiesTheFolder) {
    MemoryFiles files = SavedFolder();
    std::u8string failure;
    // An empty list removes every list file except read-only pinned.url, and the sub-folder with
    // its page stays.
    ASSERT_TRUE(Save(files, {}, failure)) << Text(failure);
    EXPECT_EQ(files.Under(kWindow),
              (std::map<std::u8string, std::string>{
                  {u8"pinned.url", "http://pinned"}, {u8"sub", ""}, {u8"sub\\inner.url", "http://inner"}}));
}

TEST(PageListSave, AFailedSaveLeavesTheOldFolderAsItWas) {
    struct Case {
        const char* what;
        std::function<void(MemoryFiles&)> fault;
        const char8_t* reason;
    };
    // Each case makes one step fail and gives the message the save must report; before or after
    // the commit, the disk must then match its snapshot exactly.
    const Case cases[] = {
        {"the first write",
         [](MemoryFiles& f) {
             // Matching "a.com" fails the first staged write, before any old file is moved.
             f.failWrite = [](const std::u8string& p) { return p.find(u8"a.com") != std::u8string::npos; };
         },
         u8"Unable to write to c:\\Fav\\Velunor\\Window1.new\\a.com.url"},
        {"the last write",
         [](MemoryFiles& f) {
             f.failWrite = [](const std::u8string& p) { return p.find(u8"b.com") != std::u8string::npos; };
         },
         u8"Unable to write to c:\\Fav\\Velunor\\Window1.new\\b.com.url"},
        {"flushing the staged files", [](MemoryFiles& f) { f.failFlush = [](const std::u8string&) { return true; }; },
         u8"Unable to flush c:\\Fav\\Velunor\\Window1.new"},
        {"moving an old file aside",
         [](MemoryFiles& f) {
             // old.com.url cannot go into the aside folder, so whatever went aside before it must
             // be moved back.
             f.failMove = [](const std::u8string& from, const std::u8string&) {
                 return from.find(u8"old.com") != std::u8string::npos;
             };
         },
         u8"Unable to move c:\\Fav\\Velunor\\Window1\\old.com.url"},
        {"moving the first staged file in, after the commit",
         [](MemoryFiles& f) {
             f.failMove = [](const std::u8string& from, const std::u8string&) {
                 // The ".new\\" match hits only the staged copy; although the commit has been
                 // made, the snapshot check below still expects the old folder restored.
                 return from.find(u8".new\\a.com") != std::u8string::npos;
             };
         },
         u8"Unable to move c:\\Fav\\Velunor\\Window1.new\\a.com.url"},
        {"moving the last staged file in, after the commit",
         [](MemoryFiles& f) {
             f.failMove = [](const std::u8string& from, const std::u8string&) {
                 return from.find(u8".new\\b.com") != std::u8string::npos;
             };
         },
         u8"Unable to move c:\\Fav\\Velunor\\Window1.new\\b.com.url"},
        {"a leftover staging file that cannot be deleted",
         [](MemoryFiles& f) {
             // A staging folder with its save mark left by an earlier run, holding a read-only
             // file: the save cannot clear it and stops before touching the window folder.
             f.AddFolder(StagingFolder(kWindow));
             f.AddFolder(SaveMark(StagingFolder(kWindow)));
             f.AddFile(StagingFolder(kWindow) + u8"stuck.url", "http://stuck", true);
         },
         u8"Unable to clear folder: c:\\Fav\\Velunor\\Window1.new"},
    };
    for (const Case& c : cases) {
        MemoryFiles files = SavedFolder();
        c.fault(files);
        // Taken after the fault is set, so leftovers the fault adds count as part of the state
        // that must be kept.
        const auto before = files.Snapshot();
        std::u8string failure;
        EXPECT_FALSE(Save(files, kNewList, failure)) << c.what;
        EXPECT_EQ(failure, c.reason) << c.what;
        EXPECT_EQ(files.Snapshot(), before) << c.what;  // no staging or aside folder left either
    }
}

TEST(PageListSave, OldFilesThatCannotGoBackAreKeptAsideUntilARetryPutsThemBack) {
    MemoryFiles files = SavedFolder();
    bool blocked = true;
    // b.com can never move in, which forces a rollback; while blocked, old.com.url also cannot
    // return from the aside folder.
    files.failMove = [&blocked](const std::u8string& from, const std::u8string& to) {
        return from.find(u8".new\\b.com") != std::u8string::npos || (blocked && to == kWindow + u8"old.com.url");
    };
    // One form: it read the folder once, and retries with what it read.
    std::vector<ReadPage> read = ReadNow(files);
    std::u8string failure;
    // The message joins the move failure and the rollback failure with ". " and names the file
    // left aside.
    EXPECT_FALSE(SaveRead(files, kNewList, read, failure));
    EXPECT_EQ(failure,
              u8"Unable to move c:\\Fav\\Velunor\\Window1.new\\b.com.url. "
              u8"Unable to move back, and kept in c:\\Fav\\Velunor\\Window1.old: old.com.url");
    EXPECT_EQ(files.UrlOf(AsideFolder(kWindow) + u8"old.com.url"), "http://old.com");
    // a.com.url went back with its old contents, so only old.com is stranded.
    EXPECT_EQ(files.UrlOf(kWindow + u8"a.com.url"), "http://a.com/old");

    // A retry that fails the same way deletes nothing: the page stays aside.
    failure.clear();
    // The retry first tries to bring old.com back; that fails again, so it stops without writing
    // or deleting anything, and c.com is not saved.
    EXPECT_FALSE(SaveRead(files, {"http://c.com"}, read, failure));
    EXPECT_EQ(failure, u8"Unable to move back, and kept in c:\\Fav\\Velunor\\Window1.old: old.com.url");
    EXPECT_EQ(files.UrlOf(AsideFolder(kWindow) + u8"old.com.url"), "http://old.com");

    // Once the page can go back, the retry saves the list it is given.
    blocked = false;
    // Now recovery returns old.com, and the save replaces both a.com.url and old.com.url, which
    // `read` shows and the new list no longer holds.
    ASSERT_TRUE(SaveRead(files, {"http://c.com"}, read, failure)) << Text(failure);
    EXPECT_EQ(files.Under(kWindow), (std::map<std::u8string, std::string>{{u8"c.com.url", "http://c.com"},
                                                                          {u8"pinned.url", "http://pinned"},
                                                                          {u8"sub", ""},
                                                                          {u8"sub\\inner.url", "http://inner"}}));
    EXPECT_FALSE(files.Has(StagingFolder(kWindow)));
    EXPECT_FALSE(files.Has(AsideFolder(kWindow)));
}

TEST(PageListSave, AMissingWindowFolderIsCreatedAgain) {
    MemoryFiles files = SavedFolder();
    const std::u8string window3 = kData + u8"\\Window3\\";
    std::u8string failure;
    // Window3 does not exist; the save creates it and writes the one page.
    ASSERT_TRUE(Save(files, {"http://c.com"}, failure, window3)) << Text(failure);
    EXPECT_EQ(files.Under(window3), (std::map<std::u8string, std::string>{{u8"c.com.url", "http://c.com"}}));

    // c:\Gone does not exist either, and the failure names the window folder that could not be
    // created.
    EXPECT_FALSE(Save(files, {"http://c.com"}, failure, u8"c:\\Gone\\Velunor\\Window1\\"));
    EXPECT_EQ(failure, u8"Unable to create folder: c:\\Gone\\Velunor\\Window1");
    // PageListFailureMessage puts a fixed lead sentence before the reason for the user.
    EXPECT_EQ(PageListFailureMessage(failure),
              u8"Unable to save Page Lists. Unable to create folder: c:\\Gone\\Velunor\\Window1");
}

namespace {

// The pages of the window folder as a list loads them: its own entries.
std::map<std::u8string, std::string> Pages(const MemoryFiles& files) {
    std::map<std::u8string, std::string> pages;
    for (const auto& [name, url] : files.Under(kWindow))
        if (name.find('\\') == std::u8string::npos) pages[name] = url;
    return pages;
}

// A save that ended with its new page n staged and both old pages aside,
// after the commit mark was made when `committed`.
void LeaveHalfDone(MemoryFiles& f, bool committed) {
    // Each work folder carries a save mark made inside it, and the commit mark is optional; tests
    // below expect recovery to bring back the old list without the commit mark and the new one
    // with it.
    f.AddFolder(StagingFolder(kWindow));
    f.AddFolder(SaveMark(StagingFolder(kWindow)));
    if (committed) f.AddFolder(CommitMark(kWindow));
    f.AddFile(StagingFolder(kWindow) + u8"n.url", "http://n");
    f.AddFolder(AsideFolder(kWindow));
    f.AddFolder(SaveMark(AsideFolder(kWindow)));
    // With old.com and a.com aside, the window folder holds only pinned.url and sub of the old
    // list.
    f.MoveEntry(kWindow + u8"old.com.url", AsideFolder(kWindow) + u8"old.com.url");
    f.MoveEntry(kWindow + u8"a.com.url", AsideFolder(kWindow) + u8"a.com.url");
}

// Saves `list` on a fresh `start()` killed before each of the first `steps`
// steps in turn, recovers, and hands each recovered folder to `check`.
void KillAtEveryStepAndRecover(const std::function<MemoryFiles()>& start, const std::vector<std::string>& list,
                               int steps, const std::function<void(MemoryFiles&)>& check) {
    std::u8string failure;
    // k counts from 1: steps before k run, step k and after do not.
    for (int k = 1; k <= steps; ++k) {
        SCOPED_TRACE("ended before step " + std::to_string(k) + " of " + std::to_string(steps));
        MemoryFiles files = start();
        // From step k on the store does nothing, as if the program ended there, so the save
        // reports failure.
        files.deadFrom = k;
        EXPECT_FALSE(Save(files, list, failure));
        // Cleared so recovery runs like the next start of the program.
        files.deadFrom = 0;
        // No fault hook is set, so recovery must succeed from every kill point.
        ASSERT_TRUE(RecoverPageList(files, kWindow, failure)) << Text(failure);
        check(files);
    }
}

}  // namespace

TEST(PageListSave, ASaveEndedAtAnyStepIsRecoveredAsTheOldOrTheNewList) {
    MemoryFiles whole = SavedFolder();
    const auto oldPages = Pages(whole);
    std::u8string failure;
    // One uninterrupted save first, to learn the new pages, the final disk, and how many steps a
    // save takes.
    ASSERT_TRUE(Save(whole, kNewList, failure)) << Text(failure);
    const auto newPages = Pages(whole);
    const auto saved = whole.Snapshot();
    // steps counts the store's operations during that save; each becomes a kill point below.
    const int steps = whole.steps;

    bool sawOld = false, sawNew = false;
    ASSERT_NO_FATAL_FAILURE(KillAtEveryStepAndRecover(SavedFolder, kNewList, steps, [&](MemoryFiles& files) {
        const auto pages = Pages(files);
        // The list is wholly old or wholly new, never a mix.
        EXPECT_TRUE(pages == oldPages || pages == newPages);
        sawOld = sawOld || pages == oldPages;
        sawNew = sawNew || pages == newPages;
        EXPECT_FALSE(files.Has(StagingFolder(kWindow)));
        EXPECT_FALSE(files.Has(AsideFolder(kWindow)));

        // After recovery a fresh save must yield exactly the disk of the uninterrupted save, so
        // recovery leaves no trace behind.
        ASSERT_TRUE(Save(files, kNewList, failure)) << Text(failure);
        EXPECT_EQ(files.Snapshot(), saved);
    }));
    // Both outcomes must occur, which shows the kill points fall on both sides of the commit.
    EXPECT_TRUE(sawOld && sawNew);
}

TEST(PageListSave, ASwapLeftHalfDoneIsFinishedOrUndoneBeforeTheNextSave) {
    struct Case {
        const char* what;
        std::function<void(MemoryFiles&)> leftover;
        std::map<std::u8string, std::string> pages;  // after recovery
    };
    const std::u8string staging = StagingFolder(kWindow), aside = AsideFolder(kWindow);
    const auto oldPages = Pages(SavedFolder());
    const Case cases[] = {
        {"every old page aside, none moved in, no mark", [](MemoryFiles& f) { LeaveHalfDone(f, false); }, oldPages},
        {"an aside folder alone",
         [&](MemoryFiles& f) {
             // Only an aside folder with its mark and one old page; with no staging folder and no
             // commit mark, recovery moves the page back.
             f.AddFolder(aside);
             f.AddFolder(SaveMark(aside));
             f.MoveEntry(kWindow + u8"old.com.url", aside + u8"old.com.url");
         },
         oldPages},
        {"committed, half moved in",
         [](MemoryFiles& f) {
             // Committed, with m.url already moved in and n.url still staged: recovery finishes
             // the swap, so old.com and a.com are dropped.
             LeaveHalfDone(f, true);
             f.AddFile(kWindow + u8"m.url", "http://m");
         },
         {{u8"m.url", "http://m"}, {u8"n.url", "http://n"}, {u8"pinned.url", "http://pinned"}, {u8"sub", ""}}},
    };
    for (const Case& c : cases) {
        MemoryFiles files = SavedFolder();
        c.leftover(files);
        std::u8string failure;
        ASSERT_TRUE(RecoverPageList(files, kWindow, failure)) << c.what << ": " << Text(failure);
        EXPECT_EQ(Pages(files), c.pages) << c.what;
        EXPECT_FALSE(files.Has(staging)) << c.what;
        EXPECT_FALSE(files.Has(aside)) << c.what;
        // A save finds nothing left to recover and writes its list.
        ASSERT_TRUE(Save(files, {"http://z.com"}, failure)) << c.what << ": " << Text(failure);
        EXPECT_EQ(Pages(files), (std::map<std::u8string, std::string>{
                                    {u8"pinned.url", "http://pinned"}, {u8"sub", ""}, {u8"z.com.url", "http://z.com"}}))
            << c.what;
    }
    // A folder with no half-done save: recovery changes nothing and performs no steps.
    MemoryFiles clean = SavedFolder();
    const auto before = clean.Snapshot();
    std::u8string failure;
    EXPECT_TRUE(RecoverPageList(clean, kWindow, failure));
    EXPECT_EQ(clean.Snapshot(), before);
    EXPECT_EQ(clean.steps, 0);
}

TEST(PageListSave, ReadOnlyFilesAndFoldersInTheWayKeepTheirNames) {
    struct Case {
        const char* what;
        std::function<void(MemoryFiles&)> inTheWay;
        std::map<std::u8string, std::string> pages;
    };
    // Something named b.com.url, or the same name in other letter case, is in the way. A read-only
    // file with the same address is taken as the page; otherwise the new file gets " (2)" before
    // ".url".
    const Case cases[] = {
        {"a read-only file holding the address: it is the page",
         [](MemoryFiles& f) { f.AddFile(kWindow + u8"B.COM.url", "http://b.com/", true); },
         {{u8"B.COM.url", "http://b.com/"}}},
        {"a read-only file holding another address",
         [](MemoryFiles& f) { f.AddFile(kWindow + u8"B.COM.url", "http://B", true); },
         {{u8"B.COM.url", "http://B"}, {u8"b.com (2).url", "http://b.com/"}}},
        {"a folder with the name",
         [](MemoryFiles& f) { f.AddFolder(kWindow + u8"b.com.url"); },
         {{u8"b.com.url", ""}, {u8"b.com (2).url", "http://b.com/"}}},
    };
    for (const Case& c : cases) {
        MemoryFiles files = SavedFolder();
        c.inTheWay(files);
        std::u8string failure;
        ASSERT_TRUE(Save(files, kNewList, failure)) << c.what << ": " << Text(failure);
        // insert adds the pages every case shares and leaves keys already in c.pages as they are.
        auto expected = c.pages;
        expected.insert({{u8"a.com.url", "http://a.com"}, {u8"pinned.url", "http://pinned"}, {u8"sub", ""}});
        EXPECT_EQ(Pages(files), expected) << c.what;
        // And the next save of the same list finds the same names.
        ASSERT_TRUE(Save(files, kNewList, failure)) << c.what << ": " << Text(failure);
        EXPECT_EQ(Pages(files), expected) << c.what;
    }
}

TEST(PageListSave, NamesFitThePathLimitOrTheSaveIsRefused) {
    // The staging folder, four characters longer, sets the room.
    const std::u8string deep = u8"c:\\" + Ascii(std::string(230, 'd')) + u8"\\";
    MemoryFiles files;
    files.AddFolder(u8"c:");
    files.AddFolder(deep);
    std::u8string failure;
    // The 100-character host is longer than the room left, so its file name is cut to fit.
    ASSERT_TRUE(Save(files, {"http://" + std::string(100, 'p')}, failure, deep)) << Text(failure);
    const auto saved = files.Under(deep);
    ASSERT_EQ(saved.size(), 1u);
    // The staging path is 234 + 4 = 238; 259 - 238 - 4 for ".url" leaves 17 p's, so the staged
    // file's path is exactly 259 characters.
    EXPECT_EQ(saved.begin()->first, Ascii(std::string(259 - (deep.size() + 4) - 4, 'p')) + u8".url");

    // deeper is 256 characters; its staging folder, 260, leaves no room for any name at all.
    const std::u8string deeper = u8"c:\\" + Ascii(std::string(252, 'd')) + u8"\\";
    files.AddFolder(deeper);
    files.AddFile(deeper + u8"x.url", "http://x");
    const auto before = files.Snapshot();
    EXPECT_FALSE(Save(files, {"http://p"}, failure, deeper));
    EXPECT_EQ(failure, u8"The folder's path leaves no room for a file name for http://p");
    // The refused save changes nothing, x.url included.
    EXPECT_EQ(files.Snapshot(), before);
}

TEST(PageListSave, RecoveryMovesEveryFileItCanNamesWhatItLeftAndKnowsWhereThePagesAre) {
    struct Case {
        const char* what;
        std::function<void(MemoryFiles&)> leftover;  // with what blocks it
        const char8_t* failure;
        std::vector<std::string> pagesOnDisk;  // the window folder's entries, then those beside it
        std::vector<std::u8string> folders;
        std::map<std::u8string, std::string> recovered;  // once nothing blocks it
    };
    const std::u8string staging = StagingFolder(kWindow), aside = AsideFolder(kWindow);
    // In the first case the window entries read as a.com.url (folder, blank), old.com.url,
    // pinned.url, sub (blank) and z.url (blank), followed by the aside copies of a.com and z.
    const Case cases[] = {
        {"no mark: two of three old pages cannot go back",
         [&](MemoryFiles& f) {
             // The aside folder also holds z.url; folders named a.com.url and z.url keep two of
             // three old pages from going back, while old.com returns.
             LeaveHalfDone(f, false);
             f.AddFile(aside + u8"z.url", "http://z");
             f.AddFolder(kWindow + u8"a.com.url");  // in the way of two of them
             f.AddFolder(kWindow + u8"z.url");
         },
         u8"Unable to move back, and kept in c:\\Fav\\Velunor\\Window1.old: a.com.url, z.url",
         {"", "http://old.com", "http://pinned", "", "", "http://a.com/old", "http://z"},
         {u8"c:\\Fav\\Velunor\\Window1", u8"c:\\Fav\\Velunor\\Window1.old"},
         {{u8"a.com.url", "http://a.com/old"},
          {u8"old.com.url", "http://old.com"},
          {u8"pinned.url", "http://pinned"},
          {u8"sub", ""},
          {u8"z.url", "http://z"}}},
        {"committed: one new page cannot move in",
         [&](MemoryFiles& f) {
             // Committed: m.url moves in, but a folder named n.url blocks n, so n stays staged.
             LeaveHalfDone(f, true);
             f.AddFile(staging + u8"m.url", "http://m");
             f.AddFolder(kWindow + u8"n.url");
         },
         u8"Unable to move into c:\\Fav\\Velunor\\Window1, and kept in c:\\Fav\\Velunor\\Window1.new: n.url",
         {"http://m", "", "http://pinned", "", "http://n"},
         {u8"c:\\Fav\\Velunor\\Window1", u8"c:\\Fav\\Velunor\\Window1.new"},
         {{u8"m.url", "http://m"}, {u8"n.url", "http://n"}, {u8"pinned.url", "http://pinned"}, {u8"sub", ""}}},
    };
    for (const Case& c : cases) {
        MemoryFiles files = SavedFolder();
        c.leftover(files);
        std::u8string failure;
        // Recovery returns false and names each file it left where it is.
        EXPECT_FALSE(RecoverPageList(files, kWindow, failure)) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
        // Nothing of the list is deleted while it is not whole again.
        WindowPages pages;
        // The read also covers the work folder beside the window, so pages left there still reach
        // the form.
        ReadWindowPages(files, kWindow, pages);
        EXPECT_EQ(Spelled(pages.Addresses), c.pagesOnDisk) << c.what;
        // Folders lists each folder the read took pages from.
        EXPECT_EQ(pages.Folders, c.folders) << c.what;

        // Removing the blocking folders (blank address, other than sub) clears the way; the next
        // recovery moves the rest and removes both work folders.
        for (const auto& [name, url] : Pages(files)) {
            if (url.empty() && name != u8"sub") {
                ASSERT_TRUE(files.RemoveEmptyFolder(kWindow + name)) << c.what;
            }
        }
        ASSERT_TRUE(RecoverPageList(files, kWindow, failure)) << c.what << ": " << Text(failure);
        EXPECT_EQ(Pages(files), c.recovered) << c.what;
        EXPECT_FALSE(files.Has(staging)) << c.what;
        EXPECT_FALSE(files.Has(aside)) << c.what;
    }
}

TEST(PageListSave, AFailureAfterTheCommitThatCannotBeUndoneSaysTheNewListIsSavedAndWhereItsPagesAre) {
    MemoryFiles files = SavedFolder();
    // b.com cannot move in, and a.com, already in, cannot go back to the staging folder.
    bool blocked = true;
    // While blocked, b.com cannot move in, and a.com, already moved in, cannot return to staging,
    // so the rollback fails past the commit.
    files.failMove = [&blocked](const std::u8string& from, const std::u8string& to) {
        return blocked && (from.find(u8".new\\b.com") != std::u8string::npos ||
                           (from == kWindow + u8"a.com.url" && to.find(u8".new\\") != std::u8string::npos));
    };
    std::u8string failure;
    EXPECT_FALSE(Save(files, kNewList, failure));
    EXPECT_EQ(failure,
              u8"Unable to move c:\\Fav\\Velunor\\Window1.new\\b.com.url. The new list is saved; its pages not in "
              u8"c:\\Fav\\Velunor\\Window1 are kept in c:\\Fav\\Velunor\\Window1.new");
    // The new a.com stays in the window folder and b.com stays staged.
    EXPECT_EQ(files.UrlOf(kWindow + u8"a.com.url"), "http://a.com");
    EXPECT_EQ(files.UrlOf(StagingFolder(kWindow) + u8"b.com.url"), "http://b.com/");

    blocked = false;
    // Unblocked, recovery moves b.com in and completes the new list.
    ASSERT_TRUE(RecoverPageList(files, kWindow, failure)) << Text(failure);
    const std::map<std::u8string, std::string> newPages{{u8"a.com.url", "http://a.com"},
                                                        {u8"b.com.url", "http://b.com/"},
                                                        {u8"pinned.url", "http://pinned"},
                                                        {u8"sub", ""}};
    EXPECT_EQ(Pages(files), newPages);

    // Every new page in, the old ones not deleted: the list is saved all the same.
    MemoryFiles stuck = SavedFolder();
    // Every removal inside .old fails: the new pages are all in, but the old ones cannot be
    // cleared.
    stuck.failRemove = [](const std::u8string& path) { return path.find(u8".old\\") != std::u8string::npos; };
    EXPECT_FALSE(Save(stuck, kNewList, failure));
    EXPECT_EQ(failure, u8"Unable to clear folder: c:\\Fav\\Velunor\\Window1.old. The new list is saved");
    EXPECT_EQ(Pages(stuck), newPages);
}

TEST(PageListSave, APageWhoseFileHoldsItStaysInPlaceThroughASaveAFailureAndAKill) {
    // 200 pages already saved; the new list drops one and adds one.
    const auto saved = [] {
        MemoryFiles files = SavedFolder();
        for (int i = 0; i < 200; ++i)
            files.AddFile(kWindow + u8"p" + Ascii(std::to_string(i)) + u8".com.url",
                          "http://p" + std::to_string(i) + ".com");
        return files;
    };
    std::vector<std::string> list = kNewList;
    // The list drops p0, keeps p1 to p199, adds b.com, and changes a.com.url's address.
    for (int i = 1; i < 200; ++i) list.push_back("http://p" + std::to_string(i) + ".com");

    MemoryFiles whole = saved();
    std::u8string failure;
    ASSERT_TRUE(Save(whole, list, failure)) << Text(failure);
    const auto newPages = Pages(whole);
    EXPECT_EQ(newPages.count(u8"p0.com.url"), 0u);
    EXPECT_EQ(newPages.at(u8"p199.com.url"), "http://p199.com");
    // What changed, not what stayed: a few steps, not some for each of the 199.
    EXPECT_LT(whole.steps, 30);

    // After the commit a page cannot move in: the pages that stayed are not
    // taken back with those that moved in, and the old list is whole again.
    MemoryFiles failing = saved();
    // Only b.com fails to move in, so the rollback must undo just the pages that changed.
    failing.failMove = [](const std::u8string& from, const std::u8string&) {
        return from.find(u8".new\\b.com") != std::u8string::npos;
    };
    const auto before = failing.Snapshot();
    EXPECT_FALSE(Save(failing, list, failure));
    // The 199 unchanged files end exactly where they started.
    EXPECT_EQ(failing.Snapshot(), before);

    const auto oldPages = Pages(saved());
    // The kill points come from the uninterrupted save's step count.
    ASSERT_NO_FATAL_FAILURE(KillAtEveryStepAndRecover(saved, list, whole.steps, [&](MemoryFiles& files) {
        const auto pages = Pages(files);
        EXPECT_TRUE(pages == oldPages || pages == newPages);
    }));
}

TEST(PageListSave, ASaveRemovesOnlyFilesWhosePageTheUserRemovedOrThatItWritesAgain) {
    // The form reads the folder, the user removes old.com and adds c.com, and
    // meanwhile something happens to the folder; the save then keeps...
    struct Case {
        const char* what;
        std::function<void(MemoryFiles&)> beforeRead, afterRead;
        std::map<std::u8string, std::string> alsoKept;
    };
    const Case cases[] = {
        {"a file another program held while the form read the folder",
         [](MemoryFiles& f) {
             // held.url cannot be read when the form reads, so the form never shows it and the
             // save must not delete it.
             f.AddFile(kWindow + u8"held.url", "http://held");
             f.failRead = [](const std::u8string& p) { return p == kWindow + u8"held.url"; };
         },
         [](MemoryFiles& f) { f.failRead = [](const std::u8string&) { return false; }; },
         {{u8"held.url", "http://held"}}},
        {"files that hold no address",
         [](MemoryFiles& f) {
             // Neither file holds an address, so the form shows them blank and the save keeps
             // them.
             f.AddFile(kWindow + u8"desktop.ini", "");
             f.AddFile(kWindow + u8"empty.url", "");
         },
         [](MemoryFiles&) {},
         {{u8"desktop.ini", ""}, {u8"empty.url", ""}}},
        {"a file the listing did not show",
         [](MemoryFiles& f) {
             f.AddFile(kWindow + u8"zz-unlisted.url", "http://unlisted");
             // The window folder's listing stops after four entries; SIZE_MAX lifts the limit for
             // any other folder.
             f.listedUpTo = [](const std::u8string& folder) { return folder + u8"\\" == kWindow ? 4u : SIZE_MAX; };
         },
         [](MemoryFiles& f) { f.listedUpTo = [](const std::u8string&) { return SIZE_MAX; }; },
         {{u8"zz-unlisted.url", "http://unlisted"}}},
        {"a page added while the form was open",
         [](MemoryFiles&) {},
         [](MemoryFiles& f) { f.AddFile(kWindow + u8"added.url", "http://added"); },
         {{u8"added.url", "http://added"}}},
        {"a page of the removed address written again by another program, in its own way",
         [](MemoryFiles&) {},
         [](MemoryFiles& f) {
             f.RemoveFile(kWindow + u8"old.com.url");
             // Same address, but the file text differs from what the form read, so the save treats
             // it as another program's page and keeps it.
             f.AddFile(kWindow + u8"old.com.url", "http://old.com", false, "[DEFAULT]\r\nBASEURL=x\r\n");
         },
         {{u8"old.com.url", "http://old.com"}}},
        {"a page another program changed",
         [](MemoryFiles&) {},
         [](MemoryFiles& f) { f.AddFile(kWindow + u8"old.com.url", "http://changed"); },
         {{u8"old.com.url", "http://changed"}}},
    };
    for (const Case& c : cases) {
        MemoryFiles files = SavedFolder();
        c.beforeRead(files);
        std::vector<ReadPage> read = ReadNow(files);
        c.afterRead(files);
        std::u8string failure;
        ASSERT_TRUE(SaveRead(files, {"http://a.com/old", "http://c.com"}, read, failure))
            << c.what << ": " << Text(failure);
        std::map<std::u8string, std::string> expected{{u8"a.com-old.url", "http://a.com/old"},
                                                      {u8"c.com.url", "http://c.com"},
                                                      {u8"pinned.url", "http://pinned"},
                                                      {u8"sub", ""}};
        expected.insert(c.alsoKept.begin(), c.alsoKept.end());
        EXPECT_EQ(Pages(files), expected) << c.what;
    }
}

TEST(PageListSave, WhatCouldNotBeReadIsNotShownAndASaveOfTheShownListChangesNothing) {
    MemoryFiles files = SavedFolder();
    files.MoveEntry(kWindow + u8"a.com.url", kWindow + u8"a.com-old.url");  // every page under its planned name
    files.AddFile(kWindow + u8"desktop.ini", "");
    files.AddFile(kWindow + u8"held.url", "http://held");
    files.failRead = [](const std::u8string& p) { return p == kWindow + u8"held.url"; };
    WindowPages pages;
    ReadWindowPages(files, kWindow, pages);
    // Unread names the file that failed to read, and Unlisted is empty since the listing was
    // complete.
    EXPECT_EQ(pages.Unread, (std::vector<std::u8string>{kWindow + u8"held.url"}));
    EXPECT_TRUE(pages.Unlisted.empty());
    // Every entry but the unread one shows, a blank one for what holds no address.
    EXPECT_EQ(Spelled(pages.Addresses),
              (std::vector<std::string>{"http://a.com/old", "", "http://old.com", "http://pinned", ""}));
    // Reads work again before the save, so only the earlier read limits what the form saw.
    files.failRead = [](const std::u8string&) { return false; };

    const auto before = files.Snapshot();
    std::u8string failure;
    // Saving exactly the shown list changes nothing: held.url stays though not shown, and blank
    // entries keep their files.
    ASSERT_TRUE(SaveRead(files, Spelled(pages.Addresses), pages.Files, failure)) << Text(failure);
    EXPECT_EQ(files.Snapshot(), before);

    // A listing that breaks off is reported, and a save does not take it for the folder.
    files.listedUpTo = [](const std::u8string&) { return 2u; };
    ReadWindowPages(files, kWindow, pages);
    EXPECT_EQ(pages.Unlisted, (std::vector<std::u8string>{u8"c:\\Fav\\Velunor\\Window1"}));
    EXPECT_EQ(pages.Addresses.size(), 2u);
    // The save refuses a read whose listing broke off and names the folder.
    EXPECT_FALSE(SaveRead(files, Spelled(pages.Addresses), pages.Files, failure));
    EXPECT_EQ(failure, u8"Unable to list folder: c:\\Fav\\Velunor\\Window1");
    EXPECT_EQ(files.Snapshot(), before);
}

TEST(PageListSave, AFileHeldInTheAsideFolderOfAHalfDoneSaveStaysThroughTheNextSave) {
    MemoryFiles files = SavedFolder();
    LeaveHalfDone(files, false);
    const std::u8string heldPath = AsideFolder(kWindow) + u8"old.com.url";
    // Held while the program starts: it can neither go back nor be read.
    files.failMove = [&](const std::u8string& from, const std::u8string&) { return from == heldPath; };
    // The read hook compares against the held path without a trailing backslash.
    files.failRead = [&](const std::u8string& path) { return path == velfw::ExcludeTrailingBackslash(heldPath); };
    std::u8string failure;
    // Recovery fails because old.com cannot return from the aside folder.
    EXPECT_FALSE(RecoverPageList(files, kWindow, failure));
    WindowPages pages;
    ReadWindowPages(files, kWindow, pages);
    // The held file, still aside, is reported unread, so the form does not show it.
    EXPECT_EQ(pages.Unread, (std::vector<std::u8string>{heldPath}));

    // Let go before the save, which does not touch the list.
    files.failMove = [](const std::u8string&, const std::u8string&) { return false; };
    files.failRead = [](const std::u8string&) { return false; };
    // The expected pages show old.com.url back in the window folder and a.com's page under
    // a.com-old.url.
    ASSERT_TRUE(SaveRead(files, Spelled(pages.Addresses), pages.Files, failure)) << Text(failure);
    EXPECT_EQ(Pages(files), (std::map<std::u8string, std::string>{{u8"a.com-old.url", "http://a.com/old"},
                                                                  {u8"old.com.url", "http://old.com"},
                                                                  {u8"pinned.url", "http://pinned"},
                                                                  {u8"sub", ""}}));
}

TEST(PageListSave, NamesTheDiskHoldsAsOneGetFilesOfTheirOwn) {
    MemoryFiles files = SavedFolder();
    std::u8string failure;
    // The disk holds these two host names as one name, so the second page gets " (2)" before
    // ".url".
    ASSERT_TRUE(Save(files, {"http://\xc3\xa4.invalid/", "http://\xc3\x84.invalid/"}, failure)) << Text(failure);
    const auto pages = Pages(files);
    EXPECT_EQ(pages.at(u8"\xc3\xa4.invalid.url"), "http://\xc3\xa4.invalid/");
    EXPECT_EQ(pages.at(u8"\xc3\x84.invalid (2).url"), "http://\xc3\x84.invalid/");
}

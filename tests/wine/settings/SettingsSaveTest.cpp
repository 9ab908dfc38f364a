// The settings program's save on a real disk and registry: clearing a folder
// tree, a write failing halfway through, and a save the screen saver reads.
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FileTimes.h"
#include "Globals.h"
#include "PageListFiles.h"
#include "ScopedSeam.h"
#include "SettingsRegistry.h"
#include "SettingsSave.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WinHandles.h"

using namespace testing_support;

namespace {

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nurl=" + url + "\r\n"; }

bool MakeFolder(const std::string& path) { return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE; }

void Write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(path, bytes)) << path; }

// Every file and folder below `root` with its bytes and read-only mark, so
// that "untouched" can be checked byte for byte.
using Snapshot = std::map<std::string, std::string>;
void TakeSnapshot(const std::string& root, const std::string& relative, Snapshot& shot) {
    WIN32_FIND_DATAA found = {};
    velfw::UniqueFindHandle find(::FindFirstFileA((root + relative + "\\*").c_str(), &found));
    if (!find) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = relative + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            shot[path + "\\"] = "<folder>";
            TakeSnapshot(root, path, shot);
        } else {
            const bool readOnly = found.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
            shot[path] = (readOnly ? "<read-only>" : "") + ReadFileBytes(root + path);
        }
    } while (::FindNextFileA(find.get(), &found));
}
Snapshot SnapshotOf(const std::string& root) {
    Snapshot shot;
    TakeSnapshot(root, "", shot);
    return shot;
}

void MakeReadOnly(const std::string& path) { ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY)); }

// A junction `link` to the folder `target`, as "mklink /j" makes it; false
// where the file system cannot hold one.
bool MakeJunction(const std::string& link, const std::string& target) {
    if (!MakeFolder(link)) return false;
    velfw::UniqueFileHandle dir(::CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!dir) return false;
    const std::wstring substitute = L"\\??\\" + std::wstring(target.begin(), target.end());
    const std::wstring print(target.begin(), target.end());
    // The mount-point layout: tag, sizes, then both names, each ending in a zero.
    std::vector<BYTE> buffer(8 + 8 + (substitute.size() + print.size() + 2) * sizeof(wchar_t));
    auto put16 = [&buffer](size_t at, size_t v) {
        const WORD w = static_cast<WORD>(v);
        std::memcpy(&buffer[at], &w, sizeof w);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(&buffer[0], &tag, sizeof tag);
    put16(4, buffer.size() - 8);
    const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
    put16(8, 0);
    put16(10, substituteBytes);
    put16(12, substituteBytes + sizeof(wchar_t));
    put16(14, print.size() * sizeof(wchar_t));
    std::memcpy(&buffer[16], substitute.c_str(), substituteBytes + sizeof(wchar_t));
    std::memcpy(&buffer[16 + substituteBytes + sizeof(wchar_t)], print.c_str(), (print.size() + 1) * sizeof(wchar_t));
    DWORD returned = 0;
    const bool made = ::DeviceIoControl(dir.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    dir.reset();
    if (!made) ::RemoveDirectoryA(link.c_str());
    return made && (::GetFileAttributesA(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::vector<std::string> Sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

// The file layer on the disk, for folders and addresses the tests spell in
// the code page.
std::u8string Utf8(const std::string& ansi) { return velfw::AnsiToUtf8(ansi); }
std::vector<std::wstring> Wide(const std::vector<std::string>& list) {
    std::vector<std::wstring> wide;
    for (const std::string& entry : list) wide.push_back(velfw::AnsiToWide(entry));
    return wide;
}
std::vector<std::string> Ansi(const std::vector<std::wstring>& list) {
    std::vector<std::string> ansi;
    for (const std::wstring& entry : list) ansi.push_back(velfw::WideToAnsi(entry.c_str()));
    return ansi;
}
bool ClearFolder(const std::string& folder) {
    settings::TFilePageListFiles files;
    return settings::ClearFolder(files, Utf8(folder));
}

}  // namespace

TEST(SettingsClearFolder, DeletesFilesAtEveryDepthAndKeepsFoldersAndReadOnlyFiles) {
    TempFolder dir("clearfolder");
    const std::string root = dir / "Window1";
    ASSERT_TRUE(MakeFolder(root));
    ASSERT_TRUE(MakeFolder(root + "\\sub"));
    ASSERT_TRUE(MakeFolder(root + "\\sub\\deeper"));
    Write(root + "\\a.com.url", Shortcut("http://a.com"));
    Write(root + "\\.hidden", "x");
    ::SetFileAttributesA((root + "\\.hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Write(root + "\\sub\\b.url", Shortcut("http://b"));
    Write(root + "\\sub\\deeper\\c.txt", "c");
    Write(root + "\\kept.url", Shortcut("http://kept"));
    MakeReadOnly(root + "\\kept.url");

    // A file that cannot go makes the result false; the others still go.
    EXPECT_FALSE(ClearFolder(root + "\\"));
    EXPECT_EQ(SnapshotOf(root), (Snapshot{{"\\kept.url", "<read-only>" + Shortcut("http://kept")},
                                          {"\\sub\\", "<folder>"},
                                          {"\\sub\\deeper\\", "<folder>"}}));

    ::SetFileAttributesA((root + "\\kept.url").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(ClearFolder(root));  // without the backslash as well
    EXPECT_TRUE(ClearFolder(dir / "missing"));
}

TEST(SettingsClearFolder, NeverEntersAJunction) {
    TempFolder dir("clearjunction");
    const std::string root = dir / "Window1";
    const std::string outside = dir / "outside";
    ASSERT_TRUE(MakeFolder(root));
    ASSERT_TRUE(MakeFolder(outside));
    Write(outside + "\\precious.txt", "keep me");
    Write(root + "\\a.url", Shortcut("http://a"));
    if (!MakeJunction(root + "\\link", outside)) GTEST_SKIP() << "this file system makes no junctions";

    EXPECT_TRUE(ClearFolder(root));
    EXPECT_EQ(ReadFileBytes(outside + "\\precious.txt"), "keep me");
    EXPECT_FALSE(FileExists(root + "\\a.url"));
    // A junction back to its own folder would otherwise recurse for ever.
    ASSERT_TRUE(MakeJunction(root + "\\loop", root));
    EXPECT_TRUE(ClearFolder(root));
}

TEST(SettingsShortcutFile, IsTheSectionAndTheAddressWithCrLf) {
    TempFolder dir("shortcutfile");
    settings::TFilePageListFiles files;
    uint64_t digest = 0;
    ASSERT_TRUE(files.WriteNewShortcut(Utf8(dir / "a.url"), L"http://a.com/x?y=1", digest));
    EXPECT_EQ(ReadFileBytes(dir / "a.url"), "[InternetShortcut]\r\nurl=http://a.com/x?y=1\r\n");
    // Never over an existing file.
    EXPECT_FALSE(files.WriteNewShortcut(Utf8(dir / "a.url"), L"http://b", digest));
    EXPECT_EQ(ReadFileBytes(dir / "a.url"), Shortcut("http://a.com/x?y=1"));
}

// A save of `entries` by a form that read the window folder just before.
bool SaveAsRead(const std::string& folder, const std::vector<std::string>& entries, std::u8string& failure) {
    settings::TFilePageListFiles files;
    settings::WindowPages pages;
    settings::ReadWindowPages(files, Utf8(folder), pages);
    settings::SaveNotes notes;
    return settings::SavePageList(files, Utf8(folder), Wide(entries), pages.Files, failure, notes);
}

// A folder that must come out of a failed save exactly as it went in.
struct FailedSaveCase {
    const char* what;
    int failingWrite;  // the write that fails (1 first)
    std::vector<std::string> entries;
};

// The window folder of the real-disk save tests: two pages and a sub-folder.
std::string OldWindowFolder(const TempFolder& dir) {
    const std::string folder = dir / "Window1\\";
    EXPECT_TRUE(MakeFolder(dir / "Window1"));
    EXPECT_TRUE(MakeFolder(folder + "sub"));
    Write(folder + "old.com.url", Shortcut("http://old.com"));
    Write(folder + "other.org.url", Shortcut("http://other.org"));
    Write(folder + "sub\\inner.url", Shortcut("http://inner"));
    return folder;
}

TEST(SettingsSavePageList, AFailedSaveLeavesTheOldFolderByteIdentical) {
    const FailedSaveCase cases[] = {
        {"third write fails", 3, {"http://one.com", "http://two.com", "http://three.com", "http://four.com"}},
        {"first write fails", 1, {"http://one.com"}},
    };
    for (const FailedSaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("failedsave");
        const std::string folder = OldWindowFolder(dir);
        const Snapshot before = SnapshotOf(dir.Path());

        int writes = 0;
        ScopedSeam seam(settings::WriteFileData, [&](HANDLE file, const char* data, DWORD size) {
            if (++writes != c.failingWrite) return settings::WriteAllBytes(file, data, size);
            settings::WriteAllBytes(file, data, size / 2);  // the disk fills up halfway
            return false;
        });
        std::u8string failure;
        EXPECT_FALSE(SaveAsRead(folder, c.entries, failure));
        EXPECT_FALSE(failure.empty());
        EXPECT_EQ(SnapshotOf(dir.Path()), before);
    }
}

// The staged files cannot all be flushed to the disk (one of them is gone by
// then, as when another program took it): the save stops before it touches
// the old list and says so.
TEST(SettingsSavePageList, AStagedFileThatCannotBeFlushedLeavesTheOldFolderByteIdentical) {
    TempFolder dir("flushsave");
    const std::string folder = OldWindowFolder(dir);
    const Snapshot before = SnapshotOf(dir.Path());
    const std::string staged = dir / "Window1.new\\two.com.url";
    bool removed = false;
    ScopedSeam seam(settings::BeforeSaveStep, [&](const std::u8string& step) {
        if (step.rfind(u8"flush ", 0) == 0) removed = ::DeleteFileA(staged.c_str()) != FALSE;
    });
    std::u8string failure;
    EXPECT_FALSE(SaveAsRead(folder, {"http://one.com", "http://two.com", "http://old.com"}, failure));
    ASSERT_TRUE(removed) << "the flush step was never reached with the staged file there";
    EXPECT_EQ(failure, u8"Unable to flush " + velfw::AnsiToUtf8(dir / "Window1.new"));
    EXPECT_EQ(SnapshotOf(dir.Path()), before);
}

TEST(SettingsSavePageList, AReadOnlyShortcutKeepsItsNameAndCountsWhenItHoldsThePage) {
    struct Case {
        const char* what;
        const char* readOnlyUrl;  // what the read-only old.com.url holds
        Snapshot saved;
    };
    const Case cases[] = {
        {"it holds the address saved",
         "http://old.com",
         {{"\\Window1\\", "<folder>"},
          {"\\Window1\\new.com.url", Shortcut("http://new.com")},
          {"\\Window1\\old.com.url", "<read-only>" + Shortcut("http://old.com")},
          {"\\Window1\\sub\\", "<folder>"},
          {"\\Window1\\sub\\inner.url", Shortcut("http://inner")}}},
        {"it holds another address",
         "http://elsewhere.com",
         {{"\\Window1\\", "<folder>"},
          {"\\Window1\\new.com.url", Shortcut("http://new.com")},
          {"\\Window1\\old.com (2).url", Shortcut("http://old.com")},
          {"\\Window1\\old.com.url", "<read-only>" + Shortcut("http://elsewhere.com")},
          {"\\Window1\\sub\\", "<folder>"},
          {"\\Window1\\sub\\inner.url", Shortcut("http://inner")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("readonlysave");
        const std::string folder = OldWindowFolder(dir);
        Write(folder + "old.com.url", Shortcut(c.readOnlyUrl));
        MakeReadOnly(folder + "old.com.url");
        for (int save = 1; save <= 2; ++save) {  // and the next save finds the same names
            std::u8string failure;
            ASSERT_TRUE(SaveAsRead(folder, {"http://old.com", "http://new.com"}, failure)) << velfw::Utf8Bytes(failure);
            EXPECT_EQ(SnapshotOf(dir.Path()), c.saved) << "save " << save;
        }
    }
}

// A file that holds its page under its page's name is the page's file,
// whatever else it holds: it stays, byte for byte.
TEST(SettingsSavePageList, AFileThatHoldsItsPageStaysAsItIsOtherLinesAndAll) {
    TempFolder dir("keptsave");
    const std::string folder = OldWindowFolder(dir);
    const std::string withIcon = "[InternetShortcut]\r\nurl=http://other.org\r\nIconIndex=1\r\n";
    Write(folder + "other.org.url", withIcon);
    for (const char* name : {"old.com.url", "other.org.url"}) ASSERT_TRUE(SetWrittenLongAgo(folder + name)) << name;

    std::u8string failure;
    ASSERT_TRUE(SaveAsRead(folder, {"http://old.com", "http://other.org", "http://new.com"}, failure))
        << velfw::Utf8Bytes(failure);
    const Snapshot saved = {{"\\Window1\\", "<folder>"},
                            {"\\Window1\\new.com.url", Shortcut("http://new.com")},
                            {"\\Window1\\old.com.url", Shortcut("http://old.com")},
                            {"\\Window1\\other.org.url", withIcon},
                            {"\\Window1\\sub\\", "<folder>"},
                            {"\\Window1\\sub\\inner.url", Shortcut("http://inner")}};
    EXPECT_EQ(SnapshotOf(dir.Path()), saved);
    for (const char* name : {"old.com.url", "other.org.url"})
        EXPECT_TRUE(WrittenLongAgo(folder + name)) << name << ": a file that holds its page is left as it is";
}

class SettingsSaveAll : public ::testing::Test {
protected:
    void SetUp() override {
        savedDataDir_ = globals::DataDir;
        savedLists_ = globals::PageLists;
        request.DataDir = velfw::AnsiToUtf8(dir.Path() + "\\");
    }
    void TearDown() override {
        globals::DataDir = savedDataDir_;
        globals::PageLists = savedLists_;
    }
    SettingsRegistry registry;
    TempFolder dir{"saveall"};
    settings::SaveRequest request;

private:
    std::string savedDataDir_;
    std::array<globals::PageList, 4> savedLists_;
};

TEST_F(SettingsSaveAll, TheScreenSaverLoadsTheSavedAddresses) {
    registry.Setting("MalotaPo", "y");
    for (const char* window : {"Window1", "Window2", "Window3"}) ASSERT_TRUE(MakeFolder(dir / window));
    Write(dir / "Window1\\gone.url", Shortcut("http://gone"));
    Write(dir / "Window2\\gone.url", Shortcut("http://gone"));
    // Left by a save that never ended.
    ASSERT_TRUE(MakeFolder(dir / "Window1.new"));
    ASSERT_TRUE(MakeFolder(velfw::Utf8Bytes(settings::SaveMark(Utf8(dir / "Window1.new")))));
    Write(dir / "Window1.new\\half.url", "[InternetShortcut]\r\nurl=http://ha");

    request.WindowCount = 1;
    request.Lists = {Wide({"http://a.com/", "  https://x  ", "", "http://dup", "http://dup", "HTTP://a.com"}),
                     {},
                     Wide({"http://c.net/page"})};
    globals::TDisplaySettings settings = globals::SettingsProgramPresets();
    settings.WindowCount = 1;
    settings.ScrollStep = 4;
    settings.PageSeconds = 45;
    settings.MaxCycles = 2;
    settings.MaxMinutes = 25;
    // As the program reads the folders at start (and undoes the half-done save).
    const auto loaded = settings::LoadPageLists(dir.Path() + "\\");
    for (size_t i = 0; i < loaded.size(); ++i) {
        request.Read[i] = loaded[i].Read;
        request.Loaded[i] = loaded[i].Pages;
    }
    const settings::SaveOutcome outcome = settings::SaveSettingsAndPageLists(request, settings);
    EXPECT_FALSE(outcome.Refusal);
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(outcome.EndProgram);

    const std::pair<const char*, const char*> values[] = {
        {"DType", "1"},         {"ScrollVScrollY", "4"}, {"InterScreenT", "45"}, {"DurationUse", "y"},
        {"DurationTimeS", "2"}, {"DurationTime", "25"},  {"MalotaPo", "y"}};
    for (const auto& [name, text] : values) EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, name), text) << name;

    EXPECT_EQ(ReadFileBytes(dir / "Window1\\a.com.url"), Shortcut("http://a.com/"));
    EXPECT_FALSE(FileExists(dir / "Window1.new"));
    EXPECT_FALSE(FileExists(dir / "Window1.old"));
    globals::DataDir = dir.Path() + "\\";
    EXPECT_TRUE(globals::LoadWindowPages(1));
    // Two addresses naming the same file both survive; one listed twice is one page.
    EXPECT_EQ(Sorted(Ansi(globals::PageLists[1])),
              Sorted({"http://a.com/", "https://x", "http://dup", "HTTP://a.com"}));
    EXPECT_FALSE(globals::LoadWindowPages(2));
    EXPECT_TRUE(globals::PageLists[2].empty());
    EXPECT_TRUE(globals::LoadWindowPages(3));
    EXPECT_EQ(Ansi(globals::PageLists[3]), std::vector<std::string>{"http://c.net/page"});
}

TEST_F(SettingsSaveAll, AWindowInUseWithoutAPageWritesNothing) {
    Write(dir / "marker", "");
    request.WindowCount = 2;
    request.Lists = {Wide({"http://a.com"}), Wide({"   "}), {}};
    const settings::SaveOutcome outcome =
        settings::SaveSettingsAndPageLists(request, globals::SettingsProgramPresets());
    ASSERT_TRUE(outcome.Refusal);
    EXPECT_EQ(outcome.Refusal->Message, "You must have at least one page in your Page List for Window 2.");
    EXPECT_FALSE(outcome.EndProgram);
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "DType"), "<no key>");
    EXPECT_EQ(SnapshotOf(dir.Path()), (Snapshot{{"\\marker", ""}}));
}

TEST_F(SettingsSaveAll, AMissingWindowFolderIsMadeAgain) {
    request.Lists = {Wide({"http://a.com"}), {}, {}};
    const settings::SaveOutcome outcome =
        settings::SaveSettingsAndPageLists(request, globals::SettingsProgramPresets());
    EXPECT_TRUE(outcome.EndProgram);
    EXPECT_EQ(ReadFileBytes(dir / "Window1\\a.com.url"), Shortcut("http://a.com"));
}

namespace {

// A save by a form that read the folder with `pages`, of the list `entries`.
struct FormSave {
    bool saved = false;
    std::u8string failure;
    settings::SaveNotes notes;
};
FormSave SaveRead(const std::string& folder, settings::WindowPages& pages, const std::vector<std::wstring>& entries) {
    settings::TFilePageListFiles files;
    FormSave save;
    save.saved = settings::SavePageList(files, Utf8(folder), entries, pages.Files, save.failure, save.notes);
    return save;
}
settings::WindowPages ReadByForm(const std::string& folder) {
    settings::TFilePageListFiles files;
    settings::WindowPages pages;
    settings::ReadWindowPages(files, Utf8(folder), pages);
    return pages;
}

}  // namespace

// Another program rewrites a page's file after the form read it, with an
// address of the same length and the old write time put back: the page the
// user removes is not that file any more, and it stays with its new address;
// a page the user adds whose name it has gets a name of its own.
TEST(SettingsSavePageList, AFileRewrittenAfterTheFormReadItKeepsItsNewAddress) {
    TempFolder dir("rewrittensave");
    const std::string folder = OldWindowFolder(dir);
    ASSERT_TRUE(SetWrittenLongAgo(folder + "old.com.url"));
    settings::WindowPages pages = ReadByForm(folder);
    ASSERT_TRUE(RewriteKeepingItsTime(folder + "old.com.url", Shortcut("http://new.com")));
    ASSERT_TRUE(WrittenLongAgo(folder + "old.com.url"));

    const FormSave save = SaveRead(folder, pages, {L"http://other.org", L"http://old.com/"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_EQ(ReadFileBytes(folder + "old.com.url"), Shortcut("http://new.com"));
    EXPECT_EQ(ReadFileBytes(folder + "old.com (2).url"), Shortcut("http://old.com/"));
    EXPECT_EQ(save.notes.Changed, std::vector<std::u8string>{Utf8(folder + "old.com.url")});
}

// Between the save's listing and its move aside another program writes the
// file anew: the save checks what it moved aside before deleting it, puts it
// back and says so; when a new page is to take its name, nothing is saved.
TEST(SettingsSavePageList, AFileRewrittenWhileTheSaveRunsGoesBackAndIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::wstring> list;  // old.com removed, and...
        bool saved;
    };
    const Case cases[] = {
        {"its name is free", {L"http://other.org", L"http://new.com"}, true},
        {"a new page is to take its name", {L"http://other.org", L"http://old.com/"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("racesave");
        const std::string folder = OldWindowFolder(dir);
        settings::WindowPages pages = ReadByForm(folder);
        bool rewritten = false;
        ScopedSeam seam(settings::BeforeSaveStep, [&](const std::u8string& step) {
            // The first step after the listing: the staging folder is made.
            if (!rewritten && step.rfind(u8"make folder ", 0) == 0)
                rewritten = WriteFileBytes(folder + "old.com.url", Shortcut("http://rewritten.com"));
        });
        const FormSave save = SaveRead(folder, pages, c.list);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(save.saved, c.saved) << velfw::Utf8Bytes(save.failure);
        EXPECT_EQ(ReadFileBytes(folder + "old.com.url"), Shortcut("http://rewritten.com"));
        if (c.saved) {
            EXPECT_EQ(save.notes.Changed, std::vector<std::u8string>{Utf8(folder + "old.com.url")});
            EXPECT_EQ(ReadFileBytes(folder + "new.com.url"), Shortcut("http://new.com"));
        } else {
            EXPECT_EQ(save.failure,
                      u8"Another program changed " + Utf8(folder + "old.com.url") + u8" while it was saved");
            EXPECT_EQ(ReadFileBytes(folder + "other.org.url"), Shortcut("http://other.org"));
        }
        EXPECT_FALSE(FileExists(dir / "Window1.new"));
        EXPECT_FALSE(FileExists(dir / "Window1.old"));
    }
}

// The aside folder cannot be cleared after the commit (another program holds
// a file in it): the new list is saved, and the form knows what the folder
// holds, so a page of it the user removes next is removed, or the save says
// why not.
TEST(SettingsSavePageList, AfterAFailurePastTheCommitALaterRemovalIsDoneOrReported) {
    TempFolder dir("aftercommit");
    const std::string folder = OldWindowFolder(dir);
    settings::WindowPages pages = ReadByForm(folder);
    velfw::UniqueFileHandle held;
    {
        ScopedSeam seam(settings::BeforeSaveStep, [&](const std::u8string& step) {
            if (step.find(u8"committed") != std::u8string::npos && !held)
                held.reset(::CreateFileA((dir / "Window1.old\\old.com.url").c_str(), GENERIC_READ, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        });
        const FormSave first = SaveRead(folder, pages, {L"http://other.org", L"http://new.com"});
        ASSERT_TRUE(held);
        EXPECT_FALSE(first.saved);
        EXPECT_EQ(first.failure,
                  u8"Unable to clear folder: " + Utf8(dir / "Window1.old") + u8". The new list is saved");
        EXPECT_EQ(ReadFileBytes(folder + "new.com.url"), Shortcut("http://new.com"));
    }
    // Still held: the removal cannot be done, and the save says so.
    FormSave second = SaveRead(folder, pages, {L"http://other.org"});
    EXPECT_FALSE(second.saved);
    EXPECT_NE(second.failure.find(u8"Unable to clear folder"), std::u8string::npos) << velfw::Utf8Bytes(second.failure);
    EXPECT_TRUE(FileExists(folder + "new.com.url"));
    // Let go: the page written by the first save goes.
    held.reset();
    second = SaveRead(folder, pages, {L"http://other.org"});
    EXPECT_TRUE(second.saved) << velfw::Utf8Bytes(second.failure);
    EXPECT_FALSE(FileExists(folder + "new.com.url"));
    EXPECT_FALSE(FileExists(dir / "Window1.old"));
}

// A read-only page's file is that page's whatever its name, and one the user
// removes stays with a word naming it.
TEST(SettingsSavePageList, AReadOnlyPageStaysAsItsPagesFileAndIsNamedWhenRemoved) {
    TempFolder dir("readonlypage");
    const std::string folder = OldWindowFolder(dir);
    Write(folder + "My Page.url", Shortcut("http://mine.com"));
    MakeReadOnly(folder + "My Page.url");
    settings::WindowPages pages = ReadByForm(folder);
    FormSave save = SaveRead(folder, pages, {L"http://old.com", L"http://other.org", L"http://mine.com", L"http://x"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_FALSE(FileExists(folder + "mine.com.url")) << "a second file for the read-only page";
    EXPECT_TRUE(save.notes.ReadOnly.empty());

    save = SaveRead(folder, pages, {L"http://old.com", L"http://other.org", L"http://x"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_EQ(ReadFileBytes(folder + "My Page.url"), Shortcut("http://mine.com"));
    EXPECT_EQ(save.notes.ReadOnly, std::vector<std::u8string>{Utf8(folder + "My Page.url")});
    ::SetFileAttributesA((folder + "My Page.url").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// An address read from a file is saved as read: a tab and a control
// character inside it stay when its file is written anew under its name.
TEST(SettingsSavePageList, AnAddressIsSavedAsItWasReadControlCharactersAndAll) {
    TempFolder dir("controlsave");
    const std::string folder = dir / "Window1\\";
    ASSERT_TRUE(MakeFolder(dir / "Window1"));
    const std::string address = "http://a.com/x\ty\x01z";
    Write(folder + "from another program.url", Shortcut(address));
    settings::WindowPages pages = ReadByForm(folder);
    ASSERT_EQ(Ansi(pages.Addresses), std::vector<std::string>{address});
    const FormSave save = SaveRead(folder, pages, {pages.Addresses[0], L"http://b.com"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_EQ(ReadFileBytes(folder + "a.com-x-y-z.url"), Shortcut(address));
}

// Files already under names of their pages stay as they are, whatever the
// order the disk lists them in: three addresses alike in their first 128
// characters keep their files and their write times through a save that
// changed another page.
TEST(SettingsSavePageList, PagesAlikeInTheirFirst128CharactersKeepTheirFiles) {
    TempFolder dir("sharedsave");
    const std::string folder = dir / "Window1\\";
    ASSERT_TRUE(MakeFolder(dir / "Window1"));
    const std::string stem = "http://" + std::string(128, 's');
    const std::pair<std::string, std::string> files[] = {{std::string(124, 's') + " (2).url", stem + "/2"},
                                                         {std::string(124, 's') + " (3).url", stem + "/3"},
                                                         {std::string(128, 's') + ".url", stem + "/1"}};
    for (const auto& [name, url] : files) {
        Write(folder + name, Shortcut(url));
        ASSERT_TRUE(SetWrittenLongAgo(folder + name));
    }
    settings::WindowPages pages = ReadByForm(folder);
    std::vector<std::wstring> list = pages.Addresses;
    list.push_back(L"http://another.com");
    const FormSave save = SaveRead(folder, pages, list);
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    for (const auto& [name, url] : files) {
        EXPECT_EQ(ReadFileBytes(folder + name), Shortcut(url)) << name;
        EXPECT_TRUE(WrittenLongAgo(folder + name)) << name;
    }
    EXPECT_TRUE(FileExists(folder + "another.com.url"));
}

// A listing that breaks off after its first entry is not taken for the
// folder: the save says which folder and removes nothing.
TEST(SettingsSavePageList, AListingThatFailsPartWayRemovesNothing) {
    TempFolder dir("cutlisting");
    const std::string folder = OldWindowFolder(dir);
    settings::WindowPages pages = ReadByForm(folder);
    const Snapshot before = SnapshotOf(dir.Path());
    {
        int listed = 0;
        ScopedSeam seam(settings::FindNextEntry, [&listed](HANDLE find, WIN32_FIND_DATAW* found) {
            if (++listed < 2) return ::FindNextFileW(find, found);
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        });
        const FormSave save = SaveRead(folder, pages, {L"http://other.org"});
        EXPECT_FALSE(save.saved);
        EXPECT_EQ(save.failure, u8"Unable to list folder: " + Utf8(dir / "Window1"));
    }
    EXPECT_EQ(SnapshotOf(dir.Path()), before);
}

// What the saved lists say when a save kept what it would have removed.
TEST_F(SettingsSaveAll, WhatASaveKeptIsShownToTheUser) {
    ASSERT_TRUE(MakeFolder(dir / "Window1"));
    Write(dir / "Window1\\old.url", Shortcut("http://old"));
    Write(dir / "Window1\\pinned.url", Shortcut("http://pinned"));
    MakeReadOnly(dir / "Window1\\pinned.url");
    const auto loaded = settings::LoadPageLists(dir.Path() + "\\");
    for (size_t i = 0; i < loaded.size(); ++i) {
        request.Read[i] = loaded[i].Read;
        request.Loaded[i] = loaded[i].Pages;
    }
    Write(dir / "Window1\\old.url", Shortcut("http://changed"));
    request.Lists = {Wide({"http://new"}), {}, {}};
    const settings::SaveOutcome outcome =
        settings::SaveSettingsAndPageLists(request, globals::SettingsProgramPresets());
    EXPECT_TRUE(outcome.Messages.empty());
    EXPECT_TRUE(outcome.EndProgram);
    const std::u8string window = Utf8(dir / "Window1");
    EXPECT_EQ(outcome.Notes,
              (std::vector<std::u8string>{u8"Another program changed these pages of the Page List for Window 1, so "
                                          u8"they are kept as they are now: " +
                                              window + u8"\\old.url",
                                          u8"Unable to remove these pages of the Page List for Window 1, as they are "
                                          u8"read-only: " +
                                              window + u8"\\pinned.url"}));
    ::SetFileAttributesA((dir / "Window1\\pinned.url").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A page's file another program holds open while the save runs: one the user
// removed stays with a word naming it, and one still listed is not written a
// second time beside it.
TEST(SettingsSavePageList, APageHeldWhileTheSaveRunsStaysAndIsNamedWhenRemoved) {
    TempFolder dir("heldsave");
    const std::string folder = OldWindowFolder(dir);
    settings::WindowPages pages = ReadByForm(folder);
    velfw::UniqueFileHandle held(::CreateFileA((folder + "old.com.url").c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    FormSave save = SaveRead(folder, pages, {L"http://old.com", L"http://new.com"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_FALSE(FileExists(folder + "old.com (2).url"));
    EXPECT_TRUE(save.notes.Held.empty());

    save = SaveRead(folder, pages, {L"http://new.com"});
    ASSERT_TRUE(save.saved) << velfw::Utf8Bytes(save.failure);
    EXPECT_EQ(save.notes.Held, std::vector<std::u8string>{Utf8(folder + "old.com.url")});
    held.reset();
    EXPECT_EQ(ReadFileBytes(folder + "old.com.url"), Shortcut("http://old.com"));
    EXPECT_FALSE(FileExists(folder + "other.org.url"));
}

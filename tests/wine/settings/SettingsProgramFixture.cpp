/*
 * Helpers for driving the settings program in tests. The fixture starts the program, waits for its
 * form and page control, and then finds each page through its heading label, whose parent is the
 * sheet; all other lookups (On, InPanel, the lists, the edit) go through that. ScopedDataFolder
 * moves the Favorites "Velunor" folder aside, builds an empty one with Window1–3 and Recommended
 * subfolders, and puts the original back on destruction. Other helpers read a folder's files and
 * check from the saver's log which addresses its panes navigate to.
 */
#include "SettingsProgramFixture.h"

#include <shlobj.h>

#include <algorithm>

#include "PageListSave.h"
#include "SaverMessages.h"
#include "WideText.h"
#include "WinHandles.h"
#include "WindowDriver.h"
#include "WinePaths.h"

namespace testing_support {

namespace {

// Yields an empty string if the shell cannot report the Favorites folder; the data folder then
// becomes "\Velunor".
std::string FavoritesFolder() {
    char path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_FAVORITES, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return path;
}

}  // namespace

// Maps each file name at the folder's top level to its bytes. Subfolders, including "." and "..",
// are skipped, and a folder that cannot be listed gives an empty map.
Files FolderFiles(const std::string& folder) {
    Files files;
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files[data.cFileName] = ReadFileBytes(folder + "\\" + data.cFileName);
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    return files;
}

// Same as FolderFiles, but the names are listed through the wide API. Each file gets a single read
// of at most 64 KiB (1 << 16), and a file that cannot be opened or read is recorded as
// "<unreadable>", so its name still appears.
std::map<std::wstring, std::string> WideFolderFiles(const std::string& folder) {
    std::map<std::wstring, std::string> files;
    const std::wstring wide = velfw::AnsiToWide(folder);
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((wide + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return files;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        velfw::UniqueFileHandle file(::CreateFileW((wide + L"\\" + data.cFileName).c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        std::string bytes(1 << 16, '\0');
        DWORD read = 0;
        if (file && ::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            files[data.cFileName] = bytes.substr(0, read);
        else
            files[data.cFileName] = "<unreadable>";
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return files;
}

std::string Shortcut(const std::string& url) { return "[InternetShortcut]\r\nurl=" + url + "\r\n"; }

std::vector<std::string> Sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

// Starts the saver with "/s" and its log path set. It polls the log until every pane has navigated
// to its address or kStartMs passes, then posts the saver's end message and expects it to exit.
void ExpectSaverShows(const std::vector<std::pair<std::string, std::string>>& paneAddresses) {
    TempFolder logFolder{"saver-showing"};
    const std::string log = logFolder / "saver.log";
    ::SetEnvironmentVariableA("VELUNOR_SAVER_LOG", log.c_str());
    // The log variable is set only while the saver process is created, so the child inherits it
    // and later processes do not.
    SaverProcess saver(FromUnixPath(VELUNOR_TEST_SAVER_PATH), "/s");
    ::SetEnvironmentVariableA("VELUNOR_SAVER_LOG", nullptr);
    ASSERT_TRUE(saver.Started()) << saver.StartError();
    auto shown = [&](const std::string& pane, const std::string& url) {
        const std::string text = ReadFileBytes(log);
        for (size_t at = text.find(" navigate " + pane + " "); at != std::string::npos;
             at = text.find(" navigate " + pane + " ", at + 1)) {
            const size_t end = text.find("\r\n", at);
            // Checking end - at >= url.size() first keeps end - url.size() from wrapping below
            // zero.
            if (end != std::string::npos && end - at >= url.size() &&
                text.compare(end - url.size(), url.size(), url) == 0)
                return true;
        }
        return false;
    };
    auto allShown = [&] {
        for (const auto& [pane, url] : paneAddresses)
            if (!shown(pane, url)) return false;
        return true;
    };
    const DWORD start = ::GetTickCount();
    while (!allShown() && ::GetTickCount() - start < kStartMs) ::Sleep(50);
    for (const auto& [pane, url] : paneAddresses)
        EXPECT_TRUE(shown(pane, url)) << "pane " << pane << " " << url << " in " << ReadFileBytes(log);
    HWND showing = saver.WaitForWindow(saver::kFormClassName, kStartMs);
    ASSERT_NE(showing, nullptr);
    ::PostMessageA(showing, saver::kEndSaverMessage, 0, 0);
    EXPECT_TRUE(saver.WaitForExit(kExitMs));
}

// A leftover ".before-test" folder from an earlier run is removed before the real folder is moved
// aside. moved_ records whether there was one to restore. The root ("") is created before its
// subfolders.
ScopedDataFolder::ScopedDataFolder() : path_(FavoritesFolder() + "\\Velunor"), saved_(path_ + ".before-test") {
    RemoveTree(saved_);
    moved_ = ::MoveFileA(path_.c_str(), saved_.c_str()) != FALSE;
    for (const char* sub : {"", "\\Window1", "\\Window2", "\\Window3", "\\Recommended"})
        ::CreateDirectoryA((path_ + sub).c_str(), nullptr);
}

// The test's folder is removed first, so the saved one can be moved back to the same path.
ScopedDataFolder::~ScopedDataFolder() {
    RemoveTree(path_);
    if (moved_) ::MoveFileA(saved_.c_str(), path_.c_str());
}

void ScopedDataFolder::Page(const std::string& folder, const std::string& file, const std::string& url) const {
    ASSERT_TRUE(WriteFileBytes(Folder(folder) + "\\" + file, Shortcut(url)));
}

// Recreates what an interrupted save leaves behind: the folder itself, which must not exist yet,
// and the directory whose path SaveMark derives from the folder's UTF-8 path. That path is passed
// through the wide API.
void ScopedDataFolder::LeftBySave(const std::string& folder) const {
    ASSERT_TRUE(::CreateDirectoryA(Folder(folder).c_str(), nullptr)) << folder;
    const std::u8string mark = settings::SaveMark(velfw::AnsiToUtf8(Folder(folder)));
    ASSERT_TRUE(::CreateDirectoryW(velfw::Utf8ToWide(mark).c_str(), nullptr)) << folder;
}

void SettingsProgramTest::Start() { Start(KAVISU_PATH); }

// Start does not assert on the final wait; if the Remove button never appears, the later steps
// fail on their own.
void SettingsProgramTest::Start(const char* path) {
    program = std::make_unique<SaverProcess>(FromUnixPath(path), "");
    ASSERT_TRUE(program->Started()) << program->StartError();
    form = WaitForTopWindow(program->Id(), kFormTitle, kStartMs);
    ASSERT_NE(form, nullptr);
    tabs = FindChildOfClass(form, "TVelunorPageControl");
    ASSERT_NE(tabs, nullptr);
    // The first activation fills the lists; wait until the buttons show it.
    const DWORD start = ::GetTickCount();
    while (!FindChild(form, kRemoveCaption) && ::GetTickCount() - start < kStartMs) ::Sleep(50);
}

// page indexes the heading table without a range check, so it must lie in kBegin..kFinish.
HWND SettingsProgramTest::Sheet(int page) const {
    static const char* const headings[] = {"Welcome to Velunor Setup",
                                           "Setting Up Your Page List for Window 1 ",
                                           "Setting Up Your Page List for Window 2",
                                           "Setting Up Your Page List for Window 3",
                                           "Setting Up Your Advanced Options",
                                           "Setting Up Your Durations",
                                           "Finishing Setup for Velunor"};
    HWND heading = FindChild(form, headings[page], "TVelunorLabel");
    EXPECT_NE(heading, nullptr) << headings[page];
    return heading ? ::GetParent(heading) : nullptr;
}

// Returns the first page whose sheet is shown, or -1 when none is.
int SettingsProgramTest::ShownPage() const {
    for (int page = kBegin; page <= kFinish; ++page)
        if (IsShown(Sheet(page))) return page;
    return -1;
}

// A missing control is recorded as a failure, and the test goes on with a null handle.
HWND SettingsProgramTest::On(int page, const std::string& text, const std::string& cls) const {
    HWND child = FindChild(Sheet(page), text, cls);
    EXPECT_NE(child, nullptr) << text << " on page " << page;
    return child;
}

// Finds the prompt label on window's list page and returns the first control of class cls in the
// same panel as that label.
HWND SettingsProgramTest::InPanel(int window, const std::string& prompt, const std::string& cls) const {
    HWND label = On(kList1 + window - 1, prompt, "TVelunorLabel");
    return label ? FindChildOfClass(::GetParent(label), cls) : nullptr;
}

HWND SettingsProgramTest::ActiveList(int window) const {
    return InPanel(window, "These pages are included in this window's active Page List", "TVelunorListBox");
}

HWND SettingsProgramTest::Candidates(int window) const {
    return InPanel(window, "These Candidate pages could be added to this window's active Page List", "TVelunorListBox");
}

HWND SettingsProgramTest::AddressEdit(int window) const {
    return FindChildOfClass(Sheet(kList1 + window - 1), "TVelunorEdit");
}

// When the button is missing, On has already recorded the failure, so nothing is clicked.
void SettingsProgramTest::Click(int page, const std::string& caption) {
    HWND button = On(page, caption);
    if (button) {
        ASSERT_TRUE(ClickButton(button));
    }
}

// The page-time label is the first label on "Begin Setup" that starts at or right of the "2
// minutes" label and overlaps it vertically, compared in screen coordinates.
HWND SettingsProgramTest::PageTimeLabel() const {
    RECT end = {};
    if (!::GetWindowRect(On(kBegin, "2 minutes", "TVelunorLabel"), &end)) return nullptr;
    for (HWND child : ChildWindows(Sheet(kBegin))) {
        RECT r = {};
        if (ClassOf(child) == "TVelunorLabel" && ::GetWindowRect(child, &r) && r.left >= end.right &&
            r.top < end.bottom && r.bottom > end.top)
            return child;
    }
    ADD_FAILURE() << "no label beside \"2 minutes\"";
    return nullptr;
}

// Counts across the whole form, including labels on sheets that are not shown.
size_t SettingsProgramTest::LabelsReading(const std::string& text) const {
    size_t n = 0;
    for (HWND child : ChildWindows(form))
        if (ClassOf(child) == "TVelunorLabel" && WindowText(child) == text) ++n;
    return n;
}

// code starts at 1, so a code that WaitForExit never fills in does not pass as 0.
void SettingsProgramTest::ExpectEnds(DWORD ms) {
    DWORD code = 1;
    EXPECT_TRUE(program->WaitForExit(ms, &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace testing_support

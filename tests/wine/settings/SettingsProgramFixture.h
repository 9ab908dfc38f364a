// The settings program as a user meets it: started in a process of its own
// on registry values and page-list folders made here, read and driven
// through its windows, and judged by what it leaves in the registry and on
// disk. The fixture every black-box test of the program starts from.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SaverProcess.h"
#include "SettingsRegistry.h"

namespace testing_support {

inline constexpr DWORD kStartMs = 20000;
inline constexpr DWORD kBoxMs = 10000;
inline constexpr DWORD kExitMs = 10000;
inline constexpr char kFormTitle[] = "Velunor Setup - tmp";
inline constexpr char kRemoveCaption[] = "Click here to &remove\rhighlighted entry from  page\rlist";
inline constexpr char kAddCaption[] = "Click here to &add highlighted\r page to the active page list";
inline constexpr char kAddOneCaption[] = "Click here to a&dd it to the active page list";

enum Page { kBegin, kList1, kList2, kList3, kAdvanced, kDurations, kFinish };

// A folder's files: name to contents.
using Files = std::map<std::string, std::string>;

// The file names and contents of a folder (no sub-folders here).
Files FolderFiles(const std::string& folder);
// The same, the names as the disk spells them (in any script).
std::map<std::wstring, std::string> WideFolderFiles(const std::string& folder);

std::string Shortcut(const std::string& url);

std::vector<std::string> Sorted(std::vector<std::string> items);

// Runs the screen saver's test build, which logs each navigation, on what the
// folders and the registry hold now, until each pane has navigated to its
// address (at most the start time), and ends it.
void ExpectSaverShows(const std::vector<std::pair<std::string, std::string>>& paneAddresses);

// The product's data folder below Favorites, set aside for the test and put
// back afterwards.
class ScopedDataFolder {
public:
    ScopedDataFolder();
    ~ScopedDataFolder();
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;
    std::string Folder(const std::string& name) const { return path_ + "\\" + name; }
    void Page(const std::string& folder, const std::string& file, const std::string& url) const;
    // A folder beside a window folder ("Window1.new", "Window1.old") as a
    // save of the program leaves it: with the save's mark in it.
    void LeftBySave(const std::string& folder) const;

private:
    std::string path_;
    std::string saved_;
    bool moved_ = false;
};

class SettingsProgramTest : public ::testing::Test {
protected:
    // Starts the program, or the build at `path`, and finds its form and page control.
    void Start();
    void Start(const char* path);
    // A page's window by its heading: the page control brings the shown
    // page to the front, so the order of the windows says nothing.
    HWND Sheet(int page) const;
    int ShownPage() const;
    HWND On(int page, const std::string& text, const std::string& cls = "") const;
    // The control of `cls` in the panel that `prompt` heads on window `window`'s page.
    HWND InPanel(int window, const std::string& prompt, const std::string& cls) const;
    HWND ActiveList(int window) const;
    HWND Candidates(int window) const;
    HWND AddressEdit(int window) const;
    void Click(int page, const std::string& caption);
    // LInterScreen: the label right of the slider's end label "2 minutes".
    HWND PageTimeLabel() const;
    size_t LabelsReading(const std::string& text) const;
    // The program ends, with code 0, within `ms`.
    void ExpectEnds(DWORD ms = kExitMs);

    SettingsRegistry registry;
    ScopedDataFolder data;
    std::unique_ptr<SaverProcess> program;
    HWND form = nullptr;
    HWND tabs = nullptr;
};

}  // namespace testing_support

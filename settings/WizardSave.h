// The save button's course: refuse a window in use without a page, write the
// display settings, rewrite all three page-list folders, and end the program
// only when all of it was saved, so a failed save can be retried or discarded
// with the user's edits still on the form. No Windows here.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PageListSave.h"
#include "WizardRules.h"

namespace settings {

// Per window, the files the form read its pages from.
using ReadWindows = std::array<std::vector<ReadPage>, kMaxWindows>;

struct SaveRequest {
    int WindowCount = 1;
    ActiveLists Lists;      // every list is saved, also of windows not in use
    ActiveLists Loaded;     // the lists as the folders gave them, or as last saved
    std::u8string DataDir;  // ends in a backslash
    ReadWindows Read;       // what the form read from each window folder
};

struct SaveOutcome {
    std::optional<EmptyListRefusal> Refusal;  // nothing was written
    // To show one after the other: what could not be saved (the program
    // stays open), then what a save kept that it would have removed.
    std::vector<std::u8string> Messages;
    std::vector<std::u8string> Notes;
    bool EndProgram = false;
    ReadWindows Read;    // what the windows' folders hold of the form's lists now
    ActiveLists Loaded;  // the lists as the folders hold them now
};

// A window's pages as the form gets them at start.
struct LoadedPageList {
    std::vector<std::wstring> Pages;      // the list to show
    std::vector<ReadPage> Read;           // the files they came from
    std::vector<std::u8string> Messages;  // for the user
};

// Finishes or undoes, in each of the three window folders below `dataDir`,
// a save that ended half way, then reads each window's pages: for a window
// that stays half done every page it has on disk, with why and where they
// are; for files or folders that could not be read, what stays unshown.
std::array<LoadedPageList, kMaxWindows> LoadPageLists(IPageListFiles& files, const std::u8string& dataDir);

// `writeDisplaySettings` writes the registry values and says whether all were
// written. A list the user did not change is not saved again (only a save
// of it left half done is finished).
SaveOutcome SaveChanges(const SaveRequest& request, const std::function<bool()>& writeDisplaySettings,
                        IPageListFiles& files);

}  // namespace settings

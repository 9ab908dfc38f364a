// Saving the settings program's work: the display settings into the registry
// and the three page lists into the window folders, on disk. Folders and
// addresses here are ANSI; the page-list file layer below works in UTF-8
// (std::u8string), and the texts for the user it gives (which may name files
// as the disk spells them) stay in UTF-8.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "DisplaySettings.h"
#include "WizardSave.h"

namespace settings {

// Deletes every file of `folder` and of its sub-folders at any depth; keeps
// the folders and never enters a junction or symbolic link. False when a
// file could not be deleted or a folder could not be listed.
bool ClearFolder(const std::string& folder);

// The pages of the window folder `folder` (ending in a backslash) as the
// form reads them.
WindowPages ReadWindowPages(const std::string& folder);

// Saves `entries` in the window folder `folder` (ending in a backslash),
// removing only files of `read` (see SavePageList of the file layer); on
// failure the folder keeps its old pages and `failure` says why.
bool SavePageList(const std::string& folder, const std::vector<std::string>& entries, std::vector<ReadPage>& read,
                  std::u8string& failure);

// The three window folders below `dataDir`, each recovered from a save left
// half done and read, with what to tell the user.
std::array<LoadedPageList, kMaxWindows> LoadPageLists(const std::string& dataDir);

// The whole save: the empty-list refusal, the registry values of `settings`,
// then all three page lists. The outcome says what to show and whether the
// program may end.
SaveOutcome SaveSettingsAndPageLists(const SaveRequest& request, const globals::TDisplaySettings& settings);

}  // namespace settings

// Saving the settings program's work: the display settings into the registry
// and the three page lists into the window folders, on disk. The data folder
// here is ANSI; the page-list file layer below works in UTF-8
// (std::u8string), and the texts for the user it gives (which may name files
// as the disk spells them) stay in UTF-8.
#pragma once

#include <array>
#include <string>

#include "DisplaySettings.h"
#include "WizardSave.h"

namespace settings {

// The three window folders below `dataDir`, each recovered from a save left
// half done and read, with what to tell the user.
std::array<LoadedPageList, kMaxWindows> LoadPageLists(const std::string& dataDir);

// The whole save: the empty-list refusal, the registry values of `settings`,
// then the page lists. The outcome says what to show and whether the program
// may end.
SaveOutcome SaveSettingsAndPageLists(const SaveRequest& request, const globals::TDisplaySettings& settings);

}  // namespace settings

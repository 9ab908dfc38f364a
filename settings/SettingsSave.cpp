/*
 * Gives the save and load entry points the disk-backed file layer, making a fresh
 * TFilePageListFiles for each call.
 */
#include "SettingsSave.h"

#include "DisplaySettingsRegistry.h"
#include "PageListFiles.h"
#include "WideText.h"

namespace settings {

std::array<LoadedPageList, kMaxWindows> LoadPageLists(const std::string& dataDir) {
    TFilePageListFiles files;
    return LoadPageLists(files, velfw::AnsiToUtf8(dataDir));
}

SaveOutcome SaveSettingsAndPageLists(const SaveRequest& request, const globals::TDisplaySettings& settings) {
    TFilePageListFiles files;
    // The registry write goes in as a callback that holds `settings` by reference, so SaveChanges
    // chooses when it runs, within this call.
    return SaveChanges(
        request, [&settings] { return globals::WriteDisplaySettingsToRegistry(settings); }, files);
}

}  // namespace settings

#include "SettingsSave.h"

#include "DisplaySettingsRegistry.h"
#include "PageListFiles.h"
#include "WideText.h"

namespace settings {

bool ClearFolder(const std::string& folder) {
    TFilePageListFiles files;
    return ClearFolder(files, velfw::AnsiToUtf8(folder));
}

WindowPages ReadWindowPages(const std::string& folder) {
    TFilePageListFiles files;
    WindowPages pages;
    ReadWindowPages(files, velfw::AnsiToUtf8(folder), pages);
    return pages;
}

bool SavePageList(const std::string& folder, const std::vector<std::string>& entries, std::vector<ReadPage>& read,
                  std::u8string& failure) {
    TFilePageListFiles files;
    return SavePageList(files, velfw::AnsiToUtf8(folder), entries, read, failure);
}

std::array<LoadedPageList, kMaxWindows> LoadPageLists(const std::string& dataDir) {
    TFilePageListFiles files;
    return LoadPageLists(files, velfw::AnsiToUtf8(dataDir));
}

SaveOutcome SaveSettingsAndPageLists(const SaveRequest& request, const globals::TDisplaySettings& settings) {
    TFilePageListFiles files;
    return SaveChanges(
        request, [&settings] { return globals::WriteDisplaySettingsToRegistry(settings); }, files);
}

}  // namespace settings

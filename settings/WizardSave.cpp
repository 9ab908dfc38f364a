#include "WizardSave.h"

#include "PageListRules.h"

namespace settings {

namespace {

std::string Joined(const std::vector<std::string>& texts, const char* between) {
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : between) + text;
    return joined;
}

}  // namespace

std::array<LoadedPageList, kMaxWindows> LoadPageLists(IPageListFiles& files, const std::string& dataDir) {
    std::array<LoadedPageList, kMaxWindows> lists;
    for (int window = 1; window <= kMaxWindows; ++window) {
        LoadedPageList& list = lists[static_cast<size_t>(window - 1)];
        const std::string folder = globals::WindowPagesFolder(dataDir, window);
        const std::string name = "the Page List for Window " + std::to_string(window);
        std::string failure;
        const bool recovered = RecoverPageList(files, folder, failure);
        WindowPages pages;
        ReadWindowPages(files, folder, pages);
        if (!recovered)
            list.Messages.push_back("Unable to recover " + name + ". " + failure + ". Its pages are in " +
                                    Joined(pages.Folders, " and "));
        if (!pages.Unread.empty())
            list.Messages.push_back("Unable to read every page of " + name + ": " + Joined(pages.Unread, ", ") +
                                    ". These pages are not shown, and a save leaves them as they are.");
        for (const std::string& unlisted : pages.Unlisted)
            list.Messages.push_back("Unable to list every page of " + name + " in " + unlisted +
                                    ". The pages not shown stay as they are.");
        list.Pages = std::move(pages.Addresses);
        list.Read = std::move(pages.Files);
    }
    return lists;
}

SaveOutcome SaveChanges(const SaveRequest& request, const std::function<bool()>& writeDisplaySettings,
                        IPageListFiles& files) {
    SaveOutcome outcome;
    outcome.Read = request.Read;
    outcome.Refusal = RefuseSave(request.WindowCount, request.Lists);
    if (outcome.Refusal) return outcome;

    if (!writeDisplaySettings()) outcome.Messages.push_back(kUnableToSaveChanges);
    for (int window = 1; window <= kMaxWindows; ++window) {
        const size_t i = static_cast<size_t>(window - 1);
        std::string failure;
        if (!SavePageList(files, globals::WindowPagesFolder(request.DataDir, window), request.Lists[i],
                          outcome.Read[i], failure))
            outcome.Messages.push_back(PageListFailureMessage(failure));
    }
    outcome.EndProgram = outcome.Messages.empty();
    return outcome;
}

}  // namespace settings

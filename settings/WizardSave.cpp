/*
 * Loads the three windows' page lists at start and saves them back, turning the page-list results
 * into messages for the user. LoadPageLists first finishes or undoes any half-done save in each
 * window folder, then reads that folder. SaveChanges refuses through RefuseSave before anything is
 * written, writes the display settings, and then, for each window, either only recovers an
 * unchanged list or saves the edited one. The Read and Loaded arrays carried in SaveOutcome are
 * what the next save compares against, so a retry rewrites only the lists that still differ.
 */
#include "WizardSave.h"

#include "PageListRules.h"
#include "SysUtils.h"

namespace settings {

std::array<LoadedPageList, kMaxWindows> LoadPageLists(IPageListFiles& files, const std::u8string& dataDir) {
    std::array<LoadedPageList, kMaxWindows> lists;
    for (int window = 1; window <= kMaxWindows; ++window) {
        LoadedPageList& list = lists[static_cast<size_t>(window - 1)];
        const std::u8string folder = globals::WindowPagesFolder(dataDir, window);
        const std::u8string name = u8"the Page List for Window " + velfw::BytesAsUtf8(std::to_string(window));
        std::u8string failure;
        // Recovery runs before the read, so the read sees the folder as recovery left it; the
        // pages are read even when recovery fails, and the message then names the folders they
        // were found in.
        const bool recovered = RecoverPageList(files, folder, failure);
        WindowPages pages;
        ReadWindowPages(files, folder, pages);
        if (!recovered)
            list.Messages.push_back(u8"Unable to recover " + name + u8". " + failure + u8". Its pages are in " +
                                    Joined(pages.Folders, u8" and "));
        if (!pages.Unread.empty())
            list.Messages.push_back(u8"Unable to read every page of " + name + u8": " + Joined(pages.Unread, u8", ") +
                                    u8". These pages are not shown, and a save leaves them as they are.");
        for (const std::u8string& unlisted : pages.Unlisted)
            list.Messages.push_back(u8"Unable to list every page of " + name + u8" in " + unlisted +
                                    u8". The pages not shown stay as they are.");
        for (const std::u8string& notSave : pages.NotSaves)
            list.Messages.push_back(notSave + u8" was not left by a save of " + name +
                                    u8". It is left as it is, and its pages are not shown.");
        // Moved out last, after the messages above have used the other parts of pages.
        list.Pages = std::move(pages.Addresses);
        list.Read = std::move(pages.Files);
    }
    return lists;
}

SaveOutcome SaveChanges(const SaveRequest& request, const std::function<bool()>& writeDisplaySettings,
                        IPageListFiles& files) {
    SaveOutcome outcome;
    // Starts from the request's snapshot, so a refusal or a failed window returns the earlier Read
    // and Loaded for that window.
    outcome.Read = request.Read;
    outcome.Loaded = request.Loaded;
    outcome.Refusal = RefuseSave(request.WindowCount, request.Lists);
    if (outcome.Refusal) return outcome;

    // A failed write of the display settings adds a message but does not stop the page lists from
    // being saved.
    if (!writeDisplaySettings()) outcome.Messages.push_back(kUnableToSaveChanges);
    for (int window = 1; window <= kMaxWindows; ++window) {
        const size_t i = static_cast<size_t>(window - 1);
        const std::u8string folder = globals::WindowPagesFolder(request.DataDir, window);
        const std::u8string name = u8"the Page List for Window " + velfw::BytesAsUtf8(std::to_string(window));
        std::u8string failure;
        // The list equals what was loaded or last saved, so nothing is written; only a save of it
        // left half done is finished.
        if (request.Lists[i] == request.Loaded[i]) {
            if (!RecoverPageList(files, folder, failure)) outcome.Messages.push_back(PageListFailureMessage(failure));
            continue;
        }
        SaveNotes notes;
        // Loaded moves forward only on success, so a failed window still differs on the next
        // attempt and is saved again.
        if (SavePageList(files, folder, request.Lists[i], outcome.Read[i], failure, notes))
            outcome.Loaded[i] = request.Lists[i];
        else
            outcome.Messages.push_back(PageListFailureMessage(failure));
        // Notes report pages that were kept instead of removed; they never stop the program from
        // ending.
        if (!notes.Changed.empty())
            outcome.Notes.push_back(u8"Another program changed these pages of " + name + u8", so they are kept as " +
                                    u8"they are now: " + Joined(notes.Changed, u8", "));
        if (!notes.ReadOnly.empty())
            outcome.Notes.push_back(u8"Unable to remove these pages of " + name + u8", as they are read-only: " +
                                    Joined(notes.ReadOnly, u8", "));
        if (!notes.Held.empty())
            outcome.Notes.push_back(u8"Unable to remove these pages of " + name +
                                    u8", as another program has them open: " + Joined(notes.Held, u8", "));
    }
    // Only Messages decide this: with no failure the program ends even if Notes were added.
    outcome.EndProgram = outcome.Messages.empty();
    return outcome;
}

}  // namespace settings

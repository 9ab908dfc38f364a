/*
 * Pure decision helpers for the setup wizard: mapping pages to windows, tab visibility, Next and
 * Back targets, refusals for empty lists, and captions derived from control values. ListWindow
 * undoes ListPage and feeds TabVisible, RefuseTabChange and, through RefusalFor, the page a
 * refusal shows. TabVisible and RefuseSave share one rule: window 1 always counts as in use.
 * ChooseWindowCount is the only function that changes state.
 */
#include "WizardRules.h"

#include "SysUtils.h"

namespace settings {

// Relies on List1, List2 and List3 being consecutive in the enum, so window 2 gives List1 + 1 =
// List2; only windows 1 to 3 map to a page-list page.
WizardPage ListPage(int window) { return static_cast<WizardPage>(static_cast<int>(WizardPage::List1) + window - 1); }

std::optional<int> ListWindow(WizardPage page) {
    switch (page) {
        case WizardPage::List1: return 1;
        case WizardPage::List2: return 2;
        case WizardPage::List3: return 3;
        default: return std::nullopt;
    }
}

bool TabVisible(WizardPage page, int windowCount) {
    auto window = ListWindow(page);
    // Pages that are not page lists always show, and List1 shows even with a count of 0; for
    // example, TabVisible(List3, 2) is false.
    return !window || *window == 1 || *window <= windowCount;
}

std::optional<WizardPage> NextPage(WizardPage on, int windowCount) {
    switch (on) {
        case WizardPage::Begin: return windowCount >= 1 ? WizardPage::List1 : WizardPage::Finish;
        case WizardPage::List1: return windowCount >= 2 ? WizardPage::List2 : WizardPage::Finish;
        // Only a count of exactly 3 reaches List3; with a count of 2, Next on List2 leads to
        // Finish.
        case WizardPage::List2: return windowCount == 3 ? WizardPage::List3 : WizardPage::Finish;
        case WizardPage::List3: return WizardPage::Finish;
        default: return std::nullopt;
    }
}

std::optional<WizardPage> BackPage(WizardPage on) {
    switch (on) {
        case WizardPage::List1: return WizardPage::Begin;
        case WizardPage::List2: return WizardPage::List1;
        case WizardPage::List3: return WizardPage::List2;
        default: return std::nullopt;
    }
}

void ChooseWindowCount(WizardState& state, int count) {
    state.WindowCount = count;
    // Any count change sends the wizard back to Begin, whatever page was active; the lists
    // themselves are not touched.
    state.ActivePage = WizardPage::Begin;
}

bool HasPage(const std::vector<std::wstring>& list) {
    for (const std::wstring& entry : list)
        if (!velfw::Trim(entry).empty()) return true;
    return false;
}

std::string EmptyListMessage(int window) {
    return "You must have at least one page in your Page List for Window " + velfw::IntToStr(window) + ".";
}

namespace {
EmptyListRefusal RefusalFor(int window) { return {window, ListPage(window), EmptyListMessage(window)}; }
}  // namespace

std::optional<EmptyListRefusal> RefuseTabChange(WizardPage leaving, const ActiveLists& lists) {
    auto window = ListWindow(leaving);
    // Pages that are not page lists are never refused; window is 1 to 3 here, so the index 0 to 2
    // is in range.
    if (!window || HasPage(lists[*window - 1])) return std::nullopt;
    return RefusalFor(*window);
}

std::optional<EmptyListRefusal> RefuseSave(int windowCount, const ActiveLists& lists) {
    for (int window = 1; window <= kMaxWindows; ++window) {
        const bool inUse = window == 1 || window <= windowCount;
        // Windows are checked from 1 to 3, so only the first empty window in use is reported;
        // window 1 is checked even with a count of 0.
        if (inUse && !HasPage(lists[window - 1])) return RefusalFor(window);
    }
    return std::nullopt;
}

std::string PageTimeLabel(int seconds) { return velfw::IntToStr(seconds) + " seconds"; }

std::string MultiLineCaption(const std::string& designed) {
    std::string caption = designed;
    for (size_t at = caption.find("\\n"); at != std::string::npos; at = caption.find("\\n", at + 1))
        caption.replace(at, 2, "\r");
    return caption;
}

}  // namespace settings

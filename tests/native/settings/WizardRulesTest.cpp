/*
 * Checks the settings wizard's page rules from WizardRules.h: where Next and Back lead for one,
 * two or three windows, which list tabs show, when leaving a tab or saving is refused and with
 * what message, and how time labels and button captions are formatted. Each test runs a table of
 * cases through the free functions. A failure is tagged with the page name and window count, so
 * the failing row can be read from the output alone. The functions take plain values or a small
 * state struct, so the tests do not depend on each other's order.
 */
#include <gtest/gtest.h>

#include "WizardRules.h"

using namespace settings;

namespace {
using P = WizardPage;
constexpr std::optional<WizardPage> kNone = std::nullopt;

const char* NameOf(WizardPage page) {
    // The page is cast to int and used as an index, so this array must follow the order of
    // WizardPage's enumerators; a reordered enum makes failure messages name the wrong page.
    static const char* const names[] = {"Begin", "List1", "List2", "List3", "Advanced", "Durations", "Finish"};
    return names[static_cast<int>(page)];
}
}  // namespace

TEST(WizardRules, NextAndBackOnEveryPageForOneTwoAndThreeWindows) {
    struct Case {
        WizardPage on;
        int windows;
        std::optional<WizardPage> next;
        std::optional<WizardPage> back;
    };
    // From List1, Next jumps to Finish with one window but goes to List2 with two or three
    // windows; List2 goes on to List3 only with three. Advanced, Durations and Finish have neither
    // a Next nor a Back target (kNone), so those pages are left only by their tabs.
    const Case cases[] = {
        {P::Begin, 1, P::List1, kNone},     {P::Begin, 2, P::List1, kNone},     {P::Begin, 3, P::List1, kNone},
        {P::List1, 1, P::Finish, P::Begin}, {P::List1, 2, P::List2, P::Begin},  {P::List1, 3, P::List2, P::Begin},
        {P::List2, 1, P::Finish, P::List1}, {P::List2, 2, P::Finish, P::List1}, {P::List2, 3, P::List3, P::List1},
        {P::List3, 1, P::Finish, P::List2}, {P::List3, 2, P::Finish, P::List2}, {P::List3, 3, P::Finish, P::List2},
        {P::Advanced, 1, kNone, kNone},     {P::Advanced, 3, kNone, kNone},     {P::Durations, 2, kNone, kNone},
        {P::Finish, 1, kNone, kNone},       {P::Finish, 3, kNone, kNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextPage(c.on, c.windows), c.next) << NameOf(c.on) << " with " << c.windows;
        // BackPage takes no window count, so its answer for a page must match every row with that
        // page whatever the window count.
        EXPECT_EQ(BackPage(c.on), c.back) << NameOf(c.on);
    }
}

TEST(WizardRules, ListTabsShowForTheWindowsInUse) {
    struct Case {
        int windows;
        bool list2;
        bool list3;
    };
    // List2 shows from two windows on and List3 only at three; the inner loop checks that the
    // other five pages show at every count.
    const Case cases[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(TabVisible(P::List2, c.windows), c.list2) << c.windows;
        EXPECT_EQ(TabVisible(P::List3, c.windows), c.list3) << c.windows;
        for (WizardPage always : {P::Begin, P::List1, P::Advanced, P::Durations, P::Finish})
            EXPECT_TRUE(TabVisible(always, c.windows)) << NameOf(always) << " with " << c.windows;
    }
}

TEST(WizardRules, ChoosingAWindowCountShowsBeginSetup) {
    // Choosing two windows from Begin keeps Begin active and makes List2's tab visible at once.
    WizardState state{1, P::Begin};
    ChooseWindowCount(state, 2);
    EXPECT_EQ(state.WindowCount, 2);
    EXPECT_EQ(state.ActivePage, P::Begin);
    EXPECT_TRUE(TabVisible(P::List2, state.WindowCount));
}

TEST(WizardRules, LeavingAListWithoutAPageByTabIsRefused) {
    struct Case {
        WizardPage leaving;
        ActiveLists lists;
        int refusedWindow;  // 0: allowed
    };
    // Only the list of the page being left is checked. A list holding only whitespace counts as
    // empty, while one non-blank entry is enough, even with padding and an empty string beside it.
    // Non-list pages are never refused.
    const Case cases[] = {
        {P::List1, {}, 1},
        {P::List2, {{{L"http://a"}, {}, {}}}, 2},
        {P::List3, {{{L"http://a"}, {L"http://b"}, {}}}, 3},
        {P::List1, {{{L"  \t"}, {}, {}}}, 1},  // a blank entry is no page
        {P::List1, {{{L"", L" http://a "}, {}, {}}}, 0},
        {P::List2, {{{}, {L"x"}, {}}}, 0},  // only the page being left counts
        {P::Begin, {}, 0},
        {P::Advanced, {}, 0},
        {P::Finish, {}, 0},
    };
    for (const Case& c : cases) {
        auto refusal = RefuseTabChange(c.leaving, c.lists);
        if (c.refusedWindow == 0) {
            EXPECT_FALSE(refusal) << NameOf(c.leaving);
            continue;
        }
        ASSERT_TRUE(refusal) << NameOf(c.leaving);
        EXPECT_EQ(refusal->Window, c.refusedWindow);
        EXPECT_EQ(refusal->Page, c.leaving);
        // The window number is spliced into the message, so for List3 it ends in "Window 3.".
        EXPECT_EQ(refusal->Message, "You must have at least one page in your Page List for Window " +
                                        std::to_string(c.refusedWindow) + ".");
    }
    // Next moves on from an empty list: it never asks.
    EXPECT_EQ(NextPage(P::List1, 1), P::Finish);
}

TEST(WizardRules, SavingNeedsAPageInWindowOneAndInEveryWindowInUse) {
    const std::vector<std::wstring> page{L"http://a"};
    const std::vector<std::wstring> blank{L" "};
    const std::vector<std::wstring> none;
    struct Case {
        int windows;
        ActiveLists lists;
        int refusedWindow;  // 0: saves
        WizardPage shown;
    };
    // Unlike a tab change, a save checks window 1 and then each window up to the count, stopping
    // at the first empty list and naming its page. For example, three windows with lists page,
    // page, none are refused at window 3 and show List3. Lists beyond the count are not checked.
    const Case cases[] = {
        {1, {page, none, none}, 0, P::Begin},   // lists 2 and 3 unused: no check
        {3, {none, none, none}, 1, P::List1},   // window 1 first
        {1, {blank, page, page}, 1, P::List1},  // a blank entry writes no file
        {2, {page, none, none}, 2, P::List2},
        {2, {page, blank, none}, 2, P::List2},
        {2, {page, page, none}, 0, P::Begin},
        {3, {page, page, none}, 3, P::List3},
        {3, {page, page, {L"", L"http://c"}}, 0, P::Begin},
    };
    for (const Case& c : cases) {
        auto refusal = RefuseSave(c.windows, c.lists);
        if (c.refusedWindow == 0) {
            EXPECT_FALSE(refusal) << c.windows;
            continue;
        }
        ASSERT_TRUE(refusal) << c.windows;
        EXPECT_EQ(refusal->Window, c.refusedWindow);
        EXPECT_EQ(refusal->Page, c.shown);
        EXPECT_EQ(refusal->Message, EmptyListMessage(c.refusedWindow));
    }
}

TEST(WizardRules, PageTimeLabelIsAlwaysInSeconds) {
    // The label stays in seconds past a minute: 120 is not turned into minutes.
    EXPECT_EQ(PageTimeLabel(10), "10 seconds");
    EXPECT_EQ(PageTimeLabel(45), "45 seconds");
    EXPECT_EQ(PageTimeLabel(120), "120 seconds");
}

TEST(WizardRules, MarkersInButtonCaptionsBecomeLineBreaks) {
    struct Case {
        std::string designed;
        std::string shown;
    };
    // A literal backslash-n becomes a carriage return. A doubled backslash followed by n keeps one
    // backslash and then breaks the line. Other escapes such as \t or \N and the & accelerator
    // mark stay as written. The first two rows fix the exact text shown for the shipped captions.
    const Case cases[] = {
        {kRemoveButtonCaption, "Click here to &remove\rhighlighted entry from  page\rlist"},
        {kAddButtonCaption, "Click here to &add highlighted\r page to the active page list"},
        {"Click here to a&dd it to the active page list", "Click here to a&dd it to the active page list"},
        {"a\\n\\nb", "a\r\rb"},
        {"\\n", "\r"},
        {"back\\\\n", "back\\\r"},  // a doubled backslash keeps one
        {"new\\t\\N", "new\\t\\N"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MultiLineCaption(c.designed), c.shown) << c.designed;
}

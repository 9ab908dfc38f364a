// Editing the settings and moving between the wizard's pages: Next and
// Back, the tabs, the page lists' add, remove and add-one buttons, their
// highlights and scroll positions, discarding, the glyphs and the page time.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MessageBoxes.h"
#include "SettingsProgramFixture.h"
#include "SettingsRegistry.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

// With the whole settings key deleted, the program starts from no stored values. The test then
// checks that there is a single form with a fixed, icon-less frame, the five tabs of the
// one-window layout, and each list page's controls.
TEST_F(SettingsProgramTest, WithoutKeyOneWindowAndTheDesignedControls) {
    DeleteRegTree(HKEY_LOCAL_MACHINE, kKaviKey);
    Start();
    EXPECT_EQ(TopWindowsTitled(program->Id(), kFormTitle).size(), 1u);
    const LONG style = ::GetWindowLongA(form, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0)
        << "a fixed frame without border icons";
    EXPECT_EQ(TabCount(tabs), 5);  // "Page List 2" and "Page List 3" hidden
    EXPECT_EQ(ShownPage(), kBegin);
    EXPECT_TRUE(IsChecked(On(kBegin, "One Window")));
    EXPECT_FALSE(IsChecked(On(kAdvanced, "Turn off scrolling ")));
    // The page time reached the slider as 0: its minimum shows.
    EXPECT_EQ(LabelsReading("10 seconds"), 2u);
    // All three list pages are visited, even though two of them have no tab. On looks the buttons
    // up by caption and records a failure for any that is missing, so its return values are not
    // needed.
    for (int window = 1; window <= 3; ++window) {
        // Window 1 gives kList1 and window 3 gives kList1 + 2, the third list page's heading in
        // Sheet.
        const int page = kList1 + window - 1;
        On(page, kRemoveCaption);
        On(page, kAddCaption);
        On(page, kAddOneCaption);  // no marker: as designed
        EXPECT_EQ(WindowText(AddressEdit(window)), "http://");
    }
}

// The tab count is five plus one per window beyond the first: DType " 2 " gives 6 tabs despite the
// spaces, while "0", "4" and "x" all give the five tabs of one window. The page time takes 45, 120
// and " 60" as given, and shows the slider's 10-second minimum for 130 and "abc".
TEST_F(SettingsProgramTest, RegistryValuesReachTheControls) {
    struct Case {
        std::map<std::string, std::string> values;
        int tabs;
        bool scrollOff;
        const char* pageTime;
    } cases[] = {
        {{{"DType", " 2 "}, {"Scroll", "y"}, {"InterScreenT", "45"}}, 6, false, "45 seconds"},
        {{{"DType", "3"}, {"Scroll", "Y"}, {"InterScreenT", "120"}}, 7, false, "120 seconds"},
        {{{"DType", "0"}, {"InterScreenT", "130"}}, 5, true, "10 seconds"},  // no "Scroll": checked
        {{{"DType", "4"}, {"Scroll", "n"}, {"InterScreenT", "abc"}}, 5, true, "10 seconds"},
        {{{"DType", "x"}, {"Scroll", "y"}, {"InterScreenT", " 60"}}, 5, false, "60 seconds"},
    };
    for (const auto& c : cases) {
        // Each case starts from an emptied key, so no value from the previous case carries over.
        registry.Clear();
        for (const auto& [name, value] : c.values) registry.Setting(name, value);
        Start();
        // Every case sets "DType", so at() finds it, and failures are labelled with that value.
        SCOPED_TRACE(c.values.at("DType"));
        EXPECT_EQ(TabCount(tabs), c.tabs);
        EXPECT_EQ(IsChecked(On(kAdvanced, "Turn off scrolling ")), c.scrollOff);
        EXPECT_EQ(WindowText(PageTimeLabel()), c.pageTime);
        // The program object is released before the next case starts a new one.
        program.reset();
    }
}

// Next is clicked on each page of the expected path. Then, from the last list page, Back is
// clicked down to "Begin Setup", one page at a time.
TEST_F(SettingsProgramTest, NextAndBackFollowTheWindowCount) {
    struct Case {
        const char* count;
        std::vector<int> forward;  // pages Next passes from "Begin Setup"
    } cases[] = {
        {"1", {kBegin, kList1, kFinish}},
        {"2", {kBegin, kList1, kList2, kFinish}},
        {"3", {kBegin, kList1, kList2, kList3, kFinish}},
    };
    for (const auto& c : cases) {
        registry.Clear();
        registry.Setting("DType", c.count);
        Start();
        SCOPED_TRACE(c.count);
        for (size_t i = 0; i + 1 < c.forward.size(); ++i) {
            Click(c.forward[i], "&Next");
            EXPECT_EQ(ShownPage(), c.forward[i + 1]);
        }
        // Back from the last list page walks down to "Begin Setup".
        const int lastList = c.forward[c.forward.size() - 2];
        if (lastList != kBegin) {
            // StepToTab takes a tab index. Begin Setup and the shown list pages fill the first
            // tabs in order, so here the page number doubles as the tab index.
            ASSERT_TRUE(StepToTab(tabs, lastList));
            // For count "3" this clicks Back on kList3, kList2 and kList1, expecting kList2,
            // kList1 and kBegin in turn.
            for (int page = lastList; page > kBegin; --page) {
                Click(page, "&Back");
                EXPECT_EQ(ShownPage(), page - 1);
            }
        }
        program.reset();
    }
}

// No pages are stored, so window 1's active list is empty. Stepping to another tab must raise the
// warning box and stay put, while Next must move on to Finish Setup without any box.
TEST_F(SettingsProgramTest, LeavingAnEmptyListByTabIsRefusedButNotByNext) {
    registry.Setting("DType", "1");
    Start();
    Click(kBegin, "&Next");
    ASSERT_EQ(ShownPage(), kList1);
    EXPECT_FALSE(StepToTab(tabs, 2));  // "Advanced Setup" with one window
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDOK, kBoxMs),
              "You must have at least one page in your Page List for Window 1.");
    EXPECT_EQ(ShownPage(), kList1);
    Click(kList1, "&Next");
    EXPECT_EQ(ShownPage(), kFinish);
    // A null result shows that the Next click raised no message box.
    EXPECT_EQ(FindMessageBox(BoxOwner::Process(program->Id())), nullptr);
}

TEST_F(SettingsProgramTest, AddOneTakesTheTypedTextAsItIs) {
    Start();
    struct Case {
        const char* typed;
        bool added;
    } cases[] = {{"   ", false},
                 {"http://", true},
                 {"  http://a b.example  ", true},
                 {"http://a.example", true},
                 {"http://a.example", true}};
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), c.typed));
        Click(kList1, kAddOneCaption);
        if (c.added) expected.push_back(c.typed);
        EXPECT_EQ(ListItems(ActiveList(1)), expected) << '"' << c.typed << '"';
        EXPECT_EQ(WindowText(AddressEdit(1)), "http://");
    }
}

TEST_F(SettingsProgramTest, AddAndRemoveMoveSelectedPagesLastFirst) {
    data.Page("Recommended", "a.url", "http://a.example");
    data.Page("Recommended", "b.url", "http://b.example");
    data.Page("Recommended", "c.url", "http://c.example");
    data.Page("Recommended", "d.url", "http://D.example");
    data.Page("Window1", "d.url", "http://d.example");
    Start();
    // The candidate differing only in letter case stays.
    std::vector<std::string> candidates = ListItems(Candidates(1));
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "http://D.example"), candidates.end());
    EXPECT_EQ(ListItems(Candidates(2)).size(), 4u);  // window 2 has an empty list

    // Candidates 0 to 2 are highlighted. Adding them takes index 2 first, so the active list reads
    // d, c[2], c[1], c[0], and only c[3] stays behind.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SelectListItem(Candidates(1), i, true));
    Click(kList1, kAddCaption);
    EXPECT_EQ(ListItems(ActiveList(1)),
              (std::vector<std::string>{"http://d.example", candidates[2], candidates[1], candidates[0]}));
    EXPECT_EQ(ListItems(Candidates(1)), (std::vector<std::string>{candidates[3]}));

    // The last page added is the current item, and selected with it.
    ASSERT_TRUE(SelectListItem(ActiveList(1), 3, false));
    ASSERT_TRUE(SelectListItem(ActiveList(1), 0, true));
    ASSERT_TRUE(SelectListItem(ActiveList(1), 2, true));
    // Removing takes index 2 (c[1]) before index 0 (d). The active list keeps indexes 1 and 3
    // (c[2], c[0]), and the candidates become c[3], c[1], d.
    Click(kList1, kRemoveCaption);
    EXPECT_EQ(ListItems(ActiveList(1)), (std::vector<std::string>{candidates[2], candidates[0]}));
    EXPECT_EQ(ListItems(Candidates(1)), (std::vector<std::string>{candidates[3], candidates[1], "http://d.example"}));
}

// Discard must ask first. Answering No keeps the program running with its edits; answering Yes
// ends it with exit code 0, leaving the registry values and Window1's files byte for byte as
// before.
TEST_F(SettingsProgramTest, DiscardAsksAndLeavesEverythingAsItWas) {
    registry.Setting("DType", "2");
    registry.Setting("InterScreenT", "30");
    data.Page("Window1", "a.url", "http://a.example");
    RegistryTree before;
    ASSERT_TRUE(ReadRegistryTree(HKEY_LOCAL_MACHINE, kKaviKey, before));
    const auto filesBefore = FolderFiles(data.Folder("Window1"));
    Start();
    ASSERT_TRUE(SetWindowTextOf(AddressEdit(1), "http://b.example"));
    Click(kList1, kAddOneCaption);
    ASSERT_TRUE(ClickButton(On(kBegin, "&Discard Changes and Exit")));
    EXPECT_EQ(AnswerMessageBox(program->Id(), IDNO, kBoxMs),
              "Are you sure you want to exit now and discard your changes?");
    EXPECT_TRUE(program->Running());
    EXPECT_EQ(ListItems(ActiveList(1)), (std::vector<std::string>{"http://a.example", "http://b.example"}));

    // The second Discard is clicked on Finish Setup, so both pages' discard buttons are covered.
    ASSERT_TRUE(ClickButton(On(kFinish, "&Discard Changes and Exit")));
    AnswerMessageBox(program->Id(), IDYES, kBoxMs);
    ExpectEnds();
    RegistryTree after;
    ASSERT_TRUE(ReadRegistryTree(HKEY_LOCAL_MACHINE, kKaviKey, after));
    EXPECT_EQ(after.values.size(), before.values.size());
    // operator[] yields empty bytes for a value that vanished, so a missing value also shows up as
    // a mismatch.
    for (const auto& [name, value] : before.values) EXPECT_EQ(after.values[name].bytes, value.bytes) << name;
    EXPECT_EQ(FolderFiles(data.Folder("Window1")), filesBefore);
}

// After Remove and Add, highlights may appear only where the user set them, plus the page just
// added. An Add with nothing highlighted moves nothing.
TEST_F(SettingsProgramTest, AfterRemoveAndAddNothingIsHighlightedThatTheUserDidNotHighlight) {
    data.Page("Recommended", "a.url", "http://a.example");
    data.Page("Recommended", "b.url", "http://b.example");
    data.Page("Window1", "p.url", "http://p.example");
    data.Page("Window1", "q.url", "http://q.example");
    Start();
    const std::vector<std::string> active = ListItems(ActiveList(1));
    ASSERT_EQ(active.size(), 2u);
    const std::vector<std::string> candidates = ListItems(Candidates(1));
    ASSERT_EQ(candidates.size(), 2u);

    ASSERT_TRUE(SelectListItem(ActiveList(1), 0, true));
    Click(kList1, kRemoveCaption);
    // The removed page is appended after the two candidates, and nothing in either list stays
    // highlighted.
    EXPECT_EQ(ListItems(Candidates(1)), (std::vector<std::string>{candidates[0], candidates[1], active[0]}));
    EXPECT_EQ(ListSelection(Candidates(1)), std::vector<bool>(3, false));
    EXPECT_EQ(ListSelection(ActiveList(1)), std::vector<bool>{false});

    // Add with nothing highlighted moves nothing.
    Click(kList1, kAddCaption);
    EXPECT_EQ(ListItems(ActiveList(1)), (std::vector<std::string>{active[1]}));
    EXPECT_EQ(ListItems(Candidates(1)).size(), 3u);

    // Highlighting candidate 1 and adding it makes it the active list's last item and its current
    // one.
    ASSERT_TRUE(SelectListItem(Candidates(1), 1, true));
    Click(kList1, kAddCaption);
    EXPECT_EQ(ListItems(ActiveList(1)), (std::vector<std::string>{active[1], candidates[1]}));
    EXPECT_EQ(ListSelection(ActiveList(1)), (std::vector<bool>{false, true}));  // the page just added
    EXPECT_EQ(ListSelection(Candidates(1)), std::vector<bool>(2, false));
    // Remove again with nothing chosen in the candidates: their list stays unhighlighted.
    Click(kList1, kRemoveCaption);
    EXPECT_EQ(ListItems(ActiveList(1)), (std::vector<std::string>{active[1]}));
    EXPECT_EQ(ListSelection(Candidates(1)), std::vector<bool>(3, false));
}

// Long lists, scrolled down and highlighted by the user: a remove and an add
// move only their pages, and each list stays where the user left it.
TEST_F(SettingsProgramTest, AddAndRemoveKeepEachListsScrollPositionAndTheOtherHighlights) {
    // Forty pages per list are enough for both lists to scroll. Numbering from 100 gives every
    // name three digits.
    constexpr int kPages = 40;
    for (int i = 0; i < kPages; ++i) {
        const std::string n = std::to_string(100 + i);
        data.Page("Window1", "p" + n + ".url", "http://p" + n + ".example");
        data.Page("Recommended", "r" + n + ".url", "http://r" + n + ".example");
    }
    Start();
    HWND active = ActiveList(1), candidates = Candidates(1);
    ASSERT_EQ(ListItems(active).size(), static_cast<size_t>(kPages));
    ASSERT_EQ(ListItems(candidates).size(), static_cast<size_t>(kPages));
    const std::vector<std::string> before = ListItems(active);
    const std::vector<std::string> candidatesBefore = ListItems(candidates);
    // Two items are highlighted in each list before either list is scrolled.
    for (int i : {3, 20}) ASSERT_TRUE(SelectListItem(candidates, i, true));
    for (int i : {12, 15}) ASSERT_TRUE(SelectListItem(active, i, true));
    // Scrolled after the highlights, which bring their item into view.
    const auto top = [](HWND list) { return static_cast<int>(::SendMessageA(list, LB_GETTOPINDEX, 0, 0)); };
    ::SendMessageA(active, LB_SETTOPINDEX, 10, 0);
    ::SendMessageA(candidates, LB_SETTOPINDEX, 5, 0);
    ASSERT_EQ(top(active), 10);
    ASSERT_EQ(top(candidates), 5);
    Click(kList1, kRemoveCaption);
    std::vector<std::string> expected = before;
    // Index 15 is erased before index 12, so index 12 still names the same page. This matches the
    // program, which removes the last highlighted page first.
    expected.erase(expected.begin() + 15);
    expected.erase(expected.begin() + 12);
    EXPECT_EQ(ListItems(active), expected);
    EXPECT_EQ(top(active), 10);
    EXPECT_EQ(ListSelection(active), std::vector<bool>(expected.size(), false));
    std::vector<std::string> expectedCandidates = candidatesBefore;
    // The removed pages go to the candidates' end in the order taken: 15, then 12. Items 3 and 20
    // therefore keep both their positions and their highlights.
    expectedCandidates.push_back(before[15]);
    expectedCandidates.push_back(before[12]);
    EXPECT_EQ(ListItems(candidates), expectedCandidates);
    EXPECT_EQ(top(candidates), 5);
    std::vector<bool> highlighted(expectedCandidates.size(), false);
    highlighted[3] = highlighted[20] = true;  // the user's, on the pages they were on
    EXPECT_EQ(ListSelection(candidates), highlighted);

    // Adding the two highlighted candidates: the candidate list keeps its
    // place, the active list shows the page just added, its current item.
    Click(kList1, kAddCaption);
    // Index 20 is erased before index 3 for the same reason, and the active list receives
    // candidate 20 before candidate 3.
    expectedCandidates.erase(expectedCandidates.begin() + 20);
    expectedCandidates.erase(expectedCandidates.begin() + 3);
    EXPECT_EQ(ListItems(candidates), expectedCandidates);
    EXPECT_EQ(top(candidates), 5);
    expected.push_back(candidatesBefore[20]);
    expected.push_back(candidatesBefore[3]);
    EXPECT_EQ(ListItems(active), expected);
    std::vector<bool> current(expected.size(), false);
    current.back() = true;
    EXPECT_EQ(ListSelection(active), current);
    // The rectangle of the page just added must lie wholly inside the active list's client area.
    RECT last = {}, client = {};
    ::SendMessageA(active, LB_GETITEMRECT, expected.size() - 1, reinterpret_cast<LPARAM>(&last));
    ::GetClientRect(active, &client);
    EXPECT_TRUE(last.top >= client.top && last.bottom <= client.bottom) << "the page added is out of sight";
    // Scrolled no further than it takes to show it.
    const int visible = (client.bottom - client.top) / (last.bottom - last.top);
    EXPECT_EQ(top(active), static_cast<int>(expected.size()) - visible);
}

// A real mouse click on "Two Window" must add the "Page List 2" tab without leaving "Begin Setup".
// Mouse input arrives asynchronously, so the check state is polled for up to kBoxMs.
TEST_F(SettingsProgramTest, TwoWindowClickedWithTheMouseShowsPageList2AndStaysOnBeginSetup) {
    registry.Setting("DType", "1");
    Start();
    ASSERT_EQ(TabCaptions(tabs),
              (std::vector<std::string>{"Begin Setup", "Page List 1", "Advanced Setup", "Durations", "Finish Setup"}));
    HWND two = On(kBegin, "Two Window");
    ASSERT_TRUE(ClickWithMouse(two));
    const DWORD start = ::GetTickCount();
    while (!IsChecked(two) && ::GetTickCount() - start < kBoxMs) ::Sleep(20);
    EXPECT_TRUE(IsChecked(two));
    EXPECT_FALSE(IsChecked(On(kBegin, "One Window")));
    EXPECT_EQ(TabCaptions(tabs), (std::vector<std::string>{"Begin Setup", "Page List 1", "Page List 2",
                                                           "Advanced Setup", "Durations", "Finish Setup"}));
    EXPECT_EQ(CurrentTab(tabs), 0);
    EXPECT_EQ(ShownPage(), kBegin);
    // Next now passes "Page List 2".
    Click(kBegin, "&Next");
    Click(kList1, "&Next");
    EXPECT_EQ(ShownPage(), kList2);
}

// With three windows, all seven pages have tabs in page order, so every page number is also its
// tab index.
TEST_F(SettingsProgramTest, EveryButtonShowsItsGlyph) {
    registry.Setting("DType", "3");
    // Each window gets a page because stepping by tab off an empty list page is refused.
    for (const char* window : {"Window1", "Window2", "Window3"}) data.Page(window, "a.url", "http://a.example");
    Start();
    // The colour each kind of button's glyph is drawn in.
    const COLORREF navy = RGB(0, 0, 128), green = RGB(0, 128, 0), maroon = RGB(128, 0, 0);
    const std::map<std::string, COLORREF> glyphColours = {
        {"&Next", navy},         {"&Back", navy},         {"&Save Changes and Exit", green},
        {kAddCaption, green},    {kAddOneCaption, green}, {"&Discard Changes and Exit", maroon},
        {kRemoveCaption, maroon}};
    size_t buttons = 0;
    for (int page = kBegin; page <= kFinish; ++page) {
        ASSERT_TRUE(StepToTab(tabs, page));
        const DWORD start = ::GetTickCount();
        while (!IsShown(Sheet(page)) && ::GetTickCount() - start < kBoxMs) ::Sleep(20);
        ::Sleep(200);  // painted
        for (HWND child : ChildWindows(Sheet(page))) {
            if (ClassOf(child) != "TVelunorBitBtn") continue;
            const std::string caption = WindowText(child);
            SCOPED_TRACE(caption + " on page " + std::to_string(page));
            // Every glyph button's caption must appear in the colour table.
            ASSERT_EQ(glyphColours.count(caption), 1u);
            // The shapes cover 40 to 100 of their cell's 256 pixels.
            EXPECT_GE(ScreenPixelsOf(child, glyphColours.at(caption)), 30);
            ++buttons;
        }
    }
    // At least one button must have been checked, so the test cannot pass by finding none.
    EXPECT_GT(buttons, 0u);
}

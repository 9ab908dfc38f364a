#include <gtest/gtest.h>

#include "PageListEditRules.h"

using namespace settings;

namespace {
using Items = std::vector<std::wstring>;
}

TEST(PageListEditRules, AddOne) {
    struct Case {
        std::wstring typed;
        Items before;
        Items after;
    };
    const Case cases[] = {
        {L"http://a.com", {}, {L"http://a.com"}},
        {L"   \t ", {L"x"}, {L"x"}},                                               // blanks only: nothing
        {L"", {}, {}},                                                             // nothing typed
        {L"http://", {}, {L"http://"}},                                            // the unchanged text itself
        {L"http://a.com", {L"http://a.com"}, {L"http://a.com", L"http://a.com"}},  // no duplicate check
        {L"  http://my site.com/a b  ", {}, {L"  http://my site.com/a b  "}},      // as typed, inner blanks kept
        {L"http://a.com/\r\nhttp://b.com", {}, {L"http://a.com/http://b.com"}},    // a pasted line break
        {L"\thttp://a.com\x01/x\x7f", {}, {L"http://a.com/x\x7f"}},
        {L"\r\n", {}, {}},
        {L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/", {}, {L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/"}},  // any script
    };
    for (const Case& c : cases) {
        PageListBox active{c.before, {}, std::nullopt};
        std::wstring edit = c.typed;
        AddOne(edit, active);
        EXPECT_EQ(active.Items, c.after) << c.typed;
        EXPECT_EQ(edit, L"http://") << c.typed;
        if (c.after.size() > c.before.size()) {
            EXPECT_EQ(active.ItemIndex, c.after.size() - 1) << c.typed;
            EXPECT_TRUE(active.Selected.back()) << c.typed;
        } else
            EXPECT_EQ(active.ItemIndex, std::nullopt) << c.typed;
    }
}

TEST(PageListEditRules, AddMovesSelectedCandidatesInReverseOrder) {
    PageListBox candidates{{L"A", L"x", L"B", L"C", L"y"}, {true, false, true, true, false}, 3};
    PageListBox active{{L"P"}, {false}, 0};
    AddSelected(candidates, active);
    EXPECT_EQ(active.Items, (Items{L"P", L"C", L"B", L"A"}));
    EXPECT_EQ(active.ItemIndex, 3u);  // the last one added, selected alone
    EXPECT_EQ(active.Selected, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(candidates.Items, (Items{L"x", L"y"}));
    EXPECT_EQ(candidates.Selected, (std::vector<bool>{false, false}));
    EXPECT_EQ(candidates.ItemIndex, std::nullopt);  // its entry went
}

TEST(PageListEditRules, RemoveMovesSelectedPagesBackInReverseOrder) {
    PageListBox active{{L"typed", L"A", L"keep", L"B"}, {true, true, false, true}, 2};
    PageListBox candidates{{L"z"}, {true}, 0};
    RemoveSelected(active, candidates);
    EXPECT_EQ(candidates.Items, (Items{L"z", L"B", L"A", L"typed"}));
    EXPECT_EQ(candidates.ItemIndex, 0u);  // removing does not move the current item
    // The user's own selection of candidates stays; nothing else is selected.
    EXPECT_EQ(candidates.Selected, (std::vector<bool>{true}));
    EXPECT_EQ(active.Items, (Items{L"keep"}));
    EXPECT_EQ(active.ItemIndex, 0u);  // still on "keep"
}

// The entries that stay close up in their order, those before the first
// moved one included; the indexes returned name the moved entries as they
// stood, last first.
TEST(PageListEditRules, MovedEntriesAreNamedAndTheRestKeepTheirOrder) {
    struct Case {
        Items items;
        std::vector<bool> selected;
        Items left;
        std::vector<size_t> moved;
    };
    const Case cases[] = {
        {{L"a", L"b", L"c", L"d", L"e"}, {false, false, true, false, true}, {L"a", L"b", L"d"}, {4, 2}},
        {{L"a", L"b", L"c"}, {false, true}, {L"a", L"c"}, {1}},  // a selection shorter than the list
        {{L"a", L"b", L"c"}, {true, true, true}, {}, {2, 1, 0}},
        {{L"a", L"b"}, {false, false}, {L"a", L"b"}, {}},
    };
    for (const Case& c : cases) {
        PageListBox from{c.items, c.selected, std::nullopt};
        PageListBox to{{L"t"}, {true}, 0};
        EXPECT_EQ(RemoveSelected(from, to), c.moved);
        EXPECT_EQ(from.Items, c.left);
        EXPECT_EQ(to.Items.size(), 1 + c.moved.size());
        for (size_t k = 0; k < c.moved.size(); ++k) EXPECT_EQ(to.Items[1 + k], c.items[c.moved[k]]);
    }
}

TEST(PageListEditRules, NothingSelectedMovesNothing) {
    PageListBox candidates{{L"A", L"B"}, {}, std::nullopt};
    PageListBox active{{L"P"}, {false}, 0};
    AddSelected(candidates, active);
    EXPECT_EQ(active.Items, (Items{L"P"}));
    EXPECT_EQ(candidates.Items, (Items{L"A", L"B"}));
    EXPECT_EQ(active.ItemIndex, 0u);
}

TEST(PageListEditRules, RemoveListedDropsExactMatchesOnly) {
    Items candidates{L"http://a", L"HTTP://A", L"http://b", L"http://a", L"http://a ", L"http://c"};
    RemoveListed({L"http://a", L"http://c", L"http://zz"}, candidates);
    EXPECT_EQ(candidates, (Items{L"HTTP://A", L"http://b", L"http://a "}));
}

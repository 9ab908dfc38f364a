// The page control: shown and hidden tabs, pages changed from code without
// events, and the user's changes (tab click, arrow keys, Ctrl+Tab) asking
// OnChanging first.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestForms.h"

using namespace velfw;

namespace {

// Four sheets, A to D, each holding a button captioned "on" plus its letter; C's tab is hidden, so
// the tab control shows A, B and D as tabs 0 to 2. OnChanging logs the page being left and refuses
// while allowChange is false, and OnChange logs the page arrived at.
class TPagesForm : public TForm {
public:
    TPagesForm() : TForm(nullptr) {
        SetBounds(10, 10, 500, 300);
        pages = PlaceControl<TPageControl>(this, this, 0, 0, 480, 260);
        for (const char* caption : {"A", "B", "C", "D"}) {
            auto* sheet = new TTabSheet(this);
            sheet->SetPageControl(pages);
            sheet->SetCaption(caption);
            // The button's parent is its sheet, so it is visible only while that page is.
            auto* button = PlaceControl<TButton>(this, sheet, 10, 10, 80, 24);
            button->SetCaption(std::string("on ") + caption);
            sheets.push_back(sheet);
            buttons.push_back(button);
        }
        // From here on, tab and page indexes differ: tab 2 is page 3, D.
        sheets[2]->SetTabVisible(false);
        pages->OnChanging = [this](TObject*, bool& allow) {
            // While OnChanging runs, ActivePageIndex is still the page being left.
            log.push_back("changing from " + pages->Pages(pages->ActivePageIndex())->Caption());
            allow = allowChange;
        };
        pages->OnChange = [this](TObject*) {
            log.push_back("change to " + pages->Pages(pages->ActivePageIndex())->Caption());
        };
        Show();
    }
    TPageControl* pages;
    std::vector<TTabSheet*> sheets;
    std::vector<TButton*> buttons;
    std::vector<std::string> log;
    bool allowChange = true;
};

class PageControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InitApplicationWithoutBoxes();
        Application->Initialize();
        form = new TPagesForm();
        Application->ProcessMessages();
    }
    void TearDown() override {
        // The keyboard state set by SetKeyboardState belongs to the thread and would carry into
        // later tests, so Ctrl and Shift are released.
        SetCtrlShift(false, false);
        delete form;
        DoneFormsUnit();
    }
    static void SetCtrlShift(bool ctrl, bool shift) {
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        // The high bit, 0x80, marks a key as down in the keyboard state array.
        keys[VK_CONTROL] = ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
    }
    void CtrlTab(bool shift = false) {
        // Focuses the button on the active page, so the key starts inside the page control;
        // buttons is indexed like the pages.
        form->buttons[static_cast<size_t>(form->pages->ActivePageIndex())]->SetFocus();
        SetCtrlShift(true, shift);
        ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        Application->ProcessMessages();
        SetCtrlShift(false, false);
    }
    HWND Tabs() { return form->pages->Handle(); }
    // The selected tab's index, or -1 when no tab is selected.
    int CurSel() { return static_cast<int>(::SendMessageA(Tabs(), TCM_GETCURSEL, 0, 0)); }
    void ClickTab(int index) {
        RECT r{};
        ASSERT_TRUE(::SendMessageA(Tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        // Clicks the centre of the tab's rectangle, in the tab control's client coordinates.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(Tabs(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(Tabs(), WM_LBUTTONUP, 0, at);
        Application->ProcessMessages();
    }
    std::string Active() {
        const int active = form->pages->ActivePageIndex();
        return active >= 0 ? form->pages->Pages(active)->Caption() : "<none>";
    }
    TPagesForm* form = nullptr;
};

}  // namespace

TEST_F(PageControlTest, OnlyShownTabsAreTabsAndOnlyTheActivePageIsVisible) {
    // Three tabs for four pages, because C's tab is hidden.
    EXPECT_EQ(::SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Active(), "A");
    // TabPage maps a tab index to its sheet: tab 2 is D.
    EXPECT_EQ(form->pages->TabPage(2), form->sheets[3]);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(::IsWindowVisible(form->sheets[i]->Handle()) != FALSE, i == 0) << i;

    form->sheets[1]->SetTabVisible(false);
    EXPECT_EQ(::SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), 2);
    // Shown again, B's tab comes back at index 1 with its caption.
    form->sheets[1]->SetTabVisible(true);
    char text[16] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(::SendMessageA(Tabs(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "B");
}

TEST_F(PageControlTest, ChangesFromCodeAskNothingAndFireNothing) {
    // Refusal is turned on, so any asking would both show in the log and block the change; an
    // empty log proves nothing was asked.
    form->allowChange = false;
    form->pages->SetActivePage(form->sheets[3]);
    EXPECT_EQ(Active(), "D");
    // D is page 3 but tab 2.
    EXPECT_EQ(CurSel(), 2);
    // A page whose tab is hidden is shown with no tab selected.
    form->pages->SetActivePage(form->sheets[2]);
    EXPECT_EQ(Active(), "C");
    EXPECT_EQ(CurSel(), -1);
    EXPECT_TRUE(::IsWindowVisible(form->sheets[2]->Handle()));
    EXPECT_FALSE(::IsWindowVisible(form->sheets[3]->Handle()));
    EXPECT_TRUE(form->log.empty());

    // Hiding the active page's tab leaves the page where it is.
    form->pages->SetActivePage(form->sheets[1]);
    form->sheets[1]->SetTabVisible(false);
    EXPECT_EQ(Active(), "B");
    // B stays active even with its tab gone, so no tab is selected.
    EXPECT_EQ(CurSel(), -1);
}

TEST_F(PageControlTest, CtrlTabGoesRoundTheShownTabs) {
    CtrlTab();
    CtrlTab();  // C's tab is hidden
    CtrlTab();  // round to the first
    CtrlTab(true);
    // A goes to B, B goes to D past C's hidden tab, D wraps round to A, and Shift goes back from A
    // to D; D is tab 2.
    EXPECT_EQ(form->log,
              (std::vector<std::string>{"changing from A", "change to B", "changing from B", "change to D",
                                        "changing from D", "change to A", "changing from A", "change to D"}));
    EXPECT_EQ(CurSel(), 2);
}

TEST_F(PageControlTest, TheUserChangeCanBeRefusedByEveryRoute) {
    struct Route {
        const char* name;
        std::function<void()> act;
    };
    // Each route is tried refused and then allowed, starting from A each time.
    const Route routes[] = {
        {"tab click", [this] { ClickTab(1); }},
        {"arrow key",
         [this] {
             ::PostMessageA(Tabs(), WM_KEYDOWN, VK_RIGHT, 1);
             Application->ProcessMessages();
         }},
        {"ctrl+tab", [this] { CtrlTab(); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Setting the page from code fires nothing, so every round starts from A with an empty
        // log.
        form->pages->SetActivePage(form->sheets[0]);
        form->log.clear();
        form->allowChange = false;
        route.act();
        EXPECT_EQ(Active(), "A");
        EXPECT_EQ(CurSel(), 0);
        // A refused change asks once and leaves both the page and the selected tab on A.
        EXPECT_EQ(form->log, std::vector<std::string>{"changing from A"});

        form->log.clear();
        form->allowChange = true;
        route.act();
        EXPECT_EQ(Active(), "B");
        EXPECT_EQ(CurSel(), 1);
        EXPECT_TRUE(::IsWindowVisible(form->sheets[1]->Handle()));
        EXPECT_FALSE(::IsWindowVisible(form->sheets[0]->Handle()));
        EXPECT_EQ(form->log, (std::vector<std::string>{"changing from A", "change to B"}));
    }
}

TEST_F(PageControlTest, AFreedPageLeavesThePageControl) {
    form->pages->SetActivePage(form->sheets[1]);
    delete form->sheets[1];
    form->sheets.erase(form->sheets.begin() + 1);
    // Erasing sheet B and its button keeps the vectors aligned with the remaining pages A, C and
    // D.
    form->buttons.erase(form->buttons.begin() + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->pages->Pages(i), form->sheets[static_cast<size_t>(i)]);
    // Pages throws std::out_of_range past the last page.
    EXPECT_THROW(form->pages->Pages(3), std::out_of_range) << "three pages left";
    // With the active page B freed, A is active.
    EXPECT_EQ(Active(), "A");
    // Tabs A and D are left, because C's tab is still hidden.
    EXPECT_EQ(::SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), 2);
}

// The window driver against a form of framework controls in a process of its
// own: reading lists, checks, texts and tabs, clicking, typing, stepping
// tabs and answering message boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "SaverProcess.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

namespace {

// 20 s for the form to show or the program to end; a message box gets 10 s.
constexpr DWORD kStartMs = 20000;
constexpr DWORD kBoxMs = 10000;

// Each test starts its own copy of the form with no argument, so the list holds "first" and
// "second". SetUp fails the test unless the form, its page control and its list box are found by
// class.
class WindowDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << program.StartError();
        form = WaitForTopWindow(program.Id(), "Driver Test Form", kStartMs);
        ASSERT_NE(form, nullptr);
        tabs = FindChildOfClass(form, "TVelunorPageControl");
        list = FindChildOfClass(form, "TVelunorListBox");
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(list, nullptr);
    }
    // Members are built before SetUp runs, so the program has already been started when SetUp
    // checks it.
    SaverProcess program{FromUnixPath(DRIVER_TEST_FORM_PATH), ""};
    HWND form = nullptr;
    HWND tabs = nullptr;
    HWND list = nullptr;
};

}  // namespace

TEST_F(WindowDriverTest, ReadsAndEditsTheControlsOfAnotherProcess) {
    EXPECT_EQ(TopWindowsTitled(program.Id(), "Driver Test Form").size(), 1u);
    EXPECT_EQ(TabCount(tabs), 2);
    EXPECT_EQ(CurrentTab(tabs), 0);
    EXPECT_EQ(ListItems(list), (std::vector<std::string>{"first", "second"}));

    HWND edit = FindChildOfClass(form, "TVelunorEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowText(edit), "http://");
    // The spaces around the text check that Add moves it into the list unchanged.
    ASSERT_TRUE(SetWindowTextOf(edit, "  http://a b  "));
    ASSERT_TRUE(ClickButton(FindChild(form, "&Add")));
    EXPECT_EQ(ListItems(list), (std::vector<std::string>{"first", "second", "  http://a b  "}));
    EXPECT_EQ(WindowText(edit), "http://");
    EXPECT_NE(FindChild(form, "Last: added"), nullptr);

    // Item 2 is the one Add appended, so the selection reads back as only the third entry.
    ASSERT_TRUE(SelectListItem(list, 2, true));
    EXPECT_EQ(ListSelection(list), (std::vector<bool>{false, false, true}));
}

TEST_F(WindowDriverTest, StepsTabsClicksRadiosAndAnswersBoxes) {
    HWND one = FindChild(form, "One Window");
    HWND three = FindChild(form, "Three Window");
    ASSERT_NE(one, nullptr);
    // The Options radios stay hidden until step 1 shows their page.
    EXPECT_FALSE(IsShown(one));
    ASSERT_TRUE(StepToTab(tabs, 1));
    EXPECT_TRUE(IsShown(one));
    EXPECT_TRUE(IsChecked(one));
    // Clicking "Three Window" unchecks "One Window", as radios of one parent do.
    ASSERT_TRUE(ClickButton(three));
    EXPECT_TRUE(IsChecked(three));
    EXPECT_FALSE(IsChecked(one));
    HWND check = FindChild(form, "Turn off scrolling ");
    EXPECT_FALSE(IsChecked(check));
    ASSERT_TRUE(ClickButton(check));
    EXPECT_TRUE(IsChecked(check));

    // A Yes/No box answered No keeps the program; Yes ends it.
    ASSERT_TRUE(::PostMessageA(FindChild(form, "&Quit"), BM_CLICK, 0, 0));
    // The click is posted rather than sent: the handler waits in a modal box, and a sent click
    // would not return until the box was answered.
    EXPECT_EQ(AnswerMessageBox(program.Id(), IDNO, kBoxMs), "Quit now?");
    // After No, the program must still be running 200 ms later.
    EXPECT_FALSE(program.WaitForExit(200));
    ASSERT_TRUE(::PostMessageA(FindChild(form, "&Quit"), BM_CLICK, 0, 0));
    EXPECT_EQ(AnswerMessageBox(program.Id(), IDYES, kBoxMs), "Quit now?");
    // Starting from 1, the check against 0 passes only when WaitForExit writes the exit code.
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(kStartMs, &code));
    EXPECT_EQ(code, 0u);
}

// Started with "empty": the refused step returns false and leaves the page's box open, which must
// be answered before the page is checked.
TEST(WindowDriver, ARefusedTabStepIsReportedAndItsBoxAnswered) {
    SaverProcess program(FromUnixPath(DRIVER_TEST_FORM_PATH), "empty");
    ASSERT_TRUE(program.Started()) << program.StartError();
    HWND form = WaitForTopWindow(program.Id(), "Driver Test Form", kStartMs);
    ASSERT_NE(form, nullptr);
    HWND tabs = FindChildOfClass(form, "TVelunorPageControl");
    EXPECT_TRUE(ListItems(FindChildOfClass(form, "TVelunorListBox")).empty());
    EXPECT_FALSE(StepToTab(tabs, 1));
    EXPECT_EQ(AnswerMessageBox(program.Id(), IDOK, kBoxMs), "The list is empty.");
    EXPECT_EQ(CurrentTab(tabs), 0);
}

// List boxes with extended selection, edits, check boxes and radio buttons:
// what the program sets and what the user does end in the same state, which
// the system's own messages read back. Edits and list boxes keep text the
// ANSI code page cannot spell; the other controls stay ANSI windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "RealInput.h"
#include "StdCtrls.h"
#include "TestForms.h"
#include "WideText.h"

using namespace velfw;

namespace {

class StdCtrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::InitApplicationWithoutBoxes();
        Application->Initialize();
        form = new TForm(nullptr);
        form->SetBounds(10, 10, 400, 300);
    }
    void TearDown() override {
        delete form;
        DoneFormsUnit();
    }
    std::vector<std::wstring> WindowItems(TListBox* list) {
        std::vector<std::wstring> items;
        HWND wnd = list->Handle();
        const int n = static_cast<int>(::SendMessageW(wnd, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(wnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    TForm* form = nullptr;
};

}  // namespace

TEST_F(StdCtrlsTest, ListBoxKeepsItemsInTheirOrderAndSelectsSeveral) {
    auto* list = PlaceControl<TListBox>(form, form, 0, 0, 200, 100);
    // Set up before the window exists, carried into it.
    for (const wchar_t* item : {L"c", L"a", L"B", L"a"}) list->Items().Add(item);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    form->Show();
    EXPECT_EQ(WindowItems(list), (std::vector<std::wstring>{L"c", L"a", L"B", L"a"}));
    EXPECT_TRUE(::GetWindowLongA(list->Handle(), GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_EQ(list->SelectedIndexes().size(), 2u);
    EXPECT_TRUE(list->Selected(3));
    EXPECT_FALSE(list->Selected(0));
    EXPECT_FALSE(list->Selected(7));

    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(list->SelectedIndexes().size(), 1u);
    EXPECT_TRUE(list->Selected(2));

    list->Items().Delete(0);
    list->Items().Add(L"d");
    EXPECT_EQ(WindowItems(list), (std::vector<std::wstring>{L"a", L"B", L"a", L"d"}));
    EXPECT_TRUE(list->SelectedIndexes().empty());
    // The focus rectangle went back to the first item, which nobody picked.
    EXPECT_EQ(list->ItemIndex(), -1);
    list->Items().Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(WindowItems(list).empty());
}

TEST_F(StdCtrlsTest, ListBoxScrollsByTopIndexAndReportsSelectionChanges) {
    auto* list = PlaceControl<TListBox>(form, form, 0, 0, 200, 60);
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    for (int i = 0; i < 30; ++i) list->Items().Add(L"page " + std::to_wstring(i));
    form->Show();
    list->SetTopIndex(12);
    EXPECT_EQ(list->TopIndex(), 12);
    // A click on the list as the user makes it.
    const LPARAM at = MAKELPARAM(10, 5);
    ::PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(list->Handle(), WM_LBUTTONUP, 0, at);
    Application->ProcessMessages();
    EXPECT_EQ(list->ItemIndex(), 12);
    EXPECT_TRUE(list->Selected(12));
    EXPECT_GE(clicks, 1);
    // A Ctrl+click takes it out of the selection; the focus rectangle stays.
    ::PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
    ::PostMessageA(list->Handle(), WM_LBUTTONUP, MK_CONTROL, at);
    Application->ProcessMessages();
    EXPECT_FALSE(list->Selected(12));
    EXPECT_EQ(::SendMessageA(list->Handle(), LB_GETCARETINDEX, 0, 0), 12);
    EXPECT_EQ(list->ItemIndex(), -1);
}

namespace {

// The list-box messages a window receives, counted on their way in.
class ListMessages {
public:
    explicit ListMessages(HWND wnd) : wnd_(wnd) {
        ::SetPropA(wnd, kProp, this);
        previous_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListMessages::Proc)));
    }
    ~ListMessages() {
        ::SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        ::RemovePropA(wnd_, kProp);
    }
    int inserted = 0, deleted = 0, resets = 0, redrawOff = 0, redrawOn = 0;

private:
    static constexpr char kProp[] = "TestListMessages";
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
        auto* self = static_cast<ListMessages*>(::GetPropA(wnd, kProp));
        switch (msg) {
            case LB_ADDSTRING:
            case LB_INSERTSTRING: ++self->inserted; break;
            case LB_DELETESTRING: ++self->deleted; break;
            case LB_RESETCONTENT: ++self->resets; break;
            case WM_SETREDRAW: ++(w ? self->redrawOn : self->redrawOff); break;
            default: break;
        }
        return ::CallWindowProcA(self->previous_, wnd, msg, w, l);
    }
    HWND wnd_;
    WNDPROC previous_ = nullptr;
};

}  // namespace

// Each change reaches the window as that change: a list of many is not
// built again for every item added, and a fill in an update is drawn once.
TEST_F(StdCtrlsTest, ListBoxSendsOnlyTheItemsThatChange) {
    auto* list = PlaceControl<TListBox>(form, form, 0, 0, 200, 100);
    form->Show();
    int changes = 0;
    list->Items().OnChange = [&](TWideStringList&) { ++changes; };
    constexpr int kItems = 300;
    {
        ListMessages seen(list->Handle());
        list->Items().BeginUpdate();
        list->Items().BeginUpdate();  // nested: the outer bracket ends it
        list->Items().Clear();
        for (int i = 0; i < kItems; ++i) list->Items().Add(L"page " + std::to_wstring(i));
        list->Items().EndUpdate();
        EXPECT_EQ(changes, 0);
        list->Items().EndUpdate();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(seen.inserted, kItems);
        EXPECT_LE(seen.resets, 1);
        EXPECT_EQ(seen.redrawOff, 1);
        EXPECT_EQ(seen.redrawOn, 1);
    }
    EXPECT_EQ(static_cast<int>(::SendMessageA(list->Handle(), LB_GETCOUNT, 0, 0)), kItems);

    ListMessages seen(list->Handle());
    list->SetTopIndex(100);
    for (int i = 0; i < 50; ++i) list->Items().Add(L"more " + std::to_wstring(i));
    list->Items().Delete(kItems + 10);
    list->Items().Delete(200);
    EXPECT_EQ(seen.inserted, 50);
    EXPECT_EQ(seen.deleted, 2);
    EXPECT_EQ(seen.resets, 0);
    EXPECT_EQ(changes, 1 + 52);
    EXPECT_EQ(list->TopIndex(), 100);  // the user's place in the list stays
    const std::vector<std::wstring> window = WindowItems(list);
    EXPECT_EQ(window, list->Items().Items());
    ASSERT_EQ(window.size(), static_cast<size_t>(kItems + 48));
    EXPECT_EQ(window[200], L"page 201");
    EXPECT_EQ(window.back(), L"more 49");
}

TEST_F(StdCtrlsTest, RadioButtonsClearTheirSiblingsOnly) {
    auto* group = PlaceControl<TPanel>(form, form, 0, 0, 200, 100);
    auto* other = PlaceControl<TPanel>(form, form, 200, 0, 200, 100);
    std::vector<TRadioButton*> radios;
    std::vector<std::string> clicks;
    for (int i = 0; i < 3; ++i) {
        auto* radio = PlaceControl<TRadioButton>(form, group, 0, 20 * i, 150, 20);
        radio->SetCaption("&" + std::to_string(i + 1) + " Window");
        radio->OnClick = [&clicks, i](TObject*) { clicks.push_back("radio " + std::to_string(i + 1)); };
        radios.push_back(radio);
    }
    auto* elsewhere = PlaceControl<TRadioButton>(form, other, 0, 0, 150, 20);
    elsewhere->SetChecked(true);
    form->Show();
    clicks.clear();

    radios[0]->SetChecked(true);
    radios[1]->SetChecked(true);
    EXPECT_FALSE(radios[0]->Checked());
    EXPECT_TRUE(radios[1]->Checked());
    EXPECT_TRUE(elsewhere->Checked());
    EXPECT_EQ(::SendMessageA(radios[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessageA(radios[1]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);

    // The user's click takes the same road.
    ::SendMessageA(radios[2]->Handle(), BM_CLICK, 0, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(radios[2]->Checked());
    EXPECT_FALSE(radios[1]->Checked());
    EXPECT_EQ(::SendMessageA(radios[1]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(clicks, (std::vector<std::string>{"radio 1", "radio 2", "radio 3"}));
}

TEST_F(StdCtrlsTest, CheckBoxTogglesOnClickAndFiresEitherWay) {
    auto* box = PlaceControl<TCheckBox>(form, form, 0, 0, 150, 20);
    box->SetCaption("Turn off scrolling ");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true);
    form->Show();
    EXPECT_EQ(::SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SendMessageA(box->Handle(), BM_CLICK, 0, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(::SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    box->SetChecked(false);  // no change, no click
    EXPECT_EQ(clicks, 2);
    char text[64] = {};
    ::SendMessageA(box->Handle(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Turn off scrolling ");
}

TEST_F(StdCtrlsTest, EditReportsEveryChangeAndKeepsBlanks) {
    auto* edit = PlaceControl<TEdit>(form, form, 0, 0, 200, 21);
    std::vector<std::string> changes;
    edit->OnChange = [&](TObject*) { changes.push_back(edit->GetText()); };
    edit->SetText("http://");
    form->Show();
    edit->SetText("  http://a b  ");
    ::SendMessageA(edit->Handle(), EM_SETSEL, 0, -1);
    ::SendMessageA(edit->Handle(), WM_CHAR, 'x', 1);
    EXPECT_EQ(edit->GetText(), "x");
    EXPECT_EQ(changes, (std::vector<std::string>{"  http://a b  ", "x"}));
}

TEST_F(StdCtrlsTest, LabelTakesTheSizeOfItsLines) {
    auto* one = PlaceControl<TLabel>(form, form, 0, 0, 10, 10);
    auto* two = PlaceControl<TLabel>(form, form, 0, 40, 10, 10);
    one->SetCaption("Highlight an entry to the left ");
    two->SetCaption("Highlight an entry to the left \r\nand");
    two->Font().SetColor(clNavy);
    form->Show();
    EXPECT_GT(one->Width(), 100);
    EXPECT_EQ(two->Width(), one->Width());
    EXPECT_EQ(two->Height(), 2 * one->Height());
}

namespace {

// An address in Japanese: the Western code page the tests run in cannot spell it.
const std::wstring kJapaneseAddress = L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/";

// Serves the application's messages until `done` holds, at most `ms`.
template <typename F>
bool ServeUntil(F done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= ms) return false;
        Application->ProcessMessages();
        ::Sleep(10);
    }
    return true;
}

// The control in the foreground with the keyboard focus, for real input.
void FocusForInput(TForm* form, TWinControl* control) {
    ASSERT_TRUE(testing_support::BringToForeground(form->Handle(), 3000));
    control->SetFocus();
    ASSERT_TRUE(control->Focused());
}

}  // namespace

// Text the user pastes or types reaches the edit whole, also where the ANSI
// code page has no spelling for it; the ANSI text has "?" there.
TEST_F(StdCtrlsTest, EditKeepsPastedAndTypedTextTheCodePageLacks) {
    ASSERT_FALSE(AnsiCanSpell(kJapaneseAddress));
    auto* edit = PlaceControl<TEdit>(form, form, 0, 0, 300, 21);
    form->Show();
    FocusForInput(form, edit);
    const struct {
        const char* way;
        std::function<bool()> bringIn;
    } ways[] = {
        {"Ctrl+V",
         [] {
             return testing_support::SendChord({'V', {VK_CONTROL}, "Ctrl+V"});
         }},
        {"the context menu's paste", [edit] { return ::SendMessageA(edit->Handle(), WM_PASTE, 0, 0) == 0; }},
        {"typed by an input method", [] { return testing_support::SendText(kJapaneseAddress); }},
    };
    for (const auto& c : ways) {
        SCOPED_TRACE(c.way);
        edit->SetText("");
        ASSERT_TRUE(testing_support::PutTextOnClipboard(kJapaneseAddress));
        ASSERT_TRUE(c.bringIn());
        EXPECT_TRUE(ServeUntil([&] { return edit->WideText().size() >= kJapaneseAddress.size(); }, 3000));
        EXPECT_EQ(edit->WideText(), kJapaneseAddress);
        EXPECT_EQ(edit->GetText(), "http://\?\?.\?\?\?/");
    }
}

// KeyPress takes a typed character's ANSI spelling (and may change it); one
// the code page lacks passes it by. Alt with a letter still clicks a button.
TEST_F(StdCtrlsTest, EditOffersTypedCharactersInTheirAnsiSpelling) {
    ASSERT_EQ(::GetACP(), 1252u) << "the spellings below are the Western code page's";
    auto* edit = PlaceControl<TEdit>(form, form, 0, 0, 300, 21);
    auto* button = PlaceControl<TButton>(form, form, 0, 40, 120, 25);
    button->SetCaption("a&dd");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    std::string offered;
    edit->OnKeyPress = [&](TObject*, char& key) {
        offered += key;
        if (key == 'a') key = 'b';
    };
    form->Show();
    FocusForInput(form, edit);
    const std::wstring typed = L"a\u00E9\u20AC\u4F8B";  // a, e acute, the euro sign, a Japanese character
    ASSERT_TRUE(testing_support::SendText(typed));
    EXPECT_TRUE(ServeUntil([&] { return edit->WideText().size() >= typed.size(); }, 3000));
    EXPECT_EQ(offered, "a\xE9\x80");
    EXPECT_EQ(edit->WideText(), L"b\u00E9\u20AC\u4F8B");

    ASSERT_TRUE(testing_support::SendChord({'D', {VK_MENU}, "Alt+D"}));
    EXPECT_TRUE(ServeUntil([&] { return clicks == 1; }, 3000));
}

// Only the edit and the list box are Unicode windows: the other controls
// keep their ANSI text, and characters typed into them arrive in their ANSI
// spelling. A list box holds an address in any script as it is.
TEST_F(StdCtrlsTest, OtherControlsStayAnsiWindows) {
    ASSERT_EQ(::GetACP(), 1252u) << "the spellings below are the Western code page's";
    const std::string western = "caf\xE9 \x80";
    auto* label = PlaceControl<TLabel>(form, form, 0, 0, 100, 17);
    auto* list = PlaceControl<TListBox>(form, form, 0, 20, 200, 60);
    auto* memo = PlaceControl<TMemo>(form, form, 0, 90, 200, 60);
    auto* edit = PlaceControl<TEdit>(form, form, 0, 160, 200, 21);
    label->SetCaption(western);
    const std::wstring japanese = L"http://\u4F8B\u3048.\u30C6\u30B9\u30C8/";
    list->Items().Add(japanese);
    edit->SetText(western);
    std::string offered;
    memo->OnKeyPress = [&](TObject*, char& key) { offered += key; };
    form->Show();
    for (TWinControl* control : std::vector<TWinControl*>{form, label, memo})
        EXPECT_FALSE(::IsWindowUnicode(control->Handle())) << ClassNameOf(*control);
    EXPECT_TRUE(::IsWindowUnicode(edit->Handle()));
    EXPECT_TRUE(::IsWindowUnicode(list->Handle()));

    char text[64] = {};
    ::GetWindowTextA(label->Handle(), text, sizeof text);
    EXPECT_EQ(text, western);
    EXPECT_EQ(WindowItems(list), std::vector<std::wstring>{japanese});
    EXPECT_EQ(edit->GetText(), western);
    EXPECT_EQ(edit->WideText(), L"caf\u00E9 \u20AC");

    FocusForInput(form, memo);
    ASSERT_TRUE(testing_support::SendText(L"\u00E9\u20AC"));
    EXPECT_TRUE(ServeUntil([&] { return memo->GetText().size() >= 2; }, 3000));
    EXPECT_EQ(memo->GetText(), "\xE9\x80");
    EXPECT_EQ(offered, "\xE9\x80");
}

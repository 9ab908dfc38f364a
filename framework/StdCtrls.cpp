/*
 * Implements the standard controls over system window classes: each CreateParams chooses the
 * system class and styles, and CreateWnd pushes into the new window what the control kept while it
 * had none. Notifications the parent reflects as CN_ messages become Click, Change and the events.
 * TListBox keeps selection, item index and top index in fields while no window exists and asks the
 * window once one does. Its item list calls back through TListBoxStrings on insert, delete, reset
 * and update state, and an open update holds back redraw and selection clearing until it ends.
 */
#include "StdCtrls.h"

#include <utility>

#include "ControlsRules.h"
#include "Forms.h"
#include "WinHandles.h"

namespace velfw {

// ---- TLabel

TLabel::TLabel(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 65, 17); }

void TLabel::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.SysClassName = "STATIC";
    p.WinClassName = "TVelunorLabel";
    // SS_NOPREFIX shows an ampersand in the caption as it is, matching DT_NOPREFIX in AdjustSize.
    p.Style |= SS_LEFT | SS_NOPREFIX;
}

void TLabel::CreateWnd() {
    TWinControl::CreateWnd();
    // Measuring needs a window and its DC, so the size is set only after creation.
    AdjustSize();
}

void TLabel::SetText(const std::string& text) {
    TWinControl::SetText(text);
    AdjustSize();
}

void TLabel::FontChanged() {
    TWinControl::FontChanged();
    AdjustSize();
}

// Measures the caption with the control's own font through DrawTextA with DT_CALCRECT. An empty
// caption is measured as one space, so the label stays one line high.
void TLabel::AdjustSize() {
    if (!AutoSize || !HandleAllocated()) return;
    WindowDc dc(HandleOrNull());
    if (!dc) return;
    SelectedObject font(dc.get(), Font().Handle());
    const std::string text = Caption();
    RECT r{0, 0, 0, 0};
    ::DrawTextA(dc.get(), text.empty() ? " " : text.c_str(), text.empty() ? 1 : static_cast<int>(text.size()), &r,
                DT_CALCRECT | DT_NOPREFIX | DT_LEFT);
    // An empty caption keeps the current width and takes only the height.
    SetBounds(Left(), Top(), text.empty() ? Width() : r.right, r.bottom);
}

void TLabel::WndProc(TMessage& m) {
    if (m.Msg == CN_CTLCOLORSTATIC) {
        // The label's background is its parent's.
        HDC dc = reinterpret_cast<HDC>(m.WParam);
        ::SetTextColor(dc, ColorToRGB(Font().Color()));
        const TColor back = Parent() ? Parent()->Color() : Color();
        // SetColor runs only when the colours differ, so repeated colour messages change nothing.
        if (back != Color()) SetColor(back);
        TWinControl::WndProc(m);
        return;
    }
    TWinControl::WndProc(m);
}

// ---- TMemo

TMemo::TMemo(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 185, 89);
    TabStop = true;
    SetColor(clWindow);
    // Every change of the lines rewrites the window's whole text.
    lines_.OnChange = [this](TStringList&) { LinesChanged(); };
}

void TMemo::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.SysClassName = "EDIT";
    p.WinClassName = "TVelunorMemo";
    p.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
    // ReadOnly is read here, when the window's styles are built.
    if (ReadOnly) p.Style |= ES_READONLY;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TMemo::CreateWnd() {
    TWinControl::CreateWnd();
    // The system's default limit would cut a long log short.
    ::SendMessageA(HandleOrNull(), EM_SETLIMITTEXT, 0, 0);
    // Lines added before the window existed are shown once it does.
    LinesChanged();
}

// Replaces the whole text, then puts the caret at its end: a text of 120 characters gets selection
// 120 to 120, and EM_SCROLLCARET scrolls it into view.
void TMemo::LinesChanged() {
    if (!HandleAllocated()) return;
    HWND wnd = HandleOrNull();
    ::SetWindowTextA(wnd, lines_.Text().c_str());
    // Show the newest line.
    const int length = ::GetWindowTextLengthA(wnd);
    ::SendMessageA(wnd, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageA(wnd, EM_SCROLLCARET, 0, 0);
}

// ---- TButtonControl, TButton

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { TabStop = true; }

// Three routes reach UserClicked: a reflected BN_CLICKED, a dialog key that TakesDialogKey
// accepts, and a character matching the caption's accelerator. A Result of 1 tells the sender the
// key was used.
void TButtonControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CN_COMMAND:
            if (HIWORD(m.WParam) == BN_CLICKED) {
                UserClicked();
                m.Result = 0;
                return;
            }
            break;
        case CM_DIALOGKEY:
            // Only a button CanFocus accepts acts on a key.
            if (TakesDialogKey(m.WParam) && CanFocus()) {
                UserClicked();
                m.Result = 1;
                return;
            }
            break;
        case CM_DIALOGCHAR:
            if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocus()) {
                // FocusesOnAccel decides whether focus moves to the button before it acts.
                if (FocusesOnAccel()) SetFocus();
                UserClicked();
                m.Result = 1;
                return;
            }
            break;
        default: break;
    }
    TWinControl::WndProc(m);
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& p) {
    TButtonControl::CreateParams(p);
    p.SysClassName = "BUTTON";
    p.WinClassName = "TVelunorButton";
    p.Style |= Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::Click() {
    // A non-zero ModalResult is given to the parent form before the click's handlers run; zero
    // leaves the form alone.
    if (ModalResult != 0)
        if (TForm* form = GetParentForm(this)) form->ModalResult = ModalResult;
    TButtonControl::Click();
}

bool TButton::TakesDialogKey(WPARAM key) {
    // Enter clicks the Default button, or any button that has focus; Escape clicks only a Cancel
    // button.
    return (key == VK_RETURN && (Default || Focused())) || (key == VK_ESCAPE && Cancel);
}

// ---- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 21);
    TabStop = true;
    SetColor(clWindow);
}

void TEdit::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.SysClassName = "EDIT";
    p.WinClassName = "TVelunorEdit";
    p.Style |= ES_AUTOHSCROLL;
    p.ExStyle |= WS_EX_CLIENTEDGE;
    p.Unicode = true;
}

void TEdit::WndProc(TMessage& m) {
    // Only EN_CHANGE is taken here; every other notification goes on to the base class.
    if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == EN_CHANGE) {
        Change();
        m.Result = 0;
        return;
    }
    TWinControl::WndProc(m);
}

void TEdit::Change() {
    if (OnChange) OnChange(this);
}

// ---- TListBox

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 121, 97);
    TabStop = true;
    SetColor(clWindow);
}

void TListBox::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.SysClassName = "LISTBOX";
    p.WinClassName = "TVelunorListBox";
    p.Unicode = true;
    // LBS_NOTIFY makes the box send the selection-change and double-click notices WndProc handles;
    // LBS_EXTENDEDSEL allows several selected items.
    p.Style |= LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
    p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
    // Copied before the window exists: afterwards every setter below goes to the window instead of
    // these fields.
    const std::vector<bool> selected = selected_;
    const int itemIndex = itemIndex_, topIndex = topIndex_;
    TWinControl::CreateWnd();
    HWND wnd = HandleOrNull();
    // During an open update the new window starts without redraw; the update's end turns it back
    // on.
    if (items_.UpdateCount() != 0) ::SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
    AddWindowItems();
    // The item index first, as SetItemIndex clears every other selection; then the other selected
    // items; then the top index.
    if (ValidIndex(itemIndex)) SetItemIndex(itemIndex);
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) SetSelected(static_cast<int>(i), true);
    SetTopIndex(topIndex);
}

void TListBox::AddWindowItems() {
    HWND wnd = HandleOrNull();
    // Room for all at once instead of growing item by item.
    ::SendMessageA(wnd, LB_INITSTORAGE, static_cast<WPARAM>(items_.Count()), 0);
    for (const std::wstring& item : items_.Items())
        ::SendMessageW(wnd, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
}

// Each change to the items is handed to the owning box.
void TListBoxStrings::Inserted(int index) { box_.ItemInserted(index); }
void TListBoxStrings::Deleted(int index) { box_.ItemDeleted(index); }
void TListBoxStrings::Reset() { box_.ItemsReset(); }
void TListBoxStrings::SetUpdateState(bool updating) { box_.UpdateStateChanged(updating); }

// Inserting or deleting any item clears the whole selection.
void TListBox::ItemInserted(int index) {
    if (HWND wnd = HandleOrNull())
        ::SendMessageW(wnd, LB_INSERTSTRING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(items_[index].c_str()));
    SelectionCleared();
}

void TListBox::ItemDeleted(int index) {
    if (HWND wnd = HandleOrNull()) ::SendMessageA(wnd, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SelectionCleared();
}

void TListBox::ItemsReset() {
    // The window is refilled from the list; redraw is held off here only when no update is open,
    // since an open update has already held it off and turns it back on at its end.
    topIndex_ = 0;
    if (HWND wnd = HandleOrNull()) {
        const bool quiet = items_.UpdateCount() == 0;
        if (quiet) ::SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
        ::SendMessageA(wnd, LB_RESETCONTENT, 0, 0);
        AddWindowItems();
        if (quiet) {
            ::SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
            Invalidate();
        }
    }
    SelectionCleared();
}

// The fields are cleared at once; the window is cleared now, or at the end of an open update
// through clearSelection_. LB_SETSEL with FALSE and -1 deselects every item.
void TListBox::SelectionCleared() {
    selected_.clear();
    itemIndex_ = -1;
    if (!HandleAllocated()) return;
    if (items_.UpdateCount() != 0) {
        clearSelection_ = true;
        return;
    }
    ::SendMessageA(HandleOrNull(), LB_SETSEL, FALSE, -1);
}

void TListBox::UpdateStateChanged(bool updating) {
    HWND wnd = HandleOrNull();
    if (!wnd) return;
    if (updating) {
        ::SendMessageA(wnd, WM_SETREDRAW, FALSE, 0);
        return;
    }
    // A selection clear held back during the update runs before redraw returns.
    if (std::exchange(clearSelection_, false)) ::SendMessageA(wnd, LB_SETSEL, FALSE, -1);
    ::SendMessageA(wnd, WM_SETREDRAW, TRUE, 0);
    Invalidate();
}

bool TListBox::Selected(int index) const {
    if (!ValidIndex(index)) return false;
    if (HWND wnd = HandleOrNull()) return ::SendMessageA(wnd, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
    // Without a window, the stored flags answer; an index past them reads as not selected.
    return static_cast<size_t>(index) < selected_.size() && selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool selected) {
    if (!ValidIndex(index)) return;
    if (HWND wnd = HandleOrNull()) {
        ::SendMessageA(wnd, LB_SETSEL, selected ? TRUE : FALSE, static_cast<LPARAM>(index));
        return;
    }
    // The flags grow on demand, new ones unselected.
    if (selected_.size() <= static_cast<size_t>(index)) selected_.resize(static_cast<size_t>(index) + 1);
    selected_[static_cast<size_t>(index)] = selected;
}

std::vector<int> TListBox::SelectedIndexes() const {
    std::vector<int> indexes;
    if (HWND wnd = HandleOrNull()) {
        // Counted first, then fetched; the kept size is what LB_GETSELITEMS reported.
        const LRESULT n = ::SendMessageA(wnd, LB_GETSELCOUNT, 0, 0);
        if (n <= 0) return indexes;
        indexes.resize(static_cast<size_t>(n));
        const LRESULT got =
            ::SendMessageA(wnd, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(indexes.data()));
        indexes.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return indexes;
    }
    // Stored flags past the item count are ignored.
    for (size_t i = 0; i < selected_.size() && i < static_cast<size_t>(items_.Count()); ++i)
        if (selected_[i]) indexes.push_back(static_cast<int>(i));
    return indexes;
}

int TListBox::ItemIndex() const {
    if (items_.Count() == 0) return -1;
    if (HWND wnd = HandleOrNull()) {
        // The focus rectangle stays on an item the user never picked (the
        // first, after the items change): only a selected one is current.
        const LRESULT caret = ::SendMessageA(wnd, LB_GETCARETINDEX, 0, 0);
        if (caret == LB_ERR || ::SendMessageA(wnd, LB_GETSEL, static_cast<WPARAM>(caret), 0) <= 0) return -1;
        return static_cast<int>(caret);
    }
    // Without a window, the stored index counts only while its item is marked selected.
    return Selected(itemIndex_) ? itemIndex_ : -1;
}

void TListBox::SetItemIndex(int index) {
    // An out-of-range index clears the selection: index 5 of 3 items leaves nothing selected.
    if (!ValidIndex(index)) index = -1;
    if (HWND wnd = HandleOrNull()) {
        ::SendMessageA(wnd, LB_SETSEL, FALSE, -1);
        if (index >= 0) {
            ::SendMessageA(wnd, LB_SETSEL, TRUE, static_cast<LPARAM>(index));
            ::SendMessageA(wnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
        }
        return;
    }
    // Without a window, the flags are reset to the item count with only the chosen item set.
    selected_.assign(static_cast<size_t>(items_.Count()), false);
    if (index >= 0) selected_[static_cast<size_t>(index)] = true;
    itemIndex_ = index;
}

// Moves the focus rectangle without selecting; without a window it stores the index, which
// ItemIndex reports only when that item is selected.
void TListBox::SetCaretIndex(int index) {
    if (!ValidIndex(index)) return;
    if (HWND wnd = HandleOrNull()) {
        ::SendMessageA(wnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
        return;
    }
    itemIndex_ = index;
}

int TListBox::TopIndex() const {
    if (HWND wnd = HandleOrNull()) return static_cast<int>(::SendMessageA(wnd, LB_GETTOPINDEX, 0, 0));
    return topIndex_;
}

void TListBox::SetTopIndex(int index) {
    if (HWND wnd = HandleOrNull()) {
        if (ValidIndex(index)) ::SendMessageA(wnd, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        return;
    }
    // Without a window only negatives are corrected; the stored index is checked against the items
    // when CreateWnd passes it to the window.
    topIndex_ = index < 0 ? 0 : index;
}

void TListBox::WndProc(TMessage& m) {
    if (m.Msg == CN_COMMAND) {
        switch (HIWORD(m.WParam)) {
            case LBN_SELCHANGE: Click(); break;
            case LBN_DBLCLK:
                if (OnDblClick) OnDblClick(this);
                break;
            default: break;
        }
        // Every reflected command is consumed, also ones not handled.
        m.Result = 0;
        return;
    }
    TWinControl::WndProc(m);
}

// ---- TCheckableButton, TCheckBox, TRadioButton

TCheckableButton::TCheckableButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

void TCheckableButton::CreateWnd() {
    TButtonControl::CreateWnd();
    ::SendMessageA(HandleOrNull(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckableButton::SetChecked(bool checked) {
    // An unchanged value returns early, so CheckedChanged does not run.
    if (checked == checked_) return;
    checked_ = checked;
    if (HWND wnd = HandleOrNull()) ::SendMessageA(wnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    CheckedChanged();
}

void TCheckBox::CreateParams(TCreateParams& p) {
    TCheckableButton::CreateParams(p);
    p.SysClassName = "BUTTON";
    p.WinClassName = "TVelunorCheckBox";
    p.Style |= BS_CHECKBOX;  // not automatic: the control keeps the state
}

void TRadioButton::CreateParams(TCreateParams& p) {
    TCheckableButton::CreateParams(p);
    p.SysClassName = "BUTTON";
    p.WinClassName = "TVelunorRadioButton";
    p.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CheckedChanged() {
    // Only checking acts: siblings are unchecked and Click runs; unchecking does neither.
    if (!Checked()) return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    Click();
}

}  // namespace velfw

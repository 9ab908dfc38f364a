/*
 * Implements tab pages and the control that shows them on a system tab control. A page joins a
 * control by being parented to it, and leaves through RemovePage, called from SetParent or from
 * its destructor. The control keeps pages_ in insertion order plus activePage_, and each page
 * keeps a pageControl_ back pointer. Tab indices count only pages whose tab is shown; TabIndexOf
 * and TabPage convert between tab indices and pages. A user's selection goes through CanChange
 * (OnChanging), then ShowPage, then Change (OnChange), while SetActivePage skips both events.
 */
#include "ComCtrls.h"

#include <commctrl.h>

#include <algorithm>

#include "ControlsRules.h"

namespace velfw {

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { TControl::SetVisible(false); }

TTabSheet::~TTabSheet() {
    // Unlinks the page, so the control drops its pointer and picks another active page if this one
    // was shown.
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl) { SetParent(pageControl); }

void TTabSheet::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    // The page leaves its old control before reparenting. Only a TPageControl parent adds it as a
    // page; under any other parent it belongs to no control.
    if (pageControl_) pageControl_->RemovePage(this);
    TWinControl::SetParent(parent);
    if (auto* pages = dynamic_cast<TPageControl*>(parent)) pages->InsertPage(this);
}

void TTabSheet::SetTabVisible(bool visible) {
    if (visible == tabVisible_) return;
    tabVisible_ = visible;
    // A tab's visibility or caption changes the set of system tab items, so they are rebuilt.
    if (pageControl_) pageControl_->UpdateTabs();
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    // Position among all pages, hidden tabs included, unlike TabIndexOf.
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetText(const std::string& text) {
    TControl::SetText(text);
    if (pageControl_) pageControl_->UpdateTabs();
}

void TTabSheet::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WinClassName = "TVelunorTabSheet";
    // The page's window gets no caption; the text appears only on its tab.
    p.Caption.clear();
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 289, 193);
    TabStop = true;
}

TPageControl::~TPageControl() {
    // The pages outlive this part of the control while the children go.
    for (TTabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

void TPageControl::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.SysClassName = WC_TABCONTROLA;
    p.WinClassName = "TVelunorPageControl";
}

void TPageControl::CreateWnd() {
    TWinControl::CreateWnd();
    UpdateTabs();
    Realign();
}

void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    UpdateTabs();
    // Pages start hidden, so the first page to join becomes active and visible and later pages
    // stay hidden.
    if (!activePage_) ShowPage(page);
    Realign();
}

void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    page->pageControl_ = nullptr;
    if (activePage_ == page) {
        activePage_ = nullptr;
        // Losing the active page shows the first remaining page without OnChanging or OnChange.
        // While the control is being freed, nothing is shown or rebuilt.
        if (!IsDestroying() && !pages_.empty()) ShowPage(pages_.front());
    }
    if (!IsDestroying()) UpdateTabs();
}

int TPageControl::TabIndexOf(const TTabSheet* page) const {
    // Counts only pages with a shown tab. For pages A, B (tab hidden) and C, page C gets 1. A
    // hidden, foreign or null page gives -1.
    int index = 0;
    for (const TTabSheet* p : pages_) {
        if (!p->tabVisible_) continue;
        if (p == page) return index;
        ++index;
    }
    return -1;
}

// The inverse of TabIndexOf: with the same pages, index 1 gives C, and index 2 or a negative index
// gives null.
TTabSheet* TPageControl::TabPage(int index) const {
    if (index < 0) return nullptr;
    for (TTabSheet* p : pages_)
        if (p->tabVisible_ && index-- == 0) return p;
    return nullptr;
}

// The system's tab items are the shown tabs, made again after any change.
void TPageControl::UpdateTabs() {
    HWND wnd = HandleOrNull();
    if (!wnd) return;
    ::SendMessageA(wnd, TCM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (TTabSheet* page : pages_) {
        if (!page->tabVisible_) continue;
        std::string caption = page->Caption();
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        // pszText points into the local caption, which lives until the send returns.
        item.pszText = caption.data();
        ::SendMessageA(wnd, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        ++index;
    }
    ::SendMessageA(wnd, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(activePage_)), 0);
    // The rows of tabs may have changed, and the pages' area with them.
    Realign();
}

void TPageControl::ShowPage(TTabSheet* page) {
    TTabSheet* old = activePage_;
    activePage_ = page;
    // The new page is sized to the display area and raised. A null page only hides the old one.
    if (page) {
        const RECT r = DisplayRect();
        page->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        page->SetVisible(true);
        page->BringToFront();
    }
    // The old page is hidden only if it differs from the new one, so reshowing the same page
    // leaves it visible.
    if (old && old != page) old->SetVisible(false);
    if (HWND wnd = HandleOrNull()) ::SendMessageA(wnd, TCM_SETCURSEL, static_cast<WPARAM>(TabIndexOf(page)), 0);
}

void TPageControl::SetActivePage(TTabSheet* page) {
    // A page of another control is ignored, and null hides the active page.
    if (page == activePage_ || (page && page->pageControl_ != this)) return;
    ShowPage(page);
}

void TPageControl::UserSelectsTab(int index) {
    TTabSheet* page = TabPage(index);
    // Refused when the index has no shown tab, when that tab is already active, or when OnChanging
    // clears allow.
    if (!page || page == activePage_ || !CanChange()) return;
    ShowPage(page);
    Change();
}

void TPageControl::SelectNextPage(bool forward) {
    const int shown = static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const TTabSheet* p) { return p->tabVisible_; }));
    // The shown-tab count and the current tab index go to NextTabIndex, and its result is selected
    // as a user's choice, with both events.
    UserSelectsTab(NextTabIndex(shown, TabIndexOf(activePage_), forward));
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange) OnChange(this);
}

RECT TPageControl::DisplayRect() {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    // TCM_ADJUSTRECT with FALSE turns the client rectangle into the area below or beside the tabs.
    if (HWND wnd = HandleOrNull()) ::SendMessageA(wnd, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    // A control too small for its tabs gets an empty area rather than one with negative size.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void TPageControl::AlignControls(RECT& rect) {
    rect = DisplayRect();
    // Every page, hidden or not, takes the display area.
    for (TTabSheet* page : pages_) page->SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void TPageControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CN_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(m.LParam);
            // OnChanging runs before the system moves the selection, so a refusal leaves the old
            // tab selected.
            if (header->code == static_cast<UINT>(TCN_SELCHANGING)) {
                m.Result = CanChange() ? FALSE : TRUE;  // TRUE keeps the tab
                return;
            }
            if (header->code == static_cast<UINT>(TCN_SELCHANGE)) {
                // Reads the selection the system has just made and maps that shown-tab index to a
                // page.
                const int index = static_cast<int>(::SendMessageA(HandleOrNull(), TCM_GETCURSEL, 0, 0));
                ShowPage(TabPage(index));
                Change();
                m.Result = 0;
                return;
            }
            break;
        }
        case WM_KEYDOWN:
            // The arrows step through the tabs here rather than in the
            // system's control: some versions of it move the selection even
            // when the change is refused.
            if (m.WParam == VK_LEFT || m.WParam == VK_RIGHT) {
                const int current = TabIndexOf(activePage_);
                // Left on the first tab asks for -1, and right on the last asks for one past the
                // end. TabPage gives null for both, so the selection does not wrap.
                if (current >= 0) UserSelectsTab(current + (m.WParam == VK_RIGHT ? 1 : -1));
                m.Result = 0;
                return;
            }
            break;
        case CM_DIALOGKEY:
            if (m.WParam == VK_TAB && (m.LParam & ssCtrl)) {
                // Ctrl+Tab steps forward and Ctrl+Shift+Tab steps backward. A result of 1 marks
                // the key as handled.
                SelectNextPage((m.LParam & ssShift) == 0);
                m.Result = 1;
                return;
            }
            break;
        default: break;
    }
    TWinControl::WndProc(m);
}

}  // namespace velfw

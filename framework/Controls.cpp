/*
 * Implements window-backed controls. TControl keeps bounds, alignment, visibility and event slots,
 * and asks its parent to lay out again whenever these change. TWinControl creates its window only
 * when Handle() is first needed, parent first. It registers a window class whose procedure,
 * ControlWndProc, binds each new window to its control through a window property and sends every
 * message through WindowProc, by default the virtual WndProc. WndProc turns system messages into
 * virtual events (mouse, keys, paint, size) and hands the rest to the procedure the class extends.
 * Children sit in controls_ and tabList_, and alignment carves the client rectangle up among them.
 * TCustomControl adds mouse capture, timers and focus events.
 */
#include "Controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "ControlsRules.h"
#include "Forms.h"
#include "MessageRoutes.h"
#include "ScopeGuards.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WindowHooks.h"

namespace velfw {

namespace {

// The window property under which each window stores its TWinControl pointer. ControlWndProc and
// FromHandle read it.
const char kControlProp[] = "VelunorControl";

// The control whose window is being created: the first message of a new
// window may come before WM_NCCREATE, so the pointer is picked up from here.
thread_local TWinControl* g_creating = nullptr;

// Ids of child windows: unique while they live, so that a parent can find
// the child a WM_MEASUREITEM names.
TIdPool& ControlIds() {
    // A controlId_ of 0 means no id is held. An id goes back to this pool at WM_NCDESTROY, or when
    // CreateWnd fails.
    static TIdPool ids(1, 0xFFFF);
    return ids;
}

// The procedure each of our window classes extends, by class name. Utility
// windows are made on other threads too (a test's DDE client), hence the lock.
struct TClassTable {
    // Guards baseProcs, which RegisterControlClass fills and BaseProcOf reads.
    std::mutex lock;
    // Keyed by our class name (WinClassName), not by the system class being extended.
    std::map<std::string, WNDPROC> baseProcs;
};

// A function-local static, so the table is built on first use whatever order statics start up in.
TClassTable& Classes() {
    static TClassTable table;
    return table;
}

// Used only for windows with no control bound to them. It recovers the procedure their class
// extends from the class name, of up to 255 characters.
WNDPROC BaseProcOf(HWND wnd, bool unicode) {
    char name[256] = {};
    if (::GetClassNameA(wnd, name, sizeof name) > 0) {
        TClassTable& classes = Classes();
        const std::lock_guard<std::mutex> hold(classes.lock);
        auto it = classes.baseProcs.find(name);
        if (it != classes.baseProcs.end()) return it->second;
    }
    // A class never registered here falls back to the default procedure of the window's text form.
    return unicode ? ::DefWindowProcW : ::DefWindowProcA;
}

// A message handed on to `base` in the form the window takes text.
LRESULT CallBase(WNDPROC base, bool unicode, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The call goes through the A or W form to match the window, so that text in wParam and lParam
    // is not converted on the way.
    return unicode ? ::CallWindowProcW(base, wnd, msg, wParam, lParam)
                   : ::CallWindowProcA(base, wnd, msg, wParam, lParam);
}

}  // namespace

// Declared ahead because RegisterClassWith stores its address before its body is defined.
LRESULT CALLBACK ControlWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

// With the common-controls manifest the system's control classes (STATIC,
// BUTTON, EDIT...) are those of comctl32 version 6, registered only once the
// library has initialised: until then a class look-up fails.
void InitCommonControlsOnce() {
    // The lambda runs once per process under static-initialisation rules. A failed result is
    // ignored here and shows up instead as a failed class look-up in RegisterClassWith.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc = {};
        icc.dwSize = sizeof icc;
        icc.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

// Registers `name` with ControlWndProc as an extension of the system class
// `sysClass` (a class of its own when empty) through the ANSI or the wide
// functions; returns the procedure it extends.
template <typename WindowClass, typename Text, typename GetInfo, typename Register>
WNDPROC RegisterClassWith(const TCreateParams& params, const Text& sysClass, const Text& name, GetInfo getInfo,
                          Register registerClass, WNDPROC defaultProc) {
    // The executable's module, which owns both the class and the MAINICON resource.
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WindowClass wc = {};
    wc.cbSize = sizeof wc;
    WNDPROC base = defaultProc;
    // Extending a system class: its registration is copied whole, so style, cursor and brush are
    // kept, and only its procedure is kept aside as the base.
    if (!sysClass.empty()) {
        InitCommonControlsOnce();
        if (!getInfo(nullptr, sysClass.c_str(), &wc))
            throw Exception("Cannot find window class " + params.SysClassName);
        base = wc.lpfnWndProc;
        // Set again before registering because the look-up has just filled the structure.
        wc.cbSize = sizeof wc;
    } else {
        // A class of our own takes its style and background brush from the params, the arrow
        // cursor, and the module's MAINICON icon.
        wc.style = params.ClassStyle;
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = params.Background;
        wc.hIcon = ::LoadIconA(instance, "MAINICON");
    }
    // Every class, extended or not, sends its messages to ControlWndProc. `name` outlives the
    // register call, so the pointer stays valid for it.
    wc.lpfnWndProc = ControlWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = name.c_str();
    // A class of that name that already exists is accepted, and the base found here is still
    // recorded.
    if (!registerClass(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception("Cannot register window class " + params.WinClassName);
    return base;
}

// The lock covers both the look-up and the registration, so two threads cannot register the same
// name at once.
WNDPROC RegisterControlClass(const TCreateParams& params) {
    TClassTable& classes = Classes();
    const std::lock_guard<std::mutex> hold(classes.lock);
    auto& procs = classes.baseProcs;
    auto it = procs.find(params.WinClassName);
    // The first registration of a WinClassName wins. Later params with the same class name but
    // another SysClassName or Unicode flag get the cached base and the existing class.
    if (it != procs.end()) return it->second;
    // For Unicode, both names are widened with AnsiToWide and the W functions are used throughout.
    const WNDPROC base =
        params.Unicode
            ? RegisterClassWith<WNDCLASSEXW>(params, AnsiToWide(params.SysClassName), AnsiToWide(params.WinClassName),
                                             ::GetClassInfoExW, ::RegisterClassExW, ::DefWindowProcW)
            : RegisterClassWith<WNDCLASSEXA>(params, params.SysClassName, params.WinClassName, ::GetClassInfoExA,
                                             ::RegisterClassExA, ::DefWindowProcA);
    // Cached whether the class was new or already existed.
    procs[params.WinClassName] = base;
    return base;
}

}  // namespace

// Finds the control that owns the window, first from the property and otherwise from the window
// CreateWnd is making on this thread.
LRESULT CALLBACK ControlWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<TWinControl*>(::GetPropA(wnd, kControlProp));
    // The first message reaching a window during CreateWnd binds it. Clearing g_creating at once
    // means only that first window takes this control.
    if (!control && g_creating) {
        control = g_creating;
        g_creating = nullptr;
        control->handle_ = wnd;
        ::SetPropA(wnd, kControlProp, control);
    }
    // An unbound window is passed straight to its class's base procedure. This covers messages
    // after the destructor has removed the property.
    if (!control) {
        const bool unicode = ::IsWindowUnicode(wnd) != FALSE;
        return CallBase(BaseProcOf(wnd, unicode), unicode, wnd, msg, wParam, lParam);
    }
    // Result starts at 0, and handlers set it.
    TMessage m{msg, wParam, lParam, 0};
    // Exceptions are reported here rather than thrown back through the system's callback. The
    // message then returns whatever Result holds.
    try {
        control->WindowProc(m);
    } catch (...) {
        ReportCurrentException();
    }
    // WM_NCDESTROY is a window's last message, so the binding and the child id end here. A later
    // Handle() can then create a new window.
    if (msg == WM_NCDESTROY) {
        ::RemovePropA(wnd, kControlProp);
        control->handle_ = nullptr;
        if (control->controlId_) ControlIds().Release(std::exchange(control->controlId_, 0u));
    }
    return m.Result;
}

// Converts mouse-message key flags to a shift state. Alt has no flag, so it is read from the
// keyboard state; a negative value means the high bit is set, which means the key is down.
TShiftState KeysToShiftState(WPARAM keys) {
    TShiftState s = 0;
    if (keys & MK_SHIFT) s |= ssShift;
    if (keys & MK_CONTROL) s |= ssCtrl;
    if (keys & MK_LBUTTON) s |= ssLeft;
    if (keys & MK_RBUTTON) s |= ssRight;
    if (keys & MK_MBUTTON) s |= ssMiddle;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// GetKeyState reflects the queue at the message being handled, not the keys at this instant.
TShiftState KeyboardShiftState() {
    TShiftState s = 0;
    if (::GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
}

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Font changes reach the virtual FontChanged, which a windowed control answers by resending
    // WM_SETFONT.
    font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
    // Owned components go first, then the control leaves its parent, which lays out again unless
    // the parent is itself being destroyed.
    Destroying();
    DestroyComponents();
    if (parent_) parent_->RemoveControl(this);
}

// A null parent only detaches. InsertControl is the one that sets parent_.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// A control with no window only stores its bounds; the parent applies them when it lays out.
void TControl::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    RequestAlign();
}

void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    RequestAlign();
}

void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    RequestAlign();
}

void TControl::SetEnabled(bool enabled) { enabled_ = enabled; }
void TControl::SetColor(TColor color) {
    color_ = color;
    Invalidate();
}
void TControl::SetText(const std::string& text) { text_ = text; }

// Skipped while the parent is aligning, because its AlignControls calls SetBounds on each child
// and would otherwise recurse. Also skipped while the parent is being destroyed.
void TControl::RequestAlign() {
    if (parent_ && !parent_->aligning_ && !parent_->IsDestroying()) parent_->Realign();
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}
void TControl::DoContextPopup(POINT p, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, p, handled);
}
void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}
void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}
void TControl::MouseMove(TShiftState s, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, s, x, y);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    // WindowProc can be replaced to intercept messages; by default it calls the virtual WndProc.
    WindowProc = [this](TMessage& m) { WndProc(m); };
}

TWinControl::~TWinControl() {
    Destroying();
    // Owned components before the window and the child list they may use.
    DestroyComponents();
    // Child controls go with their parent, last first, as in the class library.
    while (!controls_.empty()) delete controls_.back();
    // Hooks that outlive this control must not touch it any more.
    for (TWindowHook* hook = topHook_; hook;) {
        // The next hook is read before Forget, so the walk does not depend on this hook's links
        // afterwards.
        TWindowHook* below = hook->below_;
        hook->Forget();
        hook = below;
    }
    topHook_ = nullptr;
    // The property goes before the window, so that messages sent while the window is destroyed
    // take ControlWndProc's unbound path. A half-destroyed object is then never reached.
    if (handle_) {
        HWND wnd = handle_;
        ::RemovePropA(wnd, kControlProp);
        handle_ = nullptr;
        ::DestroyWindow(wnd);
    }
}

TWinControl* TWinControl::FromHandle(HWND wnd) {
    if (!wnd) return nullptr;
    // Another of our programs marks its windows the same way, and a handle in
    // a message may be one of them: its pointer means nothing here.
    DWORD process = 0;
    if (!::GetWindowThreadProcessId(wnd, &process) || process != ::GetCurrentProcessId()) return nullptr;
    return static_cast<TWinControl*>(::GetPropA(wnd, kControlProp));
}

// Creates the window on first use, together with every parent window that does not exist yet.
HWND TWinControl::Handle() {
    if (!handle_) CreateWnd();
    return handle_;
}

HWND TWinControl::ParentWindow() { return Parent() ? Parent()->Handle() : nullptr; }

// The base params; derived classes add to them in their overrides. Bounds come from the stored
// fields.
void TWinControl::CreateParams(TCreateParams& p) {
    p.Caption = text_;
    p.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (Visible()) p.Style |= WS_VISIBLE;
    if (!Enabled()) p.Style |= WS_DISABLED;
    p.X = left_;
    p.Y = top_;
    p.Width = width_;
    p.Height = height_;
    if (TabStop) p.Style |= WS_TABSTOP;
    p.WinClassName = "TVelunorWinControl";
}

void TWinControl::CreateWnd() {
    // Creating the parent creates its children, this one among them, hence the check that follows.
    if (Parent()) Parent()->HandleNeeded();
    if (handle_) return;  // made while the parent made its children
    TCreateParams p;
    CreateParams(p);
    // Only a child window takes the parent's handle; a top-level window keeps whatever WndParent
    // the params chose.
    if (p.Style & WS_CHILD) p.WndParent = ParentWindow();
    // Set before creation, so that DefaultHandler forwards WM_NCCREATE and WM_CREATE to the right
    // base.
    defWndProc_ = RegisterControlClass(p);
    HMENU id = nullptr;
    if (p.Style & WS_CHILD) {
        // A child's id travels in the menu parameter, as the system expects for child windows.
        controlId_ = ControlIds().Allocate();
        id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId_));
    }
    unicode_ = p.Unicode;
    // Set immediately around the creation call; ControlWndProc clears it when the first message
    // arrives.
    g_creating = this;
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    HWND wnd = p.Unicode
                   ? ::CreateWindowExW(p.ExStyle, AnsiToWide(p.WinClassName).c_str(), AnsiToWide(p.Caption).c_str(),
                                       p.Style, p.X, p.Y, p.Width, p.Height, p.WndParent, id, instance, nullptr)
                   : ::CreateWindowExA(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y, p.Width,
                                       p.Height, p.WndParent, id, instance, nullptr);
    g_creating = nullptr;
    // On failure the id goes back to the pool and the system error code is reported.
    if (!wnd) {
        handle_ = nullptr;
        if (controlId_) ControlIds().Release(std::exchange(controlId_, 0u));
        throw Exception("Error creating window (" + IntToStr(static_cast<long long>(::GetLastError())) + ")");
    }
    handle_ = wnd;
    ::SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    CreateChildHandles();
    Realign();
}

// Creates the window of every windowed child.
void TWinControl::CreateChildHandles() {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(controls_[i])) w->HandleNeeded();
}

// A new child joins the end of both the child list and the tab order. If this control already has
// a window, the child's window is reparented or created now.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    control->parent_ = this;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        tabList_.push_back(w);
        if (w->handle_)
            ::SetParent(w->handle_, Handle());
        else if (handle_)
            w->HandleNeeded();
    }
    if (control->Align() != TAlign::alNone) Realign();
}

// A control that is not a child is ignored. A removed child's window is hidden and moved to the
// desktop, unless the child is being destroyed, since its own destructor destroys the window then.
void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end()) return;
    controls_.erase(it);
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    control->parent_ = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->handle_ && !w->IsDestroying()) {
        ::ShowWindow(w->handle_, SW_HIDE);
        ::SetParent(w->handle_, nullptr);
    }
    if (!IsDestroying() && control->Align() != TAlign::alNone) Realign();
}

// The position in the parent's tab list, or -1 with no parent.
int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // For example, with three other controls, an order of 10 is clamped to 3, so the control goes
    // last.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

// True only if every control up the parent chain is visible and enabled, and this control has a
// window.
bool TWinControl::CanFocus() const {
    for (const TWinControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return handle_ != nullptr;
}

// With a window, SetWindowPos triggers WM_SIZE and WM_MOVE, whose handling realigns the children.
// Without one, children are realigned directly only when the size changed.
void TWinControl::SetBounds(int left, int top, int width, int height) {
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (handle_) {
        ::SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (resized) {
        Realign();
    }
    RequestAlign();
}

// A child's rectangle is mapped into its parent's client coordinates; a top-level window's
// rectangle stays in screen coordinates.
void TWinControl::UpdateBoundsFromWindow() {
    RECT r;
    if (!::GetWindowRect(handle_, &r)) return;
    if (::GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
        HWND parent = ::GetParent(handle_);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    }
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
}

void TWinControl::SetVisible(bool visible) {
    // Read before the base class updates visible_, so that the window is shown or hidden only on a
    // real change.
    bool was = Visible();
    TControl::SetVisible(visible);
    if (handle_ && was != visible) ::ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
    TControl::SetEnabled(enabled);
    if (handle_) ::EnableWindow(handle_, enabled ? TRUE : FALSE);
}

void TWinControl::SetColor(TColor color) {
    brush_.reset();
    TControl::SetColor(color);
}

// Created on first use from Color() and dropped by SetColor, so the next request builds a brush in
// the new color.
HBRUSH TWinControl::BackgroundBrush() {
    if (!brush_) brush_.reset(::CreateSolidBrush(ColorToRGB(Color())));
    return static_cast<HBRUSH>(brush_.get());
}

// With a window, the text is read back from it, so that edits the user made show up. The buffer
// has room for the terminator and is cut to the count actually copied.
std::string TWinControl::GetText() const {
    if (!handle_) return text_;
    int n = ::GetWindowTextLengthA(handle_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = ::GetWindowTextA(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

std::wstring TWinControl::WideText() const {
    if (!handle_) return AnsiToWide(text_);
    int n = ::GetWindowTextLengthW(handle_);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = ::GetWindowTextW(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

void TWinControl::SetText(const std::string& text) {
    TControl::SetText(text);
    if (handle_) ::SetWindowTextA(handle_, text.c_str());
}

// Before the window exists, the outer width stands in for the client width.
int TWinControl::ClientWidth() const {
    RECT r;
    if (handle_ && ::GetClientRect(handle_, &r)) return r.right;
    return width_;
}

int TWinControl::ClientHeight() const {
    RECT r;
    if (handle_ && ::GetClientRect(handle_, &r)) return r.bottom;
    return height_;
}

void TWinControl::Invalidate() {
    if (handle_) ::InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
    if (handle_) ::UpdateWindow(handle_);
}

void TWinControl::SetFocus() { ::SetFocus(Handle()); }
bool TWinControl::Focused() const { return handle_ && ::GetFocus() == handle_; }

void TWinControl::BringToFront() {
    if (handle_) ::SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TWinControl::FontChanged() {
    if (handle_) ::SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
}

// ScopedValue clears aligning_ again on return or on a throw, and the flag blocks nested realigns.
void TWinControl::Realign() {
    if (aligning_) return;
    ScopedValue aligning(aligning_, true);
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    AlignControls(r);
}

// Tops, then bottoms, lefts and rights each take their slice off the rectangle, and client
// controls fill what remains. For example, in 200x100 with a 20-high top and a 50-wide left, the
// client control gets (50,20) with size 150x80.
void TWinControl::AlignControls(RECT& r) {
    const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
    for (TAlign a : order) {
        // The loop runs over a copy, because SetBounds can run handlers that change the child
        // list.
        for (TControl* c : std::vector<TControl*>(controls_)) {
            if (c->Align() != a || !c->Visible()) continue;
            int w = r.right - r.left, h = r.bottom - r.top;
            switch (a) {
                case TAlign::alTop:
                    c->SetBounds(r.left, r.top, w, c->Height());
                    r.top += c->Height();
                    break;
                case TAlign::alBottom:
                    c->SetBounds(r.left, r.bottom - c->Height(), w, c->Height());
                    r.bottom -= c->Height();
                    break;
                case TAlign::alLeft:
                    c->SetBounds(r.left, r.top, c->Width(), h);
                    r.left += c->Width();
                    break;
                case TAlign::alRight:
                    c->SetBounds(r.right - c->Width(), r.top, c->Width(), h);
                    r.right -= c->Width();
                    break;
                // Every client-aligned child gets the same remaining rectangle.
                case TAlign::alClient: c->SetBounds(r.left, r.top, w, h); break;
                case TAlign::alNone: break;
            }
        }
    }
}

// Runs the message through WindowProc directly, window or not. The result is 0 unless a handler
// sets it.
LRESULT TWinControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WindowProc(m);
    return m.Result;
}

// With no window the message is dropped; before CreateWnd, defWndProc_ is still null.
void TWinControl::DefaultHandler(TMessage& m) {
    if (!handle_) return;
    const WNDPROC base = defWndProc_ ? defWndProc_ : unicode_ ? ::DefWindowProcW : ::DefWindowProcA;
    m.Result = CallBase(base, unicode_, handle_, m.Msg, m.WParam, m.LParam);
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WndProc(TMessage& m) {
    // True for a class of our own, as opposed to one that extends a system control; only our own
    // classes paint and click here.
    const bool ownClass = defWndProc_ == ::DefWindowProcA || defWndProc_ == ::DefWindowProcW;
    // Routes registered for this window answer first and can take the message entirely.
    if (handle_ && RouteMessage(handle_, this, m)) return;
    switch (m.Msg) {
        case WM_ERASEBKGND:
            if (ownClass) {
                RECT r;
                ::GetClientRect(handle_, &r);
                ::FillRect(reinterpret_cast<HDC>(m.WParam), &r, BackgroundBrush());
                m.Result = 1;
                return;
            }
            break;
        case WM_PAINT:
            if (ownClass) {
                PaintDc paint(handle_);
                TCanvas local;
                TCanvas* own = ControlCanvas();
                TCanvas& canvas = own ? *own : local;
                const CanvasBinding bound(canvas, paint.get());
                try {
                    Paint(canvas);
                } catch (...) {
                    // The region is valid again before anything is shown: the
                    // report's box must not bring the failing paint straight
                    // back. Until a paint succeeds, later failures are the
                    // same one and are not reported again.
                    paint.End();
                    // The first failure is rethrown and reported by ControlWndProc, while repeats
                    // are swallowed.
                    if (std::exchange(paintFailed_, true)) return;
                    throw;
                }
                paintFailed_ = false;
                return;
            }
            break;
        case WM_SIZE:
            // The default handler runs first, then the bounds are read back, children laid out,
            // and the Resize event raised, in that order.
            DefaultHandler(m);
            UpdateBoundsFromWindow();
            Realign();
            Resize();
            return;
        case WM_MOVE:
            DefaultHandler(m);
            UpdateBoundsFromWindow();
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // The system procedure sees the press before the event, so an extended control keeps
            // its own behaviour. Coordinates are client-relative and may be negative.
            DefaultHandler(m);
            TMouseButton b = m.Msg == WM_LBUTTONDOWN   ? TMouseButton::mbLeft
                             : m.Msg == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                                       : TMouseButton::mbMiddle;
            MouseDown(b, KeysToShiftState(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            return;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            DefaultHandler(m);
            TMouseButton b = m.Msg == WM_LBUTTONUP   ? TMouseButton::mbLeft
                             : m.Msg == WM_RBUTTONUP ? TMouseButton::mbRight
                                                     : TMouseButton::mbMiddle;
            MouseUp(b, KeysToShiftState(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            // Only our own classes turn a left release into Click.
            if (ownClass && b == TMouseButton::mbLeft) Click();
            return;
        }
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP: {
            DefaultHandler(m);
            const TMouseButton b = GET_XBUTTON_WPARAM(m.WParam) == XBUTTON1 ? TMouseButton::mbX1 : TMouseButton::mbX2;
            const TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(m.WParam));
            if (m.Msg == WM_XBUTTONDOWN)
                MouseDown(b, shift, GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            else
                MouseUp(b, shift, GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            m.Result = TRUE;  // the side buttons' messages are answered TRUE, unlike the others
            return;
        }
        case WM_MOUSEMOVE:
            DefaultHandler(m);
            MouseMove(KeysToShiftState(m.WParam), GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam));
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            WORD key = static_cast<WORD>(m.WParam);
            // A handler may change the key or set it to 0, and 0 swallows the message.
            KeyDown(key, KeyboardShiftState());
            if (key == 0) return;
            m.WParam = key;
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            WORD key = static_cast<WORD>(m.WParam);
            KeyUp(key, KeyboardShiftState());
            if (key == 0) return;
            m.WParam = key;
            break;
        }
        case WM_CHAR: {
            // A Unicode window's character is offered as its ANSI spelling;
            // one the code page lacks passes by KeyPress.
            char key = static_cast<char>(m.WParam);
            if (unicode_ && !AnsiCharOf(static_cast<wchar_t>(m.WParam), key)) break;
            const char typed = key;
            KeyPress(key);
            if (key == 0) return;
            // A changed character is written back in the form the window takes.
            if (key != typed) m.WParam = unicode_ ? WideCharOf(key) : static_cast<unsigned char>(key);
            break;
        }
        case WM_SETCURSOR:
            // Only the client area of this very window is handled. A non-default Screen cursor
            // overrides the control's own cursor.
            if (LOWORD(m.LParam) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == handle_) {
                const TCursor wanted = Screen && Screen->Cursor() != crDefault ? Screen->Cursor() : Cursor;
                if (wanted != crDefault && Screen) {
                    ::SetCursor(Screen->Cursors[wanted]);
                    m.Result = TRUE;
                    return;
                }
            }
            break;
        case WM_CONTEXTMENU: {
            // Asked of the control under the mouse first; unhandled, the
            // default procedure passes it on to the parent.
            POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
            // (-1,-1) means the menu was asked for from the keyboard, and it is passed on
            // unconverted.
            if (p.x != -1 || p.y != -1) ::ScreenToClient(handle_, &p);
            bool handled = false;
            DoContextPopup(p, handled);
            if (handled) return;
            break;
        }
        case WM_GETDLGCODE:
            DefaultHandler(m);
            // The control's DialogCodes are added to whatever the base procedure reports.
            m.Result |= DialogCodes();
            return;
        case CM_DIALOGKEY:
        // Dialog keys are left to the dialog by default.
        case CM_DIALOGCHAR: m.Result = 0; return;
        case CN_KEYDOWN:
        case CN_KEYUP:
        case CN_CHAR:
        case CN_DEADCHAR:
        case CN_SYSKEYDOWN:
        case CN_BASE + WM_SYSKEYUP:
        case CN_SYSCHAR:
        case CN_BASE + WM_SYSDEADCHAR:
            // A key offered before dispatch: not consumed unless a control
            // (or a hook on it) says so.
            m.Result = 0;
            return;
        case CN_CTLCOLORSTATIC:
        case CN_CTLCOLOREDIT:
        case CN_BASE + WM_CTLCOLORBTN:
        case CN_BASE + WM_CTLCOLORLISTBOX:
        case CN_BASE + WM_CTLCOLORSCROLLBAR: {
            // Reflected colour messages: the text uses the font's colour, the background uses
            // Color(), and the brush is returned to paint with.
            HDC dc = reinterpret_cast<HDC>(m.WParam);
            ::SetTextColor(dc, ColorToRGB(Font().Color()));
            ::SetBkColor(dc, ColorToRGB(Color()));
            m.Result = reinterpret_cast<LRESULT>(BackgroundBrush());
            return;
        }
        default: break;
    }
    DefaultHandler(m);
}

// ---- TCustomControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

TCustomControl::~TCustomControl() {
    Destroying();
    // A capture still held would otherwise keep sending the mouse to a window about to go.
    if (MouseCapture()) ::ReleaseCapture();
}

bool TCustomControl::MouseCapture() const { return HandleAllocated() && ::GetCapture() == HandleOrNull(); }

void TCustomControl::SetMouseCapture(bool value) {
    if (value == MouseCapture()) return;
    if (value)
        ::SetCapture(Handle());
    else
        ::ReleaseCapture();
}

// Timers need a window, so without one this returns false. The id comes back as WM_TIMER's wParam
// to Timer.
bool TCustomControl::StartTimer(UINT_PTR id, UINT ms) {
    return HandleAllocated() && ::SetTimer(HandleOrNull(), id, ms, nullptr) != 0;
}

void TCustomControl::StopTimer(UINT_PTR id) {
    if (HandleAllocated()) ::KillTimer(HandleOrNull(), id);
}

void TCustomControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}
void TCustomControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TCustomControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_ERASEBKGND:
            // With Opaque set, erasing is reported done without painting, leaving the whole area
            // to Paint.
            if (Opaque) {
                m.Result = 1;
                return;
            }
            break;
        case WM_TIMER:
            Timer(m.WParam);
            m.Result = 0;
            return;
        case WM_SETFOCUS:
            // The base handles the message first, and the event follows.
            TWinControl::WndProc(m);
            DoEnter();
            return;
        case WM_KILLFOCUS:
            TWinControl::WndProc(m);
            DoExit();
            return;
        case WM_ENABLE:
            TWinControl::WndProc(m);
            EnabledChanged();
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // Capturing on the press lets the release still arrive when it happens outside the
            // control.
            if (CaptureOnPress) SetMouseCapture(true);
            break;
        case WM_LBUTTONUP:
            // Released before the handlers run, so that one may capture anew.
            if (CaptureOnPress && MouseCapture()) ::ReleaseCapture();
            break;
        default: break;
    }
    TWinControl::WndProc(m);
}

}  // namespace velfw

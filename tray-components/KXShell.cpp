/*
 * Implements the tray icon component and its animation worker. A hidden top-level window receives
 * three kinds of message: the shell's callback message, the taskbar-restart broadcast and the
 * worker's posted frame messages. HandleMessage dispatches all of them on the window's thread.
 * Every system call goes through the replaceable TrayShell table. active_ or showDesign_ says
 * whether the icon should show, and added_ records whether the shell accepted NIM_ADD. ChangeIcon
 * reconciles the two whenever the icon, the list, the hint or the frame changes.
 */
#include "KXShell.h"

#include <algorithm>

#include "Forms.h"
#include "ScopeGuards.h"

namespace kx {

using velfw::TMouseButton;
using velfw::TShiftState;

namespace {

const char kTrayWindowClass[] = "TKxTrayIconWindow";
// Posted by the animation worker: the next frame, to run on the main thread.
constexpr UINT kAnimationStepMessage = WM_APP + 0x154;

// What the shell broadcasts to every top-level window when the taskbar has
// started again (after Explorer crashed or was updated): it knows none of
// the icons it showed before.
UINT TaskbarCreatedMessage() {
    // The message is registered once, on first use. A failed registration yields 0, which
    // HandleMessage refuses to match.
    static const UINT message = ::RegisterWindowMessageA("TaskbarCreated");
    return message;
}

TTrayShell RealTrayShell() {
    return {
        [](DWORD message, TNotifyIconDataV1& data) {
            // The cast relies on the header's static_assert that the record has the version-1
            // size. cbSize tells the shell which form it receives.
            return ::Shell_NotifyIconA(message, reinterpret_cast<NOTIFYICONDATAA*>(&data));
        },
        [] {
            POINT p = {};
            ::GetCursorPos(&p);
            return p;
        },
        [](int key) { return ::GetKeyState(key); },
    };
}

// Brings `wnd` forward without restoring it, and only when it takes input.
void SwitchForegroundWindow(HWND wnd) {
    if (wnd && ::IsWindowEnabled(wnd)) ::SetForegroundWindow(wnd);
}

TMouseButton ButtonOf(TrayButton b) {
    switch (b) {
        case TrayButton::Left: return TMouseButton::mbLeft;
        case TrayButton::Right: return TMouseButton::mbRight;
        default: return TMouseButton::mbMiddle;
    }
}

TShiftState ButtonShift(const TrayEvent& e) {
    // A double click is reported as ssDouble alone, without a button flag.
    if (e.doubleClick) return velfw::ssDouble;
    switch (e.button) {
        case TrayButton::Left: return velfw::ssLeft;
        case TrayButton::Right: return velfw::ssRight;
        default: return velfw::ssMiddle;
    }
}

}  // namespace

TTrayShell& TrayShell() {
    // The table is created on first use. Tests may overwrite its members, and ResetTrayShell
    // restores them.
    static TTrayShell shell = RealTrayShell();
    return shell;
}

void ResetTrayShell() { TrayShell() = RealTrayShell(); }

// ---- animation worker

TTimerThread::TTimerThread(bool createSuspended, HWND target, const std::atomic<uint16_t>& interval)
    : TThread(createSuspended), target_(target), interval_(interval) {
    Start();
}

void TTimerThread::Execute() {
    // An interval of 0 waits until woken (a new interval, the end): the
    // worker never spins, also not while the program ends.
    while (!Terminated()) {
        // The interval is read again on every round, so a new value from SetInterval applies at
        // the next wait.
        const uint16_t ms = interval_.load();
        // A false return from Sleep skips posting and goes back to the loop test, where Terminated
        // and the interval are read again.
        if (!Sleep(ms == 0 ? INFINITE : ms)) continue;
        // At most one frame is ever queued. If the main thread is busy for a second at 150 ms,
        // only the first tick posts until StepTaken clears the flag. A failed post resets the flag
        // so the next tick tries again.
        if (!stepPosted_.exchange(true) && !::PostMessageA(target_, kAnimationStepMessage, 0, 0)) stepPosted_ = false;
    }
}

// ---- tray icon

TKxTrayIcon::TKxTrayIcon(velfw::TComponent* owner) : TComponent(owner) {
    // A top-level window: the shell's broadcasts reach it.
    window_ = std::make_unique<velfw::TUtilityWindow>(kTrayWindowClass, velfw::TUtilityWindowKind::HiddenTopLevel,
                                                      [this](velfw::TMessage& m) { return HandleMessage(m); });
    icon_ = std::make_unique<velfw::TIcon>();
    // Changes to the single icon and to the frame list both lead to ChangeIcon.
    icon_->OnChange = [this] { ChangeIcon(); };
    icons_ = std::make_unique<TIconList>();
    icons_->OnChange = [this](velfw::TObject*) { ChangeIcon(); };
    // A delete before any add still names the icon.
    notifyData_.cbSize = sizeof notifyData_;
    notifyData_.hWnd = Handle();
}

TKxTrayIcon::~TKxTrayIcon() {
    // Freeing is marked first, so a HandleCallback or ShowPopupAt still running higher on the
    // stack stops touching the component.
    life_.End();
    // Callbacks that arrive during teardown are now refused by HandleMessage.
    Enabled = false;
    // The hooks are removed so that changes to icon_ and icons_ while they are destroyed do not
    // call ChangeIcon.
    icons_->OnChange = nullptr;
    icon_->OnChange = nullptr;
    // Being destroyed, the change this makes adds nothing back.
    SetAnimated(false);
    // The icon is removed from the shell while window_ still exists, because the notify record
    // names its handle.
    Deactivate();
    window_.reset();
}

bool TKxTrayIcon::HandleMessage(velfw::TMessage& m) {
    if (m.Msg == kAnimationStepMessage) {
        // The flag is cleared before the step, so the worker may post the next frame.
        if (thread_) thread_->StepTaken();
        AnimationStep();
        return true;
    }
    if (const UINT taskbarCreated = TaskbarCreatedMessage(); taskbarCreated && m.Msg == taskbarCreated) {
        // The new taskbar knows nothing of the icon: add it again if it is to show.
        if (MeantToShow()) Activate();
        m.Result = 0;
        return true;
    }
    // Callbacks that arrive while Enabled is false are left unhandled.
    if (m.Msg != kTrayCallbackMessage || !Enabled) return false;
    m.Result = 0;
    // While the menu is up, the callback is consumed but ignored.
    if (!inPopup_) HandleCallback(static_cast<UINT>(m.LParam));
    return true;
}

void TKxTrayIcon::HandleCallback(UINT mouseMessage) {
    // Activate and Deactivate reset clicked_, so state from an earlier showing does not leak into
    // these events.
    const std::vector<TrayEvent> events = TrayCallbackEvents(mouseMessage, clicked_);
    if (events.empty()) return;
    TTrayShell& shell = TrayShell();
    // The modifier keys and the cursor are read once, so every event produced from one mouse
    // message shares them. A negative key state means the key is down.
    TShiftState shift = 0;
    if (shell.KeyState(VK_SHIFT) < 0) shift |= velfw::ssShift;
    if (shell.KeyState(VK_CONTROL) < 0) shift |= velfw::ssCtrl;
    if (shell.KeyState(VK_MENU) < 0) shift |= velfw::ssAlt;
    const POINT p = shell.CursorPos();
    const velfw::LifeMark::Watch watch = life_.Watched();
    try {
        for (const TrayEvent& e : events) {
            // A handler may free the component, so the watch is checked before each event.
            if (!watch.Alive()) return;
            const TMouseButton button = ButtonOf(e.button);
            switch (e.kind) {
                case TrayEventKind::MouseMove: MouseMove(shift, p.x, p.y); break;
                case TrayEventKind::MouseDown: MouseDown(button, shift | ButtonShift(e), p.x, p.y); break;
                case TrayEventKind::Click: Click(button, shift | ButtonShift(e), p.x, p.y); break;
                case TrayEventKind::MouseUp: MouseUp(button, shift | ButtonShift(e), p.x, p.y); break;
                case TrayEventKind::DblClick: DblClick(); break;
            }
        }
    } catch (...) {
        // Exceptions from handlers are reported here instead of escaping into the window
        // procedure.
        velfw::ReportCurrentException();
    }
}

void TKxTrayIcon::DblClick() {
    // An enabled default menu item takes precedence over OnDblClick.
    if (!ApplyDefaultItem() && OnDblClick) OnDblClick(this);
}

void TKxTrayIcon::Click(TMouseButton button, TShiftState shift, int x, int y) {
    // A right click that shows the menu does not also fire OnClick.
    if (button == TMouseButton::mbRight && ShowPopupAt(x, y)) return;
    if (OnClick) OnClick(this, button, shift, x, y);
}

void TKxTrayIcon::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TKxTrayIcon::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TKxTrayIcon::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TKxTrayIcon::ShowPopupAt(int x, int y) {
    if (Designing() || !active_ || !popupMenu_ || !popupMenu_->AutoPopup) return false;
    popupMenu_->PopupComponent = this;
    if (!IsDestroying() && velfw::Application) {
        // The modal state of the active form, or else the main form, is cancelled before the menu
        // opens.
        auto* form = dynamic_cast<velfw::TForm*>(velfw::TWinControl::FromHandle(::GetActiveWindow()));
        if (!form) form = velfw::Application->MainForm();
        if (form && form->HandleAllocated()) form->Perform(WM_CANCELMODE, 0, 0);
    }
    const velfw::LifeMark::Watch watch = life_.Watched();
    velfw::TPopupMenu* menu = popupMenu_;
    // Callbacks that arrive while the menu is up (its modal loop serves
    // them) are dropped.
    inPopup_ = true;
    // The guard also runs on the early return below. If the component was freed meanwhile, it
    // touches nothing.
    const velfw::ScopeExit end([this, &watch] {
        if (!watch.Alive()) return;
        inPopup_ = false;
        SwitchForegroundWindow(Handle());
    });
    SwitchForegroundWindow(Handle());
    // Processing messages may run handlers that free the component or replace the menu, so both
    // are checked afterwards.
    if (velfw::Application) velfw::Application->ProcessMessages();
    if (!watch.Alive()) return true;
    // The menu may have gone meanwhile too.
    if (popupMenu_ == menu) menu->Popup(x, y);
    return true;
}

bool TKxTrayIcon::ApplyDefaultItem() {
    if (Designing() || !active_ || !popupMenu_) return false;
    velfw::TMenuItem* items = popupMenu_->Items();
    // Only the top-level items are searched, and the first match wins.
    for (int i = 0; i < items->Count(); ++i) {
        velfw::TMenuItem* item = items->Items(i);
        if (item->Default() && item->Enabled()) {
            item->Click();
            return true;
        }
    }
    return false;
}

velfw::TIcon* TKxTrayIcon::GetActiveIcon() const {
    if (animated_ && icons_->Count() > 0)
        return icons_->GetIcon(std::max(std::min(iconIndex_, icons_->Count() - 1), 0));
    return icon_.get();
}

void TKxTrayIcon::UpdateNotifyData() {
    velfw::TIcon* icon = GetActiveIcon();
    notifyData_ = {};
    notifyData_.cbSize = sizeof notifyData_;
    notifyData_.hWnd = Handle();
    notifyData_.uID = 0;
    notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    notifyData_.uCallbackMessage = kTrayCallbackMessage;
    notifyData_.hIcon = icon && !icon->Empty() ? icon->Handle() : reinterpret_cast<HICON>(static_cast<INT_PTR>(-1));
    const std::string tip = TrayTip(hint_);
    std::copy(tip.begin(), tip.end(), notifyData_.szTip);
}

void TKxTrayIcon::Notify(DWORD message) {
    const BOOL ok = TrayShell().NotifyIcon(message, notifyData_);
    // Only NIM_ADD updates added_. After a failed add, ChangeIcon retries through Activate while
    // the icon is meant to show.
    if (message == NIM_ADD) added_ = ok != FALSE;
}

void TKxTrayIcon::Activate() {
    // Starting from a deleted icon makes a repeated add, as after a taskbar restart, begin clean.
    // Without an image, nothing is added.
    Deactivate();
    if (IsDestroying()) return;
    velfw::TIcon* icon = GetActiveIcon();
    if (!icon || icon->Empty()) return;
    clicked_ = {};
    UpdateNotifyData();
    Notify(NIM_ADD);
    if (added_ && TrayTip(hint_).empty()) Notify(NIM_MODIFY);
    // The worker runs only while the icon is shown; SetAnimated creates it suspended when nothing
    // was added.
    if (animated_ && thread_) thread_->Resume();
}

void TKxTrayIcon::Deactivate() {
    // NIM_DELETE is sent even when nothing was added, and its result is not kept.
    Notify(NIM_DELETE);
    added_ = false;
    clicked_ = {};
    if (animated_ && thread_ && !thread_->Suspended()) thread_->Suspend();
}

void TKxTrayIcon::ChangeIcon() {
    if (IsDestroying()) return;
    // An empty list turns animation off. SetAnimated calls ChangeIcon again, where this
    // SetAnimated(false) returns at once.
    if (icons_->Count() == 0) SetAnimated(false);
    if (added_) {
        velfw::TIcon* icon = GetActiveIcon();
        if (icon && !icon->Empty()) {
            UpdateNotifyData();
            Notify(NIM_MODIFY);
        } else {
            Deactivate();
        }
    } else if (MeantToShow()) {
        Activate();
    }
}

void TKxTrayIcon::AnimationStep() {
    if (IsDestroying() || !animated_) return;
    if (velfw::Application && velfw::Application->Terminated()) return;
    // The index wraps: with 3 frames it runs 0, 1, 2, 0.
    if (++iconIndex_ >= icons_->Count()) iconIndex_ = 0;
    ChangeIcon();
}

void TKxTrayIcon::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (Designing()) return;
    if (value)
        Activate();
    else
        Deactivate();
}

void TKxTrayIcon::SetHint(const std::string& value) {
    if (value == hint_) return;
    hint_ = value;
    ChangeIcon();
}

void TKxTrayIcon::SetAnimated(bool value) {
    // Animation needs at least one frame, so asking for it with an empty list leaves it off.
    const bool on = value && icons_->Count() > 0;
    if (on == animated_) return;
    if (on) {
        // The worker is created suspended when the icon is not shown, and Activate resumes it
        // later.
        thread_ = std::make_unique<TTimerThread>(!added_, Handle(), interval_);
        animated_ = true;
    } else {
        animated_ = false;
        thread_.reset();  // joins the worker
    }
    // Each switch restarts at the first frame and refreshes the shown icon.
    iconIndex_ = 0;
    ChangeIcon();
}

void TKxTrayIcon::SetInterval(uint16_t value) {
    if (value == interval_) return;
    interval_ = value;
    // Waking lets a worker that is waiting, without limit when the interval is 0, pick up the new
    // value.
    if (thread_) thread_->Wake();
}

void TKxTrayIcon::SetPopupMenu(velfw::TPopupMenu* value) {
    // The free notification makes Notification clear popupMenu_ when the menu is destroyed.
    if (popupMenu_ && popupMenu_ != value) RemoveFreeNotification(popupMenu_);
    popupMenu_ = value;
    if (value) FreeNotification(value);
}

void TKxTrayIcon::SetShowDesign(bool value) {
    if (!Designing()) return;
    if (value)
        Activate();
    else
        Deactivate();
    // The property records whether the add succeeded, not what was requested.
    showDesign_ = added_;
}

void TKxTrayIcon::Loaded() {
    TComponent::Loaded();
    // With active_ already true by default, SetActive(true) does nothing while loading, so the
    // first add happens here.
    if (active_ && !Designing()) Activate();
}

void TKxTrayIcon::Notification(velfw::TComponent* component, velfw::TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == velfw::TOperation::opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

}  // namespace kx

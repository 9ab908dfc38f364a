/*
 * Tests the tray icon component against a recording notification area. MockShell installs
 * callables into kx::TrayShell() that log each shell message with a copy of its record, answer the
 * cursor position and the shift key's state, and can make adds fail. TrayFixture pairs that shell
 * with a collector of reported failures and turns the icon's mouse events into a short text log.
 * Each test drives the icon through its setters, or by sending the icon's window the callback
 * message, then compares the letters of the shell calls and the event log with expected strings.
 * Later tests free the icon while its handlers or animation frames are still in flight.
 */
#include <gtest/gtest.h>

#include "KXShell.h"
#include "MessagePump.h"
#include "ScopedSeam.h"
#include "TestForms.h"
#include "TestIcons.h"

namespace {

using kx::TKxTrayIcon;
using testing_support::MakeIcon;
using velfw::TMouseButton;
using velfw::TShiftState;

// One shell call as the icon made it; the record is copied at call time, so later changes to the
// icon's record leave the log as it was.
struct ShellCall {
    DWORD message;
    kx::TNotifyIconDataV1 data;
};

// The notification area, the cursor and the keyboard as the test sets them.
struct MockShell {
    std::vector<ShellCall> calls;
    bool addSucceeds = true;
    POINT cursor{120, 340};
    bool shiftDown = false;
    // The three callables capture this, so the destructor hands the shell back with
    // ResetTrayShell. The key-state answer is negative (high bit set) for VK_SHIFT while shiftDown
    // is set, and zero for any other key.
    MockShell() {
        kx::TrayShell() = {
            [this](DWORD message, kx::TNotifyIconDataV1& data) {
                calls.push_back({message, data});
                // Only NIM_ADD can fail, as addSucceeds says; modify and delete always report
                // success.
                return message == NIM_ADD ? BOOL(addSucceeds) : TRUE;
            },
            [this] { return cursor; },
            [this](int key) { return SHORT(key == VK_SHIFT && shiftDown ? -128 : 0); },
        };
    }
    ~MockShell() { kx::ResetTrayShell(); }
    std::string Messages() const {
        std::string out;
        // One letter per call: A for NIM_ADD, M for NIM_MODIFY and D for any other message, so a
        // delete then an add reads "DA".
        for (const auto& c : calls) out += c.message == NIM_ADD ? "A" : c.message == NIM_MODIFY ? "M" : "D";
        return out;
    }
    // The tip of the latest call, or an empty string when nothing was logged.
    std::string LastTip() const { return calls.empty() ? "" : calls.back().data.szTip; }
};

// Shows the record as its class fills it.
class ProbedTrayIcon : public TKxTrayIcon {
public:
    using TKxTrayIcon::TKxTrayIcon;
    using TKxTrayIcon::UpdateNotifyData;
};

// A menu that records where it was shown instead of tracking.
class RecordingMenu : public velfw::TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    // Every point Popup was called with, in call order.
    std::vector<POINT> shownAt;
    // Runs after the point is recorded, while the menu counts as shown; a test uses it to send
    // callbacks during that time.
    std::function<void()> whileShown;
    void Popup(int x, int y) override {
        // DoPopup runs before the point is recorded, so when it throws, nothing lands in shownAt
        // and whileShown does not run.
        DoPopup();
        shownAt.push_back({x, y});
        if (whileShown) whileShown();
    }
};

// Whether a frame of the animation worker waits in the queue of the icon's
// window within `ms`; it stays there, not served.
bool FrameQueued(HWND wnd, DWORD ms) {
    MSG queued;
    const DWORD start = ::GetTickCount();
    // Looks for any message from WM_APP through 0xBFFF addressed to wnd, without removing it, and
    // polls about once a millisecond.
    while (!::PeekMessageA(&queued, wnd, WM_APP, 0xBFFF, PM_NOREMOVE)) {
        // Unsigned subtraction keeps the elapsed time right even if the tick count wraps between
        // the two reads.
        if (::GetTickCount() - start >= ms) return false;
        ::Sleep(1);
    }
    return true;
}

// reports and shell are built before the test body and destroyed after it, so every tray a test
// makes, including one freed inside its own handler, talks to the mock shell.
struct TrayFixture : ::testing::Test {
    testing_support::ReportedFailures reports;
    MockShell shell;
    std::unique_ptr<velfw::TIcon> icon = MakeIcon();
    std::string events;

    // Down, Click and Up carry a button letter (L, R, and M for any other button) and then the
    // shift letters s, l, r, m and d in that order; only Down adds @x,y. A left press with shift
    // held at cursor 5,6 logs "DownLsl@5,6 ".
    void Record(TKxTrayIcon& tray) {
        auto button = [](TMouseButton b) {
            return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
        };
        auto shift = [](TShiftState s) {
            std::string t;
            if (s & velfw::ssShift) t += "s";
            if (s & velfw::ssLeft) t += "l";
            if (s & velfw::ssRight) t += "r";
            if (s & velfw::ssMiddle) t += "m";
            if (s & velfw::ssDouble) t += "d";
            return t;
        };
        tray.OnMouseDown = [=, this](velfw::TObject*, TMouseButton b, TShiftState s, int x, int y) {
            events +=
                std::string("Down") + button(b) + shift(s) + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
        };
        tray.OnMouseUp = [=, this](velfw::TObject*, TMouseButton b, TShiftState s, int, int) {
            events += std::string("Up") + button(b) + shift(s) + " ";
        };
        tray.OnClick = [=, this](velfw::TObject*, TMouseButton b, TShiftState s, int, int) {
            events += std::string("Click") + button(b) + shift(s) + " ";
        };
        tray.OnMouseMove = [this](velfw::TObject*, TShiftState, int, int) { events += "Move "; };
        tray.OnDblClick = [this](velfw::TObject*) { events += "Dbl "; };
    }

    // Sends the callbacks as the shell does and gives the events they fired.
    std::string Callbacks(TKxTrayIcon& tray, std::initializer_list<UINT> mouseMessages) {
        events.clear();
        // SendMessageA is synchronous, so every handler has run before the log is returned; the
        // mouse message travels in lParam.
        for (UINT m : mouseMessages) ::SendMessageA(tray.Handle(), kx::kTrayCallbackMessage, 0, m);
        return events;
    }
};

TEST_F(TrayFixture, NotifyRecordFacts) {
    ProbedTrayIcon tray(nullptr);
    EXPECT_TRUE(shell.calls.empty()) << "construction shows nothing";
    // Fills the record without any shell call, so it can be read directly.
    tray.UpdateNotifyData();
    const kx::TNotifyIconDataV1& d = tray.NotifyData();
    EXPECT_EQ(d.cbSize, sizeof(kx::TNotifyIconDataV1));
    // The fixed size is checked only in 32-bit builds, where the handles in the record are four
    // bytes wide.
    if (sizeof(void*) == 4) {
        EXPECT_EQ(d.cbSize, 88u);
    }
    EXPECT_EQ(d.hWnd, tray.Handle());
    EXPECT_EQ(d.uID, 0u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 0xB054u);
    EXPECT_EQ(d.hIcon, reinterpret_cast<HICON>(static_cast<INT_PTR>(-1)));
}

TEST_F(TrayFixture, AddModifyDeleteAndTheTip) {
    TKxTrayIcon tray(nullptr);
    tray.SetHint("Velunor");
    // Without an icon, setting the hint sends no add; the log is then cleared so later letters
    // start fresh.
    EXPECT_EQ(shell.Messages().find('A'), std::string::npos) << "no icon: nothing shown";
    shell.calls.clear();
    tray.SetIcon(*icon);
    // The first icon brings a delete before the add; the add carries the hint as its tip and the
    // icon's handle.
    EXPECT_EQ(shell.Messages(), "DA");
    EXPECT_TRUE(tray.Added());
    EXPECT_EQ(shell.LastTip(), "Velunor");
    EXPECT_EQ(shell.calls.back().data.hIcon, tray.Icon().Handle());
    EXPECT_NE(tray.Icon().Handle(), nullptr);

    // A hint of 70 characters reaches the shell cut to its first 63; a hint with a bar keeps only
    // the text before it, so "Short|yyy..." gives "Short".
    struct Case {
        std::string hint, tip;
    } cases[] = {
        {std::string(70, 'x'), std::string(63, 'x')},
        {"Short|" + std::string(80, 'y'), "Short"},
    };
    for (const Case& c : cases) {
        shell.calls.clear();
        tray.SetHint(c.hint);
        // Once added, each hint change is a single modify.
        EXPECT_EQ(shell.Messages(), "M");
        EXPECT_EQ(shell.LastTip(), c.tip);
    }
    shell.calls.clear();
    tray.SetActive(false);
    EXPECT_EQ(shell.Messages(), "D");
    EXPECT_FALSE(tray.Added());

    // An empty tip adds, then sends the same record once more as a modify.
    shell.calls.clear();
    tray.SetHint("");
    tray.SetActive(true);
    EXPECT_EQ(shell.Messages(), "DAM");
    shell.calls.clear();
    // Emptying the icon's picture in place, without any setter, still takes the tray out.
    tray.Icon().Clear();
    EXPECT_EQ(shell.Messages(), "D") << "an icon that became empty leaves the area";
}

// A refused add leaves Added false; the next change, here a hint, retries with a fresh delete and
// add rather than a modify.
TEST_F(TrayFixture, FailedAddIsRetriedAtTheNextChange) {
    TKxTrayIcon tray(nullptr);
    shell.addSucceeds = false;
    tray.SetIcon(*icon);
    EXPECT_FALSE(tray.Added());
    shell.addSucceeds = true;
    shell.calls.clear();
    tray.SetHint("again");
    EXPECT_EQ(shell.Messages(), "DA");
    EXPECT_TRUE(tray.Added());
}

// A taskbar that starts again (Explorer ended and restarted) knows none of the
// icons it showed: the shell says so to every top-level window.
TEST_F(TrayFixture, RestartedTaskbarGetsTheIconBackWhileItIsToShow) {
    const UINT taskbarCreated = ::RegisterWindowMessageA("TaskbarCreated");
    ASSERT_NE(taskbarCreated, 0u);
    // Re-adding depends on having an icon and being active, not on Enabled; with no icon only the
    // delete is sent.
    const struct {
        const char* name;
        bool withIcon, active, enabled;
        const char* calls;
        bool added;
    } cases[] = {
        {"shown", true, true, true, "DA", true},
        {"callbacks off, still shown", true, true, false, "DA", true},
        {"switched off", true, false, true, "", false},
        {"no icon to show", false, true, true, "D", false},
    };
    for (const auto& c : cases) {
        TKxTrayIcon tray(nullptr);
        tray.SetHint("Velunor");
        tray.Enabled = c.enabled;
        if (c.withIcon) tray.SetIcon(*icon);
        tray.SetActive(c.active);
        // Cleared so that only the calls caused by the message are compared.
        shell.calls.clear();
        ::SendMessageA(tray.Handle(), taskbarCreated, 0, 0);
        EXPECT_EQ(shell.Messages(), c.calls) << c.name;
        EXPECT_EQ(tray.Added(), c.added) << c.name;
        if (c.added) {
            EXPECT_EQ(shell.calls.back().data.hIcon, tray.Icon().Handle()) << c.name;
            EXPECT_EQ(shell.calls.back().data.uCallbackMessage, kx::kTrayCallbackMessage) << c.name;
        }
    }

    // As the shell sends it: broadcast to every top-level window.
    TKxTrayIcon tray(nullptr);
    tray.SetHint("Velunor");
    tray.SetIcon(*icon);
    shell.calls.clear();
    // Posted to every top-level window, so it is served only while messages are pumped; PumpUntil
    // waits up to 2000 ms for the delete and the add.
    ASSERT_TRUE(::PostMessageA(HWND_BROADCAST, taskbarCreated, 0, 0));
    EXPECT_TRUE(testing_support::PumpUntil([&] { return shell.Messages() == "DA"; }, 2000)) << shell.Messages();
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(TrayFixture, CallbacksBecomeEventsInTheirOrder) {
    TKxTrayIcon tray(nullptr);
    tray.SetIcon(*icon);
    Record(tray);
    // Each Down reads @120,340 because the coordinates come from the mock cursor, not from the
    // message. A left press and release give Down, Click, Up; a left double-click gives Dbl, then
    // a Down marked d, and the release after it brings no Click. Right and middle double-clicks
    // give only the marked Down. The wheel fires nothing.
    struct Case {
        std::initializer_list<UINT> messages;
        const char* events;
    } cases[] = {
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         "DownLl@120,340 ClickLl UpLl Dbl DownLd@120,340 UpLl "},
        {{WM_RBUTTONDOWN, WM_RBUTTONUP}, "DownRr@120,340 ClickRr UpRr "},
        {{WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
         "DownRd@120,340 DownMm@120,340 UpMm DownMd@120,340 "},
        {{WM_LBUTTONUP, WM_MOUSEMOVE, WM_MOUSEWHEEL}, "UpLl Move "},
    };
    for (const Case& c : cases) EXPECT_EQ(Callbacks(tray, c.messages), c.events);

    shell.shiftDown = true;
    shell.cursor = {5, 6};
    // With shift held, s comes before the button's own flag.
    EXPECT_EQ(Callbacks(tray, {WM_LBUTTONDOWN}), "DownLsl@5,6 ");

    // Posted, as the shell does, they arrive the same way.
    events.clear();
    ::PostMessageA(tray.Handle(), kx::kTrayCallbackMessage, 0, WM_MOUSEMOVE);
    // A posted callback is served only while the queue is pumped.
    testing_support::PumpUntil([&] { return !events.empty(); }, 2000);
    EXPECT_EQ(events, "Move ");
}

TEST_F(TrayFixture, DisabledCallbacksGoToTheDefaultHandling) {
    TKxTrayIcon tray(nullptr);
    Record(tray);
    tray.Enabled = false;
    // With Enabled false no event fires, the double-click included.
    EXPECT_EQ(Callbacks(tray, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), "");
}

TEST_F(TrayFixture, RightClickShowsTheMenuAtTheCursorInsteadOfClicking) {
    TKxTrayIcon tray(nullptr);
    tray.SetIcon(*icon);
    Record(tray);
    // Made on the heap because Free below deletes it.
    auto* menuObject = new RecordingMenu(nullptr);
    RecordingMenu& menu = *menuObject;
    tray.SetPopupMenu(&menu);
    // Callbacks while the menu is up are dropped.
    menu.whileShown = [&] { ::SendMessageA(tray.Handle(), kx::kTrayCallbackMessage, 0, WM_LBUTTONDOWN); };
    // With an auto-popup menu, the right release shows the menu at the cursor and fires Up but no
    // Click; the left press sent while the menu is up adds nothing.
    EXPECT_EQ(Callbacks(tray, {WM_RBUTTONDOWN, WM_RBUTTONUP}), "DownRr@120,340 UpRr ");
    ASSERT_EQ(menu.shownAt.size(), 1u);
    EXPECT_EQ(menu.shownAt[0].x, 120);
    EXPECT_EQ(menu.shownAt[0].y, 340);
    EXPECT_EQ(menu.PopupComponent, &tray);

    // With AutoPopup off the menu stays hidden and the release clicks again.
    menu.AutoPopup = false;
    EXPECT_EQ(Callbacks(tray, {WM_RBUTTONDOWN, WM_RBUTTONUP}), "DownRr@120,340 ClickRr UpRr ");
    menu.AutoPopup = true;
    // Freeing the menu clears the tray's reference, so the next right release clicks.
    menu.Free();
    EXPECT_EQ(tray.PopupMenu(), nullptr);
    EXPECT_EQ(Callbacks(tray, {WM_RBUTTONDOWN, WM_RBUTTONUP}), "DownRr@120,340 ClickRr UpRr ");
}

TEST_F(TrayFixture, FailingPopupIsReportedAndTheIconStaysUsable) {
    TKxTrayIcon tray(nullptr);
    Record(tray);
    RecordingMenu menu(nullptr);
    menu.OnPopup = [](velfw::TObject*) { throw velfw::Exception("no menu today"); };
    tray.SetPopupMenu(&menu);
    Callbacks(tray, {WM_RBUTTONDOWN, WM_RBUTTONUP});
    // The exception is reported once, with its message.
    ASSERT_EQ(reports.messages.size(), 1u);
    EXPECT_EQ(reports.messages[0], "no menu today");
    EXPECT_TRUE(menu.shownAt.empty());
    // With the handler gone, the same right release shows the menu, so the failure did not leave
    // callbacks being dropped.
    menu.OnPopup = nullptr;
    Callbacks(tray, {WM_RBUTTONDOWN, WM_RBUTTONUP});
    EXPECT_EQ(menu.shownAt.size(), 1u) << "callbacks are heard again";
}

TEST_F(TrayFixture, DoubleClickClicksTheFirstEnabledDefaultItem) {
    TKxTrayIcon tray(nullptr);
    Record(tray);
    RecordingMenu menu(nullptr);
    std::string clicked;
    // Items are owned by the menu they are made with; a click appends the item's caption to
    // clicked.
    auto add = [&](const char* caption, bool isDefault, bool enabled) {
        auto* item = new velfw::TMenuItem(&menu);
        item->SetCaption(caption);
        item->SetDefault(isDefault);
        item->SetEnabled(enabled);
        item->OnClick = [&clicked, caption](velfw::TObject*) { clicked += caption; };
        menu.Items()->Add(item);
        return item;
    };
    tray.SetPopupMenu(&menu);
    add("plain", false, true);
    // A plain item is no default, so the double-click still fires Dbl.
    EXPECT_EQ(Callbacks(tray, {WM_LBUTTONDBLCLK}), "Dbl DownLd@120,340 ");
    add("disabled", true, false);
    // A default item that is disabled is passed over too.
    EXPECT_EQ(Callbacks(tray, {WM_LBUTTONDBLCLK}), "Dbl DownLd@120,340 ");
    EXPECT_EQ(clicked, "");
    add("start", true, true);
    // The enabled default is clicked in place of Dbl; the Down marked d still follows.
    EXPECT_EQ(Callbacks(tray, {WM_LBUTTONDBLCLK}), "DownLd@120,340 ");
    EXPECT_EQ(clicked, "start");
}

TEST_F(TrayFixture, FreedByItsOwnHandler) {
    auto* tray = new TKxTrayIcon(nullptr);
    tray->SetIcon(*icon);
    // Kept before the free so the test can check the window without touching the freed tray.
    HWND wnd = tray->Handle();
    int ups = 0;
    tray->OnMouseDown = [&](velfw::TObject*, TMouseButton, TShiftState, int, int) { tray->Free(); };
    tray->OnMouseUp = [&](velfw::TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    shell.calls.clear();
    ::SendMessageA(wnd, kx::kTrayCallbackMessage, 0, WM_LBUTTONDOWN);
    // Freeing inside its own Down handler sends one delete and destroys the window; no Up handler
    // may run.
    EXPECT_EQ(shell.Messages(), "D");
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(ups, 0);
}

TEST_F(TrayFixture, AnimationNeedsFramesAndRunsThemInTurn) {
    TKxTrayIcon tray(nullptr);
    tray.SetIcon(*icon);
    // With no frames, asking for animation leaves it off.
    tray.SetAnimated(true);
    EXPECT_FALSE(tray.Animated()) << "no frames";

    // Frames are told apart below by their handles.
    for (int size : {16, 24, 32, 48}) {
        auto frame = MakeIcon(size);
        tray.Icons().AddIcon(frame.get());
    }
    tray.SetInterval(10);
    shell.calls.clear();
    tray.SetAnimated(true);
    ASSERT_TRUE(tray.Animated());
    EXPECT_EQ(tray.IconIndex(), 0);
    // The frames in the order the shell was given them, each by its place in
    // the list: however late a busy host serves them, none is skipped or
    // shown twice.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return shell.calls.size() >= 6; }, 5000));
    std::vector<int> shown;
    // Maps each of the first six calls to the frame whose handle it carried (Count() if none
    // matches), or to -1 if it was not a modify; 0, 1, 2, 3, 0, 1 means the list wraps after its
    // last frame.
    for (size_t i = 0; i < 6; ++i) {
        int index = 0;
        while (index < tray.Icons().Count() && tray.Icons().GetIcon(index)->Handle() != shell.calls[i].data.hIcon)
            ++index;
        shown.push_back(shell.calls[i].message == NIM_MODIFY ? index : -1);
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 0, 1}));

    // An interval of 0 stops the frames without spinning; a new one restarts them.
    tray.SetInterval(0);
    // The first pump lets any frame already queued be served; the index must then hold for another
    // 100 ms.
    testing_support::PumpFor(50);
    const int stopped = tray.IconIndex();
    testing_support::PumpFor(100);
    EXPECT_EQ(tray.IconIndex(), stopped);
    // A non-zero interval restarts the frames without another SetAnimated call.
    tray.SetInterval(10);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return tray.IconIndex() != stopped; }, 5000));

    // Clearing the frames ends the animation and the record goes back to the static icon's handle.
    tray.Icons().Clear();
    EXPECT_FALSE(tray.Animated()) << "emptied frames switch it off";
    EXPECT_EQ(shell.calls.back().data.hIcon, tray.Icon().Handle());
}

TEST_F(TrayFixture, FreedWhileAnimatingAddsNothingBack) {
    auto* tray = new TKxTrayIcon(nullptr);
    // Shown before it animates: the worker starts running, not paused.
    tray->SetIcon(*icon);
    auto frame = MakeIcon();
    tray->Icons().AddIcon(frame.get());
    tray->SetInterval(5);
    {
        // The icon goes on making its worker only once the worker has queued
        // a frame: a worker started before it was whole would run on the
        // half-made worker object every time.
        bool framed = false;
        // The seam's lambda runs at AfterWorkerStart while this block lasts, and it waits up to
        // 5000 ms for the worker to queue a frame on the tray's window.
        testing_support::ScopedSeam hold(velfw::AfterWorkerStart, [&] { framed = FrameQueued(tray->Handle(), 5000); });
        tray->SetAnimated(true);
        EXPECT_TRUE(framed) << "the worker queued no frame";
    }
    // The icon was set first, so the tray is shown while it animates.
    EXPECT_TRUE(tray->Added());
    testing_support::PumpFor(30);
    shell.calls.clear();
    // The free sends exactly one delete.
    tray->Free();
    EXPECT_EQ(shell.Messages(), "D");
    testing_support::PumpFor(30);  // frames still queued find no owner
    EXPECT_EQ(shell.Messages(), "D");
}

// Freed at every point of its animation, many times over: with the worker
// only just made, with a frame waiting in the queue of the icon's window, and
// between two frames. No frame may reach the freed icon and nothing may reach
// the shell after the delete; a frame that did would crash the program, and
// so would a worker that ran before it was whole.
TEST_F(TrayFixture, FreedAtAnyPointOfItsAnimation) {
    auto frame = MakeIcon();
    // 200 runs of each case, chosen by cycle % kCases: no wait, waiting for a queued frame, or
    // pumping until the second frame shows.
    enum { kJustMade, kFrameQueued, kBetweenFrames, kCases };
    for (int cycle = 0; cycle < 200 * kCases; ++cycle) {
        auto* tray = new TKxTrayIcon(nullptr);
        // The same picture twice: two frames let IconIndex reach 1, which marks the between-frames
        // case.
        tray->Icons().AddIcon(frame.get());
        tray->Icons().AddIcon(frame.get());
        tray->SetInterval(1);
        tray->SetAnimated(true);
        ASSERT_TRUE(tray->Animated()) << cycle;
        const HWND wnd = tray->Handle();
        switch (cycle % kCases) {
            case kFrameQueued: ASSERT_TRUE(FrameQueued(wnd, 5000)) << cycle << ": no frame was queued"; break;
            case kBetweenFrames:
                ASSERT_TRUE(testing_support::PumpUntil([&] { return tray->IconIndex() == 1; }, 5000)) << cycle;
                break;
        }
        shell.calls.clear();
        tray->Free();
        ASSERT_EQ(shell.Messages(), "D") << cycle;
        ASSERT_FALSE(::IsWindow(wnd)) << cycle;
        // One millisecond of pumping serves any frames left for the destroyed window.
        testing_support::PumpFor(1);
        ASSERT_EQ(shell.Messages(), "D") << cycle << ": a frame reached the freed icon";
    }
    // A longer final pump catches late frames; no failure may have been reported over all the
    // cycles.
    testing_support::PumpFor(50);
    EXPECT_EQ(shell.Messages(), "D");
    EXPECT_TRUE(reports.messages.empty());
}

}  // namespace

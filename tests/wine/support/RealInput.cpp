/*
 * Builds INPUT records for keys, Unicode characters and mouse buttons and hands each batch to
 * SendInput in one call, so one press arrives whole and in order. Success means the system
 * accepted every record. Clipboard text is copied into a movable global block and given to the
 * clipboard under a window that is never shown. The focus and foreground helpers read another
 * thread's GUI state with GetGUIThreadInfo. FocusWindowOfOtherProcess briefly joins input queues
 * so that SetFocus can reach that thread's window.
 */
#include "RealInput.h"

#include <cstring>

#include "MessagePump.h"
#include "PlainWindow.h"
#include "WinHandles.h"

namespace testing_support {

namespace {

INPUT KeyEvent(WORD key, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    // The scan code is filled in from the virtual key, so a receiver that reads either one sees a
    // matching key.
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // The arrows and the Windows keys are extended keys on a real keyboard.
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
        case VK_INSERT:
        case VK_DELETE:
        case VK_LWIN:
        // Without this flag these keys would arrive as their numeric-keypad twins.
        case VK_RWIN: in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY; break;
        default: break;
    }
    return in;
}

}  // namespace

bool SendChord(const KeyChord& chord) {
    std::vector<INPUT> events;
    // For Shift+Ctrl+Tab this gives six events: Shift down, Ctrl down, Tab down, Tab up, Ctrl up,
    // Shift up.
    for (WORD m : chord.Modifiers) events.push_back(KeyEvent(m, false));
    events.push_back(KeyEvent(chord.Key, false));
    events.push_back(KeyEvent(chord.Key, true));
    for (auto it = chord.Modifiers.rbegin(); it != chord.Modifiers.rend(); ++it) events.push_back(KeyEvent(*it, true));
    const UINT sent = ::SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    return sent == events.size();
}

bool SendText(const std::wstring& text) {
    std::vector<INPUT> events;
    for (wchar_t c : text) {
        for (const bool up : {false, true}) {
            INPUT in = {};
            in.type = INPUT_KEYBOARD;
            // wVk stays 0 and the UTF-16 unit goes in the scan code. "ab" makes four events, and a
            // surrogate pair sends each of its units separately.
            in.ki.wScan = c;
            in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            events.push_back(in);
        }
    }
    return ::SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

bool PutTextOnClipboard(const std::wstring& text) {
    // Room for the terminator as well: "hi" takes 3 × 2 = 6 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    velfw::UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) return false;
    {
        velfw::LockedGlobal at(block.get());
        if (!at) return false;
        std::memcpy(at.get(), text.c_str(), bytes);
    }
    // Data set while no window owns the clipboard would be refused.
    PlainWindow owner("VelunorClipboardSource", "", 0, 0, 0, 0, 0);
    // Another program may hold the clipboard for a moment.
    for (int tries = 0; tries < 50; ++tries) {
        velfw::OpenedClipboard clipboard(owner.Handle());
        if (!clipboard) {
            ::Sleep(20);
            // Up to 50 tries 20 ms apart, about one second in all, before giving up.
            continue;
        }
        if (!::EmptyClipboard() || !::SetClipboardData(CF_UNICODETEXT, block.get())) return false;
        // Once SetClipboardData succeeds the system owns the block, so the wrapper must not free
        // it; on any failure above it is still freed.
        block.release();  // the clipboard's now
        return true;
    }
    return false;
}

// The X-button flags are shared by both side buttons, and SideButton, sent as mouseData, tells
// them apart; for the others it is 0.
const MouseButtonPress kLeftButton{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, "left"};
const MouseButtonPress kRightButton{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0, "right"};
const MouseButtonPress kMiddleButton{MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0, "middle"};
const MouseButtonPress kSideButton1{MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1, "side button 1"};
const MouseButtonPress kSideButton2{MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2, "side button 2"};
const MouseButtonPress* const kMouseButtons[5] = {&kLeftButton, &kRightButton, &kMiddleButton, &kSideButton1,
                                                  &kSideButton2};

bool SendButton(const MouseButtonPress& button) {
    INPUT events[2] = {};
    for (INPUT& in : events) {
        in.type = INPUT_MOUSE;
        in.mi.mouseData = button.SideButton;
    }
    events[0].mi.dwFlags = button.Down;
    events[1].mi.dwFlags = button.Up;
    // With no move flag or coordinates the press happens wherever the pointer already is.
    return ::SendInput(2, events, sizeof(INPUT)) == 2;
}

namespace {

bool ThreadInfoOf(HWND window, GUITHREADINFO& info) {
    info = {};
    info.cbSize = sizeof info;
    // A window that is not valid gives thread 0, and the function then returns false without
    // asking the system.
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    return thread && ::GetGUIThreadInfo(thread, &info);
}

}  // namespace

HWND FocusOfThread(HWND window) {
    GUITHREADINFO info;
    return ThreadInfoOf(window, info) ? info.hwndFocus : nullptr;
}

HWND CaptureOfThread(HWND window) {
    GUITHREADINFO info;
    return ThreadInfoOf(window, info) ? info.hwndCapture : nullptr;
}

bool BringToForeground(HWND window, DWORD ms) {
    // The system may refuse the request, so the result is judged only by polling the foreground
    // window.
    if (::GetForegroundWindow() != window) ::SetForegroundWindow(window);
    return PumpUntil([&] { return ::GetForegroundWindow() == window; }, ms);
}

bool FocusWindowOfOtherProcess(HWND window) {
    const DWORD own = ::GetCurrentThreadId();
    const DWORD other = ::GetWindowThreadProcessId(window, nullptr);
    // SetFocus acts only within the caller's input state, so the two threads' input is joined for
    // the call.
    if (!other || !::AttachThreadInput(own, other, TRUE)) return false;
    ::SetFocus(window);
    // Checked while still joined, when GetFocus sees the shared state.
    const bool focused = ::GetFocus() == window;
    ::AttachThreadInput(own, other, FALSE);
    // The other thread's own GUI info must then agree within 2000 ms.
    return focused && PumpUntil([&] { return FocusOfThread(window) == window; }, 2000);
}

}  // namespace testing_support

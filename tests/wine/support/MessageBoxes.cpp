/*
 * Finds a message box by walking the top-level windows for a visible dialog-class window of one
 * process or thread. It reads the box's message from the first static child that has text, and
 * closes it by posting OK and then, if needed, WM_CLOSE. ExpectMessageBox does all this on the
 * calling thread while serving its messages. MessageBoxCloser does it on a thread of its own,
 * which leaves its results in the object's fields; those are read only after Finish has joined
 * that thread.
 */
#include "MessageBoxes.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "MessagePump.h"
#include "TestText.h"
#include "WideText.h"

namespace testing_support {

namespace {

bool OwnedBy(HWND wnd, const BoxOwner& owner) {
    DWORD pid = 0;
    const DWORD tid = ::GetWindowThreadProcessId(wnd, &pid);
    // A nonzero thread id wins; BoxOwner::Process leaves it 0, so the process id is compared
    // instead.
    return owner.threadId ? tid == owner.threadId : pid == owner.processId;
}

struct BoxSearch {
    BoxOwner owner;
    HWND found;
};

BOOL CALLBACK FindBox(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<BoxSearch*>(lp);
    // A longer class name is cut to 15 characters here and still fails the comparison below.
    char cls[16] = {};
    ::GetClassNameA(wnd, cls, sizeof cls);
    // Returning TRUE goes on to the next window; the first match in enumeration order stops the
    // walk.
    if (lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(wnd) || !OwnedBy(wnd, s->owner)) return TRUE;
    s->found = wnd;
    return FALSE;
}

BOOL CALLBACK CollectChild(HWND w, LPARAM lp) {
    reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
    return TRUE;
}

std::u8string TextOf(HWND wnd) {
    wchar_t text[1024] = {};
    DWORD_PTR got = 0;
    ::SendMessageTimeoutW(wnd, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                          &got);
    return velfw::WideToUtf8(text);
}

// Waits without serving messages: for the closer's own thread, which has none.
template <typename F>
bool WaitUntil(F done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
        if (::GetTickCount() - start >= ms) return false;
        ::Sleep(20);
    }
    return true;
}

// The box is filled in after its window exists.
std::string TextOnceFilledIn(HWND box) {
    std::string text;
    // Stops at the first non-empty text or once the box is gone; after 5000 ms it returns whatever
    // was read last, possibly empty.
    WaitUntil([&] { return !(text = MessageBoxText(box)).empty() || !::IsWindow(box); }, 5000);
    return text;
}

}  // namespace

HWND FindMessageBox(const BoxOwner& owner) {
    BoxSearch s{owner, nullptr};
    ::EnumWindows(FindBox, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::u8string MessageBoxTextUtf8(HWND box) {
    std::vector<HWND> children;
    ::EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND w : children) {
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof cls);
        // Buttons are skipped; the icon's static has no text, so the message is the first static
        // that yields text.
        if (lstrcmpiA(cls, "Static") != 0) continue;
        const std::u8string text = TextOf(w);
        if (!text.empty()) return text;
    }
    return u8"";
}

std::string MessageBoxText(HWND box) { return testing_support::Utf8ToAnsi(MessageBoxTextUtf8(box)); }

bool CloseMessageBox(HWND box, DWORD ms) {
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    // A box without an OK button ignores the command; its close box does not.
    if (WaitUntil([&] { return !::IsWindow(box); }, ms / 2)) return true;
    ::PostMessageA(box, WM_CLOSE, 0, 0);
    // The wait is split between the two posts: 5000 ms gives 2500 and 2500, and 5001 gives 2500
    // and 2501, so the total is always `ms`.
    return WaitUntil([&] { return !::IsWindow(box); }, ms - ms / 2);
}

std::string ExpectMessageBox(const BoxOwner& owner, DWORD ms) {
    HWND box = nullptr;
    // The polling serves this thread's messages, since a box owned by this thread needs them to
    // appear.
    if (!PumpUntil([&] { return (box = FindMessageBox(owner)) != nullptr; }, ms)) {
        ADD_FAILURE() << "no message box appeared within " << ms << " ms";
        return "";
    }
    const std::string text = TextOnceFilledIn(box);
    if (!CloseMessageBox(box, 5000)) ADD_FAILURE() << "the message box \"" << text << "\" would not close";
    return text;
}

MessageBoxCloser::MessageBoxCloser(const BoxOwner& owner, DWORD waitMs, DWORD keepOpenMs)
    : owner_(owner), waitMs_(waitMs), keepOpenMs_(keepOpenMs) {
    // The thread starts here and reads only fields set in the initializer list; if it cannot be
    // made, thread_ stays null and Finish just returns false.
    thread_ = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

MessageBoxCloser::~MessageBoxCloser() { Finish(); }

bool MessageBoxCloser::Finish() {
    if (thread_) {
        // Bounded by the thread's own waits.
        ::WaitForSingleObject(thread_, INFINITE);
        ::CloseHandle(thread_);
        thread_ = nullptr;
        // These flags are read only after the join, and clearing thread_ above means a failure is
        // reported once.
        if (!appeared_)
            ADD_FAILURE() << "no message box appeared within " << waitMs_ << " ms";
        else if (!closed_)
            ADD_FAILURE() << "the message box \"" << text_ << "\" would not close";
    }
    return closed_;
}

DWORD WINAPI MessageBoxCloser::Run(void* param) {
    auto* self = static_cast<MessageBoxCloser*>(param);
    HWND box = nullptr;
    // A box that never appears ends the thread with appeared_ still false, which Finish reports.
    if (!WaitUntil([&] { return (box = FindMessageBox(self->owner_)) != nullptr; }, self->waitMs_)) return 0;
    self->appeared_ = true;
    ::Sleep(self->keepOpenMs_);
    self->text_ = TextOnceFilledIn(box);
    self->closed_ = CloseMessageBox(box, 5000);
    return 0;
}

}  // namespace testing_support

#include "Threads.h"

namespace velfw {

namespace {

const int kPriorities[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,       THREAD_PRIORITY_BELOW_NORMAL,
                           THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                           THREAD_PRIORITY_TIME_CRITICAL};

}  // namespace

std::function<void()> AfterWorkerStart;

TThread::TThread(bool createSuspended) : suspended_(createSuspended) {
    runGate_.reset(::CreateEventA(nullptr, TRUE, createSuspended ? FALSE : TRUE, nullptr));
    wake_.reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
    stop_.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!runGate_ || !wake_ || !stop_) throw Exception("Cannot create the thread's events");
}

void TThread::Start() {
    DWORD id = 0;
    thread_.reset(::CreateThread(nullptr, 0, ThreadEntry, this, 0, &id));
    if (!thread_) throw Exception("Cannot create a thread");
    if (AfterWorkerStart) AfterWorkerStart();
}

TThread::~TThread() { Join(); }

DWORD WINAPI TThread::ThreadEntry(void* self) {
    try {
        static_cast<TThread*>(self)->Execute();
    } catch (...) {
        // Nothing may leave a thread entry; the worker just ends.
    }
    return 0;
}

void TThread::Resume() noexcept {
    suspended_ = false;
    ::SetEvent(runGate_.get());
}

void TThread::Suspend() noexcept {
    suspended_ = true;
    ::ResetEvent(runGate_.get());
    // A waiting worker parks on the gate at once.
    Wake();
}

void TThread::Terminate() noexcept {
    terminated_ = true;
    ::SetEvent(stop_.get());
}

void TThread::Join() {
    if (!thread_) return;
    Terminate();
    HANDLE h = thread_.get();
    // The worker may be waiting for this thread to serve a message it sent
    // (a tick handed over): those are served meanwhile, none of the posted ones.
    while (::MsgWaitForMultipleObjects(1, &h, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    thread_.reset();
}

bool TThread::Sleep(DWORD ms) {
    // One wait per turn while running: every wait is a round trip to the Wine
    // server, and a worker may run for hours. The gate is waited on only
    // while suspended; the flag is set before the gate closes and cleared
    // before it opens, and Suspend wakes the wait, so a stale look at the
    // flag is caught by the next turn.
    if (suspended_) {
        HANDLE gate[2] = {stop_.get(), runGate_.get()};
        if (::WaitForMultipleObjects(2, gate, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return false;
    }
    HANDLE wait[2] = {stop_.get(), wake_.get()};
    const DWORD r = ::WaitForMultipleObjects(2, wait, FALSE, ms);
    return r == WAIT_TIMEOUT && !terminated_ && !suspended_;
}

TThreadPriority TThread::Priority() const {
    const int p = ::GetThreadPriority(thread_.get());
    for (size_t i = 0; i < sizeof kPriorities / sizeof kPriorities[0]; ++i)
        if (kPriorities[i] == p) return static_cast<TThreadPriority>(i);
    return TThreadPriority::tpNormal;
}

void TThread::SetPriority(TThreadPriority priority) {
    ::SetThreadPriority(thread_.get(), kPriorities[static_cast<int>(priority)]);
}

}  // namespace velfw

// A worker thread. It is never suspended from outside: a paused worker parks
// on an event at its next wait, so it never stops while holding something
// another thread needs. The derived class starts the worker last in its
// constructor; freeing the object joins the worker.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>

#include "Classes.h"
#include "WinHandles.h"

namespace velfw {

// Called on the starting thread as soon as Start has made a worker, before
// the constructor that called Start goes on. Replaceable so that a test can
// hold the starter there until the worker has run: a worker started before
// its object is whole then runs on the half-made object every time, where it
// would only now and then on its own.
extern std::function<void()> AfterWorkerStart;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread : public TObject {
public:
    // Terminates and joins. A derived class whose Execute uses its own
    // members calls Join first in its destructor.
    ~TThread() override;

    void Resume() noexcept;
    void Suspend() noexcept;
    bool Suspended() const { return suspended_; }
    // Asks the worker to end: every wait of it returns at once from now on.
    void Terminate() noexcept;
    bool Terminated() const { return terminated_; }
    // Ends the worker (terminating it) and waits for it. Idempotent.
    void Join();
    // Interrupts the worker's current wait (a changed interval, say).
    void Wake() noexcept { ::SetEvent(wake_.get()); }

    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority priority);

protected:
    // Nothing runs yet; the worker will be paused at its first wait when
    // `createSuspended`.
    explicit TThread(bool createSuspended);
    // Starts the worker; raises when it cannot. The most derived class calls
    // it last in its constructor: a worker started before then would call
    // Execute on an object not yet of its class, whose members are not made.
    void Start();
    // Runs on the worker; catches nothing itself, the entry does.
    virtual void Execute() = 0;
    // The worker's one wait: parks while paused, then waits `ms` (INFINITE:
    // until woken). True when the time ran out with the worker running and
    // not terminated.
    bool Sleep(DWORD ms);

private:
    static DWORD WINAPI ThreadEntry(void* self);

    UniqueKernelHandle runGate_;  // manual-reset: set while the worker may run
    UniqueKernelHandle wake_;     // auto-reset: ends the current wait early
    UniqueKernelHandle stop_;     // manual-reset: set once terminated
    UniqueKernelHandle thread_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> suspended_{false};
};

}  // namespace velfw

// A timer whose timing comes from a worker thread of its own rather than the
// message queue's WM_TIMER; the tick itself always runs on the thread that
// created the timer (the program's main thread).
#pragma once

#include <windows.h>

#include <cstdint>

#include <memory>

#include "Classes.h"
#include "Controls.h"
#include "ScopeGuards.h"
#include "Threads.h"
#include "UtilityWindow.h"

namespace velfw {

class TThreadedTimer : public TComponent {
public:
    explicit TThreadedTimer(TComponent* owner);
    ~TThreadedTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) noexcept;
    uint32_t Interval() const;
    void SetInterval(uint32_t value) noexcept;
    bool AllowZero = false;
    TThreadPriority ThreadPriority() const;
    void SetThreadPriority(TThreadPriority value);

    TNotifyEvent OnTimer;

    // Runs on the main thread at each tick.
    void DoTimer();

private:
    // The worker, the timer's own: known to no other unit.
    class TTimerThread;

    // Called by the worker: runs DoTimer on the main thread and returns after it.
    void HandOver();

    std::unique_ptr<TUtilityWindow> window_;  // message-only window of the creating thread
    std::unique_ptr<TTimerThread> thread_;
    bool enabled_ = false;
    bool inTick_ = false;  // OnTimer runs: the worker waits in the hand-over until it returns
    // Ended first when the timer is freed: a handler that frees it is told so.
    LifeMark life_;
};

}  // namespace velfw

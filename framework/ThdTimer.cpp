#include "ThdTimer.h"

#include <atomic>
#include <utility>

namespace velfw {

namespace {

const char kTimerWindowClass[] = "TThreadedTimerWindow";
constexpr UINT kTickMessage = WM_APP + 0x105;

}  // namespace

// ---- the worker

// Waits Interval and, when the time runs out, hands the tick to the main
// thread and waits until it has run. The base's wake event is its stop
// event: Wake restarts the wait without a tick.
class TThreadedTimer::TTimerThread final : public TThread {
public:
    explicit TTimerThread(TThreadedTimer* owner) : TThread(true), owner_(owner) { Start(); }
    ~TTimerThread() override { Join(); }

    std::atomic<uint32_t> Interval{1000};

protected:
    void Execute() override {
        while (!Terminated())
            if (Sleep(Interval.load())) owner_->HandOver();
    }

private:
    TThreadedTimer* owner_;
};

// ---- the timer

TThreadedTimer::TThreadedTimer(TComponent* owner) : TComponent(owner) {
    // A sent message is served by any message retrieval of the main thread,
    // a modal loop's (message box, script alert) included.
    auto tick = [this](TMessage& m) {
        if (m.Msg != kTickMessage) return false;
        DoTimer();
        // The timer may be gone by now (freed by its own handler): touch nothing.
        return true;
    };
    window_ = std::make_unique<TUtilityWindow>(kTimerWindowClass, TUtilityWindowKind::MessageOnly, tick);
    thread_ = std::make_unique<TTimerThread>(this);
}

TThreadedTimer::~TThreadedTimer() {
    enabled_ = false;  // the field only: a hand-over still in progress then does nothing
    life_.End();
    thread_->Terminate();
    // Freed from inside its own tick: the worker is blocked in the hand-over
    // until this handler returns, so let it go now rather than wait for it.
    if (inTick_ && ::InSendMessage()) ::ReplyMessage(0);
    thread_.reset();  // joins the worker, serving a hand-over in progress
}

void TThreadedTimer::HandOver() { ::SendMessageA(window_->Handle(), kTickMessage, 0, 0); }

void TThreadedTimer::DoTimer() {
    if (!enabled_ || !OnTimer || IsDestroying()) return;
    const LifeMark::Watch watch = life_.Watched();
    const bool outer = std::exchange(inTick_, true);
    TNotifyEvent handler = OnTimer;  // a copy: the handler may free the timer, and OnTimer with it
    try {
        handler(this);
    } catch (...) {
        // A failing handler does not stop the timer.
    }
    if (watch.Alive()) inTick_ = outer;
}

uint32_t TThreadedTimer::Interval() const { return thread_->Interval; }

void TThreadedTimer::SetEnabled(bool value) noexcept {
    if (value == enabled_) return;
    enabled_ = value;
    if (!value) {
        thread_->Suspend();
    } else if (thread_->Interval > 0 || AllowZero) {
        // Restarts the wait: the first tick comes a whole interval from now.
        thread_->Wake();
        thread_->Resume();
    }
}

void TThreadedTimer::SetInterval(uint32_t value) noexcept {
    if (value == thread_->Interval) return;
    bool was = enabled_;
    SetEnabled(false);
    thread_->Interval = value;
    SetEnabled(was);
}

TThreadPriority TThreadedTimer::ThreadPriority() const { return thread_->Priority(); }

void TThreadedTimer::SetThreadPriority(TThreadPriority value) { thread_->SetPriority(value); }

}  // namespace velfw

// Entry of the settings program: its units, one instance at a time, the
// wizard form and the message loop.
#include <windows.h>

#include "ApplicationWindow.h"
#include "Forms.h"
#include "KAVIsu.h"
#include "KAVIsup.h"
#include "KvLibraryUnits.h"
#include "KxCursors.h"
#include "WinHandles.h"

namespace settings {

namespace {

// The running instance's application window carries the title; restored, it
// shows its forms again, and made the foreground window it hands the
// activation on to the wizard. Only a window of that class counts: a folder
// window of the same name in the file manager must not keep the program from
// starting.
bool BroughtRunningInstanceForward() {
    HWND running = ::FindWindowA(velfw::kApplicationWindowClass, kSetupTitle);
    if (!running) return false;
    ::ShowWindow(running, SW_RESTORE);
    ::SetForegroundWindow(running);
    return true;
}

// The holder makes its window right after it took the mutex: only a holder
// hung in its start, or one that is not this program, keeps a copy waiting
// to the end.
constexpr DWORD kHolderWindowWaitMs = 5000;
constexpr DWORD kHolderPollMs = 50;

// The window check alone lets two copies that start at the same moment both
// through, and the one saved last silently writes over the other's pages.
// The mutex is held from before the wizard is made until the application
// window has gone, so a copy that takes it over never finds a window of the
// copy before it.
class TInstanceMutex {
public:
    TInstanceMutex() = default;
    TInstanceMutex(const TInstanceMutex&) = delete;
    TInstanceMutex& operator=(const TInstanceMutex&) = delete;
    ~TInstanceMutex() {
        if (held_) ::ReleaseMutex(mutex_.get());
    }

    // True when this copy runs the wizard: it holds the mutex now, or no
    // mutex of the name can be had (an object of another kind under it must
    // not keep the settings from being edited) and the window check is all
    // there is. False when another copy holds it and either showed its
    // window, which is brought forward, or showed none within the wait.
    bool Claim() {
        mutex_.reset(::CreateMutexA(nullptr, FALSE, kInstanceMutexName));
        if (!mutex_) return true;
        if (Took(::WaitForSingleObject(mutex_.get(), 0))) return true;
        // The holder is still starting (its window comes in a moment) or
        // ending (its window gone, the mutex about to be free: this copy
        // then runs, on what that one saved).
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < kHolderWindowWaitMs) {
            if (BroughtRunningInstanceForward()) return false;
            if (Took(::WaitForSingleObject(mutex_.get(), kHolderPollMs))) return true;
        }
        return false;
    }

private:
    // A mutex left by a copy that was killed is this copy's as well.
    bool Took(DWORD waited) {
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
        return held_;
    }

    velfw::UniqueKernelHandle mutex_;
    bool held_ = false;
};

constexpr auto kSettingsUnits =
    velfw::UnitTable(velfw::TUnit{"Forms", velfw::InitFormsUnit, velfw::DoneFormsUnit}, kv::kLibraryUnits,
                     // The slider's hand cursor.
                     velfw::TUnit{"KxCursors", kx::InitKxCursorsUnit, kx::DoneKxCursorsUnit},
                     // Finished first: the forms go before the units their components use.
                     velfw::TUnit{"Application forms", nullptr, velfw::DoneApplicationForms});

int RunSettings(TInstanceMutex& instance) {
    if (BroughtRunningInstanceForward() || !instance.Claim()) return 0;
    velfw::Application->Initialize();
    velfw::Application->SetTitle(kSetupTitle);
    velfw::Application->CreateForm<TForm1>()->Show();
    velfw::Application->Run();
    return 0;
}

}  // namespace

std::span<const velfw::TUnit> SettingsUnits() { return kSettingsUnits; }

int SettingsMain() {
    // Outside the units: the application window goes with the last of them.
    TInstanceMutex instance;
    return velfw::TUnitStartup(kSettingsUnits, velfw::ReportCurrentException).Run([&instance] {
        return RunSettings(instance);
    });
}

}  // namespace settings

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return settings::SettingsMain(); }

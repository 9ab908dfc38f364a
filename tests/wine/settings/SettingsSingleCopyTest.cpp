// One copy of the settings program at a time: a second start, two copies
// started together, the program's mutex, and the taskbar button that brings
// the wizard back.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ApplicationWindow.h"
#include "KAVIsu.h"
#include "MessagePump.h"
#include "PlainWindow.h"
#include "RealInput.h"
#include "SaverProcess.h"
#include "SettingsProgramFixture.h"
#include "WinHandles.h"
#include "WindowDriver.h"
#include "WinePaths.h"

using namespace testing_support;

namespace {

// Starts a second copy beside the running one and watches it while it runs (a
// window it showed before it ended is gone by then): it ends by itself, with
// code 0, and never shows a window.
void ExpectASecondCopyEndsWithoutAWindow() {
    SaverProcess second(FromUnixPath(KAVISU_PATH), "");
    ASSERT_TRUE(second.Started()) << second.StartError();
    std::set<std::string> made;
    DWORD code = 1;
    EXPECT_TRUE(second.WaitForExit(kExitMs, &code, made));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(made, std::set<std::string>{}) << "windows of the second copy";
}

}  // namespace

TEST_F(SettingsProgramTest, ASecondStartEndsAtOnceButAForeignWindowOfTheTitleDoesNotStopIt) {
    // A window titled as the program's application window, of another class
    // (a folder of that name in the file manager, say).
    SaverProcess foreign(FromUnixPath(OPEN_WINDOW_PATH), "\"Velunor Setup\" 60");
    ASSERT_TRUE(foreign.Started()) << foreign.StartError();
    ASSERT_NE(WaitForTopWindow(foreign.Id(), "Velunor Setup", kStartMs), nullptr);
    Start();

    ASSERT_NO_FATAL_FAILURE(ExpectASecondCopyEndsWithoutAWindow());
    EXPECT_EQ(TopWindowsTitled(program->Id(), kFormTitle).size(), 1u);
    EXPECT_TRUE(program->Running());
}

// Two copies released at the same moment, as a double click on a slow start
// makes them: both can pass the window check before either has its window.
TEST_F(SettingsProgramTest, TwoCopiesStartedAtTheSameMomentOpenOneWizardAndTheOtherEnds) {
    constexpr int kRounds = 10;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::unique_ptr<SaverProcess> copies[2];
        for (auto& copy : copies) {
            copy = std::make_unique<SaverProcess>(FromUnixPath(KAVISU_PATH), "", SaverProcess::Start::Held);
            ASSERT_TRUE(copy->Started()) << copy->StartError();
        }
        for (auto& copy : copies) ASSERT_TRUE(copy->Resume());
        const auto wizards = [&](int i) { return TopWindowsTitled(copies[i]->Id(), kFormTitle).size(); };
        // Read without asking the copy, which may be too busy starting to
        // answer before a window of the other has come and gone.
        const auto hasWizard = [&](int i) {
            for (HWND window : copies[i]->TopWindows()) {
                char title[64] = {};
                ::GetWindowTextA(window, title, sizeof title);
                if (std::string(title) == kFormTitle) return true;
            }
            return false;
        };
        // Both watched until one has ended by itself or each has a wizard.
        std::set<std::string> made[2];
        int ended = -1;
        const DWORD start = ::GetTickCount();
        while (ended < 0 && !(hasWizard(0) && hasWizard(1)) && ::GetTickCount() - start < kStartMs) {
            for (int i = 0; i < 2; ++i) {
                for (std::string& window : copies[i]->DescribedWindows()) made[i].insert(window);
                if (!copies[i]->Running()) ended = i;
            }
            PumpFor(5);
        }
        // Every round is run, so a failure tells how often the race was lost.
        if (ended < 0) {
            ADD_FAILURE() << "no copy ended by itself; wizards: " << wizards(0) << " and " << wizards(1);
            continue;
        }
        DWORD code = 1;
        ASSERT_TRUE(copies[ended]->WaitForExit(0, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(made[ended], std::set<std::string>{}) << "windows of the copy that ended";
        const int running = 1 - ended;
        ASSERT_NE(WaitForTopWindow(copies[running]->Id(), kFormTitle, kStartMs), nullptr);
        EXPECT_EQ(wizards(running), 1u);
        EXPECT_TRUE(copies[running]->Running());
    }
}

namespace {

// The program's mutex held by the test, as a copy that is starting or ending
// holds it.
class HeldInstanceMutex {
public:
    HeldInstanceMutex() : mutex_(::CreateMutexA(nullptr, FALSE, settings::kInstanceMutexName)) {
        held_ = mutex_ && ::WaitForSingleObject(mutex_.get(), 0) == WAIT_OBJECT_0;
    }
    ~HeldInstanceMutex() { Release(); }
    HeldInstanceMutex(const HeldInstanceMutex&) = delete;
    HeldInstanceMutex& operator=(const HeldInstanceMutex&) = delete;
    bool Held() const { return held_; }
    void Release() {
        if (held_) ::ReleaseMutex(mutex_.get());
        held_ = false;
        mutex_.reset();
    }

private:
    velfw::UniqueKernelHandle mutex_;
    bool held_ = false;
};

}  // namespace

// A copy that finds the mutex held and no window of the program: the holder is
// still starting, ending, or hung in its start.
TEST_F(SettingsProgramTest, ACopyFindingTheMutexHeldWaitsForTheHoldersWindowOrItsEnd) {
    // Long enough for the copy to be past its window check and waiting.
    constexpr DWORD kHeldMs = 1500;
    enum class Holder { ShowsItsWindow, Ends, ShowsNothing };
    const struct Case {
        const char* name;
        Holder holder;
    } cases[] = {
        {"the holder's window comes, minimized", Holder::ShowsItsWindow},
        {"the holder ends without a window", Holder::Ends},
        {"no window comes", Holder::ShowsNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldInstanceMutex holder;
        ASSERT_TRUE(holder.Held());
        SaverProcess copy(FromUnixPath(KAVISU_PATH), "");
        ASSERT_TRUE(copy.Started()) << copy.StartError();
        std::set<std::string> made;
        EXPECT_FALSE(copy.WaitForExit(kHeldMs, nullptr, made)) << "ended while the holder starts";
        DWORD code = 1;
        switch (c.holder) {
            case Holder::ShowsItsWindow: {
                PlainWindow holders(velfw::kApplicationWindowClass, "Velunor Setup",
                                    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MINIMIZE, 60, 60, 300, 200);
                ASSERT_TRUE(::IsIconic(holders.Handle()));
                EXPECT_TRUE(copy.WaitForExit(kExitMs, &code, made));
                EXPECT_EQ(code, 0u);
                EXPECT_FALSE(::IsIconic(holders.Handle()));
                EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == holders.Handle(); }, 5000));
                break;
            }
            case Holder::Ends:
                holder.Release();
                EXPECT_NE(WaitForTopWindow(copy.Id(), kFormTitle, kStartMs), nullptr) << "the copy took over";
                break;
            case Holder::ShowsNothing:
                // Ends by itself after its bounded wait.
                EXPECT_TRUE(copy.WaitForExit(kStartMs, &code, made));
                EXPECT_EQ(code, 0u);
                break;
        }
        EXPECT_EQ(made, std::set<std::string>{}) << "windows of the copy while it waited";
    }
}

// A copy killed while it holds the mutex leaves it abandoned, when another
// copy waiting for it keeps it in being (the test's handle here): the next
// copy takes it over. A name that some other object has taken keeps no copy
// from starting either.
TEST_F(SettingsProgramTest, AMutexLeftByAKilledCopyOrANameTakenOtherwiseDoesNotStopTheNextCopy) {
    Start();
    velfw::UniqueKernelHandle left(::OpenMutexA(SYNCHRONIZE, FALSE, settings::kInstanceMutexName));
    ASSERT_TRUE(left);
    program.reset();  // killed
    Start();
    EXPECT_EQ(TopWindowsTitled(program->Id(), kFormTitle).size(), 1u);
    program.reset();
    left.reset();

    velfw::UniqueKernelHandle event(::CreateEventA(nullptr, TRUE, FALSE, settings::kInstanceMutexName));
    ASSERT_TRUE(event);
    ASSERT_FALSE(velfw::UniqueKernelHandle(::CreateMutexA(nullptr, FALSE, settings::kInstanceMutexName)));
    Start();
    EXPECT_EQ(TopWindowsTitled(program->Id(), kFormTitle).size(), 1u);
}

namespace {

// The visible top-level windows of every program.
BOOL CALLBACK CollectShown(HWND wnd, LPARAM param) {
    if (::IsWindowVisible(wnd)) reinterpret_cast<std::set<HWND>*>(param)->insert(wnd);
    return TRUE;
}
std::set<HWND> ShownTopWindows() {
    std::set<HWND> shown;
    ::EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&shown));
    return shown;
}

}  // namespace

TEST_F(SettingsProgramTest, TheTaskbarButtonAndASecondStartBringTheWizardBack) {
    // How the user lost the wizard, and how it comes back: the taskbar's
    // click on the button minimizes (a command) and restores it, the shell
    // may minimize it outright, and another program can simply lie on top.
    // The second copy activates the button's window from another process,
    // as the taskbar does for a button that is not minimized.
    enum class Away { Behind, MinimizedByButton, MinimizedByShell };
    enum class Back { SecondStart, ButtonClicked };
    const struct Case {
        const char* name;
        Away away;
        Back back;
    } cases[] = {
        {"behind another program, second start", Away::Behind, Back::SecondStart},
        {"minimized by its button, second start", Away::MinimizedByButton, Back::SecondStart},
        {"minimized by the shell, second start", Away::MinimizedByShell, Back::SecondStart},
        {"minimized by its button, restored by it", Away::MinimizedByButton, Back::ButtonClicked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        ASSERT_NE(form, nullptr);
        // One button, the application's, titled as the second start looks
        // for it; the form has none of its own.
        const std::vector<HWND> buttons = TaskbarWindows(program->Id());
        ASSERT_EQ(buttons.size(), 1u);
        HWND button = buttons.front();
        EXPECT_EQ(WindowText(button), "Velunor Setup");
        EXPECT_NE(button, form);

        PlainWindow other("SettingsOtherProgram", "Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200);
        ASSERT_TRUE(BringToForeground(other.Handle(), 3000));
        if (c.away == Away::MinimizedByButton) ::PostMessageA(button, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        if (c.away == Away::MinimizedByShell) ::ShowWindow(button, SW_MINIMIZE);
        if (c.away != Away::Behind) {
            EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(button) && !::IsWindowVisible(form); }, 5000))
                << "the form hides with its minimized button";
        }
        ASSERT_TRUE(BringToForeground(other.Handle(), 3000));
        const std::set<HWND> before = ShownTopWindows();

        if (c.back == Back::SecondStart) {
            ASSERT_NO_FATAL_FAILURE(ExpectASecondCopyEndsWithoutAWindow());
        } else {
            ::PostMessageA(button, WM_SYSCOMMAND, SC_RESTORE, 0);
            ::SetForegroundWindow(button);
        }
        // In the foreground with the keys going to it: the focus on the form
        // or one of its controls.
        const auto focusOnForm = [&] {
            const HWND focus = FocusOfThread(form);
            return focus == form || ::IsChild(form, focus);
        };
        EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == form && focusOnForm(); }, 5000))
            << "the foreground is " << ClassOf(::GetForegroundWindow()) << " \"" << WindowText(::GetForegroundWindow())
            << "\", the focus on " << ClassOf(FocusOfThread(form));
        EXPECT_TRUE(::IsWindowVisible(form));
        EXPECT_FALSE(::IsIconic(button));
        EXPECT_FALSE(::IsIconic(form));
        // Nothing new on the screen: what was there, and the wizard again.
        std::set<HWND> expected = before;
        expected.insert(form);
        EXPECT_EQ(ShownTopWindows(), expected);
        EXPECT_EQ(TopWindowsTitled(program->Id(), kFormTitle).size(), 1u);
        EXPECT_TRUE(program->Running());
        program.reset();
    }
}

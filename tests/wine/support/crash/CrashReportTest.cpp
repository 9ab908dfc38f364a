// The crash report every Windows test program carries: a copy of this program
// is started on a case that crashes, and it has to end at once, with the
// report on its output and a failing exit code.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "CapturedRun.h"
#include "PlainWindow.h"

namespace {

// Through a pointer the optimiser cannot see, so the write really happens.
void WriteThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

// As a call through a half-made object's table can: a jump to address 0.
void CallThroughNull() {
    void (*volatile function)() = nullptr;
    function();
}

// Each call keeps a buffer on the stack and calls itself through a pointer
// the optimiser cannot follow, until the stack runs out.
int Recurse(int depth);
int (*volatile g_recurse)(int) = Recurse;
int Recurse(int depth) {
    volatile char buffer[512];
    buffer[depth % sizeof buffer] = static_cast<char>(depth);
    return g_recurse(depth + 1) + buffer[0];
}

void RunOnAWorker(LPTHREAD_START_ROUTINE work) {
    const velfw::UniqueKernelHandle worker(::CreateThread(nullptr, 0, work, nullptr, 0, nullptr));
    ASSERT_TRUE(worker);
    // The crash ends the process before this wait does.
    ::WaitForSingleObject(worker.get(), INFINITE);
}

// The number the report should give this worker, on the output before it crashes.
DWORD WINAPI CrashingWorker(void*) {
    std::printf("worker 0x%04lX\n", ::GetCurrentThreadId());
    std::fflush(stdout);
    WriteThroughNull();
    return 0;
}

DWORD WINAPI ThrowingWorker(void*) { throw std::runtime_error("nobody catches this"); }

DWORD WINAPI EndingWorker(void*) { ::ExitProcess(7); }

LRESULT CALLBACK CrashingWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW) WriteThroughNull();
    return ::DefWindowProcA(wnd, message, wParam, lParam);
}

void CrashInAWindowProcedure() {
    testing_support::PlainWindow window("CrashReportTestWindow", "", WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(window.Handle(), nullptr);
    ::SetWindowLongPtrA(window.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CrashingWindowProc));
    // The system sends the message from a callback of its own, which
    // swallows the crash: the program went on here.
    ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    ADD_FAILURE() << "the program went on after a crash in a window procedure";
}

std::string OwnName() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string full = path;
    return full.substr(full.find_last_of('\\') + 1);
}

}  // namespace

// The crashes, run only in the copies that the test below starts.
TEST(Crashing, DISABLED_OnTheMainThread) { WriteThroughNull(); }
TEST(Crashing, DISABLED_OnAWorker) { RunOnAWorker(CrashingWorker); }
TEST(Crashing, DISABLED_ThroughANullFunction) { CallThroughNull(); }
TEST(Crashing, DISABLED_InAWindowProcedure) { CrashInAWindowProcedure(); }
TEST(Crashing, DISABLED_ByEndlessRecursion) { Recurse(0); }
// A C++ exception that nothing catches is the runtime's to report: it names it.
TEST(Crashing, DISABLED_ByAnExceptionNothingCatches) { RunOnAWorker(ThrowingWorker); }
// No crash: a worker ends the program, the main thread first among the others.
TEST(Crashing, DISABLED_NotWhenAWorkerEndsTheProgram) { RunOnAWorker(EndingWorker); }

TEST(CrashReport, ACrashEndsTheProgramAtOnceWithItsReport) {
    const std::string address = "0x" + std::string(2 * sizeof(void*), '0');
    const struct {
        const char* test;
        DWORD exitCode;
        std::vector<std::string> said;
        bool reported;  // by the crash report, not by the runtime
    } cases[] = {
        {"OnTheMainThread",
         EXCEPTION_ACCESS_VIOLATION,
         {"*** crash: access violation (write to " + address + "), code 0xC0000005, at 0x", "(" + OwnName() + "+0x",
          "), on the main thread 0x", ", in test Crashing.DISABLED_OnTheMainThread\n"},
         true},
        {"OnAWorker",
         EXCEPTION_ACCESS_VIOLATION,
         {"*** crash: access violation (write to " + address + ")", "(" + OwnName() + "+0x",
          ", in test Crashing.DISABLED_OnAWorker\n"},
         true},
        {"ThroughANullFunction",
         EXCEPTION_ACCESS_VIOLATION,
         {"*** crash: access violation (execution at " + address + "), code 0xC0000005, at " + address +
          " (no module), on the main thread 0x"},
         true},
        {"InAWindowProcedure",
         EXCEPTION_ACCESS_VIOLATION,
         {"*** crash: access violation (write to " + address + ")", "(" + OwnName() + "+0x", "), on the main thread 0x",
          ", in test Crashing.DISABLED_InAWindowProcedure\n"},
         true},
        {"ByAnExceptionNothingCatches",
         3,
         {"terminate called after throwing an instance of 'std::runtime_error'", "nobody catches this"},
         false},
        {"NotWhenAWorkerEndsTheProgram", 7, {}, false},
    };
    for (const auto& c : cases) {
        const testing_support::CapturedRun run = testing_support::RunCapturingOutput(
            testing_support::QuotedOwnPath() + " --gtest_also_run_disabled_tests --gtest_filter=Crashing.DISABLED_" +
                c.test,
            30000);
        ASSERT_TRUE(run.started) << c.test;
        EXPECT_TRUE(run.ended) << c.test << ": still running after 30 s\n" << run.output;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.test << "\n" << run.output;
        for (const std::string& text : c.said)
            EXPECT_NE(run.output.find(text), std::string::npos) << c.test << ": \"" << text << "\" missing\n"
                                                                << run.output;
        EXPECT_EQ(run.output.find("*** crash") != std::string::npos, c.reported) << c.test << "\n" << run.output;
        // The worker's crash is told as the worker's.
        if (const size_t worker = run.output.find("worker 0x"); worker != std::string::npos) {
            char id[16] = {};
            ASSERT_EQ(std::sscanf(run.output.c_str() + worker, "worker %15s", id), 1);
            EXPECT_NE(run.output.find(std::string("), on thread ") + id + ","), std::string::npos) << c.test << "\n"
                                                                                                   << run.output;
        }
    }
}

// A stack that runs out on the main thread: 32-bit Wine hands the fault to
// the handlers, 64-bit Wine ends the thread before any can run. Either way
// the program ends at once with a report naming the test.
TEST(CrashReport, AStackThatRunsOutEndsTheProgramAtOnceWithItsReport) {
    const testing_support::CapturedRun run = testing_support::RunCapturingOutput(
        testing_support::QuotedOwnPath() +
            " --gtest_also_run_disabled_tests --gtest_filter=Crashing.DISABLED_ByEndlessRecursion",
        30000);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.ended) << "still running after 30 s\n" << run.output;
    const bool handled = run.output.find("*** crash: stack overflow, code 0xC00000FD") != std::string::npos;
    const bool watched =
        run.output.find("*** crash: the main thread of " + OwnName() +
                        " ended before the program, as Wine ends a thread whose stack ran out") != std::string::npos;
    EXPECT_TRUE(handled != watched) << run.output;
    EXPECT_EQ(run.exitCode, handled ? static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW) : 1u) << run.output;
    EXPECT_NE(run.output.find(", in test Crashing.DISABLED_ByEndlessRecursion\n"), std::string::npos) << run.output;
}

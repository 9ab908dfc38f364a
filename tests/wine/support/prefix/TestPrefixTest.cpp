// The throwaway Wine prefix the tests run in. A prefix booted twice runs two
// service managers, and then the COM service never starts: every program that
// opens a window waits for it in vain (about 10 s) when it starts the desktop
// and again when it ends. A program that crashes has to end at once: the
// shipped programs the tests start carry no crash handling of their own (nor
// does this test program, so that it sees the prefix's handling).
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

#include "CapturedRun.h"
#include "WinHandles.h"

namespace {

// How many processes of the prefix run each program, by its lower-case name.
std::map<std::string, int> RunningPrograms() {
    std::map<std::string, int> running;
    velfw::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    EXPECT_TRUE(snapshot) << ::GetLastError();
    if (!snapshot) return running;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snapshot.get(), &entry); more; more = ::Process32Next(snapshot.get(), &entry)) {
        std::string name = entry.szExeFile;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ++running[name];
    }
    return running;
}

// Through a pointer the optimiser cannot see, so the write really happens.
void WriteThroughNull() {
    volatile int* volatile target = nullptr;
    *target = 1;
}

}  // namespace

// Run only in the copy of this program that the test below starts.
TEST(Crashing, DISABLED_WritesThroughNull) { WriteThroughNull(); }

TEST(TestPrefix, OneServiceManagerRunsAndTheComServiceWithIt) {
    std::map<std::string, int> running = RunningPrograms();
    EXPECT_EQ(running["services.exe"], 1);
    EXPECT_EQ(running["rpcss.exe"], 1);
}

// Wine's crash dialog would keep a crashed program up, unseen, until the run's
// time limit; the debugger reports the crash on the program's output instead
// and the program ends with the exception's code.
TEST(TestPrefix, AProgramThatCrashesEndsAtOnceWithTheDebuggersReport) {
    const testing_support::CapturedRun run = testing_support::RunCapturingOutput(
        testing_support::QuotedOwnPath() + " --gtest_also_run_disabled_tests --gtest_filter=Crashing.*", 30000);
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.ended) << "still running after 30 s\n" << run.output;
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << run.output;
    EXPECT_NE(run.output.find("Unhandled exception: page fault on write access to 0x"), std::string::npos)
        << run.output;
}

// Linked into every program of the tests (the test programs, the test builds
// of the programs, the tools): a program that crashes, on any of its
// threads, ends at once with a report of the crash on its error output. Left
// to the system, the crash starts the debugger, and a debugger that waits for
// someone holds the program until the run's time limit, where the crash reads
// as a timeout; and a crash in a window procedure is not even seen: under
// Wine every window procedure runs inside a system callback that swallows any
// exception, and the program carries on past the crash.
#include "CrashHandling.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "WinHandles.h"

namespace {

// Read by the handlers without a lock: whatever the crashed thread held stays
// untouched.
char g_runningTest[512];
DWORD g_mainThread;
UINT_PTR g_imageStart;
UINT_PTR g_imageEnd;
LPTOP_LEVEL_EXCEPTION_FILTER g_runtimeFilter;
std::atomic<bool> g_ending{false};  // the program is being ended by a report

constexpr int kAddressDigits = static_cast<int>(2 * sizeof(void*));
constexpr int kReportSize = 1024;
constexpr DWORD kEndingGraceMs = 1000;

const char* CrashName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_BREAKPOINT: return "breakpoint";
        case EXCEPTION_NONCONTINUABLE_EXCEPTION: return "continued after a noncontinuable exception";
        default: return "unhandled exception";
    }
}

// The bytes a loaded module spans, by its headers.
UINT_PTR ImageSize(HMODULE module) {
    const auto* image = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    return reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew)->OptionalHeader.SizeOfImage;
}

// "<module>+0x<offset>", or "no module" for an address outside every image.
void DescribeAddress(const void* address, char* out, size_t size) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = {};
    const auto at = reinterpret_cast<UINT_PTR>(address);
    // Wine gives the program's own module for a null address.
    if (!::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCSTR>(address), &module) ||
        at < reinterpret_cast<UINT_PTR>(module) || at - reinterpret_cast<UINT_PTR>(module) >= ImageSize(module) ||
        !::GetModuleFileNameA(module, path, MAX_PATH)) {
        std::snprintf(out, size, "no module");
        return;
    }
    const char* name = std::strrchr(path, '\\');
    std::snprintf(out, size, "%s+0x%llx", name ? name + 1 : path,
                  static_cast<unsigned long long>(at - reinterpret_cast<UINT_PTR>(module)));
}

void WriteReport(const char* report, int length) {
    DWORD written = 0;
    if (length > 0)
        ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), report,
                    static_cast<DWORD>(std::min<int>(length, kReportSize - 1)), &written, nullptr);
}

[[noreturn]] void ReportAndEnd(const EXCEPTION_RECORD& record) {
    char what[160] = {};
    if ((record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        record.NumberParameters >= 2) {
        const ULONG_PTR kind = record.ExceptionInformation[0];
        std::snprintf(what, sizeof what, " (%s 0x%0*llx)",
                      kind == 0   ? "read of"
                      : kind == 1 ? "write to"
                      : kind == 8 ? "execution at"
                                  : "access to",
                      kAddressDigits, static_cast<unsigned long long>(record.ExceptionInformation[1]));
    }
    char where[MAX_PATH + 32] = {};
    DescribeAddress(record.ExceptionAddress, where, sizeof where);
    const DWORD thread = ::GetCurrentThreadId();
    char report[kReportSize] = {};
    const int length =
        std::snprintf(report, sizeof report, "\n*** crash: %s%s, code 0x%08lX, at 0x%0*llx (%s), on %s 0x%04lX%s%s\n",
                      CrashName(record.ExceptionCode), what, record.ExceptionCode, kAddressDigits,
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(record.ExceptionAddress)), where,
                      thread == g_mainThread ? "the main thread" : "thread", thread,
                      g_runningTest[0] ? ", in test " : "", g_runningTest);
    WriteReport(report, length);
    // The exception's code as the exit code, as the system ends such a
    // process; a parent on the host sees only its low byte, which must not
    // read as success.
    const UINT exitCode = (record.ExceptionCode & 0xFF) ? record.ExceptionCode : record.ExceptionCode | 0xFF;
    // Only now: a thread whose stack ran out may get this far and no further.
    g_ending = true;
    for (;;) ::TerminateProcess(::GetCurrentProcess(), exitCode);
}

// The faults that no code of ours expects or handles.
bool IsCrash(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return true;
        default: return false;
    }
}

// Seen first, before any handler: a crash in the program's own image (the
// tests, the code under test and the runtimes are all linked into it) ends
// the program, wherever it runs. The system's modules probe memory under
// handlers of their own, so a fault there is left to them.
LONG WINAPI ReportCrashInOwnCode(EXCEPTION_POINTERS* crash) {
    const EXCEPTION_RECORD& record = *crash->ExceptionRecord;
    const auto address = reinterpret_cast<UINT_PTR>(record.ExceptionAddress);
    if (IsCrash(record.ExceptionCode) && address >= g_imageStart && address < g_imageEnd) ReportAndEnd(record);
    return EXCEPTION_CONTINUE_SEARCH;
}

// Whatever no handler took, outside window procedures: a crash in a system
// module, an exception raised and not caught.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* crash) {
    // The runtime's filter first: it sends a C++ exception that nothing
    // caught on to std::terminate, which names the exception.
    if (g_runtimeFilter) {
        const LONG runtime = g_runtimeFilter(crash);
        if (runtime != EXCEPTION_CONTINUE_SEARCH) return runtime;
    }
    ReportAndEnd(*crash->ExceptionRecord);
}

// Under Wine a stack that runs out reaches no handler: the system ends the
// thread, and the program runs on with its other threads (the message-box
// watchdog's, a worker's) until the run's time limit. A main thread that ends
// while the program goes on is such a crash.
DWORD WINAPI WatchMainThread(void* mainThreadHandle) {
    const velfw::UniqueKernelHandle mainThread(mainThreadHandle);
    if (::WaitForSingleObject(mainThread.get(), INFINITE) != WAIT_OBJECT_0) return 0;
    // A program being ended stops its threads one by one, the main thread
    // among them and this one soon after. Ended by a crash reported on
    // another thread or from outside, it is gone within this pause; ended by
    // a worker the normal way, it holds the loader's lock, which naming the
    // program below waits for.
    ::Sleep(kEndingGraceMs);
    if (g_ending) return 0;
    char program[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    const char* name = std::strrchr(program, '\\');
    char report[kReportSize] = {};
    WriteReport(report, std::snprintf(report, sizeof report,
                                      "\n*** crash: the main thread of %s ended before the program, as Wine ends a "
                                      "thread whose stack ran out%s%s\n",
                                      name ? name + 1 : program, g_runningTest[0] ? ", in test " : "", g_runningTest));
    // As Wine ends a program whose only thread it ended so.
    ::TerminateProcess(::GetCurrentProcess(), 1);
    return 0;
}

// Before main, on the main thread: the handling covers the whole run. The
// runtime set its own filter before any of this ran.
const bool g_installed = [] {
    g_mainThread = ::GetCurrentThreadId();
    HANDLE mainThread = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &mainThread, SYNCHRONIZE,
                          FALSE, 0)) {
        velfw::UniqueKernelHandle watched(mainThread);
        // The watcher owns the handle once it runs.
        if (velfw::UniqueKernelHandle(::CreateThread(nullptr, 0, WatchMainThread, watched.get(), 0, nullptr)))
            watched.release();
    }
    const HMODULE image = ::GetModuleHandleA(nullptr);
    g_imageStart = reinterpret_cast<UINT_PTR>(image);
    g_imageEnd = g_imageStart + ImageSize(image);
    ::AddVectoredExceptionHandler(TRUE, ReportCrashInOwnCode);
    g_runtimeFilter = ::SetUnhandledExceptionFilter(ReportCrash);
    return true;
}();

}  // namespace

namespace testing_support {

void NoteRunningTest(const char* name) { std::snprintf(g_runningTest, sizeof g_runningTest, "%s", name); }

}  // namespace testing_support

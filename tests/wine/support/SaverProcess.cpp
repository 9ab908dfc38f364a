#include "SaverProcess.h"

#include <cstdio>
#include <utility>

#include "MessagePump.h"

namespace testing_support {

SaverProcess::SaverProcess(const std::string& program, const std::string& arguments, Start start) {
    // Built by appending: the compiler misreads the chained operator+ as an overlapping copy.
    std::string cmd = "\"";
    cmd.append(program).append("\" ").append(arguments);
    // On a busy host Wine now and then fails a start while it sets the new
    // process up, before any of the program's code has run (its process
    // creation waits for no more than that): a start is tried up to three
    // times, and each failure is told on the test's output.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        const DWORD flags = start == Start::Held ? CREATE_SUSPENDED : 0;
        if (::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &si, &pi)) {
            process_ = pi.hProcess;
            id_ = pi.dwProcessId;
            if (start == Start::Held)
                heldThread_ = pi.hThread;
            else
                ::CloseHandle(pi.hThread);
            startError_.clear();
            return;
        }
        const DWORD error = ::GetLastError();
        char text[256] = {};
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                         sizeof text, nullptr);
        startError_ = cmd + ": error " + std::to_string(error) + " " + text;
        std::fprintf(stderr, "start %d failed: %s\n", attempt, startError_.c_str());
        if (attempt < 3) ::Sleep(500);
    }
}

SaverProcess::~SaverProcess() {
    if (heldThread_) ::CloseHandle(heldThread_);
    if (!process_) return;
    if (Running()) {
        ::TerminateProcess(process_, 99);
        ::WaitForSingleObject(process_, 5000);
    }
    ::CloseHandle(process_);
}

bool SaverProcess::Resume() {
    if (!heldThread_) return false;
    const bool resumed = ::ResumeThread(heldThread_) != static_cast<DWORD>(-1);
    ::CloseHandle(heldThread_);
    heldThread_ = nullptr;
    return resumed;
}

bool SaverProcess::WaitForExit(DWORD ms, DWORD* code) { return WaitForExitLooking(ms, code, 20, nullptr); }

bool SaverProcess::WaitForExit(DWORD ms, DWORD* code, std::set<std::string>& seen) {
    return WaitForExitLooking(ms, code, 5, &seen);
}

bool SaverProcess::WaitForExitLooking(DWORD ms, DWORD* code, DWORD pollMs, std::set<std::string>* seen) {
    if (!process_) return false;
    DWORD start = ::GetTickCount();
    // Keep this thread's windows served while the saver may talk to them.
    for (;;) {
        if (seen) {
            for (std::string& window : DescribedWindows()) seen->insert(std::move(window));
        }
        if (::WaitForSingleObject(process_, 0) != WAIT_TIMEOUT) break;
        if (::GetTickCount() - start > ms) return false;
        PumpFor(pollMs);
    }
    if (code) ::GetExitCodeProcess(process_, code);
    return true;
}

bool SaverProcess::Running() const { return process_ && ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

namespace {
struct Collect {
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectWindow(HWND wnd, LPARAM lp) {
    auto* c = reinterpret_cast<Collect*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    if (pid == c->pid) c->found.push_back(wnd);
    return TRUE;
}
}  // namespace

std::vector<HWND> SaverProcess::TopWindows() const {
    Collect c{id_, {}};
    ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&c));
    return c.found;
}

std::vector<std::string> SaverProcess::DescribedWindows() const {
    std::vector<std::string> described;
    for (HWND w : TopWindows()) {
        char name[256] = {};
        char title[256] = {};
        ::GetClassNameA(w, name, sizeof name);
        // Of another process's window the system hands back the text it keeps, sending nothing.
        ::GetWindowTextA(w, title, sizeof title);
        char handle[32] = {};
        std::snprintf(handle, sizeof handle, "%p ", static_cast<void*>(w));
        described.push_back(std::string(handle) + name + " \"" + title + "\"" +
                            (::IsWindowVisible(w) ? " shown" : " hidden"));
    }
    return described;
}

HWND SaverProcess::WaitForWindow(const std::string& className, DWORD ms) const {
    DWORD start = ::GetTickCount();
    do {
        for (HWND w : TopWindows()) {
            char name[256] = {};
            ::GetClassNameA(w, name, sizeof name);
            if (className == name) return w;
        }
        PumpFor(20);
    } while (::GetTickCount() - start < ms);
    return nullptr;
}

}  // namespace testing_support

// Starting a build of the screen saver (or any program) in the prefix and
// watching it.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace testing_support {

class SaverProcess {
public:
    // Held: made but stopped before its first step until Resume, so that
    // processes released one after the other start at the same moment.
    enum class Start { Running, Held };

    // Starts "<program> <arguments>" (a Windows path); Started() tells
    // whether that worked.
    SaverProcess(const std::string& program, const std::string& arguments, Start start = Start::Running);
    ~SaverProcess();  // terminates the process when it still runs
    SaverProcess(const SaverProcess&) = delete;
    SaverProcess& operator=(const SaverProcess&) = delete;

    bool Started() const { return process_ != nullptr; }
    // Why the start failed: the system's error code and text ("" once started).
    const std::string& StartError() const { return startError_; }
    DWORD Id() const { return id_; }
    // Lets a held process run; false when it was not held or would not go.
    bool Resume();
    // True when the process ended within `ms`; its exit code in `code`.
    bool WaitForExit(DWORD ms, DWORD* code = nullptr);
    // The same, looking at the process's top-level windows every few
    // milliseconds until it has ended: each one seen is added to `seen` as
    // DescribedWindows tells it. A window that lives for less than that can
    // slip by.
    bool WaitForExit(DWORD ms, DWORD* code, std::set<std::string>& seen);
    bool Running() const;
    // The process's visible-or-not top-level windows.
    std::vector<HWND> TopWindows() const;
    // The same, each as its handle, class, title and whether it is shown,
    // read without a message to the process (which may be too busy to answer).
    std::vector<std::string> DescribedWindows() const;
    // Waits up to `ms` for a top-level window of this class in the process.
    HWND WaitForWindow(const std::string& className, DWORD ms) const;

private:
    bool WaitForExitLooking(DWORD ms, DWORD* code, DWORD pollMs, std::set<std::string>* seen);

    HANDLE process_ = nullptr;
    HANDLE heldThread_ = nullptr;
    DWORD id_ = 0;
    std::string startError_;
};

}  // namespace testing_support

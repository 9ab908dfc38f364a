// Runs a program with its output and error output going to a file, for tests
// that read what a program said before it ended. Header only: the prefix's
// own test uses it without the support library.
#pragma once

#include <windows.h>

#include <string>

#include "WinHandles.h"

namespace testing_support {

struct CapturedRun {
    bool started = false;
    bool ended = false;  // within the time given; otherwise it was ended here
    DWORD exitCode = 0;
    std::string output;  // the output and the error output, as written
};

// Runs `commandLine` for up to `ms` milliseconds.
inline CapturedRun RunCapturingOutput(std::string commandLine, DWORD ms) {
    CapturedRun run;
    char folder[MAX_PATH] = {};
    char path[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, folder) || !::GetTempFileNameA(folder, "vel", 0, path)) return run;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const velfw::UniqueFileHandle file(::CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                                     CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) return run;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = file.get();
    si.hStdError = file.get();
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return run;
    run.started = true;
    const velfw::UniqueKernelHandle process(pi.hProcess);
    const velfw::UniqueKernelHandle thread(pi.hThread);
    run.ended = ::WaitForSingleObject(process.get(), ms) == WAIT_OBJECT_0;
    if (!run.ended) {
        ::TerminateProcess(process.get(), 99);
        ::WaitForSingleObject(process.get(), 5000);
    }
    ::GetExitCodeProcess(process.get(), &run.exitCode);
    // The child wrote through a copy of this handle, which shares its place in the file.
    ::SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) run.output.append(buffer, read);
    return run;
}

// "<this program's path>" with its quotes, to start a copy of the running test program.
inline std::string QuotedOwnPath() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string("\"") + path + "\"";
}

}  // namespace testing_support

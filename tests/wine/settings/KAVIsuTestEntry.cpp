// Entry of the settings program's test build: the shipped program, whose
// entry is compiled under another name, with the page-list save's steps
// logged and, when asked for, the process ended in the middle of a save
// (see SaveSteps.h).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "PageListFiles.h"
#include "SaveSteps.h"
#include "SysUtils.h"
#include "WinHandles.h"

extern "C" int WINAPI SettingsProgramWinMain(HINSTANCE, HINSTANCE, LPSTR, int);

namespace {

std::string Variable(const char* name) {
    char text[MAX_PATH] = {};
    const DWORD n = ::GetEnvironmentVariableA(name, text, MAX_PATH);
    return n == 0 || n >= MAX_PATH ? std::string() : std::string(text, n);
}

// The step's text in UTF-8, as it names the files.
void LogStep(const std::string& path, const std::u8string& step) {
    HANDLE f = ::CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    const std::string line = velfw::Utf8Bytes(step) + "\r\n";
    DWORD written = 0;
    ::WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    ::CloseHandle(f);
}

}  // namespace

// Lets the test that asked for it act before the step, then goes on.
void PauseForTest(const std::string& name) {
    velfw::UniqueKernelHandle reached(::CreateEventA(nullptr, TRUE, FALSE, (name + ".reached").c_str()));
    velfw::UniqueKernelHandle go(::CreateEventA(nullptr, TRUE, FALSE, (name + ".go").c_str()));
    if (!reached || !go) return;
    ::SetEvent(reached.get());
    ::WaitForSingleObject(go.get(), testing_support::kPauseMs);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    const std::string log = Variable(testing_support::kSaveStepLogVariable);
    const unsigned long endAt = std::strtoul(Variable(testing_support::kSaveEndAtVariable).c_str(), nullptr, 10);
    const std::string pause = Variable(testing_support::kSavePauseAtVariable);
    char* pauseName = nullptr;
    const unsigned long pauseAt = std::strtoul(pause.c_str(), &pauseName, 10);
    const std::string pauseEvents = pauseName ? velfw::Trim(pauseName) : std::string();
    settings::BeforeSaveStep = [log, endAt, pauseAt, pauseEvents, taken = 0ul](const std::u8string& step) mutable {
        if (++taken == endAt) ::TerminateProcess(::GetCurrentProcess(), testing_support::kEndedAtStepExitCode);
        if (taken == pauseAt && !pauseEvents.empty()) PauseForTest(pauseEvents);
        if (!log.empty()) LogStep(log, step);
    };
    return SettingsProgramWinMain(instance, previous, commandLine, show);
}

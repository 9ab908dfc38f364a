// hold_file <name> <path>: opens the file with no sharing at all, as a backup
// or a virus scanner does for moments, so that no other program can read,
// move or delete it. Sets the event "<name>.held" once it holds the file and
// lets go when the event "<name>.release" is set (or after 60 s). Exits 0
// after holding it, 3 when it could not open it.
#include <windows.h>
#include <shellapi.h>

#include <string>

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv || argc < 3) return 2;
    const std::wstring name = argv[1];
    HANDLE held = ::CreateEventW(nullptr, TRUE, FALSE, (name + L".held").c_str());
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, (name + L".release").c_str());
    HANDLE file = ::CreateFileW(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    ::SetEvent(held);
    ::WaitForSingleObject(release, 60000);
    ::CloseHandle(file);
    ::CloseHandle(release);
    ::CloseHandle(held);
    ::LocalFree(argv);
    return 0;
}

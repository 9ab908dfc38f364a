/*
 * Test helpers for file and registry work under Wine: a Unix path mapped onto drive Z:, temporary
 * folders, whole-file reads and writes, and registry writers and one reader. A TempFolder removes
 * any leftover at its name, makes a fresh folder, and removes the whole tree when destroyed. Trees
 * are removed through wide names so no file escapes the ANSI code page. The writers create their
 * key when it is missing.
 */
#include "WinePaths.h"

#include <vector>

#include "RegistryKey.h"
#include "WideText.h"

namespace testing_support {

// Only the prefix and the separators change, so "/tmp/a b" gives "Z:\tmp\a b".
std::string FromUnixPath(const std::string& unixPath) {
    std::string p = "Z:" + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

TempFolder::TempFolder(const std::string& tag) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    // The process id keeps names apart between processes and the serial keeps them apart within
    // one: tag "x", process 42 gives "<temp>velunor-x-42-1", then "-2".
    static int serial = 0;
    path_ = std::string(temp) + "velunor-" + tag + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(++serial);
    // A folder left at this name by an earlier process with the same id is emptied first, so each
    // test starts from nothing.
    RemoveTree(path_);
    ::CreateDirectoryA(path_.c_str(), nullptr);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

namespace {

// By wide names: a file named in a script the ANSI code page lacks goes too.
void RemoveTreeW(const std::wstring& path) {
    DWORD attr = ::GetFileAttributesW(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return;
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A junction or link goes, never what it points at.
        if (attr & FILE_ATTRIBUTE_DIRECTORY)
            ::RemoveDirectoryW(path.c_str());
        else
            ::DeleteFileW(path.c_str());
        return;
    }
    // The attribute is reset because DeleteFileW refuses a read-only file.
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
        return;
    }
    WIN32_FIND_DATAW fd;
    // Entries go first, depth first, because RemoveDirectoryW only removes an empty folder.
    HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name != L"." && name != L"..") RemoveTreeW(path + L"\\" + name);
        } while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(path.c_str());
}

}  // namespace

void RemoveTree(const std::string& path) { RemoveTreeW(velfw::AnsiToWide(path)); }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    return WriteFileBytes(velfw::AnsiToWide(path), bytes);
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates any existing file, and no other handle may share it while it is
    // written.
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(f);
    return ok && written == bytes.size();
}

bool AnsiCannotSpell(const std::wstring& name) { return !velfw::AnsiCanSpell(name); }

std::string ReadFileBytes(const std::string& path) {
    HANDLE f = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
    ::CloseHandle(f);
    return out;
}

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void DeleteRegTree(HKEY root, const std::string& key) { velfw::RegistryKey::DeleteTree(root, key); }

bool SetRegString(HKEY root, const std::string& key, const std::string& name, const std::string& value, DWORD type) {
    velfw::RegistryKey k;
    if (k.Create(root, key, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
    // One byte more than the text stores its terminating null with it.
    return ::RegSetValueExA(k.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool SetRegDword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
    // The DWORD goes in as its four bytes in memory order.
    return SetRegBytes(root, key, name, REG_DWORD, std::string(reinterpret_cast<const char*>(&value), sizeof value));
}

bool SetRegBytes(HKEY root, const std::string& key, const std::string& name, DWORD type, const std::string& bytes) {
    velfw::RegistryKey k;
    if (k.Create(root, key, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
    return ::RegSetValueExA(k.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

std::string GetRegString(HKEY root, const std::string& key, const std::string& name) {
    velfw::RegistryKey k;
    // The two marker texts tell a missing key apart from a value that is missing, too long or not
    // REG_SZ.
    if (k.Open(root, key, KEY_READ) != ERROR_SUCCESS) return "<no key>";
    char text[256] = {};
    // One byte less than the buffer keeps a final zero, ending a value stored without its own
    // terminator.
    DWORD size = sizeof text - 1, type = 0;
    const LONG rc = ::RegQueryValueExA(k.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return "<missing>";
    return text;
}

}  // namespace testing_support

#include "PageListFiles.h"

#include <climits>

#include "Globals.h"
#include "PageListRules.h"
#include "ShortcutFileRules.h"
#include "SysUtils.h"
#include "WideText.h"
#include "WinHandles.h"

namespace settings {

bool WriteAllBytes(HANDLE file, const char* data, DWORD size) {
    while (size > 0) {
        DWORD written = 0;
        if (!::WriteFile(file, data, size, &written, nullptr) || written == 0 || written > size) return false;
        data += written;
        size -= written;
    }
    return true;
}

FileWriteFunction WriteFileData = WriteAllBytes;
SaveStepFunction BeforeSaveStep;
FindNextFunction FindNextEntry = ::FindNextFileW;

EntryKind EntryKindOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
    if (attributes & FILE_ATTRIBUTE_READONLY) return EntryKind::ReadOnlyFile;
    return EntryKind::File;
}

namespace {

std::wstring Wide(const std::u8string& path) { return velfw::ExtendedLengthPath(velfw::Utf8ToWide(path)); }

void Step(const std::u8string& what) {
    if (BeforeSaveStep) BeforeSaveStep(what);
}

}  // namespace

bool TFilePageListFiles::FolderExists(const std::u8string& folder) {
    const DWORD attributes = ::GetFileAttributesW(Wide(NoBackslash(folder)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TFilePageListFiles::MakeFolder(const std::u8string& folder) {
    Step(u8"make folder " + NoBackslash(folder));
    return ::CreateDirectoryW(Wide(NoBackslash(folder)).c_str(), nullptr) != FALSE;
}

bool TFilePageListFiles::RemoveEmptyFolder(const std::u8string& folder) {
    Step(u8"remove folder " + NoBackslash(folder));
    return ::RemoveDirectoryW(Wide(NoBackslash(folder)).c_str()) != FALSE;
}

bool TFilePageListFiles::ListEntries(const std::u8string& folder, std::vector<FolderEntry>& entries) {
    entries.clear();
    WIN32_FIND_DATAW found = {};
    velfw::UniqueFindHandle find(
        ::FindFirstFileW(Wide(velfw::IncludeTrailingBackslash(folder) + u8"*.*").c_str(), &found));
    if (!find) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::u8string name = velfw::WideToUtf8(found.cFileName);
        if (!globals::IsPageEntry(name)) continue;
        entries.push_back({name, EntryKindOf(found.dwFileAttributes)});
    } while (FindNextEntry(find.get(), &found));
    // A listing cut short by an error would leave files behind unseen.
    return ::GetLastError() == ERROR_NO_MORE_FILES;
}

bool TFilePageListFiles::RemoveFile(const std::u8string& path) {
    Step(u8"delete " + path);
    return ::DeleteFileW(Wide(path).c_str()) != FALSE;
}

bool TFilePageListFiles::MoveEntry(const std::u8string& from, const std::u8string& to) {
    Step(u8"move " + from + u8" to " + to);
    return ::MoveFileW(Wide(from).c_str(), Wide(to).c_str()) != FALSE;
}

bool TFilePageListFiles::WriteNewShortcut(const std::u8string& path, const std::wstring& url, uint64_t& digest) {
    const std::string text = globals::NewShortcutBytes(url);
    digest = globals::ContentDigest(text);
    if (text.size() > MAXDWORD) return false;
    bool written = false;
    {
        Step(u8"create " + path);
        velfw::UniqueFileHandle file(
            ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        Step(u8"write " + path);  // an empty file if the save ends here
        written = WriteFileData(file.get(), text.data(), static_cast<DWORD>(text.size()));
    }
    // A file cut short holds half an address: it must not stay behind.
    if (!written) ::DeleteFileW(Wide(path).c_str());
    return written;
}

// A flush right after each write waits for the disk once a file; flushed
// together after all the writes, the files' data has mostly been written out
// by then (under Wine it took half the time of a flush per file). The cache
// belongs to the file, not to the handle, so a handle opened now flushes
// what an earlier one wrote.
bool TFilePageListFiles::FlushFiles(const std::u8string& folder, const std::vector<std::u8string>& names) {
    if (names.empty()) return true;
    Step(u8"flush " + NoBackslash(folder));
    const std::wstring base = Wide(velfw::IncludeTrailingBackslash(folder));
    for (const std::u8string& name : names) {
        velfw::UniqueFileHandle file(::CreateFileW((base + Wide(name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file || !::FlushFileBuffers(file.get())) return false;
    }
    return true;
}

bool TFilePageListFiles::ReadShortcut(const std::u8string& path, std::wstring& url, uint64_t& digest) {
    return globals::ReadShortcutUrl(Wide(path), url, &digest);
}

// The file system compares names by the upper case of each character, as the
// invariant locale makes it, not by ASCII letters alone: "ä" and "Ä" name
// one file.
std::u8string TFilePageListFiles::NameKey(const std::u8string& name) {
    const std::wstring wide = velfw::Utf8ToWide(name);
    if (wide.empty() || wide.size() > INT_MAX) return name;
    std::wstring upper(wide.size(), L'\0');
    const int n = ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, wide.data(), static_cast<int>(wide.size()),
                                 upper.data(), static_cast<int>(upper.size()));
    if (n <= 0) return velfw::BytesAsUtf8(velfw::UpperCase(velfw::Utf8Bytes(name)));
    upper.resize(static_cast<size_t>(n));
    return velfw::WideToUtf8(upper);
}

}  // namespace settings

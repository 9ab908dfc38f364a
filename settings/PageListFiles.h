// The page-list folders on disk: what saving a page list asks of the file
// system, done with the system's wide file functions on UTF-8 paths
// (std::u8string), so that a name read from the disk is moved or deleted
// under its own spelling.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "PageListSave.h"

namespace settings {

// Writes `size` bytes to an open file; false when not every byte was
// written. Replaceable so that tests can fail a write halfway through a save.
using FileWriteFunction = std::function<bool(HANDLE file, const char* data, DWORD size)>;
extern FileWriteFunction WriteFileData;
bool WriteAllBytes(HANDLE file, const char* data, DWORD size);

// Called with what the save is about to change on disk ("move <from> to
// <to>", "make folder <path>"...) before every step: every file written,
// moved or deleted and every folder made or removed. Replaceable so that
// tests can end the process at any one of them.
using SaveStepFunction = std::function<void(const std::u8string& step)>;
extern SaveStepFunction BeforeSaveStep;

// The next entry of a listing (FindNextFileW). Replaceable so that tests can
// make a listing fail part way.
using FindNextFunction = std::function<BOOL(HANDLE find, WIN32_FIND_DATAW* found)>;
extern FindNextFunction FindNextEntry;

class TFilePageListFiles : public IPageListFiles {
public:
    bool FolderExists(const std::u8string& folder) override;
    bool MakeFolder(const std::u8string& folder) override;
    bool RemoveEmptyFolder(const std::u8string& folder) override;
    bool ListEntries(const std::u8string& folder, std::vector<FolderEntry>& entries) override;
    bool RemoveFile(const std::u8string& path) override;
    bool MoveEntry(const std::u8string& from, const std::u8string& to) override;
    bool WriteNewShortcut(const std::u8string& path, const std::wstring& url, uint64_t& digest) override;
    bool FlushFiles(const std::u8string& folder, const std::vector<std::u8string>& names) override;
    bool ReadShortcut(const std::u8string& path, std::wstring& url, uint64_t& digest) override;
    std::u8string NameKey(const std::u8string& name) override;
};

// How a listed entry is treated: a reparse point (junction, symbolic link,
// mount point) is never entered or deleted through, whatever else it is.
EntryKind EntryKindOf(DWORD attributes);

}  // namespace settings

// The file names of a saved page list: one Internet Shortcut per page, named
// after its address. No Windows here.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace settings {

inline constexpr size_t kMaxNameLength = 128;  // before ".url", in UTF-16 units
inline constexpr size_t kMaxPathLength = 259;  // MAX_PATH without its terminating zero
inline constexpr const wchar_t* kShortcutExtension = L".url";

// The address a list entry saves: without blanks and control characters at
// either end (an entry of blanks saves nothing), nor line breaks anywhere.
std::wstring SavedAddress(const std::wstring& entry);

// The address made a file name, before any cut: "http://" dropped in any
// letter case, characters no file name may hold turned into "-", and the
// trailing "-" removed (so "http://a.com/" names "a.com"). Other characters,
// of any script, stay as they are.
std::wstring ShortcutNameStem(const std::wstring& address);

// con, prn, aux, nul, com1-9 and lpt1-9 name devices, also with an extension
// after them ("con.example.com" opens the console).
bool IsDeviceName(const std::wstring& name);

// The stem cut to `limit` characters (never between the two halves of a
// surrogate pair) and trimmed; a device name gets a "-" after its device
// part. The result is never longer than `limit`.
std::wstring FitShortcutName(const std::wstring& stem, size_t limit);

// The file name of one address on its own: at most 128 characters and ".url".
std::wstring ShortcutFileName(const std::wstring& address);

// The room a folder (ending in a backslash) leaves for file names.
size_t ShortcutNameRoom(size_t folderLength);

// An entry a save finds in the window folder.
struct DiskEntry {
    std::u8string Name;                   // as the disk spells it
    std::optional<std::wstring> Address;  // what the file holds, when it is a shortcut holding one
    // A file the form read a page from, unchanged since: a save may remove
    // it. Every other entry stays, and its name is taken.
    bool Removable = false;
    // A file that stays whatever its name (a read-only one): when it holds a
    // page's address it is that page's file.
    bool AnyName = false;
};

struct ShortcutFile {
    std::u8string FileName;  // as the disk spells it
    std::wstring Address;
};

struct ShortcutPlan {
    std::vector<ShortcutFile> Files;  // the files to write, in list order, no two names alike
    std::vector<bool> Kept;           // per entry on disk: it is a page's file
    std::u8string Failure;            // empty when every page has a file
    bool Ok() const { return Failure.empty(); }
};

// A name as the disk compares names: two names the disk holds as one file
// give the same key. Left empty: the case of ASCII letters alone is ignored.
using NameKey = std::function<std::u8string(const std::u8string& name)>;

// The files for a list's entries. A page keeps the file on disk that holds
// its address under a name of its address (the plain name or one with a copy
// number, whatever the order the disk lists them in), or under any name when
// that file stays whatever is saved; an address listed as often as files
// hold it keeps them all. Every other page gets a new file: blank entries
// are skipped, an address listed twice is saved once, and an address whose
// name is taken gets the first free " (2)", " (3)"... so no page overwrites
// another. `nameRoom` is what the longest folder the new files pass through
// leaves of the path limit. Time grows with the list and the folder, not
// with how many names share their start.
ShortcutPlan PlanShortcutFiles(const std::vector<std::wstring>& entries, size_t nameRoom,
                               const std::vector<DiskEntry>& onDisk = {}, const NameKey& key = {});

}  // namespace settings

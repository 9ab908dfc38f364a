// Saving a window's page list so that no crash, kill or failure ever loses
// it. No Windows here: the file system is behind IPageListFiles.
//
// Beside the window folder W ("...\Window1\") a save uses
//   N  "...\Window1.new\"            the new pages, written there first;
//   O  "...\Window1.old\"            the old pages, moved there from W;
//   C  "...\Window1.new\committed\"  an empty folder made once every new page
//                                    is in N and every old one in O: from
//                                    then on the new list wins.
// N and O each get a mark of the save's own (an empty folder inside, made
// before anything moves in): a folder of their name without it is not a
// save's, and neither recovery nor a save touches what it holds (recovery
// only removes one that is empty, as a save ended before its mark leaves it).
// Entries of W that stay whatever is saved (read-only files, sub-folders with
// everything in them, links) are never moved or emptied. Moves are renames,
// never overwrite, and go one file at a time, so a save can end between any
// two steps. The states it passes through, in order, and what recovery makes
// of each:
//   1. no N, no O: W holds its list.                         Nothing to do.
//   2. N being written, no O: W still holds every old page;  Roll back: N's
//      N holds copies of new pages only.                     files deleted,
//                                                            N removed.
//   3. N complete, O made, old files moving W -> O: every    Roll back: O's
//      old page is in W or O, and no new page is in W.       files moved back
//                                                            into W, then as 2,
//                                                            then O removed.
//   4. C made, new files moving N -> W: O holds every old    Roll forward: the
//      page, every file of W that moves is a new page, the   rest of N moved
//      others are in N.                                      in, O's files
//                                                            deleted, C, N, O
//                                                            removed.
//   5. every new page in W; O's files being deleted.         Roll forward (as 4).
//   6. C removed, then N, then O: both empty.                Roll back (as 3,
//                                                            with nothing left
//                                                            to move).
// A failure before C rolls back at once; a failure while new files move in
// first moves them back to N, removes C and then rolls back. Recovery runs
// before a save touches W, and when the settings program starts, before it
// reads the lists. O is emptied only once C says W holds the new list, so
// the old pages are never deleted while they may be the only copy of the
// list; when they cannot be put back they stay in O and the failure says so.
// A file that cannot be moved does not stop the others: recovery moves what
// it can and names what it left. Until a recovery succeeds, the window's pages
// are those of W and of O (before C) or of N (after it): ReadWindowPages.
//
// A save removes from W only files the form read a page from, holding the
// same bytes since (ReadPage): those whose address the user removed and those
// written again under their planned name. Every other file stays as it is:
// one that could not be read, one the listing did not show, one that appeared
// after the form read the folder, one that holds no address, one changed
// since. A file moved aside is read once more before C: one another program
// changed meanwhile goes back into W and the save says so. A save of a list
// whose pages all have their files under names of their addresses writes,
// moves and removes nothing (and the form does not save a list the user did
// not change at all: SaveChanges).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace settings {

enum class EntryKind {
    File,
    ReadOnlyFile,  // cannot be deleted, so it stays
    Folder,
    Link,  // a junction or symbolic link: never followed
};

struct FolderEntry {
    std::u8string Name;
    EntryKind Kind = EntryKind::File;
};

// What saving asks of the file system. Paths are whole; folders end in a
// backslash. Paths and entry names are UTF-8 (std::u8string), in which a name
// read from the disk comes back as the disk spells it; addresses are wide
// text, which spells every address a shortcut may hold. Failure texts name
// paths, so they are UTF-8 too. Every call reports failure by its result,
// never by throwing.
class IPageListFiles {
public:
    virtual ~IPageListFiles() = default;
    virtual bool FolderExists(const std::u8string& folder) = 0;
    virtual bool MakeFolder(const std::u8string& folder) = 0;  // the last level only
    virtual bool RemoveEmptyFolder(const std::u8string& folder) = 0;
    // Every entry but "." and ".."; false when the folder cannot be listed
    // whole (`entries` then holds those listed before the failure).
    virtual bool ListEntries(const std::u8string& folder, std::vector<FolderEntry>& entries) = 0;
    virtual bool RemoveFile(const std::u8string& path) = 0;
    // Fails when `to` exists: nothing is ever overwritten by a move.
    virtual bool MoveEntry(const std::u8string& from, const std::u8string& to) = 0;
    // A new Internet Shortcut holding `url`, as the system writes one;
    // `digest` gets the digest of its bytes. Fails when the file exists. The
    // bytes may still be in the system's cache until FlushFiles.
    virtual bool WriteNewShortcut(const std::u8string& path, const std::wstring& url, uint64_t& digest) = 0;
    // Every named file of `folder` on the disk itself, not only in the cache.
    virtual bool FlushFiles(const std::u8string& folder, const std::vector<std::u8string>& names) = 0;
    // The address an existing shortcut holds (empty when it holds none) and
    // the digest of all its bytes; false when it cannot be read (held by
    // another program, say).
    virtual bool ReadShortcut(const std::u8string& path, std::wstring& url, uint64_t& digest) = 0;
    // A name as the disk compares names: two names that name one file on the
    // disk give the same key.
    virtual std::u8string NameKey(const std::u8string& name) = 0;
};

// Deletes every file of `folder` and of its sub-folders at any depth and keeps
// the folders; links are left alone. False when a file could not be deleted
// (the folder's other files are still tried) or a folder could not be listed.
// A folder that does not exist is clear.
bool ClearFolder(IPageListFiles& files, const std::u8string& folder);

// A folder as the system and the messages name it: without its closing backslash.
std::u8string NoBackslash(const std::u8string& folder);

// The texts one after the other, `between` between each two (names in a message).
std::u8string Joined(const std::vector<std::u8string>& texts, const char8_t* between);

// N and O of a window folder (see above), the commit mark C, and the mark
// that says a folder is a save's.
std::u8string StagingFolder(const std::u8string& windowFolder);
std::u8string AsideFolder(const std::u8string& windowFolder);
std::u8string CommitMark(const std::u8string& windowFolder);
std::u8string SaveMark(const std::u8string& besideFolder);

// Brings a save that ended half way (see above) to its end or back to its
// start, from what the disk holds. True when nothing of a save is left
// beside the folder; otherwise `failure` says why and everything stays.
bool RecoverPageList(IPageListFiles& files, const std::u8string& windowFolder, std::u8string& failure);

// A file the form read a page from: a save may remove it or write it again.
struct ReadPage {
    std::u8string Name;
    std::wstring Address;  // not empty
    uint64_t Digest = 0;   // of the bytes it held
    bool ReadOnly = false;
};

// What a window folder gives the form.
struct WindowPages {
    // One address an entry read, in the order a list loads them (empty for an
    // entry that holds none: a sub-folder, a file without the key).
    std::vector<std::wstring> Addresses;
    std::vector<ReadPage> Files;          // the files that hold those addresses
    std::vector<std::u8string> Unread;    // files that could not be read, whole paths: not shown
    std::vector<std::u8string> Unlisted;  // folders that could not be listed whole
    std::vector<std::u8string> Folders;   // the folders the pages are in, the window folder first
    std::vector<std::u8string> NotSaves;  // folders named as N or O that no save made, holding something
};

// The pages of a window as recovery would restore them: every entry of the
// window folder, then, while a save is left half done, the shortcuts set
// aside in O (no commit mark) or staged in N (after it).
void ReadWindowPages(IPageListFiles& files, const std::u8string& windowFolder, WindowPages& pages);

// What a save did besides saving the list, for the user: files it kept that
// it would have removed (another program changed them, they are read-only, or
// another program holds them open). Whole paths.
struct SaveNotes {
    std::vector<std::u8string> Changed;
    std::vector<std::u8string> ReadOnly;
    std::vector<std::u8string> Held;
};

// Saves `entries` in `windowFolder` (created again when missing): one
// shortcut per page, the files of `read` whose page is gone removed (see
// above). Files that stay (read-only ones, sub-folders with all they hold,
// files not read) keep their names; one that holds a page's address counts
// as that page's file. A file that already holds its page under a name of
// its page stays where it is, byte for byte, so a save costs what the list
// changed plus one read a page. On success `read` becomes the pages saved; on
// failure the folder keeps its old pages and `failure` says why, and a
// failure after the commit point says the new list is saved (`read` is then
// what the folder holds of it).
bool SavePageList(IPageListFiles& files, const std::u8string& windowFolder, const std::vector<std::wstring>& entries,
                  std::vector<ReadPage>& read, std::u8string& failure, SaveNotes& notes);

inline constexpr const char8_t* kUnableToSaveChanges = u8"Unable to save changes.";
// "Unable to save Page Lists. " followed by the reason.
std::u8string PageListFailureMessage(const std::u8string& failure);

}  // namespace settings

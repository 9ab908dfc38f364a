#include "PageListSave.h"

#include <unordered_map>
#include <unordered_set>

#include "ShortcutNameRules.h"
#include "SysUtils.h"

namespace settings {

bool ClearFolder(IPageListFiles& files, const std::u8string& folder) {
    if (!files.FolderExists(folder)) return true;
    std::vector<FolderEntry> entries;
    if (!files.ListEntries(folder, entries)) return false;
    const std::u8string base = velfw::IncludeTrailingBackslash(folder);
    bool cleared = true;
    for (const FolderEntry& entry : entries) {
        switch (entry.Kind) {
            case EntryKind::Folder:
                // A sub-folder that cannot be cleared ends the listing of this one.
                if (!ClearFolder(files, base + entry.Name)) return false;
                break;
            case EntryKind::Link: break;
            case EntryKind::File:
            case EntryKind::ReadOnlyFile:
                if (!files.RemoveFile(base + entry.Name)) cleared = false;
                break;
        }
    }
    return cleared;
}

std::u8string NoBackslash(const std::u8string& folder) { return velfw::ExcludeTrailingBackslash(folder); }

std::u8string Joined(const std::vector<std::u8string>& texts, const char8_t* between) {
    std::u8string joined;
    for (const std::u8string& text : texts) joined += (joined.empty() ? u8"" : between) + text;
    return joined;
}

namespace {

constexpr const char8_t* kCommitMarkName = u8"committed";
constexpr const char8_t* kSaveMarkName = u8"velunor-save";

std::u8string BesideFolder(const std::u8string& windowFolder, const char8_t* suffix) {
    return velfw::ExcludeTrailingBackslash(windowFolder) + suffix + u8"\\";
}

// What a UTF-8 path counts against the path limit: UTF-16 units.
size_t PathUnits(const std::u8string& utf8) {
    size_t units = 0;
    for (const char8_t c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // every character's first byte
        if (byte >= 0xF0) ++units;           // beyond the first plane: two units
    }
    return units;
}

// The window folder W with its staging folder N, aside folder O and commit
// mark C, and the steps between the states of the header's table.
class FolderSwap {
public:
    FolderSwap(IPageListFiles& files, const std::u8string& windowFolder)
        : files_(files),
          folder_(velfw::IncludeTrailingBackslash(windowFolder)),
          staging_(StagingFolder(folder_)),
          aside_(AsideFolder(folder_)),
          mark_(CommitMark(folder_)) {}

    bool Recover(std::u8string& failure) {
        // A save that ended between making N or O and marking it leaves it
        // empty: it goes (a folder of the name holding anything stays).
        for (const std::u8string* beside : {&staging_, &aside_})
            if (files_.FolderExists(*beside) && !IsSaves(*beside) && IsEmpty(*beside))
                files_.RemoveEmptyFolder(*beside);
        const bool staged = IsSaves(staging_), setAside = IsSaves(aside_);
        if (!staged && !setAside) return true;
        if (!MakeWindowFolder(failure)) return false;
        return staged && files_.FolderExists(mark_) ? RollForward(failure) : RollBack(failure);
    }

    void Pages(WindowPages& pages) {
        pages = {};
        pages.Folders.push_back(NoBackslash(folder_));
        ReadPages(folder_, true, pages);
        for (const std::u8string* beside : {&staging_, &aside_})
            if (files_.FolderExists(*beside) && !IsSaves(*beside) && !IsEmpty(*beside))
                pages.NotSaves.push_back(NoBackslash(*beside));
        const bool committed = IsSaves(staging_) && files_.FolderExists(mark_);
        const std::u8string& beside = committed ? staging_ : aside_;
        if (!IsSaves(beside)) return;
        pages.Folders.push_back(NoBackslash(beside));
        ReadPages(beside, false, pages);
    }

    bool Save(const std::vector<std::wstring>& entries, std::vector<ReadPage>& read, std::u8string& failure,
              SaveNotes& notes) {
        if (!MakeWindowFolder(failure) || !Recover(failure)) return false;
        Survey survey;
        if (!Look(read, survey)) return Fail(u8"Unable to list folder: " + NoBackslash(folder_), failure);
        const ShortcutPlan plan = PlanShortcutFiles(entries, ShortcutNameRoom(PathUnits(staging_)), survey.OnDisk,
                                                    [this](const std::u8string& name) { return files_.NameKey(name); });
        if (!plan.Ok()) return Fail(plan.Failure, failure);

        // The pages' files that stay, what goes, and what would have gone
        // but stays.
        std::vector<ReadPage> saved;
        std::vector<std::u8string> moved;
        for (size_t i = 0; i < survey.OnDisk.size(); ++i) {
            const DiskEntry& disk = survey.OnDisk[i];
            const std::u8string path = folder_ + disk.Name;
            const SinceRead since = survey.Since[i];
            if (plan.Kept[i] && since == SinceRead::Held)
                saved.push_back(*survey.ReadFiles.at(files_.NameKey(disk.Name)));
            else if (plan.Kept[i])
                saved.push_back({disk.Name, *disk.Address, survey.Digests[i], disk.AnyName});
            else if (disk.Removable)
                moved.push_back(disk.Name);
            else if (since == SinceRead::Changed)
                notes.Changed.push_back(path);
            else if (since == SinceRead::Same && disk.AnyName)
                notes.ReadOnly.push_back(path);
            else if (since == SinceRead::Held)
                notes.Held.push_back(path);
        }
        if (plan.Files.empty() && moved.empty()) {
            read = std::move(saved);
            return true;
        }
        return Swap(plan.Files, moved, survey.ReadFiles, saved, read, failure, notes);
    }

private:
    // What became of an entry since the form read the folder.
    enum class SinceRead {
        NotRead,  // the form read no page from it
        Same,     // read by the form, the same bytes since
        Changed,  // read by the form, other bytes since
        Held,     // read by the form, another program holds it now
    };

    // What the window folder holds as a save finds it.
    struct Survey {
        std::unordered_map<std::u8string, const ReadPage*> ReadFiles;  // what the form read, by name key
        std::vector<DiskEntry> OnDisk;                                 // every entry, in the listing's order
        std::vector<uint64_t> Digests;                                 // per entry, of the bytes it holds
        std::vector<SinceRead> Since;                                  // per entry
    };

    // Lists W and reads every file of it: what the form read and still holds
    // the same bytes may go; everything else stays. False when W cannot be
    // listed whole.
    bool Look(const std::vector<ReadPage>& read, Survey& survey) {
        std::vector<FolderEntry> current;
        if (!files_.ListEntries(folder_, current)) return false;
        for (const ReadPage& page : read) survey.ReadFiles.emplace(files_.NameKey(page.Name), &page);
        survey.Digests.assign(current.size(), 0);
        survey.Since.assign(current.size(), SinceRead::NotRead);
        for (size_t i = 0; i < current.size(); ++i) {
            const FolderEntry& entry = current[i];
            DiskEntry disk{entry.Name, std::nullopt, false, entry.Kind == EntryKind::ReadOnlyFile};
            const bool file = entry.Kind == EntryKind::File || entry.Kind == EntryKind::ReadOnlyFile;
            const auto readFile = file ? survey.ReadFiles.find(files_.NameKey(entry.Name)) : survey.ReadFiles.end();
            const bool wasRead = readFile != survey.ReadFiles.end();
            std::wstring url;
            if (file && files_.ReadShortcut(folder_ + entry.Name, url, survey.Digests[i])) {
                if (!url.empty()) disk.Address = url;
                if (wasRead && readFile->second->Digest == survey.Digests[i]) {
                    survey.Since[i] = SinceRead::Same;
                    disk.Removable = entry.Kind == EntryKind::File;
                } else if (wasRead) {
                    survey.Since[i] = SinceRead::Changed;
                }
            } else if (wasRead) {
                // Another program holds it now: it stays, still the page's
                // file as far as anyone can tell.
                disk.Address = readFile->second->Address;
                survey.Since[i] = SinceRead::Held;
            }
            survey.OnDisk.push_back(std::move(disk));
        }
        return true;
    }

    // The new pages written into N, the old ones moved into O, the commit,
    // the new ones moved into W and O emptied: the states 2 to 6 of the
    // header's table. `saved` (the pages' files that stay) becomes `read`
    // once the new list is saved.
    bool Swap(const std::vector<ShortcutFile>& writes, const std::vector<std::u8string>& moved,
              const std::unordered_map<std::u8string, const ReadPage*>& readFiles, std::vector<ReadPage> saved,
              std::vector<ReadPage>& read, std::u8string& failure, SaveNotes& notes) {
        std::vector<std::u8string> written;
        for (const ShortcutFile& file : writes) written.push_back(file.FileName);

        // States 2 and 3: any failure rolls back.
        if (!MakeSaveFolder(staging_, failure)) return Undo(failure, failure);
        for (const ShortcutFile& file : writes) {
            uint64_t digest = 0;
            if (!files_.WriteNewShortcut(staging_ + file.FileName, file.Address, digest))
                return Undo(u8"Unable to write to " + staging_ + file.FileName, failure);
            saved.push_back({file.FileName, file.Address, digest, false});
        }
        // Every new page on the disk before the mark can say the list is
        // saved; one flush of the set after all the writes.
        if (!files_.FlushFiles(staging_, written)) return Undo(u8"Unable to flush " + NoBackslash(staging_), failure);
        if (!MakeSaveFolder(aside_, failure)) return Undo(failure, failure);
        for (const std::u8string& name : moved)
            if (!files_.MoveEntry(folder_ + name, aside_ + name))
                return Undo(u8"Unable to move " + folder_ + name, failure);
        // Another program may have written a file between the listing and its
        // move: what is aside now is checked before it can be deleted.
        if (!KeepChanged(moved, readFiles, written, notes, failure)) return Undo(failure, failure);

        // State 4: the new list wins from here on.
        if (!files_.MakeFolder(mark_)) return Undo(u8"Unable to create folder: " + NoBackslash(mark_), failure);
        for (size_t i = 0; i < written.size(); ++i)
            if (!files_.MoveEntry(staging_ + written[i], folder_ + written[i])) {
                const std::vector<std::u8string> movedIn(written.begin(),
                                                         written.begin() + static_cast<std::ptrdiff_t>(i));
                if (!UndoCommitted(movedIn, u8"Unable to move " + staging_ + written[i], failure))
                    read = std::move(saved);  // the next recovery finishes the new list
                return false;
            }
        read = std::move(saved);
        std::u8string reason;
        if (!Finish(reason)) return Fail(NewListSaved(reason), failure);
        return true;
    }

    bool MakeWindowFolder(std::u8string& failure) {
        if (files_.FolderExists(folder_) || files_.MakeFolder(folder_)) return true;
        return Fail(u8"Unable to create folder: " + NoBackslash(folder_), failure);
    }

    static bool Fail(const std::u8string& reason, std::u8string& failure) {
        failure = reason;
        return false;
    }

    // A folder beside W that a save made: it holds the save's mark.
    bool IsSaves(const std::u8string& beside) { return files_.FolderExists(SaveMark(beside)); }

    bool IsEmpty(const std::u8string& folder) {
        std::vector<FolderEntry> entries;
        return files_.ListEntries(folder, entries) && entries.empty();
    }

    // N or O made for this save, with its mark inside before anything moves
    // in. An empty one that is there already (a save ended before its mark)
    // serves as well; one holding anything is not this program's.
    bool MakeSaveFolder(const std::u8string& beside, std::u8string& failure) {
        const bool there = files_.FolderExists(beside) && IsEmpty(beside);
        if (!there && !files_.MakeFolder(beside))
            return Fail(u8"Unable to create folder: " + NoBackslash(beside), failure);
        if (files_.MakeFolder(SaveMark(beside))) return true;
        if (!there) files_.RemoveEmptyFolder(beside);  // made for nothing; left, the next save takes it
        return Fail(u8"Unable to create folder: " + NoBackslash(SaveMark(beside)), failure);
    }

    // The files moved aside that no longer hold what the form read go back
    // into W, and the save says so; false (`failure` saying why) when one
    // cannot go back, or a new page is to take its name.
    bool KeepChanged(const std::vector<std::u8string>& moved,
                     const std::unordered_map<std::u8string, const ReadPage*>& readFiles,
                     const std::vector<std::u8string>& written, SaveNotes& notes, std::u8string& failure) {
        std::unordered_set<std::u8string> newNames;
        for (const std::u8string& name : written) newNames.insert(files_.NameKey(name));
        for (const std::u8string& name : moved) {
            const std::u8string key = files_.NameKey(name);
            std::wstring url;
            uint64_t digest = 0;
            if (files_.ReadShortcut(aside_ + name, url, digest) && digest == readFiles.at(key)->Digest) continue;
            const std::u8string changed = u8"Another program changed " + folder_ + name + u8" while it was saved";
            if (!files_.MoveEntry(aside_ + name, folder_ + name)) return Fail(changed, failure);
            if (newNames.count(key)) return Fail(changed, failure);
            notes.Changed.push_back(folder_ + name);
        }
        return true;
    }

    // The entries of `folder` into `pages`: of the window folder every entry
    // (one that is no file an empty address), of a folder beside it its files.
    void ReadPages(const std::u8string& folder, bool everyEntry, WindowPages& pages) {
        std::vector<FolderEntry> entries;
        if (!files_.ListEntries(folder, entries)) pages.Unlisted.push_back(NoBackslash(folder));
        for (const FolderEntry& entry : entries) {
            const bool file = entry.Kind == EntryKind::File || entry.Kind == EntryKind::ReadOnlyFile;
            if (!file) {
                if (everyEntry) pages.Addresses.emplace_back();
                continue;
            }
            std::wstring url;
            uint64_t digest = 0;
            if (!files_.ReadShortcut(folder + entry.Name, url, digest)) {
                pages.Unread.push_back(folder + entry.Name);
                continue;
            }
            pages.Addresses.push_back(url);
            if (!url.empty()) pages.Files.push_back({entry.Name, url, digest, entry.Kind == EntryKind::ReadOnlyFile});
        }
    }

    // After this save's commit mark: the next recovery, at a save or the
    // start, finishes its list. (A recovery of an earlier save says nothing
    // of the kind: the list on the form is not the one on disk.)
    std::u8string NewListSaved(const std::u8string& reason) const { return reason + u8". The new list is saved"; }
    std::u8string KeptStaged(const std::u8string& reason) const {
        return NewListSaved(reason) + u8"; its pages not in " + NoBackslash(folder_) + u8" are kept in " +
               NoBackslash(staging_);
    }

    // Moves every file named from `from` to `to`; those that cannot go stay
    // and are named in `left`, and the others still move.
    void MoveFiles(const std::vector<std::u8string>& names, const std::u8string& from, const std::u8string& to,
                   std::vector<std::u8string>& left) {
        for (const std::u8string& name : names)
            if (!files_.MoveEntry(from + name, to + name)) left.push_back(name);
    }

    // The files (not folders) of `folder`; false when it cannot be listed.
    bool FilesOf(const std::u8string& folder, std::vector<std::u8string>& names) {
        names.clear();
        if (!files_.FolderExists(folder)) return true;
        std::vector<FolderEntry> entries;
        if (!files_.ListEntries(folder, entries)) return false;
        for (const FolderEntry& entry : entries)
            if (entry.Kind == EntryKind::File || entry.Kind == EntryKind::ReadOnlyFile) names.push_back(entry.Name);
        return true;
    }

    bool RemoveIfThere(const std::u8string& folder, std::u8string& failure) {
        if (!files_.FolderExists(folder) || files_.RemoveEmptyFolder(folder)) return true;
        return Fail(u8"Unable to remove folder: " + NoBackslash(folder), failure);
    }

    // N or O with its mark, when it is a save's; a folder of the name
    // without the mark is left as it is.
    bool RemoveSaveFolder(const std::u8string& beside, std::u8string& failure) {
        if (!IsSaves(beside)) return true;
        return RemoveIfThere(SaveMark(beside), failure) && RemoveIfThere(beside, failure);
    }

    // States 2, 3 and 6 back to 1: the old pages into W again, the staged
    // copies deleted.
    bool RollBack(std::u8string& failure) {
        std::vector<std::u8string> aside, left;
        if (IsSaves(aside_)) {
            if (!FilesOf(aside_, aside)) return Fail(u8"Unable to list folder: " + NoBackslash(aside_), failure);
            MoveFiles(aside, aside_, folder_, left);
        }
        // The staged copies go only once the old list is whole again.
        if (!left.empty())
            return Fail(u8"Unable to move back, and kept in " + NoBackslash(aside_) + u8": " + Joined(left, u8", "),
                        failure);
        if (IsSaves(staging_) && !ClearFolder(files_, staging_))
            return Fail(u8"Unable to clear folder: " + NoBackslash(staging_), failure);
        return RemoveSaveFolder(staging_, failure) && RemoveSaveFolder(aside_, failure);
    }

    // States 4 and 5 on to 1: the rest of the new pages in, the old ones gone.
    bool RollForward(std::u8string& failure) {
        std::vector<std::u8string> staged, left;
        if (!FilesOf(staging_, staged)) return Fail(u8"Unable to list folder: " + NoBackslash(staging_), failure);
        MoveFiles(staged, staging_, folder_, left);
        if (!left.empty())
            return Fail(u8"Unable to move into " + NoBackslash(folder_) + u8", and kept in " + NoBackslash(staging_) +
                            u8": " + Joined(left, u8", "),
                        failure);
        return Finish(failure);
    }

    // Every new page is in W.
    bool Finish(std::u8string& failure) {
        // The commit mark goes only after the old pages: without it, what O
        // still held would be moved back in beside the new ones.
        if (IsSaves(aside_) && !ClearFolder(files_, aside_))
            return Fail(u8"Unable to clear folder: " + NoBackslash(aside_), failure);
        return RemoveIfThere(mark_, failure) && RemoveSaveFolder(staging_, failure) &&
               RemoveSaveFolder(aside_, failure);
    }

    bool Undo(const std::u8string& reason, std::u8string& failure) {
        const std::u8string why = reason;  // `reason` may be `failure` itself
        std::u8string undone;
        if (!RollBack(undone)) return Fail(why + u8". " + undone, failure);
        return Fail(why, failure);
    }

    // Back from state 4 to 3: the new pages already moved in go back to N.
    // Only those: the pages that stayed in W belong to the old list as well.
    // False when that cannot be done: the new list stays committed.
    bool UndoCommitted(const std::vector<std::u8string>& movedIn, const std::u8string& reason, std::u8string& failure) {
        for (const std::u8string& name : movedIn)
            if (!files_.MoveEntry(folder_ + name, staging_ + name)) {
                failure = KeptStaged(reason);
                return false;
            }
        if (!files_.RemoveEmptyFolder(mark_)) {
            failure = KeptStaged(reason);
            return false;
        }
        Undo(reason, failure);
        return true;
    }

    IPageListFiles& files_;
    const std::u8string folder_;
    const std::u8string staging_;
    const std::u8string aside_;
    const std::u8string mark_;
};

}  // namespace

std::u8string StagingFolder(const std::u8string& windowFolder) { return BesideFolder(windowFolder, u8".new"); }
std::u8string AsideFolder(const std::u8string& windowFolder) { return BesideFolder(windowFolder, u8".old"); }
std::u8string CommitMark(const std::u8string& windowFolder) {
    return StagingFolder(windowFolder) + kCommitMarkName + u8"\\";
}
std::u8string SaveMark(const std::u8string& besideFolder) {
    return velfw::IncludeTrailingBackslash(besideFolder) + kSaveMarkName + u8"\\";
}

bool RecoverPageList(IPageListFiles& files, const std::u8string& windowFolder, std::u8string& failure) {
    FolderSwap swap(files, windowFolder);
    return swap.Recover(failure);
}

void ReadWindowPages(IPageListFiles& files, const std::u8string& windowFolder, WindowPages& pages) {
    FolderSwap swap(files, windowFolder);
    swap.Pages(pages);
}

bool SavePageList(IPageListFiles& files, const std::u8string& windowFolder, const std::vector<std::wstring>& entries,
                  std::vector<ReadPage>& read, std::u8string& failure, SaveNotes& notes) {
    FolderSwap swap(files, windowFolder);
    return swap.Save(entries, read, failure, notes);
}

std::u8string PageListFailureMessage(const std::u8string& failure) { return u8"Unable to save Page Lists. " + failure; }

}  // namespace settings

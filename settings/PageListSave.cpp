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
        const bool committed = files_.FolderExists(mark_);
        if (!committed && !files_.FolderExists(staging_) && !files_.FolderExists(aside_)) return true;
        if (!MakeWindowFolder(failure)) return false;
        return committed ? RollForward(failure) : RollBack(failure);
    }

    void Pages(WindowPages& pages) {
        pages = {};
        pages.Folders.push_back(NoBackslash(folder_));
        ReadPages(folder_, true, pages);
        const std::u8string& beside = files_.FolderExists(mark_) ? staging_ : aside_;
        if (!files_.FolderExists(beside)) return;
        pages.Folders.push_back(NoBackslash(beside));
        ReadPages(beside, false, pages);
    }

    bool Save(const std::vector<std::string>& entries, std::vector<ReadPage>& read, std::u8string& failure) {
        if (!MakeWindowFolder(failure) || !Recover(failure)) return false;

        std::vector<FolderEntry> current;
        if (!files_.ListEntries(folder_, current))
            return Fail(u8"Unable to list folder: " + NoBackslash(folder_), failure);
        // What the form read and is unchanged may go; everything else stays.
        std::unordered_map<std::u8string, const ReadPage*> readFiles;
        for (const ReadPage& page : read) readFiles.emplace(files_.NameKey(page.Name), &page);
        std::unordered_map<std::u8string, const ReadPage*> old;  // by name key
        std::vector<std::u8string> oldNames;
        std::vector<KeptEntry> kept;
        for (const FolderEntry& entry : current) {
            if (entry.Kind == EntryKind::File) {
                const std::u8string key = files_.NameKey(entry.Name);
                const auto readFile = readFiles.find(key);
                if (readFile != readFiles.end() && readFile->second->Stamp == entry.Stamp) {
                    old.emplace(key, readFile->second);
                    oldNames.push_back(entry.Name);
                    continue;
                }
            }
            KeptEntry keptEntry{entry.Name, std::nullopt};
            std::string url;
            const bool file = entry.Kind == EntryKind::File || entry.Kind == EntryKind::ReadOnlyFile;
            if (file && files_.ReadShortcut(folder_ + entry.Name, url) && !url.empty()) keptEntry.Url = url;
            kept.push_back(std::move(keptEntry));
        }
        const ShortcutPlan plan =
            PlanShortcutFiles(entries, ShortcutNameRoom(PathUnits(staging_)), kept,
                              {[this](const std::string& name) { return files_.PathSpelling(name); },
                               [this](const std::u8string& name) { return files_.NameKey(name); }});
        if (!plan.Ok()) return Fail(plan.Failure, failure);

        // A page whose file already holds it is in both lists: it neither
        // leaves W nor is written again.
        std::unordered_set<std::u8string> unchanged;  // name keys
        std::vector<const ShortcutFile*> writes;
        std::vector<std::u8string> written;  // their names
        std::vector<ReadPage> saved;
        for (const ShortcutFile& file : plan.Files) {
            const std::u8string key = files_.NameKey(file.FileName);
            const auto oldFile = old.find(key);
            if (oldFile != old.end() && files_.HoldsShortcut(folder_ + oldFile->second->Name, file.Address)) {
                unchanged.insert(key);
                saved.push_back(*oldFile->second);
            } else {
                writes.push_back(&file);
                written.push_back(file.FileName);
            }
        }
        std::vector<std::u8string> moved;
        for (const std::u8string& name : oldNames)
            if (!unchanged.count(files_.NameKey(name))) moved.push_back(name);
        if (written.empty() && moved.empty()) {
            read = std::move(saved);
            return true;
        }

        // States 2 and 3: any failure rolls back.
        if (!files_.MakeFolder(staging_)) return Fail(u8"Unable to create folder: " + NoBackslash(staging_), failure);
        for (const ShortcutFile* file : writes)
            if (!files_.WriteNewShortcut(staging_ + file->FileName, file->Address))
                return Undo(u8"Unable to write to " + staging_ + file->FileName, failure);
        // Every new page on the disk before the mark can say the list is
        // saved; one flush of the set after all the writes.
        if (!files_.FlushFiles(staging_, written)) return Undo(u8"Unable to flush " + NoBackslash(staging_), failure);
        if (!files_.MakeFolder(aside_)) return Undo(u8"Unable to create folder: " + NoBackslash(aside_), failure);
        for (const std::u8string& name : moved)
            if (!files_.MoveEntry(folder_ + name, aside_ + name))
                return Undo(u8"Unable to move " + folder_ + name, failure);

        // State 4: the new list wins from here on.
        if (!files_.MakeFolder(mark_)) return Undo(u8"Unable to create folder: " + NoBackslash(mark_), failure);
        for (size_t i = 0; i < written.size(); ++i)
            if (!files_.MoveEntry(staging_ + written[i], folder_ + written[i]))
                return UndoCommitted({written.begin(), written.begin() + static_cast<std::ptrdiff_t>(i)},
                                     u8"Unable to move " + staging_ + written[i], failure);
        std::u8string reason;
        if (!Finish(reason)) return Fail(NewListSaved(reason), failure);
        read = std::move(saved);
        NoteWritten(writes, read);
        return true;
    }

private:
    bool MakeWindowFolder(std::u8string& failure) {
        if (files_.FolderExists(folder_) || files_.MakeFolder(folder_)) return true;
        return Fail(u8"Unable to create folder: " + NoBackslash(folder_), failure);
    }

    static bool Fail(const std::u8string& reason, std::u8string& failure) {
        failure = reason;
        return false;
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
            std::string url;
            if (!files_.ReadShortcut(folder + entry.Name, url)) {
                pages.Unread.push_back(folder + entry.Name);
                continue;
            }
            pages.Addresses.push_back(url);
            if (entry.Kind == EntryKind::File && !url.empty()) pages.Files.push_back({entry.Name, url, entry.Stamp});
        }
    }

    // The files a save wrote, as the folder lists them now, join what it
    // read: a later save of the same form may remove them in turn. Left out
    // when the folder cannot be listed: they then stay.
    void NoteWritten(const std::vector<const ShortcutFile*>& writes, std::vector<ReadPage>& read) {
        std::unordered_map<std::u8string, const ShortcutFile*> planned;
        for (const ShortcutFile* file : writes) planned.emplace(files_.NameKey(file->FileName), file);
        std::vector<FolderEntry> entries;
        files_.ListEntries(folder_, entries);
        for (const FolderEntry& entry : entries)
            if (entry.Kind == EntryKind::File)
                if (const auto file = planned.find(files_.NameKey(entry.Name)); file != planned.end())
                    read.push_back({entry.Name, file->second->Address, entry.Stamp});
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

    // States 2, 3 and 6 back to 1: the old pages into W again, the staged
    // copies deleted.
    bool RollBack(std::u8string& failure) {
        std::vector<std::u8string> aside, left;
        if (!FilesOf(aside_, aside)) return Fail(u8"Unable to list folder: " + NoBackslash(aside_), failure);
        MoveFiles(aside, aside_, folder_, left);
        // The staged copies go only once the old list is whole again.
        if (!left.empty())
            return Fail(u8"Unable to move back, and kept in " + NoBackslash(aside_) + u8": " + Joined(left, u8", "),
                        failure);
        if (!ClearFolder(files_, staging_)) return Fail(u8"Unable to clear folder: " + NoBackslash(staging_), failure);
        return RemoveIfThere(staging_, failure) && RemoveIfThere(aside_, failure);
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
        // The mark goes only after the old pages: without it, what O still
        // held would be moved back in beside the new ones.
        if (!ClearFolder(files_, aside_)) return Fail(u8"Unable to clear folder: " + NoBackslash(aside_), failure);
        return RemoveIfThere(mark_, failure) && RemoveIfThere(staging_, failure) && RemoveIfThere(aside_, failure);
    }

    bool Undo(const std::u8string& reason, std::u8string& failure) {
        std::u8string undone;
        if (!RollBack(undone)) return Fail(reason + u8". " + undone, failure);
        return Fail(reason, failure);
    }

    // Back from state 4 to 3: the new pages already moved in go back to N.
    // Only those: the pages that stayed in W belong to the old list as well.
    bool UndoCommitted(const std::vector<std::u8string>& movedIn, const std::u8string& reason, std::u8string& failure) {
        for (const std::u8string& name : movedIn)
            if (!files_.MoveEntry(folder_ + name, staging_ + name)) return Fail(KeptStaged(reason), failure);
        if (!files_.RemoveEmptyFolder(mark_)) return Fail(KeptStaged(reason), failure);
        return Undo(reason, failure);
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

bool RecoverPageList(IPageListFiles& files, const std::u8string& windowFolder, std::u8string& failure) {
    FolderSwap swap(files, windowFolder);
    return swap.Recover(failure);
}

void ReadWindowPages(IPageListFiles& files, const std::u8string& windowFolder, WindowPages& pages) {
    FolderSwap swap(files, windowFolder);
    swap.Pages(pages);
}

bool SavePageList(IPageListFiles& files, const std::u8string& windowFolder, const std::vector<std::string>& entries,
                  std::vector<ReadPage>& read, std::u8string& failure) {
    FolderSwap swap(files, windowFolder);
    return swap.Save(entries, read, failure);
}

std::u8string PageListFailureMessage(const std::u8string& failure) { return u8"Unable to save Page Lists. " + failure; }

}  // namespace settings

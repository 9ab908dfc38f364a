// A file system in memory for the page-list saving tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PageListSave.h"
#include "ShortcutFileRules.h"
#include "SysUtils.h"
#include "UnicodeText.h"

namespace settings {

// A file system in memory, letter case ignored as on Windows (that of the
// Latin-1 letters too), with seams to make a write, a move, a delete, a read
// or a listing fail.
class MemoryFiles : public IPageListFiles {
public:
    struct Node {
        std::u8string path;  // as created, without a trailing backslash
        EntryKind kind = EntryKind::File;
        std::wstring url;
        std::string bytes;  // what the file holds besides its address
    };

    std::function<bool(const std::u8string& path)> failWrite = [](const std::u8string&) { return false; };
    std::function<bool(const std::u8string& from, const std::u8string& to)> failMove =
        [](const std::u8string&, const std::u8string&) { return false; };
    std::function<bool(const std::u8string& path)> failRemove = [](const std::u8string&) { return false; };
    std::function<bool(const std::u8string& folder)> failFlush = [](const std::u8string&) { return false; };
    // A file another program holds: it cannot be read.
    std::function<bool(const std::u8string& path)> failRead = [](const std::u8string&) { return false; };
    // The listing of a folder breaks off after this many entries.
    std::function<size_t(const std::u8string& folder)> listedUpTo = [](const std::u8string&) { return SIZE_MAX; };
    // Every change on disk counts a step; from step `deadFrom` (1 is the
    // first) on nothing changes any more, as when the process was killed.
    int steps = 0;
    int deadFrom = 0;

    void AddFolder(const std::u8string& path) { nodes_[Key(path)] = {Plain(path), EntryKind::Folder, L"", ""}; }
    void AddLink(const std::u8string& path) { nodes_[Key(path)] = {Plain(path), EntryKind::Link, L"", ""}; }
    // Also another program writing a file anew; `bytes` stand for what the
    // file holds besides the address (other lines, another layout).
    void AddFile(const std::u8string& path, const std::wstring& url, bool readOnly = false,
                 const std::string& bytes = "") {
        nodes_[Key(path)] = {Plain(path), readOnly ? EntryKind::ReadOnlyFile : EntryKind::File, url, bytes};
    }
    void AddFile(const std::u8string& path, const std::string& utf8Url, bool readOnly = false,
                 const std::string& bytes = "") {
        AddFile(path, velfw::Utf8ToWide(velfw::BytesAsUtf8(utf8Url)), readOnly, bytes);
    }
    void AddFile(const std::u8string& path, const char* utf8Url, bool readOnly = false, const std::string& bytes = "") {
        AddFile(path, std::string(utf8Url), readOnly, bytes);
    }
    bool Has(const std::u8string& path) const { return nodes_.count(Key(path)) != 0; }
    // The address a file holds, in UTF-8.
    std::string UrlOf(const std::u8string& path) const { return Spelled(nodes_.at(Key(path)).url); }

    // Every path with its kind and content, to compare whole trees.
    std::map<std::u8string, std::string> Snapshot() const {
        std::map<std::u8string, std::string> all;
        for (const auto& [key, node] : nodes_)
            all[node.path] = std::to_string(static_cast<int>(node.kind)) + Spelled(node.url) + node.bytes;
        return all;
    }
    // The addresses of the files below `folder` (empty for a folder), in UTF-8.
    std::map<std::u8string, std::string> Under(const std::u8string& folder) const {
        std::map<std::u8string, std::string> all;
        const std::u8string prefix = Key(folder) + u8"\\";
        for (const auto& [key, node] : nodes_)
            if (key.compare(0, prefix.size(), prefix) == 0) all[node.path.substr(prefix.size())] = Spelled(node.url);
        return all;
    }

    bool FolderExists(const std::u8string& folder) override { return Is(folder, EntryKind::Folder); }
    bool MakeFolder(const std::u8string& folder) override {
        if (Dead() || Has(folder) || !FolderExists(ParentOf(Plain(folder)))) return false;
        AddFolder(folder);
        return true;
    }
    bool RemoveEmptyFolder(const std::u8string& folder) override {
        if (Dead() || !FolderExists(folder) || !Children(folder).empty()) return false;
        nodes_.erase(Key(folder));
        return true;
    }
    bool ListEntries(const std::u8string& folder, std::vector<FolderEntry>& entries) override {
        entries.clear();
        if (!FolderExists(folder)) return false;
        for (const Node* node : Children(folder)) {
            if (entries.size() >= listedUpTo(Plain(folder))) return false;
            entries.push_back({NameOf(node->path), node->kind});
        }
        return true;
    }
    bool RemoveFile(const std::u8string& path) override {
        if (Dead() || failRemove(path) || !Is(path, EntryKind::File)) return false;
        nodes_.erase(Key(path));
        return true;
    }
    bool MoveEntry(const std::u8string& from, const std::u8string& to) override {
        if (Dead() || failMove(from, to) || !Has(from) || Has(to) || !FolderExists(ParentOf(to))) return false;
        Node node = nodes_[Key(from)];
        nodes_.erase(Key(from));
        node.path = Plain(to);
        nodes_[Key(to)] = node;
        return true;
    }
    bool WriteNewShortcut(const std::u8string& path, const std::wstring& url, uint64_t& digest) override {
        if (Dead() || failWrite(path) || Has(path) || !FolderExists(ParentOf(path))) return false;
        AddFile(path, url);
        digest = DigestOf(nodes_.at(Key(path)));
        return true;
    }

    bool FlushFiles(const std::u8string& folder, const std::vector<std::u8string>& names) override {
        if (names.empty()) return true;
        if (Dead() || failFlush(folder)) return false;
        for (const std::u8string& name : names)
            if (!Is(velfw::IncludeTrailingBackslash(folder) + name, EntryKind::File)) return false;
        return true;
    }
    bool ReadShortcut(const std::u8string& path, std::wstring& url, uint64_t& digest) override {
        auto it = nodes_.find(Key(path));
        if (it == nodes_.end() || it->second.kind == EntryKind::Folder || it->second.kind == EntryKind::Link ||
            failRead(Plain(path)))
            return false;
        url = it->second.url;
        digest = DigestOf(it->second);
        if (afterRead) afterRead(Plain(path));
        return true;
    }
    std::u8string NameKey(const std::u8string& name) override { return Key(name); }

    // Called after each read of a file: another program at work while a save runs.
    std::function<void(const std::u8string& path)> afterRead;

private:
    static std::string Spelled(const std::wstring& url) { return velfw::Utf8Bytes(velfw::WideToUtf8(url)); }
    static uint64_t DigestOf(const Node& node) { return globals::ContentDigest(Spelled(node.url) + '\n' + node.bytes); }
    bool Dead() {
        ++steps;
        return deadFrom > 0 && steps >= deadFrom;
    }
    static std::u8string NameOf(const std::u8string& path) {
        return velfw::BytesAsUtf8(velfw::ExtractFileName(velfw::Utf8Bytes(path)));
    }
    // The path up to and including its last delimiter.
    static std::u8string ParentOf(const std::u8string& path) {
        return path.substr(0, path.size() - NameOf(path).size());
    }
    static std::u8string Plain(const std::u8string& path) { return velfw::ExcludeTrailingBackslash(path); }
    // ASCII letters, and the Latin-1 small letters of UTF-8 (U+00E0 to
    // U+00FE but U+00F7), in upper case.
    static std::u8string Key(const std::u8string& path) {
        std::u8string key = velfw::BytesAsUtf8(velfw::UpperCase(velfw::Utf8Bytes(Plain(path))));
        for (size_t i = 0; i + 1 < key.size(); ++i)
            if (key[i] == 0xC3 && key[i + 1] >= 0xA0 && key[i + 1] <= 0xBE && key[i + 1] != 0xB7) key[i + 1] -= 0x20;
        return key;
    }
    bool Is(const std::u8string& path, EntryKind kind) const {
        auto it = nodes_.find(Key(path));
        return it != nodes_.end() && it->second.kind == kind;
    }
    std::vector<const Node*> Children(const std::u8string& folder) const {
        std::vector<const Node*> children;
        const std::u8string prefix = Key(folder) + u8"\\";
        for (const auto& [key, node] : nodes_)
            if (key.compare(0, prefix.size(), prefix) == 0 && key.find(u8'\\', prefix.size()) == std::u8string::npos)
                children.push_back(&node);
        return children;
    }

    std::map<std::u8string, Node> nodes_;
};

// A name a test puts together from ASCII pieces.
inline std::u8string Ascii(const std::string& text) { return velfw::BytesAsUtf8(text); }
// An address a test writes in UTF-8.
inline std::wstring Wide(const std::string& utf8) { return velfw::Utf8ToWide(velfw::BytesAsUtf8(utf8)); }
// A UTF-8 text for a test's failure output.
inline std::string Text(const std::u8string& text) { return velfw::Utf8Bytes(text); }

}  // namespace settings

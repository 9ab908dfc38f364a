#include "ShortcutNameRules.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "SysUtils.h"
#include "UnicodeText.h"

namespace settings {

namespace {

constexpr std::wstring_view kPrefix = L"HTTP://";
constexpr size_t kPrefixRestLimit = 1024;
// Characters no file name may hold (with those below 32).
constexpr std::wstring_view kNotInFileNames = L":><|/\\?*\"";
constexpr std::wstring_view kExtension = kShortcutExtension;
// Copy numbers go up to nine digits.
constexpr int kMostCopyDigits = 9;

bool NotInFileNames(wchar_t c) {
    return static_cast<uint32_t>(c) < 32 || kNotInFileNames.find(c) != std::wstring_view::npos;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The part the system compares with the device names: up to the first dot,
// without the blanks before it.
size_t DevicePartLength(const std::wstring& name) { return velfw::TrimRight(name.substr(0, name.find(L'.'))).size(); }

std::wstring MendDeviceName(const std::wstring& name) {
    if (!IsDeviceName(name)) return name;
    std::wstring mended = name;
    mended.insert(DevicePartLength(name), L"-");
    return mended;
}

// The first `limit` units, without half a surrogate pair at the end.
std::wstring CutAt(const std::wstring& text, size_t limit) {
    if (limit >= text.size()) return text;
    if (limit > 0 && IsHighSurrogate(text[limit - 1])) --limit;
    return text.substr(0, limit);
}

std::wstring CopySuffix(int copy) { return copy == 1 ? L"" : L" (" + std::to_wstring(copy) + L")"; }

size_t SuffixLength(int digits) { return static_cast<size_t>(digits) + 3; }  // " (" digits ")"

int Power10(int exponent) {
    int value = 1;
    while (exponent-- > 0) value *= 10;
    return value;
}

bool EndsWithExtension(const std::wstring& name) {
    return name.size() >= kExtension.size() &&
           velfw::UpperCase(name.substr(name.size() - kExtension.size())) == velfw::UpperCase(std::wstring(kExtension));
}

// The copy number a name's " (n)" before the extension says (n from 2, no
// leading zero); none for a name without one.
std::optional<int> CopyNumberOf(const std::wstring& base) {
    const size_t open = base.rfind(L" (");
    if (open == std::wstring::npos || base.back() != L')') return std::nullopt;
    const std::wstring digits = base.substr(open + 2, base.size() - open - 3);
    if (digits.empty() || digits.size() > static_cast<size_t>(kMostCopyDigits) || digits[0] == L'0' ||
        digits.find_first_not_of(L"0123456789") != std::wstring::npos)
        return std::nullopt;
    const int copy = std::stoi(digits);
    return copy >= 2 ? std::optional<int>(copy) : std::nullopt;
}

class Planner {
public:
    Planner(size_t nameRoom, const NameKey& key) : nameRoom_(nameRoom), key_(key) {
        room_ = nameRoom < kExtension.size() ? 0 : std::min(kMaxNameLength, nameRoom - kExtension.size());
    }

    std::u8string Key(const std::u8string& name) const {
        return key_ ? key_(name) : velfw::BytesAsUtf8(velfw::UpperCase(velfw::Utf8Bytes(name)));
    }

    // The name of copy `copy` of an address whose stem is `stem`, names cut
    // to `room` units; none when the suffix leaves no room.
    std::optional<std::wstring> NameOf(const std::wstring& stem, int copy, size_t room) const {
        const std::wstring suffix = CopySuffix(copy);
        if (nameRoom_ < kExtension.size() || room < suffix.size()) return std::nullopt;
        return FitShortcutName(stem, room - suffix.size()) + suffix + std::wstring(kExtension);
    }

    // Whether `name` is one the walk of `address` can give: its plain name or
    // one of its copies, cut to this folder's room or to the longest a name
    // may be (a folder nearer the root leaves that much).
    bool IsNameOf(const std::u8string& name, const std::wstring& address) const {
        const std::wstring wide = velfw::Utf8ToWide(name);
        if (!EndsWithExtension(wide)) return false;
        const std::wstring stem = ShortcutNameStem(SavedAddress(address));
        const std::u8string key = Key(name);
        std::vector<int> copies{1};
        if (auto copy = CopyNumberOf(wide.substr(0, wide.size() - kExtension.size()))) copies.push_back(*copy);
        for (int copy : copies)
            for (size_t room : {room_, kMaxNameLength})
                if (auto made = NameOf(stem, copy, room); made && Key(velfw::WideToUtf8(*made)) == key) return true;
        return false;
    }

    void Take(const std::u8string& name) { TakeKey(Key(name)); }
    void Reserve(size_t names) { taken_.reserve(names); }

    // The first free name of the address's walk, taken; none when the
    // folder leaves no room for one. Each group of names (a cut stem and a
    // suffix length) goes on from where it stopped the last time, so a walk
    // never passes the same taken name twice; and the suffix lengths whose
    // numbers are all taken are passed at once by the stems that share them.
    std::optional<std::u8string> NextFreeName(const std::wstring& address) {
        const std::wstring stem = ShortcutNameStem(address);
        const auto plain = NameOf(stem, 1, room_);
        if (!plain) return std::nullopt;
        if (auto name = velfw::WideToUtf8(*plain); TakeKey(Key(name))) return name;
        if (room_ < SuffixLength(1)) return std::nullopt;
        // Every shorter base is cut from the one of the shortest suffix.
        int& firstDigits = firstDigits_.try_emplace(FitShortcutName(stem, room_ - SuffixLength(1)), 1).first->second;
        for (int digits = firstDigits; digits <= kMostCopyDigits; ++digits) {
            if (room_ < SuffixLength(digits)) return std::nullopt;
            const int low = digits == 1 ? 2 : Power10(digits - 1), high = Power10(digits) - 1;
            const std::wstring base = FitShortcutName(stem, room_ - SuffixLength(digits));
            int& next = NextCopy(base, digits);
            for (next = std::max(next, low); next <= high; ++next) {
                const std::u8string name = velfw::WideToUtf8(base + CopySuffix(next) + std::wstring(kExtension));
                if (TakeKey(Key(name))) {
                    ++next;
                    return name;
                }
            }
            if (digits == firstDigits) ++firstDigits;
        }
        return std::nullopt;
    }

private:
    // Names are held by a hash of their key: two names whose hashes met
    // would only make the second walk on to the next free name.
    bool TakeKey(const std::u8string& key) { return taken_.insert(std::hash<std::u8string>{}(key)).second; }

    // The next copy number to try for names of `base` with a suffix of
    // `digits` digits, shared by the bases the disk holds as one name. The
    // many pages that share a base ask for it without working out its key
    // again.
    int& NextCopy(const std::wstring& base, int digits) {
        std::wstring spelled = base;
        spelled += static_cast<wchar_t>(L'0' + digits);
        if (const auto known = counters_.find(spelled); known != counters_.end()) return *known->second;
        int& next = nextCopies_[Key(velfw::WideToUtf8(base)) + u8'|' + static_cast<char8_t>(u8'0' + digits)];
        counters_.emplace(std::move(spelled), &next);
        return next;
    }

    size_t nameRoom_;
    size_t room_ = 0;
    const NameKey& key_;
    std::unordered_set<size_t> taken_;
    std::unordered_map<std::u8string, int> nextCopies_;  // by the key of a base and a suffix length
    std::unordered_map<std::wstring, int*> counters_;    // the same, by the base as spelled
    std::unordered_map<std::wstring, int> firstDigits_;  // by the base of one digit: the first length not full
};

}  // namespace

std::wstring SavedAddress(const std::wstring& entry) {
    // A line break or a NUL would end the address's line in the file; no
    // address read from a file holds one, and typed ones lose them on the way in.
    std::wstring address = velfw::Trim(entry);
    std::erase_if(address, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; });
    return address;
}

std::wstring ShortcutNameStem(const std::wstring& address) {
    std::wstring name = address;
    if (velfw::UpperCase(name.substr(0, kPrefix.size())) == kPrefix)
        name = name.substr(kPrefix.size(), kPrefixRestLimit);
    std::replace_if(name.begin(), name.end(), NotInFileNames, L'-');
    while (!name.empty() && name.back() == L'-') name.pop_back();
    return name;
}

bool IsDeviceName(const std::wstring& name) {
    const std::wstring part = velfw::UpperCase(name.substr(0, DevicePartLength(name)));
    if (part == L"CON" || part == L"PRN" || part == L"AUX" || part == L"NUL") return true;
    return part.size() == 4 && (part.compare(0, 3, L"COM") == 0 || part.compare(0, 3, L"LPT") == 0) &&
           part[3] >= L'1' && part[3] <= L'9';
}

std::wstring FitShortcutName(const std::wstring& stem, size_t limit) {
    // The device mend adds a character; a name at the limit is cut once more.
    for (size_t cut = limit;; --cut) {
        std::wstring name = MendDeviceName(velfw::Trim(CutAt(stem, cut)));
        if (name.size() <= limit || cut == 0) return name;
    }
}

std::wstring ShortcutFileName(const std::wstring& address) {
    return FitShortcutName(ShortcutNameStem(SavedAddress(address)), kMaxNameLength) + std::wstring(kExtension);
}

size_t ShortcutNameRoom(size_t folderLength) {
    return folderLength < kMaxPathLength ? kMaxPathLength - folderLength : 0;
}

ShortcutPlan PlanShortcutFiles(const std::vector<std::wstring>& entries, size_t nameRoom,
                               const std::vector<DiskEntry>& onDisk, const NameKey& key) {
    Planner planner(nameRoom, key);
    planner.Reserve(entries.size() + onDisk.size());
    ShortcutPlan plan;
    plan.Kept.assign(onDisk.size(), false);

    // The files on disk that can be a page's, by the address they hold, in
    // the order the disk lists them; what stays keeps its name.
    std::unordered_map<std::wstring, std::vector<size_t>> holders;
    for (size_t i = 0; i < onDisk.size(); ++i) {
        const DiskEntry& entry = onDisk[i];
        if (!entry.Removable) planner.Take(entry.Name);
        if (entry.Address && (entry.AnyName || planner.IsNameOf(entry.Name, *entry.Address)))
            holders[*entry.Address].push_back(i);
    }

    // First every page that has its file, so that no new name goes to a
    // file that stays; then a new file for each page without one.
    std::vector<bool> onItsFile(entries.size(), false);
    std::unordered_set<std::wstring> saved;  // addresses that have a file
    std::unordered_map<std::wstring, size_t> nextHolder;
    for (size_t j = 0; j < entries.size(); ++j) {
        const auto found = holders.find(entries[j]);
        if (found == holders.end() || SavedAddress(entries[j]).empty()) continue;
        size_t& next = nextHolder[entries[j]];
        if (next == found->second.size()) continue;
        const size_t i = found->second[next++];
        plan.Kept[i] = true;
        planner.Take(onDisk[i].Name);
        onItsFile[j] = true;
        saved.insert(entries[j]);
    }
    for (size_t j = 0; j < entries.size(); ++j) {
        const std::wstring address = SavedAddress(entries[j]);
        if (onItsFile[j] || address.empty() || saved.count(address) || saved.count(entries[j])) continue;
        const std::optional<std::u8string> name = planner.NextFreeName(address);
        if (!name) {
            plan.Failure = u8"The folder's path leaves no room for a file name for " + velfw::WideToUtf8(address);
            return plan;
        }
        plan.Files.push_back({*name, address});
        saved.insert(address);
    }
    return plan;
}

}  // namespace settings

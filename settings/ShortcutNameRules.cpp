#include "ShortcutNameRules.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "PageListEditRules.h"
#include "SysUtils.h"

namespace settings {

namespace {

constexpr std::string_view kPrefix = "HTTP://";
constexpr size_t kPrefixRestLimit = 1024;
// Characters no file name may hold (with those below 32).
constexpr std::string_view kNotInFileNames = ":><|/\\?*\"";

bool NotInFileNames(char c) {
    return static_cast<unsigned char>(c) < 32 || kNotInFileNames.find(c) != std::string_view::npos;
}

// The part the system compares with the device names: up to the first dot,
// without the blanks before it.
size_t DevicePartLength(const std::string& name) { return velfw::TrimRight(name.substr(0, name.find('.'))).size(); }

std::string MendDeviceName(const std::string& name) {
    if (!IsDeviceName(name)) return name;
    std::string mended = name;
    mended.insert(DevicePartLength(name), "-");
    return mended;
}

}  // namespace

std::string ShortcutNameStem(const std::string& address) {
    std::string name = address;
    if (velfw::UpperCase(name.substr(0, kPrefix.size())) == kPrefix)
        name = name.substr(kPrefix.size(), kPrefixRestLimit);
    std::replace_if(name.begin(), name.end(), NotInFileNames, '-');
    while (!name.empty() && name.back() == '-') name.pop_back();
    return name;
}

bool IsDeviceName(const std::string& name) {
    const std::string part = velfw::UpperCase(name.substr(0, DevicePartLength(name)));
    if (part == "CON" || part == "PRN" || part == "AUX" || part == "NUL") return true;
    return part.size() == 4 && (part.compare(0, 3, "COM") == 0 || part.compare(0, 3, "LPT") == 0) && part[3] >= '1' &&
           part[3] <= '9';
}

std::string FitShortcutName(const std::string& stem, size_t limit) {
    // The device mend adds a character; a name at the limit is cut once more.
    for (size_t cut = limit;; --cut) {
        std::string name = MendDeviceName(velfw::Trim(stem.substr(0, cut)));
        if (name.size() <= limit || cut == 0) return name;
    }
}

std::string ShortcutFileName(const std::string& address) {
    return FitShortcutName(ShortcutNameStem(velfw::Trim(address)), kMaxNameLength) + kShortcutExtension;
}

size_t ShortcutNameRoom(size_t folderLength) {
    return folderLength < kMaxPathLength ? kMaxPathLength - folderLength : 0;
}

namespace {

std::string CopySuffix(int copy) { return copy == 1 ? "" : " (" + velfw::IntToStr(copy) + ")"; }

// The copies whose name `name` could be: the first, and the one its " (n)"
// before the extension says.
std::vector<int> CopiesNamedLike(const std::u8string& spelled) {
    const std::string name = velfw::Utf8Bytes(spelled);  // the part looked at is ASCII
    std::vector<int> copies{1};
    const std::string_view extension = kShortcutExtension;
    if (name.size() < extension.size() ||
        velfw::UpperCase(name.substr(name.size() - extension.size())) != velfw::UpperCase(std::string(extension)))
        return copies;
    const std::string base = name.substr(0, name.size() - extension.size());
    const size_t open = base.rfind(" (");
    if (open == std::string::npos || base.back() != ')') return copies;
    const std::string digits = base.substr(open + 2, base.size() - open - 3);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return copies;
    copies.push_back(std::stoi(digits));
    return copies;
}

}  // namespace

ShortcutPlan PlanShortcutFiles(const std::vector<std::string>& entries, size_t nameRoom,
                               const std::vector<KeptEntry>& kept, const NameRules& rules) {
    const auto spelled = [&rules](const std::string& text) {
        return rules.Spelling ? rules.Spelling(text) : velfw::BytesAsUtf8(text);
    };
    const auto keyOf = [&rules](const std::u8string& name) {
        return rules.Key ? rules.Key(name) : velfw::BytesAsUtf8(velfw::UpperCase(velfw::Utf8Bytes(name)));
    };
    ShortcutPlan plan;
    const size_t extension = std::string_view(kShortcutExtension).size();
    const size_t room = nameRoom < extension ? 0 : std::min(kMaxNameLength, nameRoom - extension);

    std::unordered_map<std::u8string, const KeptEntry*> keptNames;
    std::unordered_map<std::string, std::vector<const KeptEntry*>> keptAddresses;
    for (const KeptEntry& entry : kept) {
        keptNames.emplace(keyOf(entry.Name), &entry);
        if (entry.Url) keptAddresses[*entry.Url].push_back(&entry);
    }
    std::unordered_set<std::u8string> usedNames;
    // The names an address walks through depend only on the first `room`
    // characters of its stem: the addresses that share them share one walk,
    // which goes on where the last of them stopped instead of from " (2)".
    std::unordered_map<std::u8string, int> nextCopies;
    std::unordered_set<std::string> savedAddresses;
    for (const std::string& entry : entries) {
        const std::string address = CleanTypedAddress(velfw::Trim(entry));
        if (address.empty() || !savedAddresses.insert(address).second) continue;
        const std::string stem = ShortcutNameStem(address);
        const auto nameOf = [&](int copy) -> std::optional<std::u8string> {
            const std::string suffix = CopySuffix(copy);
            if (nameRoom < extension || room < suffix.size()) return std::nullopt;
            return spelled(FitShortcutName(stem, room - suffix.size()) + suffix + kShortcutExtension);
        };
        int& next = nextCopies.try_emplace(keyOf(spelled(stem.substr(0, room))), 1).first->second;

        // A kept shortcut holding the address on the part of the walk that
        // is behind is the page's file, as it would have been met there.
        bool onDisk = false;
        if (auto holding = keptAddresses.find(address); holding != keptAddresses.end())
            for (const KeptEntry* keptEntry : holding->second)
                for (int copy : CopiesNamedLike(keptEntry->Name))
                    if (copy < next)
                        if (const auto name = nameOf(copy); name && keyOf(*name) == keyOf(keptEntry->Name))
                            onDisk = true;
        if (onDisk) continue;

        for (;; ++next) {
            const std::optional<std::u8string> name = nameOf(next);
            if (!name) {
                plan.Failure = u8"The folder's path leaves no room for a file name for " + spelled(address);
                return plan;
            }
            const std::u8string key = keyOf(*name);
            if (auto keptEntry = keptNames.find(key); keptEntry != keptNames.end()) {
                if (keptEntry->second->Url == address) {  // already on disk
                    ++next;
                    break;
                }
                continue;
            }
            if (usedNames.insert(key).second) {
                plan.Files.push_back({*name, address});
                ++next;
                break;
            }
        }
    }
    return plan;
}

}  // namespace settings

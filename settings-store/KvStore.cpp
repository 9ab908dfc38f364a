#include "KvStore.h"

#include "Forms.h"
#include "KvKeyName.h"
#include "KvStr.h"

namespace kv {

using velfw::RegistryKey;
using velfw::RegistryRead;

std::string TKvRegistryStore::GetKeyName() const {
    if (!keyName_.empty()) return keyName_;
    return DefaultKeyName(velfw::TApplication::ExeName());
}

void TKvRegistryStore::SetKeyName(const std::string& name) {
    if (name == keyName_) return;
    keyName_ = StripOuterBackslashes(name);
}

HKEY TKvRegistryStore::RootKey() const {
    return RegistryRoot == rrLocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

HKEY TKvRegistryStore::BaseFor(const std::string& section, std::string& relative) const {
    if (!section.empty() && section[0] == '\\') {
        relative = section.substr(1);
        return RootKey();
    }
    relative = section;
    return storeKey_.Get();
}

void TKvRegistryStore::OpenStorage() {
    const std::string name = GetKeyName();
    // The accessor is made on the current user's branch first, so a key of
    // this name always exists there whatever the root.
    RegistryKey().Create(HKEY_CURRENT_USER, name, KEY_ALL_ACCESS);
    storeKey_.Close();
    // A key that cannot be opened is not an error: reads then give defaults.
    storeKey_.Create(RootKey(), name, KEY_ALL_ACCESS);
}

void TKvRegistryStore::CloseStorage() { storeKey_.Close(); }

std::string TKvRegistryStore::ReadString(const std::string& section, const std::string& item,
                                         const std::string& fallback) {
    std::string relative;
    HKEY base = BaseFor(section, relative);
    if (!base) return fallback;
    RegistryKey key;
    if (key.Open(base, relative, KEY_ALL_ACCESS) != ERROR_SUCCESS) return fallback;
    std::string text;
    switch (key.ReadString(item, text)) {
        case RegistryRead::Text: return text;
        case RegistryRead::Missing: return fallback;
        case RegistryRead::NoData: return std::string();  // an empty value of any type reads as empty text
        case RegistryRead::NotText: throw ERegistryException(FillPlaceholder("Invalid data type for '%s'", item));
        case RegistryRead::Failed: break;
    }
    throw ERegistryException(FillPlaceholder("Failed to get data for '%s'", item));
}

void TKvRegistryStore::WriteString(const std::string& section, const std::string& item, const std::string& value) {
    std::string relative;
    HKEY base = BaseFor(section, relative);
    RegistryKey key;
    if (!base || key.Create(base, relative, KEY_ALL_ACCESS) != ERROR_SUCCESS)
        throw ERegistryException(FillPlaceholder("Failed to create key %s", section));
    if (!key.WriteString(item, value)) throw ERegistryException(FillPlaceholder("Failed to set data for '%s'", item));
}

void TKvRegistryStore::EraseSection(const std::string& section) {
    std::string relative;
    HKEY base = BaseFor(section, relative);
    if (!base || relative.empty()) return;
    // An erase reports nothing: a key that cannot go (one of its sub-keys
    // stayed, or access is refused) stays as it is, and so do the keys above it.
    RegistryKey::DeleteTree(base, relative);
}

}  // namespace kv

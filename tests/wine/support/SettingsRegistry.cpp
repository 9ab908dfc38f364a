/*
 * Copies a registry subtree into a RegistryTree and writes one back. ScopedRegistryKey uses this
 * to snapshot a key and delete it for the test; on destruction it deletes the key again and
 * restores the snapshot if the key had existed. SettingsRegistry writes string values under
 * kKaviKey in HKEY_LOCAL_MACHINE and under the install section below it, and InstallFolder records
 * its temporary folder there as the install base.
 */
#include "SettingsRegistry.h"

#include "RegistryKey.h"

namespace testing_support {

const std::string kVelunorKey = std::string(kKaviKey) + "\\" + globals::kInstallSection;

bool ReadRegistryTree(HKEY root, const std::string& key, RegistryTree& tree) {
    velfw::RegistryKey opened;
    if (opened.Open(root, key, KEY_READ) != ERROR_SUCCESS) return false;
    const HKEY k = opened.Get();
    tree = RegistryTree();
    for (DWORD i = 0;; ++i) {
        // 16384 characters hold the longest value name the registry allows, plus its terminator.
        char name[16384];
        DWORD nameLen = sizeof name;
        DWORD type = 0, size = 0;
        // The first call only learns the data size. Any failure, including running out of values,
        // ends the walk.
        if (::RegEnumValueA(k, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::string bytes(size, '\0');
        // The length is reset because the previous call overwrote it; if the value grew between
        // the two calls, this call fails and the value is skipped.
        nameLen = sizeof name;
        if (::RegEnumValueA(k, i, name, &nameLen, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) !=
            ERROR_SUCCESS)
            continue;
        bytes.resize(size);
        tree.values[std::string(name, nameLen)] = {type, bytes};
    }
    std::vector<std::string> subkeys;
    opened.SubKeyNames(subkeys);
    opened.Close();
    // The key is closed before recursing, and a subkey that cannot be read leaves an empty entry
    // while the result stays true.
    for (const std::string& sub : subkeys) ReadRegistryTree(root, key + "\\" + sub, tree.keys[sub]);
    return true;
}

bool WriteRegistryTree(HKEY root, const std::string& key, const RegistryTree& tree) {
    velfw::RegistryKey opened;
    if (opened.Create(root, key, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
    const HKEY k = opened.Get();
    bool ok = true;
    for (const auto& [name, value] : tree.values)
        ok = ::RegSetValueExA(k, name.c_str(), 0, value.type, reinterpret_cast<const BYTE*>(value.bytes.data()),
                              static_cast<DWORD>(value.bytes.size())) == ERROR_SUCCESS &&
             ok;
    opened.Close();
    // Likewise, every subkey is written even after an earlier one fails.
    for (const auto& [name, sub] : tree.keys) ok = WriteRegistryTree(root, key + "\\" + name, sub) && ok;
    return ok;
}

ScopedRegistryKey::ScopedRegistryKey(HKEY root, std::string key) : root_(root), key_(std::move(key)) {
    // existed_ is false when the key could not be opened, so the destructor then only deletes it.
    existed_ = ReadRegistryTree(root_, key_, saved_);
    DeleteRegTree(root_, key_);
}

ScopedRegistryKey::~ScopedRegistryKey() {
    // Deleting first means keys and values the test added do not survive next to the restored
    // ones.
    DeleteRegTree(root_, key_);
    if (existed_) WriteRegistryTree(root_, key_, saved_);
}

void SettingsRegistry::Setting(const std::string& name, const std::string& value) {
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, name, value);
}

void SettingsRegistry::InstallValue(const std::string& name, const std::string& value) {
    SetRegString(HKEY_LOCAL_MACHINE, kVelunorKey, name, value);
}

void SettingsRegistry::Clear() { DeleteRegTree(HKEY_LOCAL_MACHINE, kKaviKey); }

InstallFolder::InstallFolder(SettingsRegistry& registry) : TempFolder("install") {
    // Without a trailing backslash: the programs add it.
    registry.InstallValue("Base", Path());
}

bool InstallFolder::CopyIn(const std::string& unixPath, const std::string& name) const {
    return ::CopyFileA(FromUnixPath(unixPath).c_str(), (*this / name).c_str(), FALSE) != FALSE;
}

}  // namespace testing_support

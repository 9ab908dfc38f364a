/*
 * Wraps the system's ANSI registry calls around one owned key handle. Open and Create keep a new
 * handle only when the system succeeds. ReadString asks for the value's type and size first, then
 * reads into a buffer one byte larger, reading again when the value grew meanwhile. Every value
 * query in ReadString goes through QueryRegistryValue. DeleteTree lists sub-keys with SubKeyNames
 * and recurses into them before deleting the key itself.
 */
#include "RegistryKey.h"

#include <vector>

namespace velfw {

// By default the system's own query; ReadString calls only through this pointer.
RegistryQueryFunction QueryRegistryValue = ::RegQueryValueExA;

namespace {

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

// A value that grows between the size query and the read is read again with
// its new size; one that keeps growing is given up.
constexpr int kReadAttempts = 4;

}  // namespace

LONG RegistryKey::Open(HKEY parent, const std::string& path, REGSAM access) {
    HKEY opened = nullptr;
    const LONG rc = ::RegOpenKeyExA(parent, path.c_str(), 0, access, &opened);
    if (rc == ERROR_SUCCESS) key_.reset(opened);
    return rc;
}

LONG RegistryKey::Create(HKEY parent, const std::string& path, REGSAM access, DWORD options) {
    HKEY opened = nullptr;
    const LONG rc = ::RegCreateKeyExA(parent, path.c_str(), 0, nullptr, options, access, nullptr, &opened, nullptr);
    if (rc == ERROR_SUCCESS) key_.reset(opened);
    return rc;
}

RegistryRead RegistryKey::ReadString(const std::string& name, std::string& text, DWORD* type) const {
    DWORD found = 0, size = 0;
    LONG rc = QueryRegistryValue(key_.get(), name.c_str(), nullptr, &found, nullptr, &size);
    if (rc == ERROR_FILE_NOT_FOUND) return RegistryRead::Missing;
    if (rc != ERROR_SUCCESS) return RegistryRead::Failed;
    // A value of another type is reported without reading its bytes; one with zero bytes is
    // NoData, so a REG_BINARY of 0 bytes gives NoData and a 4-byte REG_DWORD gives NotText.
    if (!IsText(found)) return size == 0 ? RegistryRead::NoData : RegistryRead::NotText;
    std::vector<char> data;
    DWORD got = 0;
    // An empty text value skips the read: `got` stays 0 and `text` becomes "".
    if (size != 0) {
        // The stored text need not end with a NUL: one byte more than
        // reported, and the text ends at the first NUL within what was read.
        for (int attempt = 0;; ++attempt) {
            // Reached only after four reads in a row answered ERROR_MORE_DATA.
            if (attempt == kReadAttempts) return RegistryRead::Failed;
            data.assign(static_cast<size_t>(size) + 1, '\0');
            // `got` carries the buffer size without the extra byte, so that byte stays NUL; the
            // system writes back the bytes read, or the size now needed.
            got = size;
            rc = QueryRegistryValue(key_.get(), name.c_str(), nullptr, &found, reinterpret_cast<BYTE*>(data.data()),
                                    &got);
            if (rc != ERROR_MORE_DATA) break;
            // The next pass sizes the buffer to the length the system just reported.
            size = got;
        }
        if (rc != ERROR_SUCCESS) return RegistryRead::Failed;
        // Checked again because the value may have been replaced by one of another type between
        // the two queries.
        if (!IsText(found)) return RegistryRead::NotText;
    }
    // The scan stops at the first NUL or at `got`: "ab\0" read as 3 bytes gives "ab".
    size_t length = 0;
    while (length < got && data[length] != '\0') ++length;
    text.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    if (type) *type = found;
    return RegistryRead::Text;
}

bool RegistryKey::WriteString(const std::string& name, const std::string& text) const {
    // The size counts the terminating NUL, so an empty text writes one byte.
    return ::RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const std::string& name) const {
    return ::RegDeleteValueA(key_.get(), name.c_str()) == ERROR_SUCCESS;
}

LONG RegistryKey::SubKeyNames(std::vector<std::string>& names) const {
    DWORD count = 0, longest = 0;
    LONG rc = ::RegQueryInfoKeyA(key_.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    std::vector<std::string> found;
    // The length reported for the longest name excludes its NUL; two extra chars leave room for
    // it.
    std::vector<char> name(static_cast<size_t>(longest) + 2);
    for (DWORD i = 0; i < count; ++i) {
        // Reset on each pass, because RegEnumKeyExA replaces it with the length of the name it
        // wrote, without the NUL.
        DWORD length = static_cast<DWORD>(name.size());
        rc = ::RegEnumKeyExA(key_.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;  // keys deleted since the count
        if (rc != ERROR_SUCCESS) return rc;
        found.emplace_back(name.data(), length);
    }
    // `names` is replaced only after every name was read.
    names = std::move(found);
    return ERROR_SUCCESS;
}

LONG RegistryKey::DeleteTree(HKEY parent, const std::string& path) {
    LONG first = ERROR_SUCCESS;
    {
        // The block closes the key's handle before the key itself is deleted.
        RegistryKey key;
        std::vector<std::string> names;
        first = key.Open(parent, path, KEY_ALL_ACCESS);
        if (first == ERROR_SUCCESS) first = key.SubKeyNames(names);
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            const LONG rc = DeleteTree(key.Get(), *name);
            // Only the first failure is kept; later children are still tried.
            if (first == ERROR_SUCCESS) first = rc;
        }
    }
    // Tried even when a child failed; it fails while sub-keys remain.
    const LONG rc = ::RegDeleteKeyA(parent, path.c_str());
    if (rc == ERROR_SUCCESS) return rc;
    // The key gone counts as success; otherwise the first earlier failure wins over the delete's
    // own code.
    return first != ERROR_SUCCESS ? first : rc;
}

}  // namespace velfw

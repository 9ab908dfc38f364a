// The registry key class and its string reader against the real registry:
// what each kind of value reads as, that a failure leaves the caller's
// output and an open key as they were, and the listing and deleting of a tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "RegistryKey.h"
#include "WinePaths.h"

using namespace testing_support;
using velfw::RegistryKey;
using velfw::RegistryRead;

namespace {

// SetUp and TearDown delete this whole tree, so each test starts without leftovers from an aborted
// run and leaves nothing behind.
const char kKey[] = "Software\\VelunorRegistryKeyTest";

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override { DeleteRegTree(HKEY_CURRENT_USER, kKey); }
    void TearDown() override { DeleteRegTree(HKEY_CURRENT_USER, kKey); }
};

// Keeps embedded NULs and sets the exact stored size. For example, Bytes("abc", 4) stores a
// terminated value, while Bytes("ABCDEFGH", 8) stores one with no terminator.
std::string Bytes(const char* text, size_t size) { return std::string(text, size); }

}  // namespace

TEST_F(RegistryKeyTest, EachKindOfValueReadsAsItsOutcome) {
    // Each row is written as raw bytes of its type. A null text means the output must be the 5000
    // 'y' characters checked below.
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
        RegistryRead read;
        const char* text;  // what the output holds afterwards
    } cases[] = {
        {"Plain", REG_SZ, Bytes("abc", 4), RegistryRead::Text, "abc"},
        {"Unterminated", REG_SZ, Bytes("ABCDEFGH", 8), RegistryRead::Text, "ABCDEFGH"},
        {"Cut", REG_SZ, Bytes("AB\0CD", 5), RegistryRead::Text, "AB"},
        {"Expandable", REG_EXPAND_SZ, Bytes("%WINDIR%\\x", 11), RegistryRead::Text, "%WINDIR%\\x"},
        {"EmptyText", REG_SZ, Bytes("", 0), RegistryRead::Text, ""},
        {"Long", REG_SZ, std::string(5000, 'y') + '\0', RegistryRead::Text, nullptr},
        {"Number", REG_DWORD, Bytes("\x05\0\0\0", 4), RegistryRead::NotText, "<before>"},
        {"Binary", REG_BINARY, Bytes("abc", 3), RegistryRead::NotText, "<before>"},
        {"NoBytes", REG_BINARY, Bytes("", 0), RegistryRead::NoData, "<before>"},
    };
    // All values are written before the key is opened for reading, so one handle sees every case.
    for (const Case& c : cases) ASSERT_TRUE(SetRegBytes(HKEY_CURRENT_USER, kKey, c.name, c.type, c.bytes)) << c.name;
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    for (const Case& c : cases) {
        // Both outputs start as sentinels, so the checks show whether ReadString wrote them. Only
        // a Text outcome may change the text or the type.
        std::string text = "<before>";
        DWORD type = 12345;
        EXPECT_EQ(key.ReadString(c.name, text, &type), c.read) << c.name;
        // Traced: "Cut" stores A, B, NUL, C, D and reads as "AB", because the text ends at the
        // first NUL. "Unterminated" keeps all 8 characters. "Expandable" comes back with %WINDIR%
        // unexpanded.
        EXPECT_EQ(text, c.text ? std::string(c.text) : std::string(5000, 'y')) << c.name;
        EXPECT_EQ(type, c.read == RegistryRead::Text ? c.type : 12345u) << c.name;
    }
    std::string text = "<before>";
    // An absent value is Missing rather than Failed, and the output is left as it was.
    EXPECT_EQ(key.ReadString("NoSuchValue", text), RegistryRead::Missing);
    EXPECT_EQ(text, "<before>");
}

TEST_F(RegistryKeyTest, TheDefaultValueIsTheEmptyName) {
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kKey, "", "default text"));
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    std::string text;
    // The empty name reads the key's default value.
    EXPECT_EQ(key.ReadString("", text), RegistryRead::Text);
    EXPECT_EQ(text, "default text");
}

TEST_F(RegistryKeyTest, AFailedOpenKeepsTheKeyItHeld) {
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kKey, "Name", "kept"));
    RegistryKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, std::string(kKey) + "\\Missing", KEY_READ), ERROR_FILE_NOT_FOUND);
    // A failed Open on an empty object leaves it holding no key.
    EXPECT_FALSE(key);
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    const HKEY held = key.Get();
    // Failing to open a second key returns that error but keeps the handle already held, and the
    // read below proves the handle still works.
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER, std::string(kKey) + "\\Missing", KEY_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.Get(), held);
    std::string text;
    EXPECT_EQ(key.ReadString("Name", text), RegistryRead::Text);
    EXPECT_EQ(text, "kept");
}

TEST_F(RegistryKeyTest, WritesTerminatedTextAndDeletesValues) {
    RegistryKey key;
    // Create makes both missing levels, Made and Here, in one call.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, std::string(kKey) + "\\Made\\Here", KEY_ALL_ACCESS), ERROR_SUCCESS);
    EXPECT_TRUE(key.WriteString("Value", "text"));
    EXPECT_TRUE(key.WriteString("Empty", ""));
    {
        // Read back through the system's query, not the class's reader.
        RegistryKey reopened;
        ASSERT_EQ(reopened.Open(HKEY_CURRENT_USER, std::string(kKey) + "\\Made\\Here", KEY_READ), ERROR_SUCCESS);
        const HKEY raw = reopened.Get();
        DWORD type = 0, size = 0;
        EXPECT_EQ(::RegQueryValueExA(raw, "Value", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // Five bytes are the four characters of "text" plus a terminating NUL, and the empty
        // string is stored as the terminator alone.
        EXPECT_EQ(size, 5u);
        EXPECT_EQ(::RegQueryValueExA(raw, "Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(size, 1u);
    }
    EXPECT_TRUE(key.DeleteValue("Value"));
    // The second delete finds no value and returns false.
    EXPECT_FALSE(key.DeleteValue("Value"));
    std::string text;
    EXPECT_EQ(key.ReadString("Value", text), RegistryRead::Missing);
}

namespace {

// Has RegQueryValueExA's signature, so it can stand in for the query hook, and it refuses every
// query.
LONG WINAPI RefuseQuery(HKEY, LPCSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) { return ERROR_ACCESS_DENIED; }

// Replaces the value query for one test.
struct ScopedQuery {
    explicit ScopedQuery(velfw::RegistryQueryFunction query) { velfw::QueryRegistryValue = query; }
    // Restores the system query when the scope ends, also when an assertion leaves the test early.
    ~ScopedQuery() { velfw::QueryRegistryValue = ::RegQueryValueExA; }
};

}  // namespace

TEST_F(RegistryKeyTest, ARefusedQueryLeavesTheOutput) {
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, kKey, "Name", "value"));
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKey, KEY_READ), ERROR_SUCCESS);
    ScopedQuery refused(RefuseQuery);
    std::string text = "<before>";
    // A refused query gives Failed and leaves the output untouched.
    EXPECT_EQ(key.ReadString("Name", text), RegistryRead::Failed);
    EXPECT_EQ(text, "<before>");
}

namespace {

std::string Below(const std::string& path) { return std::string(kKey) + "\\" + path; }

bool Exists(const std::string& path) {
    // Opened only to set values, which a key nobody may list allows.
    return RegistryKey().Open(HKEY_CURRENT_USER, Below(path), KEY_SET_VALUE) == ERROR_SUCCESS;
}

// A key whose sub-keys nobody may list, so that no open of it for full access
// (or for reading) succeeds; listing is allowed again when the object goes.
class UnlistableKey {
public:
    explicit UnlistableKey(const std::string& path) : path_(Below(path)) {
        // The DACL denies everyone the listing right and then allows everyone full key access; the
        // deny entry comes first, so listing is refused. made_ lets the test assert that the lock
        // took effect.
        made_ = SetAccess("D:(D;;0x0008;;;WD)(A;;KA;;;WD)");  // 0x0008: KEY_ENUMERATE_SUB_KEYS
    }
    UnlistableKey(const UnlistableKey&) = delete;
    UnlistableKey& operator=(const UnlistableKey&) = delete;
    // Allowing full access again lets TearDown's tree delete walk this key.
    ~UnlistableKey() { SetAccess("D:(A;;KA;;;WD)"); }
    explicit operator bool() const { return made_; }

private:
    bool SetAccess(const char* descriptor) const {
        RegistryKey key;
        // Changing the DACL needs only WRITE_DAC.
        if (key.Open(HKEY_CURRENT_USER, path_, WRITE_DAC) != ERROR_SUCCESS) return false;
        PSECURITY_DESCRIPTOR sd = nullptr;
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(descriptor, SDDL_REVISION_1, &sd, nullptr))
            return false;
        const LONG rc = ::RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, sd);
        ::LocalFree(sd);
        return rc == ERROR_SUCCESS;
    }

    std::string path_;
    bool made_ = false;
};

}  // namespace

TEST_F(RegistryKeyTest, ListsTheSubKeysOrLeavesTheListWhenRefused) {
    for (const char* path : {"Tree\\B", "Tree\\A\\Deeper", "Tree\\C"})
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, Below(path), "v", "x"));
    RegistryKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, Below("Tree"), KEY_READ), ERROR_SUCCESS);
    // The sentinel shows that success replaces the list rather than appending to it.
    std::vector<std::string> names{"<before>"};
    EXPECT_EQ(key.SubKeyNames(names), ERROR_SUCCESS);
    // The keys were made in the order B, A, C.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

    // A key opened without the right to read it cannot be listed.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, Below("Tree"), KEY_SET_VALUE), ERROR_SUCCESS);
    names = {"<before>"};
    // A handle opened only to set values has no right to list sub-keys, so the list keeps its
    // sentinel.
    EXPECT_EQ(key.SubKeyNames(names), ERROR_ACCESS_DENIED);
    EXPECT_EQ(names, std::vector<std::string>{"<before>"});
}

TEST_F(RegistryKeyTest, DeletesATreeAtAnyDepthAndReportsAMissingKey) {
    for (const char* path : {"Tree\\A\\B\\C", "Tree\\A\\D", "Tree\\E", "Kept\\F"})
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, Below(path), "v", "x"));
    // A default value on the root must not stop the delete.
    ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, Below("Tree"), "", "the tree's own value"));
    EXPECT_EQ(RegistryKey::DeleteTree(HKEY_CURRENT_USER, Below("Tree")), ERROR_SUCCESS);
    EXPECT_FALSE(Exists("Tree"));
    EXPECT_TRUE(Exists("Kept\\F"));
    // Deleting a tree that is gone reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegistryKey::DeleteTree(HKEY_CURRENT_USER, Below("Tree")), ERROR_FILE_NOT_FOUND);
    // Below an open key, as a store deletes a section of its own key.
    RegistryKey store;
    ASSERT_EQ(store.Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS), ERROR_SUCCESS);
    // The path is relative to an open handle, not to a root key.
    EXPECT_EQ(RegistryKey::DeleteTree(store.Get(), "Kept"), ERROR_SUCCESS);
    EXPECT_FALSE(Exists("Kept"));
}

TEST_F(RegistryKeyTest, AKeyTheDeleteCannotOpenIsReportedAndTheRestOfTheTreeGoes) {
    for (const char* path : {"Tree\\A\\B", "Tree\\Locked\\Child", "Tree\\Z"})
        ASSERT_TRUE(SetRegString(HKEY_CURRENT_USER, Below(path), "v", "x"));
    {
        const UnlistableKey locked("Tree\\Locked");
        ASSERT_TRUE(locked);
        // Confirms the walk really cannot open the locked key, so the outcome below is caused by
        // the lock.
        ASSERT_NE(RegistryKey().Open(HKEY_CURRENT_USER, Below("Tree\\Locked"), KEY_ALL_ACCESS), ERROR_SUCCESS)
            << "the key must really be closed to the walk";
        // The walk goes on past the locked key: A and Z are removed and the error is returned.
        // Tree stays, because Locked still sits below it.
        EXPECT_EQ(RegistryKey::DeleteTree(HKEY_CURRENT_USER, Below("Tree")), ERROR_ACCESS_DENIED);
        EXPECT_FALSE(Exists("Tree\\A"));
        EXPECT_FALSE(Exists("Tree\\Z"));
        EXPECT_TRUE(Exists("Tree\\Locked\\Child")) << "what could not be walked stays";
        EXPECT_TRUE(Exists("Tree"));
    }
    // A key that cannot be opened but holds no sub-key still goes with its tree.
    ASSERT_EQ(RegistryKey::DeleteTree(HKEY_CURRENT_USER, Below("Tree\\Locked\\Child")), ERROR_SUCCESS);
    const UnlistableKey leaf("Tree\\Locked");
    ASSERT_TRUE(leaf);
    EXPECT_EQ(RegistryKey::DeleteTree(HKEY_CURRENT_USER, Below("Tree")), ERROR_SUCCESS);
    EXPECT_FALSE(Exists("Tree"));
}

/*
 * Tests that the international settings are read from the WIN.INI [intl] entries and from the
 * registry's short date. The fixture saves each entry it changes and the current user's sShortDate
 * value, and puts them back afterwards. The tests then build the settings in one of two ways:
 * through InitKvIntlUnit, which sets the global IntlSettings, or as a TKvIntlSup over a fresh
 * TSystemIntlSource. They then check the fields after parsing. SetUp has to run before any
 * SetRegistryDate, because it deletes the registry date that a test would write.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KvIntl.h"
#include "OpenStringTables.h"
#include "RegistryKey.h"

using namespace kv;

namespace {

// Relative to HKEY_CURRENT_USER.
const char kIntlKey[] = "Control Panel\\International";

// Writes WIN.INI [intl] keys and the registry's short date for one test and
// puts back what was there before.
class IntlSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Create opens the key if it exists and makes it otherwise. A failure here ends the test
        // before anything is changed.
        ASSERT_EQ(key_.Create(HKEY_CURRENT_USER, kIntlKey, KEY_QUERY_VALUE | KEY_SET_VALUE), ERROR_SUCCESS);
        // The query sees the full buffer size, and it overwrites size with the number of bytes
        // actually stored, so the restore in TearDown writes back exactly that many.
        DWORD size = sizeof savedDate_;
        hadDate_ =
            ::RegQueryValueExA(key_.Get(), "sShortDate", nullptr, &savedType_, savedDate_, &size) == ERROR_SUCCESS;
        savedSize_ = size;
        // Each test starts with no registry short date, so the profile or the default decides the
        // mask.
        key_.DeleteValue("sShortDate");
    }
    void TearDown() override {
        for (const auto& [name, value] : savedProfile_)
            ::WriteProfileStringA("intl", name.c_str(), value ? value->c_str() : nullptr);
        // The test's own value is removed first, so a key that had no date ends with none.
        key_.DeleteValue("sShortDate");
        if (hadDate_) ::RegSetValueExA(key_.Get(), "sShortDate", 0, savedType_, savedDate_, savedSize_);
        key_.Close();
    }
    // nullptr removes the key.
    void SetProfile(const std::string& name, const char* value) {
        // Only the first change of a name records its old value, so a second SetProfile of sList
        // keeps the original and not the nullptr written just before.
        if (!savedProfile_.count(name)) savedProfile_[name] = TSystemIntlSource().ProfileString(name);
        // The assertion returns from this helper only, not from the test that called it.
        ASSERT_TRUE(::WriteProfileStringA("intl", name.c_str(), value));
    }
    void SetRegistryDate(DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(::RegSetValueExA(key_.Get(), "sShortDate", 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }

    OpenStringTables tables_;
    velfw::RegistryKey key_;
    bool hadDate_ = false;
    DWORD savedType_ = 0, savedSize_ = 0;
    // Holds the raw bytes of the saved value. A stored date larger than this does not fit, and the
    // query then fails.
    BYTE savedDate_[256] = {};
    // Maps an entry name to its value before the test; nullopt means the entry did not exist.
    std::map<std::string, std::optional<std::string>> savedProfile_;
};

}  // namespace

TEST_F(IntlSettingsTest, ReadsTheProfileWrittenForIt) {
    // The decimal and thousands marks are set to the same character on purpose, to reach the
    // fallback checked below.
    SetProfile("sDecimal", ",");
    SetProfile("sThousand", ",");
    SetProfile("sCurrency", "DM");
    SetProfile("iCurrency", "3");
    SetProfile("sDate", ".");
    SetProfile("sCountry", "Testland");
    SetProfile("sShortDate", "dd.MM.yyyy");
    SetProfile("sLongDate", "dddd d' de 'MMMM' de 'yyyy");
    SetProfile("s1159", "vorm.");
    // The entry is removed first, so that a removed entry and an empty one can be compared.
    SetProfile("sList", nullptr);

    TSystemIntlSource source;
    EXPECT_EQ(source.ProfileString("sList"), std::nullopt);
    SetProfile("sList", "");
    // An empty entry reads as an empty string, unlike the removed entry just above.
    EXPECT_EQ(source.ProfileString("sList"), std::optional<std::string>(""));

    // InitKvIntlUnit fills the global IntlSettings, and DoneKvIntlUnit below clears it back to
    // nullptr.
    InitKvIntlUnit();
    ASSERT_NE(IntlSettings, nullptr);
    const TKvIntlSup& s = *IntlSettings;
    EXPECT_EQ(s.DecimalMark, '.') << "the same mark for both goes back to the defaults";
    EXPECT_EQ(s.GroupMark, ',');
    EXPECT_EQ(s.ListMark, ',') << "an empty value keeps the default";
    EXPECT_EQ(s.CurrencyLeft, "DM");
    EXPECT_EQ(s.CurrencyRight, " DM");
    EXPECT_EQ(s.CountryName, "Testland");
    EXPECT_EQ(s.AmText, "vorm.");
    // The '.' separator from sDate is turned into '/' in the stored mask.
    EXPECT_EQ(s.ShortDateMask, "dd/MM/yyyy");
    EXPECT_EQ(s.LongDateMask, "wwww dffffnnnnggggyyyy");
    // The quoted text of the long date is taken out of the mask and kept apart, where it can be
    // read back by index.
    EXPECT_EQ(s.LiteralText(0), " de ");
    EXPECT_EQ(s.YesLetter, 'Y');
    DoneKvIntlUnit();
    EXPECT_EQ(IntlSettings, nullptr);
}

// The system maps WIN.INI [intl] onto the same registry key, so a value that
// is not a string is missing for both reads and the default mask applies.
TEST_F(IntlSettingsTest, RegistryShortDateIsTakenOnlyAsAString) {
    // The profile separator is '-', and it too comes back as '/' in the masks.
    SetProfile("sDate", "-");
    const struct {
        DWORD type;
        std::string data;
        const char* mask;
    } cases[] = {
        {REG_SZ, std::string("dd-MMM-yyyy") + '\0', "dd/nnn/yyyy"},
        {REG_SZ, "MM-dd-yy", "MM/dd/yy"},                                        // stored without its terminator
        {REG_SZ, std::string(40, 'd') + '\0', "ddddddddddddddddddddddddddddd"},  // cut to 29
        {REG_DWORD, std::string("\x01\x02\x03\x04", 4), "MM/dd/yy"},
        {REG_BINARY, "dd-MM-yy", "MM/dd/yy"},
    };
    // Each case overwrites the registry value with the exact bytes and type given. A new source
    // reads it, so no earlier read can leak in. A terminated or unterminated REG_SZ value is used,
    // and a 40-character one is cut to 29. The REG_DWORD and REG_BINARY cases fall back to
    // MM/dd/yy.
    for (const auto& c : cases) {
        SetRegistryDate(c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        TSystemIntlSource source;
        EXPECT_EQ(TKvIntlSup(source).ShortDateMask, c.mask) << c.data;
    }
}

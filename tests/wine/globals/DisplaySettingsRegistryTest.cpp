// The display settings in the real registry: the missing key, value types,
// the page time that decides whether the saver may start, and the settings
// program's save read back by both programs.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "DisplaySettingsRegistry.h"
#include "SettingsRegistry.h"

using namespace testing_support;

namespace {

// Fixture holding only a SettingsRegistry for the length of each test. The first test expects no
// key to exist, so each test relies on starting without one and writes its own values under
// kKaviKey.
class DisplaySettingsRegistryTest : public ::testing::Test {
protected:
    SettingsRegistry registry;
};

}  // namespace

// Reading with no key reports KeyOpened false and changes none of the checked presets. A PageMs of
// 0 with no page time read is the state the saver cannot start from.
TEST_F(DisplaySettingsRegistryTest, MissingKeyLeavesThePresetsAndNoPageTime) {
    globals::TDisplaySettings s = globals::SaverPresets();
    const globals::RegistryReadResult r = globals::ReadDisplaySettingsFromRegistry(s, globals::SaverReadOptions());
    EXPECT_FALSE(r.KeyOpened);
    EXPECT_EQ(s.WindowCount, 1);
    EXPECT_TRUE(s.ScrollEnabled);
    EXPECT_TRUE(s.UseDurations);
    EXPECT_EQ(s.PageMs(), 0);
}

// Text values are trimmed, so " 3 " gives WindowCount 3, and REG_EXPAND_SZ counts as text:
// InterScreenT "25" becomes a PageMs of 25000, the seconds times 1000. A non-text value leaves its
// field at the preset, for a number and for a flag alike. A flag stored as empty text, or missing,
// reads as off.
TEST_F(DisplaySettingsRegistryTest, StringValuesOfBothKindsAndOtherTypes) {
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "DType", " 3 ");
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "InterScreenT", "25", REG_EXPAND_SZ);
    SetRegDword(HKEY_LOCAL_MACHINE, kKaviKey, "ScrollVScrollY", 4);  // not a string: the preset stays
    SetRegDword(HKEY_LOCAL_MACHINE, kKaviKey, "DurationUse", 1);     // a flag of another type stays on
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "Scroll", "");        // an empty flag is off
    globals::TDisplaySettings s = globals::SaverPresets();
    const globals::RegistryReadResult r = globals::ReadDisplaySettingsFromRegistry(s, globals::SaverReadOptions());
    EXPECT_TRUE(r.KeyOpened);
    EXPECT_TRUE(r.PageTimeRead);
    EXPECT_EQ(s.WindowCount, 3);
    EXPECT_EQ(s.PageMs(), 25000);
    EXPECT_EQ(s.ScrollStep, 1);
    EXPECT_TRUE(s.UseDurations);
    EXPECT_FALSE(s.ScrollEnabled);
    EXPECT_FALSE(s.ScrollUpAllowed) << "a missing flag is off";
}

// The type is checked apart from the content: an empty REG_BINARY value keeps the preset of
// DurationUse, while an empty REG_SZ turns Scroll off. InterScreenT is written only so that the
// read reports a page time.
TEST_F(DisplaySettingsRegistryTest, EmptyValuesOfAnotherTypeKeepThePreset) {
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "InterScreenT", "30");
    SetRegBytes(HKEY_LOCAL_MACHINE, kKaviKey, "DurationUse", REG_BINARY, "");  // not text: stays on
    SetRegBytes(HKEY_LOCAL_MACHINE, kKaviKey, "Scroll", REG_SZ, "");           // empty text: off
    globals::TDisplaySettings s = globals::SaverPresets();
    ASSERT_TRUE(globals::ReadDisplaySettingsFromRegistry(s, globals::SaverReadOptions()).PageTimeRead);
    EXPECT_TRUE(s.UseDurations);
    EXPECT_FALSE(s.ScrollEnabled);
}

// An opened key without InterScreenT gives PageTimeRead false and PageMs 0, yet the values that
// are present, such as DType, are still applied.
TEST_F(DisplaySettingsRegistryTest, KeyWithoutAPageTimeFailsTheStart) {
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "DType", "2");
    globals::TDisplaySettings s = globals::SaverPresets();
    const globals::RegistryReadResult r = globals::ReadDisplaySettingsFromRegistry(s, globals::SaverReadOptions());
    EXPECT_TRUE(r.KeyOpened);
    EXPECT_FALSE(r.PageTimeRead);
    EXPECT_EQ(s.PageMs(), 0);
    EXPECT_EQ(s.WindowCount, 2);
}

// The write creates the key and stores flags as "y" or "n" text. Read back from the same key, the
// two programs' read options disagree only on ScrollUpAllowed, true for the saver and false for
// the settings program. Every other checked field matches what was saved.
TEST_F(DisplaySettingsRegistryTest, SaveCreatesTheKeyAndBothProgramsReadItBack) {
    globals::TDisplaySettings saved = globals::SettingsProgramPresets();
    saved.WindowCount = 2;
    saved.ScrollEnabled = false;
    saved.ScrollStep = 5;
    saved.PageSeconds = 30;
    saved.MaxCycles = 4;
    saved.MaxMinutes = 60;
    // "MalotaPo" is the saver's alone: a save leaves it as it was.
    SetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "MalotaPo", "y");
    ASSERT_TRUE(globals::WriteDisplaySettingsToRegistry(saved));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "DurationUse"), "y");
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "Scroll"), "n");
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "MalotaPo"), "y");

    globals::TDisplaySettings bySaver = globals::SaverPresets();
    const globals::RegistryReadResult r =
        globals::ReadDisplaySettingsFromRegistry(bySaver, globals::SaverReadOptions());
    EXPECT_TRUE(r.PageTimeRead);
    EXPECT_TRUE(bySaver.ScrollUpAllowed);
    globals::TDisplaySettings bySettings = globals::SettingsProgramPresets();
    globals::ReadDisplaySettingsFromRegistry(bySettings, globals::SettingsProgramReadOptions());
    EXPECT_FALSE(bySettings.ScrollUpAllowed);
    for (const globals::TDisplaySettings* read : {&bySaver, &bySettings}) {
        EXPECT_EQ(read->WindowCount, 2);
        EXPECT_FALSE(read->ScrollEnabled);
        EXPECT_EQ(read->ScrollInterval, 15);
        EXPECT_EQ(read->ScrollStep, 5);
        EXPECT_EQ(read->PageMs(), 30000);
        EXPECT_TRUE(read->UseDurations);
        EXPECT_EQ(read->MaxCycles, 4);
        EXPECT_EQ(read->MaxMinutes, 60);
    }
}

TEST_F(DisplaySettingsRegistryTest, SaveOnAMachineWithoutTheKeyCreatesIt) {
    ASSERT_TRUE(globals::WriteDisplaySettingsToRegistry(globals::SettingsProgramPresets()));
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "DType"), "1");
    EXPECT_EQ(GetRegString(HKEY_LOCAL_MACHINE, kKaviKey, "InterScreenT"), "0");
}

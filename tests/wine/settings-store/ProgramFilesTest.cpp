// The built programs as files: the resources they carry, read without
// running them, and builds whose string tables are broken, started as a
// user would.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Forms.h"
#include "KvSrMgrFormat.h"
#include "MessageBoxes.h"
#include "SaverProcess.h"
#include "WinHandles.h"
#include "WinePaths.h"

using namespace testing_support;

namespace {

// A program file's resources, looked up in that file only.
class ProgramResources {
public:
    // The file is loaded only as data, so resources can be read from it without running its code.
    // If loading fails, module_ is empty and operator bool reports false.
    explicit ProgramResources(const std::string& path)
        : module_(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    explicit operator bool() const { return static_cast<bool>(module_); }

    // The string table `name` of the file; raises when it is not one, and is
    // empty when the file has none.
    kv::TKvStringTable StringTable(const char* name) const {
        kv::TKvStringTable table;
        // Each step runs only if the one before it succeeded. A missing resource therefore leaves
        // the table unopened and returns it as it is.
        HRSRC found = ::FindResourceA(module_.get(), name, RT_RCDATA);
        HGLOBAL loaded = found ? ::LoadResource(module_.get(), found) : nullptr;
        const void* data = loaded ? ::LockResource(loaded) : nullptr;
        // The table gets the resource's byte size along with its data, so it knows how far the
        // resource extends.
        if (data) table.Open(static_cast<const uint8_t*>(data), ::SizeofResource(module_.get(), found));
        return table;
    }
    // The hot spot of the cursor `name`; (-1, -1) when the file has none.
    POINT CursorHotSpot(const char* name) const {
        // A width and height of 0 without any flags load the cursor at the size stored in the
        // resource.
        velfw::UniqueIcon cursor(static_cast<HICON>(::LoadImageA(module_.get(), name, IMAGE_CURSOR, 0, 0, 0)));
        ICONINFO info{};
        if (!cursor || !::GetIconInfo(cursor.get(), &info)) return {-1, -1};
        // GetIconInfo returns bitmaps that the caller owns. They are held here so that they are
        // released on return.
        velfw::UniqueGdiObject colour(info.hbmColor), mask(info.hbmMask);
        return {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
    }

private:
    velfw::UniqueModule module_;
};

bool HasWindowOfClass(const SaverProcess& process, const char* className) {
    for (HWND w : process.TopWindows()) {
        // The buffer holds 64 characters, so longer class names are cut off and never match.
        char cls[64] = {};
        ::GetClassNameA(w, cls, sizeof cls);
        if (lstrcmpA(cls, className) == 0) return true;
    }
    return false;
}

}  // namespace

TEST(ProgramFiles, EachProgramCarriesBothStringTablesAndTheCursorsItUses) {
    const struct {
        const char* path;
        bool cursors;
    } programs[] = {
        {VELUNOR_SAVER_PATH, false},
        {KAVISU_PATH, true},  // the slider's hand
        {KAVIST_PATH, true},
    };
    for (const auto& p : programs) {
        // The build paths are Unix-style and are converted before the file is opened.
        ProgramResources file(FromUnixPath(p.path));
        ASSERT_TRUE(file) << p.path;
        const kv::TKvStringTable reader = file.StringTable("KVSRMGR_STRINGS");
        EXPECT_EQ(reader.Count(), 5) << p.path;
        // The format still holds %s, because the file's table is read directly and no formatting
        // is applied.
        EXPECT_EQ(reader.StringById(kv::srmResourceNotFound), "String resource not found: %s") << p.path;
        const kv::TKvStringTable library = file.StringTable("KVLIB3_STRINGS_ENGLISH");
        EXPECT_EQ(library.StringById(30169), "Duplicate command found while adding a new command to the table")
            << p.path;
        EXPECT_EQ(library.StringById(30275), "Default") << p.path;
        EXPECT_EQ(library.StringById(33843), "ccWordRight") << p.path;
        // The screen saver is only checked for its string tables.
        if (!p.cursors) continue;
        // The hot spots are read from the file, and ProgramUnitsTest expects the same points from
        // the registered screen cursors.
        const POINT hand = file.CursorHotSpot("KX_HANDCUR"), drag = file.CursorHotSpot("KX_DRAGCUR");
        EXPECT_EQ(hand.x, 6) << p.path;
        EXPECT_EQ(hand.y, 16) << p.path;
        EXPECT_EQ(drag.x, 15) << p.path;
        EXPECT_EQ(drag.y, 16) << p.path;
    }
}

TEST(ProgramFiles, ABrokenStringTableStopsEachProgramsStartWithTheReadersMessage) {
    const struct {
        const char* path;
        const char* arguments;
        const char* message;
    } programs[] = {
        {BAD_READER_SAVER_PATH, "/S", "Invalid TPString resource."},
        {NO_LIBRARY_SETTINGS_PATH, "", "String resource not found: KVLIB3_STRINGS_ENGLISH."},
        {BAD_LIBRARY_TRAY_PATH, "", "Invalid TPString resource."},
    };
    for (const auto& p : programs) {
        // Each broken build is started as a separate process with its own command line.
        SaverProcess program(FromUnixPath(p.path), p.arguments);
        ASSERT_TRUE(program.Started()) << program.StartError();
        const BoxOwner owner = BoxOwner::Process(program.Id());
        // The loop checks every 50 ms, for up to 15 seconds. It stops as soon as a message box
        // from the process appears or the process ends.
        const DWORD start = ::GetTickCount();
        while (!FindMessageBox(owner) && program.Running() && ::GetTickCount() - start < 15000) ::Sleep(50);
        // The start stopped before any form was made.
        EXPECT_FALSE(HasWindowOfClass(program, velfw::kFormClassName)) << p.path;
        // The box shows the reader's message with a closing period added.
        EXPECT_EQ(ExpectMessageBox(owner, 5000), p.message) << p.path;
        DWORD code = 0;
        // After the box is closed, the program has to exit by itself within 10 seconds, with exit
        // code 1.
        EXPECT_TRUE(program.WaitForExit(10000, &code)) << p.path;
        EXPECT_EQ(code, 1u) << p.path;
    }
}

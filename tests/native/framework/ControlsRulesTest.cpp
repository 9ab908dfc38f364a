/*
 * Table-driven checks of four small rules: which key a caption's ampersand mark selects, how a tab
 * index steps and wraps, how an id pool hands out and takes back ids from a closed range, and how
 * a default application title is formed from a program path. Each row is passed to the function,
 * and the row's own fields go into the failure message, so a failing case names itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ControlsRules.h"

using namespace velfw;

// The key matches in either case ('S' selects "&save"). "&&" is a literal ampersand and marks
// nothing, and neither does a trailing '&'. An empty caption has no mark.
TEST(ControlsRules, MnemonicIsTheLetterAfterASingleAmpersand) {
    struct Case {
        char key;
        const char* caption;
        bool accel;
    } cases[] = {
        {'s', "&Save", true},          {'S', "&save", true},
        {'a', "&Save", false},         {'v', "Sa&ve", true},
        {'s', "Save", false},          {'&', "Fish && Chips", false},
        {'c', "Fish && &Chips", true}, {'c', "Fish &&Chips", false},  // "&&C" is a literal ampersand before C
        {'x', "Ends with &", false},   {'o', "&One &Two", true},      // the first mark counts
        {'t', "&One &Two", false},     {'s', "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAccel(c.key, c.caption), c.accel) << c.caption << " / " << c.key;
}

// Forward from the last index wraps to 0 and backward from 0 wraps to count - 1. A current of -1
// goes to 0 forward or to the last index backward. With count 3 and current 7, forward gives 0. A
// count of 0 gives -1 in either direction.
TEST(ControlsRules, TabIndexWrapsBothWays) {
    struct Case {
        int count, current;
        bool forward;
        int next;
    } cases[] = {
        {3, 0, true, 1}, {3, 2, true, 0}, {3, 0, false, 2}, {3, 1, false, 0},  {3, -1, true, 0},  {3, -1, false, 2},
        {3, 7, true, 0}, {1, 0, true, 0}, {1, 0, false, 0}, {0, -1, true, -1}, {0, 0, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextTabIndex(c.count, c.current, c.forward), c.next)
            << c.count << "," << c.current << "," << c.forward;
}

TEST(ControlsRules, IdPoolReusesFreedIdsAndStopsAtTheEnd) {
    // Both bounds are included, so the pool holds three ids. Allocate returns 0 when it has none
    // left, so 0 never serves as an id here.
    TIdPool pool(10, 12);
    EXPECT_EQ(pool.Allocate(), 10u);
    EXPECT_EQ(pool.Allocate(), 11u);
    EXPECT_EQ(pool.Allocate(), 12u);
    EXPECT_EQ(pool.Allocate(), 0u) << "the range is used up";
    pool.Release(11);
    EXPECT_EQ(pool.Allocate(), 11u) << "a freed id comes back";
    pool.Release(10);
    pool.Release(10);  // twice is harmless
    pool.Release(99);  // never handed out
    // Releasing 10 twice did not free it twice: otherwise the next Allocate would return 10 again
    // instead of 0.
    EXPECT_EQ(pool.Allocate(), 10u);
    EXPECT_EQ(pool.Allocate(), 0u) << "11 and 12 are still held";
    // A range whose first bound lies above its last holds no ids.
    TIdPool empty(5, 4);
    EXPECT_EQ(empty.Allocate(), 0u);
    TIdPool top(0xFFFFFFFEu, 0xFFFFFFFFu);  // no wrap past the largest number
    EXPECT_EQ(top.Allocate(), 0xFFFFFFFEu);
    EXPECT_EQ(top.Allocate(), 0xFFFFFFFFu);
    EXPECT_EQ(top.Allocate(), 0u);
}

// The title is the file name without its folder, cut at its first dot, with letters after the
// first lowered. "KAVIst.exe" becomes "KAVIst" and then "Kavist". ".hidden" cuts to nothing.
TEST(ControlsRules, DefaultApplicationTitleFollowsTheProgramFileName) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"C:\\Program Files\\Velunor\\KAVIst.exe", "Kavist"},
        {"KAVIst.exe", "Kavist"},
        {"c:\\a.b\\KAVIST2.EXE", "Kavist2"},     // a dot in the folder does not count
        {"c:\\x\\Velunor.Test.scr", "Velunor"},  // cut at the first dot, not the last
        {"c:\\x\\kavist", "kavist"},             // the first character keeps its case
        {"c:\\x\\A\xC4"
         "B.exe",
         "A\xC4"
         "b"},  // ANSI letters beyond ASCII are left alone
        {"c:\\x\\.hidden", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(velfw::DefaultApplicationTitle(c.path), c.title) << c.path;
}

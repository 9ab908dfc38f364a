/*
 * Checks the pure rules behind page lists: a folder argument is trimmed and given one trailing
 * backslash, the . and .. directory entries are not pages, and a window's pages folder and the
 * last-seen shortcut path are built from a base folder. Each case calls one function and compares
 * its text, touching no file system.
 */
#include <gtest/gtest.h>

#include "PageListRules.h"

using namespace globals;

TEST(PageListRules, FolderArgumentIsTrimmedAndEndsWithABackslash) {
    struct Case {
        const char* given;
        const char* folder;
    };
    const Case cases[] = {
        {"c:\\Fav\\Velunor\\Window1\\", "c:\\Fav\\Velunor\\Window1\\"},
        {"c:\\Fav\\Velunor\\Window1", "c:\\Fav\\Velunor\\Window1\\"},
        {"c:\\Fav\\Velunor\\Window1   ", "c:\\Fav\\Velunor\\Window1\\"},
        {" \t c:\\Fav\\My Pages\\ \r\n", "c:\\Fav\\My Pages\\"},
        {"Window1", "Window1\\"},
    };
    for (const Case& c : cases) {
        auto folder = PageListFolder(c.given);
        // ASSERT ends the whole test at the first missing value, so the dereference below never
        // reads an empty optional.
        ASSERT_TRUE(folder.has_value()) << c.given;
        EXPECT_EQ(*folder, c.folder) << c.given;
    }
}

TEST(PageListRules, EmptyFolderArgumentNamesNoFolder) {
    // Otherwise it would become "\", the root of the current drive.
    EXPECT_FALSE(PageListFolder("").has_value());
    EXPECT_FALSE(PageListFolder("  \t\r\n").has_value());
    // A lone backslash is not blank, so it still names a folder; only text that trims to nothing
    // gives none.
    EXPECT_TRUE(PageListFolder("\\").has_value());
}

TEST(PageListRules, EntriesOtherThanDotAndDotDotArePages) {
    EXPECT_FALSE(IsPageEntry(u8"."));
    EXPECT_FALSE(IsPageEntry(u8".."));
    // Only the exact names . and .. are excluded, so longer dot runs and names that begin with a
    // dot still count as pages.
    EXPECT_TRUE(IsPageEntry(u8"..."));
    EXPECT_TRUE(IsPageEntry(u8".url"));
    EXPECT_TRUE(IsPageEntry(u8"a.url"));
    EXPECT_TRUE(IsPageEntry(u8"sub"));
}

TEST(PageListRules, Paths) {
    EXPECT_EQ(WindowPagesFolder("c:\\Fav\\Velunor\\", 1), "c:\\Fav\\Velunor\\Window1\\");
    EXPECT_EQ(WindowPagesFolder("c:\\Fav\\Velunor\\", 3), "c:\\Fav\\Velunor\\Window3\\");
    EXPECT_EQ(LastSeenShortcutPath("c:\\Users\\me\\Desktop"), "c:\\Users\\me\\Desktop\\Last Seen on Velunor.url");
    // Without a desktop folder the shortcut goes to the root of the current drive.
    EXPECT_EQ(LastSeenShortcutPath(""), "\\Last Seen on Velunor.url");
}

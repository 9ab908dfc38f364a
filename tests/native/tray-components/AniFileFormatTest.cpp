/*
 * Tests ReadAniCursor, which parses an animated cursor RIFF file into an AniCursor with a header,
 * title, author and frames, asking a FakeIconFactory to make each icon. Builders from AniFiles.h
 * assemble the files byte by byte. Icons and Fram make a "fram" LIST of minimal icons, and Shown
 * and Steps reduce the frames to the factory serial of each frame's icon and the sequence step
 * that chose it. The cases cover rate and seq chunks, INFO text, hot points, files that throw
 * EReadError, damaged chunks that just end a list, bounds on huge counts and sizes, and
 * AniStripExtent.
 */
#include <gtest/gtest.h>

#include "AniFileFormat.h"
#include "AniFiles.h"
#include "LibraryErrors.h"

using namespace kx;
using namespace icon_files;

namespace {

Bytes Icons(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) {
        // Each icon is a one-image IconFile with a default Image, wrapped in an "icon" chunk.
        Bytes c = Chunk("icon", IconFile({Image{}}));
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

Bytes Fram(int icons) {
    // A LIST body starts with its type tag, here "fram", before its sub-chunks.
    Bytes data{'f', 'r', 'a', 'm'};
    Bytes i = Icons(icons);
    data.insert(data.end(), i.begin(), i.end());
    return Chunk("LIST", data);
}

AniCursor Read(const Bytes& file, FakeIconFactory& factory) {
    AniCursor c;
    // A refused file throws through here, so Read is used only for files expected to load.
    ReadAniCursor(file, factory, c);
    return c;
}

std::vector<int> Shown(const AniCursor& c) {
    std::vector<int> out;
    // Serial is the factory's number for the icon a frame uses, so a repeated number means an icon
    // is reused.
    for (const auto& f : c.frames) out.push_back(Serial(f));
    return out;
}

std::vector<int> Steps(const AniCursor& c) {
    std::vector<int> out;
    for (const auto& f : c.frames) out.push_back(f.stepIcon);
    return out;
}

}  // namespace

TEST(AniFileFormat, FramesTakeTheirRatesAndIcons) {
    FakeIconFactory factory;
    // The rate chunk gives each frame its own jiffies, 5 to 8, instead of the header's 10. The
    // default images give a maxSourceColors of 16.
    AniCursor c = Read(Riff({Anih(4, 4, 10), Chunk("rate", Values({5, 6, 7, 8})), Fram(4)}), factory);
    ASSERT_EQ(c.frames.size(), 4u);
    EXPECT_EQ(Shown(c), (std::vector<int>{0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.frames[i].jiffies, 5 + i);
    EXPECT_EQ(c.header.steps, 4u);
    EXPECT_EQ(c.maxSourceColors, 16);
    EXPECT_EQ(std::string(c.frames[0].chunkTag.id.data(), 4), "icon");
}

TEST(AniFileFormat, SequencesPickTheIcons) {
    // Seq steps choose icons by index, and a frame's stepIcon is that step's value. Icons no step
    // names are appended with stepIcon -1, and a step naming a missing icon (5 of 2) is dropped.
    // With Anih(2, 4, 6) and steps 1, 0, 0, 0, only two frames result: icon 1, then icon 0. In
    // each case, header.steps is set to the number of frames produced.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> shown, steps;
    } cases[] = {
        {"seq 0,0,1 with two icons",
         Riff({Anih(3, 3, 6), Chunk("seq ", Values({0, 0, 1})), Fram(2)}),
         {0, 0, 1},
         {0, 0, 1}},
        {"a third icon no step names becomes a frame of its own",
         Riff({Anih(3, 3, 6), Chunk("seq ", Values({0, 0, 1})), Fram(3)}),
         {0, 0, 1, 2},
         {0, 0, 1, -1}},
        {"a step naming no icon is dropped",
         Riff({Anih(3, 3, 6), Chunk("seq ", Values({0, 5, 1})), Fram(2)}),
         {0, 1},
         {0, 1}},
        {"more steps than frames", Riff({Anih(2, 4, 6), Chunk("seq ", Values({1, 0, 0, 0})), Fram(2)}), {1, 0}, {1, 0}},
        {"no anih chunk: every icon its own frame", Riff({Fram(3)}), {0, 1, 2}, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        FakeIconFactory factory;
        AniCursor cursor = Read(c.file, factory);
        EXPECT_EQ(Shown(cursor), c.shown) << c.what;
        EXPECT_EQ(Steps(cursor), c.steps) << c.what;
        EXPECT_EQ(cursor.header.steps, c.shown.size()) << c.what;
    }
    FakeIconFactory factory;
    AniCursor plain = Read(Riff({Fram(1)}), factory);
    // With no anih and no rate chunk, a frame's jiffies is 0.
    EXPECT_EQ(plain.frames[0].jiffies, 0);
    // Frames sharing an icon share the one the factory made.
    AniCursor shared = Read(Riff({Anih(3, 3, 6), Chunk("seq ", Values({0, 0, 1})), Fram(2)}), factory);
    // The factory makes each icon once, so frames 0 and 1, both from icon 0, hold the same icon.
    EXPECT_EQ(shared.frames[0].icon, shared.frames[1].icon);
}

TEST(AniFileFormat, TitleAndAuthor) {
    FakeIconFactory factory;
    const std::string longTitle(300, 'T');
    // The 300-character INAM is cut to 255 characters, and the rate chunk placed after the fram
    // list still sets frame 0 to 42.
    AniCursor c = Read(Riff({List("INFO", {Chunk("INAM", Text(longTitle)), Chunk("IART", Text("Ann"))}), Fram(1),
                             Chunk("rate", Values({42}))}),
                       factory);
    EXPECT_EQ(std::string(c.title.data()), std::string(255, 'T'));
    EXPECT_EQ(std::string(c.author.data()), "Ann");
    EXPECT_EQ(c.frames[0].jiffies, 42) << "a chunk after the lists is still found";
}

TEST(AniFileFormat, LongAnihFillsTheHeaderFromItsStart) {
    FakeIconFactory factory;
    // The record holds 11 values, but its size field says 36 bytes (nine values). The header is
    // filled from the start, so jiffies is 9 and flags is 1, and the two values past it are
    // ignored.
    Bytes record = Values({36, 2, 2, 32, 32, 4, 1, 9, 1, 0xDEAD, 0xBEEF});
    AniCursor c = Read(Riff({Chunk("anih", record), Fram(2), Chunk("rate", Values({3, 4}))}), factory);
    EXPECT_EQ(c.header.jiffies, 9u);
    EXPECT_EQ(c.header.flags, 1u);
    EXPECT_EQ(c.frames[1].jiffies, 4);
}

TEST(AniFileFormat, CursorAndIconResourcesGetTheirHotPoints) {
    FakeIconFactory factory;
    // The second argument 2 makes this a cursor resource whose images carry hot points; frame 0
    // takes 6, 7 from the second image. The icon resource has no hot point, so the centre of its
    // 24 by 20 image, 12, 10, is used.
    Bytes cursor = IconFile({Image{32, 32, 8, 3, 4, 0}, Image{16, 16, 1, 6, 7, 2}}, 2);
    AniCursor c =
        Read(Riff({List("fram", {Chunk("icon", cursor), Chunk("icon", IconFile({Image{24, 20, 24}}))})}), factory);
    ASSERT_EQ(c.frames.size(), 2u);
    EXPECT_FALSE(c.frames[0].fromIconResource);
    EXPECT_EQ(c.frames[0].hotPoint.x, 6);
    EXPECT_EQ(c.frames[0].hotPoint.y, 7);
    EXPECT_TRUE(c.frames[1].fromIconResource);
    EXPECT_EQ(c.frames[1].hotPoint.x, 12);
    EXPECT_EQ(c.frames[1].hotPoint.y, 10);
    EXPECT_EQ(factory.types, (std::vector<int>{1, 1})) << "a cursor is handed over as an icon";
    EXPECT_EQ(c.maxSourceColors, 256);
}

// Offset 0 holds the RIFF tag and offset 8 the form type after the size field, so changing either
// makes the file no animated cursor. Every case must throw EReadError, not return a partial
// cursor.
TEST(AniFileFormat, RefusedFiles) {
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF",
         [] {
             Bytes b = Riff({Fram(1)});
             b[0] = 'X';
             return b;
         }()},
        {"not ACON",
         [] {
             Bytes b = Riff({Fram(1)});
             b[8] = 'X';
             return b;
         }()},
        {"anih without the resource flag", Riff({Anih(1, 1, 0, 0), Fram(1)})},
        {"anih with no steps", Riff({Anih(1, 0, 0), Fram(1)})},
        {"no icon", Riff({Anih(2, 2, 1)})},
        {"an icon that cannot be made", Riff({List("fram", {Chunk("icon", Bytes{0, 0, 1, 0, 0, 0})})})},
        {"an icon chunk larger than the file",
         Riff({Bytes{'L', 'I', 'S', 'T', 40, 0, 0, 0, 'f', 'r', 'a', 'm', 'i', 'c', 'o', 'n', 200, 0, 0, 0}})},
    };
    for (const auto& c : cases) {
        FakeIconFactory factory;
        AniCursor cursor;
        EXPECT_THROW(ReadAniCursor(c.file, factory, cursor), velfw::EReadError) << c.what;
    }
}

TEST(AniFileFormat, DamagedChunksEndQuietly) {
    FakeIconFactory factory;
    // A sub-chunk larger than its list ends the list; the next chunk is read.
    Bytes list = List("fram", {Chunk("icon", IconFile({Image{}})), Chunk("icon", IconFile({Image{}}))});
    // The 0x7F bytes make the first icon's size exceed its list. Reading abandons that list and
    // moves on to the following Fram(1), so exactly one frame results.
    for (int i = 16; i < 20; ++i) list[i] = 0x7F;  // the first icon's size
    Bytes file = Riff({list, Fram(1)});
    AniCursor c = Read(file, factory);
    ASSERT_EQ(c.frames.size(), 1u) << "the list's icons are skipped, the next list's is read";

    // An icon whose directory is cut off ends its list; the icons before it stay.
    Bytes bad = IconFile({Image{}});
    // The middle icon's directory claims more entries than its bytes hold. That ends the list, so
    // the good icon after it is not read either.
    bad[4] = 200;  // 200 entries
    AniCursor cut = Read(Riff({List("fram", {Chunk("icon", IconFile({Image{}})), Chunk("icon", bad),
                                             Chunk("icon", IconFile({Image{}}))})}),
                         factory);
    EXPECT_EQ(cut.frames.size(), 1u);

    // A file cut inside a chunk keeps what came before.
    Bytes whole = Riff({Anih(2, 2, 5), Fram(2), Chunk("rate", Values({8, 9}))});
    // Cutting 3 bytes leaves the rate chunk's second value incomplete. Frame 0 still takes 8,
    // while frame 1 falls back to the header rate of 5.
    Bytes truncated(whole.begin(), whole.end() - 3);
    AniCursor part = Read(truncated, factory);
    EXPECT_EQ(part.frames.size(), 2u);
    EXPECT_EQ(part.frames[0].jiffies, 8);
    EXPECT_EQ(part.frames[1].jiffies, 5);
}

TEST(AniFileFormat, IconsWhoseImagesLieOutsideTheirDataAreNone) {
    const Bytes good = IconFile({Image{}});
    const Bytes two = IconFile({Image{}, Image{32, 32, 8}});
    struct Case {
        const char* what;
        Bytes icon;
    } cases[] = {
        {"the image beyond the end",
         [&] {
             Bytes b = good;
             // Offset 6 + 12 is the first directory entry's image offset, just after the 6-byte
             // directory header, and 6 + 8 is that entry's size field.
             Set32(b, 6 + 12, 0x10000);
             return b;
         }()},
        {"the image inside the directory",
         [&] {
             Bytes b = good;
             Set32(b, 6 + 12, 2);
             return b;
         }()},
        {"the image cut short", Bytes(good.begin(), good.end() - 1)},
        {"the second image cut short", Bytes(two.begin(), two.end() - 1)},
        {"the image size past the end",
         [&] {
             Bytes b = good;
             Set32(b, 6 + 8, 0xFFFFFFF0);
             return b;
         }()},
    };
    for (const auto& c : cases) {
        FakeIconFactory factory;
        AniCursor cursor =
            Read(Riff({List("fram", {Chunk("icon", good), Chunk("icon", c.icon), Chunk("icon", good)})}), factory);
        EXPECT_EQ(cursor.frames.size(), 1u) << c.what << ": the icon ends its list";
        EXPECT_EQ(factory.made, 1) << c.what;
    }
}

TEST(AniFileFormat, HugeCountsStayBounded) {
    FakeIconFactory factory;
    // The header claims 0x7FFFFFFF frames and steps, but there is one icon, so there is one frame.
    // The extra rate values are ignored.
    AniCursor c = Read(Riff({Anih(0x7FFFFFFF, 0x7FFFFFFF, 1), Chunk("rate", Values({1, 2, 3})), Fram(1)}), factory);
    EXPECT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].jiffies, 1);
    // Two anih chunks cannot add up past the bound either.
    AniCursor twice = Read(Riff({Anih(0xFFFFFFFF, 1, 1), Anih(0xFFFFFFFF, 1, 1), Fram(2)}), factory);
    EXPECT_EQ(twice.frames.size(), 2u);
    // A chunk size near 4 GiB: rounding to even and the sums do not wrap.
    Bytes huge = Riff({Fram(1)});
    // A trailing chunk claims 0xFFFFFFFF bytes with only 2 present. Rounding that size up to even
    // and adding it to the read position must not wrap back into the file.
    Bytes tail{'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    huge.insert(huge.end(), tail.begin(), tail.end());
    EXPECT_EQ(Read(huge, factory).frames.size(), 1u);
}

TEST(AniFileFormat, StripExtent) {
    // Frames are laid side by side, or stacked when vertical, and the frame count is cut so the
    // long side stays below 32768. For 32-pixel frames, 1023 frames give 32736 while 1024 would
    // give 32768; for 16-pixel frames the cut is 2047, giving 32752. Zero size, width 40000 or
    // zero frames give all zeros.
    struct Case {
        int32_t w, h;
        size_t frames;
        bool vertical;
        StripExtent expected;
    } cases[] = {
        {32, 32, 6, false, {192, 32, 6}},
        {32, 32, 6, true, {32, 192, 6}},
        {32, 32, 5000, false, {32736, 32, 1023}},
        {16, 16, SIZE_MAX, true, {16, 32752, 2047}},
        {0, 32, 3, false, {0, 0, 0}},
        {40000, 32, 3, false, {0, 0, 0}},
        {32, 32, 0, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        StripExtent e = AniStripExtent(c.w, c.h, c.frames, c.vertical);
        EXPECT_EQ(e.width, c.expected.width) << c.w << " " << c.frames;
        EXPECT_EQ(e.height, c.expected.height);
        EXPECT_EQ(e.frames, c.expected.frames);
    }
}

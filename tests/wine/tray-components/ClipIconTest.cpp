/*
 * Tests the unit that moves icons through the clipboard as the registered format "Kx Icon" and
 * builds the icons it shows. The fixture owns the clipboard through a hidden window, and PutBlock
 * places raw bytes there to stand for another program's data. PaintedIconFile builds one icon
 * whose pixels and mask are known, so the pasting, splitting, drawing and loading tests can check
 * exact colours. The malformed cases change single fields of that file at fixed offsets and expect
 * EInvalidGraphic, with the target icon or output bitmaps left as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClipIcon.h"
#include "DibBitmap.h"
#include "IconFiles.h"
#include "Icons.h"
#include "LibraryErrors.h"

using namespace velfw;
using namespace icon_files;
using testing_support::DibBitmap;

namespace {

// A 16 x 16 16-colour icon: red on the left half, blue on the right; the top
// half transparent by its mask, with black colour bits so that the
// background shows unchanged. Rows are stored bottom-up.
constexpr size_t kImage = 22, kPalette = kImage + 40, kColour = kPalette + 64, kMask = kColour + 128;
// Zeroing from the palette to the end makes every pixel palette index 0 (black) and every mask bit
// 0 (opaque). Rows 0 to 7 are the bottom half because rows are stored bottom-up. In each of them,
// 4 bytes of 0x11 give 8 pixels of index 1 (red) and 4 bytes of 0x22 give 8 of index 2 (blue), at
// 4 bits a pixel and 8 bytes a row. Mask rows 8 to 15 are set to 0xFF, making the top half
// transparent; a mask row is 4 bytes because rows pad to 32 bits, though only 2 carry the 16
// pixels.
Bytes PaintedIconFile() {
    Bytes file = IconFile({Image{16, 16, 4}});
    std::fill(file.begin() + kPalette, file.end(), 0);
    file[kPalette + 4 + 2] = 0xFF;  // entry 1: red (blue, green, red, 0)
    file[kPalette + 8 + 0] = 0xFF;  // entry 2: blue
    for (int row = 0; row < 8; ++row) {
        std::fill_n(file.begin() + kColour + 8 * row, 4, 0x11);
        std::fill_n(file.begin() + kColour + 8 * row + 4, 4, 0x22);
        std::fill_n(file.begin() + kMask + 4 * (row + 8), 4, 0xFF);
    }
    return file;
}

// Reads through a memory DC, so y counts from the top: y 12 falls in the painted bottom half, y 3
// in the transparent top. The mask drops the top byte, leaving only the RGB part for comparison.
COLORREF PixelOf(HGDIOBJ bitmap, int x, int y) {
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    SelectedObject selected(dc.get(), bitmap);
    return ::GetPixel(dc.get(), x, y) & 0xFFFFFF;
}

BITMAP InfoOf(HGDIOBJ bitmap) {
    BITMAP bm{};
    ::GetObjectA(bitmap, sizeof bm, &bm);
    return bm;
}

// A window to own the clipboard, and the format registered.
class ClipIconTest : public ::testing::Test {
protected:
    // The format must be registered before any test compares or uses kx::IconClipboardFormat;
    // TearDown destroys the owner window before the unit is shut down.
    void SetUp() override {
        kx::InitClipIconUnit();
        owner_ = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        ::DestroyWindow(owner_);
        kx::DoneClipIconUnit();
    }

    // Puts raw bytes on the clipboard as a "Kx Icon".
    void PutBlock(const Bytes& bytes) {
        // A failed ASSERT here only leaves this helper, so the calling test carries on with
        // whatever the clipboard held before.
        const velfw::OpenedClipboard clipboard(owner_);
        ASSERT_TRUE(clipboard);
        ::EmptyClipboard();
        // Clipboard data must be a movable global block; it is filled through a lock that ends
        // before SetClipboardData takes the block.
        velfw::UniqueGlobalMemory block(::GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
        ASSERT_TRUE(block);
        {
            const velfw::LockedGlobal at(block.get());
            ASSERT_TRUE(at);
            std::memcpy(at.get(), bytes.data(), bytes.size());
        }
        // The clipboard owns the block once it has taken it.
        if (::SetClipboardData(kx::IconClipboardFormat, block.get()))
            block.release();
        else
            ADD_FAILURE() << "the clipboard refused the block";
    }

    HWND owner_ = nullptr;
};

}  // namespace

// Beside the round trip, this checks that the format registered under its expected name and that a
// copied icon is reported as present.
TEST_F(ClipIconTest, IconTravelsThroughTheClipboard) {
    char name[32] = {};
    ASSERT_NE(kx::IconClipboardFormat, 0u);
    ::GetClipboardFormatNameA(kx::IconClipboardFormat, name, sizeof name);
    EXPECT_STREQ(name, "Kx Icon");

    TIcon icon;
    icon.LoadFromBytes(PaintedIconFile());
    ASSERT_TRUE(kx::CopyIconToClipboard(icon, owner_));
    EXPECT_TRUE(kx::ClipboardHasIcon());
    TIcon pasted;
    ASSERT_TRUE(kx::PasteIconFromClipboard(pasted, owner_));
    EXPECT_EQ(pasted.Data(), icon.Data());

    // Another program's clipboard block, rounded up past the file's end.
    Bytes padded = PaintedIconFile();
    // The paste must go by the sizes inside the file, not the block's size: 10 extra bytes of 0xCC
    // must not change the icon that is read.
    padded.resize(padded.size() + 10, 0xCC);
    PutBlock(padded);
    ASSERT_TRUE(kx::PasteIconFromClipboard(pasted, owner_));
    EXPECT_EQ(pasted.Data(), icon.Data());
}

// Offsets follow the icon file layout: a 6-byte header, then the directory entry at 6, whose image
// size sits at 6 + 8 and image offset at 6 + 12. The image's height sits at kImage + 8, and byte 2
// is the file type, which becomes 2 for a cursor. The 15-byte case ends inside the 22 bytes of
// header and directory.
TEST_F(ClipIconTest, BadClipboardBlocksAreRefused) {
    const Bytes good = PaintedIconFile();
    struct Case {
        const char* what;
        Bytes block;
    } cases[] = {
        {"shorter than the header", Bytes(good.begin(), good.begin() + 4)},
        {"directory cut short", Bytes(good.begin(), good.begin() + 15)},
        {"image cut short", Bytes(good.begin(), good.end() - 1)},
        {"size beyond the block",
         [&] {
             Bytes b = good;
             Set32(b, 6 + 8, 0x10000);
             return b;
         }()},
        {"image inside the directory",
         [&] {
             Bytes b = good;
             Set32(b, 6 + 12, 8);
             return b;
         }()},
        {"odd height",
         [&] {
             Bytes b = good;
             Set32(b, kImage + 8, 31);
             return b;
         }()},
        {"a cursor file",
         [&] {
             Bytes b = good;
             b[2] = 2;
             return b;
         }()},
    };
    // The target first holds a different 32 x 32 icon, so an unchanged kept copy proves each
    // refused paste left it alone.
    TIcon icon;
    icon.LoadFromBytes(IconFile({Image{32, 32, 4}}));
    const Bytes kept = icon.Data();
    for (const auto& c : cases) {
        PutBlock(c.block);
        EXPECT_THROW(kx::PasteIconFromClipboard(icon, owner_), EInvalidGraphic) << c.what;
        EXPECT_EQ(icon.Data(), kept) << c.what;
    }
    // With the clipboard emptied, the check reports no icon, and the paste returns false instead
    // of throwing.
    ASSERT_TRUE(::OpenClipboard(owner_));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_FALSE(kx::ClipboardHasIcon());
    EXPECT_FALSE(kx::PasteIconFromClipboard(icon, owner_));
}

// A single 16 x 16 image gives a 16 x 16 icon. With two images, only the table row matching the
// screen's depth runs, and probed fails the test on any other depth. At 8 bits both orders give 16
// and at 16 or 24 bits both give 32. At 32 bits the result is 32 with the 16-colour image first
// and 16 with the 256-colour one first.
TEST(ClipIcon, DisplayIconHasItsOwnSizeChosenForTheScreen) {
    int width = 0, height = 0;
    TIcon small;
    small.LoadFromBytes(IconFile({Image{16, 16, 4}}));
    UniqueIcon made(kx::MakeDisplayIcon(small));
    ASSERT_TRUE(made);
    kx::IconExtent(made.get(), width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);

    // The 16-colour image is 16 pixels, the 256-colour one (count 0) 32.
    const Image sixteen{16, 16, 4}, rich{32, 32, 8, 0, 0, 0};
    WindowDc screen(nullptr);
    // The depth is bits per pixel times planes, e.g. 32 × 1 on a usual true-colour screen.
    const int depth = ::GetDeviceCaps(screen.get(), BITSPIXEL) * ::GetDeviceCaps(screen.get(), PLANES);
    struct Case {
        int depth;
        int sixteenFirst, richFirst;  // the size chosen in either order
    } cases[] = {{8, 16, 16}, {16, 32, 32}, {24, 32, 32}, {32, 32, 16}};
    bool probed = false;
    for (const auto& c : cases) {
        if (c.depth != depth) continue;
        probed = true;
        TIcon icon;
        icon.LoadFromBytes(IconFile({sixteen, rich}));
        made.reset(kx::MakeDisplayIcon(icon));
        kx::IconExtent(made.get(), width, height);
        EXPECT_EQ(width, c.sixteenFirst) << depth;
        EXPECT_EQ(height, c.sixteenFirst) << depth;
        icon.LoadFromBytes(IconFile({rich, sixteen}));
        made.reset(kx::MakeDisplayIcon(icon));
        kx::IconExtent(made.get(), width, height);
        EXPECT_EQ(width, c.richFirst) << depth;
    }
    EXPECT_TRUE(probed) << "screen of " << depth << " bits";

    kx::IconExtent(nullptr, width, height);
    // With no icon, the extent falls back to the system's icon width.
    EXPECT_EQ(width, ::GetSystemMetrics(SM_CXICON));
}

// The image vector starts at the bitmap header, so offset 8 is its height. The stored height of 32
// covers colour plus mask, and after the split the header reads 16, the colour half alone. Red at
// (2, 12) and blue at (13, 12) are in the bottom half; the top half has black colour under a white
// (transparent) mask.
TEST(ClipIcon, SplitGivesColourAndMask) {
    Bytes file = PaintedIconFile();
    std::vector<uint8_t> image(file.begin() + kImage, file.end());
    UniqueGdiObject colour, mask;
    kx::SplitIconImage(image, colour, mask);
    EXPECT_EQ(image[8], 16);  // the header now describes the colour half
    const BITMAP c = InfoOf(colour.get()), m = InfoOf(mask.get());
    EXPECT_EQ(c.bmWidth, 16);
    EXPECT_EQ(c.bmHeight, 16);
    EXPECT_EQ(m.bmHeight, 16);
    EXPECT_EQ(m.bmBitsPixel, 1);
    EXPECT_EQ(PixelOf(colour.get(), 2, 12), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(colour.get(), 13, 12), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(colour.get(), 13, 3), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(mask.get(), 2, 3), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(mask.get(), 13, 12), RGB(0, 0, 0));

    // Refused before the height is halved, the outputs untouched.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        size_t cut;
    } cases[] = {
        {"odd height", 8, 33, 0},
        {"negative height", 8, static_cast<uint32_t>(-32), 0},
        {"mask bits missing", 8, 32, 1},
        {"header size beyond the image", 0, 0x7FFFFFFF, 0},
    };
    // Each case changes one header field, or cuts one byte off the end for a valid height of 32.
    // The refusal must come before any change, so the bytes still equal the saved copy and no
    // colour bitmap was handed out.
    for (const auto& k : cases) {
        std::vector<uint8_t> bad(file.begin() + kImage, file.end() - k.cut);
        Set32(bad, k.at, k.value);
        const std::vector<uint8_t> before = bad;
        UniqueGdiObject c2, m2;
        EXPECT_THROW(kx::SplitIconImage(bad, c2, m2), EInvalidGraphic) << k.what;
        EXPECT_EQ(bad, before) << k.what;
        EXPECT_FALSE(c2) << k.what;
    }
}

TEST(ClipIcon, LoadedIconDrawsThroughItsMask) {
    TMemoryStream stream(PaintedIconFile());
    stream.SetPosition(6);
    // The stream is placed at offset 6, the start of the directory, before the image is loaded.
    UniqueIcon icon = kx::LoadBestIconImage(stream, 1, 6);
    ASSERT_TRUE(icon);
    DibBitmap target;
    ASSERT_TRUE(target.Create(16, 16, 32));
    target.Canvas().FillRect(RECT{0, 0, 16, 16}, clLime);
    ::DrawIconEx(target.Canvas().Handle(), 0, 0, icon.get(), 16, 16, 0, nullptr, DI_NORMAL);
    // Drawn over lime, the transparent top half (y 3 and y 7, both under 8) stays lime, while the
    // bottom half shows the painted red and blue.
    EXPECT_EQ(target.Canvas().Pixel(2, 3), clLime);
    EXPECT_EQ(target.Canvas().Pixel(13, 7), clLime);
    EXPECT_EQ(target.Canvas().Pixel(2, 12), clRed);
    EXPECT_EQ(target.Canvas().Pixel(13, 12), clBlue);

    // A stream whose image lies beyond its end is refused, not read.
    Bytes lying = PaintedIconFile();
    // Setting the image size to the whole file's length puts the image's end, at offset 22 plus
    // that size, past the end of the stream.
    Set32(lying, 6 + 8, uint32_t(lying.size()));
    TMemoryStream bad(lying);
    bad.SetPosition(6);
    EXPECT_THROW(kx::LoadBestIconImage(bad, 1, 6), EInvalidGraphic);
}

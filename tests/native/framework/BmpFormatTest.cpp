/*
 * Tests of BMP and DIB size arithmetic and of reading a BMP file's layout from raw bytes. The size
 * helpers must give 0, or the largest value, instead of wrapping on hostile widths and heights.
 * ReadBmpFileLayout must classify each malformed file with a BmpFault. Test files come from a
 * local wrapper over bmp_files::BmpFile whose colour tables and rows are zeroed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "BmpFormat.h"
#include "BmpTestFiles.h"

using namespace velfw;

TEST(BmpFormat, DibRowsArePaddedTo32BitsAndBadSizesHaveNone) {
    struct Case {
        int width, bits;
        size_t stride;
    } cases[] = {
        {1, 1, 4},  {32, 1, 4},  {33, 1, 8},  {7, 4, 4},  {9, 4, 8},           {3, 8, 4}, {5, 8, 8},
        {1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {1, 32, 4}, {10, 32, 40},        {0, 8, 0}, {-4, 8, 0},
        {4, 0, 0},  {4, 2, 0},   {4, 16, 0},  {4, 64, 0}, {0x7FFFFFFF, 32, 0},  // a row past what GDI can address
    };
    // Stride is the bits of one row rounded up to a multiple of 32, in bytes: width 33 at 1 bit
    // rounds up to 64 bits, or 8 bytes, and 5 × 24 = 120 bits rounds up to 128 bits, or 16 bytes.
    // Widths that are not positive, and depths other than 1, 4, 8, 24 and 32, give 0.
    for (const Case& c : cases) EXPECT_EQ(DibStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

TEST(BmpFormat, DibImageSizeRefusesOverflow) {
    // Image size is stride times height: 3 pixels at 24 bits is 9 bytes, padded to 12, and 2 rows
    // make 24.
    EXPECT_EQ(DibImageSize(3, 2, 24), 24u);
    EXPECT_EQ(DibImageSize(3, 0, 24), 0u);
    EXPECT_EQ(DibImageSize(3, -1, 24), 0u);
    EXPECT_EQ(DibImageSize(65536, 65536, 32), 0u) << "16 GB does not fit";
    // Only depths 1, 4 and 8 have colour tables, with 2 to the power of the depth entries.
    EXPECT_EQ(DibPaletteSize(1), 2);
    EXPECT_EQ(DibPaletteSize(4), 16);
    EXPECT_EQ(DibPaletteSize(8), 256);
    EXPECT_EQ(DibPaletteSize(24), 0);
    EXPECT_EQ(DibPaletteSize(32), 0);
}

namespace {

// A BMP file of the given header fields, its colour table and rows zeroed.
std::vector<uint8_t> BmpFile(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                             uint32_t clrUsed = 0, uint32_t bitsOffset = 0, int64_t rowBytes = -1) {
    // A bitsOffset of 0 means none was given and reaches the generator as -1.
    return bmp_files::BmpFile({.width = width,
                               .height = height,
                               .bits = bits,
                               .compression = compression,
                               .clrUsed = clrUsed,
                               .bitsOffset = bitsOffset ? int64_t{bitsOffset} : -1,
                               .rowBytes = rowBytes});
}

}  // namespace

TEST(BmpFileLayout, ReadsOnlyWhatLiesInsideTheData) {
    using velfw::BmpFault;
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        BmpFault fault;
    } cases[] = {
        {"8-bit bottom-up", BmpFile(5, 3, 8), BmpFault::None},
        {"24-bit top-down", BmpFile(5, -3, 24), BmpFault::None},
        {"1-bit with 2 colours used", BmpFile(33, 2, 1, 0, 2), BmpFault::None},
        {"RLE compressed", BmpFile(5, 3, 8, 1), BmpFault::Unsupported},
        {"16 bits", BmpFile(5, 3, 16), BmpFault::Unsupported},
        {"width 0", BmpFile(0, 3, 24), BmpFault::Empty},
        {"negative width", BmpFile(-5, 3, 24), BmpFault::BadSize},
        {"height of the smallest int", BmpFile(1, INT32_MIN, 24, 0, 0, 0, 0), BmpFault::BadSize},
        {"rows cut short", BmpFile(5, 3, 24, 0, 0, 0, 20), BmpFault::Truncated},
        {"rows said to start inside the table", BmpFile(5, 3, 8, 0, 0, 60), BmpFault::Truncated},
        {"rows said to start past the end", BmpFile(5, 3, 24, 0, 0, 0xFFFFFFF0u), BmpFault::Truncated},
        {"huge size in a tiny file", BmpFile(65536, 65536, 32, 0, 0, 0, 0), BmpFault::BadSize},
    };
    for (const Case& c : cases) {
        velfw::BmpFileLayout layout;
        // Each case is read into a fresh layout, and only the returned fault is checked.
        EXPECT_EQ(velfw::ReadBmpFileLayout(c.file, layout), c.fault) << c.what;
    }
    // Ending inside the information header: the signature and a known
    // header size make it a bitmap that is cut short.
    const std::vector<uint8_t> whole = BmpFile(5, 3, 8);
    // Each length ends after the signature but before the end of the 14-byte file header plus the
    // 40-byte information header, so the fault is Truncated and not NotBitmap.
    for (size_t size : {18u, 30u, 53u}) {
        velfw::BmpFileLayout layout;
        EXPECT_EQ(velfw::ReadBmpFileLayout(std::span<const uint8_t>(whole.data(), size), layout), BmpFault::Truncated)
            << size;
    }
    std::vector<uint8_t> notBmp = BmpFile(5, 3, 8);
    notBmp[0] = 'X';
    velfw::BmpFileLayout layout;
    EXPECT_EQ(velfw::ReadBmpFileLayout(notBmp, layout), BmpFault::NotBitmap);
    // A wrong signature gives NotBitmap even when the data is too short for a header, so the
    // signature is judged first.
    EXPECT_EQ(velfw::ReadBmpFileLayout(std::span<const uint8_t>(notBmp.data(), 10), layout), BmpFault::NotBitmap);
    const auto file = BmpFile(5, -3, 8);
    // ASSERT ends the test here, because the checks below read layout fields that are filled only
    // on success.
    ASSERT_EQ(velfw::ReadBmpFileLayout(file, layout), BmpFault::None);
    EXPECT_EQ(layout.Width, 5);
    // A negative height is reported as its magnitude, with TopDown set.
    EXPECT_EQ(layout.Height, 3);
    EXPECT_TRUE(layout.TopDown);
    // An 8-bit file with no count of colours used gets the full 256-entry table, so its rows start
    // at 14 + 40 + 256 × 4 = 1078 bytes. Three rows of 8 bytes give 24.
    EXPECT_EQ(layout.PaletteEntries, 256u);
    EXPECT_EQ(layout.BitsOffset, 14u + 40u + 1024u);
    EXPECT_EQ(layout.BitsSize, 24u);
}

TEST(BmpFormat, RowBytesPadToFourBytes) {
    struct Case {
        int64_t bits;
        int64_t bytes;
    };
    const Case cases[] = {
        {1, 4},
        {32, 4},
        {33, 8},
        {16 * 4, 8},
        {17 * 24, 52},
        {0, 0},
        {-33, 0},
        // Width times bit count of a hostile header must not wrap.
        {std::numeric_limits<int64_t>::max(), (std::numeric_limits<int64_t>::max() / 32 + 1) * 4},
    };
    // With a width of 1 the first argument is the row's total bits: 17 × 24 = 408 bits rounds up
    // to 416, which is 52 bytes. The int64 maximum still gives its exact rounded-up byte count
    // instead of wrapping.
    for (const auto& c : cases) EXPECT_EQ(DibRowBytes(c.bits, 1), static_cast<uint64_t>(c.bytes)) << c.bits;
    struct WidthCase {
        int64_t width;
        int bits;
        uint64_t bytes;
    };
    const WidthCase widths[] = {
        {3, 24, 12},
        {9, 4, 8},
        {5, 8, 8},
        {4, 16, 8},
        {4, 0, 0},
        {4, -8, 0},
        {0x7FFFFFFF, 32, 0x7FFFFFFFull * 4},
        // More than 64 bits can count: the most, never a wrapped small size.
        {std::numeric_limits<int64_t>::max(), 32, std::numeric_limits<uint64_t>::max()},
    };
    // 0x7FFFFFFF pixels at 32 bits give exactly 4 bytes each. When width times depth passes what
    // 64 bits can count, the result stays at the uint64 maximum.
    for (const auto& c : widths) EXPECT_EQ(DibRowBytes(c.width, c.bits), c.bytes) << c.width << " x " << c.bits;
}

TEST(BmpFormat, OnlyPalettedDepthsHaveTables) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 2},  {4, 16}, {8, 256}, {0, 0}, {2, 0},
                                                 {16, 0}, {24, 0}, {32, 0},  {-8, 0}};
    // Depths without a colour table, including negative ones, all give 0 entries.
    for (const auto& [bits, entries] : cases) EXPECT_EQ(DibPaletteSize(bits), entries) << bits;
}

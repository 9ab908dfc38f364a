// Our GIF files against Debian's giflib, both ways: giflib reads what we
// save with the same pixels and fields, and what giflib writes loads here.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Classes.h"
#include "ErrorOf.h"
#include "GifTestFiles.h"
#include "KxGIFFormat.h"

using namespace kx;
using gif_files::Bytes;
using gif_files::MakeDib;
using testing_support::ErrorOf;

namespace {

// Read position in a byte vector for giflib's input callback. pos counts the bytes already handed
// out, and the vector must outlive the reader.
struct Source {
    const Bytes* bytes;
    size_t pos = 0;
};

// Copies at most n bytes, fewer at the end of the data. With 10 bytes, pos 8 and n 4, it copies 2
// and returns 2. pos never passes the size, and the short count is how giflib learns the data has
// ended.
int ReadBytes(GifFileType* gif, GifByteType* data, int n) {
    auto* src = static_cast<Source*>(gif->UserData);
    const size_t k = std::min(static_cast<size_t>(n), src->bytes->size() - src->pos);
    std::memcpy(data, src->bytes->data() + src->pos, k);
    src->pos += k;
    return static_cast<int>(k);
}

// Output callback for giflib: appends every chunk to the Bytes behind UserData and always reports
// all n bytes as written.
int WriteBytes(GifFileType* gif, const GifByteType* data, int n) {
    static_cast<Bytes*>(gif->UserData)->insert(static_cast<Bytes*>(gif->UserData)->end(), data, data + n);
    return n;
}

// A file giflib has read whole; null when giflib refuses it.
struct Slurped {
    // DGifOpen reads the header through ReadBytes, and DGifSlurp then reads every record. If
    // giflib opens the file but cannot read it to the end, the file is closed at once and gif is
    // left null, which the tests take as giflib refusing it. UserData points at src, so src and
    // the file must stay alive as long as gif.
    explicit Slurped(const Bytes& file) : src{&file} {
        int error = 0;
        gif = DGifOpen(&src, ReadBytes, &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    // Closes only a file that is still open, since a refused file was already closed in the
    // constructor.
    ~Slurped() {
        int error = 0;
        if (gif) DGifCloseFile(gif, &error);
    }
    Source src;
    GifFileType* gif = nullptr;
};

// Linear search for the first block with the given function code; null when there is none.
const ExtensionBlock* FindBlock(const ExtensionBlock* blocks, int count, int function) {
    for (int i = 0; i < count; ++i)
        if (blocks[i].Function == function) return &blocks[i];
    return nullptr;
}

// A missing block gives the empty string, so a frame without a comment compares equal to an empty
// expected comment.
std::string BlockText(const ExtensionBlock* b) { return b ? std::string(b->Bytes, b->Bytes + b->ByteCount) : ""; }

// The loop count of a NETSCAPE2.0 block and its continuation, or -1.
int LoopCountOf(const ExtensionBlock* blocks, int count) {
    // Looks for an application block naming NETSCAPE2.0, followed by a sub-block that starts with
    // 1. Bytes 1 and 2 hold the count, low byte first, so {1, 0x30, 0x75} gives 30000. The bound i
    // + 1 < count keeps the following block inside the array.
    for (int i = 0; i + 1 < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && BlockText(&blocks[i]) == "NETSCAPE2.0" &&
            blocks[i + 1].ByteCount >= 3 && blocks[i + 1].Bytes[0] == 1)
            return blocks[i + 1].Bytes[1] | blocks[i + 1].Bytes[2] << 8;
    return -1;
}

// Packs a map entry with red in the low byte, green in the middle and blue in the high byte, the
// layout of the palette values the tests pass to MakeDib.
uint32_t MapColor(const ColorMapObject* map, int index) {
    const GifColorType& c = map->Colors[index];
    return c.Red | c.Green << 8 | c.Blue << 16;
}

// One byte per pixel, Width × Height of them, as giflib holds the frame.
Bytes Raster(const SavedImage& image) {
    return Bytes(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
}

// Decodes the frame with our reader into a DIB and unpacks it to one byte per pixel; the width and
// height it reports are not used.
Bytes OurRaster(GifFrameCore& frame) {
    int w = 0, h = 0;
    return gif_files::DibRaster(frame.DecodeToDib(), w, h);
}

// One frame for our writer. bitCount is the DIB depth, trans is a palette colour or clNone for no
// transparency, delayMs is in milliseconds, and an empty comment means none.
struct SourceFrame {
    int width, height, bitCount;
    std::vector<uint32_t> palette;
    Bytes raster;
    GifPoint origin;
    uint32_t delayMs;
    TColor trans;
    uint8_t disposal;
    std::string comment;
};

// Each value is (i * 7 + row + seed) modulo colors, so every value is a valid index. For width 5,
// two colours and seed 0, pixel 1 is 7 % 2 = 1, and pixel 5, on row 1, is 36 % 2 = 0.
Bytes Pattern(int width, int height, int colors, int seed) {
    Bytes r(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>((i * 7 + i / width + seed) % colors);
    return r;
}

}  // namespace

// We save three frames of 1, 8 and 4 bits, with different origins, delays, disposals, a
// transparent colour and comments, and giflib reads them back field by field.
TEST(GifFileGiflib, GiflibReadsWhatWeSave) {
    std::vector<uint32_t> five = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
    std::vector<uint32_t> sixteen;
    for (uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0F);
    const SourceFrame frames[] = {
        {5, 4, 1, {0x000000, 0xFFFFFF}, Pattern(5, 4, 2, 0), {0, 0}, 120, 0xFFFFFF, 2, ""},
        {6, 3, 8, five, Pattern(6, 3, 5, 1), {2, 1}, 95, clNone, 0, "frame b"},
        {3, 3, 4, sixteen, Pattern(3, 3, 16, 2), {1, 4}, 0, clNone, 1, ""},
    };
    GifImageCore image;
    for (const SourceFrame& s : frames) {
        GifFrameCore& f =
            image.Frame(image.AppendFrameFromDib(MakeDib(s.width, s.height, s.bitCount, s.palette, s.raster), s.trans));
        f.Origin = s.origin;
        f.DelayMs = s.delayMs;
        f.DisposalCode = s.disposal;
        if (!s.comment.empty()) f.SetFrameComment({s.comment});
    }
    image.LoopAnimation = true;
    image.LoopCount = 4;
    image.SharedData->CommentLines = {"hello"};
    const Bytes file = WriteGif(image, false);

    Slurped g(file);
    ASSERT_NE(g.gif, nullptr);
    ASSERT_EQ(g.gif->ImageCount, 3);
    // The screen is the extent of all frames: width 6 + 2 from the second frame at x 2, height 3 +
    // 4 from the third frame at y 4.
    EXPECT_EQ(g.gif->SWidth, 6 + 2);
    EXPECT_EQ(g.gif->SHeight, 3 + 4);
    for (int i = 0; i < 3; ++i) {
        const SourceFrame& s = frames[i];
        const SavedImage& saved = g.gif->SavedImages[i];
        EXPECT_EQ(saved.ImageDesc.Left, s.origin.X) << i;
        EXPECT_EQ(saved.ImageDesc.Top, s.origin.Y) << i;
        EXPECT_EQ(Raster(saved), s.raster) << i;
        // A frame saved without a local map uses the global one, so colours are looked up in
        // whichever map giflib attached.
        const ColorMapObject* map = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : g.gif->SColorMap;
        for (size_t k = 0; k < s.palette.size(); ++k) EXPECT_EQ(MapColor(map, static_cast<int>(k)), s.palette[k]) << i;
        GraphicsControlBlock gcb{};
        ASSERT_EQ(DGifSavedExtensionToGCB(g.gif, i, &gcb), GIF_OK) << i;
        // GIF delays are stored in hundredths of a second, so 95 ms is stored as 9 and read back
        // as 90 ms, while 120 ms stays 120.
        EXPECT_EQ(gcb.DelayTime * 10, static_cast<int>(s.delayMs / 10 * 10)) << i;
        EXPECT_EQ(gcb.DisposalMode, s.disposal) << i;
        // The first frame's transparent colour 0xFFFFFF is entry 1 of its black-and-white palette;
        // the other frames have no transparent colour.
        EXPECT_EQ(gcb.TransparentColor, s.trans == clNone ? NO_TRANSPARENT_COLOR : 1) << i;
        EXPECT_EQ(BlockText(FindBlock(saved.ExtensionBlocks, saved.ExtensionBlockCount, COMMENT_EXT_FUNC_CODE)),
                  s.comment)
            << i;
    }
    const SavedImage& first = g.gif->SavedImages[0];
    // giflib attaches extensions read before an image to that image, so the loop block is found
    // among the first frame's blocks with the count of 4 set above.
    EXPECT_EQ(LoopCountOf(first.ExtensionBlocks, first.ExtensionBlockCount), 4);
    // The file comment is expected among the file's own blocks, where giflib keeps extensions read
    // after the last image.
    EXPECT_EQ(BlockText(FindBlock(g.gif->ExtensionBlocks, g.gif->ExtensionBlockCount, COMMENT_EXT_FUNC_CODE)), "hello");
}

// DuplicateBlackGif holds black at two palette indexes. giflib must see the stored index 255 for
// background and transparency, not the first matching black at 0.
TEST(GifFileGiflib, GiflibFindsTheStoredIndexesOfADuplicateColour) {
    // Black at 0 shows, black at 255 is transparent and the background;
    // saved as it stands and with every frame encoded anew.
    for (const bool reencode : {false, true}) {
        SCOPED_TRACE(reencode ? "encoded anew" : "as it stands");
        GifImageCore image;
        LoadGif(image, gif_files::DuplicateBlackGif(), true);
        // Decoding each frame and then dropping its code stream makes WriteGif encode the frame
        // again from its pixels.
        if (reencode)
            for (auto& frame : image.FrameList) {
                frame->Decode();
                frame->ImageItem->CodeStream.clear();
            }
        Slurped g(WriteGif(image, false));
        ASSERT_NE(g.gif, nullptr);
        ASSERT_EQ(g.gif->ImageCount, 2);
        // The background keeps its stored index 255, even though black also sits at 0.
        EXPECT_EQ(g.gif->SBackGroundColor, 255);
        // Frame 0 is transparent at 255, and frame 1 has no transparent colour.
        const int transparent[] = {255, NO_TRANSPARENT_COLOR};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Raster(g.gif->SavedImages[i]), gif_files::DuplicateBlackRaster(i)) << i;
            GraphicsControlBlock gcb{};
            ASSERT_EQ(DGifSavedExtensionToGCB(g.gif, i, &gcb), GIF_OK) << i;
            EXPECT_EQ(gcb.TransparentColor, transparent[i]) << i;
        }
    }
}

namespace {

// One frame written through giflib. It holds the position and size on the 8 by 6 screen, the
// transparent index or NO_TRANSPARENT_COLOR, the delay in hundredths and the raster at one byte
// per pixel.
struct GiflibFrame {
    int left, top, width, height;
    bool interlaced;
    int localColors;  // 0: the global map
    int delayHundredths, transparent, disposal;
    std::string comment;
    Bytes raster;  // top-down
};

// Makes a new giflib map of count entries. The seed shifts red, so local maps (seed 7) differ from
// the global map (seed 0). Channels wrap at 256 as GifByteType.
ColorMapObject* Map(int count, int seed) {
    ColorMapObject* map = GifMakeMapObject(count, nullptr);
    for (int i = 0; i < count; ++i)
        map->Colors[i] = {static_cast<GifByteType>(i * 30 + seed), static_cast<GifByteType>(i * 5),
                          static_cast<GifByteType>(255 - i)};
    return map;
}

// A file written by giflib: a global map of 4 colours, a loop extension
// (count `loops`) before the first frame and `trailing` after the last.
Bytes GiflibWrite(const std::vector<GiflibFrame>& frames, int loops, const std::string& trailing) {
    // The screen is 8 by 6, with 8 bits of colour resolution and background 0. maps owns the
    // global map and every local map, so all are freed once the file is closed.
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteBytes, &error);
    EGifSetGifVersion(gif, true);
    std::vector<ColorMapObject*> maps = {Map(4, 0)};
    bool ok = EGifPutScreenDesc(gif, 8, 6, 8, 0, maps[0]) == GIF_OK;
    for (size_t n = 0; n < frames.size() && ok; ++n) {
        const GiflibFrame& f = frames[n];
        if (n == 0 && loops >= 0) {
            // The loop sub-block is 1, then the count low byte first, so 65535 gives {1, 255,
            // 255}.
            unsigned char loop[3] = {1, static_cast<unsigned char>(loops), static_cast<unsigned char>(loops >> 8)};
            ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                 EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
                 EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
        }
        // A frame comment goes before that frame's control block, so giflib attaches it to the
        // frame.
        if (!f.comment.empty()) ok = ok && EGifPutComment(gif, f.comment.c_str()) == GIF_OK;
        // The fields in giflib's order: disposal, no user input, delay in hundredths, transparent
        // index.
        GraphicsControlBlock gcb{f.disposal, false, f.delayHundredths, f.transparent};
        GifByteType control[4];
        const size_t length = EGifGCBToExtension(&gcb, control);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), control) == GIF_OK;
        // emplace_back returns a reference to the stored pointer, so the new map is kept for
        // freeing and also passed to the image descriptor.
        ColorMapObject* local = f.localColors ? maps.emplace_back(Map(f.localColors, 7)) : nullptr;
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, local) == GIF_OK;
        // Rows in the order they are stored.
        int pass = 0;
        // Interlaced rows follow the order that NextInterlacedRow gives from a row and the pass it
        // updates. ok stops the loop at the first line that fails.
        for (int row = 0; ok && row < f.height; row = f.interlaced ? NextInterlacedRow(row, f.height, pass) : row + 1)
            ok = EGifPutLine(gif, const_cast<GifByteType*>(f.raster.data()) + row * f.width, f.width) == GIF_OK;
    }
    // A comment after the last frame, which giflib's reader keeps with the file rather than with a
    // frame.
    if (!trailing.empty()) ok = ok && EGifPutComment(gif, trailing.c_str()) == GIF_OK;
    // EGifCloseFile is evaluated first, so it runs even after an earlier failure; the maps are
    // freed before the throw.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    for (ColorMapObject* map : maps) GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib could not write the file");
    return out;
}

}  // namespace

// giflib writes three frames: one using the global map, one interlaced with an 8-colour local map,
// and one interlaced with a 256-colour local map and transparent index 200. For each loop case we
// load the file, then save it again for giflib to read.
TEST(GifFileGiflib, GiflibFilesLoadWithTheirFields) {
    const std::vector<GiflibFrame> frames = {
        {0, 0, 8, 6, false, 0, 30, 3, 1, "first", Pattern(8, 6, 4, 0)},
        {2, 1, 4, 5, true, 8, 7, NO_TRANSPARENT_COLOR, 0, "", Pattern(4, 5, 8, 3)},
        {1, 1, 6, 4, true, 256, 0, 200, 3, "third", Pattern(6, 4, 256, 1)},
    };
    struct Case {
        int loops;
        int expectLoop;
    } cases[] = {{0, 0}, {65535, 30000}, {-1, -1}};
    for (const Case& c : cases) {
        const Bytes file = GiflibWrite(frames, c.loops, "the end");
        GifImageCore image;
        LoadGif(image, file, true);
        ASSERT_EQ(image.FrameCount(), 3);
        EXPECT_EQ(image.LogicalWidth, 8);
        EXPECT_EQ(image.LogicalHeight, 6);
        EXPECT_EQ(image.SharedData->GlobalColors.Count, 4);
        EXPECT_EQ(image.LoopAnimation, c.expectLoop >= 0);
        if (c.expectLoop >= 0) {
            EXPECT_EQ(image.LoopCount, c.expectLoop);
        }
        // The comment after the last frame becomes the file's comment lines.
        EXPECT_EQ(image.SharedData->CommentLines, std::vector<std::string>{"the end"});
        for (int i = 0; i < 3; ++i) {
            const GiflibFrame& f = frames[i];
            GifFrameCore& ours = image.Frame(i);
            EXPECT_EQ(ours.Origin.X, f.left);
            EXPECT_EQ(ours.Origin.Y, f.top);
            EXPECT_EQ(ours.ImageItem->PixelWidth, f.width);
            EXPECT_EQ(ours.IsInterlaced, f.interlaced);
            EXPECT_EQ(ours.HasLocalTable ? ours.ImageItem->FrameColors.Count : 0, f.localColors);
            // Delays are hundredths times ten, so the first frame's 30 loads as 300 ms.
            EXPECT_EQ(ours.DelayMs, static_cast<uint32_t>(f.delayHundredths * 10));
            EXPECT_EQ(ours.DisposalCode, f.disposal);
            // The transparent colour must map back to the index giflib stored, including
            // NO_TRANSPARENT_COLOR for the frame that has none.
            EXPECT_EQ(ColorIndexOf(ours.ImageItem->FrameColors, ours.TransColor), f.transparent);
            const auto* comment = ours.FrameComment(false);
            // Only the first comment line is compared, and a missing comment counts as empty.
            EXPECT_EQ(comment ? (*comment)[0] : "", f.comment);
            EXPECT_EQ(OurRaster(ours), f.raster) << i;
        }

        // Saved again, giflib finds the same.
        Slurped g(WriteGif(image, false));
        ASSERT_NE(g.gif, nullptr);
        ASSERT_EQ(g.gif->ImageCount, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Raster(g.gif->SavedImages[i]), frames[i].raster) << i;
            EXPECT_EQ(g.gif->SavedImages[i].ImageDesc.Interlace, frames[i].interlaced) << i;
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(g.gif, i, &gcb);
            EXPECT_EQ(gcb.DelayTime, frames[i].delayHundredths);
            EXPECT_EQ(gcb.TransparentColor, frames[i].transparent);
        }
        const SavedImage& first = g.gif->SavedImages[0];
        // Saving again keeps the loop count, and writes no block where none was loaded.
        EXPECT_EQ(LoopCountOf(first.ExtensionBlocks, first.ExtensionBlockCount), c.expectLoop);
    }
}

// Files that giflib refuses must also fail to load here, and our loader must give the listed
// message.
TEST(GifFileGiflib, FilesGiflibRefusesFailHereWithAClearError) {
    const Bytes good =
        GiflibWrite({{0, 0, 8, 6, false, 0, 0, NO_TRANSPARENT_COLOR, 0, "", Pattern(8, 6, 4, 0)}}, -1, "");
    // 13 bytes of header and screen descriptor, plus a global table of 4 colours at 3 bytes each,
    // make 25.
    const size_t afterTable = 13 + 4 * 3;
    Bytes wrongRecord(good.begin(), good.begin() + afterTable);
    // An X where a record introducer belongs.
    wrongRecord.push_back('X');
    wrongRecord.insert(wrongRecord.end(), good.begin() + afterTable, good.end());
    // The control extension is 8 bytes (introducer, label, size, 4 data bytes, terminator), so
    // descriptor is the first byte after ','. Cutting the file 5 bytes later leaves the 9-byte
    // descriptor short.
    const size_t descriptor = afterTable + 8 + 1;  // after the control extension and ','
    struct Case {
        const char* name;
        Bytes file;
        std::string message;
    } cases[] = {
        {"not a GIF", Bytes{'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "Unknown GIF version"},
        {"signature cut short", Bytes(good.begin(), good.begin() + 4), "Unknown GIF version"},
        {"unknown block", wrongRecord, "Stream read error"},
        {"image descriptor cut short", Bytes(good.begin(), good.begin() + descriptor + 5), "Stream read error"},
    };
    for (const Case& c : cases) {
        Slurped g(c.file);
        EXPECT_EQ(g.gif, nullptr) << c.name << ": giflib reads it";
        GifImageCore image;
        EXPECT_EQ(ErrorOf([&] { LoadGif(image, c.file, true); }), c.message) << c.name;
    }
}

/*
 * Checks the canvas against the bits of a DIB: what the canvas draws is read back straight from
 * memory, and what is written to memory is read back through the canvas. The tests cover DIB
 * creation at each depth and the sizes it refuses, colour tables at 8 bits, pen width and style,
 * text drawing and measuring, CanvasBinding's scope, and the focus rectangle. BitsPixel reads 4
 * bytes per pixel, so it and CountPixels are used only on 32-bit DIBs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "DibBitmap.h"
#include "Graphics.h"

using namespace velfw;
using testing_support::DibBitmap;

namespace {

// A 32-bit pixel of a DIB read straight from its bits, as 0x00BBGGRR.
TColor BitsPixel(DibBitmap& dib, int x, int y) {
    // Each pixel takes 4 bytes, so pixel x starts at byte x*4 of its row; for x = 5 that is byte
    // 20, which is why the writes below index 5 * 4.
    const uint8_t* p = dib.ScanLine(y) + static_cast<size_t>(x) * 4;  // blue, green, red, unused
    // Blue goes to the high byte and red to the low one, so the bytes FF,00,00 read as 0xFF0000.
    return static_cast<TColor>(p[0]) << 16 | static_cast<TColor>(p[1]) << 8 | p[2];
}

// A 32-bit DIB painted white, and its canvas.
TCanvas& WhiteDib(DibBitmap& dib, int width, int height) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void; a failed Create is recorded and the test goes on.
    EXPECT_TRUE(dib.Create(width, height, 32));
    // Every pixel starts white, so a count of any other colour starts at zero.
    dib.Canvas().FillRect(RECT{0, 0, width, height}, clWhite);
    return dib.Canvas();
}

// Counts the pixels in r equal to color, with right and bottom exclusive; a row outside the DIB
// makes ScanLine throw.
int CountPixels(DibBitmap& dib, const RECT& r, TColor color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += BitsPixel(dib, x, y) == color;
    return n;
}

}  // namespace

TEST(Canvas, DibBitsAreTheCanvasPixelsTopRowFirst) {
    DibBitmap dib;
    ASSERT_TRUE(dib.Create(7, 3, 32));
    // 7 pixels of 4 bytes is 28, already a multiple of 4, so the row has no padding.
    EXPECT_EQ(dib.Stride(), 28u);
    dib.Canvas().FillRect(RECT{0, 0, 7, 3}, clWhite);
    dib.Canvas().SetPixel(1, 0, clRed);
    EXPECT_EQ(BitsPixel(dib, 1, 0), clRed) << "row 0 is the top one";
    // Written through the bits, read through the canvas.
    uint8_t* row = dib.ScanLine(2);
    row[5 * 4 + 0] = 0xFF;  // blue
    row[5 * 4 + 1] = 0;
    row[5 * 4 + 2] = 0;
    EXPECT_EQ(dib.Canvas().Pixel(5, 2), clBlue);
    // Only rows 0 to height-1 are valid; 3 is one past the bottom here.
    EXPECT_THROW(dib.ScanLine(3), Exception);
    EXPECT_THROW(dib.ScanLine(-1), Exception);
}

TEST(Canvas, DibDepthsAndBadSizes) {
    // Rows are rounded up to whole 4-byte words: at 9 pixels, 1 bit needs 2 bytes and gets 4, 4
    // bits needs 5 and gets 8, 8 bits needs 9 and gets 12, 24 bits needs 27 and gets 28. Depths up
    // to 8 bits have 2^bits palette entries. 16 bits, zero width, negative height and 65536x65536
    // at 32 bits are all refused.
    struct Case {
        int width, height, bits;
        bool made;
        size_t stride;
        int palette;
    } cases[] = {
        {9, 2, 1, true, 4, 2},   {9, 2, 4, true, 8, 16},  {9, 2, 8, true, 12, 256},
        {9, 2, 24, true, 28, 0}, {9, 2, 32, true, 36, 0}, {0, 2, 8, false, 0, 0},
        {9, -1, 8, false, 0, 0}, {9, 2, 16, false, 0, 0}, {65536, 65536, 32, false, 0, 0},
    };
    for (const Case& c : cases) {
        DibBitmap dib;
        EXPECT_EQ(dib.Create(c.width, c.height, c.bits), c.made) << c.width << "x" << c.height << "x" << c.bits;
        EXPECT_EQ(dib.Stride(), c.stride);
        EXPECT_EQ(dib.PaletteSize(), c.palette);
        EXPECT_EQ(dib.Empty(), !c.made);
        // A refused size leaves the DIB empty, with no bits, stride 0 and no palette.
        if (!c.made) {
            EXPECT_EQ(dib.Bits(), nullptr);
        }
    }
}

TEST(Canvas, PaletteIndexesBecomeColours) {
    DibBitmap dib;
    ASSERT_TRUE(dib.Create(4, 2, 8));
    // RGBQUAD is ordered blue, green, red, reserved, so {0,0,255,0} is red.
    RGBQUAD colors[3] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};  // black, red, green
    ASSERT_TRUE(dib.SetPalette(colors, 3));
    EXPECT_EQ(dib.PaletteEntry(1).rgbRed, 255);
    std::memset(dib.Bits(), 0, dib.Stride() * 2);
    // At 8 bits each pixel is one byte holding a palette index; byte 2 of row 0 is pixel (2,0),
    // set to entry 1.
    dib.ScanLine(0)[2] = 1;
    dib.ScanLine(1)[3] = 2;
    EXPECT_EQ(dib.Canvas().Pixel(2, 0), clRed);
    EXPECT_EQ(dib.Canvas().Pixel(3, 1), TColor(0x00FF00));
    EXPECT_EQ(dib.Canvas().Pixel(0, 0), clBlack);
    std::vector<RGBQUAD> tooMany(257);
    // A table of more than 256 entries, a null table, and a DIB deeper than 8 bits are all
    // refused.
    EXPECT_FALSE(dib.SetPalette(tooMany.data(), 257));
    EXPECT_FALSE(dib.SetPalette(nullptr, 1));
    DibBitmap deep;
    ASSERT_TRUE(deep.Create(2, 2, 24));
    EXPECT_FALSE(deep.SetPalette(colors, 1)) << "no colour table above 8 bits";
}

TEST(Canvas, PenWidthColourAndStyle) {
    DibBitmap dib;
    TCanvas& c = WhiteDib(dib, 40, 40);
    c.Pen().SetColor(clRed);
    c.Pen().SetWidth(5);
    c.MoveTo(5, 20);
    // A horizontal line through y = 20; at width 5 it covers two rows on each side.
    c.LineTo(35, 20);
    // A 5-pixel line: rows 18 to 22 are red across the middle, 15 and 25 not.
    for (int y = 18; y <= 22; ++y) EXPECT_EQ(BitsPixel(dib, 20, y), clRed) << y;
    EXPECT_EQ(BitsPixel(dib, 20, 15), clWhite);
    EXPECT_EQ(BitsPixel(dib, 20, 25), clWhite);
    c.Pen().SetStyle(TPenStyle::psClear);
    c.Pen().SetWidth(1);
    c.MoveTo(5, 30);
    c.LineTo(35, 30);
    // Rows 29 to 31 around the line at y = 30.
    EXPECT_EQ(CountPixels(dib, RECT{0, 29, 40, 32}, clRed), 0) << "a clear pen draws nothing";
}

TEST(Canvas, TextIsDrawnInItsColourWithinItsExtent) {
    DibBitmap dib;
    TCanvas& c = WhiteDib(dib, 200, 60);
    c.Font().SetName("Arial");
    c.Font().SetSize(12);
    const std::string text = "Velunor";
    // The width and height are measured with the Arial 12 font set above, and the box below is
    // built from them.
    const int w = c.TextWidth(text), h = c.TextHeight(text);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 5);
    c.TextOut(10, 10, text, clRed);
    const RECT box{10, 10, 10 + w, 10 + h};
    EXPECT_GT(CountPixels(dib, box, clRed), 10) << "red ink in the text's box";
    EXPECT_EQ(CountPixels(dib, RECT{0, 10 + h, 200, 60}, clRed), 0) << "nothing below it";
    // Two pixels of slack right of the measured width allow for ink that overhangs it.
    EXPECT_EQ(CountPixels(dib, RECT{10 + w + 2, 0, 200, 60}, clRed), 0) << "nothing right of it";

    // A bigger font is wider; bold is at least as wide.
    c.Font().SetSize(24);
    const int big = c.TextWidth(text);
    EXPECT_GT(big, w);
    c.Font().SetStyle(fsBold);
    EXPECT_GE(c.TextWidth(text), big);

    // The DC is left as it was found: no font of ours stays selected.
    HGDIOBJ before = ::GetCurrentObject(c.Handle(), OBJ_FONT);
    c.TextOut(0, 0, "x", clRed);
    EXPECT_EQ(::GetCurrentObject(c.Handle(), OBJ_FONT), before);
}

TEST(Canvas, DrawTextMeasuresWithCalcRect) {
    DibBitmap dib;
    TCanvas& c = WhiteDib(dib, 200, 40);
    // DrawText measures with DT_CALCRECT and draws nothing then.
    RECT calc{0, 0, 0, 0};
    const int height = c.DrawText("two\nlines", calc, DT_CALCRECT);
    EXPECT_EQ(height, calc.bottom);
    // Two lines must measure at least twice one line's height, less one pixel of slack.
    EXPECT_GE(calc.bottom, 2 * c.TextHeight("x") - 1);
    EXPECT_GT(calc.right, 0);
}

TEST(Canvas, ABindingDrawsOnItsDcForTheScopeAndLeavesNoneAfterIt) {
    DibBitmap dib;
    ASSERT_TRUE(dib.Create(4, 4, 32));
    // The binding is tried once ending normally and once unwound by a throw; both must leave the
    // canvas with no handle.
    for (const bool fails : {false, true}) {
        TCanvas canvas;
        try {
            const CanvasBinding bound(canvas, dib.Canvas().Handle());
            EXPECT_EQ(canvas.Handle(), dib.Canvas().Handle());
            canvas.FillRect(RECT{0, 0, 4, 4}, fails ? clRed : clBlue);
            if (fails) throw std::runtime_error("drawing failed");
        } catch (const std::runtime_error&) {
        }
        // The fill stays in the DIB after the binding ends.
        EXPECT_EQ(BitsPixel(dib, 3, 3), fails ? clRed : clBlue);
        EXPECT_EQ(canvas.Handle(), nullptr) << (fails ? "unwound" : "ended");
    }
}

TEST(Canvas, TheFocusRectangleIsDottedAndLeavesItsColoursInTheDc) {
    DibBitmap dib;
    TCanvas& canvas = WhiteDib(dib, 12, 12);
    ::SetTextColor(canvas.Handle(), RGB(200, 0, 0));
    ::SetBkColor(canvas.Handle(), RGB(0, 0, 200));
    const RECT focus{2, 2, 10, 10};
    canvas.DrawFocusRect(focus);
    // What a control draws after its focus rectangle is drawn in these.
    EXPECT_EQ(::GetTextColor(canvas.Handle()), RGB(0, 0, 0));
    EXPECT_EQ(::GetBkColor(canvas.Handle()), RGB(255, 255, 255));
    const int black = CountPixels(dib, focus, clBlack);
    EXPECT_EQ(black + CountPixels(dib, focus, clWhite), 8 * 8) << "black dots on the white, nothing else";
    // The outline of the 8x8 square has 4*8-4 = 28 pixels, because the four corners are shared.
    const int outline = 4 * 8 - 4;
    EXPECT_GT(black, outline / 4) << "dotted";
    EXPECT_LT(black, outline) << "dotted, not solid";
    EXPECT_EQ(CountPixels(dib, RECT{3, 3, 9, 9}, clWhite), 6 * 6) << "nothing inside";
    // Drawn again, the dots invert back.
    canvas.DrawFocusRect(focus);
    // A second draw restores every one of the 144 pixels to white.
    EXPECT_EQ(CountPixels(dib, RECT{0, 0, 12, 12}, clWhite), 12 * 12);
}

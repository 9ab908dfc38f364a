// A device-independent bitmap whose pixels a test reads and writes directly:
// rows top first, each Stride() bytes apart, in 1, 4, 8, 24 or 32 bits per
// pixel; a colour table for the first three. Its canvas draws on the same
// pixels, so what the code under test drew there can be read back exactly.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "Graphics.h"
#include "WinHandles.h"

namespace testing_support {

class DibBitmap {
public:
    DibBitmap() = default;
    DibBitmap(const DibBitmap&) = delete;
    DibBitmap& operator=(const DibBitmap&) = delete;
    ~DibBitmap();
    // False, leaving the bitmap empty, for a size or depth it cannot have.
    // A new colour table is black throughout.
    bool Create(int width, int height, int bitsPerPixel);
    bool Empty() const { return !image_; }
    size_t Stride() const { return stride_; }
    // The pixels, after the drawing queued on the canvas has been done.
    uint8_t* Bits();
    // Row y, top first; raises for a row outside the bitmap.
    uint8_t* ScanLine(int y);
    // Sets the colour table from its first entry; false without one or for
    // more entries than the depth has.
    bool SetPalette(const RGBQUAD* colors, int count);
    int PaletteSize() const;
    RGBQUAD PaletteEntry(int index) const;
    velfw::TCanvas& Canvas() { return canvas_; }

private:
    void Release();
    int height_ = 0, bitsPerPixel_ = 0;
    size_t stride_ = 0;
    uint8_t* bits_ = nullptr;
    velfw::BitmapDc image_;
    velfw::TCanvas canvas_;
};

}  // namespace testing_support

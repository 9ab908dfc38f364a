/*
 * Wraps a DIB section and the device context that holds it, so a test reaches the same pixels by
 * pointer and through a canvas. Create checks the size, makes the section with an all-black colour
 * table, then records height, depth and row stride. Release undoes all of that and runs first in
 * both Create and the destructor. Bits flushes queued GDI drawing before it hands out the pixel
 * pointer, and ScanLine and the palette calls build on it and on the recorded depth.
 */
#include "DibBitmap.h"

#include <vector>

#include "BmpFormat.h"
#include "SysUtils.h"

namespace testing_support {

DibBitmap::~DibBitmap() { Release(); }

void DibBitmap::Release() {
    // The canvas lets go of the device context before the context itself is destroyed on the next
    // line.
    canvas_.SetHandle(nullptr);
    image_.reset();
    bits_ = nullptr;
    height_ = bitsPerPixel_ = 0;
    stride_ = 0;
}

bool DibBitmap::Create(int width, int height, int bitsPerPixel) {
    Release();
    // A zero image size rejects an impossible width, height or depth before anything is made, and
    // the object stays empty from the Release above.
    if (velfw::DibImageSize(width, height, bitsPerPixel) == 0) return false;
    const std::vector<RGBQUAD> black(static_cast<size_t>(velfw::DibPaletteSize(bitsPerPixel)), RGBQUAD{0, 0, 0, 0});
    void* bits = nullptr;
    HBITMAP made = velfw::CreateDibSection(width, height, bitsPerPixel, black, &bits);
    velfw::BitmapDc image = velfw::TakeBitmap(made);
    // Nothing is stored until both the context and the pixel pointer exist, so a failure leaves
    // the object exactly as Release left it.
    if (!image || !bits) return false;
    image_ = std::move(image);
    bits_ = static_cast<uint8_t*>(bits);
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    stride_ = velfw::DibStride(width, bitsPerPixel);
    canvas_.SetHandle(image_.dc());
    return true;
}

uint8_t* DibBitmap::Bits() {
    // GDI may still hold drawing queued for the section.
    if (bits_) ::GdiFlush();
    return bits_;
}

uint8_t* DibBitmap::ScanLine(int y) {
    if (!bits_ || y < 0 || y >= height_)
        throw velfw::Exception("Scan line index out of range (" + velfw::IntToStr(y) + ")");
    // The row offset is y times the stride; for example, row 3 with a 32-byte stride starts 96
    // bytes in.
    return Bits() + static_cast<size_t>(y) * stride_;
}

// Zero while empty, so SetPalette and PaletteEntry reject every index then.
int DibBitmap::PaletteSize() const { return bits_ ? velfw::DibPaletteSize(bitsPerPixel_) : 0; }

bool DibBitmap::SetPalette(const RGBQUAD* colors, int count) {
    if (!colors || count <= 0 || count > PaletteSize()) return false;
    // The table is always written from entry 0, and the call counts as done only when the system
    // reports all `count` entries set.
    return ::SetDIBColorTable(image_.dc(), 0, static_cast<UINT>(count), colors) == static_cast<UINT>(count);
}

RGBQUAD DibBitmap::PaletteEntry(int index) const {
    RGBQUAD entry{};
    // An index outside the table, or any index on an empty bitmap, gives an all-zero entry.
    if (index >= 0 && index < PaletteSize()) ::GetDIBColorTable(image_.dc(), static_cast<UINT>(index), 1, &entry);
    return entry;
}

}  // namespace testing_support

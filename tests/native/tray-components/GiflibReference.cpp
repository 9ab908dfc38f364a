/*
 * Test helpers built on giflib. They encode and decode single-image files through in-memory
 * callbacks, and convert between top-down rasters of one byte per pixel and bottom-up packed DIB
 * rows. They also wrap a bare code stream in a minimal file, or cut one out of a file. Both
 * EncodeFile and DecodeFile visit rows in the same stored order, taken from kx::NextInterlacedRow
 * for interlaced images.
 */
#include "GiflibReference.h"

#include <gif_lib.h>

#include <cstring>
#include <stdexcept>

#include "BmpFormat.h"
#include "KxGIFCodec.h"

namespace giflib_reference {

namespace {

// Output callback for giflib: appends each chunk to the Bytes in UserData and always reports all n
// bytes as written.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

struct Source {
    const Bytes* bytes;
    size_t pos;
};

// Input callback for giflib: near the end it returns fewer than n bytes, and 0 once pos reaches
// the size.
int ReadFromBytes(GifFileType* gif, GifByteType* data, int n) {
    auto* src = static_cast<Source*>(gif->UserData);
    size_t k = std::min(static_cast<size_t>(n), src->bytes->size() - src->pos);
    std::memcpy(data, src->bytes->data() + src->pos, k);
    src->pos += k;
    return static_cast<int>(k);
}

// Rows in the order they are stored.
std::vector<int> StoredRowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    int pass = 0;
    for (int row = 0; row < height; row = interlaced ? kx::NextInterlacedRow(row, height, pass) : row + 1)
        rows.push_back(row);
    return rows;
}

// Writes the value low byte first, like every 16-bit field in a GIF.
void Put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

// Writes one image at 0,0 filling a screen of the same size, with a global map of 2^colorBits
// entries and no local map. Each row is copied into line because EGifPutLine takes a writable
// pointer. The file is closed even after a failure, and the map is freed before any throw.
Bytes EncodeFile(int width, int height, int colorBits, bool interlaced, const Bytes& raster) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    ColorMapObject* map = GifMakeMapObject(1 << colorBits, nullptr);
    bool ok = EGifPutScreenDesc(gif, width, height, colorBits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
    Bytes line(static_cast<size_t>(width));
    for (int row : StoredRowOrder(height, interlaced)) {
        if (!ok) break;
        std::memcpy(line.data(), raster.data() + static_cast<size_t>(row) * width, line.size());
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("giflib could not write the image");
    return out;
}

// Reads only the first image. Extensions before it are skipped, and its rows land at their own
// positions in a top-down raster. Returns false when giflib cannot open the file, meets some other
// record first, or fails on a line.
bool DecodeFile(const Bytes& file, int& width, int& height, Bytes& raster) {
    Source src{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&src, ReadFromBytes, &error);
    if (!gif) return false;
    bool ok = false;
    GifRecordType type;
    while (DGifGetRecordType(gif, &type) == GIF_OK) {
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
            // Reads sub-blocks until giflib hands back a null block after the last one, or fails.
            while (block && DGifGetExtensionNext(gif, &block) == GIF_OK) {
            }
            continue;
        }
        // Any record other than an image descriptor, such as the trailer, ends the search with ok
        // still false.
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) != GIF_OK) break;
        width = gif->Image.Width;
        height = gif->Image.Height;
        raster.assign(static_cast<size_t>(width) * height, 0);
        ok = true;
        for (int row : StoredRowOrder(height, gif->Image.Interlace)) {
            if (DGifGetLine(gif, raster.data() + static_cast<size_t>(row) * width, width) != GIF_OK) {
                ok = false;
                break;
            }
        }
        break;
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// Raster row y goes to DIB row height - 1 - y, because DIB rows run bottom-up. The buffer starts
// at zero and pixels are ORed in. At 4 bits an even x fills the high nibble, so the values 3 and 5
// give 0x35. At 1 bit, x 0 is the top bit. Every value must fit the depth.
Bytes ToDib(const Bytes& raster, int width, int height, int bitCount) {
    const uint64_t stride = velfw::DibRowBytes(width, bitCount);
    Bytes dib(stride * static_cast<uint64_t>(height));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.data() + (height - 1 - y) * stride;
        const uint8_t* src = raster.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (bitCount == 8)
                row[x] = src[x];
            else if (bitCount == 4)
                row[x / 2] |= static_cast<uint8_t>((x & 1) ? src[x] : src[x] << 4);
            else
                row[x / 8] |= static_cast<uint8_t>(src[x] << (7 - x % 8));
        }
    }
    return dib;
}

// The inverse of ToDib: reads pixels back from the same nibble and bit positions in the bottom-up
// rows.
Bytes FromDib(const Bytes& dib, int width, int height, int bitCount) {
    const uint64_t stride = velfw::DibRowBytes(width, bitCount);
    Bytes raster(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = dib.data() + (height - 1 - y) * stride;
        uint8_t* dst = raster.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            if (bitCount == 8)
                dst[x] = row[x];
            else if (bitCount == 4)
                dst[x] = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
            else
                dst[x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return raster;
}

// Builds a GIF87a file with one image. The screen byte sets the global table flag, the colour
// resolution and the table size, all from colorBits, so 8 bits give 0xF7 and a table of 256 grey
// entries. The image descriptor sits at 0,0 with only the interlace bit 0x40 set. codeStream goes
// in unchanged, so it must start with the minimum code size and end with the zero block.
Bytes WrapCodeStream(int width, int height, int colorBits, bool interlaced, const Bytes& codeStream) {
    Bytes out{'G', 'I', 'F', '8', '7', 'a'};
    Put16(out, width);
    Put16(out, height);
    out.push_back(static_cast<uint8_t>(0x80 | (colorBits - 1) << 4 | (colorBits - 1)));
    out.push_back(0);  // background
    out.push_back(0);  // aspect
    for (int i = 0; i < (1 << colorBits); ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    out.push_back(',');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(interlaced ? 0x40 : 0x00);
    out.insert(out.end(), codeStream.begin(), codeStream.end());
    out.push_back(';');
    return out;
}

// Skips the 13-byte header and a global table of 3 × 2^(n + 1) bytes, where n is the low three
// bits of byte 10; with n = 1 the table is 12 bytes. It then skips any extensions, the 10-byte
// image descriptor and its local table. Returns the bytes from the minimum code size byte through
// the zero block that ends the image data.
Bytes ExtractCodeStream(const Bytes& file) {
    size_t pos = 13;
    if (file.size() < pos) throw std::runtime_error("not a GIF file");
    if (file[10] & 0x80) pos += 3u << ((file[10] & 7) + 1);
    // After '!' and the label, each sub-block is a length byte followed by that many bytes, and a
    // zero length ends the extension.
    while (pos < file.size() && file[pos] == '!') {  // extensions: label, then sub-blocks
        pos += 2;
        while (pos < file.size() && file[pos] != 0) pos += file[pos] + 1u;
        ++pos;
    }
    if (pos + 10 > file.size() || file[pos] != ',') throw std::runtime_error("no image descriptor");
    const uint8_t packed = file[pos + 9];
    pos += 10;
    if (packed & 0x80) pos += 3u << ((packed & 7) + 1);
    // start keeps the minimum code size byte, and pos moves on to the first sub-block.
    const size_t start = pos++;
    while (pos < file.size() && file[pos] != 0) pos += file[pos] + 1u;
    if (pos >= file.size()) throw std::runtime_error("code stream cut short");
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(start),
                 file.begin() + static_cast<std::ptrdiff_t>(pos + 1));
}

}  // namespace giflib_reference

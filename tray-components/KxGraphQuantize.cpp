/*
 * Reduces a 24-bit BMP file image to 8 bits per pixel with a colour table. ReduceDib24To8 checks
 * the image, runs one of six methods on its pixel area in place, and copies the packed 8-bit rows
 * and the table into a new block. Popularity keeps the most frequent colours found through a hash.
 * Median cut splits 4-bit colour cells into boxes. The cube, channel and grey methods map each
 * pixel on its own, either through the nearest-level tables or by fixed arithmetic, using the
 * shared row walk of MapRows24To8.
 */
#include "KxGraphQuantize.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "LibraryErrors.h"

namespace kx {

using velfw::CheckedImageSize;
using velfw::DibHeader;
using velfw::DibRowBytes;
using velfw::kBmpFileHeaderSize;
using velfw::kBmpInfoHeaderSize;

TColorReduction DefaultColorReduction = crPopularity;

namespace {

template <size_t N>
constexpr std::array<uint8_t, 256> NearestLevels(const std::array<uint8_t, N>& levels) {
    std::array<uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int i = 1; i < static_cast<int>(N); ++i) {
            auto d = [&](int k) { return v > levels[k] ? v - levels[k] : levels[k] - v; };
            if (d(i) < d(best)) best = i;
        }
        t[v] = static_cast<uint8_t>(best);
    }
    return t;
}

constexpr std::array<uint8_t, 4> kL4{0, 85, 170, 255};
constexpr std::array<uint8_t, 6> kL6{0, 51, 102, 153, 204, 255};
constexpr std::array<uint8_t, 7> kL7{0, 43, 85, 128, 170, 213, 255};
constexpr std::array<uint8_t, 8> kL8{0, 36, 73, 109, 146, 182, 219, 255};

void CheckWanted(int wanted) {
    if (wanted < 1 || wanted > 256) throw velfw::EInvalidGraphicOperation("Colour count must be from 1 to 256");
}

// Rows of the 24-bit source and of the 8-bit result, in storage order.
struct Rows {
    // A zero or negative size gives no rows; the strides and the whole 24-bit size pass through
    // CheckedImageSize before any pixel is read.
    explicit Rows(const DibHeader& h)
        : width(h.width > 0 ? static_cast<uint32_t>(h.width) : 0u),
          height(h.height > 0 ? static_cast<uint32_t>(h.height) : 0u),
          stride24(CheckedImageSize(DibRowBytes(width, 24))),
          stride8(CheckedImageSize(DibRowBytes(width, 8))) {
        CheckedImageSize(stride24 * height);
    }
    uint32_t width, height;
    uint64_t stride24, stride8;
};

// One row procedure per row: each pixel's blue, green, red to one index.
template <typename Map>
void MapRows24To8(const DibHeader& header, const uint8_t* src, uint8_t* dst, Map map) {
    // Row y's 8-bit bytes start at y * stride8, never past source bytes already read, since
    // stride8 is at most stride24 and each pixel is read before its index is written; src and dst
    // may be the same buffer.
    Rows r(header);
    for (uint32_t y = 0; y < r.height; ++y) {
        const uint8_t* s = src + y * r.stride24;
        uint8_t* d = dst + y * r.stride8;
        for (uint32_t x = 0; x < r.width; ++x, s += 3) d[x] = map(s[0], s[1], s[2], y, x);
        // The rest of the row, up to the stride, is zeroed.
        for (uint64_t x = r.width; x < r.stride8; ++x) d[x] = 0;
    }
}

void FillUnused(ColorTable& table, size_t from) {
    for (size_t i = from; i < table.size(); ++i) table[i] = {128, 128, 128, 128};
}

// The popularity method's colour table: masked colours with their counts,
// found through an open-addressed hash.
class PopularColors {
public:
    // At most 2049 distinct masked colours; with 5191 slots the table stays under half full, so
    // every probe reaches an empty slot.
    static constexpr size_t kEntries = 2049;
    static constexpr uint32_t kSlots = 5191;

    struct Entry {
        uint8_t blue, green, red, index;
        uint32_t count;
    };

    PopularColors(uint8_t redMask, uint8_t greenMask, uint8_t blueMask)
        : redMask(redMask), greenMask(greenMask), blueMask(blueMask) {}

    uint8_t redMask, greenMask, blueMask;
    std::vector<Entry> entries;

    // False when a colour more than the table holds turns up.
    bool Count(const Rows& r, const uint8_t* src) {
        // Each call starts afresh, so a retry after CoarsenMasks recounts every pixel under the
        // new masks.
        entries.clear();
        std::fill(std::begin(slots_), std::end(slots_), kEmpty);
        for (uint32_t y = 0; y < r.height; ++y) {
            const uint8_t* s = src + y * r.stride24;
            for (uint32_t x = 0; x < r.width; ++x, s += 3) {
                uint16_t& slot = Find(s);
                if (slot != kEmpty) {
                    ++entries[slot].count;
                    continue;
                }
                // A colour that would be the 2050th makes the count fail.
                if (entries.size() == kEntries) return false;
                slot = static_cast<uint16_t>(entries.size());
                // Every entry starts with count 1, so a count of 0 later marks an entry already
                // picked.
                entries.push_back({Masked(s[0], blueMask), Masked(s[1], greenMask), Masked(s[2], redMask), 0, 1});
            }
        }
        return true;
    }

    // Meant for a colour that Count saw under the same masks; Find masks the pixel again.
    uint8_t IndexOf(const uint8_t* bgr) { return entries[Find(bgr)].index; }

private:
    static constexpr uint16_t kEmpty = 0xFFFF;
    static uint8_t Masked(uint8_t v, uint8_t mask) { return v & mask; }

    uint16_t& Find(const uint8_t* bgr) {
        const uint8_t b = bgr[0] & blueMask, g = bgr[1] & greenMask, rd = bgr[2] & redMask;
        // Black hashes to 0, and the largest product, 510 cubed, still fits in 32 bits; probing
        // steps one slot on and wraps at kSlots.
        uint32_t i = ((uint32_t{rd} + g) * (uint32_t{g} + b) * (uint32_t{b} + rd)) % kSlots;
        for (;;) {
            uint16_t& slot = slots_[i];
            if (slot == kEmpty) return slot;
            const Entry& e = entries[slot];
            if (e.blue == b && e.green == g && e.red == rd) return slot;
            if (++i == kSlots) i = 0;
        }
    }

    uint16_t slots_[kSlots];
};

void CoarsenMasks(PopularColors& c) {
    // Shifting a mask left drops its lowest kept bit, so more colours merge. Starting from three
    // 0xFF masks, the shifts go to blue, then red, then green, then blue again.
    if (c.redMask < c.greenMask)
        c.greenMask = static_cast<uint8_t>(c.greenMask << 1);
    else if (c.redMask > c.blueMask)
        c.redMask = static_cast<uint8_t>(c.redMask << 1);
    else
        c.blueMask = static_cast<uint8_t>(c.blueMask << 1);
}

// Median cut over colour cells of 4 bits per component.
struct Cell {
    // One cell per triple of 4-bit red, green and blue values; `next` chains the cells of one box,
    // and `index` receives that box's number.
    uint8_t red4, green4, blue4, index;
    uint32_t count;
    uint16_t next;
};

struct Box {
    // Bounds are in 0..255 units, and a cell whose component is c starts at 16 * c.
    int lower[3];
    int extent[3];
    uint32_t cells;
    uint64_t pixels;
    uint16_t first;
};

constexpr uint16_t kNoCell = 0xFFFF;

uint8_t Component(const Cell& c, int axis) { return axis == 0 ? c.red4 : axis == 1 ? c.green4 : c.blue4; }

void SortByAxis(const std::vector<Cell>& cells, uint16_t* a, size_t n, int axis) {
    auto v = [&](size_t i) { return Component(cells[a[i]], axis); };
    // Short runs use insertion sort; longer ones are partitioned around the middle element, and
    // both sides are sorted recursively.
    if (n < 8) {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i; j > 0 && v(j - 1) >= v(j); --j) std::swap(a[j - 1], a[j]);
        return;
    }
    const uint8_t pivot = v(n / 2);
    ptrdiff_t i = -1, j = static_cast<ptrdiff_t>(n);
    for (;;) {
        do ++i;
        while (v(static_cast<size_t>(i)) < pivot);
        do --j;
        while (v(static_cast<size_t>(j)) > pivot);
        if (j <= i) break;
        std::swap(a[i], a[j]);
    }
    const size_t split = static_cast<size_t>(i);
    if (split == 0 || split >= n) {  // cannot happen with a middle pivot; keeps the recursion finite
        for (size_t k = 1; k < n; ++k)
            for (size_t m = k; m > 0 && v(m - 1) > v(m); --m) std::swap(a[m - 1], a[m]);
        return;
    }
    if (split < n / 2) {
        SortByAxis(cells, a, split, axis);
        SortByAxis(cells, a + split, n - split, axis);
    } else {
        SortByAxis(cells, a + split, n - split, axis);
        SortByAxis(cells, a, split, axis);
    }
}

void SplitBoxes(std::vector<Cell>& cells, std::vector<Box>& boxes, size_t wanted) {
    std::vector<uint16_t> sorted(cells.size());
    while (boxes.size() < wanted) {
        // The box with more than one cell and the widest axis of all is chosen, the first winning
        // ties; starting at -1 lets a box of zero extent still split.
        int bestBox = -1, bestAxis = 0, bestExtent = -1;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].cells <= 1) continue;
            for (int axis = 0; axis < 3; ++axis)
                if (boxes[b].extent[axis] > bestExtent) {
                    bestBox = static_cast<int>(b);
                    bestAxis = axis;
                    bestExtent = boxes[b].extent[axis];
                }
        }
        // No box has two cells left, so fewer boxes than `wanted` remain.
        if (bestBox < 0) return;
        Box& box = boxes[static_cast<size_t>(bestBox)];
        size_t n = 0;
        // The chain is relinked in sorted order below, so each half is a contiguous run of it.
        for (uint16_t c = box.first; c != kNoCell && n < box.cells; c = cells[c].next) sorted[n++] = c;
        SortByAxis(cells, sorted.data(), n, bestAxis);
        for (size_t i = 0; i + 1 < n; ++i) cells[sorted[i]].next = sorted[i + 1];
        cells[sorted[n - 1]].next = kNoCell;
        box.first = sorted[0];

        // The lower box takes k cells, from 1 to n - 1, growing while its sum stays within half.
        // Counts 5, 1, 1, 10 (17 pixels, half 8) sum to 5, 6, 7 and stop at k = 3, leaving 3 cells
        // and 7 pixels below and 1 cell and 10 pixels above.
        const uint64_t half = box.pixels / 2;
        size_t k = 1;
        uint64_t lowerPixels = cells[sorted[0]].count;
        while (k < n - 1 && lowerPixels + cells[sorted[k]].count <= half) lowerPixels += cells[sorted[k++]].count;
        uint64_t upperPixels = 0;
        for (size_t i = k; i < n; ++i) upperPixels += cells[sorted[i]].count;
        // Cutting the chain after the last lower cell ends the lower box's list.
        cells[sorted[k - 1]].next = kNoCell;

        Box upper = box;
        upper.first = sorted[k];
        upper.cells = static_cast<uint32_t>(n - k);
        upper.pixels = upperPixels;
        // The upper box starts at its first cell's boundary and keeps the old top; the lower box
        // now ends at its last cell's boundary.
        upper.lower[bestAxis] = 16 * Component(cells[sorted[k]], bestAxis);
        upper.extent[bestAxis] = box.lower[bestAxis] + box.extent[bestAxis] - upper.lower[bestAxis];
        box.extent[bestAxis] = 16 * Component(cells[sorted[k - 1]], bestAxis) - box.lower[bestAxis];
        box.cells = static_cast<uint32_t>(k);
        box.pixels = lowerPixels;
        boxes.push_back(upper);  // `box` is not used after this
    }
}

}  // namespace

const std::array<uint8_t, 4> L4 = kL4;
const std::array<uint8_t, 6> L6 = kL6;
const std::array<uint8_t, 7> L7 = kL7;
const std::array<uint8_t, 8> L8 = kL8;
// These tables map a component value to the index of its nearest level in L4, L6, L7 or L8.
const std::array<uint8_t, 256> T4 = NearestLevels(kL4);
const std::array<uint8_t, 256> T6 = NearestLevels(kL6);
const std::array<uint8_t, 256> T7 = NearestLevels(kL7);
const std::array<uint8_t, 256> T8 = NearestLevels(kL8);

void PopularityReduce(const DibHeader& header, ColorTable& table, const uint8_t* src, uint8_t* dst, int wanted,
                      uint8_t redMask, uint8_t greenMask, uint8_t blueMask) {
    CheckWanted(wanted);
    Rows r(header);
    auto colors = std::make_unique<PopularColors>(redMask, greenMask, blueMask);
    // The loop below coarsens one mask after each failed count and stops when the distinct masked
    // colours fit in 2049 entries.
    colors->entries.reserve(PopularColors::kEntries);
    while (!colors->Count(r, src)) CoarsenMasks(*colors);

    auto& entries = colors->entries;
    const size_t picked = std::min(static_cast<size_t>(wanted), entries.size());
    // Each pass takes the most frequent remaining entry (the earliest on ties) and zeroes its
    // count to mark it taken.
    for (size_t i = 0; i < picked; ++i) {
        size_t best = 0;
        for (size_t k = 1; k < entries.size(); ++k)
            if (entries[k].count > entries[best].count) best = k;
        entries[best].index = static_cast<uint8_t>(i);
        entries[best].count = 0;
        table[i] = {entries[best].blue, entries[best].green, entries[best].red, 0};
    }
    for (size_t i = picked; i < table.size(); ++i) table[i] = {128, 128, 128, 0};
    for (auto& e : entries) {
        // Only unpicked entries keep a count. They exist only when more colours than `wanted` were
        // found, and then all `wanted` table entries are real colours.
        if (e.count == 0) continue;
        int bestDistance = std::numeric_limits<int>::max();
        for (int j = 0; j < wanted; ++j) {
            const int dr = e.red - table[j].red, dg = e.green - table[j].green, db = e.blue - table[j].blue;
            const int d = dr * dr + dg * dg + db * db;
            // Squared RGB distance; the lowest table index wins ties.
            if (d < bestDistance) {
                bestDistance = d;
                e.index = static_cast<uint8_t>(j);
            }
        }
    }
    // Counting has finished, so the mapping may overwrite the source in place.
    MapRows24To8(header, src, dst, [&](uint8_t b, uint8_t g, uint8_t rd, uint32_t, uint32_t) {
        const uint8_t bgr[3] = {b, g, rd};
        return colors->IndexOf(bgr);
    });
}

void MedianCutReduce(const DibHeader& header, const uint8_t* src, uint8_t* dst, int& colors, ColorTable& table) {
    CheckWanted(colors);
    Rows r(header);
    // A cell's number is red4 << 8 | green4 << 4 | blue4, matching the fields set here.
    std::vector<Cell> cells(4096);
    for (uint16_t i = 0; i < 4096; ++i)
        cells[i] = {static_cast<uint8_t>(i >> 8),
                    static_cast<uint8_t>((i >> 4) & 15),
                    static_cast<uint8_t>(i & 15),
                    0,
                    0,
                    kNoCell};
    // One cell number per pixel, top row first; all reading is done before
    // the result overwrites the source.
    std::vector<uint8_t> indexBlock = velfw::ZeroedImageBlock(uint64_t{r.width} * r.height * 2);
    auto* cellOf = reinterpret_cast<uint16_t*>(indexBlock.data());
    size_t n = 0;
    for (uint32_t y = r.height; y-- > 0;) {
        const uint8_t* s = src + y * r.stride24;
        for (uint32_t x = 0; x < r.width; ++x, s += 3) {
            // Example: blue 0x3C, green 0xA0 and red 0xFF give cell 0xFA3.
            const uint16_t c = static_cast<uint16_t>((s[2] >> 4) << 8 | (s[1] >> 4) << 4 | (s[0] >> 4));
            ++cells[c].count;
            cellOf[n++] = c;
        }
    }

    std::vector<Box> boxes;
    boxes.reserve(256);
    // The first box covers the whole cube and every pixel; its non-empty cells are chained in
    // ascending order.
    Box all{{0, 0, 0}, {255, 255, 255}, 0, uint64_t{r.width} * r.height, kNoCell};
    uint16_t last = kNoCell;
    for (uint16_t i = 0; i < 4096; ++i) {
        if (cells[i].count == 0) continue;
        if (last == kNoCell)
            all.first = i;
        else
            cells[last].next = i;
        last = i;
        ++all.cells;
    }
    boxes.push_back(all);
    // An image without pixels leaves one box with no cells, so entry 0 stays as the caller gave it
    // and one colour is reported.
    SplitBoxes(cells, boxes, static_cast<size_t>(colors));

    // Entries past the boxes made are zeroed, up to the count asked for.
    for (size_t i = boxes.size(); i < static_cast<size_t>(colors); ++i) table[i] = {};
    for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].cells == 0) continue;
        uint32_t sum[3] = {0, 0, 0}, count = 0;
        for (uint16_t c = boxes[b].first; c != kNoCell && count < boxes[b].cells; c = cells[c].next, ++count) {
            cells[c].index = static_cast<uint8_t>(b);
            sum[0] += cells[c].red4;
            sum[1] += cells[c].green4;
            sum[2] += cells[c].blue4;
        }
        // The mean of the box's cell values, not weighted by pixels, scaled to 0..255: a lone cell
        // of 15 gives (240 + 15) / 1 = 255, and one of 0 gives 15.
        auto average = [&](int k) { return static_cast<uint8_t>((16 * sum[k] + 15) / count); };
        RgbQuad q{average(2), average(1), average(0), 0};
        // Near-black snaps to black, so cell 0's 15, 15, 15 becomes 0, 0, 0, while cell 1, 1, 1
        // keeps 31.
        if (q.red <= 16 && q.green <= 16 && q.blue <= 16) q = {};
        table[b] = q;
    }

    for (uint32_t y = 0; y < r.height; ++y) {
        uint8_t* d = dst + y * r.stride8;
        // cellOf holds the last stored row first, so storage row y reads block row height - 1 - y,
        // and each pixel keeps its place.
        const uint16_t* row = cellOf + uint64_t{r.height - 1 - y} * r.width;
        for (uint32_t x = 0; x < r.width; ++x) d[x] = cells[row[x]].index;
        for (uint64_t x = r.width; x < r.stride8; ++x) d[x] = 0;
    }
    // The count of table entries in use, which may be below the count asked for.
    colors = static_cast<int>(boxes.size());
}

void Palette784(ColorTable& table) {
    // 7 red by 8 green by 4 blue levels fill entries 0..223 at index 32 * red + 4 * green + blue.
    for (int rd = 0; rd < 7; ++rd)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) table[32 * rd + 4 * g + b] = {kL4[b], kL8[g], kL7[rd], 0};
    FillUnused(table, 224);
}

void MapImage784(const DibHeader& header, const uint8_t* src, uint8_t* dst) {
    MapRows24To8(header, src, dst, [](uint8_t b, uint8_t g, uint8_t rd, uint32_t, uint32_t) {
        // Example: red 200, green 100 and blue 30 give T7 5 (13 from 213), T8 3 (9 from 109) and
        // T4 0, so the index is 160 + 12 + 0 = 172, whose entry is red 213, green 109, blue 0.
        return static_cast<uint8_t>(32 * T7[rd] + 4 * T8[g] + T4[b]);
    });
}

void Palette666(ColorTable& table) {
    // The index is 36 * red + 6 * green + blue over six levels each, so white lands on 215.
    for (int rd = 0; rd < 6; ++rd)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) table[36 * rd + 6 * g + b] = {kL6[b], kL6[g], kL6[rd], 0};
    FillUnused(table, 216);
}

void MapImage666(const DibHeader& header, const uint8_t* src, uint8_t* dst) {
    MapRows24To8(header, src, dst, [](uint8_t b, uint8_t g, uint8_t rd, uint32_t, uint32_t) {
        return static_cast<uint8_t>(36 * T6[rd] + 6 * T6[g] + T6[b]);
    });
}

void PaletteChannels(ColorTable& table) {
    table.fill({});
    // Entries 0..63 are pure red, 64..127 pure green and 128..191 pure blue, each stepping by 4 up
    // to 252; the rest stay black.
    for (int i = 0; i < 64; ++i) {
        const uint8_t v = static_cast<uint8_t>(4 * i);
        table[i].red = v;
        table[64 + i].green = v;
        table[128 + i].blue = v;
    }
}

void MapImageChannels(const DibHeader& header, const uint8_t* src, uint8_t* dst) {
    MapRows24To8(header, src, dst, [](uint8_t b, uint8_t g, uint8_t rd, uint32_t y, uint32_t x) {
        // Each pixel keeps only one channel, chosen by (row + column) % 3 in storage order, which
        // lays the three in diagonal stripes; a component of 255 becomes level 63, shown as 252.
        switch ((uint64_t{y} + x) % 3) {
            case 0: return static_cast<uint8_t>(rd >> 2);
            case 1: return static_cast<uint8_t>(64 + (g >> 2));
            default: return static_cast<uint8_t>(128 + (b >> 2));
        }
    });
}

void PaletteGray(ColorTable& table) {
    for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
}

void MapImageGray(const DibHeader& header, const uint8_t* src, uint8_t* dst) {
    MapRows24To8(header, src, dst, [](uint8_t b, uint8_t g, uint8_t rd, uint32_t, uint32_t) {
        // These weights match those in KxGraph.cpp's GrayPixels24 and sum to 256, so white stays
        // 255.
        return static_cast<uint8_t>((77 * rd + 150 * g + 29 * b) >> 8);
    });
}

std::vector<uint8_t> ReduceDib24To8(std::vector<uint8_t>& block24, TColorReduction method) {
    // The methods write the 8-bit rows in the order they read the 24-bit ones,
    // and the result's rows run bottom-up.
    constexpr velfw::BmpFileRules kBottomUp24{velfw::DibDepthBit(24), INT32_MAX, false};
    velfw::BmpFileLayout layout;
    // A block that ReadBmpFileLayout rejects under these rules raises EInvalidGraphic before any
    // pixel changes.
    if (velfw::ReadBmpFileLayout(block24, layout, kBottomUp24) != velfw::BmpFault::None) throw velfw::EInvalidGraphic();
    const DibHeader h24 = velfw::ReadDibHeader(&block24[kBmpFileHeaderSize]);
    // A 24-bit image's colour count is that of an optional table beside its
    // pixels, not one of the colours the reduction makes.
    DibHeader own = h24;
    own.clrUsed = 0;
    DibHeader h8 = velfw::MakeDibHeader(h24.width, h24.height, 8, &own);

    ColorTable table{};
    // The caller's 24-bit block is overwritten, since each method writes the packed 8-bit rows
    // from the start of its pixel area.
    uint8_t* pixels = block24.data() + layout.BitsOffset;
    switch (method) {
        // Popularity asks for all 256 colours and starts with no bits masked.
        case crPopularity: PopularityReduce(h24, table, pixels, pixels, 256, 0xFF, 0xFF, 0xFF); break;
        case crMedianCut: {
            int colors = 256;
            MedianCutReduce(h24, pixels, pixels, colors, table);
            // Median cut and the two cubes record in clrImportant how many entries are used; the
            // other methods keep MakeDibHeader's value.
            h8.clrImportant = static_cast<uint32_t>(colors);
            break;
        }
        case crCube784:
            Palette784(table);
            MapImage784(h24, pixels, pixels);
            h8.clrImportant = 224;
            break;
        case crCube666:
            Palette666(table);
            MapImage666(h24, pixels, pixels);
            h8.clrImportant = 216;
            break;
        case crChannelPattern:
            PaletteChannels(table);
            MapImageChannels(h24, pixels, pixels);
            break;
        case crGrayscale:
            PaletteGray(table);
            MapImageGray(h24, pixels, pixels);
            break;
    }

    std::vector<uint8_t> block8 = velfw::NewDibBlock(h8);
    uint8_t* at = block8.data() + kBmpFileHeaderSize + kBmpInfoHeaderSize;
    // Every quad of the table goes after the info header, followed by sizeImage bytes of the
    // packed rows.
    for (const RgbQuad& q : table) {
        *at++ = q.blue;
        *at++ = q.green;
        *at++ = q.red;
        *at++ = q.reserved;
    }
    if (h8.sizeImage > 0) std::memcpy(at, pixels, h8.sizeImage);
    return block8;
}

}  // namespace kx

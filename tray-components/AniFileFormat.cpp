/*
 * Parses a RIFF animated cursor of form type ACON into an AniCursor. ReadAniCursor checks the
 * 12-byte header, resets the output and runs a Reader over the top-level chunks. "anih" creates
 * the frames, "rate" and "seq " set each frame's duration and icon number, and LIST chunks of type
 * "fram" or "INFO" supply the icons, title and author. Because "rate" and "seq " only touch frames
 * that already exist, they take effect only after "anih". Icons come from the IAniIconFactory
 * passed in. Frames left without an icon are dropped, and a cursor with none left throws a read
 * error.
 */
#include "AniFileFormat.h"

#include <algorithm>
#include <cstring>

#include "ByteOrder.h"
#include "IconFileFormat.h"
#include "LibraryErrors.h"

namespace kx {

namespace {

bool Is(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Chunks are padded to an even length: a size of 7 takes 8 bytes, and 8 stays 8.
uint64_t Padded(uint64_t size) { return size + (size & 1); }

// A frame needs at least one 32-bit "seq " entry or an icon chunk of its
// own, so no file holds more frames than a quarter of its bytes.
constexpr uint64_t kLeastBytesPerFrame = 4;

class Reader {
public:
    Reader(std::span<const uint8_t> data, IAniIconFactory& factory, AniCursor& out)
        : data_(data), factory_(factory), out_(out) {}

    void Run() {
        // The first chunk follows "RIFF", its size and "ACON". The RIFF size is unused, and the
        // data's own length bounds the walk.
        uint64_t pos = 12;
        ChunkTag tag;
        while (Header(pos, tag)) {
            // A chunk claiming more than the data holds ends at the data's end. For example, with
            // 100 bytes, a chunk at 80 claiming 50 sets end to 100, so no further header fits.
            const uint64_t start = pos + 8, end = std::min<uint64_t>(start + Padded(tag.size), data_.size());
            const char* id = tag.id.data();
            bool more = true;
            if (std::memcmp(id, "anih", 4) == 0)
                more = ReadAnih(start, tag.size);
            else if (std::memcmp(id, "rate", 4) == 0)
                more = ReadValues(start, tag.size, rateIndex_, &AniFrame::jiffies);
            else if (std::memcmp(id, "seq ", 4) == 0)
                more = ReadValues(start, tag.size, stepIndex_, &AniFrame::stepIcon);
            else if (std::memcmp(id, "LIST", 4) == 0)
                more = ReadList(start, tag.size);
            // A false result means a chunk's data ran short, and no later chunk is read.
            if (!more) break;
            pos = end;
        }
        auto& frames = out_.frames;
        // Frames that "anih" declared but no icon chunk filled are removed, and the header's step
        // count becomes the number that remain.
        frames.erase(std::remove_if(frames.begin(), frames.end(), [](const AniFrame& f) { return !f.icon; }),
                     frames.end());
        out_.header.steps = static_cast<uint32_t>(frames.size());
        if (frames.empty()) throw velfw::EReadError();
    }

private:
    // Compares pos first and then n against what is left, so pos + n is never computed and cannot
    // overflow.
    bool Has(uint64_t pos, uint64_t n) const { return pos <= data_.size() && n <= data_.size() - pos; }

    bool Header(uint64_t pos, ChunkTag& tag) const {
        if (!Has(pos, 8)) return false;
        std::memcpy(tag.id.data(), &data_[pos], 4);
        tag.size = velfw::ReadLe32(&data_[pos + 4]);
        return true;
    }

    bool ReadAnih(uint64_t pos, uint32_t size) {
        // Reads up to nine 32-bit little-endian fields, and a shorter chunk leaves the rest zero.
        // For example, a 20-byte "anih" fills five fields.
        const uint64_t n = std::min<uint64_t>(size, sizeof(uint32_t) * 9);
        if (!Has(pos, n)) return false;
        uint32_t fields[9] = {};
        for (uint64_t i = 0; i < n / 4; ++i) fields[i] = velfw::ReadLe32(&data_[pos + 4 * i]);
        AniHeader& h = out_.header;
        h = {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7], fields[8]};
        // Bit 0 of the flags must be set and the step count must be nonzero, or the whole read
        // fails.
        if ((h.flags & 1) == 0 || h.steps == 0) throw velfw::EReadError();
        const uint64_t room = data_.size() / kLeastBytesPerFrame;
        const uint64_t have = out_.frames.size();
        // The header's frame count is capped at a quarter of the data size, less the frames
        // already made. For example, a 400-byte file allows at most 100 frames, whatever the
        // header claims.
        const uint64_t count = std::min<uint64_t>(h.frames, room > have ? room - have : 0);
        for (uint64_t i = 0; i < count; ++i) {
            AniFrame f;
            // Each new frame starts out naming the icon of its own number, with the header's
            // default duration, until "seq " or "rate" override it.
            f.stepIcon = static_cast<int32_t>(i);
            f.jiffies = static_cast<int32_t>(h.jiffies);
            out_.frames.push_back(f);
        }
        return true;
    }

    // "rate" and "seq ": one value per animation step, for the frames there are.
    bool ReadValues(uint64_t pos, uint32_t size, uint64_t& index, int32_t AniFrame::*field) {
        // The index persists across chunks of the same kind, so a second "rate" chunk continues
        // where the first stopped. Values past the last frame are bounds-checked but dropped.
        for (uint64_t i = 0; i < size / 4; ++i, ++index) {
            if (!Has(pos + 4 * i, 4)) return false;
            if (index < out_.frames.size())
                out_.frames[index].*field = static_cast<int32_t>(velfw::ReadLe32(&data_[pos + 4 * i]));
        }
        return true;
    }

    // A list ends where its size says or where the data ends; a sub-chunk
    // that does not fit in what remains of it ends it early.
    bool ReadList(uint64_t pos, uint32_t size) {
        if (!Has(pos, 4)) return false;
        const uint8_t* type = &data_[pos];
        // This is signed so that a list too small for its own type goes negative, reading no
        // sub-chunks, instead of wrapping.
        int64_t remaining = static_cast<int64_t>(Padded(size)) - 4;
        pos += 4;
        const bool frames = Is(type, "fram"), info = Is(type, "INFO");
        // Lists of any other type are passed over whole by the caller's walk.
        if (!frames && !info) return true;
        ChunkTag sub;
        while (remaining >= 8 && Header(pos, sub)) {
            remaining -= 8;
            pos += 8;
            const uint64_t padded = Padded(sub.size);
            if (static_cast<int64_t>(padded) > remaining) break;
            if (frames && std::memcmp(sub.id.data(), "icon", 4) == 0) {
                if (!LoadIconChunk(pos, sub)) break;
            } else if (info && std::memcmp(sub.id.data(), "INAM", 4) == 0) {
                if (!ReadText(pos, sub.size, out_.title)) break;
            } else if (info && std::memcmp(sub.id.data(), "IART", 4) == 0) {
                if (!ReadText(pos, sub.size, out_.author)) break;
            }
            remaining -= static_cast<int64_t>(padded);
            pos += padded;
        }
        return true;
    }

    bool ReadText(uint64_t pos, uint32_t size, std::array<char, 256>& text) {
        // At most 255 bytes are kept, and the array is zeroed first, so the text always ends in a
        // zero byte.
        const uint64_t n = std::min<uint64_t>(size, text.size() - 1);
        if (!Has(pos, n)) return false;
        text.fill(0);
        std::memcpy(text.data(), &data_[pos], n);
        return true;
    }

    // False when the chunk holds no icon: that ends its list.
    bool LoadIconChunk(uint64_t pos, const ChunkTag& tag) {
        if (!Has(pos, tag.size)) return false;
        std::vector<uint8_t> image(data_.begin() + static_cast<std::ptrdiff_t>(pos),
                                   data_.begin() + static_cast<std::ptrdiff_t>(pos + tag.size));
        velfw::IconDirectory dir;
        if (velfw::ReadIconDirectory(image, dir) != velfw::IconFileFault::None) return false;
        // Type 1 is an icon resource and type 2 a cursor. Any other type ends the list.
        if (dir.header.type != 1 && dir.header.type != 2) return false;
        const bool fromIcon = dir.header.type == 1;
        image[2] = 1;  // a cursor resource loads as an icon
        image[3] = 0;
        AniPoint hot;
        // Only 1-, 4- and 8-bit images raise the colour maximum. For the hot spot, the last
        // directory entry's values win.
        for (const velfw::IconDirEntry& e : dir.entries) {
            if (auto bits = velfw::IconImageBitCount(image, e))
                out_.maxSourceColors = std::max(out_.maxSourceColors, ColorsOfBitCount(*bits));
            hot = {e.planes, e.bitCount};  // a cursor's hot spot
        }
        std::shared_ptr<AniIcon> icon = factory_.LoadFrameIcon(image);
        if (!icon) return false;
        // An icon resource has no hot spot, so its centre is used: a 32 by 32 icon gets (16, 16).
        if (fromIcon) hot = {icon->Width() / 2, icon->Height() / 2};

        bool shown = false;
        // Every frame whose stepIcon equals this chunk's position in the list gets the icon, so
        // frames that repeat an icon share one object.
        for (AniFrame& f : out_.frames) {
            if (f.stepIcon != iconNumber_) continue;
            f.icon = icon;
            f.fromIconResource = fromIcon;
            f.chunkTag = tag;
            f.hotPoint = hot;
            shown = true;
        }
        // An icon no frame asks for, including one before any "anih", becomes a frame of its own
        // with the header's default duration.
        if (!shown) {
            AniFrame f;
            f.icon = icon;
            f.fromIconResource = fromIcon;
            f.chunkTag = tag;
            f.hotPoint = hot;
            f.jiffies = static_cast<int32_t>(out_.header.jiffies);
            out_.frames.push_back(f);
        }
        ++iconNumber_;
        return true;
    }

    std::span<const uint8_t> data_;
    IAniIconFactory& factory_;
    AniCursor& out_;
    uint64_t rateIndex_ = 0, stepIndex_ = 0;
    int32_t iconNumber_ = 0;
};

}  // namespace

// Only data that reads as a type 1 icon file and passes CheckIconFile reaches MakeIcon. Anything
// else gives null, which ends the icon list.
std::shared_ptr<AniIcon> IconFileFactory::LoadFrameIcon(std::span<const uint8_t> iconFile) {
    const std::optional<velfw::IconFileHeader> header = velfw::ReadIconFileHeader(iconFile);
    uint64_t used = 0;
    if (!header || header->type != 1 || velfw::CheckIconFile(iconFile, used) != velfw::IconFileFault::None)
        return nullptr;
    return MakeIcon(iconFile);
}

// Higher depths give 0, which never raises the recorded maximum.
uint16_t ColorsOfBitCount(uint32_t bitCount) {
    switch (bitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

void ReadAniCursor(std::span<const uint8_t> data, IAniIconFactory& factory, AniCursor& out) {
    if (data.size() < 12 || !Is(&data[0], "RIFF") || !Is(&data[8], "ACON")) throw velfw::EReadError();
    // The reset comes after the header check, so a rejected header leaves the previous contents as
    // they were.
    out = AniCursor{};
    Reader(data, factory, out).Run();
}

// Caps the strip's length at kMaxStripExtent pixels by limiting the frames to kMaxStripExtent /
// step. For example, 40 frames of 32-pixel icons make a 1280-pixel strip if the cap allows it. A
// non-positive size, a single frame longer than the cap, or no frames returns a
// default-constructed extent.
StripExtent AniStripExtent(int32_t iconWidth, int32_t iconHeight, size_t frames, bool vertical) {
    const int32_t step = vertical ? iconHeight : iconWidth;
    if (iconWidth <= 0 || iconHeight <= 0 || step > kMaxStripExtent || frames == 0) return {};
    const auto drawn = static_cast<int32_t>(std::min<uint64_t>(frames, kMaxStripExtent / step));
    if (vertical) return {iconWidth, iconHeight * drawn, drawn};
    return {iconWidth * drawn, iconHeight, drawn};
}

}  // namespace kx

/*
 * Holds an animated cursor as a graphic. Its bytes come from memory, a stream or a file and go to
 * ReadAniCursor, which fills cursor_ and calls back into MakeIcon for each frame's icon image.
 * Frames keep their icons as FrameIcon objects behind the AniIcon interface, and IconOf reads them
 * back. Assigning to an icon takes the first frame, to a bitmap paints the frames side by side,
 * and to an icon list adds each frame's icon in order. Saving reports itself unsupported.
 */
#include "AniFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "IcoList.h"
#include "KxGraph.h"
#include "KxUtils.h"
#include "LibraryErrors.h"
#include "ScopeGuards.h"

namespace kx {

namespace {

// The icon a cursor frame shows; frames showing the same icon share it.
class FrameIcon : public AniIcon {
public:
    velfw::TIcon Icon;
    int32_t Width() const override { return Icon.Width(); }
    int32_t Height() const override { return Icon.Height(); }
};

// A frame with no icon, or whose icon is not a FrameIcon, yields one shared empty icon, so callers
// get a reference in every case.
const velfw::TIcon& IconOf(const AniFrame& frame) {
    static const velfw::TIcon none;
    const auto* icon = dynamic_cast<const FrameIcon*>(frame.icon.get());
    return icon ? icon->Icon : none;
}

}  // namespace

// The reader calls this through the factory interface for each icon chunk, and the returned
// pointer is shared by every frame that shows that icon.
std::shared_ptr<AniIcon> TAnimatedCursorImage::MakeIcon(std::span<const uint8_t> iconFile) {
    auto icon = std::make_shared<FrameIcon>();
    try {
        icon->Icon.LoadFromBytes(std::vector<uint8_t>(iconFile.begin(), iconFile.end()));
    } catch (const velfw::Exception&) {
        return nullptr;  // an image that is no icon ends its list, as a missing one does
    }
    // A load that throws nothing but still leaves the icon empty counts as a failed one.
    if (icon->Icon.Empty()) return nullptr;
    return icon;
}

// The valid range is 0 to FrameCount()-1. For example, with 3 frames, index 3 throws with "3" in
// the message.
const AniFrame& TAnimatedCursorImage::FrameAt(int index) const {
    if (index < 0 || index >= FrameCount())
        throw velfw::Exception("List index out of bounds (" + std::to_string(index) + ")");
    return cursor_.frames[static_cast<size_t>(index)];
}

const velfw::TIcon& TAnimatedCursorImage::FrameIconAt(int index) const { return IconOf(FrameAt(index)); }

void TAnimatedCursorImage::LoadFromBytes(std::span<const uint8_t> data) {
    // Empty input leaves the current frames as they are. Bytes that fail ReadAniCursor's RIFF/ACON
    // check throw before cursor_ is touched.
    if (data.empty()) return;
    ReadAniCursor(data, *this, cursor_);
}

void TAnimatedCursorImage::LoadFromStream(velfw::TStream& stream) {
    // Reads from the current position to the end, and a position past the end reads nothing. For
    // example, size 100 at position 40 gives 60 bytes.
    const uint64_t left = stream.Size() - std::min(stream.Size(), stream.Position());
    // Where size_t is narrower than 64 bits, a remainder it cannot hold throws a read error
    // instead of being cut short.
    if (left > SIZE_MAX) throw velfw::EReadError();
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    stream.ReadBuffer(bytes.data(), bytes.size());
    LoadFromBytes(bytes);
}

void TAnimatedCursorImage::LoadFromFile(const std::string& fileName) {
    try {
        std::ifstream file(fileName, std::ios::binary);
        if (!file) throw velfw::Exception("Cannot open file \"" + fileName + "\"");
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        LoadFromBytes(bytes);
    } catch (...) {
        // Any failure, including a file that cannot be opened, clears the image before the
        // exception goes on.
        ClearImage();
        throw;
    }
}

void TAnimatedCursorImage::SaveToStream(velfw::TStream&) const { ReportUnsupported(); }

void TAnimatedCursorImage::Assign(const velfw::TPersistent& source) {
    if (auto* other = dynamic_cast<const TAnimatedCursorImage*>(&source)) {
        // Icons are never changed once read, so the copy shares them.
        if (other != this) cursor_ = other->cursor_;
        return;
    }
    velfw::TPersistent::Assign(source);
}

void TAnimatedCursorImage::AssignTo(velfw::TPersistent& dest) const {
    if (auto* icon = dynamic_cast<velfw::TIcon*>(&dest)) {
        if (FrameCount() == 0)
            icon->Clear();
        else
            icon->Assign(FrameIconAt(0));
        return;
    }
    if (auto* bitmap = dynamic_cast<velfw::TBitmap*>(&dest)) {
        if (FrameCount() == 0)
            bitmap->Assign(velfw::TBitmap());
        else
            PaintStrip(*bitmap, bitmap->Canvas().Brush().Color(), true, false);
        return;
    }
    if (auto* list = dynamic_cast<TIconList*>(&dest)) {
        const velfw::UpdateBracket update(*list);
        list->Clear();
        for (const AniFrame& f : cursor_.frames) list->AddIcon(&IconOf(f));
        return;
    }
    velfw::TPersistent::AssignTo(dest);
}

void TAnimatedCursorImage::PaintStrip(velfw::TBitmap& bitmap, velfw::TColor backColor, bool reduceColors,
                                      bool vertical) const {
    velfw::TBitmap work;
    if (FrameCount() > 0) {
        const velfw::TIcon& first = FrameIconAt(0);
        // The first frame's size sets the strip, and AniStripExtent caps how many frames fit.
        // Frames past that cap are left out, and empty icons leave the background showing.
        const StripExtent strip = AniStripExtent(first.Width(), first.Height(), cursor_.frames.size(), vertical);
        if (strip.frames > 0) {
            if (!work.SetSize(strip.width, strip.height)) throw velfw::EOutOfMemory();
            work.Canvas().Brush().SetColor(backColor);
            work.Canvas().FillRect(RECT{0, 0, strip.width, strip.height});
            for (int32_t i = 0; i < strip.frames; ++i) {
                const velfw::TIcon& icon = FrameIconAt(i);
                if (icon.Empty()) continue;
                const int at = i * (vertical ? icon.Height() : icon.Width());
                work.Canvas().DrawIcon(vertical ? 0 : at, vertical ? at : 0, icon.Handle());
            }
            if (reduceColors) {
                // At least 16 colours are kept, or more if the source images had more. For
                // example, 256-colour frames reduce to 256.
                const auto reduced = ReduceBitmapColorsStream(work, std::max<int>(cursor_.maxSourceColors, 16));
                if (!work.LoadFromStream(reduced)) throw velfw::EInvalidGraphic();
            }
        }
    }
    bitmap.Assign(work);
}

}  // namespace kx

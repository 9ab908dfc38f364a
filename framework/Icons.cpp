/*
 * Keeps an icon as the bytes of an icon file and works out the rest from them when asked. Width,
 * height and the system handle each re-read the directory and pick the entry that suits the
 * screen's colour value. The handle is cached in a mutable member; SetData, the only place the
 * bytes change, drops it and fires OnChange. Stream, byte and resource loads all end in
 * LoadFromBytes, which checks the directory before any old bytes are replaced. A resource is
 * rebuilt as an icon file: group entries become 16-byte directory entries pointing at RT_ICON
 * images appended after the directory.
 */
#include "Icons.h"

#include <algorithm>

#include "ByteOrder.h"
#include "IconFileFormat.h"
#include "LibraryErrors.h"

namespace velfw {

namespace {

// The directory of a valid icon file (checked when the bytes were taken).
IconDirectory DirectoryOf(const std::vector<uint8_t>& data) {
    IconDirectory dir;
    // The fault is ignored: data_ is either empty, which callers check first, or bytes that
    // LoadFromBytes accepted.
    ReadIconDirectory(data, dir);
    return dir;
}

// A stored 0 stands for 256 pixels; a stored 32 stays 32.
int EntrySize(uint8_t stored) { return stored == 0 ? 256 : stored; }

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

// Bytes of resource `name` of `type`, or an empty span.
std::span<const uint8_t> ResourceBytes(HINSTANCE instance, const char* name, const char* type) {
    HRSRC info = ::FindResourceA(instance, name, type);
    HGLOBAL res = info ? ::LoadResource(instance, info) : nullptr;
    const void* p = res ? ::LockResource(res) : nullptr;
    if (!p) return {};
    return {static_cast<const uint8_t*>(p), ::SizeofResource(instance, info)};
}

}  // namespace

uint16_t ScreenIconColors() {
    WindowDc dc(nullptr);
    // Without a screen DC the value 16 is matched against.
    if (!dc) return 16;
    return ScreenColorValue(::GetDeviceCaps(dc.get(), PLANES), ::GetDeviceCaps(dc.get(), BITSPIXEL));
}

TIcon::TIcon() { SetTransparent(true); }

// Called afresh each time, so the choice follows the screen's current colour depth.
size_t TIcon::ChosenEntry() const { return ChooseIconEntry(DirectoryOf(data_).entries, ScreenIconColors()); }

int TIcon::Width() const {
    if (Empty()) return 0;
    return EntrySize(DirectoryOf(data_).entries[ChosenEntry()].width);
}

int TIcon::Height() const {
    if (Empty()) return 0;
    return EntrySize(DirectoryOf(data_).entries[ChosenEntry()].height);
}

HICON TIcon::Handle() const {
    // A made handle is reused until SetData resets it.
    if (handle_ || Empty()) return handle_.get();
    const IconDirectory dir = DirectoryOf(data_);
    const IconDirEntry& entry = dir.entries[ChosenEntry()];
    IconImageLayout layout;
    if (LocateIconImage(data_, entry, layout) != IconFileFault::None) return nullptr;
    // The image from its header to the end of its mask, all inside the file.
    const uint64_t bytes = layout.maskOffset + layout.maskBytes - layout.headerOffset;
    // TRUE asks for an icon rather than a cursor, at the entry's own size with 0 read as 256.
    handle_.reset(::CreateIconFromResourceEx(const_cast<uint8_t*>(data_.data() + layout.headerOffset),
                                             static_cast<DWORD>(bytes), TRUE, 0x00030000, EntrySize(entry.width),
                                             EntrySize(entry.height), LR_DEFAULTCOLOR));
    return handle_.get();
}

void TIcon::Draw(TCanvas& canvas, const RECT& r) {
    if (HICON icon = Handle())
        ::DrawIconEx(canvas.Handle(), r.left, r.top, icon, r.right - r.left, r.bottom - r.top, 0, nullptr, DI_NORMAL);
}

void TIcon::Assign(const TPersistent& source) {
    auto* icon = dynamic_cast<const TIcon*>(&source);
    if (!icon) AssignError(source);
    // Returning here keeps the handle and fires no OnChange.
    if (icon == this) return;
    SetData(icon->data_);
}

void TIcon::Clear() {
    // Clearing an empty icon fires no OnChange.
    if (Empty()) return;
    SetData({});
}

void TIcon::LoadFromBytes(std::vector<uint8_t> bytes) {
    IconDirectory dir;
    // A cursor file (type 2) is refused too; the old bytes stay, since SetData runs only after
    // this check.
    if (ReadIconDirectory(bytes, dir) != IconFileFault::None || dir.header.type != 1)
        throw EInvalidGraphic("Icon image is not valid");
    SetData(std::move(bytes));
}

bool TIcon::LoadFromStream(std::span<const uint8_t> data) {
    try {
        LoadFromBytes(std::vector<uint8_t>(data.begin(), data.end()));
    } catch (const EInvalidGraphic&) {
        return false;  // the picture interface answers "not one" by the result
    }
    return true;
}

void TIcon::SaveToStream(TStream& stream) const { stream.WriteBuffer(data_.data(), data_.size()); }

void TIcon::SaveToStream(std::vector<uint8_t>& out) { out.insert(out.end(), data_.begin(), data_.end()); }

void TIcon::LoadFromResourceName(HINSTANCE instance, const char* name) {
    std::span<const uint8_t> group = ResourceBytes(instance, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    // A group resource begins with the same 6-byte header as an icon file, its count at offset 4.
    if (group.size() < 6) throw EInvalidGraphic("Icon resource not found");
    const size_t count = ReadLe16(&group[4]);
    // Group entries are 14 bytes (packed to 2) and end in a resource id where the file entry has a
    // 32-bit offset.
    if (count == 0 || group.size() < 6 + count * sizeof(GroupIconEntry))
        throw EInvalidGraphic("Icon image is not valid");
    std::vector<uint8_t> file;
    AppendLe16(file, 0);
    AppendLe16(file, 1);
    AppendLe16(file, static_cast<uint16_t>(count));
    std::vector<std::span<const uint8_t>> images;
    // Images start after the header and directory: with 2 entries, 6 + 32 = 38.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * count);
    for (size_t i = 0; i < count; ++i) {
        GroupIconEntry e;
        // Copied byte by byte because the group bytes need not be aligned for the struct.
        std::copy_n(group.data() + 6 + i * sizeof e, sizeof e, reinterpret_cast<uint8_t*>(&e));
        std::span<const uint8_t> image =
            ResourceBytes(instance, MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3) /* RT_ICON */);
        if (image.empty()) throw EInvalidGraphic("Icon image is not valid");
        file.insert(file.end(), {e.width, e.height, e.colorCount, e.reserved});
        AppendLe16(file, e.planes);
        AppendLe16(file, e.bitCount);
        // The size written is the RT_ICON resource's own, not the group entry's bytesInRes.
        AppendLe32(file, static_cast<uint32_t>(image.size()));
        AppendLe32(file, offset);
        offset += static_cast<uint32_t>(image.size());
        images.push_back(image);
    }
    // Appended in entry order, so each image lands at the offset written for it.
    for (auto image : images) file.insert(file.end(), image.begin(), image.end());
    LoadFromBytes(std::move(file));
}

void TIcon::SetData(std::vector<uint8_t> bytes) {
    data_ = std::move(bytes);
    handle_.reset();
    Changed();
}

}  // namespace velfw

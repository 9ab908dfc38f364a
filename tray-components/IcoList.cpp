/*
 * Implements the icon list as a vector of owned icon pointers, where a null pointer is an empty
 * slot. Own gives every stored icon an OnChange hook that leads to Changed, so an icon edited in
 * place notifies the list's owner too. Mutators end in Changed, which stays silent while
 * updateCount_ is above zero. Bulk operations (SetIcon, Clear, Assign, LoadFromStream) hold a
 * velfw::UpdateBracket around many single steps so the owner hears of them once.
 */
#include "IcoList.h"

#include "IconListFormat.h"
#include "ScopeGuards.h"

namespace kx {

using velfw::TIcon;

// OnChange is cleared first, so the Clear run during destruction notifies no one.
TIconList::~TIconList() {
    OnChange = nullptr;
    Clear();
}

void TIconList::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Reaching zero fires Changed even if
    // nothing changed inside the bracket.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TIconList::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

// The limit is inclusive. Count()-1 allows only existing entries, and Count() also allows the
// append position. With 3 icons, Insert accepts 0..3 and Delete accepts 0..2.
void TIconList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit) throw velfw::EListError(index);
}

TIcon* TIconList::GetIcon(int index) const {
    CheckIndex(index, Count() - 1);
    return icons_[static_cast<size_t>(index)].get();
}

// The hook captures this, so it must not outlive the list; Delete removes it before the icon is
// freed.
std::unique_ptr<TIcon> TIconList::Own(std::unique_ptr<TIcon> icon) {
    icon->OnChange = [this] { Changed(); };
    return icon;
}

void TIconList::InsertOwned(int index, std::unique_ptr<TIcon> icon) {
    // A null pointer is stored as an empty slot without a hook. InsertOwned never calls Changed
    // itself, so each caller decides when to notify.
    icons_.insert(icons_.begin() + index, icon ? Own(std::move(icon)) : nullptr);
}

void TIconList::SetIcon(int index, const TIcon* icon) {
    CheckIndex(index, Count());
    const velfw::UpdateBracket update(*this);
    // When index equals Count() the call appends. The insert and the Assign or Clear that follows
    // (whose icon OnChange is held by the bracket) produce one notification.
    if (index == Count()) InsertOwned(index, std::make_unique<TIcon>());
    auto& slot = icons_[static_cast<size_t>(index)];
    if (!slot) slot = Own(std::make_unique<TIcon>());
    if (icon)
        slot->Assign(*icon);
    else
        slot->Clear();
}

int TIconList::AddIcon(const TIcon* icon) {
    // The new entry is always last, so with an empty list this returns 0.
    Insert(Count(), icon);
    return Count() - 1;
}

int TIconList::AddFromResource(HINSTANCE instance, const char* resName) {
    InsertFromResource(Count(), instance, resName);
    return Count() - 1;
}

void TIconList::Insert(int index, const TIcon* icon) {
    CheckIndex(index, Count());
    // A copy is always stored, never the caller's object. A null icon gives an icon without an
    // image, not an empty slot.
    auto copy = std::make_unique<TIcon>();
    if (icon) copy->Assign(*icon);
    InsertOwned(index, std::move(copy));
    Changed();
}

void TIconList::InsertFromResource(int index, HINSTANCE instance, const char* resName) {
    CheckIndex(index, Count());
    auto icon = std::make_unique<TIcon>();
    // If loading throws, nothing has been inserted and the new icon is freed.
    icon->LoadFromResourceName(instance, resName);
    InsertOwned(index, std::move(icon));
    Changed();
}

void TIconList::Delete(int index) {
    CheckIndex(index, Count() - 1);
    // The icon is taken out before the erase and unhooked before it is freed, so nothing it does
    // while being destroyed reaches the list.
    auto icon = std::move(icons_[static_cast<size_t>(index)]);
    icons_.erase(icons_.begin() + index);
    if (icon) icon->OnChange = nullptr;
    icon.reset();
    Changed();
}

void TIconList::Clear() {
    const velfw::UpdateBracket update(*this);
    // Deleting from the end keeps the remaining indices valid. The bracket merges the Changed
    // calls of all the Delete calls into one.
    for (int i = Count() - 1; i >= 0; --i) Delete(i);
}

void TIconList::Exchange(int index1, int index2) {
    CheckIndex(index1, Count() - 1);
    CheckIndex(index2, Count() - 1);
    std::swap(icons_[static_cast<size_t>(index1)], icons_[static_cast<size_t>(index2)]);
    Changed();
}

void TIconList::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, Count() - 1);
    CheckIndex(newIndex, Count() - 1);
    // The entry is erased first, then inserted into the shortened vector. For [A,B,C], Move(0,2)
    // gives [B,C] and then [B,C,A].
    auto icon = std::move(icons_[static_cast<size_t>(curIndex)]);
    icons_.erase(icons_.begin() + curIndex);
    icons_.insert(icons_.begin() + newIndex, std::move(icon));
    Changed();
}

int TIconList::IndexOf(const TIcon* icon) const {
    // Entries are matched by pointer, not by image, so IndexOf(nullptr) finds the first empty
    // slot.
    for (int i = 0; i < Count(); ++i)
        if (icons_[static_cast<size_t>(i)].get() == icon) return i;
    return -1;
}

void TIconList::Assign(const velfw::TPersistent& source) {
    // Without this early return, Clear would empty the source before it was copied.
    if (&source == this) return;
    if (auto* list = dynamic_cast<const TIconList*>(&source)) {
        const velfw::UpdateBracket update(*this);
        Clear();
        // The entries are copied through AddIcon, so the source's empty slots become icons without
        // an image here.
        for (const auto& icon : list->icons_) AddIcon(icon.get());
    } else if (auto* icon = dynamic_cast<const TIcon*>(&source)) {
        const velfw::UpdateBracket update(*this);
        Clear();
        AddIcon(icon);
    } else {
        AssignError(source);
    }
}

void TIconList::LoadFromStream(velfw::TStream& stream) {
    const velfw::UpdateBracket update(*this);
    Clear();
    ReadIconListStream(stream, [&](std::vector<uint8_t>&& bytes) {
        std::unique_ptr<TIcon> icon;
        if (!bytes.empty()) {
            icon = std::make_unique<TIcon>();
            icon->LoadFromBytes(std::move(bytes));
        }
        // An empty byte block becomes an empty slot. InsertOwned skips per-entry notices, leaving
        // the bracket's single one.
        InsertOwned(Count(), std::move(icon));
    });
}

void TIconList::SaveToStream(velfw::TStream& stream) const {
    // The count comes first, then one entry per slot. An empty slot is written as no bytes, which
    // LoadFromStream reads back as an empty slot.
    stream.WriteInt32(Count());
    for (const auto& icon : icons_) {
        // The icon's bytes are its stream form; an icon without image counts as an empty slot.
        static const std::vector<uint8_t> kNone;
        WriteIconListEntry(stream, icon ? icon->Data() : kNone);
    }
}

bool TIconList::ShouldWrite(const TIconList* ancestor) const {
    // Slots are compared as pointers, not by image content. Without a comparable ancestor, the
    // list is written only when it is not empty.
    if (ancestor && ancestor->Count() == Count() && Count() > 0) {
        for (int i = 0; i < Count(); ++i)
            if (ancestor->icons_[static_cast<size_t>(i)] != icons_[static_cast<size_t>(i)]) return true;
        return false;
    }
    return Count() > 0;
}

}  // namespace kx

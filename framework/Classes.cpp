/*
 * Implements the component layer: class names for messages, the two-way Assign/AssignTo fallback,
 * byte streams, the ownership tree and the string lists. A component joins its owner's list when
 * it is constructed. If an ancestor is loading, it also joins that ancestor's loading list, and
 * EndLoading runs Loaded on each member in creation order. Deleting a component goes through the
 * destroying delete, which runs BeforeDestruction before the destructor chain. The destructor then
 * drops free-notification links, frees owned components last first, and leaves its owner.
 */
#include "Classes.h"

#include <algorithm>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>

#include "ByteOrder.h"
#include "LibraryErrors.h"
#include "SysUtils.h"

namespace velfw {

EListError::EListError(int index) : Exception("List index out of bounds (" + IntToStr(index) + ")") {}

std::string ClassNameOf(const TObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle allocates the readable name with malloc, hence std::free as the deleter. If
    // it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && plain ? plain.get() : mangled;
    // Only the part after the last "::" is kept: velfw::TIcon gives TIcon.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Each side hands off to the other, so an override of either one that knows the pair does the
// copy. If neither does, AssignTo's default raises AssignError on the destination.
void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& dest) const { dest.AssignError(*this); }

void TPersistent::AssignError(const TPersistent& source) const {
    throw Exception("Cannot assign a " + ClassNameOf(source) + " to a " + ClassNameOf(*this));
}

void TStream::ReadBuffer(void* buffer, size_t count) {
    // A zero count never calls Read, so an empty read succeeds even at the end of the stream. A
    // short read raises EReadError.
    if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
    if (count != 0 && Write(buffer, count) != count) throw Exception("Stream write error");
}

int32_t TStream::ReadInt32() {
    uint8_t b[4];
    ReadBuffer(b, sizeof b);
    return static_cast<int32_t>(ReadLe32(b));
}

void TStream::WriteInt32(int32_t value) {
    uint8_t b[4];
    WriteLe32(b, static_cast<uint32_t>(value));
    WriteBuffer(b, sizeof b);
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
    // Nothing is read at or past the end, including after SetPosition beyond Size.
    if (position_ >= bytes_.size()) return 0;
    // The minimum is taken in 64 bits before narrowing: with 10 bytes, position 7 and count 100, 3
    // bytes are read.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
    if (count == 0) return 0;
    const uint64_t end = position_ + count;
    // Writing past the end grows the buffer. After a SetPosition beyond Size, the gap is filled
    // with zero bytes by the resize.
    if (end > bytes_.size()) bytes_.resize(static_cast<size_t>(end));
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = end;
    return count;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) {
        owner->InsertComponent(this);
        // LoadingRoot walks up from the owner, so a component created under any loading ancestor
        // is marked loading and queued on the nearest loading root.
        if (TComponent* root = owner->LoadingRoot()) {
            state_ |= csLoading;
            root->loadingList_->push_back(this);
        }
    }
}

void TComponent::operator delete(TComponent* component, std::destroying_delete_t) {
    // Taken before any destructor runs, while the dynamic type still locates the start of the
    // most-derived object to free. BeforeDestruction therefore sees the whole object and its
    // overrides.
    void* storage = dynamic_cast<void*>(component);
    component->BeforeDestruction();
    component->~TComponent();
    ::operator delete(storage);
}

TComponent::~TComponent() {
    // Marks csDestroying here as well, for a destruction that did not pass through the destroying
    // delete.
    Destroying();
    // Tell everyone holding a reference, then let the owner forget us.
    auto notifies = std::move(freeNotifies_);
    for (TComponent* other : notifies) {
        other->RemoveFreeNotification(this);
        other->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
    delete loadingList_;
}

void TComponent::BeforeDestruction() { Destroying(); }

// Pops each child before deleting it and clears its owner_, so the child's destructor skips
// RemoveComponent.
void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : components_)
        if (SameText(c->Name, name)) return c;
    return nullptr;
}

// Appending keeps Components(i) in creation order, and DestroyComponents frees the newest first.
void TComponent::InsertComponent(TComponent* component) {
    component->owner_ = this;
    components_.push_back(component);
}

void TComponent::AnnounceInsertion() {
    TComponent* owner = owner_;
    if (!owner || owner->IsDestroying()) return;
    owner->Notification(this, TOperation::opInsert);
    // By index: a receiver may add or free components while it is told.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* other = owner->Components(i);
        if (other != this && !other->IsDestroying()) other->Notification(this, TOperation::opInsert);
    }
}

void TComponent::RemoveComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
    component->owner_ = nullptr;
    // Also drops the child from this component's loading list, so EndLoading never calls Loaded on
    // a freed component.
    if (loadingList_) {
        auto& l = *loadingList_;
        l.erase(std::remove(l.begin(), l.end(), component), l.end());
    }
    if (!IsDestroying()) Notification(component, TOperation::opRemove);
}

void TComponent::FreeNotification(TComponent* other) {
    if (!other || other == this) return;
    // Links are kept on both sides. The recursive call adds the reverse link and then stops,
    // because the find on this side already succeeds. Null, self and repeated requests are
    // ignored.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
        freeNotifies_.push_back(other);
        other->FreeNotification(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    auto it = std::find(freeNotifies_.begin(), freeNotifies_.end(), other);
    if (it == freeNotifies_.end()) return;
    freeNotifies_.erase(it);
    // Removal is symmetric in the same way: the second call finds nothing and returns.
    other->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::Loaded() { state_ &= ~static_cast<unsigned>(csLoading); }

TComponent* TComponent::LoadingRoot() {
    for (TComponent* c = this; c; c = c->owner_)
        if (c->loadingList_) return c;
    return nullptr;
}

void TComponent::BeginLoading() {
    // A second BeginLoading on a root is ignored; the brackets do not nest.
    if (loadingList_) return;
    loadingList_ = new std::vector<TComponent*>();
    state_ |= csLoading;
}

void TComponent::EndLoading() {
    if (!loadingList_) return;
    // The list is moved out and freed before any Loaded step runs, so components created inside a
    // Loaded step no longer find this as their loading root.
    std::vector<TComponent*> loaded = std::move(*loadingList_);
    delete loadingList_;
    loadingList_ = nullptr;
    for (TComponent* c : loaded) c->Loaded();
    Loaded();
}

template <typename String, typename List>
int TStringListOf<String, List>::Add(const String& s) {
    items_.push_back(s);
    Inserted(Count() - 1);
    Changed();
    return Count() - 1;
}

template <typename String, typename List>
void TStringListOf<String, List>::Delete(int index) {
    // Any out-of-range index, including a negative one, raises EListError before anything changes.
    if (index < 0 || index >= Count()) throw EListError(index);
    items_.erase(items_.begin() + index);
    Deleted(index);
    Changed();
}

template <typename String, typename List>
void TStringListOf<String, List>::Clear() {
    items_.clear();
    // Reset and Changed fire even when the list was already empty.
    Reset();
    Changed();
}

template <typename String, typename List>
String TStringListOf<String, List>::Text() const {
    // Every line, the last included, ends with CR LF: "a" and "b" give "a\r\nb\r\n". An empty list
    // gives an empty string.
    String out;
    for (const auto& s : items_) {
        out += s;
        out += static_cast<typename String::value_type>('\r');
        out += static_cast<typename String::value_type>('\n');
    }
    return out;
}

template <typename String, typename List>
void TStringListOf<String, List>::Assign(const TPersistent& source) {
    // Only the same instantiation matches. A TStringList given a TWideStringList falls through to
    // the AssignTo path.
    if (auto* list = dynamic_cast<const TStringListOf*>(&source)) {
        if (list == this) return;
        items_ = list->items_;
        Reset();
        Changed();
        return;
    }
    TPersistent::Assign(source);
}

template <typename String, typename List>
void TStringListOf<String, List>::BeginUpdate() {
    // Only the outermost BeginUpdate clears the changed mark and calls SetUpdateState(true).
    if (updateCount_++ == 0) {
        changedInUpdate_ = false;
        SetUpdateState(true);
    }
}

template <typename String, typename List>
void TStringListOf<String, List>::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate does nothing. Only the outermost one calls
    // SetUpdateState(false) and fires a deferred OnChange, once.
    if (updateCount_ == 0 || --updateCount_ != 0) return;
    SetUpdateState(false);
    if (std::exchange(changedInUpdate_, false)) Changed();
}

template <typename String, typename List>
void TStringListOf<String, List>::Changed() {
    if (updateCount_ != 0) {
        changedInUpdate_ = true;
        return;
    }
    // The downcast holds because each List derives from this template with itself as List.
    if (OnChange) OnChange(static_cast<List&>(*this));
}

// The members are defined in this file, so these two instantiations are the ones built here; the
// header's extern declarations refer other files to them.
template class TStringListOf<std::string, TStringList>;
template class TStringListOf<std::wstring, TWideStringList>;

}  // namespace velfw

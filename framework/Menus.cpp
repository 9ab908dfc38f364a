/*
 * Builds system menus from trees of TMenuItem objects. A TMenu owns a root item whose children are
 * its items; every setter, insert and remove climbs to that root and, once the system menu exists,
 * rebuilds the whole popup tree. Each item holds a command id whose handlers lead back to its
 * Click, MeasureItem and DrawItem, so WM_COMMAND and owner-draw requests reach the item by id, and
 * measure and draw go on to the item's menu. Popup menus take a hidden window, a component of the
 * application, as the owner of their commands.
 */
#include "Menus.h"

#include <algorithm>
#include <memory>

#include "Forms.h"
#include "UtilityWindow.h"

namespace velfw {

// ---- shortcuts

namespace {

// Digits and capital letters are their own virtual-key codes, so the code is the character; keys
// without a name give an empty string.
std::string KeyName(unsigned key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    // The F keys have consecutive codes, so VK_F5 minus VK_F1 plus 1 gives "F5".
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    switch (key) {
        case VK_BACK: return "BkSp";
        case VK_TAB: return "Tab";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_SPACE: return "Space";
        case VK_PRIOR: return "PgUp";
        case VK_NEXT: return "PgDn";
        case VK_END: return "End";
        case VK_HOME: return "Home";
        case VK_LEFT: return "Left";
        case VK_UP: return "Up";
        case VK_RIGHT: return "Right";
        case VK_DOWN: return "Down";
        case VK_INSERT: return "Ins";
        case VK_DELETE: return "Del";
        default: return {};
    }
}

}  // namespace

std::string ShortCutToText(TShortCut shortCut) {
    // The key sits in the low byte and the modifiers in the high bits; an unnamed key drops the
    // whole shortcut, modifiers included.
    std::string name = KeyName(shortCut & 0xFF);
    if (name.empty()) return {};
    std::string prefix;
    // Prefixes come in the order Shift, Ctrl, Alt: scCtrl | scShift | VK_F5 gives "Shift+Ctrl+F5".
    if (shortCut & scShift) prefix += "Shift+";
    if (shortCut & scCtrl) prefix += "Ctrl+";
    if (shortCut & scAlt) prefix += "Alt+";
    return prefix + name;
}

// ---- items

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner),
      command_(TMenuItemHandlers{[this] { Click(); }, [this](MEASUREITEMSTRUCT& r) { return MeasureItem(r); },
                                 [this](DRAWITEMSTRUCT& r) { return DrawItem(r); }}) {}

TMenuItem::~TMenuItem() {
    // The system menu destroys attached submenus with itself: detach the
    // sub-items' menus first, they free their own.
    if (handle_)
        while (::GetMenuItemCount(handle_) > 0) ::RemoveMenu(handle_, 0, MF_BYPOSITION);
    while (!items_.empty()) delete items_.back();
    // Each child's destructor took itself out of items_ through Remove, which is what ends the
    // loop above; now this item leaves its own parent.
    if (parent_) parent_->Remove(this);
    ReleaseHandle();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return items_[static_cast<size_t>(index)];
}

// An item belongs to one parent at a time; index may equal Count to append, and a null item is
// ignored.
void TMenuItem::Insert(int index, TMenuItem* item) {
    if (!item) return;
    if (item->parent_) throw Exception("Menu inserted twice");
    if (index < 0 || index > Count()) throw EListError(index);
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    items_.erase(it);
    item->parent_ = nullptr;
    // RemoveMenu leaves the detached item's submenu handle alive; when this item is in a built
    // menu, the rebuild that Changed starts refills it.
    if (handle_) {
        // Its submenu must not go down with ours.
        while (::GetMenuItemCount(handle_) > 0) ::RemoveMenu(handle_, 0, MF_BYPOSITION);
    }
    // Skipped while this item is being destroyed, as the tree is coming down.
    if (!IsDestroying()) Changed();
}

// Depth-first, this item before its sub-items, returning the first match.
TMenuItem* TMenuItem::Find(UINT_PTR value, TFindItemKind kind) {
    switch (kind) {
        case TFindItemKind::fkCommand:
            // The root has no parent and so never answers a command id.
            if (parent_ && Command() == value) return this;
            break;
        case TFindItemKind::fkHandle:
            if (handle_ && reinterpret_cast<UINT_PTR>(handle_) == value) return this;
            break;
        case TFindItemKind::fkShortCut:
            if (shortCut_ && shortCut_ == value) return this;
            break;
    }
    for (TMenuItem* item : items_)
        if (TMenuItem* found = item->Find(value, kind)) return found;
    return nullptr;
}

void TMenuItem::Click() {
    if (OnClick) OnClick(this);
}

// Each setter returns early on an unchanged value, so only a real change rebuilds the menu.
#define VELFW_MENU_SETTER(Name, field)      \
    void TMenuItem::Set##Name(bool value) { \
        if (field == value) return;         \
        field = value;                      \
        Changed();                          \
    }
VELFW_MENU_SETTER(Checked, checked_)
VELFW_MENU_SETTER(RadioItem, radioItem_)
VELFW_MENU_SETTER(Enabled, enabled_)
VELFW_MENU_SETTER(Default, default_)
#undef VELFW_MENU_SETTER

void TMenuItem::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
    if (shortCut == shortCut_) return;
    shortCut_ = shortCut;
    Changed();
}

// Only a menu's root has menu_ set, so an item whose root belongs to no menu gives null.
TMenu* TMenuItem::OwningMenu() const {
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    return root->menu_;
}

// A menu's root item is no item of the system's menu: a request with its id is none of ours.
bool TMenuItem::MeasureItem(MEASUREITEMSTRUCT& request) {
    TMenu* menu = parent_ ? OwningMenu() : nullptr;
    return menu && menu->WMMeasureItem(this, request);
}

bool TMenuItem::DrawItem(DRAWITEMSTRUCT& request) {
    TMenu* menu = parent_ ? OwningMenu() : nullptr;
    return menu && menu->WMDrawItem(this, request);
}

// Any change reaches the menu, which rebuilds only when its system menu already exists.
void TMenuItem::Changed() {
    if (TMenu* menu = OwningMenu()) menu->MenuChanged();
}

void TMenuItem::ReleaseHandle() {
    if (HMENU h = std::exchange(handle_, nullptr)) ::DestroyMenu(h);
}

// Reuses this item's popup handle when it has one and refills it from scratch; sub-items with
// children are rebuilt first, so each hSubMenu is current when its entry is inserted.
void TMenuItem::RebuildHandle(bool ownerDraw) {
    if (!handle_) {
        handle_ = ::CreatePopupMenu();
        if (!handle_) throw Exception("Cannot create a menu");
    }
    while (::GetMenuItemCount(handle_) > 0) ::RemoveMenu(handle_, 0, MF_BYPOSITION);
    // Counts inserted entries only: hidden items take no position.
    UINT position = 0;
    for (TMenuItem* item : items_) {
        if (!item->visible_) continue;
        // An item with no sub-items gets no submenu, and one that had a submenu gives its handle
        // up.
        if (item->items_.empty())
            item->ReleaseHandle();
        else
            item->RebuildHandle(ownerDraw);
        std::string text = item->caption_;
        const std::string keys = ShortCutToText(item->shortCut_);
        // Caption and shortcut are tab-separated, as Open, a tab, then Ctrl+O.
        if (!keys.empty()) text += "\t" + keys;
        MENUITEMINFOA mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        // An owner-drawn menu draws its separators too.
        mi.fType = (item->IsLine() ? MFT_SEPARATOR : MFT_STRING) | (ownerDraw ? MFT_OWNERDRAW : 0u);
        if (item->radioItem_) mi.fType |= MFT_RADIOCHECK;
        mi.fState = (item->checked_ ? MFS_CHECKED : 0u) | (item->enabled_ ? 0u : MFS_GRAYED) |
                    (item->default_ ? MFS_DEFAULT : 0u);
        mi.wID = item->Command();
        mi.hSubMenu = item->handle_;
        mi.dwItemData = reinterpret_cast<ULONG_PTR>(item);
        mi.dwTypeData = text.data();
        mi.cch = static_cast<UINT>(text.size());
        if (!::InsertMenuItemA(handle_, position++, TRUE, &mi)) throw Exception("Cannot build the menu");
    }
}

// ---- menus

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) { items_->menu_ = this; }

TMenu::~TMenu() { delete items_; }

// Built lazily: the first call builds the whole tree, and later changes rebuild it through
// MenuChanged.
HMENU TMenu::Handle() {
    if (!items_->handle_) items_->RebuildHandle(ownerDraw_);
    return items_->handle_;
}

void TMenu::SetOwnerDraw(bool value) {
    if (value == ownerDraw_) return;
    ownerDraw_ = value;
    MenuChanged();
}

// Before the first Handle call there is nothing to rebuild.
void TMenu::MenuChanged() {
    if (items_->handle_ && !IsDestroying()) items_->RebuildHandle(ownerDraw_);
}

bool TMenu::WMMeasureItem(TMenuItem*, MEASUREITEMSTRUCT&) { return false; }

bool TMenu::WMDrawItem(TMenuItem*, DRAWITEMSTRUCT&) { return false; }

// Finds the item by its submenu handle at any depth.
bool TMenu::DispatchPopup(HMENU submenu) {
    TMenuItem* item = FindItem(reinterpret_cast<UINT_PTR>(submenu), TFindItemKind::fkHandle);
    if (!item) return false;
    // The root's handle is the menu itself, which has no item to click.
    if (item != items_) item->Click();
    return true;
}

// ---- popup menus

UINT TrackPopupFlags(TPopupAlignment alignment, bool rightToLeft, TTrackButton button) {
    // paLeft and paRight swap for a right-to-left menu and paCenter stays; a value outside the
    // three keeps left alignment.
    UINT flags = TPM_LEFTALIGN;
    switch (alignment) {
        case TPopupAlignment::paLeft: flags = rightToLeft ? TPM_RIGHTALIGN : TPM_LEFTALIGN; break;
        case TPopupAlignment::paRight: flags = rightToLeft ? TPM_LEFTALIGN : TPM_RIGHTALIGN; break;
        case TPopupAlignment::paCenter: flags = TPM_CENTERALIGN; break;
    }
    return flags | (button == TTrackButton::tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON);
}

namespace {

// The owner of the menus the plain popup menu shows: their commands come back
// to its window and take the framework's route by command id. One per
// application, a component of it, so the window goes with the application.
class TPopupMenuOwner final : public TComponent {
public:
    explicit TPopupMenuOwner(TComponent* owner)
        : TComponent(owner), window_("TPopupMenuOwner", TUtilityWindowKind::HiddenTopLevel) {}
    HWND Handle() const { return window_.Handle(); }

private:
    TUtilityWindow window_;
};

// Reuses the owner already among the application's components, creating it on first use with the
// application as its owner.
HWND PopupOwnerWindow() {
    if (!Application) throw Exception("No application to own the popup menu");
    for (int i = 0; i < Application->ComponentCount(); ++i)
        if (auto* owner = dynamic_cast<TPopupMenuOwner*>(Application->Components(i))) return owner->Handle();
    return (new TPopupMenuOwner(Application))->Handle();
}

}  // namespace

// OnPopup runs before Handle is read, so items it changes appear in the menu shown: an unbuilt
// menu is built afterwards and a built one is rebuilt by each change.
void TPopupMenu::Popup(int x, int y) {
    DoPopup();
    ::TrackPopupMenu(Handle(), TrackPopupFlags(Alignment, BiDiMode == TBiDiMode::bdRightToLeft, TrackButton), x, y, 0,
                     PopupOwnerWindow(), nullptr);
}

}  // namespace velfw

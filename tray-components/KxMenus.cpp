/*
 * Owner-drawn popup menus, plus one shared hidden window that receives their menu messages.
 * TKxPopupMenu decides whether to owner-draw from its style and image list. It measures each item
 * by gathering system metrics and item state into inputs for LayoutMenuItem, and paints the item
 * from that same layout through ItemPainter. Each menu joins the process-wide TPopupList when
 * constructed and leaves it when destroyed; the list creates its window with the first menu and
 * destroys it with the last. TrackPopupMenu reports to that window, which hands init-popup,
 * selection, help and accelerator-character messages to the registered menu that owns the menu
 * handle.
 */
#include "KxMenus.h"

#include <algorithm>
#include <climits>

#include "ClipIcon.h"
#include "ControlsRules.h"
#include "Forms.h"
#include "Icons.h"
#include "KxMenusRules.h"
#include "KxUtils.h"
#include "ScopeGuards.h"
#include "SysUtils.h"

namespace kx {

using velfw::TBitmap;
using velfw::TCanvas;
using velfw::TColor;
using velfw::TFindItemKind;
using velfw::TMenuItem;

namespace {

// Class name of the popup list's hidden top-level window.
const char kPopupListWindowClass[] = "TKxPopupListWindow";

// Right-to-left for a window laid out or read that way.
velfw::TBiDiMode BiDiModeAt(POINT p) {
    // Takes the window under the point, else the application window; with neither, the style is 0
    // and the result is left-to-right.
    HWND wnd = ::WindowFromPoint(p);
    if (!wnd) wnd = velfw::Application ? velfw::Application->Handle() : nullptr;
    const LONG ex = wnd ? ::GetWindowLongA(wnd, GWL_EXSTYLE) : 0;
    // Either mirrored layout or right-to-left reading is enough to give right-to-left.
    return ex & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING) ? velfw::TBiDiMode::bdRightToLeft
                                                     : velfw::TBiDiMode::bdLeftToRight;
}

// Windows 95 and NT 4 on: the flat menus with two-line separators.
bool NewStyleShell() { return LOBYTE(LOWORD(::GetVersion())) >= 4; }

// The menu font of the system's non-client metrics. Systems from Vista on
// expect the structure with its trailing padded-border field (which our
// headers leave out) and older ones refuse it: the longer form is asked for
// first, the shorter one when that fails.
bool SystemMenuFont(LOGFONTA& font) {
    // The trailing int makes the struct as long as the newer form of the metrics;
    // zero-initialising it leaves no field undefined.
    struct {
        NONCLIENTMETRICSA metrics;
        int paddedBorderWidth;
    } full = {};
    // Guards against padding between the members, so the two sizes tried differ by exactly one
    // int.
    static_assert(sizeof full == sizeof(NONCLIENTMETRICSA) + sizeof(int));
    // The longest size is tried first, and cbSize must equal the size passed as the second
    // argument.
    for (UINT size : {UINT(sizeof full), UINT(sizeof full.metrics)}) {
        full.metrics.cbSize = size;
        if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, size, &full, 0)) {
            font = full.metrics.lfMenuFont;
            return true;
        }
    }
    // On failure `font` is left untouched, and SetMenuFont falls back to a named face.
    return false;
}

SIZE CheckMarkSize() {
    // Width is packed in the low word and height in the high word.
    const LONG d = ::GetMenuCheckMarkDimensions();
    return SIZE{LOWORD(d), HIWORD(d)};
}

// An icon is drawn, and measured, at the size of its own image: the system
// would stretch a plain icon handle to the standard icon size.
struct DisplayIcon {
    // Owns the handle made by MakeDisplayIcon, so each DisplayIcon frees its own icon.
    velfw::UniqueIcon Handle;
    int Width = 0, Height = 0;
};

DisplayIcon DisplayIconOf(const velfw::TIcon& icon) {
    DisplayIcon shown{velfw::UniqueIcon(MakeDisplayIcon(icon))};
    // Width and Height come from the handle's own image, not from the TIcon's properties.
    IconExtent(shown.Handle.get(), shown.Width, shown.Height);
    return shown;
}

// A one-pixel 3-D frame: `topLeft` above and left, `bottomRight` below and right.
void Frame3D(TCanvas& canvas, const RECT& r, TColor topLeft, TColor bottomRight) {
    // The top and left edges stop one pixel short, so the bottom-right colour owns both far
    // corners. For r = {0,0,10,10}, the top row spans x 0..8 and the bottom row spans x 0..9 at y
    // 9.
    canvas.FillRect(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    canvas.FillRect(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    canvas.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    canvas.FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// A checkered fill of two colours, as the system draws the face of a pushed-in toggle.
void FillCheckered(TCanvas& canvas, const RECT& r, TColor a, TColor b) {
    // The 8x8 pattern has colour a where x+y is even and b where it is odd, giving a one-pixel
    // checkerboard.
    TBitmap pattern(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pattern.Canvas().SetPixel(x, y, (x + y) % 2 ? b : a);
    // The brush is freed by its guard; if creation fails, nothing is filled.
    velfw::UniqueGdiObject brush(::CreatePatternBrush(pattern.Handle()));
    if (brush) ::FillRect(canvas.Handle(), &r, static_cast<HBRUSH>(brush.get()));
}

}  // namespace

// ---- popup menu

TKxPopupMenu::TKxPopupMenu(velfw::TComponent* owner) : TPopupMenu(owner) {
    // Registering here keeps the list's hidden window alive for as long as any menu exists.
    PopupList().Add(this);
    // Any change in the image list re-evaluates owner drawing.
    imageChangeLink_.OnChange = [this](velfw::TObject* sender) { ImageListChange(sender); };
}

TKxPopupMenu::~TKxPopupMenu() {
    // Ends the life mark before teardown, so a watch taken from Watched() during a hint handler
    // sees the menu as gone.
    life_.End();
    if (images_) images_->UnRegisterChanges(&imageChangeLink_);
    // Drops the style to standard, which re-evaluates owner drawing unless the style already is
    // standard.
    SetStyle(TKxMenuStyle::msStandard);
    // Removing the last menu destroys the shared window.
    PopupList().Remove(this);
}

void TKxPopupMenu::SetStyle(TKxMenuStyle value) {
    if (value == style_) return;
    style_ = value;
    UpdateOwnerDraw(IsOwnerDrawMenu());
}

void TKxPopupMenu::SetImages(velfw::TCustomImageList* value) {
    // The state is recorded before the change so SetOwnerDraw is called only when the result
    // flips.
    const bool was = IsOwnerDrawMenu();
    if (images_) images_->UnRegisterChanges(&imageChangeLink_);
    images_ = value;
    if (value) {
        value->RegisterChanges(&imageChangeLink_);
        // Makes the list's destruction reach Notification, which clears images_.
        FreeNotification(value);
    }
    if (IsOwnerDrawMenu() != was) UpdateOwnerDraw(IsOwnerDrawMenu());
}

bool TKxPopupMenu::IsOwnerDrawMenu() const {
    // Owner drawing is used for any non-standard style, or for an image list holding at least one
    // image; an empty list alone keeps standard drawing.
    return style_ != TKxMenuStyle::msStandard || (images_ && images_->Count() > 0);
}

void TKxPopupMenu::ImageListChange(velfw::TObject* sender) {
    // Only changes from the current list count; a change reported by another sender is ignored.
    if (sender == images_) UpdateOwnerDraw(IsOwnerDrawMenu());
}

void TKxPopupMenu::UpdateOwnerDraw(bool value) {
    // At design time owner drawing is always off, whatever the style or images.
    SetOwnerDraw((ComponentState() & velfw::csDesigning) ? false : value);
}

void TKxPopupMenu::Loaded() {
    TPopupMenu::Loaded();
    // Applies owner drawing again once loading has finished, after the streamed style and images
    // are in place.
    if (IsOwnerDrawMenu()) UpdateOwnerDraw(true);
}

void TKxPopupMenu::Notification(velfw::TComponent* component, velfw::TOperation operation) {
    TPopupMenu::Notification(component, operation);
    // The list is half gone already: its links are let go, not unregistered.
    if (operation == velfw::TOperation::opRemove && component == images_) {
        images_ = nullptr;
        imageChangeLink_.Sender = nullptr;
        UpdateOwnerDraw(IsOwnerDrawMenu());
    }
}

void TKxPopupMenu::Popup(int x, int y) {
    // Kept for BiDiModeAt, which looks up the window under this point.
    popupPoint_ = {x, y};
    // Restores ParentBiDiMode when Popup returns, so switching it off below lasts only for this
    // popup; BiDiMode itself is not restored.
    const velfw::ScopedValue keepParentBiDi(ParentBiDiMode);
    const bool rtlLocale = ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
    // Only on systems with Middle East support, and only when the mode is inherited, is the mode
    // taken from the window under the popup point.
    if (rtlLocale && ParentBiDiMode) {
        BiDiMode = BiDiModeAt(popupPoint_);
        ParentBiDiMode = false;
    }
    DoPopup();
    // Owner drawing is applied again after DoPopup, whose handlers may change the menu.
    if (IsOwnerDrawMenu()) UpdateOwnerDraw(true);
    // Right-to-left alignment needs both system support and a right-to-left mode.
    const bool rightToLeft = rtlLocale && BiDiMode == velfw::TBiDiMode::bdRightToLeft;
    // The chosen command arrives at the popup list's window afterwards.
    ::TrackPopupMenu(Handle(), velfw::TrackPopupFlags(Alignment, rightToLeft, TrackButton), x, y, 0,
                     PopupList().Window(), nullptr);
}

// Only direct children of Items() count as top-level; those are the items shifted right by the
// left margin.
bool TKxPopupMenu::IsTopLevel(const TMenuItem* item) const { return item->Parent() == Items(); }

void TKxPopupMenu::SetMenuFont(bool bold) {
    velfw::TFont& font = canvas_.Font();
    LOGFONTA system = {};
    const bool newShell = NewStyleShell();
    // The system's menu font height is in pixels and is turned into points. For example, lfHeight
    // -12 at 96 dpi gives MulDiv(12,72,96) = 9 points, and a height of 0 gives 8. When the screen
    // DC fails, 96 dpi is assumed.
    if (newShell && SystemMenuFont(system)) {
        font.SetName(system.lfFaceName);
        const int height = system.lfHeight < 0 ? -system.lfHeight : system.lfHeight;
        velfw::WindowDc screen(nullptr);
        const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
        font.SetSize(height ? ::MulDiv(height, 72, dpi) : 8);
    } else {
        // When the system font cannot be read, or on the older shell, a named face at 8 points is
        // used.
        font.SetName(newShell ? "MS Sans Serif" : "System");
        font.SetSize(8);
    }
    font.SetColor(velfw::clMenuText);
    // Callers pass true for the default item, which is drawn bold.
    font.SetStyle(bold ? unsigned{velfw::fsBold} : 0u);
}

// Item metrics that need the bound canvas: measuring text in the menu font.
namespace {

// Everything LayoutMenuItem needs besides a text-width function: system and menu metrics, plus the
// item's own state.
struct ItemInputs {
    MenuMetrics Metrics;
    MenuItemState State;
};

ItemInputs GatherInputs(TCanvas& canvas, TMenuItem* item, const TKxPopupMenu& menu, int imageIndex,
                        velfw::TGraphic* graphic, int numGlyphs, TMenuOwnerDrawState state) {
    ItemInputs in;
    MenuMetrics& m = in.Metrics;
    const SIZE check = CheckMarkSize();
    m.CheckWidth = check.cx;
    m.CheckHeight = check.cy;
    m.MenuHeight = ::GetSystemMetrics(SM_CYMENU);
    // "Ay" covers both an ascender and a descender, so the height is a full line.
    m.TextHeight = canvas.TextHeight("Ay");
    m.NewShell = NewStyleShell();
    m.ShowCheckMarks = menu.ShowCheckMarks;
    // Clamps values above INT32_MAX so they don't wrap negative; 0xFFFFFFFF becomes 2147483647.
    m.MinTextOffset = static_cast<int32_t>(std::min<uint32_t>(menu.MinTextOffset, INT32_MAX));
    velfw::TCustomImageList* images = menu.Images();
    m.HasImages = images != nullptr;
    if (images) {
        m.ImageWidth = images->Width();
        m.ImageHeight = images->Height();
    }
    // Only items that have a parent can be laid out right-to-left.
    m.RightToLeft = item->Parent() && menu.BiDiMode == velfw::TBiDiMode::bdRightToLeft;
    HDC dc = canvas.Handle();
    // Records whether grey text and the highlight colour map to different colours on this DC.
    m.GrayTextDiffersFromHighlight = ::GetNearestColor(dc, velfw::ColorToRGB(velfw::clGrayText)) !=
                                     ::GetNearestColor(dc, velfw::ColorToRGB(velfw::clHighlight));

    MenuItemState& s = in.State;
    s.Text = {item->Caption(), velfw::ShortCutToText(item->ShortCut())};
    // Every sibling's caption and shortcut text goes into the state, so the layout sees the whole
    // menu's texts, not just this item's.
    if (TMenuItem* parent = item->Parent())
        for (int i = 0; i < parent->Count(); ++i)
            s.Siblings.push_back({parent->Items(i)->Caption(), velfw::ShortCutToText(parent->Items(i)->ShortCut())});
    s.HasSubmenu = item->Count() > 0;
    s.Selected = state & odSelected;
    s.Disabled = state & odDisabled;
    s.Checked = state & odChecked;
    // An image counts as valid only when the list has a handle and the index lies within
    // 0..Count-1.
    s.ValidImage = images && images->Handle() && imageIndex >= 0 && imageIndex < images->Count();
    // Separators never get a graphic, even when a handler supplied one.
    if (graphic && !graphic->Empty() && !item->IsLine()) {
        s.HasGraphic = true;
        s.GraphicIsBitmap = dynamic_cast<TBitmap*>(graphic) != nullptr;
        // Icons are measured at their display size, the same size at which DrawMenuItem draws
        // them.
        if (auto* icon = dynamic_cast<velfw::TIcon*>(graphic)) {
            const DisplayIcon shown = DisplayIconOf(*icon);
            s.GraphicWidth = shown.Width;
            s.GraphicHeight = shown.Height;
        } else {
            s.GraphicWidth = graphic->Width();
            s.GraphicHeight = graphic->Height();
        }
        s.NumGlyphs = numGlyphs;
    }
    return in;
}

TextWidthFn CanvasTextWidth(TCanvas& canvas) {
    // The lambda holds a reference to the canvas, so it is usable only while that canvas stays
    // bound.
    return [&canvas](const std::string& text) { return canvas.TextWidth(text); };
}

}  // namespace

bool TKxPopupMenu::WMMeasureItem(TMenuItem* item, MEASUREITEMSTRUCT& request) {
    // Returning false leaves the message to standard handling; it is not owner-drawn.
    if (!IsOwnerDrawMenu()) return false;
    // Stores the item pointer in the request's itemData.
    request.itemData = reinterpret_cast<ULONG_PTR>(item);
    velfw::WindowDc screen(nullptr);
    // Without a screen DC the message still counts as handled, and the sizes are left as they
    // came.
    if (!screen) return true;
    // The canvas is bound to the screen DC for this call only, so text can be measured in the menu
    // font.
    const velfw::CanvasBinding bound(canvas_, screen.get());
    SetMenuFont(item->Default());
    TColor color = canvas_.Brush().Color();
    velfw::TGraphic* graphic = nullptr;
    int numGlyphs = 1;
    // Handlers may change the font or supply a graphic before measuring; measuring always uses an
    // empty state, 0.
    GetItemParams(item, 0, canvas_.Font(), color, graphic, numGlyphs);
    int imageIndex = item->ImageIndex;
    GetImageIndex(item, 0, imageIndex);
    const ItemInputs in = GatherInputs(canvas_, item, *this, imageIndex, graphic, numGlyphs, 0);
    const MenuItemLayout layout = LayoutMenuItem(in.Metrics, CanvasTextWidth(canvas_), in.State);
    int width = layout.Width, height = layout.Height;
    MeasureItem(item, width, height);
    // Top-level items widen by LeftMargin plus one, with the margin clamped; LeftMargin 20 adds 21
    // pixels.
    if (IsTopLevel(item)) width += static_cast<int>(std::min<uint32_t>(LeftMargin, INT32_MAX - 1)) + 1;
    // Negative sizes from the layout or from OnMeasureItem are clamped to 0.
    request.itemWidth = static_cast<UINT>(std::max(width, 0));
    request.itemHeight = static_cast<UINT>(std::max(height, 0));
    return true;
}

bool TKxPopupMenu::WMDrawItem(TMenuItem* item, DRAWITEMSTRUCT& request) {
    if (!IsOwnerDrawMenu()) return false;
    request.itemData = reinterpret_cast<ULONG_PTR>(item);
    HDC dc = request.hDC;
    // The saved DC state undoes the clip changes below once drawing is done.
    const velfw::SavedDc saved(dc);
    const velfw::CanvasBinding bound(canvas_, dc);
    // The low byte of itemState holds the od... state flags tested below.
    const TMenuOwnerDrawState state = request.itemState & 0xFF;
    const bool topLevel = IsTopLevel(item);
    const int margin = static_cast<int>(std::min<uint32_t>(LeftMargin, INT32_MAX - 1));
    // The margin is painted only on full redraws of top-level items, from x 0 to the margin over
    // the clip box's height.
    if (topLevel && margin != 0 && request.itemAction == ODA_DRAWENTIRE) {
        RECT clip = {};
        ::GetClipBox(dc, &clip);
        clip.left = 0;
        clip.right = margin;
        DrawMargin(clip);
    }
    SetMenuFont(state & odDefault);
    canvas_.Brush().SetStyle(velfw::TBrushStyle::bsSolid);
    canvas_.Brush().SetColor(velfw::clMenu);
    const bool button = style_ == TKxMenuStyle::msBtnLowered || style_ == TKxMenuStyle::msBtnRaised;
    // Button styles keep the menu colours when selected; DrawMenuItem draws a 3-D frame for them
    // instead.
    if ((state & odSelected) && !button) {
        canvas_.Brush().SetColor(velfw::clHighlight);
        canvas_.Font().SetColor(velfw::clHighlightText);
    }
    RECT r = request.rcItem;
    // Leaves the margin and one pixel more to the left of the item.
    if (topLevel) r.left += margin + 1;
    ::IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    DrawItem(item, r, state);
    return true;
}

void TKxPopupMenu::MeasureItem(TMenuItem* item, int& width, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, item, width, height);
}

void TKxPopupMenu::GetImageIndex(TMenuItem* item, TMenuOwnerDrawState state, int& imageIndex) {
    if (OnGetImageIndex && images_ && item && !item->IsLine()) OnGetImageIndex(this, item, state, imageIndex);
}

void TKxPopupMenu::GetItemParams(TMenuItem* item, TMenuOwnerDrawState state, velfw::TFont& font, TColor& color,
                                 velfw::TGraphic*& graphic, int& numGlyphs) {
    if (OnGetItemParams) OnGetItemParams(this, item, state, font, color, graphic, numGlyphs);
    // Runs after the handler, so a separator never keeps a graphic.
    if (item && item->IsLine()) graphic = nullptr;
}

void TKxPopupMenu::DrawMargin(const RECT& rect) {
    // A margin handler replaces the default gradient entirely.
    if (OnDrawMargin) {
        OnDrawMargin(this, rect);
        return;
    }
    const bool newShell = NewStyleShell();
    RECT bands = rect;
    // On the new shell the gradient stops three pixels short: the pixel at right-3 is left
    // unpainted, right-2 gets a shadow line and right-1 a highlight line.
    if (newShell) bands.right -= 3;
    const MarginColors colors = MenuMarginColors();
    PaintGradientBands(canvas_, bands, colors.Start, colors.End, GradientDirection::TopToBottom, colors.Bands);
    if (newShell) {
        canvas_.FillRect(RECT{rect.right - 2, rect.top, rect.right - 1, rect.bottom}, velfw::clBtnShadow);
        canvas_.FillRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, velfw::clBtnHighlight);
    }
}

void TKxPopupMenu::DrawItem(TMenuItem* item, const RECT& rect, TMenuOwnerDrawState state) {
    // With no DC bound, nothing is drawn.
    if (!canvas_.Handle()) return;
    velfw::TGraphic* graphic = nullptr;
    TColor color = canvas_.Brush().Color();
    int numGlyphs = 1;
    GetItemParams(item, state, canvas_.Font(), color, graphic, numGlyphs);
    // A handler that sets clNone skips the background fill and leaves whatever is already there.
    if (color != velfw::clNone) {
        canvas_.Brush().SetColor(color);
        canvas_.FillRect(rect);
    }
    // OnDrawItem replaces the default drawing, but only after the background has been filled.
    if (OnDrawItem) {
        OnDrawItem(this, item, rect, state);
        return;
    }
    int imageIndex = item->ImageIndex;
    GetImageIndex(item, state, imageIndex);
    // Encodes msBtnLowered as 1, msBtnRaised as 2 and every other style as 0.
    const int buttonStyle = style_ == TKxMenuStyle::msBtnLowered ? 1 : style_ == TKxMenuStyle::msBtnRaised ? 2 : 0;
    DrawMenuItem(item, rect, state, buttonStyle, imageIndex, graphic, numGlyphs);
}

namespace {

// How the pictures of one item are drawn.
struct ItemPainter {
    TCanvas& canvas;
    bool disabled, selected, loweredBox, emboss;

    // Selected items use grey text for shadows; all others use the button shadow colour.
    TColor Shadow() const { return selected ? velfw::clGrayText : velfw::clBtnShadow; }

    // Trims one pixel from the top and bottom of the box. Selected items get a plain menu fill,
    // others a checkered menu/highlight fill, then a grey frame above and left with highlight
    // below and right.
    void LoweredBox(RECT box, TColor grey) const {
        box.top += 1;
        box.bottom -= 1;
        if (selected)
            canvas.FillRect(box, velfw::clMenu);
        else
            FillCheckered(canvas, box, velfw::clMenu, velfw::clBtnHighlight);
        Frame3D(canvas, box, grey, velfw::clBtnHighlight);
    }

    void Bitmap(int x, int y, TBitmap& bitmap, bool asDisabled) const {
        HDC dc = canvas.Handle();
        const int w = bitmap.Width(), h = bitmap.Height();
        // Disabled monochrome bitmaps are stamped as solid brush colours rather than copied.
        if (asDisabled && bitmap.Monochrome()) {
            // Stamps the brush where the bitmap is black.
            constexpr DWORD kStampBrush = 0xE20746;
            const velfw::SavedDc colours(dc);
            ::SetTextColor(dc, RGB(255, 255, 255));
            ::SetBkColor(dc, RGB(0, 0, 0));
            auto stamp = [&](int sx, int sy, TColor color) {
                velfw::UniqueGdiObject brush(::CreateSolidBrush(velfw::ColorToRGB(color)));
                velfw::SelectedObject selected(dc, brush.get());
                ::BitBlt(dc, sx, sy, w, h, bitmap.Canvas().Handle(), 0, 0, kStampBrush);
            };
            // When embossing, the highlight goes down first, one pixel down and right, and the
            // shadow is stamped over it.
            if (emboss) stamp(x + 1, y + 1, velfw::clBtnHighlight);
            stamp(x, y, Shadow());
        } else if (asDisabled) {
            // Colour bitmaps are turned into a disabled image with clMenu treated as transparent;
            // if no image results, nothing is drawn.
            auto image =
                BuildDisabledImage(bitmap, velfw::clBlack, velfw::clMenu, velfw::clBtnHighlight, Shadow(), emboss);
            if (image) PaintBitmapTransparent(canvas, x, y, *image, velfw::clMenu);
        } else if (bitmap.Monochrome() && !loweredBox) {
            const velfw::SavedDc colours(dc);
            ::SetTextColor(dc, velfw::ColorToRGB(canvas.Font().Color()));
            ::SetBkColor(dc, velfw::ColorToRGB(canvas.Brush().Color()));
            ::BitBlt(dc, x, y, w, h, bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
        } else {
            // Otherwise the bitmap is drawn with its transparent colour, after the
            // palette-relative flag is masked off.
            PaintBitmapTransparent(canvas, x, y, bitmap, bitmap.TransparentColor() & ~kPaletteRelative);
        }
    }

    void CheckImage(int x, int y, const SIZE& size, bool radio) const {
        // An empty or negative check size draws nothing.
        if (size.cx <= 0 || size.cy <= 0) return;
        // The mark is drawn onto a white bitmap and made monochrome, so Bitmap draws it in the
        // disabled or normal manner like any monochrome glyph.
        TBitmap mark(size.cx, size.cy);
        RECT r{0, 0, size.cx, size.cy};
        mark.Canvas().FillRect(r, velfw::clWhite);
        ::DrawFrameControl(mark.Canvas().Handle(), &r, DFC_MENU, radio ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        mark.Canvas().Brush().SetColor(velfw::clWhite);
        mark.SetMonochrome(true);
        Bitmap(x, y, mark, disabled);
    }

    void Text(const std::string& text, RECT r, UINT flags, TColor grey) const {
        if (text.empty()) return;
        velfw::TFont& font = canvas.Font();
        // Disabled text: an optional highlight copy offset by 1,1, then the grey text on top; the
        // font colour is restored afterwards.
        if (disabled) {
            const TColor former = font.Color();
            if (emboss) {
                RECT shifted = r;
                ::OffsetRect(&shifted, 1, 1);
                font.SetColor(velfw::clBtnHighlight);
                canvas.DrawText(text, shifted, flags);
            }
            font.SetColor(grey);
            canvas.DrawText(text, r, flags);
            font.SetColor(former);
        } else {
            canvas.DrawText(text, r, flags);
        }
    }
};

}  // namespace

void TKxPopupMenu::DrawMenuItem(TMenuItem* item, RECT rect, TMenuOwnerDrawState state, int buttonStyle, int imageIndex,
                                velfw::TGraphic* graphic, int numGlyphs) {
    // GatherInputs runs again with the real state, so the layout matches the one used when
    // measuring except for state-driven choices.
    ItemInputs in = GatherInputs(canvas_, item, *this, imageIndex, graphic, numGlyphs, state);
    in.Metrics.ButtonStyle = buttonStyle;
    const bool selected = in.State.Selected;
    const bool button = buttonStyle == 1 || buttonStyle == 2;
    // A selected item in a button style gets a 3-D frame, shadow above and left when lowered and
    // highlight when raised. The rect then shrinks by one pixel on each side so the content stays
    // inside the frame.
    if (selected && button) {
        const bool lowered = buttonStyle == 1;
        Frame3D(canvas_, rect, lowered ? velfw::clBtnShadow : velfw::clBtnHighlight,
                lowered ? velfw::clBtnHighlight : velfw::clBtnShadow);
        ::InflateRect(&rect, -1, -1);
    }
    const MenuItemLayout layout = LayoutMenuItem(in.Metrics, CanvasTextWidth(canvas_), in.State);
    // Grey text is used only for selected items without a button style; every other case uses the
    // button shadow colour.
    const TColor grey = selected && !button ? velfw::clGrayText : velfw::clBtnShadow;
    const ItemPainter paint{canvas_, in.State.Disabled, selected, layout.LoweredBox, layout.Emboss};
    const SIZE check = CheckMarkSize();
    const int midY = (rect.top + rect.bottom) / 2;
    if (layout.DrawCheck)
        paint.CheckImage(rect.left + layout.CheckX, (rect.top + rect.bottom - check.cy) / 2, check, item->RadioItem());

    // The box spans the item's full height, starting at BoxX with width BoxWidth.
    const RECT box{rect.left + layout.BoxX, rect.top, rect.left + layout.BoxX + layout.BoxWidth, rect.bottom};
    const int x = rect.left + layout.ImageX;
    // The layout decides which picture column, if any, is drawn.
    switch (layout.Column) {
        case ImageColumn::ListImage: {
            if (layout.LoweredBox) paint.LoweredBox(box, grey);
            // Centres the list image vertically using the list's image height.
            const int y = (rect.top + rect.bottom - images_->Height()) / 2;
            if (in.State.Disabled)
                PaintDisabledListImage(images_->Handle(), canvas_, x, y, imageIndex, velfw::clBtnHighlight, grey,
                                       layout.Emboss);
            else
                ::ImageList_Draw(images_->Handle(), imageIndex, canvas_.Handle(), x, y, ILD_NORMAL);
            break;
        }
        case ImageColumn::Graphic: {
            if (layout.LoweredBox) paint.LoweredBox(box, grey);
            const int y = (rect.top + rect.bottom - graphic->Height()) / 2;
            auto* bitmap = dynamic_cast<TBitmap*>(graphic);
            // A strip of 2 to 5 glyphs is cut to the cell the layout picked in GlyphCell; any
            // other count draws the whole bitmap.
            if (bitmap && numGlyphs >= 2 && numGlyphs <= 5) {
                TBitmap cell;
                CopyImageCell(bitmap, &cell, numGlyphs, 1, layout.GlyphCell);
                // The strip has its own disabled glyph.
                if (!cell.Empty()) paint.Bitmap(x, y, cell, false);
            } else if (bitmap) {
                paint.Bitmap(x, y, *bitmap, in.State.Disabled);
            } else if (auto* icon = dynamic_cast<velfw::TIcon*>(graphic)) {
                // Icons are drawn at the size of their own image, centred on that height rather
                // than on the graphic's.
                const DisplayIcon shown = DisplayIconOf(*icon);
                ::DrawIconEx(canvas_.Handle(), x, (rect.top + rect.bottom - shown.Height) / 2, shown.Handle.get(),
                             shown.Width, shown.Height, 0, nullptr, DI_NORMAL);
            } else {
                canvas_.Draw(x, y, *graphic);
            }
            break;
        }
        // With only a minimum text offset, a lowered box holds the check mark, set one pixel below
        // centre.
        case ImageColumn::MinOffset:
            if (layout.LoweredBox) {
                paint.LoweredBox(box, grey);
                paint.CheckImage(x, (rect.top + rect.bottom - check.cy) / 2 + 1, check, item->RadioItem());
            }
            break;
        case ImageColumn::None: break;
    }

    if (!item->IsLine()) {
        // A clear brush lets the item's background show through behind the text.
        canvas_.Brush().SetStyle(velfw::TBrushStyle::bsClear);
        // Text is centred vertically on the height of "Ay", the same measure used for TextHeight
        // in the metrics.
        const int y = (rect.top + rect.bottom - canvas_.TextHeight("Ay")) / 2;
        paint.Text(item->Caption(), RECT{rect.left + layout.TextX, y, rect.right, rect.bottom}, layout.TextFlags, grey);
        if (layout.DrawShortCut)
            paint.Text(in.State.Text.ShortCut, RECT{rect.left + layout.ShortCutX, y, rect.right, rect.bottom},
                       layout.TextFlags, grey);
    } else if (in.Metrics.NewShell) {
        // On the new shell a separator is a shadow line just above the middle and a highlight line
        // at the middle.
        canvas_.FillRect(RECT{rect.left, midY - 1, rect.right, midY}, velfw::clBtnShadow);
        canvas_.FillRect(RECT{rect.left, midY, rect.right, midY + 1}, velfw::clBtnHighlight);
    } else {
        // On the older shell a separator is a 2-pixel menu-text line, after which the pen width
        // goes back to 1.
        canvas_.Pen().SetWidth(2);
        canvas_.Pen().SetColor(velfw::clMenuText);
        canvas_.MoveTo(rect.left, midY);
        canvas_.LineTo(rect.right, midY);
        canvas_.Pen().SetWidth(1);
    }
}

// ---- popup list

TPopupList& PopupList() {
    // Created on first use and shared by every menu in the process.
    static TPopupList list;
    return list;
}

void TPopupList::Add(TKxPopupMenu* menu) {
    // The hidden window is created lazily with the first menu, and its messages go to
    // HandleMessage.
    if (!window_)
        window_ =
            std::make_unique<velfw::TUtilityWindow>(kPopupListWindowClass, velfw::TUtilityWindowKind::HiddenTopLevel,
                                                    [this](velfw::TMessage& m) { return HandleMessage(m); });
    menus_.push_back(menu);
}

void TPopupList::Remove(TKxPopupMenu* menu) {
    // Removes every entry for the menu, so a duplicate registration is cleared too.
    menus_.erase(std::remove(menus_.begin(), menus_.end(), menu), menus_.end());
    // The window lives only while at least one menu is registered.
    if (menus_.empty()) window_.reset();
}

bool TPopupList::HandleMessage(velfw::TMessage& m) {
    // A copy: a click may free a menu, and with it its entry.
    const std::vector<TKxPopupMenu*> menus = menus_;
    // A true result means the message is handled and m.Result holds the answer.
    switch (m.Msg) {
        case WM_INITMENUPOPUP:
            // The first menu whose DispatchPopup claims the menu handle wins.
            for (TKxPopupMenu* menu : menus)
                if (menu->DispatchPopup(reinterpret_cast<HMENU>(m.WParam))) {
                    m.Result = 0;
                    return true;
                }
            return false;
        case WM_MENUSELECT: return MenuSelect(m);
        case WM_HELP: {
            if (!m.LParam) return false;
            const auto& info = *reinterpret_cast<const HELPINFO*>(m.LParam);
            // HELPINFO is trusted only when its cbSize matches the structure this code knows.
            if (info.cbSize != sizeof(HELPINFO)) return false;
            // The result is set to TRUE before the lookup, and it stays TRUE even when no menu
            // matches.
            m.Result = TRUE;
            return Help(info);
        }
        case WM_MENUCHAR: return MenuChar(m);
        default: return false;
    }
}

bool TPopupList::MenuSelect(velfw::TMessage& m) {
    // The high word carries the flags, and the low word carries the item's command ID or index.
    const UINT flags = HIWORD(m.WParam);
    const auto menuHandle = reinterpret_cast<HMENU>(m.LParam);
    // The menu has closed: nothing to look up.
    if (flags == 0xFFFF && !menuHandle) {
        if (velfw::Application) velfw::Application->SetHint("");
        return false;
    }
    for (TKxPopupMenu* menu : menus_) {
        TMenuItem* item = nullptr;
        if (flags & MF_POPUP) {
            // For a submenu item the low word is its position, so the submenu's handle is looked
            // up and matched by handle.
            HMENU sub = menuHandle ? ::GetSubMenu(menuHandle, LOWORD(m.WParam)) : nullptr;
            if (sub) item = menu->FindItem(reinterpret_cast<UINT_PTR>(sub), TFindItemKind::fkHandle);
        } else {
            item = menu->FindItem(LOWORD(m.WParam), TFindItemKind::fkCommand);
        }
        if (!item) continue;
        m.Result = 0;
        // The hint's handler may free the menu (a program that rebuilds its
        // menus, say): a freed menu is not read again.
        const velfw::LifeMark::Watch watch = menu->Watched();
        if (velfw::Application) velfw::Application->SetHint(item->Hint);
        if (!watch.Alive()) return true;
        // Only a menu with its own cursor changes it: highlighted items get that cursor and the
        // rest the default one.
        if (menu->Cursor != velfw::crDefault && velfw::Screen)
            ::SetCursor(velfw::Screen->Cursors[flags & MF_HILITE ? menu->Cursor : velfw::crDefault]);
        return true;
    }
    // When no menu owns the item, the hint is cleared and the message is left unhandled.
    if (velfw::Application) velfw::Application->SetHint("");
    return false;
}

bool TPopupList::Help(const HELPINFO& info) {
    for (TKxPopupMenu* menu : menus_) {
        // Only the menu whose handle matches the help request's item handle answers it.
        if (!menu->HandleAllocated() || reinterpret_cast<HANDLE>(menu->Handle()) != info.hItemHandle) continue;
        const auto contextOf = [menu](UINT_PTR value, TFindItemKind kind) {
            const TMenuItem* item = menu->FindItem(value, kind);
            return item ? item->HelpContext : 0;
        };
        // Help is looked up by command ID first, then by handle; a context of 0 means no help
        // topic.
        int context = contextOf(static_cast<UINT>(info.iCtrlId), TFindItemKind::fkCommand);
        if (context == 0) context = contextOf(reinterpret_cast<UINT_PTR>(info.hItemHandle), TFindItemKind::fkHandle);
        velfw::TForm* form = velfw::Screen ? velfw::Screen->ActiveForm() : nullptr;
        if (context != 0 && form && velfw::Application) {
            // A form with the caption's help button shows the topic as a pop-up beside the item.
            if (form->BorderIcons & velfw::biHelp)
                velfw::Application->HelpCommand(HELP_CONTEXTPOPUP, static_cast<ULONG_PTR>(context));
            else
                velfw::Application->HelpContext(context);
        }
        // The matching menu counts as handled even when no topic is shown.
        return true;
    }
    return false;
}

bool TPopupList::MenuChar(velfw::TMessage& m) {
    const auto handle = static_cast<UINT_PTR>(m.LParam);
    for (TKxPopupMenu* menu : menus_) {
        // The character's menu may be the popup itself or one of its submenus, found by its
        // handle.
        TMenuItem* parent = menu->HandleAllocated() && reinterpret_cast<UINT_PTR>(menu->Handle()) == handle
                                ? menu->Items()
                                : menu->FindItem(handle, TFindItemKind::fkHandle);
        if (!parent) continue;
        // The visible item whose caption marks the character, by its place in the menu.
        const char key = static_cast<char>(LOWORD(m.WParam));
        int position = 0;
        // Stays at ignore unless a visible item's caption marks the key.
        m.Result = MAKELRESULT(0, MNC_IGNORE);
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem* item = parent->Items(i);
            if (!item->Visible()) continue;
            if (velfw::IsAccel(key, item->Caption())) {
                m.Result = MAKELRESULT(position, MNC_EXECUTE);
                break;
            }
            // Only visible items are counted, so with a hidden second item a match on the third
            // item gives position 1.
            ++position;
        }
        // Once a menu owns the handle, the message counts as handled, whether or not a match was
        // found.
        return true;
    }
    return false;
}

}  // namespace kx

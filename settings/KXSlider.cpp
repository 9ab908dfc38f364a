/*
 * Carries out a bitmap slider control on the form library: the control owns the ruler and thumb
 * images and the screen, while model_ holds the range, value, geometry and input state. Layout
 * runs one way. UpdateLayout gives the model the image sizes and the slider area, and the model
 * returns the ruler pieces, the ruler origin and the thumb rectangle that BuildRuler and
 * PaintControl draw. Keyboard, mouse and timer events become model calls, and the model asks for
 * repaints through Host::InvalidateRect. While the constructor runs, constructing_ holds back
 * layout until every image is loaded, and UpdateLayout then runs once.
 */
#include "KXSlider.h"

#include <windowsx.h>

#include "Forms.h"
#include "KxCursors.h"
#include "KxUtils.h"

namespace settings {

using velfw::TBitmap;
using velfw::TCanvas;
using velfw::TColor;
using velfw::TMouseButton;
using velfw::TShiftState;

// Resource names of the built-in images, indexed by the numeric value of SliderImage.
const char* const kSliderImageResources[4] = {"W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"};

namespace {

// Width of the bevel, taken off every side by GetSliderRect, AlignControls and PaintControl when a
// bevel is set.
constexpr int kBevelWidth = 1;

RECT ToRECT(const Rect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// Turns a virtual-key code into one of the model's keys; any other key becomes Other.
SliderKey KeyOf(WORD key) {
    switch (key) {
        case VK_HOME: return SliderKey::Home;
        case VK_END: return SliderKey::End;
        case VK_LEFT: return SliderKey::Left;
        case VK_RIGHT: return SliderKey::Right;
        case VK_UP: return SliderKey::Up;
        case VK_DOWN: return SliderKey::Down;
        default: return SliderKey::Other;
    }
}

}  // namespace

// Source and destination are the same size, so the part at `source` is copied unscaled to (x, y),
// with transparentColor letting the background show through.
void PaintBitmapPartTransparent(TCanvas& canvas, int x, int y, const RECT& source, TBitmap& bitmap,
                                TColor transparentColor) {
    const int w = kx::RectWidth(source), h = kx::RectHeight(source);
    kx::PaintBitmapTransparentRect(canvas, bitmap, transparentColor, x, y, w, h, source.left, source.top, w, h);
}

// The model's request for a repaint. Without a window there is nothing to invalidate. FALSE skips
// erasing, since Paint covers the whole client area.
void TKxCustomSlider::Host::InvalidateRect(const Rect& r) {
    if (!slider_.HandleAllocated()) return;
    const RECT area = ToRECT(r);
    ::InvalidateRect(slider_.HandleOrNull(), &area, FALSE);
}

TKxCustomSlider::TKxCustomSlider(velfw::TComponent* owner) : velfw::TCustomControl(owner) {
    // A slider read from a stored form puts the model in loading state too; Loaded ends that
    // state.
    if (IsLoading()) model_.BeginLoading();
    TabStop = true;
    Opaque = true;
    CaptureOnPress = true;
    velfw::TControl::SetBounds(0, 0, kSliderDefaultWidth, kSliderDefaultHeight);
    // Each image's change handler asks for layout, but ImageChanged ignores it until constructing_
    // is cleared below, so these loads cause no layout.
    for (size_t i = 0; i < images_.size(); ++i) {
        images_[i] = std::make_unique<TBitmap>();
        const auto index = static_cast<SliderImage>(i);
        images_[i]->OnChange = [this, index] { ImageChanged(index); };
        LoadBuiltInImage(index);
    }
    constructing_ = false;
    model_.EndConstruction();
    // The single layout after all images exist.
    UpdateLayout();
}

TKxCustomSlider::~TKxCustomSlider() {
    // The handlers are cleared first so that no event reaches the owner or this half-destroyed
    // control; the image handlers capture this.
    Destroying();
    OnChange = nullptr;
    OnChanged = nullptr;
    OnDrawPoints = nullptr;
    if (HandleAllocated()) StopTimer(kTrackTimerId);
    for (auto& image : images_) image->OnChange = nullptr;
}

void TKxCustomSlider::LoadBuiltInImage(SliderImage index) {
    TBitmap& image = Image(index);
    // A missing resource leaves an empty image, which BuildRuler and PaintControl skip.
    if (!image.LoadFromResourceName(::GetModuleHandleA(nullptr), kSliderImageResources[static_cast<int>(index)]))
        image.SetSize(0, 0);
    // The built-in images leave their bottom-left colour (magenta) showing through.
    image.SetTransparentColor(velfw::clDefault);
}

void TKxCustomSlider::ImageChanged(SliderImage) {
    if (!constructing_) UpdateLayout();
}

void TKxCustomSlider::SetImage(SliderImage index, const TBitmap* bitmap) {
    // A bitmap is copied in as a user image; null brings back the built-in image. Either way the
    // model is told which kind it is.
    if (bitmap) {
        Image(index).Assign(*bitmap);
        model_.SetUserImage(index, true);
        return;
    }
    LoadBuiltInImage(index);
    model_.SetUserImage(index, false);
}

void TKxCustomSlider::Loaded() {
    velfw::TCustomControl::Loaded();
    // Layout runs again once all the stored properties are in.
    model_.Loaded();
    UpdateLayout();
}

RECT TKxCustomSlider::GetSliderRect() {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    if (bevel_ != velfw::TBevelStyle::bvNone) ::InflateRect(&r, -kBevelWidth, -kBevelWidth);
    return r;
}

void TKxCustomSlider::AlignControls(RECT& rect) {
    // Child controls are aligned inside the bevel, as the slider area is.
    if (bevel_ != velfw::TBevelStyle::bvNone) ::InflateRect(&rect, -kBevelWidth, -kBevelWidth);
    velfw::TCustomControl::AlignControls(rect);
}

void TKxCustomSlider::SetBounds(int left, int top, int width, int height) {
    const bool resized = width != Width() || height != Height();
    velfw::TCustomControl::SetBounds(left, top, width, height);
    // Without a window no WM_SIZE comes to lay the slider out.
    if (resized && !HandleAllocated()) UpdateLayout();
}

// Order matters: the model needs the image sizes and the area before BuildRuler asks it for the
// ruler size and pieces. Nothing happens while the constructor runs.
void TKxCustomSlider::UpdateLayout() {
    if (constructing_) return;
    for (size_t i = 0; i < images_.size(); ++i)
        model_.SetImageSize(static_cast<SliderImage>(i), images_[i]->Width(), images_[i]->Height());
    const RECT r = GetSliderRect();
    model_.SetArea(Rect{r.left, r.top, r.right, r.bottom}, ClientHeight());
    BuildRuler();
    Invalidate();
}

// Builds ruler_ from the model's pieces, each copied along the slider's axis at full size across
// it. In a horizontal slider, a piece with Source 0, Dest 20 and Length 10 copies columns 0 to 10
// of the ruler image to columns 20 to 30. An empty image or size gives an empty ruler, which
// PaintControl skips.
void TKxCustomSlider::BuildRuler() {
    TBitmap& image = Image(model_.RulerImage());
    const int w = model_.RulerWidth(), h = model_.RulerHeight();
    if (image.Empty() || w <= 0 || h <= 0) {
        ruler_.SetSize(0, 0);
        return;
    }
    ruler_.SetSize(w, h);
    const bool horizontal = Orientation() == TSliderOrientation::soHorizontal;
    for (const RulerPiece& p : model_.RulerPieces()) {
        const RECT dest = horizontal ? RECT{p.Dest, 0, p.Dest + p.Length, h} : RECT{0, p.Dest, w, p.Dest + p.Length};
        const RECT src =
            horizontal ? RECT{p.Source, 0, p.Source + p.Length, h} : RECT{0, p.Source, w, p.Source + p.Length};
        ruler_.Canvas().CopyRect(dest, image.Canvas(), src);
    }
}

void TKxCustomSlider::SetEdgeSize(int value) {
    const int former = model_.EdgeSize();
    model_.SetEdgeSize(value);
    // Layout runs only when the model's value actually changed, since the model may keep or adjust
    // what it is given.
    if (model_.EdgeSize() != former) UpdateLayout();
}

void TKxCustomSlider::SetNumThumbStates(int value) {
    const int former = model_.NumThumbStates();
    model_.SetNumThumbStates(value);
    if (model_.NumThumbStates() != former) UpdateLayout();
}

void TKxCustomSlider::SetOrientation(TSliderOrientation value) {
    // The model reports no change for the same orientation. Otherwise width and height swap, so a
    // 289 by 33 horizontal slider becomes 33 by 289; while loading, the stored bounds are kept.
    if (!model_.SetOrientation(value)) return;
    UpdateLayout();
    if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
}

void TKxCustomSlider::SetBevelStyle(velfw::TBevelStyle value) {
    if (value == bevel_) return;
    bevel_ = value;
    Realign();
    UpdateLayout();
    Update();
}

void TKxCustomSlider::Change() {
    if (OnChange) OnChange(this);
}

void TKxCustomSlider::Changed() {
    if (OnChanged) OnChanged(this);
}

void TKxCustomSlider::Paint(TCanvas& canvas) {
    const int w = ClientWidth(), h = ClientHeight();
    if (w <= 0 || h <= 0) return;
    // One off-screen picture, copied in one piece: the thumb never flickers.
    TBitmap picture(w, h);
    if (picture.Empty()) return;
    picture.Canvas().FillRect(RECT{0, 0, w, h}, Color());
    PaintControl(picture.Canvas(), false);
    ::BitBlt(canvas.Handle(), 0, 0, w, h, picture.Canvas().Handle(), 0, 0, SRCCOPY);
}

// Draws into any canvas, in this order: bevel, background, ruler, focus rectangle, ticks and
// thumb, so each covers the one before. With paintedCopy true the thumb goes where GetValue places
// it; otherwise it goes where the model has it now.
void TKxCustomSlider::PaintControl(TCanvas& canvas, bool paintedCopy) {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    if (bevel_ != velfw::TBevelStyle::bvNone) {
        const bool lowered = bevel_ == velfw::TBevelStyle::bvLowered;
        const TColor topLeft = lowered ? velfw::clBtnShadow : velfw::clBtnHighlight;
        const TColor bottomRight = lowered ? velfw::clBtnHighlight : velfw::clBtnShadow;
        canvas.FillRect(RECT{r.left, r.top, r.right, r.top + kBevelWidth}, topLeft);
        canvas.FillRect(RECT{r.left, r.top, r.left + kBevelWidth, r.bottom}, topLeft);
        canvas.FillRect(RECT{r.left, r.bottom - kBevelWidth, r.right, r.bottom}, bottomRight);
        canvas.FillRect(RECT{r.right - kBevelWidth, r.top, r.right, r.bottom}, bottomRight);
        ::InflateRect(&r, -kBevelWidth, -kBevelWidth);
    }
    canvas.FillRect(r, Color());
    const TSliderOptions options = Options();
    if (!ruler_.Empty())
        kx::PaintBitmapTransparent(canvas, model_.RulerOrigin().X, model_.RulerOrigin().Y, ruler_,
                                   (options & soRulerOpaque) ? velfw::clNone : velfw::clDefault);
    const bool designing = (ComponentState() & velfw::csDesigning) != 0;
    if ((options & soShowFocus) && Focused() && !designing) {
        RECT focus = GetSliderRect();
        ::InflateRect(&focus, -2, -2);
        canvas.DrawFocusRect(focus);
    }
    if (options & soShowPoints) {
        // An OnDrawPoints handler replaces the built-in ticks.
        if (OnDrawPoints)
            OnDrawPoints(this);
        else
            DrawPoints(canvas, Increment(), kTickLength, kTickEndLength);
    }
    const Rect thumb = paintedCopy ? model_.ThumbRectFor(GetValue()) : model_.ThumbRect();
    const bool horizontal = Orientation() == TSliderOrientation::soHorizontal;
    TBitmap& image = Image(horizontal ? SliderImage::HThumb : SliderImage::VThumb);
    if (!image.Empty())
        PaintBitmapPartTransparent(canvas, thumb.Left, thumb.Top, ToRECT(model_.ThumbImagePart(Enabled(), paintedCopy)),
                                   image, (options & soThumbOpaque) ? velfw::clNone : velfw::clDefault);
}

void TKxCustomSlider::DrawPoints(TCanvas& canvas, int step, int length, int endLength) {
    canvas.Pen().SetColor(velfw::clWindowText);
    for (const TickPoint& t : model_.TickPoints(step, endLength, length)) {
        canvas.MoveTo(t.From.X, t.From.Y);
        canvas.LineTo(t.To.X, t.To.Y);
    }
}

void TKxCustomSlider::KeyDown(WORD& key, TShiftState shift) {
    const bool modifiers = (shift & (velfw::ssShift | velfw::ssCtrl | velfw::ssAlt)) != 0;
    // A key the model handles is set to 0, so the base class and any later handlers see no key.
    if (model_.KeyDown(KeyOf(key), modifiers, CanModify())) key = 0;
    velfw::TCustomControl::KeyDown(key, shift);
}

void TKxCustomSlider::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::mbLeft) {
        if (CanFocus()) SetFocus();
        // A press on the thumb starts a drag. A press on the ruler captures the mouse for
        // tracking, and MouseUp releases it.
        switch (model_.MouseDown(Point{x, y}, CanModify())) {
            case PressTarget::Thumb: ThumbMouseDown(button, shift, x, y); break;
            case PressTarget::Ruler: SetMouseCapture(true); break;
            case PressTarget::None: break;
        }
    }
    velfw::TCustomControl::MouseDown(button, shift, x, y);
}

void TKxCustomSlider::MouseMove(TShiftState shift, int x, int y) {
    model_.MouseMove(Point{x, y});
    // The drag follows the mouse only while the left button is down.
    if ((shift & velfw::ssLeft) && model_.Dragging()) ThumbMouseMove(shift, x, y);
    velfw::TCustomControl::MouseMove(shift, x, y);
}

void TKxCustomSlider::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Tracking is ended before a drag is finished, and each releases what its press took.
    if (model_.Tracking()) {
        model_.EndTracking();
        SetMouseCapture(false);
    }
    if (model_.Dragging()) ThumbMouseUp(button, shift, x, y);
    velfw::TCustomControl::MouseUp(button, shift, x, y);
}

void TKxCustomSlider::ThumbMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (CanFocus()) SetFocus();
    if (button != TMouseButton::mbLeft || !CanModify()) return;
    model_.BeginDrag(Point{x, y});
    Update();
}

void TKxCustomSlider::ThumbMouseMove(TShiftState shift, int x, int y) { model_.DragTo(Point{x, y}); }

void TKxCustomSlider::ThumbMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != TMouseButton::mbLeft) return;
    // Only the left button ends a drag; the model receives CanModify to decide how the drag ends.
    model_.EndDrag(CanModify());
    Update();
}

void TKxCustomSlider::Timer(UINT_PTR id) {
    // Only the tracking timer is passed on to the model.
    if (id == kTrackTimerId) model_.TrackTimer();
}

void TKxCustomSlider::DoEnter() {
    // The focus rectangle is drawn only with soShowFocus, so only then does entering or leaving
    // need a repaint.
    if (Options() & soShowFocus) Invalidate();
    velfw::TCustomControl::DoEnter();
}

void TKxCustomSlider::DoExit() {
    if (Options() & soShowFocus) Invalidate();
    velfw::TCustomControl::DoExit();
}

void TKxCustomSlider::EnabledChanged() {
    // Only the thumb is invalidated, because its image part depends on Enabled().
    const RECT thumb = ToRECT(model_.ThumbRect());
    if (HandleAllocated()) ::InvalidateRect(HandleOrNull(), &thumb, FALSE);
}

void TKxCustomSlider::WndProc(velfw::TMessage& m) {
    // Over the thumb at run time, the hand cursor is set and TRUE is returned, which tells Windows
    // the cursor is already set; elsewhere the default processing chooses the cursor.
    if (m.Msg == WM_SETCURSOR && LOWORD(m.LParam) == HTCLIENT && !(ComponentState() & velfw::csDesigning) &&
        velfw::Screen) {
        POINT p;
        if (::GetCursorPos(&p) && ::ScreenToClient(HandleOrNull(), &p) && model_.CursorOverThumb(Point{p.x, p.y})) {
            ::SetCursor(velfw::Screen->Cursors[kx::crHandCursor]);
            m.Result = TRUE;
            return;
        }
    }
    velfw::TCustomControl::WndProc(m);
}

}  // namespace settings

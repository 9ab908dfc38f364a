/*
 * Paints a panel and lays out its children inside its bevels. Each bevel that is not bvNone takes
 * bevelWidth_ pixels from every side, so changing one realigns the children and repaints.
 */
#include "ExtCtrls.h"

#include "WinHandles.h"

namespace velfw {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TPanelBevel bevel) {
    bevelOuter_ = bevel;
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
    bevelInner_ = bevel;
    Realign();
    Invalidate();
}

void TPanel::SetText(const std::string& text) {
    TWinControl::SetText(text);
    Invalidate();
}

// Example: a raised outer and a lowered inner bevel at width 1 give 2.
int TPanel::BevelSize() const {
    int n = 0;
    if (bevelOuter_ != TPanelBevel::bvNone) n += bevelWidth_;
    if (bevelInner_ != TPanelBevel::bvNone) n += bevelWidth_;
    return n;
}

// A client smaller than both bevels gives an empty rectangle at (b, b), not a negative one.
RECT TPanel::InnerRect() const {
    const int b = BevelSize();
    RECT r{b, b, ClientWidth() - b, ClientHeight() - b};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

void TPanel::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WinClassName = "TVelunorPanel";
    p.ClassStyle = CS_HREDRAW | CS_VREDRAW;
}

// The rectangle is replaced by the area inside the bevels before the base lays out, so aligned
// children never cover them.
void TPanel::AlignControls(RECT& rect) {
    rect = InnerRect();
    TWinControl::AlignControls(rect);
}

namespace {

// Draws `width` one-pixel rings and shrinks `r` by one each time, so `r` comes back as the area
// inside and the next bevel nests within it.
void DrawBevel(TCanvas& canvas, RECT& r, TPanelBevel bevel, int width) {
    if (bevel == TPanelBevel::bvNone) return;
    const TColor topLeft =
        bevel == TPanelBevel::bvRaised ? TColor(0x80000000 | COLOR_BTNHIGHLIGHT) : TColor(0x80000000 | COLOR_BTNSHADOW);
    const TColor bottomRight =
        bevel == TPanelBevel::bvRaised ? TColor(0x80000000 | COLOR_BTNSHADOW) : TColor(0x80000000 | COLOR_BTNHIGHLIGHT);
    // The bottom and right strips go last, so the top-right and bottom-left corners take their
    // colour.
    for (int i = 0; i < width; ++i) {
        canvas.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
        canvas.FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
        canvas.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
        canvas.FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
        ::InflateRect(&r, -1, -1);
    }
}

}  // namespace

void TPanel::Paint(TCanvas& canvas) {
    RECT r{0, 0, ClientWidth(), ClientHeight()};
    DrawBevel(canvas, r, bevelOuter_, bevelWidth_);
    DrawBevel(canvas, r, bevelInner_, bevelWidth_);
    // The caption is centred on one line in what the bevels leave; DT_NOPREFIX shows '&' as
    // written.
    const std::string caption = Caption();
    if (caption.empty()) return;
    HDC dc = canvas.Handle();
    const SelectedObject font(dc, Font().Handle());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(Font().Color()));
    ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace velfw

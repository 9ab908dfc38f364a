/*
 * Draws a push button with a glyph and a caption itself. CreateParams makes the window
 * owner-drawn, and each draw request then arrives as CN_DRAWITEM, which WndProc passes to
 * DrawButton. DrawButton paints the frame and face, asks CaptionRect where the caption block goes,
 * puts the glyph just left of it, and draws the text with the flags TextFlags picks from the
 * window's BS_MULTILINE style. A glyph change and SetNumGlyphs both invalidate the button, so the
 * face is drawn again.
 */
#include "Buttons.h"

namespace velfw {

namespace {

// Each side of the bounds shrinks by this much in CaptionRect: 75×25 bounds leave a 67×17 area.
constexpr int kFaceMargin = 4;  // between the frame and the face's content

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
    glyph_.SetTransparent(true);
    // Any change to the glyph's image repaints the button. The glyph is a member, so it cannot
    // outlive the captured this.
    glyph_.OnChange = [this] { Invalidate(); };
}

void TBitBtn::SetNumGlyphs(int value) {
    // Only 1 or 2 is accepted. Other values, and the current value, are ignored without a repaint.
    if (value < 1 || value > 2 || value == numGlyphs_) return;
    numGlyphs_ = value;
    Invalidate();
}

void TBitBtn::CreateParams(TCreateParams& p) {
    TButton::CreateParams(p);
    p.WinClassName = "TVelunorBitBtn";
    // The button types are values inside BS_TYPEMASK, not separate flags, so the old type is
    // cleared before BS_OWNERDRAW is set.
    p.Style = (p.Style & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_OWNERDRAW;
}

bool TBitBtn::MultiLine() {
    // Read from the live window style, so before the handle exists the caption counts as
    // single-line.
    return HandleAllocated() && (::GetWindowLongA(HandleOrNull(), GWL_STYLE) & BS_MULTILINE) != 0;
}

// The system draws no text of an owner-drawn button, so a multi-line one is
// wrapped here as the system would: at the width, and at every CR.
UINT TBitBtn::TextFlags() { return MultiLine() ? DT_CENTER | DT_WORDBREAK : DT_CENTER | DT_VCENTER | DT_SINGLELINE; }

std::string TBitBtn::DisplayCaption() {
    std::string caption = Caption();
    if (MultiLine()) return caption;
    // A single-line button keeps one line whatever the text renderer does
    // with line breaks.
    for (char& c : caption)
        if (c == '\r' || c == '\n') c = ' ';
    return caption;
}

// One glyph cell's width plus Spacing is reserved on the left, and the text is measured at the
// area's width. The block is then centred in what remains. Example: bounds 0,0,100,30, a 32-wide
// glyph with two cells and Spacing 4. The area is 4..96 by 4..26, and its left moves to 24. Text
// measuring 40×14 gets left 24+(72-40)/2=40 and top 4+(22-14)/2=8.
RECT TBitBtn::CaptionRect(TCanvas& canvas, const RECT& bounds) {
    RECT area = bounds;
    ::InflateRect(&area, -kFaceMargin, -kFaceMargin);
    const int glyphW = glyph_.Empty() ? 0 : glyph_.Width() / numGlyphs_ + Spacing;
    area.left += glyphW;
    RECT text = area;
    canvas.DrawText(DisplayCaption(), text, TextFlags() | DT_CALCRECT);
    // Centred in the area left beside the glyph, as one block.
    const int w = text.right - text.left, h = text.bottom - text.top;
    const int areaW = area.right - area.left;
    text.left = area.left + (areaW - w) / 2;
    text.right = text.left + w;
    text.top = area.top + (area.bottom - area.top - h) / 2;
    text.bottom = text.top + h;
    return text;
}

void TBitBtn::DrawButton(TCanvas& canvas, const RECT& bounds, UINT state) {
    const bool pressed = (state & ODS_SELECTED) != 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    const bool focused = (state & ODS_FOCUS) != 0;
    RECT r = bounds;
    // The default or focused button gets a one-pixel dark frame, and the face is drawn one pixel
    // smaller inside it.
    if (Default || focused) {
        canvas.FrameRect(r, clWindowFrame);
        ::InflateRect(&r, -1, -1);
    }
    ::DrawFrameControl(canvas.Handle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0u));
    // A pressed face moves the caption and the glyph one pixel right and down.
    const int shift = pressed ? 1 : 0;
    canvas.Font().Assign(Font());
    // Measured from the full bounds, not from the shrunken r, so the caption does not move when
    // the frame appears.
    RECT text = CaptionRect(canvas, bounds);
    ::OffsetRect(&text, shift, shift);
    if (!glyph_.Empty()) {
        const int cellW = glyph_.Width() / numGlyphs_;
        // The second cell is used only when the button is disabled and the glyph holds two cells.
        // With one cell, only the caption shows the disabled state.
        const int cell = disabled && numGlyphs_ > 1 ? 1 : 0;
        // The glyph sits Spacing to the left of the centred caption block, so the two stay
        // together; vertically it is centred on the whole bounds.
        const int x = text.left - Spacing - cellW;
        const int y = (bounds.top + bounds.bottom - glyph_.Height()) / 2 + shift;
        // Copying one cell into its own bitmap lets the transparent draw cover only that cell,
        // keyed on the glyph's transparent colour.
        TBitmap part(cellW, glyph_.Height());
        part.Canvas().CopyRect(RECT{0, 0, cellW, glyph_.Height()}, glyph_.Canvas(),
                               RECT{cell * cellW, 0, cell * cellW + cellW, glyph_.Height()});
        part.SetTransparentColor(glyph_.TransparentColor());
        part.SetTransparent(true);
        canvas.Draw(x, y, part);
    }
    // A clear brush leaves the face showing behind the letters.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    const std::string caption = DisplayCaption();
    // Disabled text is drawn twice: the highlight copy one pixel down-right, then the shadow copy
    // over it, which gives an etched look.
    if (disabled) {
        RECT light = text;
        ::OffsetRect(&light, 1, 1);
        canvas.Font().SetColor(clBtnHighlight);
        canvas.DrawText(caption, light, TextFlags());
        canvas.Font().SetColor(clBtnShadow);
    } else {
        canvas.Font().SetColor(clBtnText);
    }
    canvas.DrawText(caption, text, TextFlags());
    if (focused) {
        RECT focus = r;
        ::InflateRect(&focus, -3, -3);
        canvas.DrawFocusRect(focus);
    }
}

void TBitBtn::WndProc(TMessage& m) {
    switch (m.Msg) {
        case CN_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m.LParam);
            // With no draw record the message goes on to TButton.
            if (!item) break;
            TCanvas canvas(item->hDC);
            DrawButton(canvas, item->rcItem, item->itemState);
            // TRUE reports the item as drawn, and the return skips TButton's handling.
            m.Result = TRUE;
            return;
        }
        case WM_LBUTTONDBLCLK:
            // An owner-drawn button turns a quick second press into a double
            // click; it is one more press.
            m.Msg = WM_LBUTTONDOWN;
            break;
        default: break;
    }
    TButton::WndProc(m);
}

}  // namespace velfw

/*
 * Computes an owner-drawn menu item's size and the positions of its parts from the system metrics
 * and a text-width callback, without a device of its own. LayoutMenuItem derives the check space
 * first; Measure then fills the width and height, and Place fills the offsets, flags and glyph
 * cell. Both passes read the same metrics and item, and they share only the check space through
 * the layout. A popup item gets a check column of twice the check space plus the check width,
 * while a top-level bar item gets none and ignores the minimum text offset. A separator is
 * recognised by a caption of a single dash.
 */
#include "KxMenusRules.h"

#include "MaxMin.h"
#include "StrUtils.h"

namespace kx {

namespace {

constexpr uint32_t kDtSingleLineExpandTabs = 0x60;
constexpr uint32_t kDtRightRtlReading = 0x20002;

bool IsSeparator(const MenuItemText& text) { return text.Caption == "-"; }

// Ampersands are dropped because they only mark the menu character, and two tabs are added so the
// gap before the shortcut column is included.
int32_t CaptionTabWidth(const TextWidthFn& textWidth, const MenuItemText& text) {
    return textWidth(RemoveChar(text.Caption, '&') + "\t\t");
}

int32_t ShortCutWidth(const TextWidthFn& textWidth, const MenuItemText& text) { return textWidth(text.ShortCut + " "); }

// The caption column's width: the widest of the parent's when shortcuts are to line up.
int32_t AlignedCaptionWidth(const TextWidthFn& textWidth, const MenuItemState& item) {
    int32_t w = CaptionTabWidth(textWidth, item.Text);
    // Alignment applies only to an item that has a shortcut and a parent. Such an item takes the
    // widest column among its siblings, so all of their shortcuts start at the same x.
    if (!item.Siblings.empty() && !item.Text.ShortCut.empty())
        for (const MenuItemText& s : item.Siblings) w = IntMax(w, CaptionTabWidth(textWidth, s));
    return w;
}

int32_t AlignedShortCutWidth(const TextWidthFn& textWidth, const MenuItemState& item) {
    int32_t w = ShortCutWidth(textWidth, item.Text);
    if (!item.Siblings.empty() && !item.Text.ShortCut.empty())
        for (const MenuItemText& s : item.Siblings) w = IntMax(w, ShortCutWidth(textWidth, s));
    return w;
}

// A bitmap strip of 2 to 5 glyphs shows one glyph at a time.
int32_t GraphicCellWidth(const MenuItemState& item) {
    // For example, a 64-pixel bitmap strip of 4 glyphs gives a 16-pixel cell. A count outside 2 to
    // 5 treats the whole graphic as one picture.
    if (item.GraphicIsBitmap && item.NumGlyphs >= 2 && item.NumGlyphs <= 5) return item.GraphicWidth / item.NumGlyphs;
    return item.GraphicWidth;
}

void Measure(const MenuMetrics& m, const TextWidthFn& textWidth, const MenuItemState& item, MenuItemLayout& out) {
    const bool popup = item.PopupItem;
    int32_t minOffset = m.MinTextOffset;
    // On the newer shell the bar-line height is reduced by 2 before the text and image heights can
    // raise it again.
    int32_t height = m.NewShell ? m.MenuHeight - 2 : m.MenuHeight;
    int32_t width = 0;
    if (popup) {
        width = 2 * out.CheckSpace;
        // The image column must hold the image plus 2 pixels, so a smaller minimum offset is
        // widened to that.
        if (m.HasImages) minOffset = IntMax(minOffset, m.ImageWidth + 2);
    } else {
        minOffset = 0;
    }
    if (!popup) {
        width += textWidth(RemoveChar(item.Text.Caption, '&'));
    } else {
        int32_t text = AlignedCaptionWidth(textWidth, item) + AlignedShortCutWidth(textWidth, item);
        if (item.HasSubmenu) text += textWidth("\t\t");
        width += text;
    }
    if (m.ShowCheckMarks && popup) width += m.CheckWidth;
    if (IsSeparator(item.Text)) {
        out.Width = width;
        // A separator has half a text line with a floor of 9 pixels. For example, a text height of
        // 16 gives 9, and 24 gives 12.
        out.Height = IntMax(m.TextHeight / 2, 9);
        return;
    }
    height = IntMax(height, m.TextHeight);
    // A top-level item has no check column, so an image or offset column adds one check space
    // after itself instead.
    const int32_t nonPopupExtra = popup ? 0 : out.CheckSpace;
    if (m.HasImages && (popup || item.ValidImage)) {
        width += IntMax(m.ImageWidth + 2, minOffset) + nonPopupExtra;
        if (item.ValidImage) height = IntMax(height, m.ImageHeight + 4);
    } else if (item.HasGraphic) {
        width += IntMax(GraphicCellWidth(item) + 2, minOffset) + nonPopupExtra;
        height = IntMax(height, item.GraphicHeight + 4);
    } else if (minOffset != 0) {
        width += minOffset + nonPopupExtra;
    }
    out.Width = width;
    out.Height = height;
}

void Place(const MenuMetrics& m, const TextWidthFn& textWidth, const MenuItemState& item, MenuItemLayout& out) {
    const bool popup = item.PopupItem;
    const bool button = m.ButtonStyle == 1 || m.ButtonStyle == 2;
    const int32_t checkSpace = out.CheckSpace;
    // The newer shell embosses disabled parts, except on a selected non-button item whose grey
    // text would show against the highlight.
    out.Emboss = m.NewShell && !(item.Selected && !button && m.GrayTextDiffersFromHighlight);
    out.LoweredBox = item.Checked && popup && !m.ShowCheckMarks && !button;

    int32_t minOffset = m.MinTextOffset;
    int32_t checkWidth = 0;
    int32_t textOffset = 0;
    if (popup) {
        checkWidth = m.ShowCheckMarks ? m.CheckWidth : 2;
        // For example, a check width of 15 gives a check space of 4, so the text starts at 2*4+15
        // = 23 and CheckX centres the mark at (23-15)/2 = 4.
        textOffset = 2 * checkSpace + checkWidth;
    } else {
        minOffset = 0;
        textOffset = checkSpace + 2;
    }
    out.DrawCheck = item.Checked && popup && m.ShowCheckMarks;
    out.CheckX = (textOffset - checkWidth) / 2;
    if (m.HasImages && popup) minOffset = IntMax(minOffset, m.ImageWidth + 2);
    // Without check marks, a graphic or offset column starts right after one check space, so no
    // empty check column remains.
    if (!m.ShowCheckMarks && (item.HasGraphic || minOffset > 0)) textOffset = checkSpace;

    auto column = [&](ImageColumn kind, int32_t pictureWidth, int32_t w) {
        out.Column = kind;
        out.BoxX = textOffset - 1;
        out.BoxWidth = w + 2;
        out.ImageWidth = pictureWidth;
        // Continuing the example with 16-pixel list images, the column width is max(18, 18) = 18.
        // That gives BoxX 22, BoxWidth 20, ImageX 24, and the text moving to 23+18+4 = 45.
        out.ImageX = textOffset + (w - pictureWidth) / 2;
        textOffset += w + checkSpace;
    };
    if (item.ValidImage) {
        column(ImageColumn::ListImage, m.ImageWidth, IntMax(m.ImageWidth + 2, minOffset));
    } else if (item.HasGraphic && !IsSeparator(item.Text)) {
        const int32_t w = GraphicCellWidth(item);
        column(ImageColumn::Graphic, w, IntMax(w + 2, minOffset));
        if (item.GraphicIsBitmap && item.NumGlyphs >= 2 && item.NumGlyphs <= 5)
            out.GlyphCell = GlyphCellOf(item.NumGlyphs, item.Disabled, item.Checked, item.Selected);
    } else if (minOffset > 0) {
        out.Column = ImageColumn::MinOffset;
        out.BoxX = textOffset - 1;
        out.BoxWidth = minOffset + 2;
        out.ImageX = out.BoxX + 2 + (minOffset - m.CheckWidth) / 2;
        textOffset += minOffset + checkSpace;
    }
    out.TextX = textOffset;
    out.TextFlags = kDtSingleLineExpandTabs | (m.RightToLeft ? kDtRightRtlReading : 0);
    if (!IsSeparator(item.Text)) {
        // A submenu item shows no shortcut. The shortcut x always follows the aligned caption
        // column, so siblings line up.
        out.DrawShortCut = popup && !item.Text.ShortCut.empty() && !item.HasSubmenu;
        out.ShortCutX = textOffset + AlignedCaptionWidth(textWidth, item);
    }
}

}  // namespace

int32_t CheckSpaceOf(int32_t checkWidth) {
    // In tenths, exactly: 0.3 has no exact binary form and 4.5 must stay 4.
    const int64_t tenths = int64_t{3} * checkWidth;
    int64_t q = tenths / 10, r = tenths % 10;
    // C++ division truncates toward zero, so a negative remainder is moved up to get the floor.
    // For example, -15 becomes q = -2 and r = 5.
    if (r < 0) {
        r += 10;
        --q;
    }
    // Ties go to the even quotient: a width of 15 gives 45 tenths and stays 4, while 25 gives 75
    // tenths and becomes 8.
    if (r > 5 || (r == 5 && (q & 1))) ++q;
    return ClampToInt32(q);
}

int32_t GlyphCellOf(int32_t numGlyphs, bool disabled, bool checked, bool selected) {
    const int32_t cell = disabled ? 1 : checked ? 3 : selected ? 2 : 0;
    // A strip too short for the chosen state falls back to cell 0. For example, a checked item in
    // a 2-glyph strip picks 3, which the strip lacks, and so draws cell 0.
    return cell < numGlyphs ? cell : 0;
}

MenuItemLayout LayoutMenuItem(const MenuMetrics& metrics, const TextWidthFn& textWidth, const MenuItemState& item) {
    MenuItemLayout out;
    // The check space is set before both passes because Measure and Place each read it from the
    // layout.
    out.CheckSpace = CheckSpaceOf(metrics.CheckWidth);
    Measure(metrics, textWidth, item, out);
    Place(metrics, textWidth, item, out);
    return out;
}

MarginColors MenuMarginColors() {
    constexpr uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR
    const uint32_t r = kBlue & 0xFF, g = (kBlue >> 8) & 0xFF, b = (kBlue >> 16) & 0xFF;
    // Each channel is divided by 4 in place, so the end is 0x3F0000 (63 in the blue byte), spread
    // over 32 bands.
    return {kBlue, (r / 4) | ((g / 4) << 8) | ((b / 4) << 16), 32};
}

}  // namespace kx

/*
 * Tests an icon used as a TGraphic: drawn at its own size and stretched, with its mask showing the
 * target through, an empty icon drawing nothing, Assign and OnChange, saving and loading its bytes
 * through the stream calls, and Clear. As the checks show, the transparent icon from SolidIcon
 * lets the left half of its area through.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Graphics.h"
#include "Icons.h"
#include "TestIcons.h"

using namespace velfw;

namespace {

constexpr COLORREF kRedRgb = RGB(255, 0, 0);

TEST(IconPicture, IsDrawnStretchedAndThroughItsMask) {
    auto icon = testing_support::SolidIcon(16, kRedRgb, true);
    TGraphic& picture = *icon;
    EXPECT_FALSE(picture.Empty());
    EXPECT_TRUE(picture.Transparent());
    EXPECT_EQ(picture.Width(), 16);
    EXPECT_EQ(picture.Height(), 16);

    TBitmap target(40, 40);
    target.Canvas().FillRect(RECT{0, 0, 40, 40}, clLime);
    // Drawn at (4,4), the 16-pixel icon covers x = 4 to 19: x 4 to 11 stay lime through the mask
    // and x 12 to 19 are red, so x = 6 is lime, 17 and 19 are red, and 20 is past its edge.
    target.Canvas().Draw(4, 4, picture);
    EXPECT_EQ(target.Canvas().Pixel(6, 10), clLime) << "the left half shows what was there";
    EXPECT_EQ(target.Canvas().Pixel(17, 10), clRed);
    EXPECT_EQ(target.Canvas().Pixel(19, 10), clRed);
    EXPECT_EQ(target.Canvas().Pixel(20, 10), clLime) << "nothing beyond its own size";

    target.Canvas().FillRect(RECT{0, 0, 40, 40}, clLime);
    // Stretched to 32x32 from the origin, each icon pixel becomes two: x 0 to 15 stay lime and x
    // 16 to 31 are red.
    picture.Draw(target.Canvas(), RECT{0, 0, 32, 32});  // stretched
    EXPECT_EQ(target.Canvas().Pixel(14, 30), clLime);
    EXPECT_EQ(target.Canvas().Pixel(17, 30), clRed);
    EXPECT_EQ(target.Canvas().Pixel(31, 31), clRed);
    EXPECT_EQ(target.Canvas().Pixel(32, 31), clLime);

    TIcon empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Width(), 0);
    target.Canvas().FillRect(RECT{0, 0, 40, 40}, clLime);
    target.Canvas().Draw(0, 0, empty);
    EXPECT_EQ(target.Canvas().Pixel(20, 20), clLime);
}

TEST(IconPicture, IsCopiedSavedAndLoadedAsAPicture) {
    auto icon = testing_support::SolidIcon(24, kRedRgb);
    TGraphic& picture = *icon;
    TIcon copy;
    int changes = 0;
    copy.OnChange = [&changes] { ++changes; };
    // One Assign fires OnChange exactly once.
    copy.Assign(picture);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.Data(), icon->Data());
    EXPECT_EQ(copy.Width(), 24);
    TBitmap bitmap(2, 2);
    // The bitmap is refused before anything changes, so the copy's bytes stay the icon's.
    EXPECT_THROW(copy.Assign(bitmap), Exception) << "only an icon is an icon";
    EXPECT_EQ(copy.Data(), icon->Data());

    std::vector<uint8_t> saved;
    picture.SaveToStream(saved);
    EXPECT_EQ(saved, icon->Data());
    TIcon loaded;
    TGraphic& into = loaded;
    ASSERT_TRUE(into.LoadFromStream(saved));
    EXPECT_EQ(loaded.Data(), saved);
    // Only the first 20 bytes of a valid icon are not an icon; the load fails and keeps the
    // earlier data.
    EXPECT_FALSE(into.LoadFromStream(std::vector<uint8_t>(saved.begin(), saved.begin() + 20)));
    EXPECT_EQ(loaded.Data(), saved) << "what is no icon leaves it as it was";

    copy.Clear();
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(changes, 2);
}

}  // namespace

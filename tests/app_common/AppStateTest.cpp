/*
 * Pins down the shared application state and the defaults of a collage record. The state is a
 * single instance that keeps its content from test to test, so the tests that use it reset it
 * before looking at or filling it. The collage record inside it is also used by value, which is
 * why copying and clearing are checked together.
 */
#include <gtest/gtest.h>

#include "app/Common/AppState.h"

namespace {

using namespace Velmora_;

TEST(AppState, OneInstanceWithEmptyWork) {
    auto& s = AppState::Instance();
    EXPECT_EQ(&s, &AppState::Instance());
    s.ResetForTesting();
    // An empty history has current index -1, one below its first index 0.
    EXPECT_EQ(s.history.GetCurrentIndex(), -1);
    EXPECT_EQ(s.history.GetFirstIndex(), 0);
    EXPECT_EQ(s.sourceImage.width, 0);
    EXPECT_EQ(s.renderedImage.pixels, nullptr);
    EXPECT_EQ(s.savedWidth, 0);
    EXPECT_FALSE(s.isChanged);
    EXPECT_FALSE(s.localImageFile);
}

TEST(CollageState, NewRecordDefaults) {
    CollageState c;
    EXPECT_EQ(c.ratioIndex, 1);
    EXPECT_EQ(c.innerBorder, 5);
    EXPECT_EQ(c.outerBorder, 5);
    EXPECT_EQ(c.cornerRadius, 0.0f);
    EXPECT_EQ(c.textureScaleX, 1.0f);
    EXPECT_EQ(c.textureScaleY, 1.0f);
    EXPECT_EQ(c.fillColor, (platform::Color{255, 255, 255, 255}));
    EXPECT_EQ(c.borderColor, (platform::Color{255, 0, 255, 255}));  // Aqua
    EXPECT_EQ(GetStockColor(), c.borderColor);
    EXPECT_TRUE(c.texturePath.empty());
    EXPECT_EQ(c.fillKind, 0);
    EXPECT_EQ(c.selectedCell, -1);
    EXPECT_FALSE(c.isFreeCollage);
    ASSERT_EQ(c.slots.size(), 16u);
    for (const auto& slot : c.slots) {
        EXPECT_FALSE(slot.HasPixels());
        EXPECT_EQ(slot.scale, 1.0);
        EXPECT_FALSE(slot.source);
    }
}

TEST(CollageState, CopyDuplicatesPixelsAndClearEmptiesTheRecord) {
    auto& s = AppState::Instance();
    s.ResetForTesting();
    s.collage.slots[3].width = 2;
    s.collage.slots[3].height = 1;
    // Two entries, matching the width of 2 times the height of 1.
    s.collage.slots[3].pixels = {1, 2};
    s.collage.backgroundImage.Allocate(2, 2);
    s.collage.backgroundImage.pixels[0] = 7;
    s.collage.texturePath = L"Assets\\textures\\tex0.jpg";
    s.collage.layout.frames.push_back(PicFramesFrame{});
    CollageState copy = s.collage;
    // Compares addresses: the copy must own its own buffer, or clearing the original would pull
    // the pixels from under it.
    EXPECT_NE(copy.backgroundImage.pixels, s.collage.backgroundImage.pixels);
    EXPECT_EQ(copy.backgroundImage.pixels[0], 7);
    EXPECT_EQ(copy.slots[3].pixels, (std::vector<int32_t>{1, 2}));
    s.ClearEmbeddedRecord();
    EXPECT_FALSE(s.collage.slots[3].HasPixels());
    EXPECT_EQ(s.collage.backgroundImage.pixels, nullptr);
    EXPECT_TRUE(s.collage.texturePath.empty());
    EXPECT_TRUE(s.collage.layout.frames.empty());
    // The copy keeps both pixels after the original record was cleared.
    EXPECT_EQ(copy.slots[3].pixels.size(), 2u);
}

}  // namespace

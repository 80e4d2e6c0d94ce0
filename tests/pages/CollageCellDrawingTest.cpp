// The photo brush of a cell: cover scale, zoom limits and pan limits.
#include <gtest/gtest.h>

#include "pages/CollageCellDrawing.h"

namespace {

// Builds a slot as the drawing code expects it: one pixel per position, row count times width, and
// a border of explicit size as the cell, since no layout pass runs here to give it one.
morvex::CollageSlot SlotOf(int w, int h, double cellW, double cellH, uint32_t colour = 0xFF336699u) {
    morvex::CollageSlot s;
    s.width = w;
    s.height = h;
    s.pixels.assign(static_cast<std::size_t>(w) * h, static_cast<int32_t>(colour));
    auto cell = std::make_shared<ui::Border>();
    cell->SetWidth(cellW);
    cell->SetHeight(cellH);
    s.element = cell;
    return s;
}

// Null when the cell's background is not an image brush. TransformOf dereferences the result, so
// it needs a slot that has been drawn.
std::shared_ptr<ui::ImageBrush> BrushOf(const morvex::CollageSlot& s) {
    return std::dynamic_pointer_cast<ui::ImageBrush>(Velmora_::SlotElement(s)->Background());
}

std::shared_ptr<ui::CompositeTransform> TransformOf(const morvex::CollageSlot& s) {
    return std::dynamic_pointer_cast<ui::CompositeTransform>(BrushOf(s)->transform);
}

TEST(CollageCellDrawing, RefitCoversTheCellWhateverZoomTheSlotHeld) {
    auto s = SlotOf(200, 100, 100, 100);
    s.scale = 3.0;
    // The second argument refits the photo to the cell and the third asks for a new brush. The
    // cover scale is the larger of the two ratios, here max(100 / 200, 100 / 100) = 1.
    Velmora_::RedrawFrames(s, true, false);
    EXPECT_FLOAT_EQ(s.scale, 1.0);  // 200 x 100 covers 100 x 100 at its own size
    auto brush = BrushOf(s);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->stretch, ui::Stretch::None);
    auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->PixelWidth(), 200);
    EXPECT_EQ(bitmap->PixelAt(10, 10), 0xFF336699u);
    auto t = TransformOf(s);
    EXPECT_EQ(t->ScaleX, 1.0);
    // Zoom is centred on the middle of the 100 x 100 cell, not on the middle of the 200-pixel
    // photo.
    EXPECT_EQ(t->CenterX, 50);
    EXPECT_EQ(t->CenterY, 50);
}

TEST(CollageCellDrawing, ZoomingOutBelowTheCoverScaleSnapsBack) {
    auto s = SlotOf(100, 100, 200, 100);
    Velmora_::RedrawFrames(s, true, false);
    // max(200 / 100, 100 / 100) = 2, which is then the lower limit for zooming out.
    EXPECT_FLOAT_EQ(s.scale, 2.0);
    auto first = BrushOf(s);
    s.scale = 1.5;
    Velmora_::RedrawFrames(s, false, false);
    EXPECT_FLOAT_EQ(s.scale, 2.0);
    EXPECT_EQ(BrushOf(s), first);  // the brush stays without the new-brush flag
    s.scale = 3.0;
    Velmora_::RedrawFrames(s, false, true);
    EXPECT_FLOAT_EQ(s.scale, 3.0);  // zooming in is kept
    EXPECT_NE(BrushOf(s), first);
}

TEST(CollageCellDrawing, PanStaysWithinThePhoto) {
    struct Case {
        int w, h;
        double panX, panY, expectX, expectY;
    } cases[] = {
        {100, 100, 30, -30, 0, 0},   // exactly covering: cannot move
        {200, 100, 80, 0, 50, 0},    // 100 px to spare horizontally: +-50
        {200, 100, -80, 10, -50, 0},
        {100, 300, 5, -150, 0, -100},
    };
    for (const auto& c : cases) {
        auto s = SlotOf(c.w, c.h, 100, 100);
        Velmora_::RedrawFrames(s, true, false);
        // The pan is set after the refit and limited by a second draw with both flags off. The
        // limit is half the surplus: a 300-pixel photo height in a 100-pixel cell allows (300 -
        // 100) / 2 = 100 either way, so -150 becomes -100. The slot's own values are corrected
        // too, not just the transform.
        s.panX = c.panX;
        s.panY = c.panY;
        Velmora_::RedrawFrames(s, false, false);
        EXPECT_DOUBLE_EQ(s.panX, c.expectX) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(s.panY, c.expectY) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(TransformOf(s)->TranslateX, c.expectX);
    }
}

TEST(CollageCellDrawing, ASlotWithoutPixelsIsNeverDrawn) {
    auto s = SlotOf(10, 10, 100, 100);
    s.pixels.clear();
    auto placeholder = std::make_shared<ui::SolidColorBrush>();
    Velmora_::SlotElement(s)->SetBackground(placeholder);
    // Even with both flags set, the cell keeps the very same background object.
    Velmora_::RedrawFrames(s, true, true);
    EXPECT_EQ(Velmora_::SlotElement(s)->Background(), placeholder);
    EXPECT_FALSE(Velmora_::MakePhotoBrush(s));
    s.width = 0;  // sizes without pixels, or pixels of another count
    s.pixels.assign(5, 0);
    // Zero width calls for no pixels while five are present; such a mismatch gives no brush.
    EXPECT_FALSE(Velmora_::MakePhotoBrush(s));
}

TEST(CollageCellDrawing, CopyTemplateCopiesEveryPart) {
    Velmora_::PicFramesTemplate a;
    a.id = L"7";
    a.xml = L"<template/>";
    a.frames.resize(3);
    a.separators.resize(2);
    Velmora_::PicFramesTemplate b;
    Velmora_::CopyTemplate(b, a);
    EXPECT_EQ(b.id, L"7");
    EXPECT_EQ(b.xml, L"<template/>");
    EXPECT_EQ(b.frames.size(), 3u);
    EXPECT_EQ(b.separators.size(), 2u);
    // Copying a template onto itself has to keep its contents; clearing the target before reading
    // the source would lose them.
    Velmora_::CopyTemplate(b, b);
    EXPECT_EQ(b.id, L"7");
}

}  // namespace

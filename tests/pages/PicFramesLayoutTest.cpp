// Canvas sizes, cell and handle rectangles and the fill layers of the
// collage page, through the page as the user sees it.
#include "CollageTestSupport.h"

namespace collagetest {
namespace {

using Velmora_::CanvasGeometry;
using Velmora_::PixelRect;

// Halves go outwards on both sides of zero: -12.5 gives -13, where adding 0.5 and flooring would
// give -12. The -0.4 case pins that a small negative value lands on 0 and is not pushed out to -1.
TEST(CollageRounding, HalvesGoAwayFromZero) {
    EXPECT_EQ(Velmora_::RoundHalfAway(12.5), 13);
    EXPECT_EQ(Velmora_::RoundHalfAway(-12.5), -13);
    EXPECT_EQ(Velmora_::RoundHalfAway(12.49), 12);
    EXPECT_EQ(Velmora_::RoundHalfAway(-0.4), 0);
}

// The size is rounded first and the leftover space is then halved as a whole number. Ratio 4 gives
// a width of 586.67, so 587, and (600 - 587) / 2 = 6 puts left at 26; centring the unrounded width
// would give 26.67 and round to 27.
TEST(CollageCanvas, RatioTable) {
    struct Case {
        int ratio, A, B;
        CanvasGeometry expected;  // left, top, width, height
    } cases[] = {
        {1, 440, 600, {20, 100, 440, 440}},
        {2, 440, 600, {20, 173, 440, 293}},   // landscape on a portrait area: height 600, width 900, fitted
        {3, 440, 600, {40, 20, 400, 600}},    // portrait: width 440, height 660, fitted to 400 x 600
        {4, 600, 440, {26, 20, 587, 440}},    // landscape on a landscape area: width 600, height 450, fitted
        {5, 600, 440, {155, 20, 330, 440}},   // portrait on a landscape area: height 440, width 330
        {10, 600, 440, {20, 71, 600, 338}},   // 16 : 9: 600 x 337.5 -> 338
        {11, 440, 600, {71, 20, 338, 600}},   // 9 : 16 on a portrait area: 440 x 782, fitted
    };
    for (const auto& c : cases) {
        // A fresh geometry for each row, because an index the table lacks leaves the size it finds
        // and would otherwise pass on the numbers of the row before.
        CanvasGeometry g;
        Velmora_::ComputeCanvasGeometry(c.ratio, c.A, c.B, 20, 20, g);
        EXPECT_EQ(g.left, c.expected.left) << "ratio " << c.ratio;
        EXPECT_EQ(g.top, c.expected.top) << "ratio " << c.ratio;
        EXPECT_EQ(g.width, c.expected.width) << "ratio " << c.ratio;
        EXPECT_EQ(g.height, c.expected.height) << "ratio " << c.ratio;
    }
}

// The geometry is read as well as written: with an unknown index width and height stay, while left
// and top are worked out again from them. For 300 x 200 on 440 x 600 that is 20 + (440 - 300) / 2
// = 90 and 20 + (600 - 200) / 2 = 220.
TEST(CollageCanvas, IndexesOutsideTheTableKeepThePreviousSize) {
    for (int index : {0, 12}) {
        CanvasGeometry g{0, 0, 300, 200};
        Velmora_::ComputeCanvasGeometry(index, 440, 600, 20, 20, g);
        EXPECT_EQ(g.width, 300);
        EXPECT_EQ(g.height, 200);
        EXPECT_EQ(g.left, 20 + 70);
        EXPECT_EQ(g.top, 20 + 200);
    }
}

// Frame sizes are percentages of the canvas. Taking 5 from both sides of an 8 wide cell would
// leave -2, so the width is left alone although x still moves to 5. The height goes the normal
// way: 400 - 2 * 5 = 390.
TEST(CollageLayout, NarrowCellKeepsItsWidthButMovesByTheMargin) {
    Velmora_::PicFramesTemplate t;
    Velmora_::PicFramesFrame f;
    f.width = 2;  // 8 px of a 400 px canvas, below twice the margin
    f.height = 100;
    t.frames.push_back(f);
    auto layout = Velmora_::ComputeCollageLayout(t, 400, 400, 5, 5);
    EXPECT_EQ(layout.cells[0], (PixelRect{5, 5, 8, 390}));
}

// The handle is centred on the split at 220 and is as thick as the inner border, with a floor of
// 40. Border 0 gives 220 - 20 = 200 and thickness 40; border 60 gives 220 - 30 = 190 and thickness
// 60.
TEST(CollageLayout, HandlesAreAtLeastFortyThick) {
    Velmora_::PicFramesTemplate t;
    ASSERT_TRUE(Velmora_::Data::ParseTemplateText(kTwoCells, t));
    EXPECT_EQ(Velmora_::ComputeCollageLayout(t, 440, 440, 0, 5).thumbs[0], (PixelRect{200, 0, 40, 440}));
    EXPECT_EQ(Velmora_::ComputeCollageLayout(t, 440, 440, 60, 5).thumbs[0], (PixelRect{190, 0, 60, 440}));
}

class CollagePageLayout : public CollageFixture {};

TEST_F(CollagePageLayout, TwoCellsOnASquareCanvas) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(nullptr);
    auto page = Page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->AvailableWidth(), 440);
    EXPECT_EQ(page->AvailableHeight(), 600);
    ASSERT_TRUE(page->ApplyTemplateText(page->FindTemplateWithFrameCount(2)));
    // The square is centred in the height: 20 + (600 - 440) / 2 = 100. The cell boxes count from
    // the canvas corner, not the window's. Half the inner border of 5, cut to 2, is taken on both
    // sides of the split at 220, so cell 0 runs from 5 to 218 and cell 1 from 222 to 435.
    EXPECT_EQ(Box("mainPicframeImage"), (PixelRect{20, 100, 440, 440}));
    EXPECT_EQ(Box("imageBorder0"), (PixelRect{5, 5, 213, 430}));
    EXPECT_EQ(Box("imageBorder1"), (PixelRect{222, 5, 213, 430}));
    EXPECT_EQ(Box("separatorThumb0"), (PixelRect{200, 0, 40, 440}));
    EXPECT_TRUE(Visible("imageBorder0"));
    EXPECT_TRUE(Visible("imageBorder1"));
    EXPECT_FALSE(Visible("imageBorder2"));
    EXPECT_EQ(Collage().layout.frames.size(), 2u);
    EXPECT_EQ(Collage().templateText, Velmora_::NarrowToWide(kTwoCells));
    for (const char* layer : {"colorRect", "backTextureImage"}) EXPECT_EQ(Box(layer), (PixelRect{0, 0, 440, 440}));
    for (const char* shadow : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        EXPECT_TRUE(Visible(shadow));
}

TEST_F(CollagePageLayout, NewCollageHasTheBuiltInTemplateAndItsResetValues) {
    // Leftovers in the record from before the page opens. A null parameter starts a new collage,
    // so both have to be back at 5 and 0 below. No catalogue is built here, so the one-cell
    // template cannot have come from it.
    Collage().innerBorder = 17;
    Collage().fillKind = 2;
    Open(nullptr);
    EXPECT_EQ(Collage().templateText, std::wstring(Velmora_::kBuiltInCollageTemplate));
    EXPECT_EQ(Box("imageBorder0"), (PixelRect{5, 5, 430, 430}));
    EXPECT_EQ(Collage().innerBorder, 5);
    EXPECT_EQ(Collage().outerBorder, 5);
    EXPECT_EQ(Collage().ratioIndex, 1);
    EXPECT_EQ(Collage().fillKind, 0);
    EXPECT_EQ(Collage().selectedCell, 0);
    EXPECT_EQ(Collage().texturePath, L"Assets\\textures\\tex0.jpg");
    EXPECT_EQ(Collage().borderColor, Velmora_::GetStockColor());
    EXPECT_TRUE(Visible("colorRect"));
    EXPECT_FALSE(Visible("backTextureImage"));
    EXPECT_EQ(driver->Find<ui::AppBarToggleButton>("Ratio")->Label(), L"1 : 1");
    EXPECT_EQ(driver->Find<ui::RadioButton>("ratio11RadioButton")->IsChecked(), true);
    EXPECT_EQ(Velmora_::AppSettings::Instance().Page(), 3);
}

// The first text is well formed but its frame holds nothing except an id; the second is no XML.
// Both must be refused with the record untouched. The text is copied beforehand, so a change to
// the record would show in the comparison.
TEST_F(CollagePageLayout, ATemplateThatDoesNotParseChangesNothing) {
    Open(nullptr);
    const auto before = Collage().templateText;
    EXPECT_FALSE(Page()->ApplyTemplateText(std::wstring(L"<template><frame><id>40</id></frame></template>")));
    EXPECT_FALSE(Page()->ApplyTemplateText(std::wstring(L"not xml")));
    EXPECT_EQ(Collage().templateText, before);
    EXPECT_EQ(Collage().layout.frames.size(), 1u);
}

// A count without a match gives a null item, and so does an empty catalogue. Count 0 must not
// bring up the free-collage entry, which the catalogue holds beside the templates.
TEST_F(CollagePageLayout, FindingATemplateSkipsTheFreeGroupAndUnknownCounts) {
    Open(nullptr);
    EXPECT_FALSE(Page()->FindTemplateWithFrameCount(1));  // the catalogue is still empty
    BuildCatalogue({kTwoCells, kFourCells});
    EXPECT_FALSE(Page()->FindTemplateWithFrameCount(0));
    EXPECT_FALSE(Page()->FindTemplateWithFrameCount(3));
    auto four = Page()->FindTemplateWithFrameCount(4);
    ASSERT_TRUE(four);
    EXPECT_EQ(four->Xml(), Velmora_::NarrowToWide(kFourCells));
}

// A new ratio alone makes the collage count as changed, even without a photo. The single cell
// loses the border of 5 on each side of the 400 x 600 canvas, which leaves 390 x 590.
TEST_F(CollagePageLayout, RatioButtonsSetTheIndexLabelAndCanvas) {
    Open(nullptr);
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("ratioPopup"));
    ASSERT_TRUE(driver->Check("ratio23RadioButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().ratioIndex, 3);
    EXPECT_EQ(driver->Find<ui::AppBarToggleButton>("Ratio")->Label(), L"2 : 3");
    EXPECT_EQ(Box("mainPicframeImage"), (PixelRect{40, 20, 400, 600}));
    EXPECT_EQ(Box("imageBorder0"), (PixelRect{5, 5, 390, 590}));
    EXPECT_FALSE(Page()->IsUnchanged());
}

TEST_F(CollagePageLayout, BorderSlidersRelayTheCells) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    Open(nullptr);
    ASSERT_TRUE(Page()->ApplyTemplateText(Page()->FindTemplateWithFrameCount(2)));
    ASSERT_TRUE(driver->Check("Border", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("BorderSize"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("borderPopup"));
    // Border size has two possible panels; while a template is in use it has to be the one with
    // the sliders.
    EXPECT_FALSE(driver->IsPopupOpen("freeCollageBorderToolsFlyout"));
    ASSERT_TRUE(driver->SetSlider("borderSlider", 20));
    ASSERT_TRUE(driver->SetSlider("externalBorderSlider", 10));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().innerBorder, 20);
    EXPECT_EQ(Collage().outerBorder, 10);
    // The inner border of 20 takes 10 on both sides of the split at 220, and the outer one takes
    // 10 at the canvas edge: cell 0 runs from 10 to 210, cell 1 from 230 to 430, and the height is
    // 440 - 2 * 10 = 420.
    EXPECT_EQ(Box("imageBorder0"), (PixelRect{10, 10, 200, 420}));
    EXPECT_EQ(Box("imageBorder1"), (PixelRect{230, 10, 200, 420}));
    // The radius is read back without an idle run in between, so the slider has to reach the cells
    // within the call itself.
    ASSERT_TRUE(driver->SetSlider("cornerSlider", 12));
    EXPECT_EQ(driver->Find<ui::Border>("imageBorder1")->CornerRadius().TopLeft, 12);
}

}  // namespace
}  // namespace collagetest

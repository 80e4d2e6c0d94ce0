// The tool pages' bars either way up: Home at the bottom left and OK at the
// bottom right as labelled bar buttons, every control inside the window and
// clear of the others.
#include <string>
#include <vector>

#include "PagesTestSupport.h"

using namespace pagestest;

namespace {

class ToolBarsTest : public ToolPageFixture {};

// Two rectangles are apart when one ends at or before the start of the other on at least one axis.
// Touching edges count as apart: on the same row, a box from 0 to 100 clears one starting at 100
// but not one starting at 99.
bool Apart(const ui::Rect& a, const ui::Rect& b) {
    return a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y || b.Y + b.Height <= a.Y;
}

TEST_F(ToolBarsTest, HomeAndOkSitInTheBottomCornersAndTheControlsKeepApart) {
    struct Case {
        const char* page;
        int32_t tool;
        const char* ok;
        std::vector<const char*> controls;
    };
    // The name of the confirming button is part of each case because the resize page calls it
    // applyButton. An empty control list still has the two bar buttons checked against each other.
    const Case cases[] = {
        {Velmora_::PageNames::CropPage, morvex::kOpCrop, "okButton", {"Ratio", "Size"}},
        {Velmora_::PageNames::AutoLevelsPage, morvex::kOpAutoLevels, "okButton", {}},
        {Velmora_::PageNames::OrientationPage, morvex::kOpRotate, "okButton",
         {"rotateLeftButton", "rotateRightButton", "flipHorizontalButton", "flipVerticalButton"}},
        {Velmora_::PageNames::RotationPage, morvex::kOpFreeRotate, "okButton", {"freeRotateSlider"}},
        {Velmora_::PageNames::ResizePage, morvex::kOpScale, "applyButton",
         {"originalSizeText", "scaleSlider", "resizeWidth", "resizeHeight"}},
        {Velmora_::PageNames::LensBoostPage, morvex::kOpLensBoost, "okButton", {"lensBlurSlider"}},
        {Velmora_::PageNames::TiltShiftPage, morvex::kOpTiltShift, "okButton", {"tiltShiftBlurSlider"}},
    };
    for (const auto& size : {std::pair<double, double>{480, 800}, std::pair<double, double>{800, 480}}) {
        const double w = size.first, h = size.second;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.page) + (w < h ? " upright" : " on its side"));
            // The history belongs to the shared application state, so records from the previous
            // case would otherwise carry over. The window gets its size before the page opens.
            Velmora_::AppState::Instance().history.Clear();
            driver->Resize(w, h);
            SetPicture(600, 400);
            ASSERT_TRUE(Open<Velmora_::ToolPage>(c.page, c.tool));
            auto home = driver->Find<ui::AppBarButton>("homeButton");
            auto ok = driver->Find<ui::AppBarButton>(c.ok);
            EXPECT_EQ(home->Icon(), L"home");
            EXPECT_EQ(ok->Icon(), L"ok");
            EXPECT_FALSE(home->Label().empty());
            EXPECT_FALSE(ok->Label().empty());
            const ui::Rect hb = home->BoundsInWindow(), ob = ok->BoundsInWindow();
            // The limits scale with the width: at 480 Home must start left of 120 and OK must end
            // right of 360, while at 800 the limits are 200 and 600.
            EXPECT_LT(hb.X, w / 4) << "Home at the left";
            EXPECT_GT(ob.X + ob.Width, w * 3 / 4) << "OK at the right";
            EXPECT_GT(hb.Y, h - 80) << "Home at the bottom";
            EXPECT_GT(ob.Y, h - 80) << "OK at the bottom";
            EXPECT_GE(hb.Height, 44);
            EXPECT_GE(ob.Width, 44);
            // The bar buttons go in first, so the loop below also compares them with the page's
            // own controls.
            std::vector<std::pair<std::string, ui::Rect>> boxes{{"homeButton", hb}, {c.ok, ob}};
            for (const char* name : c.controls) {
                auto e = driver->Find(name);
                // The cast gives null for anything but a slider, so only sliders need a caption.
                if (auto slider = std::dynamic_pointer_cast<ui::Slider>(e)) {
                    EXPECT_FALSE(slider->Header().empty()) << name << " has a caption";
                }
                boxes.emplace_back(name, e->BoundsInWindow());
            }
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const ui::Rect& r = boxes[i].second;
                EXPECT_GE(r.X, 0) << boxes[i].first;
                EXPECT_GE(r.Y, 0) << boxes[i].first;
                // The far edges may overshoot by half a unit, but the near edges get no such
                // allowance.
                EXPECT_LE(r.X + r.Width, w + 0.5) << boxes[i].first;
                EXPECT_LE(r.Y + r.Height, h + 0.5) << boxes[i].first;
                // Starting at i + 1 tests each pair once and never a box with itself. The resize
                // page has six boxes, which makes 15 pairs.
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_TRUE(Apart(r, boxes[j].second)) << boxes[i].first << " over " << boxes[j].first;
            }
            ASSERT_TRUE(driver->Click("homeButton"));
            Settle();
        }
    }
}

}  // namespace

// The lens boost and tilt-shift pages driven by touch.
#include <cmath>

#include "PagesTestSupport.h"
#include "imagecore/GeometryHelpers.h"
#include "pages/LensBoostPage.h"
#include "pages/TiltShiftPage.h"

using namespace pagestest;

namespace {

// Tests of a round lens whose centre and two radii are set by touch. Gestures are given in
// rootGrid coordinates relative to the page's own centre, and the effect is read both from the
// page and from the last record in the history.
class LensBoostPageTest : public ToolPageFixture {
protected:
    // The window is fixed at 800 by 1280 first, because the expected centre follows from it. A
    // null record means a fresh visit, and a given one is also cloned into the history so that the
    // page has something to replace.
    std::shared_ptr<Velmora_::LensBoostPage> OpenLens(int32_t w, int32_t h, morvex::OperationPtr record = nullptr) {
        driver->Resize(800, 1280);
        SetPicture(w, h);
        const bool reEdit = record != nullptr;
        if (reEdit) Velmora_::AppState::Instance().history.Add(record->Clone());
        return Open<Velmora_::LensBoostPage>(Velmora_::PageNames::LensBoostPage, morvex::kOpLensBoost, record, reEdit);
    }
    // Reads the newest record, so it needs a history that is not empty and whose last entry is a
    // lens boost.
    static morvex::LensBoostParams Lens() { return PayloadOf<morvex::CLensBoost>(Records().back()); }
    // A drag in rootGrid coordinates.
    void Drag(ui::Point from, ui::Point to) {
        // There is a single move between press and release, so the page meets the whole distance
        // as one jump and has to apply its limits to that.
        driver->Press(driver->PointOf("rootGrid", from));
        driver->Move(driver->PointOf("rootGrid", to));
        driver->Release(driver->PointOf("rootGrid", to));
        Settle();
    }
};

TEST_F(LensBoostPageTest, ArrivalCentresTheLensAndPushesOnce) {
    auto page = OpenLens(600, 400);
    ASSERT_TRUE(page);
    // Half of the window width of 800.
    EXPECT_FLOAT_EQ(page->CenterX(), 400);
    // The centre of the room over the blur slider and the Home and OK row.
    EXPECT_FLOAT_EQ(page->CenterY(), 20 + (1240 - (56 + 72 - 20)) * 0.5f);
    // A sixth of the picture's shorter side: 400 / 6 is about 66.67. The division is inexact,
    // hence the tolerance.
    EXPECT_NEAR(page->InternalRadius(), 400.0f / 6, 1e-4);
    EXPECT_FLOAT_EQ(page->ExternalRadius(), 150);
    ASSERT_EQ(Records().size(), 1u);
    const auto p = Lens();
    EXPECT_EQ(p.imageWidth, 600);
    EXPECT_EQ(p.imageHeight, 400);
    EXPECT_EQ(p.blurRadius, 0);
    EXPECT_FALSE(effects->IsBusy());
    // The margin places the marker's left edge, 10 units left of the centre at 400.
    EXPECT_EQ(driver->Find("lensCenter")->Margin().Left, 390);
    for (const char* name : {"lensExternalCircleB", "lensExternalCircleW", "lensInternalCircleB",
                             "lensInternalCircleW", "lensCenter", "selectedImage1"})
        EXPECT_EQ(driver->Find(name)->Visibility(), ui::Visibility::Visible) << name;
    // A second push with nothing changed has to put an equal record in place of the first, not
    // beside it.
    page->PushLensBoostOperation();
    Settle();
    ASSERT_EQ(Records().size(), 1u) << "a push replaces the page's record";
    EXPECT_EQ(Lens().imageWidth, 600);
}

TEST_F(LensBoostPageTest, SmallPicturesGiveNoNegativeRadii) {
    auto page = OpenLens(80, 60);
    // The shorter side is only 60 here. Zero is accepted, and the width of the drawn circle is
    // checked too, since it has to stay valid along with the radius.
    EXPECT_GE(page->ExternalRadius(), 0);
    EXPECT_GE(page->InternalRadius(), 0);
    EXPECT_GE(driver->Find("lensExternalCircleW")->Width(), 0);
}

TEST_F(LensBoostPageTest, RimDragsStopAtTheirLimits) {
    auto page = OpenLens(600, 400);
    const float cx = page->CenterX(), cy = page->CenterY();
    // Outer rim inwards: at least 100 and the inner radius + 20.
    Drag({cx + 160, cy}, {cx + 10 + 160 - 200, cy});
    EXPECT_FLOAT_EQ(page->ExternalRadius(), 100);
    // Inner rim outwards: 20 below the outer radius.
    Drag({cx + 30, cy}, {cx + 300, cy});
    EXPECT_FLOAT_EQ(page->InternalRadius(), 80);
    EXPECT_FLOAT_EQ(Lens().internalRadius, 80);
    // Inner rim inwards: at least 50.
    Drag({cx + 70, cy}, {cx + 1, cy});
    EXPECT_FLOAT_EQ(page->InternalRadius(), 50);
    EXPECT_EQ(Records().size(), 1u) << "each gesture replaces the tool's one record";
}

TEST_F(LensBoostPageTest, MarkerDragMovesTheCentreAndRoundTrips) {
    auto page = OpenLens(600, 400);
    const float cx = page->CenterX(), cy = page->CenterY();
    // The fractions show the rounding: -100.4 becomes -100 and -400.6 becomes -401, so the centre
    // goes to whole steps from where it was.
    Drag({cx, cy}, {cx - 100.4f, cy - 400.6f});
    EXPECT_FLOAT_EQ(page->CenterX(), cx - 100);
    EXPECT_FLOAT_EQ(page->CenterY(), cy - 401);
    const auto p = Lens();
    // The page keeps the centre in rootGrid coordinates while the record counts from the picture's
    // top left corner. Subtracting the picture's origin converts one into the other.
    const ui::Point origin = driver->Find("selectedImage1")->TransformToVisual(driver->Find("rootGrid")).TransformPoint({0, 0});
    EXPECT_FLOAT_EQ(p.x, page->CenterX() - static_cast<float>(origin.X));
    EXPECT_FLOAT_EQ(p.y, page->CenterY() - static_cast<float>(origin.Y));
    // Editing the record again gives back the same centre.
    auto record = Records().back();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    auto again = Open<Velmora_::LensBoostPage>(Velmora_::PageNames::LensBoostPage, morvex::kOpLensBoost, record, true);
    EXPECT_FLOAT_EQ(again->CenterX(), cx - 100);
    EXPECT_FLOAT_EQ(again->CenterY(), cy - 401);
}

TEST_F(LensBoostPageTest, PressAndReleaseWithoutAMovePushNothing) {
    auto page = OpenLens(600, 400);
    const auto before = Lens();
    // A point 20 right of the centre lies inside the inner radius of about 66.67 but off the
    // marker, and that selects mode 1.
    const ui::Point at = driver->PointOf("rootGrid", {page->CenterX() + 20, page->CenterY()});
    driver->Press(at);
    driver->Release(at);
    Settle();
    EXPECT_EQ(Lens(), before);
    EXPECT_EQ(page->DragMode(), 1) << "the mode stays until the next press";
}

TEST_F(LensBoostPageTest, BlurSliderRoundsHalfAwayFromZero) {
    OpenLens(600, 400);
    // A halfway value: truncation would give 7, so the expected 8 shows that the page rounds.
    ASSERT_TRUE(driver->SetSlider("lensBlurSlider", 7.5));
    Settle();
    EXPECT_EQ(Lens().blurRadius, 8);
}

TEST_F(LensBoostPageTest, ReEditOnAWiderPictureScalesCentreAndRadii) {
    // The record was made on a picture 300 wide and is opened on one of 600, so lengths double:
    // centre 100,50 to 200,100, radii 60 and 120 to 120 and 240, blur 4 to 8.
    auto page = OpenLens(600, 400, morvex::CLensBoost::Make({300, 200, 100, 50, 60, 120, 4}));
    const ui::Point origin = driver->Find("selectedImage1")->TransformToVisual(driver->Find("rootGrid")).TransformPoint({0, 0});
    // The page drops the fraction of the picture's origin when it places a stored centre, so the
    // expectation truncates it as well.
    EXPECT_FLOAT_EQ(page->CenterX(), 200 + std::trunc(static_cast<float>(origin.X)));
    EXPECT_FLOAT_EQ(page->CenterY(), 100 + std::trunc(static_cast<float>(origin.Y)));
    EXPECT_FLOAT_EQ(page->InternalRadius(), 120);
    EXPECT_FLOAT_EQ(page->ExternalRadius(), 240);
    EXPECT_EQ(page->BlurRadius(), 8);
    ASSERT_EQ(Records().size(), 1u);
    // The replaced record now carries the width of the current picture, so its values are not
    // scaled a second time.
    EXPECT_EQ(Lens().imageWidth, 600);
}

TEST_F(LensBoostPageTest, AStoredWidthOfZeroIsNotDividedBy) {
    // A scale of 600 / 0 would be infinite. With no usable stored width the radius of 60 is taken
    // unscaled.
    auto page = OpenLens(600, 400, morvex::CLensBoost::Make({0, 0, 100, 50, 60, 120, 4}));
    EXPECT_TRUE(std::isfinite(page->InternalRadius()));
    EXPECT_FLOAT_EQ(page->InternalRadius(), 60);
    EXPECT_TRUE(std::isfinite(page->CenterX()));
}

TEST_F(LensBoostPageTest, OkLeavesThePictureOfTheHistory) {
    auto page = OpenLens(600, 400);
    ASSERT_TRUE(driver->SetSlider("lensBlurSlider", 5));
    Settle();
    // Presses inside the inner circle and pulls 40 outwards, so the record that OK keeps combines
    // a slider change with a gesture.
    Drag({page->CenterX() + 20, page->CenterY()}, {page->CenterX() + 60, page->CenterY()});
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());
}

TEST_F(LensBoostPageTest, AWindowResizeKeepsTheEarlierEdits) {
    driver->Resize(800, 1280);
    SetPicture(600, 400);
    // Set up by hand instead of through OpenLens, because the brightness has to be in the history
    // and worked into renderedImage after the picture is set and before the page opens.
    Velmora_::AppState::Instance().history.Add(morvex::CBrightness::Create(40));
    // The replay starts from the source picture, so that the brightness is applied exactly once.
    Velmora_::AppState::Instance().renderedImage = Velmora_::AppState::Instance().sourceImage;
    Velmora_::RunOperationsSync(nullptr, &Velmora_::AppState::Instance().renderedImage, Velmora_::AppState::Instance().history);
    auto page = Open<Velmora_::LensBoostPage>(Velmora_::PageNames::LensBoostPage, morvex::kOpLensBoost);
    ASSERT_TRUE(page);
    driver->Resize(800, 1000);
    Settle();
    // The brightness and the lens: the new layout replaced the lens record without touching the
    // earlier one.
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Velmora_::AppState::Instance().renderedImage.width, 600);
    EXPECT_EQ(Preview(), Replayed()) << "the preview keeps the brightness";
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());
}

// The straight counterpart of the lens tests, with parallel bands that can also be turned.
// Gestures are written out step by step, because some tests read the angle or the mode partway
// through.
class TiltShiftPageTest : public ToolPageFixture {
protected:
    std::shared_ptr<Velmora_::TiltShiftPage> OpenBands(int32_t w, int32_t h, morvex::OperationPtr record = nullptr) {
        driver->Resize(800, 1280);
        SetPicture(w, h);
        const bool reEdit = record != nullptr;
        if (reEdit) Velmora_::AppState::Instance().history.Add(record->Clone());
        return Open<Velmora_::TiltShiftPage>(Velmora_::PageNames::TiltShiftPage, morvex::kOpTiltShift, record, reEdit);
    }
    static morvex::TiltShiftParams Bands() { return PayloadOf<morvex::CTiltShift>(Records().back()); }
    ui::Point At(float x, float y) const { return driver->PointOf("rootGrid", {x, y}); }
};

TEST_F(TiltShiftPageTest, ArrivalLaysTheBandsFlatAndPushesOnce) {
    auto page = OpenBands(600, 400);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Angle(), 0);
    EXPECT_NEAR(page->InternalRadius(), 400.0f / 6, 1e-4);
    EXPECT_FLOAT_EQ(page->ExternalRadius(), 150);
    ASSERT_EQ(Records().size(), 1u);
    const auto p = Bands();
    EXPECT_EQ(p.flag, 1);
    EXPECT_EQ(p.angle, 0);
    EXPECT_EQ(p.imageWidth, 600);
    // The window's diagonal is about 1509.4, so the band must be longer than about 3017.9. Half of
    // it then spans the window from a centre anywhere inside, and no end shows at any angle.
    EXPECT_GT(driver->Find("lensInternalRectW")->Width(), 2 * std::hypot(800.0, 1280.0) - 1);
    EXPECT_FALSE(effects->IsBusy());
    for (const char* name : {"lensExternalRectB", "lensExternalRectW", "lensInternalRectB", "lensInternalRectW",
                             "lensCenter", "selectedImage1"})
        EXPECT_EQ(driver->Find(name)->Visibility(), ui::Visibility::Visible) << name;
    page->CommitTiltShift();
    Settle();
    ASSERT_EQ(Records().size(), 1u) << "a push replaces the page's record";
    EXPECT_EQ(Bands().flag, 1);
}

TEST_F(TiltShiftPageTest, PressesPickTheBandUnderTheFingerThroughItsRotation) {
    // Inner radius 60, outer 150 and an angle of 90, so the distance that counts is the horizontal
    // one from the centre.
    auto page = OpenBands(600, 400, morvex::CTiltShift::Make({600, 400, 300, 200, 60, 150, 0, 90, 1}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Angle(), 90) << "the edited angle is kept";
    const float cx = page->CenterX(), cy = page->CenterY();
    struct Case {
        float dx, dy;
        int32_t mode;
    };
    // Turned by 90 degrees the inner band runs up and down.
    const Case cases[] = {{0, 0, 0}, {0, 180, 1}, {30, -150, 1}, {100, 0, 2}, {-200, 20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        driver->Press(At(cx + c.dx, cy + c.dy));
        driver->Release(At(cx + c.dx, cy + c.dy));
        EXPECT_EQ(page->DragMode(), c.mode);
    }
    Settle();
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(TiltShiftPageTest, AQuarterTurnWhileResizingTurnsTheBandsBack) {
    auto page = OpenBands(600, 400);
    const float cx = page->CenterX(), cy = page->CenterY();
    driver->Press(At(cx + 100, cy + 30));
    // From 100,30 to -30,100 about the centre is an exact quarter turn: the product of the two
    // directions is -3000 + 3000 = 0.
    driver->Move(At(cx - 30, cy + 100));
    driver->Release(At(cx - 30, cy + 100));
    Settle();
    EXPECT_NEAR(page->Angle(), -90, 1e-3);
    EXPECT_NEAR(Bands().angle, -90, 1e-3);
    // The drawn rectangle turns with the sign opposite to the page's angle, and its clip turns
    // back by the same amount. Changing one sign alone would separate the two.
    EXPECT_NEAR(driver->Find<ui::RotateTransform>("lensInternalRectTransformW")->Angle, 90, 1e-3);
    EXPECT_NEAR(driver->Find<ui::RotateTransform>("lensInternalRectClipTransformW")->Angle, -90, 1e-3);
}

TEST_F(TiltShiftPageTest, AMoveStartingOnTheCentreTurnsByMinusNinety) {
    auto page = OpenBands(600, 400);
    const float cx = page->CenterX(), cy = page->CenterY();
    driver->Press(At(cx + 40, cy + 20));
    driver->Move(At(cx, cy));
    // Read after the move onto the centre, so the check below measures the second move alone. That
    // move starts where there is no direction to turn from, and the page then turns by a fixed
    // -90.
    const float first = page->Angle();
    driver->Move(At(cx + 50, cy - 10));
    EXPECT_NEAR(page->Angle(), first - 90, 1e-3);
    driver->Release(At(cx + 50, cy - 10));
    Settle();
}

TEST_F(TiltShiftPageTest, OkLeavesThePictureOfTheHistory) {
    auto page = OpenBands(600, 400);
    ASSERT_TRUE(driver->SetSlider("tiltShiftBlurSlider", 6));
    Settle();
    const float cx = page->CenterX(), cy = page->CenterY();
    driver->Press(At(cx + 100, cy + 30));
    driver->Move(At(cx + 80, cy + 90));
    driver->Release(At(cx + 80, cy + 90));
    Settle();
    // The drag came after the slider, so its record must still hold the blur of 6.
    EXPECT_EQ(Bands().blurRadius, 6);
    EXPECT_EQ(Preview(), Replayed());
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());
}

TEST_F(TiltShiftPageTest, AWindowResizeKeepsTheAngleAndTheEarlierEdits) {
    driver->Resize(800, 1280);
    SetPicture(600, 400);
    auto& state = Velmora_::AppState::Instance();
    state.history.Add(morvex::CContrast::Create(30));
    // The contrast is rendered before the page opens, so the page starts from a picture that
    // already contains the earlier edit.
    state.renderedImage = state.sourceImage;
    Velmora_::RunOperationsSync(nullptr, &state.renderedImage, state.history);
    auto page = Open<Velmora_::TiltShiftPage>(Velmora_::PageNames::TiltShiftPage, morvex::kOpTiltShift);
    const float cx = page->CenterX(), cy = page->CenterY();
    driver->Press(At(cx + 100, cy + 30));
    driver->Move(At(cx - 30, cy + 100));
    driver->Release(At(cx - 30, cy + 100));
    Settle();
    // The window shrinks after the bands were turned. The new layout may move the centre, but the
    // angle has to survive on the page and in the record, with the contrast still ahead of it.
    driver->Resize(800, 1000);
    Settle();
    EXPECT_NEAR(page->Angle(), -90, 1e-3);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_NEAR(Bands().angle, -90, 1e-3);
    EXPECT_EQ(Preview(), Replayed());
}

}  // namespace

// The orientation page: quarter turns and mirrors composed into one record.
#include "PagesTestSupport.h"
#include "pages/OrientationPage.h"

using namespace pagestest;
using Velmora_::AppState;
using Step = Velmora_::OrientationPage::Step;

namespace {

class OrientationPageTest : public ToolPageFixture {
protected:
    // A null record starts a new operation; the re-edit test passes a copy of a stored one. The
    // sides of 120 and 80 differ, so a quarter turn shows in the width.
    std::shared_ptr<Velmora_::OrientationPage> OpenOrientation(morvex::OperationPtr record = nullptr,
                                                               bool reEdit = false) {
        SetPicture(120, 80);
        return Open<Velmora_::OrientationPage>(Velmora_::PageNames::OrientationPage, morvex::kOpRotate,
                                               std::move(record), reEdit);
    }
    // Waits for the step's animation to end, so the presses of a test run one after the other.
    void Press(const char* button) {
        ASSERT_TRUE(driver->Click(button)) << button;
        Settle();
    }
    // Takes the entries row by row, with the offsets last. The loop reads six values, so the list
    // must hold six.
    static void ExpectMatrix(const morvex::RotationMatrix& m, std::initializer_list<float> v) {
        const float* want = v.begin();
        const float got[] = {m._11, m._12, m._21, m._22, m._31, m._32};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "entry " << i;
    }
    morvex::OperationPtr Last() const { return Records().empty() ? nullptr : Records().back(); }
};

TEST_F(OrientationPageTest, StepsComposeIntoOneRecord) {
    struct Case {
        std::vector<const char*> presses;
        std::initializer_list<float> matrix;
        bool exchanged;
    };
    // Each step is multiplied on the right. A right turn (0, 1, -1, 0) followed by a horizontal
    // flip (-1, 0, 0, 1) gives (0, 1, 1, 0). The flag tells whether width and height are
    // exchanged, which an odd number of quarter turns does.
    const Case cases[] = {
        {{"rotateRightButton", "rotateRightButton", "rotateRightButton", "rotateRightButton"}, {1, 0, 0, 1, 0, 0}, false},
        {{"rotateRightButton", "flipHorizontalButton"}, {0, 1, 1, 0, 0, 0}, true},
        {{"flipHorizontalButton", "flipHorizontalButton"}, {1, 0, 0, 1, 0, 0}, false},
        {{"rotateLeftButton"}, {0, -1, 1, 0, 0, 0}, true},
        {{"flipVerticalButton", "rotateLeftButton", "flipHorizontalButton"}, {0, -1, 1, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.size());
        // The history and the changed flag are shared by all cases, so each starts from a clean
        // state; otherwise the count of one record would fail in the second.
        AppState::Instance().history.Clear();
        AppState::Instance().isChanged = false;
        auto page = OpenOrientation();
        for (const char* b : c.presses) Press(b);
        // One record however many buttons were pressed: a step updates the record in place.
        ASSERT_EQ(Records().size(), 1u);
        morvex::RotationMatrix m;
        bool exchanged = false;
        {
        const auto r = PayloadOf<morvex::CRotate>(Last());
        m = r.matrix;
        exchanged = r.isOrientationChanged;
    }
        ExpectMatrix(m, c.matrix);
        EXPECT_EQ(exchanged, c.exchanged);
        const auto& shown = AppState::Instance().renderedImage;
        EXPECT_EQ(shown.width, c.exchanged ? 80 : 120);
        ASSERT_TRUE(driver->Click("okButton"));
        Settle();
        ASSERT_TRUE(OnEditor());
        EXPECT_TRUE(AppState::Instance().isChanged);
        EXPECT_EQ(PixelsOf(AppState::Instance().renderedImage), Replayed())
            << "the picture after OK is the replay of the history";
        EXPECT_EQ(Preview(), PixelsOf(AppState::Instance().renderedImage));
    }
}

TEST_F(OrientationPageTest, AStepAnimatesThePictureStillShownThenShowsTheResult) {
    auto page = OpenOrientation();
    const auto before = Preview();
    // Clicked without settling, so the checks that follow see the animation while it runs.
    ASSERT_TRUE(driver->Click("rotateRightButton"));
    EXPECT_TRUE(effects->IsBusy());
    auto board = driver->Find<ui::Storyboard>("animRotateRight");
    EXPECT_TRUE(board->IsRunning());
    EXPECT_EQ(board->FindAnimation("toRight")->To, 90);
    EXPECT_EQ(Preview(), before);
    ASSERT_TRUE(driver->Click("okButton"));
    EXPECT_EQ(driver->CurrentPageType(), Velmora_::PageNames::OrientationPage) << "OK waits for the animation";
    ASSERT_TRUE(driver->Click("flipVerticalButton")) << "a step during an animation is taken";
    EXPECT_TRUE(driver->Find<ui::Storyboard>("animFlipV")->IsRunning());
    Settle();
    const morvex::RotationMatrix m = PayloadOf<morvex::CRotate>(Last()).matrix;
    // The turn was still moving when the flip came, yet both count: (0, 1, -1, 0) times (1, 0, 0,
    // -1) is (0, -1, -1, 0).
    ExpectMatrix(m, {0, -1, -1, 0, 0, 0});
    EXPECT_FALSE(effects->IsBusy());
    // The pixels are now turned themselves, so the animated rotation must return to 0 or the
    // picture would appear turned twice.
    EXPECT_EQ(driver->Find<ui::CompositeTransform>("scrollViewerTransform")->Rotation, 0);
    EXPECT_EQ(effects->SelectedImage1()->PixelWidth(), 80);
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());
    EXPECT_EQ(driver->Find("selectedImage1")->Width(), 80) << "laid out tall";
    EXPECT_EQ(driver->Find<ui::CompositeTransform>("scrollViewerTransform")->CenterX, (440 + 34) * 0.5);
    (void)page;
}

TEST_F(OrientationPageTest, OkWithoutAStepLeavesNoRecordAndNoChange) {
    OpenOrientation();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    // Opening the page must leave nothing in the history when no step follows.
    EXPECT_TRUE(Records().empty());
    EXPECT_FALSE(AppState::Instance().isChanged);
}

TEST_F(OrientationPageTest, ReEditContinuesFromTheStoredRecordAndReplacesIt) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CRotate::Create(Velmora_::OrientationPage::StepMatrix(Step::RotateRight), true));
    history.Add(morvex::CSharpen::Create(1));
    // Makes the rotation current although a sharpen record follows it, so the replacement has to
    // happen in the middle of the history.
    history.SetCurrentIndex(0);
    // The page gets a copy, so its steps do not reach the stored record through a shared object.
    auto page = OpenOrientation(Records()[0]->Clone(), true);
    EXPECT_FALSE(effects->IsBusy()) << "no opening animation";
    Press("rotateLeftButton");
    ASSERT_EQ(Records().size(), 2u);
    morvex::RotationMatrix m;
    // Starts as true, the opposite of what is expected, so a value that was not read would fail.
    bool exchanged = true;
    {
        const auto r = PayloadOf<morvex::CRotate>(Records()[0]);
        m = r.matrix;
        exchanged = r.isOrientationChanged;
    }
    // The left turn cancels the stored right turn, giving the identity, and the sides are no
    // longer exchanged.
    ExpectMatrix(m, {1, 0, 0, 1, 0, 0});
    EXPECT_FALSE(exchanged);
    EXPECT_EQ(PayloadOf<morvex::CSharpen>(Records()[1]).value, 1);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    {
        const auto r = PayloadOf<morvex::CRotate>(Records()[0]);
        m = r.matrix;
        exchanged = r.isOrientationChanged;
    }
    // Leaving by home drops the edit: the right turn stored before is back in its place.
    ExpectMatrix(m, {0, 1, -1, 0, 0, 0});
    EXPECT_TRUE(exchanged);
    (void)page;
}

}  // namespace

// The resize and free rotation pages, driven through the app's frame.
#include <cmath>

#include "PagesTestSupport.h"
#include "pages/ResizePage.h"
#include "pages/RotationPage.h"

using namespace pagestest;
using Velmora_::AppState;

namespace {

class ResizePageTest : public ToolPageFixture {
protected:
    std::shared_ptr<Velmora_::ResizePage> OpenResize(int32_t w, int32_t h, morvex::OperationPtr record = nullptr,
                                                     bool reEdit = false) {
        SetPicture(w, h);
        return Open<Velmora_::ResizePage>(Velmora_::PageNames::ResizePage, morvex::kOpScale, std::move(record), reEdit);
    }
    std::wstring Text(const char* name) const { return driver->Find<ui::TextBox>(name)->Text(); }
};

TEST_F(ResizePageTest, StepsGiveTheFractionsOfTheBaseSize) {
    auto page = OpenResize(3000, 2000);
    EXPECT_TRUE(Records().empty()) << "nothing is pushed on arrival";
    EXPECT_EQ(driver->Find<ui::TextBlock>("originalSizeText")->Text(), L"Original size: 3000 x 2000");
    struct Step {
        double step;
        const wchar_t *w, *h;
        float multiplier;
    };
    const Step steps[] = {{1, L"500", L"333", 500.0f / 3000},  {2, L"750", L"500", 0.25f},
                          {3, L"1000", L"667", 1000.0f / 3000}, {4, L"1500", L"1000", 0.5f},
                          {5, L"3000", L"2000", 1.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(driver->SetSlider("scaleSlider", s.step));
        EXPECT_EQ(Text("resizeWidth"), s.w);
        EXPECT_EQ(Text("resizeHeight"), s.h);
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, s.multiplier);
    }
    (void)page;
}

TEST_F(ResizePageTest, TypingAWidthFollowsWithTheHeightAndRecordsTheFactor) {
    OpenResize(3000, 2000);
    ASSERT_TRUE(driver->SetText("resizeWidth", L"1200"));
    EXPECT_EQ(driver->Find<ui::Slider>("scaleSlider")->Value(), 0) << "focusing a box picks the custom size";
    EXPECT_EQ(Text("resizeHeight"), L"800");
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 0.4f);
    auto width = driver->Find<ui::TextBox>("resizeWidth");
    EXPECT_EQ(width->Foreground(), enteredBrush) << "light text on the dark field";
    EXPECT_FALSE(width->Background()) << "the field keeps its own colour";
    EXPECT_FALSE(width->BorderBrush());
    ASSERT_TRUE(driver->Click("applyButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    Velmora_::PixelBuffer out = AppState::Instance().sourceImage;
    Velmora_::RunOperationsSync(nullptr, &out, AppState::Instance().history);
    EXPECT_EQ(out.width, 1200);
    EXPECT_EQ(out.height, 800);
}

TEST_F(ResizePageTest, SizesOutsideTheRangeOrNotDigitsAreRefused) {
    OpenResize(3000, 2000);
    // Focusing a box picks the custom size, which records the size shown.
    ASSERT_TRUE(driver->Focus("resizeWidth"));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 1.0f);
    for (const wchar_t* bad : {L"3001", L"9", L"", L"12.5", L"-100", L" 100"}) {
        SCOPED_TRACE(std::wstring(bad).size());
        ASSERT_TRUE(driver->SetText("resizeWidth", bad));
        EXPECT_EQ(driver->Find<ui::TextBox>("resizeWidth")->BorderBrush(), errorBrush) << "the edge says it is refused";
        EXPECT_FALSE(driver->Find("resizeWidth")->Background());
        EXPECT_FALSE(driver->Find("applyButton")->IsEnabled());
        ASSERT_EQ(Records().size(), 1u);
        EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 1.0f) << "nothing pushed";
    }
    // A width whose height would drop below 10: kept style, no apply.
    ASSERT_TRUE(driver->SetText("resizeWidth", L"14"));
    EXPECT_FALSE(driver->Find<ui::TextBox>("resizeWidth")->BorderBrush());
    EXPECT_FALSE(driver->Find("applyButton")->IsEnabled());
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 1.0f);
}

TEST_F(ResizePageTest, TheSliderFollowsATypedSize) {
    OpenResize(3000, 2000);
    auto slider = driver->Find<ui::Slider>("scaleSlider");
    struct Typed {
        const char* box;
        const wchar_t* text;
        double step;
        const wchar_t* other;
    };
    const Typed typed[] = {{"resizeWidth", L"1500", 4, L"1000"}, {"resizeWidth", L"1234", 0, L"823"},
                           {"resizeHeight", L"500", 2, L"750"},  {"resizeHeight", L"2000", 5, L"3000"},
                           {"resizeWidth", L"500", 1, L"333"}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(std::string(t.box) + " " + std::to_string(t.step));
        ASSERT_TRUE(driver->Focus(t.box));
        ASSERT_TRUE(driver->SetText(t.box, t.text));
        Settle();
        EXPECT_EQ(slider->Value(), t.step);
        EXPECT_EQ(Text(t.box), t.text) << "the typed size stays";
        EXPECT_EQ(Text(std::string(t.box) == "resizeWidth" ? "resizeHeight" : "resizeWidth"), t.other);
        ASSERT_EQ(Records().size(), 1u);
    }
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 500.0f / 3000);
}

TEST_F(ResizePageTest, ReEditShowsTheStepOfTheRecordOrItsSize) {
    struct Case {
        float multiplier;
        double step;
        const wchar_t* width;
    };
    const Case cases[] = {{0.25f, 2, L"750"}, {0.4f, 0, L"1200"}, {1.0f, 0, L"3000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        auto& history = AppState::Instance().history;
        history.Clear();
        history.Add(morvex::CScale::Create(c.multiplier));
        history.Add(morvex::CSharpen::Create(1));
        history.SetCurrentIndex(0);
        OpenResize(3000, 2000, Records()[0]->Clone(), true);
        EXPECT_EQ(driver->Find<ui::Slider>("scaleSlider")->Value(), c.step);
        EXPECT_EQ(Text("resizeWidth"), c.width);
        EXPECT_EQ(Records().size(), 2u);
        EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, c.multiplier);
        ASSERT_TRUE(driver->SetSlider("scaleSlider", 4));
        EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, 0.5f) << "the edited record is replaced";
        EXPECT_EQ(morvex::PayloadIf<morvex::CSharpen>(*Records()[1])->value, 1);
        ASSERT_TRUE(driver->Click("homeButton"));
        Settle();
        EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CScale>(*Records()[0])->value, c.multiplier);
    }
}

class RotationPageTest : public ToolPageFixture {
protected:
    std::shared_ptr<Velmora_::RotationPage> OpenRotation(morvex::OperationPtr record = nullptr, bool reEdit = false) {
        SetPicture(400, 300);
        return Open<Velmora_::RotationPage>(Velmora_::PageNames::RotationPage, morvex::kOpFreeRotate,
                                            std::move(record), reEdit);
    }
    std::shared_ptr<ui::CompositeTransform> Transform() const {
        return driver->Find<ui::CompositeTransform>("transformImage");
    }
};

TEST_F(RotationPageTest, ZoomCoversTheFrameAtEveryAngle) {
    using Velmora_::RotationPage;
    EXPECT_FLOAT_EQ(RotationPage::RotationZoom(0.0f, 400, 300), 1.0f);
    const float quarter = 3.14159265358979323846f / 2;
    EXPECT_NEAR(RotationPage::RotationZoom(quarter, 400, 300), 4.0f / 3.0f, 1e-5f);
    for (float degrees : {5.0f, 12.5f, 30.0f, 45.0f})
        EXPECT_EQ(RotationPage::RotationZoom(degrees * quarter / 90, 400, 300),
                  RotationPage::RotationZoom(-degrees * quarter / 90, 400, 300));
}

TEST_F(RotationPageTest, ANewRotationOpensBusyThenRotatesAndRecordsTheAngle) {
    SetPicture(400, 300);
    auto args = std::make_shared<Velmora_::ToolPageArgs>();
    args->ToolId = morvex::kOpFreeRotate;
    Velmora_::NavigateTo(Velmora_::PageNames::RotationPage, args);
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_TRUE(effects->IsBusy()) << "busy while the opening animation runs";
    EXPECT_FALSE(driver->Click("okButton"));
    Settle();
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_EQ(driver->Find("scrollViewer")->Width(), 400);
    EXPECT_EQ(driver->Find("scrollViewer")->CanvasLeft(), 40);
    // Centred in the room over the slider and the Home and OK row.
    EXPECT_EQ(driver->Find("scrollViewer")->CanvasTop(), (760 - (56 + 72 - 20)) / 2 - 150);
    EXPECT_EQ(Transform()->CenterX, 200);
    ASSERT_TRUE(driver->SetSlider("freeRotateSlider", 20));
    EXPECT_NEAR(Transform()->Rotation, 20, 1e-9);
    EXPECT_FLOAT_EQ(static_cast<float>(Transform()->ScaleX),
                    Velmora_::RotationPage::RotationZoom(20.0f * 3.14159265358979323846f / 180, 400, 300));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CFreeRotate>(*Records()[0])->value, 20.0f);
    ASSERT_TRUE(driver->SetSlider("freeRotateSlider", -7.5));
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CFreeRotate>(*Records()[0])->value, -7.5f);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    Velmora_::PixelBuffer out = AppState::Instance().sourceImage;
    Velmora_::RunOperationsSync(nullptr, &out, AppState::Instance().history);
    EXPECT_NE(PixelsOf(out), PixelsOf(AppState::Instance().sourceImage)) << "the replay turns the picture";
}

TEST_F(RotationPageTest, BackToZeroOnANewRotationLeavesNoRecordAndNoChange) {
    OpenRotation();
    ASSERT_TRUE(driver->SetSlider("freeRotateSlider", 15));
    ASSERT_TRUE(driver->SetSlider("freeRotateSlider", 0));
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Records().empty()) << "the snapshot is back";
    EXPECT_FALSE(AppState::Instance().isChanged);
}

TEST_F(RotationPageTest, ReEditShowsTheAngleAtOnceAndHomeRestores) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CFreeRotate::Create(-12.5f));
    auto page = OpenRotation(Records()[0]->Clone(), true);
    auto transform = Transform();
    EXPECT_EQ(driver->BegunStoryboardNames().size(), 0u) << "no opening animation";
    EXPECT_NEAR(driver->Find<ui::Slider>("freeRotateSlider")->Value(), -12.5, 1e-9);
    EXPECT_NEAR(Transform()->Rotation, -12.5, 1e-9);
    EXPECT_GT(Transform()->ScaleX, 1.0);
    ASSERT_EQ(Records().size(), 1u);
    ASSERT_TRUE(driver->SetSlider("freeRotateSlider", 0));
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CFreeRotate>(*Records()[0])->value, 0.0f);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CFreeRotate>(*Records()[0])->value, -12.5f);
    EXPECT_EQ(transform->Rotation, 0);
    EXPECT_EQ(transform->ScaleX, 1.0);
    (void)page;
}

}  // namespace

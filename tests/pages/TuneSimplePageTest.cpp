// The basic adjustments page and the tool page frame under it, driven as a
// user does through the app's frame.
#include "PagesTestSupport.h"
#include "pages/TuneSimplePage.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PageNames::TuneSimplePage;

namespace {

// Gives each test an editor that holds a 600 x 400 picture. The blur record and the fitted image
// sizes below are checked against those two numbers.
class TunePage : public ToolPageFixture {
protected:
    void SetUp() override {
        ToolPageFixture::SetUp();
        SetPicture(600, 400);
    }
    // A null record with reEdit false starts a new edit. With reEdit true the page takes its
    // starting values from the record and replaces the one at the history's current index.
    std::shared_ptr<Velmora_::TuneSimplePage> OpenTool(int32_t toolId, morvex::OperationPtr record = nullptr,
                                                       bool reEdit = false) {
        return Open<Velmora_::TuneSimplePage>(TuneSimplePage, toolId, std::move(record), reEdit);
    }
    // Settling after the change lets the push and its render finish, so the next line can read the
    // history and the preview at rest.
    void Slide(const std::string& slider, double value) {
        ASSERT_TRUE(driver->SetSlider(slider, value)) << slider;
        Settle();
    }
};

TEST_F(TunePage, ThreePushesThenOkLeaveOneRecordWithTheLastValue) {
    auto& history = AppState::Instance().history;
    // An earlier record takes index 0, so the tool's own record must land at index 1.
    history.Add(morvex::CSharpen::Create(2));
    auto page = OpenTool(morvex::kOpBrightness);
    ASSERT_TRUE(page);
    EXPECT_EQ(history.GetCount(), 1u) << "nothing is pushed on arrival";
    // The first value appends a record, taking the count from 1 to 2. The next two overwrite it,
    // so 35 is what remains.
    for (double v : {10.0, -20.0, 35.0}) Slide("brightnessSlider", v);
    ASSERT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CBrightness>(*Records()[1])->value, 35.0f);
    EXPECT_FALSE(effects->IsBusy());
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(history.GetCount(), 2u);
    EXPECT_TRUE(AppState::Instance().isChanged) << "OK marks the work unsaved, so the hub asks before it is lost";
    // OK goes back to the editor with a package as its navigation parameter, and ReturnFromTool in
    // it marks the arrival as a return from a tool.
    auto back = std::dynamic_pointer_cast<Velmora_::FileOpenPackage>(driver->CurrentParameter());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->ReturnFromTool);
    EXPECT_EQ(Preview(), Replayed());
}

TEST_F(TunePage, AppendDropsTheRedoTailAndHomeBringsItBack) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CSharpen::Create(1));
    history.Add(morvex::CSharpen::Create(2));
    history.Add(morvex::CSharpen::Create(3));
    // Two undos move the index from 2 to 0 and leave the records with 2 and 3 as the redo tail.
    history.Undo();
    history.Undo();
    OpenTool(morvex::kOpContrast);
    // The push drops the two undone records and appends its own: 3 - 2 + 1 = 2.
    Slide("brightnessSlider", 20);
    ASSERT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(Records()[1]->GetType(), morvex::kOpContrast);
    // Home abandons the edit: the contrast record goes, the dropped tail returns and the index is
    // 0 again.
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    // The count alone would not show that the old records came back in their order; the value 3 at
    // the end does.
    EXPECT_EQ(morvex::PayloadIf<morvex::CSharpen>(*Records()[2])->value, 3);
    EXPECT_FALSE(AppState::Instance().isChanged);
}

TEST_F(TunePage, ReEditInMidHistoryReplacesThatRecordAndKeepsTheLaterOnes) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CSharpen::Create(1));
    history.Add(morvex::CSaturation::Create(15));
    history.Add(morvex::CSharpen::Create(3));
    // The current index names the record that a re-edit replaces, so it has to be set before the
    // page opens.
    history.SetCurrentIndex(1);
    // The page gets a clone, so a new value in Records()[1] can only come from the page writing to
    // the history, not from a shared record.
    OpenTool(morvex::kOpSaturation, Records()[1]->Clone(), true);
    EXPECT_EQ(driver->Find<ui::Slider>("brightnessSlider")->Value(), 15);
    Slide("brightnessSlider", -40);
    // Unlike a new edit, a re-edit in mid-history drops nothing after it, so the third record is
    // still there.
    ASSERT_EQ(history.GetCount(), 3u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CSaturation>(*Records()[1])->value, -40.0f);
    EXPECT_EQ(morvex::PayloadIf<morvex::CSharpen>(*Records()[2])->value, 3);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(history.GetCount(), 3u);
}

// On a new edit a zero changes nothing, so OK has nothing to accept and the page stays. On a
// re-edit zero is a real change, because it replaces the 30 that was there.
TEST_F(TunePage, OkWithEveryValueZeroStaysUnlessEditingAgain) {
    OpenTool(morvex::kOpBrightness);
    Slide("brightnessSlider", 0);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_EQ(driver->CurrentPageType(), TuneSimplePage);

    auto& history = AppState::Instance().history;
    // Whatever the first half pushed is cleared, so the record with 30 is the one at index 0.
    history.Clear();
    history.Add(morvex::CBrightness::Create(30));
    OpenTool(morvex::kOpBrightness, Records()[0]->Clone(), true);
    Slide("brightnessSlider", 0);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    // The record stays in the history with the value 0; it is not removed for having no effect.
    ASSERT_EQ(history.GetCount(), 1u);
    EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CBrightness>(*Records()[0])->value, 0.0f);
}

TEST_F(TunePage, EachToolMakesItsRecordFromItsSliders) {
    // One row opens a tool, moves one slider and names the record type that must result.
    struct Case {
        int32_t tool;
        const char* slider;
        double value;
        int32_t type;
    };
    // Colour has two rows of opposite sign because they tell truncation from rounding down: 12.9
    // gives 12 either way, but -12.9 gives -12 only when truncated, and -13 when rounded down.
    const Case cases[] = {
        {morvex::kOpBrightness, "brightnessSlider", 25, morvex::kOpBrightness},
        {morvex::kOpContrast, "brightnessSlider", -30, morvex::kOpContrast},
        {morvex::kOpHue, "brightnessSlider", 45, morvex::kOpHue},
        {morvex::kOpSaturation, "brightnessSlider", 50, morvex::kOpSaturation},
        {morvex::kOpTemperature, "brightnessSlider", -15, morvex::kOpTemperature},
        {morvex::kOpColor, "channelRedSlider", 12.9, morvex::kOpColor},
        {morvex::kOpColor, "channelGreenSlider", -12.9, morvex::kOpColor},
        {morvex::kOpLight, "midtonesSlider", 33, morvex::kOpLight},
        {morvex::kOpSharpen, "sharpenSlider", 4, morvex::kOpSharpen},
        {morvex::kOpBlur, "blurSlider", 30, morvex::kOpBlur},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        // The application state is a singleton that outlives each row, so it is reset here;
        // otherwise the check for exactly one record would count earlier rows.
        AppState::Instance().history.Clear();
        AppState::Instance().isChanged = false;
        // Blur is handed a default record while reEdit stays false, so it still counts as a new
        // edit; the other tools start with no record.
        OpenTool(c.tool, c.tool == morvex::kOpBlur ? morvex::CBlur::Create({}) : nullptr);
        Slide(c.slider, c.value);
        ASSERT_EQ(Records().size(), 1u);
        const auto r = Records()[0];
        EXPECT_EQ(r->GetType(), c.type);
        int32_t d0 = 0, d1 = 0;
        switch (c.tool) {
            case morvex::kOpBrightness: EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CBrightness>(*r)->value, 25); break;
            case morvex::kOpContrast: EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CContrast>(*r)->value, -30); break;
            case morvex::kOpHue: EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CHue>(*r)->value, 45); break;
            case morvex::kOpSaturation: EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CSaturation>(*r)->value, 50); break;
            case morvex::kOpTemperature: EXPECT_FLOAT_EQ(morvex::PayloadIf<morvex::CTemperature>(*r)->value, -15); break;
            case morvex::kOpColor:
                d0 = morvex::PayloadIf<morvex::CColor>(*r)->delta0;
                d1 = morvex::PayloadIf<morvex::CColor>(*r)->delta1;
                // The sign of the row's value picks the channel: the red row reads delta0 and the
                // green row reads delta1.
                EXPECT_EQ(c.value > 0 ? d0 : d1, c.value > 0 ? 12 : -12) << "truncated toward zero";
                break;
            case morvex::kOpLight:
                d1 = morvex::PayloadIf<morvex::CLight>(*r)->midtones;
                EXPECT_EQ(d1, 33);
                break;
            case morvex::kOpSharpen: EXPECT_EQ(morvex::PayloadIf<morvex::CSharpen>(*r)->value, 4); break;
            case morvex::kOpBlur:
                // The blur slider runs at ten times the radius, so 30 becomes 3.0. The record also
                // carries the size of the picture it was made for.
                EXPECT_FLOAT_EQ((*morvex::PayloadIf<morvex::CBlur>(*r)).radius, 3.0f);
                EXPECT_EQ((*morvex::PayloadIf<morvex::CBlur>(*r)).imageWidth, 600);
                EXPECT_EQ((*morvex::PayloadIf<morvex::CBlur>(*r)).imageHeight, 400);
                break;
        }
        EXPECT_FALSE(effects->IsBusy());
        ASSERT_TRUE(driver->Click("okButton"));
        Settle();
        ASSERT_TRUE(OnEditor());
        EXPECT_EQ(Preview(), Replayed()) << "the picture after OK is the replay of the history";
        // OK left the edited picture in the editor, so the next row gets a fresh one.
        SetPicture(600, 400);
    }
}

TEST_F(TunePage, BlurReEditShowsTenTimesTheRadiusAndTheToggleSetsDirection) {
    morvex::BlurParams p;
    p.radius = 2.5f;
    // Without reEdit the record's radius of 2.5 is not shown, although the record was passed in.
    OpenTool(morvex::kOpBlur, morvex::CBlur::Create(p), false);
    EXPECT_EQ(driver->Find<ui::Slider>("blurSlider")->Value(), 10) << "a new blur keeps the markup's value";
    // The re-edit needs a record in the history to replace; this one sits at index 0.
    AppState::Instance().history.Add(morvex::CBlur::Create(p));
    OpenTool(morvex::kOpBlur, morvex::CBlur::Create(p), true);
    // The radius is shown times ten: 2.5 x 10 = 25.
    EXPECT_EQ(driver->Find<ui::Slider>("blurSlider")->Value(), 25);
    EXPECT_EQ(AppState::Instance().history.GetCount(), 1u) << "setting up the toggle pushes nothing";
    EXPECT_EQ(driver->Find("blurAngleSlider")->Visibility(), ui::Visibility::Collapsed);
    ASSERT_TRUE(driver->Check("BlurDir", true));
    Settle();
    EXPECT_EQ(driver->Find("blurAngleSlider")->Visibility(), ui::Visibility::Visible);
    Slide("blurAngleSlider", 90);
    // This is a copy of the payload, so it has to be read again after the next change.
    auto blur = (*morvex::PayloadIf<morvex::CBlur>(*Records()[0]));
    // Only the toggle and the angle were touched, yet the radius must still be 2.5, since every
    // push builds the record from all the controls.
    EXPECT_FLOAT_EQ(blur.radius, 2.5f);
    EXPECT_TRUE(blur.isDirectional);
    EXPECT_FLOAT_EQ(blur.angle, 90);
    // Switching direction off updates the record by itself, with no slider moved; the angle slider
    // was last set to 90.
    ASSERT_TRUE(driver->Check("BlurDir", false));
    Settle();
    blur = (*morvex::PayloadIf<morvex::CBlur>(*Records()[0]));
    EXPECT_FALSE(blur.isDirectional);
    EXPECT_FLOAT_EQ(blur.angle, 0) << "no angle without direction, whatever the slider shows";
    EXPECT_EQ(Preview(), Replayed());
}

TEST_F(TunePage, PreviewsCrossFadeAndTheNewestEndsOnTop) {
    auto page = OpenTool(morvex::kOpBrightness);
    auto first = driver->Find("selectedImage1"), second = driver->Find("selectedImage2");
    EXPECT_EQ(effects->SelectedImage2(), effects->SelectedImage1()) << "both images show the editor's picture";
    Slide("brightnessSlider", 10);
    // The two images take turns: the value 10 is shown in the first and 40 in the second, and the
    // newer one gets the higher z-index.
    EXPECT_TRUE(page->FirstImageOnTop());
    EXPECT_GT(first->CanvasZIndex(), second->CanvasZIndex());
    Slide("brightnessSlider", 40);
    EXPECT_FALSE(page->FirstImageOnTop());
    EXPECT_GT(second->CanvasZIndex(), first->CanvasZIndex());
    // The pixels are copied before OK is clicked, because the click leaves the page.
    const auto newest = effects->SelectedImage2()->CopyPixels();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_EQ(Preview(), newest) << "OK hands the newest picture to the editor";
    EXPECT_EQ(Preview(), Replayed());
}

TEST_F(TunePage, AnOlderRenderFinishingLateNeverReplacesANewerOne) {
    auto page = OpenTool(morvex::kOpBrightness);
    auto slider = driver->Find<ui::Slider>("brightnessSlider");
    // Changes quicker than the renders: they run side by side and finish in
    // any order; the picture in front is always the last value's.
    for (int round = 0; round < 8; ++round) {
        // Even rounds go from -70 to 35 and odd rounds from 70 to -35, so the stale value, the
        // final value and the previous round's result all differ and a wrong picture in front
        // shows up.
        slider->SetValue(round % 2 ? 70 : -70);
        // The push is called directly and nothing settles before the second one, so the first
        // render can still be running when the next starts.
        page->PushAdjustOperation();
        slider->SetValue(round % 2 ? -35 : 35);
        page->PushAdjustOperation();
        EXPECT_TRUE(effects->IsBusy());
        Settle();
        EXPECT_FALSE(effects->IsBusy()) << "busy until the newest render has faded in";
        // Which image ends in front is not assumed; the page's flag decides which bitmap to
        // compare with the history, whose record holds the round's second value.
        auto front = page->FirstImageOnTop() ? effects->SelectedImage1() : effects->SelectedImage2();
        ASSERT_EQ(front->CopyPixels(), Replayed()) << "round " << round;
    }
}

TEST_F(TunePage, WindowSizeFitsThePictureAndRefitsOpenPopups) {
    driver->Resize(1280, 800);
    auto page = OpenTool(morvex::kOpBrightness);
    const auto& fit = page->GetFitArea();
    EXPECT_EQ(fit.left, 20);
    EXPECT_EQ(fit.top, 20);
    // On a wide window the slider stands in a column right of the picture,
    // and the Home and OK row keeps its room under it.
    EXPECT_EQ(fit.width, 1240 - 260);
    // The window's 800 less 20 above and below is 760, and the button row takes 52 of it, leaving
    // 708. The width is 1280 - 40 - 260 = 980.
    EXPECT_EQ(fit.height, 760 - (72 - 20));
    auto image = driver->Find("selectedImage1");
    // A 600 x 400 picture fits into 980 x 708, so it keeps its own size and is not enlarged.
    EXPECT_EQ(image->Width(), 600);
    EXPECT_EQ(image->Height(), 400);
    EXPECT_EQ(image->Margin().Left, 17);
    // The shadow starts where the image ends: its left margin of 17 plus its width of 600.
    EXPECT_EQ(driver->Find("selectedImageRightShadow")->Margin().Left, 617);
    EXPECT_EQ(driver->Find("selectedImageBottomShadow")->Margin().Top, 410);
    EXPECT_EQ(driver->Find("scrollViewer")->Width(), fit.width + 34);
    EXPECT_EQ(driver->Find("scrollViewer")->Height(), fit.height + 40);

    // The popup is opened before the resize, since the point is that one already showing gets the
    // new size.
    driver->Find<ui::Popup>("messageSave")->SetIsOpen(true);
    driver->Resize(300, 500);
    Settle();
    // The narrow window has no side column, so the fit width is 300 - 40 = 260. The height follows
    // the picture's shape: 400 x 260 / 600 = 173.3, kept as 173.
    EXPECT_EQ(driver->Find("selectedImage1")->Width(), 260);
    EXPECT_EQ(driver->Find("selectedImage1")->Height(), 173);
    auto root = driver->Find<Velmora_::MessageSave>("messageSaveWindow")->FindName("rootPanel");
    EXPECT_EQ(root->Width(), 300);
    EXPECT_EQ(root->Height(), 500);
}

TEST_F(TunePage, SaveQuestionDeclinedReturnsAcceptedStays) {
    OpenTool(morvex::kOpBrightness);
    auto box = driver->Find<Velmora_::MessageSave>("messageSaveWindow");
    driver->Find<ui::Popup>("messageSave")->SetIsOpen(true);
    // Accepting must leave the page in place, which is also what lets the same box be asked again
    // below.
    box->Accept();
    Settle();
    EXPECT_EQ(driver->CurrentPageType(), TuneSimplePage);
    driver->Find<ui::Popup>("messageSave")->SetIsOpen(true);
    box->Decline();
    Settle();
    EXPECT_TRUE(OnEditor());
}

TEST_F(TunePage, ResumeRedrawsThePreviewAndLeavingUnsubscribes) {
    OpenTool(morvex::kOpBrightness);
    // The bitmap is held here so that its count can still be read after the page has been left.
    auto bitmap = effects->SelectedImage1();
    const int before = bitmap->InvalidateCount();
    driver->Suspend();
    driver->Resume();
    // Suspending adds nothing and resuming adds exactly one redraw.
    EXPECT_EQ(bitmap->InvalidateCount(), before + 1);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    // The page is gone by now; if it were still subscribed, this resume would raise the count to
    // before + 2.
    driver->Resume();
    EXPECT_EQ(bitmap->InvalidateCount(), before + 1);
}

TEST_F(TunePage, AParameterThatIsNotToolArgumentsOpensANewEdit) {
    // This bypasses OpenTool, which would wrap its values in proper tool arguments; the page
    // receives a boxed number.
    Velmora_::NavigateTo(TuneSimplePage, ui::Box(7));
    Settle();
    EXPECT_EQ(driver->CurrentPageType(), TuneSimplePage);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
}

}  // namespace

namespace {

// Two rectangles are apart when a gap on one axis separates them. Shared edges count as apart: one
// ending at x = 10 and another starting at 10 pass.
bool Apart(const ui::Rect& a, const ui::Rect& b) {
    return a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y || b.Y + b.Height <= a.Y;
}

// Every slider of the tools with several lies clear of the others, of Home
// and OK and of the picture, inside the window, either way up; each has a caption.
TEST_F(TunePage, SlidersKeepClearOfEachOtherTheButtonsAndThePicture) {
    // When directional is set, the direction toggle is switched on first, because the angle slider
    // is collapsed without it.
    struct Case {
        int32_t tool;
        bool directional;
        std::vector<const char*> sliders;
    };
    const Case cases[] = {
        {morvex::kOpLight, false, {"highlightsSlider", "midtonesSlider", "shadowsSlider"}},
        {morvex::kOpColor, false, {"channelRedSlider", "channelGreenSlider", "channelBlueSlider"}},
        {morvex::kOpBlur, true, {"blurSlider", "blurAngleSlider"}},
        {morvex::kOpBrightness, false, {"brightnessSlider"}},
    };
    for (const auto& size : {std::pair<double, double>{480, 800}, std::pair<double, double>{800, 480}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.tool) + (size.first < size.second ? " upright" : " on its side"));
            Velmora_::AppState::Instance().history.Clear();
            // The window takes its size before the page opens, so the page is laid out for that
            // orientation from the start.
            driver->Resize(size.first, size.second);
            auto page = OpenTool(c.tool);
            ASSERT_TRUE(page);
            if (c.directional) {
                ASSERT_TRUE(driver->Check("BlurDir", true));
                Settle();
            }
            // Collects everything that must not overlap. Blur, for example, gives two sliders,
            // three common elements and the toggle: 6 boxes and 15 pairs, each compared once
            // because j starts after i.
            std::vector<std::pair<std::string, ui::Rect>> boxes;
            for (const char* name : c.sliders) {
                auto slider = driver->Find<ui::Slider>(name);
                EXPECT_EQ(slider->Visibility(), ui::Visibility::Visible) << name;
                EXPECT_FALSE(slider->Header().empty()) << name << " has a caption";
                boxes.emplace_back(name, slider->BoundsInWindow());
            }
            for (const char* name : {"homeButton", "okButton", "selectedImage1"})
                boxes.emplace_back(name, driver->Find(name)->BoundsInWindow());
            if (c.directional) boxes.emplace_back("BlurDir", driver->Find("BlurDir")->BoundsInWindow());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const ui::Rect& r = boxes[i].second;
                EXPECT_GE(r.X, 0) << boxes[i].first;
                EXPECT_GE(r.Y, 0) << boxes[i].first;
                // The far edges get half a unit of slack for fractional layout, while the near
                // edges must not go below 0.
                EXPECT_LE(r.X + r.Width, size.first + 0.5) << boxes[i].first;
                EXPECT_LE(r.Y + r.Height, size.second + 0.5) << boxes[i].first;
                for (std::size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_TRUE(Apart(r, boxes[j].second)) << boxes[i].first << " over " << boxes[j].first;
            }
            // Going back to the editor closes this tool, so the next case opens its page from the
            // same starting point.
            ASSERT_TRUE(driver->Click("homeButton"));
            Settle();
        }
    }
}

}  // namespace

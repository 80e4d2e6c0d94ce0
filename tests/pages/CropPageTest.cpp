// The crop page: its box, drag handles, ratio presets and typed fields, and
// the frame's shared helpers it is built on.
#include "PagesTestSupport.h"
#include "pages/CropPage.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PageNames::CropPage;

namespace {

class CropPageTest : public ToolPageFixture {
protected:
    // Sets the picture before the page opens, because the page fits its box to the picture on
    // entry. Without a record the page starts a new crop; with a record and reEdit it takes over
    // an existing one.
    std::shared_ptr<Velmora_::CropPage> OpenCrop(int32_t w, int32_t h, morvex::OperationPtr record = nullptr,
                                                 bool reEdit = false) {
        SetPicture(w, h);
        return Open<Velmora_::CropPage>(CropPage, morvex::kOpCrop, std::move(record), reEdit);
    }
    // Expects the newest record to be a crop, as the payload is dereferenced unchecked. With a
    // sharpen on top, as in the re-edit test, the record has to be read by its index instead. An
    // empty history gives default values.
    morvex::CropParams LastCrop() const {
        auto all = Records();
        return all.empty() ? morvex::CropParams{} : (*morvex::PayloadIf<morvex::CCrop>(*all.back()));
    }
        // Computes the centre from margin and size, which works because the handles are placed by
        // their left and top margins. The result can be passed to DragOnSurface as it is.
        ui::Point HandleCentre(const char* name) const {
        auto e = driver->Find(name);
        return {e->Margin().Left + e->Width() / 2, e->Margin().Top + e->Height() / 2};
    }
    // Enters a value as a user would and applies it with Enter. The popup is opened if it is
    // closed, so several fields can be typed in a row. A failed ASSERT ends this helper, not the
    // test.
    void Type(const char* box, const std::wstring& text) {
        if (!driver->IsPopupOpen("sizePopup")) {
            ASSERT_TRUE(driver->Check("Size", true));
        }
        ASSERT_TRUE(driver->SetText(box, text));
        ASSERT_TRUE(driver->PressKey(box, ui::VirtualKey::Enter));
        Settle();
    }
    // The order is picture width and height first, then left, top, width and height of the box.
    static morvex::CropParams Crop(int32_t iw, int32_t ih, int32_t l, int32_t t, int32_t w, int32_t h) {
        return {iw, ih, l, t, w, h};
    }
};

TEST_F(CropPageTest, EnteringPushesACropOfTheVisiblePicture) {
    auto page = OpenCrop(400, 300);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(LastCrop(), Crop(400, 300, 0, 0, 400, 300));
    EXPECT_EQ(driver->Find<ui::TextBox>("cropW")->Text(), L"400");
    // The picture's corner lies at (17, 10) on the page, so box coordinates are page coordinates
    // less these offsets.
    EXPECT_EQ(driver->Find("cropBoxBlack")->Margin().Left, 17);
    // The box ends at 17 + 400 = 417 and the handle starts 10 before that.
    EXPECT_EQ(driver->Find("cropBoxRightBottom")->Margin().Left, 407);
    // The lower guide line lies at two thirds of the height: 300 * 2 / 3 = 200, plus the top
    // offset of 10.
    EXPECT_EQ(driver->Find<ui::Line>("cropBoxHRLineWhite")->Margin().Top, 10 + 200);
    EXPECT_EQ(driver->Find<ui::Line>("cropBoxVLLineBlack")->X2(), 0);
    // The white line runs one unit beside the black one.
    EXPECT_EQ(driver->Find<ui::Line>("cropBoxVLLineWhite")->X1(), 1);
}

TEST_F(CropPageTest, ALargePictureIsShownFittedAndTheRecordIsInItsPixels) {
    auto page = OpenCrop(1200, 800);
    // 480 x 800 window: 440 x 540 for the picture.
    EXPECT_EQ(AppState::Instance().renderedImage.width, 440);
    // The width limits the fit: 440 / 1200 is smaller than 540 / 800, and 800 * 440 / 1200 = 293.3
    // becomes 293.
    EXPECT_EQ(AppState::Instance().renderedImage.height, 293);
    // The height comes back as 799, not 800, because it is converted from the shown box: 293 *
    // 1200 / 440 = 799.09. The row is lost to the rounding of the fitted picture.
    EXPECT_EQ(LastCrop(), Crop(1200, 800, 0, 0, 1200, 799));
    Type("cropX", L"300");
    EXPECT_EQ(LastCrop().left, 300);
    EXPECT_EQ(LastCrop().width, 900) << "the width shrinks to what is left";
    EXPECT_EQ(driver->Find<ui::TextBox>("cropW")->Text(), L"900");
    // 300 picture pixels are 300 * 440 / 1200 = 110 shown ones. That leaves 440 - 110 = 330, which
    // is 900 in picture pixels.
    EXPECT_EQ(page->Box().left, 110);
    EXPECT_EQ(page->Box().width, 330);
}

TEST_F(CropPageTest, TheUndimmedWindowLiesOnTheBoxWhereverTheBoxGoes) {
    auto page = OpenCrop(400, 300);
    // Called after each change of the box. The ASSERT inside leaves the lambda, so later calls
    // still run.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        auto boxImage = driver->Find("cropBoxImage");
        auto black = driver->Find("cropBoxBlack");
        ASSERT_TRUE(boxImage->Clip());
        const ui::Rect clip = boxImage->Clip()->rect;
        // The clip is in the undimmed image's coordinates; on the page it
        // must cover the outline exactly.
        EXPECT_EQ(clip.X + boxImage->Margin().Left, black->Margin().Left);
        EXPECT_EQ(clip.Y + boxImage->Margin().Top, black->Margin().Top);
        EXPECT_EQ(clip.Width, black->Width());
        EXPECT_EQ(clip.Height, black->Height());
        EXPECT_EQ(clip.X, page->Box().left);
        EXPECT_EQ(clip.Y, page->Box().top);
    };
    check("on entry");
    DragOnSurface(HandleCentre("cropBoxLeftTop"), {17 + 120, 10 + 90});
    check("after a corner drag");
    // After the corner drag the box covers 137 to 417 by 100 to 310 on the page, so this press
    // lands inside it, away from the corners, and moves the whole box.
    DragOnSurface({250, 200}, {220, 180});
    check("after moving the box");
}

TEST_F(CropPageTest, DraggingTheLeftTopHandlePastTheOppositeCornerLeavesTheMinimumBox) {
    auto page = OpenCrop(400, 300);
    DragOnSurface(HandleCentre("cropBoxLeftTop"), {600, 600});
    const auto& box = page->Box();
    // The right bottom corner stays at (400, 300) while the dragged one stops 40 short of it,
    // which puts left at 360 and top at 260.
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 40);
    EXPECT_EQ(box.left + box.width, 400);
    EXPECT_EQ(box.top + box.height, 300);
    EXPECT_EQ(LastCrop(), Crop(400, 300, 360, 260, 40, 40));
    // A drag updates the record made on entry and adds no further one.
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(CropPageTest, DraggingTheBoxAndTheRightBottomHandleStaysInsideThePicture) {
    auto page = OpenCrop(400, 300);
    DragOnSurface(HandleCentre("cropBoxLeftTop"), {17 + 100, 10 + 100});
    EXPECT_EQ(LastCrop(), Crop(400, 300, 100, 100, 300, 200));
    DragOnSurface({250, 200}, {150, 120});  // inside the box: the box moves
    // The pointer moved by (-100, -80), so the box goes from (100, 100) to (0, 20) with its size
    // unchanged.
    EXPECT_EQ(LastCrop(), Crop(400, 300, 0, 20, 300, 200));
    // Left and top stay, so the box can grow to 400 - 0 by 300 - 20.
    DragOnSurface(HandleCentre("cropBoxRightBottom"), {900, 900});
    EXPECT_EQ(LastCrop(), Crop(400, 300, 0, 20, 400, 280));
    (void)page;
}

TEST_F(CropPageTest, SixteenByNineOnASquareDragGivesTheWidestBoxOfThatRatio) {
    auto page = OpenCrop(400, 400);
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->Click("crop169RadioButton"));
    Settle();
    EXPECT_EQ(page->Box().width, 400);
    // 400 * 9 / 16 = 225.
    EXPECT_EQ(page->Box().height, 225);
    EXPECT_EQ(driver->Find<ui::ToggleButton>("Ratio")->Content(), driver->Find("crop169RadioButton")->Tag());
    driver->Find<ui::Popup>("ratioPopup")->SetIsOpen(false);
    // In free mode this drag would reach the full 400 x 400. With the ratio set, the width limits
    // the box and the height stays at 225.
    DragOnSurface(HandleCentre("cropBoxRightBottom"), {700, 700});
    EXPECT_EQ(page->Box().width, 400);
    EXPECT_EQ(page->Box().height, 225);
    EXPECT_EQ(LastCrop(), Crop(400, 400, 0, 0, 400, 225));
}

TEST_F(CropPageTest, RatioPresetsUseThePrintedFactors) {
    struct Case {
        const char* button;
        int32_t w, h;
    };
    // 440 x 540 for a 440 x 300 picture; each preset starts from the whole picture.
    const Case cases[] = {{"crop11RadioButton", 300, 300},  {"crop32RadioButton", 440, 293},
                          {"crop23RadioButton", 200, 300},  {"crop43RadioButton", 400, 300},
                          {"crop34RadioButton", 225, 300},  {"crop75RadioButton", 420, 300},
                          {"crop57RadioButton", 214, 300},  {"crop108RadioButton", 375, 300},
                          {"crop810RadioButton", 240, 300}, {"crop169RadioButton", 440, 247},
                          {"crop916RadioButton", 168, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Without this the crop of the previous button would still be in the history and the count
        // of one record below would fail.
        AppState::Instance().history.Clear();
        auto page = OpenCrop(440, 300);
        ASSERT_TRUE(driver->Check("Ratio", true));
        ASSERT_TRUE(driver->Click(c.button));
        Settle();
        EXPECT_EQ(page->Box().width, c.w);
        EXPECT_EQ(page->Box().height, c.h);
        EXPECT_EQ(Records().size(), 1u);
    }
    float fromHeight = 0, fromWidth = 0;
    ASSERT_TRUE(Velmora_::CropPage::RatioFactors(3, fromHeight, fromWidth));
    EXPECT_EQ(fromWidth, 0.666666f) << "the decimal constant, not two thirds";
    // An index without a ratio is reported by the return value.
    EXPECT_FALSE(Velmora_::CropPage::RatioFactors(7, fromHeight, fromWidth));
}

TEST_F(CropPageTest, OneToOneOnAWideBoxGrowsItAndMovesItBackInside) {
    auto page = OpenCrop(400, 300);
    // The order of the fields matters, because an offset shrinks the size that no longer fits. Y =
    // 150 cuts the height to 150, and only then is it set to 120.
    Type("cropX", L"100");
    Type("cropW", L"300");
    Type("cropY", L"150");
    Type("cropH", L"120");
    EXPECT_EQ(LastCrop(), Crop(400, 300, 100, 150, 300, 120));
    ASSERT_TRUE(driver->Check("Ratio", true));
    ASSERT_TRUE(driver->Click("crop11RadioButton"));
    Settle();
    // The width of 300 is kept and the height grows from 120 to 300. From top 150 the box would
    // end at 450, below the picture's 300, so top moves up to 0.
    EXPECT_EQ(LastCrop(), Crop(400, 300, 100, 0, 300, 300));
    (void)page;
}

TEST_F(CropPageTest, TypedFieldsAreCheckedAndAppliedOnEnterOrLeavingTheBox) {
    OpenCrop(400, 300);
    ASSERT_TRUE(driver->Check("Size", true));
    auto w = driver->Find<ui::TextBox>("cropW");
    // One below the minimum side of 40. The colour changes while typing, before anything is
    // applied.
    ASSERT_TRUE(driver->SetText("cropW", L"39"));
    EXPECT_EQ(w->Foreground(), errorBrush);
    ASSERT_TRUE(driver->PressKey("cropW", ui::VirtualKey::Enter));
    EXPECT_EQ(LastCrop(), Crop(400, 300, 0, 0, 400, 300)) << "a refused width changes nothing";
    // In turn: empty, negative, a fraction, a trailing letter, and one more than the picture's
    // width.
    for (const wchar_t* bad : {L"", L"-5", L"1.5", L"12a", L"401"}) {
        ASSERT_TRUE(driver->SetText("cropW", bad));
        EXPECT_EQ(w->Foreground(), errorBrush) << std::wstring(bad).size();
    }
    ASSERT_TRUE(driver->SetText("cropW", L"250"));
    EXPECT_EQ(w->Foreground(), enteredBrush);
    ASSERT_TRUE(driver->Focus(""));  // leaving the box applies it
    Settle();
    EXPECT_EQ(LastCrop(), Crop(400, 300, 0, 0, 250, 300));
    EXPECT_TRUE(driver->Find<ui::RadioButton>("cropFreeRadioButton")->IsChecked().value_or(false));
    // An x offset that leaves less than the minimum is refused.
    ASSERT_TRUE(driver->SetText("cropX", L"370"));
    EXPECT_EQ(driver->Find<ui::TextBox>("cropX")->Foreground(), errorBrush);
    ASSERT_TRUE(driver->PressKey("cropX", ui::VirtualKey::Enter));
    EXPECT_EQ(LastCrop().left, 0);
}

TEST_F(CropPageTest, ReEditTakesTheRecordsBoxAndReplacesIt) {
    auto& history = AppState::Instance().history;
    history.Add(morvex::CSharpen::Create(2));
    // The crop sits between two other records, so the test can see that the re-edit replaces it in
    // place and leaves its neighbour after it alone.
    history.Add(morvex::CCrop::Create(Crop(400, 300, 100, 60, 200, 150)));
    history.Add(morvex::CSharpen::Create(3));
    history.SetCurrentIndex(1);
    // The page gets a clone, so its edits do not reach the record in the history directly.
    auto page = OpenCrop(400, 300, Records()[1]->Clone(), true);
    EXPECT_EQ(page->Box().left, 100);
    EXPECT_EQ(page->Box().width, 200);
    ASSERT_EQ(Records().size(), 3u);
    EXPECT_EQ((*morvex::PayloadIf<morvex::CCrop>(*Records()[1])), Crop(400, 300, 100, 60, 200, 150))
        << "the record's frame is the picture before the crop itself";
    EXPECT_EQ(morvex::PayloadIf<morvex::CSharpen>(*Records()[2])->value, 3);
}

TEST_F(CropPageTest, HomeRestoresTheHistoryAndOkKeepsTheLastCropWhosePixelsAreTheReplay) {
    OpenCrop(400, 300);
    Type("cropX", L"40");
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    // Leaving by the home button also takes back the record that entering had pushed.
    EXPECT_TRUE(Records().empty());

    OpenCrop(400, 300);
    Type("cropX", L"40");
    Type("cropH", L"100");
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(AppState::Instance().isChanged);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(LastCrop(), Crop(400, 300, 40, 0, 360, 100));
    // A copy is replayed, because the untouched source is needed for the comparison below.
    Velmora_::PixelBuffer out = AppState::Instance().sourceImage;
    Velmora_::RunOperationsSync(nullptr, &out, AppState::Instance().history);
    ASSERT_EQ(out.width, 360);
    ASSERT_EQ(out.height, 100);
    const auto& src = AppState::Instance().sourceImage;
    // Samples a grid of pixels instead of all. Rows are 360 wide in the result and 400 in the
    // source, and the crop's left of 40 shifts x; its top is 0, so y needs no shift.
    for (int y = 0; y < 100; y += 33)
        for (int x = 0; x < 360; x += 71)
            EXPECT_EQ(out.pixels[y * 360 + x], src.pixels[y * 400 + x + 40]) << x << "," << y;
}

TEST_F(CropPageTest, PopupsSitAboveTheirButtonInsideTheWindow) {
    auto page = OpenCrop(400, 300);
    ASSERT_TRUE(driver->Check("Ratio", true));
    auto popup = driver->Find<ui::Popup>("ratioPopup");
    EXPECT_TRUE(popup->IsOpen());
    // "Ratio" is at (20, 20), 120 x 50; the list is 160 x 480: centred, then kept at 0;
    // no room above the button, so below it.
    EXPECT_EQ(popup->HorizontalOffset(), 0);
    EXPECT_EQ(popup->VerticalOffset(), 20 + 50);
    ASSERT_TRUE(driver->Check("Size", true));
    auto size = driver->Find<ui::Popup>("sizePopup");
    EXPECT_TRUE(size->IsOpen());
    EXPECT_EQ(size->VerticalOffset(), 20 + 50);
    const double windowHeight = ui::Window::Peek()->Bounds().Height;
    for (const char* field : {"cropX", "cropY", "cropW", "cropH"}) {
        // The fields are measured in window coordinates, since the popup's offset alone does not
        // show whether its content fits.
        const ui::Rect r = driver->Find(field)->BoundsInWindow();
        EXPECT_GE(r.Y, 0) << field;
        EXPECT_LE(r.Y + r.Height, windowHeight) << field;
    }
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_FALSE(popup->IsOpen());
    (void)page;
}

TEST_F(CropPageTest, AWindowSizeChangeRefitsThePictureAndRestartsTheBox) {
    auto page = OpenCrop(1200, 800);
    // Moves the box off the whole picture first, so that its restart after the resize can be seen.
    Type("cropX", L"300");
    driver->Resize(800, 600);
    Settle();
    // 760 x 380 for the picture now.
    EXPECT_EQ(AppState::Instance().renderedImage.width, 570);
    // Now the height limits the fit: 380 / 800 = 0.475, and 1200 * 0.475 = 570. Both sides are
    // whole numbers, so the record gets the full 800 rows this time.
    EXPECT_EQ(AppState::Instance().renderedImage.height, 380);
    EXPECT_EQ(page->Box().width, 570);
    EXPECT_EQ(LastCrop(), Crop(1200, 800, 0, 0, 1200, 800)) << "the record follows the restarted box";
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(CropPageTest, TheSaveQuestionDeclinedGoesToTheStartPage) {
    OpenCrop(400, 300);
    driver->Find<ui::Popup>("messageSave")->SetIsOpen(true);
    driver->Find<Velmora_::MessageSave>("messageSaveWindow")->Decline();
    Settle();
    EXPECT_EQ(driver->CurrentPageType(), Velmora_::PageNames::StartPage);
}

// ---- the frame's shared helpers ----------------------------------------------

TEST(ToolPageHelpers, HitTestRefusesANegativeDeclaredSize) {
    auto container = std::make_shared<ui::Grid>();
    auto element = std::make_shared<ui::Rectangle>();
    element->SetWidth(20);
    element->SetHeight(20);
    element->SetMargin({30, 40, 0, 0});
    element->SetHorizontalAlignment(ui::HorizontalAlignment::Left);
    element->SetVerticalAlignment(ui::VerticalAlignment::Top);
    container->ChildrenCollection().Append(element);
    // The element has no position until the container was measured and arranged, so both come
    // before the first hit test.
    container->Measure({200, 200});
    container->Arrange({0, 0, 200, 200});
    EXPECT_TRUE(Velmora_::HitTestElement(35, 45, container, element));
    // The element covers 30 to 50 by 40 to 60, and its far corner still counts as a hit; 51 is the
    // first x outside.
    EXPECT_TRUE(Velmora_::HitTestElement(50, 60, container, element));
    EXPECT_FALSE(Velmora_::HitTestElement(51, 45, container, element));
    element->SetWidth(-1);
    // The same point was a hit before; only the declared width has changed.
    EXPECT_FALSE(Velmora_::HitTestElement(35, 45, container, element));
}

TEST_F(CropPageTest, ResumeRedrawsBothPreviewImagesForTheDrawingPages) {
    OpenCrop(40, 30);
    effects->SetSelectedImage2(std::make_shared<ui::WriteableBitmap>(4, 4));
    // The first image may already have been redrawn while the page opened, so its count is
    // compared with this value. The second one is new and starts at 0.
    const int first = effects->SelectedImage1()->InvalidateCount();
    Velmora_::InvalidateImages();
    EXPECT_EQ(effects->SelectedImage1()->InvalidateCount(), first + 1);
    EXPECT_EQ(effects->SelectedImage2()->InvalidateCount(), 1);
}

TEST(ToolPageHelpers, ReplayOfAnEmptyHistoryLeavesTheImageAndStillCompletes) {
    struct Handler : Velmora_::IOnCompleteHandler {
        void OnComplete() override { ++calls; }
        int calls = 0;
    } handler;
    Velmora_::PixelBuffer image = TestPicture(8, 8);
    const auto before = PixelsOf(image);
    morvex::OperationHistory history;
    // With nothing to replay the handler must still be called, or a caller waiting for completion
    // would never go on.
    Velmora_::ReplayOperations(nullptr, &image, &handler, history);
    EXPECT_EQ(PixelsOf(image), before);
    EXPECT_EQ(handler.calls, 1);

    history.Add(morvex::CBrightness::Create(40));
    history.Add(morvex::CCrop::Create({8, 8, 2, 2, 4, 4}));
    // The asynchronous replay works on a copy, so that image stays as it was and can serve as the
    // input for the expected result.
    auto shared = std::make_shared<Velmora_::PixelBuffer>(image);
    auto action = Velmora_::ReplayOperationsAsync(nullptr, shared, nullptr, history);
    history.Clear();  // the replay works on its own copy
    // Waits for the replay to end; the shared buffer must not be read before.
    action.Get();
    EXPECT_EQ(shared->width, 4);
    Velmora_::PixelBuffer expected = image;
    // The first history has been cleared, so the same two records are built again for the
    // synchronous run.
    morvex::OperationHistory again;
    again.Add(morvex::CBrightness::Create(40));
    again.Add(morvex::CCrop::Create({8, 8, 2, 2, 4, 4}));
    Velmora_::RunOperationsSync(nullptr, &expected, again);
    EXPECT_EQ(PixelsOf(*shared), PixelsOf(expected));
}

TEST(ToolPageHelpers, BoxDragKeepsTheBoxInsideAndAtLeastTheMinimum) {
    Velmora_::BoxDrag box;
    box.boundsWidth = 300;
    box.boundsHeight = 200;
    box.width = 100;
    box.height = 100;
    // The flags say what was pressed. Of the five, the cases here use the second for the right top
    // handle and the last for the box itself.
    const bool none[5] = {false, false, false, false, false};
    box.Press(10, 10, none);
    EXPECT_FALSE(box.dragging);
    EXPECT_FALSE(box.Move(20, 20, true));
    const bool moveBox[5] = {false, false, false, false, true};
    box.Press(50, 50, moveBox);
    EXPECT_TRUE(box.Move(-500, 50, true));
    // Moving the box shifts it by the pointer's way and stops at the bounds without changing its
    // size.
    EXPECT_EQ(box.left, 0);
    EXPECT_TRUE(box.Move(1000, 1000, true));
    // The furthest place is the bounds less the size: 300 - 100 = 200 across and 200 - 100 = 100
    // down.
    EXPECT_EQ(box.left, 200);
    EXPECT_EQ(box.top, 100);
    EXPECT_FALSE(box.Move(0, 0, false)) << "contact lost ends the drag";
    const bool rightTop[5] = {false, true, false, false, false};
    box.Press(0, 0, rightTop);
    // The pointer is at (210, 190) in box coordinates once the page offsets 17 and 10 are taken
    // off. The opposite corner is at (200, 200), so both sides would be 10 and are raised to 40,
    // which puts top at 200 - 40 = 160.
    EXPECT_TRUE(box.Move(17 + 210, 10 + 190, true));
    EXPECT_EQ(box.width, 40) << "the opposite corner stays and the side keeps its minimum";
    EXPECT_EQ(box.top, 160);
    EXPECT_EQ(box.height, 40);
}

}  // namespace

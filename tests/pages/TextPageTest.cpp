// The text page: its record, the lamp and shadow, the box by touch and the
// styling controls, driven as a user does through the app's frame.
#include "PagesTestSupport.h"
#include "Data/BrushDataSource.h"
#include "Data/TextPageDataSource.h"
#include "app/UiAccessors.h"
#include "pages/TextPage.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PageNames::TextPage;

namespace {

std::shared_ptr<Velmora_::Data::TextPageDataSource> SharedTextSource() {
    static auto source = std::make_shared<Velmora_::Data::TextPageDataSource>();
    return source;
}

class TextPageTest : public ToolPageFixture {
protected:
    void SetUp() override {
        ToolPageFixture::SetUp();
        text = SharedTextSource();
        app->Resources()["TextPageDataSource"] = text;
        brushes = std::make_shared<::Data::BrushDataSource>();
        app->Resources()["BrushDataSource"] = brushes;
        // The data source is app-wide; each case starts from the same look.
        text->SetTextString(L"Hello");
        text->SetSelectedFontFileName(L"");
        text->SetSelectedFontName(L"DejaVu Sans");
        text->SetFontSize(40);
        text->SetTextAlignment(ui::TextAlignment::Left);
        text->SetShadowIsEnabled(false);
        text->SetShadowOpacity(1);
        text->SetShadowBlurRadius(0);
        text->SetSelectedShadowColorIndex(0);
        text->SetSelectedFillColorIndex(1);
        text->SetSelectedStrokeColorIndex(-1);
        text->SetInvert(false);
        text->SetIsBold(false);
        text->SetIsItalic(false);
        text->SetTextScaleX(1);
        text->SetTextScaleY(1);
        text->SetFillTransparency(1);
        text->SetStrokeTransparency(0);
    }

    std::shared_ptr<Velmora_::TextPage> OpenText(int32_t w = 400, int32_t h = 300, morvex::OperationPtr record = nullptr,
                                                 bool reEdit = false) {
        SetPicture(w, h);
        return Open<Velmora_::TextPage>(TextPage, morvex::kOpText, std::move(record), reEdit);
    }
    static morvex::TextItem LastText() {
        auto all = Records();
        if (all.empty()) return {};
        auto payload = morvex::PayloadIf<morvex::CTextInfo>(*all.back());
        return payload && !payload->items.empty() ? payload->items.front() : morvex::TextItem{};
    }
    static double LeftOf(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
    static double TopOf(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
    bool Drag(const char* name, double dx, double dy) {
        ui::ManipulationDelta d;
        d.Translation = {dx, dy};
        const bool ok = driver->ManipulateElement(name, d);
        Settle();
        return ok;
    }

    std::shared_ptr<Velmora_::Data::TextPageDataSource> text;
    std::shared_ptr<::Data::BrushDataSource> brushes;
};

TEST_F(TextPageTest, HomeLeavesTheHistoryAsItWasAndOkKeepsOneTextWithTheDefaults) {
    text->SetSelectedStrokeColorIndex(3);
    text->SetInvert(true);
    OpenText();
    ASSERT_EQ(Records().size(), 1u) << "the page writes its record on arrival";
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Records().empty());

    OpenText();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records().back()->GetType(), morvex::kOpText);
    const auto t = LastText();
    EXPECT_EQ(t.text, L"Hello");
    EXPECT_EQ(t.strokeColorIndex, -1) << "the stroke colour is never written";
    EXPECT_FALSE(t.invert);
    EXPECT_TRUE(t.shadow.shadowIsValid);
    EXPECT_EQ(t.imageWidth, 400);
    EXPECT_EQ(t.width, 200);
    EXPECT_TRUE(AppState::Instance().isChanged);
}

TEST_F(TextPageTest, AlignmentCodesOfTheRecord) {
    const std::pair<ui::TextAlignment, int32_t> cases[] = {{ui::TextAlignment::Left, 0},
                                                           {ui::TextAlignment::Right, 1},
                                                           {ui::TextAlignment::Center, 2},
                                                           {ui::TextAlignment::Justify, 0}};
    for (const auto& [alignment, code] : cases) {
        text->SetTextAlignment(alignment);
        OpenText();
        EXPECT_EQ(LastText().alignment, code) << int(alignment);
        ASSERT_TRUE(driver->Click("homeButton"));
        Settle();
    }
    OpenText();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->Check("textAlignmentRight", true));
    EXPECT_EQ(LastText().alignment, 1);
    ASSERT_TRUE(driver->Check("textAlignmentCenter", true));
    EXPECT_EQ(LastText().alignment, 2);
}

TEST_F(TextPageTest, TheLampCastsTheShadowOppositeTheText) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Shadow", true));
    EXPECT_TRUE(text->ShadowIsEnabled());
    auto box = driver->Find("textTool"), lamp = driver->Find("lamp"), shadow = driver->Find("TextShadow");
    EXPECT_EQ(shadow->Visibility(), ui::Visibility::Visible);
    // The lamp on the text centre: only the margin shows.
    const double cx = LeftOf(box) + box->Width() / 2, cy = TopOf(box) + box->Height() / 2;
    ASSERT_TRUE(Drag("lamp", cx - (LeftOf(lamp) + lamp->Width() / 2), cy - (TopOf(lamp) + lamp->Height() / 2)));
    EXPECT_DOUBLE_EQ(LeftOf(shadow), LeftOf(box) - 20);
    EXPECT_DOUBLE_EQ(TopOf(shadow), TopOf(box) - 20);
    EXPECT_EQ(shadow->Width(), box->Width() + 40);
    const double before = LeftOf(shadow);
    ASSERT_TRUE(Drag("lamp", 30, 0));
    EXPECT_DOUBLE_EQ(LeftOf(shadow), before - 30);
    const auto t = LastText();
    EXPECT_TRUE(t.shadow.shadowIsEnabled);
    EXPECT_FLOAT_EQ(t.shadow.shadowLeft, t.left - 20 - 30);
    EXPECT_GT(page->ShadowRenders(), 0);

    // Checking Shadow again neither moves the lamp nor redraws.
    const int renders = page->ShadowRenders();
    const double lampLeft = LeftOf(lamp);
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->Check("Shadow", true));
    EXPECT_EQ(page->ShadowRenders(), renders);
    EXPECT_EQ(LeftOf(lamp), lampLeft);

    page->ToggleShadow();
    EXPECT_FALSE(LastText().shadow.shadowIsEnabled);
    EXPECT_EQ(shadow->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(TextPageTest, TheShadowPictureHoldsTheTextUnlessTheSizeIsBelowOne) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Shadow", true));
    auto shadowPixels = [&] {
        auto image = driver->Find<ui::Image>("TextShadow");
        auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(image->Source());
        return bitmap ? bitmap->CopyPixels() : std::vector<uint32_t>{};
    };
    auto opaque = [](const std::vector<uint32_t>& p) {
        size_t n = 0;
        for (uint32_t v : p) n += (v >> 24) != 0;
        return n;
    };
    ASSERT_FALSE(shadowPixels().empty());
    EXPECT_GT(opaque(shadowPixels()), 0u);
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 0));
    Settle();
    EXPECT_LT(text->FontSize(), 1);
    EXPECT_EQ(opaque(shadowPixels()), 0u) << "a size below 1 draws no text";
}

TEST_F(TextPageTest, HandlesStretchScaleAndMoveTheBox) {
    auto page = OpenText();
    auto box = driver->Find("textTool");
    const double left = LeftOf(box);
    ASSERT_TRUE(Drag("leftCornerImage", 10, 0));
    EXPECT_EQ(box->Width(), 180);
    EXPECT_DOUBLE_EQ(LeftOf(box), left + 10);
    EXPECT_FLOAT_EQ(LastText().width, 180);
    auto handle = std::dynamic_pointer_cast<ui::CompositeTransform>(driver->Find("rightCornerImage")->RenderTransform());
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->TranslateX, 170);
    EXPECT_EQ(handle->TranslateY, 40);

    // The right-bottom corner (160, 80) is 70, 30 from the centre: doubling that doubles the box.
    ASSERT_TRUE(Drag("rightBottomCornerImage", 70, 30));
    EXPECT_NEAR(box->Width(), 360, 1e-3);
    EXPECT_NEAR(box->Height(), 200, 1e-3);
    EXPECT_NEAR(page->GetTextAngle(), 0, 1e-6);
    EXPECT_EQ(text->FontSize(), 40) << "the gesture leaves the font size";

    const double movedLeft = LeftOf(box);
    auto lamp = driver->Find("lamp");
    const double lampLeft = LeftOf(lamp);
    ASSERT_TRUE(Drag("TextBox", -15, 5));
    EXPECT_DOUBLE_EQ(LeftOf(box), movedLeft - 15);
    EXPECT_DOUBLE_EQ(LeftOf(lamp), lampLeft - 15);
    EXPECT_NEAR(LastText().top, TopOf(box) - TopOf(driver->Find("scrollViewer")) - 10, 1e-3);
    EXPECT_EQ(Records().size(), 1u) << "every step replaces the one record";
}

TEST_F(TextPageTest, PanelControlsReachTheRecord) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 60));
    EXPECT_FLOAT_EQ(LastText().fontSize, 60);
    ASSERT_TRUE(driver->Check("fontBold", true));
    EXPECT_TRUE(LastText().isBold);
    ASSERT_TRUE(driver->Check("fontItalic", true));
    EXPECT_TRUE(LastText().isItalic);
    ASSERT_TRUE(driver->Check("textFlipH", true));
    EXPECT_TRUE(LastText().flipH);
    ASSERT_TRUE(driver->Check("textFlipV", true));
    EXPECT_TRUE(LastText().flipV);
    ASSERT_TRUE(driver->Check("fontBold", false));
    EXPECT_FALSE(LastText().isBold);
    EXPECT_EQ(text->FontWeight().Weight, 400);

    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 50));
    EXPECT_FLOAT_EQ(LastText().fillTransparency, 0.5f);
    page->OpenStrokeTools();
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 30));
    EXPECT_FLOAT_EQ(LastText().strokeTransparency, 0.3f);
    EXPECT_FLOAT_EQ(LastText().fillTransparency, 0.5f);

    ASSERT_TRUE(driver->Check("Shadow", true));
    ASSERT_TRUE(driver->SetSlider("shadowOpacitySlider", 40));
    EXPECT_FLOAT_EQ(LastText().shadow.shadowTransparency, 0.4f);
    ASSERT_TRUE(driver->SetSlider("shadowBlurRadiusSlider", 250));
    EXPECT_FLOAT_EQ(LastText().shadow.shadowBlurRadius, 2.5f);

    page->OnFontWeightChanged(L"bold");
    EXPECT_EQ(text->FontWeight().Weight, 400) << "names compare case-sensitively";
    page->OnFontWeightChanged(L"SemiBold");
    EXPECT_EQ(text->FontWeight().Weight, 600);
    page->SetInvert(true);
    EXPECT_FALSE(LastText().invert);

}

}  // namespace

namespace {

TEST_F(TextPageTest, TypedTextIsWrittenAndReEditingRestoresTheBox) {
    auto page = OpenText();
    page->OpenTextEditor();
    ASSERT_TRUE(driver->SetText("userText", L"Bonjour"));
    Settle();
    EXPECT_EQ(text->TextString(), L"Bonjour");
    // A press on the picture closes the panel.
    driver->Press(driver->PointOf("selectedImage1", {5, 5}));
    driver->Release(driver->PointOf("selectedImage1", {5, 5}));
    EXPECT_FALSE(driver->IsPopupOpen("textEditorFlyout"));
    ASSERT_TRUE(Drag("rightCornerImage", 20, 0));
    page->SetTextAngle(30);
    page->CommitText();
    const auto written = LastText();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();

    // The hub opens the record again, with the history at that record.
    text->SetTextString(L"other");
    auto record = Records().back();
    auto again = OpenText(400, 300, record, true);
    auto box = driver->Find("textTool");
    EXPECT_EQ(box->Width(), written.width);
    EXPECT_NEAR(again->GetTextAngle(), 30, 1e-6);
    EXPECT_EQ(text->TextString(), L"Bonjour");
    ASSERT_EQ(Records().size(), 1u) << "editing again replaces the record";
    const auto t = LastText();
    EXPECT_NEAR(t.left, written.left, 1e-3);
    EXPECT_NEAR(t.top, written.top, 1e-3);
    EXPECT_EQ(t.text, L"Bonjour");
}

TEST_F(TextPageTest, ARecordWithoutAPictureWidthAndANavigationWithoutArgumentsOpen) {
    morvex::TextItem item;
    item.text = L"zero";
    item.left = 10;
    item.top = 12;
    item.width = 120;
    item.height = 60;
    item.imageWidth = 0;
    auto record = morvex::CTextInfo::Create({item}, 0, 0);
    SetPicture(400, 300);
    AppState::Instance().history.Add(record);
    auto page = Open<Velmora_::TextPage>(TextPage, morvex::kOpText, record, true);
    ASSERT_TRUE(page);
    EXPECT_EQ(driver->Find("textTool")->Width(), 120) << "no usable scale: the stored size as it is";
    EXPECT_EQ(LastText().width, 120);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    ASSERT_EQ(Records().size(), 1u);

    Velmora_::NavigateTo(TextPage, ui::Box(std::wstring(L"not tool arguments")));
    Settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<Velmora_::TextPage>(driver->CurrentPage()));
    EXPECT_EQ(Records().size(), 2u) << "a new text after the history";
    EXPECT_EQ(LastText().width, 200);
}

TEST_F(TextPageTest, TheAppliedRecordDrawsInsideTheBoxInPicturePixels) {
    // 1200 x 900 is shown at 440 x 330: the record scales back to the picture.
    OpenText(1200, 900);
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 30));
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    const auto t = LastText();
    ASSERT_GT(t.imageWidth, 0);
    const auto source = PixelsOf(AppState::Instance().sourceImage);
    const auto drawn = Replayed();
    ASSERT_EQ(source.size(), drawn.size());
    const int32_t w = AppState::Instance().sourceImage.width;
    const double sx = w / t.imageWidth, sy = AppState::Instance().sourceImage.height / t.imageHeight;
    const auto [minX, minY, maxX, maxY] = ChangedBounds(source, drawn, w);
    ASSERT_GE(maxX, 0) << "the text was drawn";
    EXPECT_GE(minX, t.left * sx - 2);
    EXPECT_LE(maxX, (t.left + t.width) * sx + 2);
    EXPECT_GE(minY, t.top * sy - 2);
    EXPECT_LE(maxY, (t.top + t.height) * sy + 2);
}

}  // namespace

namespace {

TEST_F(TextPageTest, SizeChangesWithinHalfASecondReplayOnceAndKeepTheBoxOnThePicture) {
    auto page = OpenText(1200, 900);
    const auto before = LastText();
    driver->Resize(400, 700);
    driver->Advance(ui::TimeSpan::FromMilliseconds(200));
    driver->Resize(440, 760);
    driver->Advance(ui::TimeSpan::FromMilliseconds(200));
    EXPECT_EQ(page->ResizeReplays(), 0);
    EXPECT_TRUE(effects->IsBusy());
    driver->Resize(480, 800);
    Settle();
    EXPECT_EQ(page->ResizeReplays(), 1);
    EXPECT_FALSE(effects->IsBusy());
    EXPECT_EQ(AppState::Instance().renderedImage.width, 440);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_NEAR(driver->Find("textTool")->Width(), before.width, 1e-3) << "same picture size, same box";
}

TEST_F(TextPageTest, TheFontCatalogueFeedsTheFontPick) {
    OpenText();
    auto groups = text->AllFonts();
    ASSERT_TRUE(groups);
    if (groups->Size() == 0) GTEST_SKIP() << "no fonts on this machine";
    EXPECT_EQ(text->SelectedGroup(), groups->GetAt(0));
}

}  // namespace

namespace {

TEST_F(TextPageTest, PickingAFontGroupDownloadsOnlyAMissingPack) {
    auto page = OpenText();
    auto builtIn = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"Fonts", L"Fonts", L"", L"");
    page->OnFontGroupPicked(builtIn);
    EXPECT_EQ(text->SelectedGroup(), builtIn);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));

    // Without internet access the pack is not fetched, the message opens, the group is still shown.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    auto pack = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"fontpack9", L"Pack", L"", L"");
    page->OnFontGroupPicked(pack);
    EXPECT_EQ(text->SelectedGroup(), pack);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
}

}  // namespace

namespace {

TEST_F(TextPageTest, PanelsAreSizedFromTheWindowAndPlacedOverTheirButtons) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Fonts", true));
    auto fonts = driver->Find("fontsFlyout");
    EXPECT_TRUE(driver->IsPopupOpen("fontsFlyout"));
    EXPECT_EQ(fonts->Width(), 339);
    EXPECT_EQ(fonts->Height(), 800 - 180);
    EXPECT_EQ(driver->Find("fontGridView")->Height(), 800 - 180 - 4);
    EXPECT_EQ(LeftOf(fonts), 0);

    ASSERT_TRUE(driver->Click("fillColorButton"));
    EXPECT_TRUE(driver->IsPopupOpen("colorsFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("fontsFlyout")) << "one panel at a time";
    auto colors = driver->Find("colorsFlyout");
    EXPECT_EQ(colors->Width(), 480);
    EXPECT_EQ(TopOf(colors), 800 - 120 - driver->Find("textControls")->Height());

    page->OpenTextEditor();
    auto editor = driver->Find("textEditorFlyout");
    EXPECT_DOUBLE_EQ(LeftOf(editor), 240 - 440 / 2);
    EXPECT_DOUBLE_EQ(TopOf(editor), 800 - 90 - 80);

    page->OnLeaveRequested();
    EXPECT_TRUE(driver->IsPopupOpen("messageSave")) << "the arrival already wrote a record";
}

}  // namespace

namespace {

TEST_F(TextPageTest, TheShadowTurnsWithTheBoxAndALampPointIsTakenFromThePictureCentre) {
    auto page = OpenText();
    page->SetTextAngle(25);
    page->PlaceShadowFromLamp();
    auto turn = std::dynamic_pointer_cast<ui::CompositeTransform>(driver->Find("TextShadow")->RenderTransform());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->Rotation, 25);
    EXPECT_EQ(turn->CenterX, driver->Find("TextShadow")->Width() / 2);

    page->EnableShadow(true, 10, -5);
    auto image = driver->Find("selectedImage1"), lamp = driver->Find("lamp");
    const ui::Point at = image->TransformToVisual(driver->Find("canvas")).TransformPoint({0, 0});
    EXPECT_DOUBLE_EQ(LeftOf(lamp) + lamp->Width() / 2, at.X + image->Width() / 2 + 10);
    EXPECT_DOUBLE_EQ(TopOf(lamp) + lamp->Height() / 2, at.Y + image->Height() / 2 - 5);
    EXPECT_TRUE(LastText().shadow.shadowIsEnabled);
    EXPECT_FLOAT_EQ(LastText().angle, 25);
}

}  // namespace

namespace {

// The built-in texture group and a pack group that is not installed, one texture each.
std::pair<::Data::BrushDataGroupPtr, ::Data::BrushDataGroupPtr> AddTextureGroups(::Data::BrushDataSource& brushes) {
    auto builtIn = std::make_shared<::Data::BrushDataGroup>(L"Textures", L"Textures", L"", L"", L"", L"");
    builtIn->Items()->Append(
        std::make_shared<::Data::BrushDataItem>(L"t0", L"Assets\\textures\\tex0.jpg", L"", L"", L"", L""));
    auto pack = std::make_shared<::Data::BrushDataGroup>(L"texpack9", L"Pack", L"", L"", L"", L"");
    pack->Items()->Append(std::make_shared<::Data::BrushDataItem>(L"x", L"Addons\\texpack9\\x.jpg", L"", L"", L"", L""));
    pack->Items()->Append(std::make_shared<::Data::BrushDataItem>(L"y", L"Addons\\texpack9\\y.jpg", L"", L"", L"", L""));
    brushes.AllTextures()->Append(builtIn);
    brushes.AllTextures()->Append(pack);
    return {builtIn, pack};
}

TEST_F(TextPageTest, TheTexturesPanelIsAsWideAsTheWindowAndSitsOverTheStyleButton) {
    auto [builtIn, pack] = AddTextureGroups(*brushes);
    brushes->SelectTextureGroup(builtIn);
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Fonts", true));
    page->OpenTexturesPanel();
    EXPECT_TRUE(driver->IsPopupOpen("texturesFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("fontsFlyout")) << "one panel at a time";
    auto panel = driver->Find("texturesFlyout");
    EXPECT_EQ(panel->Width(), 480);
    EXPECT_EQ(panel->Height(), 239);
    for (const auto& [name, height] : {std::pair<const char*, double>{"textureGridView", 100},
                                       std::pair<const char*, double>{"textureGroupsGridView", 135}}) {
        EXPECT_EQ(driver->Find(name)->Width(), 476) << name;
        EXPECT_EQ(driver->Find(name)->Height(), height) << name;
    }
    EXPECT_EQ(LeftOf(panel), 0);
    const ui::Rect style = Velmora_::GetElementBounds(driver->Find("Style"));
    EXPECT_DOUBLE_EQ(TopOf(panel), style.Y - 239);
    auto slide = driver->Find<ui::Storyboard>("animOpenTextures");
    ASSERT_TRUE(slide);
    EXPECT_TRUE(slide->IsRunning());
    ASSERT_TRUE(slide->FindAnimation("animOpenTexturesFrom"));
    EXPECT_EQ(slide->FindAnimation("animOpenTexturesFrom")->From, -480);
    EXPECT_EQ(driver->Find<ui::GridView>("textureGroupsGridView")->ShownItems().size(), 2u);
    EXPECT_EQ(driver->Find<ui::GridView>("textureGridView")->ShownItems().size(), 1u) << "the chosen group's textures";

    // A press on the picture closes it.
    Settle();
    driver->Press(driver->PointOf("selectedImage1", {5, 5}));
    driver->Release(driver->PointOf("selectedImage1", {5, 5}));
    EXPECT_FALSE(driver->IsPopupOpen("texturesFlyout"));
}

TEST_F(TextPageTest, TextureGroupsDownloadOnlyAMissingPackAndATextureLeavesTheText) {
    auto [builtIn, pack] = AddTextureGroups(*brushes);
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 30));
    page->OpenTexturesPanel();
    const auto record = Records().back();
    const auto drawn = Replayed();
    const int renders = page->ShadowRenders();

    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 0));
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess")) << "the built-in group never downloads";
    EXPECT_EQ(brushes->SelectedTextureGroup(), builtIn);
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 1));
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack) << "offline, the group is still chosen";
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_TRUE(builtIn->IsShadowVisible());
    EXPECT_FALSE(pack->IsShadowVisible());
    EXPECT_EQ(driver->Find<ui::GridView>("textureGridView")->ShownItems().size(), 2u);
    driver->Find<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(false);

    // Online the pack starts downloading; a second click while it runs starts nothing.
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 1));
    EXPECT_EQ(pack->Description(), L"Downloading...");
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_TRUE(pack->ProgressVisible());
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));
    pack->SetDescription(L"42%");
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 1));
    EXPECT_EQ(pack->Description(), L"42%");

    // Neither a group nor a texture touches the text or its record.
    ASSERT_TRUE(driver->ClickItem("textureGridView", 1));
    Settle();
    EXPECT_EQ(Records().back(), record);
    EXPECT_EQ(page->ShadowRenders(), renders);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    ASSERT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records().back(), record);
    EXPECT_EQ(Replayed(), drawn);
    EXPECT_NE(drawn, PixelsOf(AppState::Instance().sourceImage)) << "the text is drawn";
}

}  // namespace

namespace {

TEST_F(TextPageTest, TheBoxShowsTheWrittenTextAndTypingColoursAndFontsReachTheRecord) {
    OpenText();
    brushes->SetDispatcher(ui::Window::Peek()->Dispatcher());
    brushes->LoadColors();
    Settle();
    auto box = driver->Find<ui::TextBox>("TextBox");
    EXPECT_EQ(box->FontSize(), 40) << "the box shows the size the record draws";
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 60));
    EXPECT_EQ(box->FontSize(), 60);

    ASSERT_TRUE(driver->SetText("TextBox", L"Typed here"));
    Settle();
    EXPECT_EQ(text->TextString(), L"Typed here");
    EXPECT_EQ(LastText().text, L"Typed here");

    ASSERT_TRUE(driver->Click("fillColorButton"));
    Settle();
    auto colors = std::dynamic_pointer_cast<::Data::BrushItemVector>(
        driver->Find<ui::ListViewBase>("colorsGridView")->ItemsSource());
    ASSERT_TRUE(colors);
    ASSERT_GT(colors->Size(), 3u);
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 3));
    Settle();
    EXPECT_EQ(LastText().fillColorIndex, colors->GetAt(3)->ColorIndex());
    EXPECT_EQ(box->Foreground(), text->SelectedFillColor());

    driver->Press(driver->PointOf("selectedImage1", {5, 5}));
    driver->Release(driver->PointOf("selectedImage1", {5, 5}));
    ASSERT_TRUE(driver->Check("Fonts", true));
    Settle();
    if (!text->SelectedGroup()) GTEST_SKIP() << "no fonts on this machine";
    EXPECT_EQ(driver->Find<ui::ListViewBase>("fontGridView")->ItemsSource(),
              ui::Inspectable(text->SelectedGroup()->Items()));
}

TEST_F(TextPageTest, APointerOnAHandleStretchesTheBox) {
    OpenText();
    auto box = driver->Find("textTool");
    const double width = box->Width();
    const ui::Point p = driver->PointOf("rightCornerImage");
    driver->Press(p);
    for (int i = 1; i <= 4; ++i) driver->Move({p.X + 5 * i, p.Y});
    driver->Release({p.X + 20, p.Y});
    Settle();
    EXPECT_GT(box->Width(), width + 20) << "the handle, not the box under it, takes the pointer";
    EXPECT_FLOAT_EQ(LastText().width, float(box->Width()));
}

}  // namespace

// The text page: its record, the lamp and shadow, the box by touch and the
// styling controls, driven as a user does through the app's frame.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PackServer.h"
#include "PagesTestSupport.h"
#include "Data/AddonsPageDataSource.h"
#include "Data/BrushDataSource.h"
#include "Data/PackListeners.h"
#include "Data/TextPageDataSource.h"
#include "app/DataSourceStartup.h"
#include "app/FinalPage.h"
#include "app/UiAccessors.h"
#include "bridge/BridgeServices.h"
#include "content/AddonsMgr.h"
#include "pages/TextPage.h"
#include "platform/paint/Painter.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PageNames::TextPage;

namespace {

// One text source serves every case in the process: the static local is built on the first call
// and later calls return the same object. Whatever a case sets on it is still there for the next
// one, so SetUp has to put the look back.
std::shared_ptr<Velmora_::Data::TextPageDataSource> SharedTextSource() {
    static auto source = std::make_shared<Velmora_::Data::TextPageDataSource>();
    return source;
}

// Opens the text page on a picture of a chosen size and gives the cases short ways to act on it
// and to read back the record it wrote. The cases compare three views of one state: the data
// source in text, the elements found through driver, and the newest record from LastText.
class TextPageTest : public ToolPageFixture {
protected:
    // The base SetUp runs first because app and driver, used from here on, come from it. Both
    // sources go into the app's resources before a case opens the page.
    void SetUp() override {
        ToolPageFixture::SetUp();
        text = SharedTextSource();
        app->Resources()["TextPageDataSource"] = text;
        // Unlike the text source, the brushes are new for each case. The palette and the texture
        // groups therefore have to be filled in by the case that needs them, and groups appended
        // by one case don't pile up in the next.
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
        // -1 is also the index that the cases expect in the record, whatever the source holds.
        // Cases that set another stroke colour do so to tell the two apart.
        text->SetSelectedStrokeColorIndex(-1);
        text->SetInvert(false);
        text->SetIsBold(false);
        text->SetIsItalic(false);
        // The scales double as flip flags: 1 shows the text as written and -1 mirrors it on that
        // axis.
        text->SetTextScaleX(1);
        text->SetTextScaleY(1);
        // The value works as an opacity in spite of its name: 1 is a solid fill, and 0.4 gives
        // drawn pixels a top alpha of about 102 (0.4 * 255).
        text->SetFillTransparency(1);
        text->SetStrokeTransparency(0);
    }

    std::shared_ptr<Velmora_::TextPage> OpenText(int32_t w = 400, int32_t h = 300, morvex::OperationPtr record = nullptr,
                                                 bool reEdit = false) {
        // The picture has to be in place before the page opens, because the page places its box
        // and writes a record on arrival. In a 480 x 800 window a 400 x 300 picture shows at its
        // own size, so box units and picture pixels agree; 1200 x 900 is scaled down to 440 x 330.
        SetPicture(w, h);
        return Open<Velmora_::TextPage>(TextPage, morvex::kOpText, std::move(record), reEdit);
    }
    // A text item of the box (left, top, width, height) on a picture of the width.
    static morvex::TextItem TextItemAt(const wchar_t* text, float left, float top, float width, float height,
                                       float imageWidth) {
        // Fields not assigned here keep the defaults of TextItem. A case that needs a style, such
        // as bold or an alignment code, sets it on the returned item before passing it on.
        morvex::TextItem item;
        item.text = text;
        item.left = left;
        item.top = top;
        item.width = width;
        item.height = height;
        // The width of the shown picture that the box was measured against. With 400 on a picture
        // shown 400 wide the box comes back at its stored size; 0 leaves no scale to work out.
        item.imageWidth = imageWidth;
        return item;
    }
    // The hub opens a text record of a 400 x 300 picture again, with the history at that record.
    std::shared_ptr<Velmora_::TextPage> ReEdit(const morvex::TextItem& item) {
        auto record = morvex::CTextInfo::Create({item}, 0, 0);
        SetPicture(400, 300);
        // The record joins the history before the page opens on it, so the page replaces it and
        // the count stays at 1. Opening without it in the history would not match what the hub
        // does.
        AppState::Instance().history.Add(record);
        return Open<Velmora_::TextPage>(TextPage, morvex::kOpText, record, true);
    }
    // Returns the first text of the newest record as a copy, so it stays as it was when later
    // steps replace the record. With no record, a record of another kind or one without items, it
    // returns a default item instead of reading through null.
    static morvex::TextItem LastText() {
        auto all = Records();
        if (all.empty()) return {};
        auto payload = morvex::PayloadIf<morvex::CTextInfo>(*all.back());
        return payload && !payload->items.empty() ? payload->items.front() : morvex::TextItem{};
    }
    // Reads the position set on the canvas, not the place on screen. Render transforms such as a
    // rotation don't show in it; cases that need the place in the window use element bounds
    // instead.
    static double LeftOf(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
    static double TopOf(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
    // A press on the picture, clear of the panels over its left side: every open panel closes.
    void TapPicture() {
        // The point is in the picture's own coordinates: 390 of 400 across and 5 down, near the
        // top right corner. A narrower shown picture would not contain it, so the helper suits
        // pictures shown at least 400 wide.
        driver->Press(driver->PointOf("selectedImage1", {390, 5}));
        driver->Release(driver->PointOf("selectedImage1", {390, 5}));
    }
    // Sends one manipulation step that carries a translation and nothing else. It settles before
    // returning, even when the element could not be manipulated, so a caller can read the box and
    // the record straight away.
    bool Drag(const char* name, double dx, double dy) {
        ui::ManipulationDelta d;
        d.Translation = {dx, dy};
        const bool ok = driver->ManipulateElement(name, d);
        Settle();
        return ok;
    }

    // The same object as in the app's resources, so a value set here reaches the page, and a
    // change made through the page can be read back here.
    std::shared_ptr<Velmora_::Data::TextPageDataSource> text;
    std::shared_ptr<::Data::BrushDataSource> brushes;
};

TEST_F(TextPageTest, HomeLeavesTheHistoryAsItWasAndOkKeepsOneTextWithTheDefaults) {
    // Both values differ from what the record is expected to hold. The source says colour 3 and
    // inverted, and the checks after OK still want -1 and false, which shows that the page leaves
    // them out.
    text->SetSelectedStrokeColorIndex(3);
    text->SetInvert(true);
    OpenText();
    ASSERT_EQ(Records().size(), 1u) << "the page writes its record on arrival";
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    // Home takes back the record written on arrival, so the history is empty again. OK, in the
    // second half, leaves that same kind of record in place.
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
    // Valid and enabled are separate flags: the shadow is off here, as SetUp left it, and its data
    // in the record is still marked valid.
    EXPECT_TRUE(t.shadow.shadowIsValid);
    EXPECT_EQ(t.imageWidth, 400);
    EXPECT_EQ(t.width, 200);
    EXPECT_TRUE(AppState::Instance().isChanged);
}

TEST_F(TextPageTest, AlignmentCodesOfTheRecord) {
    // The record has codes of its own: left 0, right 1, centre 2. Justify has no code and falls
    // back to 0, so it can't be told from left once it is written.
    const std::pair<ui::TextAlignment, int32_t> cases[] = {{ui::TextAlignment::Left, 0},
                                                           {ui::TextAlignment::Right, 1},
                                                           {ui::TextAlignment::Center, 2},
                                                           {ui::TextAlignment::Justify, 0}};
    for (const auto& [alignment, code] : cases) {
        // Set on the source before the page opens, so the code is read from the record written on
        // arrival, with no control touched. Home then drops that record before the next pass.
        text->SetTextAlignment(alignment);
        OpenText();
        EXPECT_EQ(LastText().alignment, code) << int(alignment);
        ASSERT_TRUE(driver->Click("homeButton"));
        Settle();
    }
    // The second route goes through the buttons of an open page. The record is read right after
    // each check, so the change has to be committed by the click itself.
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
    // These are the live elements, not copies. LeftOf and the sizes read later in the case give
    // the values after each drag.
    auto box = driver->Find("textTool"), lamp = driver->Find("lamp"), shadow = driver->Find("TextShadow");
    EXPECT_EQ(shadow->Visibility(), ui::Visibility::Visible);
    // The lamp on the text centre: only the margin shows.
    const double cx = LeftOf(box) + box->Width() / 2, cy = TopOf(box) + box->Height() / 2;
    // The drag is the distance between the two centres, so the lamp ends exactly on the centre of
    // the text. The shadow's offset is the text centre minus the lamp centre, here 0, which leaves
    // just the margin of 20 on each side: left - 20 and width + 40.
    ASSERT_TRUE(Drag("lamp", cx - (LeftOf(lamp) + lamp->Width() / 2), cy - (TopOf(lamp) + lamp->Height() / 2)));
    EXPECT_DOUBLE_EQ(LeftOf(shadow), LeftOf(box) - 20);
    EXPECT_DOUBLE_EQ(TopOf(shadow), TopOf(box) - 20);
    EXPECT_EQ(shadow->Width(), box->Width() + 40);
    const double before = LeftOf(shadow);
    // The lamp moves right by 30 and the shadow moves left by 30, since the light pushes it away
    // from itself.
    ASSERT_TRUE(Drag("lamp", 30, 0));
    EXPECT_DOUBLE_EQ(LeftOf(shadow), before - 30);
    const auto t = LastText();
    EXPECT_TRUE(t.shadow.shadowIsEnabled);
    // In the record the shadow's left has the same origin as the text's left. The margin of 20 and
    // the push of 30 put it 50 to the left of the text.
    EXPECT_FLOAT_EQ(t.shadow.shadowLeft, t.left - 20 - 30);
    EXPECT_GT(page->ShadowRenders(), 0);

    // Checking Shadow again neither moves the lamp nor redraws.
    const int renders = page->ShadowRenders();
    const double lampLeft = LeftOf(lamp);
    // Going by way of Fill makes the next choice of Shadow a fresh one while the shadow itself
    // stays on. The lamp's place and the render count must come through unchanged.
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->Check("Shadow", true));
    EXPECT_EQ(page->ShadowRenders(), renders);
    EXPECT_EQ(LeftOf(lamp), lampLeft);

    // The shadow is on at this point, so the toggle turns it off. Both sides have to follow: the
    // flag in the record and the visibility of the picture.
    page->ToggleShadow();
    EXPECT_FALSE(LastText().shadow.shadowIsEnabled);
    EXPECT_EQ(shadow->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(TextPageTest, TheShadowPictureHoldsTheTextUnlessTheSizeIsBelowOne) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Shadow", true));
    // Returns an empty list when the image has no bitmap, so callers can tell a missing picture
    // from a blank one by checking for empty first.
    auto shadowPixels = [&] {
        auto image = driver->Find<ui::Image>("TextShadow");
        auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(image->Source());
        return bitmap ? bitmap->CopyPixels() : std::vector<uint32_t>{};
    };
    auto opaque = [](const std::vector<uint32_t>& p) {
        size_t n = 0;
        // The alpha is the top byte. A pixel counts as soon as it is not fully transparent, so
        // soft glyph edges are counted too.
        for (uint32_t v : p) n += (v >> 24) != 0;
        return n;
    };
    ASSERT_FALSE(shadowPixels().empty());
    EXPECT_GT(opaque(shadowPixels()), 0u);
    ASSERT_TRUE(driver->Check("TextAttr", true));
    // The lowest slider position gives a size under 1. The page has to cope with it by drawing a
    // blank shadow rather than failing on a tiny font.
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 0));
    Settle();
    EXPECT_LT(text->FontSize(), 1);
    EXPECT_EQ(opaque(shadowPixels()), 0u) << "a size below 1 draws no text";
}

TEST_F(TextPageTest, HandlesStretchScaleAndMoveTheBox) {
    auto page = OpenText();
    auto box = driver->Find("textTool");
    const double left = LeftOf(box);
    // A side handle stretches the box about its centre. Pulling the left one in by 10 moves both
    // sides in by 10: 200 becomes 180 and the left edge moves by 10, not by 20.
    ASSERT_TRUE(Drag("leftCornerImage", 10, 0));
    EXPECT_EQ(box->Width(), 180);
    EXPECT_DOUBLE_EQ(LeftOf(box), left + 10);
    EXPECT_FLOAT_EQ(LastText().width, 180);
    // The handles are placed by their transforms, in coordinates of the box. For a box of 180 x
    // 100 the right handle sits at x = 180 - 10 and y = 100 / 2 - 10, so a change of box size has
    // to move it as well.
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
    // Moving the text takes the lamp along by the same step. The distance between them, and with
    // it the shadow's offset, stays as it was.
    ASSERT_TRUE(Drag("TextBox", -15, 5));
    EXPECT_DOUBLE_EQ(LeftOf(box), movedLeft - 15);
    EXPECT_DOUBLE_EQ(LeftOf(lamp), lampLeft - 15);
    // The record counts from the picture's top, which lies 10 below the top of the viewer. Both
    // offsets come off the canvas position to get the stored value.
    EXPECT_NEAR(LastText().top, TopOf(box) - TopOf(driver->Find("scrollViewer")) - 10, 1e-3);
    EXPECT_EQ(Records().size(), 1u) << "every step replaces the one record";
}

TEST_F(TextPageTest, PanelControlsReachTheRecord) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    // Each control is read back from the record right after it moves, with no settling in between.
    // The page therefore has to commit in the control's own handler.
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
    // The sliders run in hundredths of the stored value: 50 is stored as 0.5 here, and further
    // down 40 as 0.4 and 250 as a blur radius of 2.5.
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 50));
    EXPECT_FLOAT_EQ(LastText().fillTransparency, 0.5f);
    // Fill and stroke share one panel and one slider. The tools opened last decide which value the
    // slider writes, so 30 now goes to the stroke and the fill keeps its 0.5.
    page->OpenStrokeTools();
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 30));
    EXPECT_FLOAT_EQ(LastText().strokeTransparency, 0.3f);
    EXPECT_FLOAT_EQ(LastText().fillTransparency, 0.5f);

    ASSERT_TRUE(driver->Check("Shadow", true));
    ASSERT_TRUE(driver->SetSlider("shadowOpacitySlider", 40));
    EXPECT_FLOAT_EQ(LastText().shadow.shadowTransparency, 0.4f);
    ASSERT_TRUE(driver->SetSlider("shadowBlurRadiusSlider", 250));
    EXPECT_FLOAT_EQ(LastText().shadow.shadowBlurRadius, 2.5f);

    // A name that doesn't match falls back to the normal weight, 400, rather than being refused.
    page->OnFontWeightChanged(L"bold");
    EXPECT_EQ(text->FontWeight().Weight, 400) << "names compare case-sensitively";
    page->OnFontWeightChanged(L"SemiBold");
    EXPECT_EQ(text->FontWeight().Weight, 600);
    // Asking the page itself to invert makes no difference to the record, just as a value left on
    // the source makes none on arrival.
    page->SetInvert(true);
    EXPECT_FALSE(LastText().invert);

}

}  // namespace

namespace {

TEST_F(TextPageTest, TypedTextIsWrittenAndReEditingRestoresTheBox) {
    auto page = OpenText();
    // A tap on the text opens its entry.
    ASSERT_TRUE(driver->TapElement("TextBox"));
    EXPECT_TRUE(driver->IsPopupOpen("textEditorFlyout"));
    EXPECT_EQ(driver->Find<ui::TextBox>("userText")->Text(), L"Hello");
    ASSERT_TRUE(driver->SetText("userText", L"Bonjour"));
    Settle();
    EXPECT_EQ(text->TextString(), L"Bonjour");
    // A press on the picture closes the panel.
    driver->Press(driver->PointOf("selectedImage1", {5, 5}));
    driver->Release(driver->PointOf("selectedImage1", {5, 5}));
    EXPECT_FALSE(driver->IsPopupOpen("textEditorFlyout"));
    ASSERT_TRUE(Drag("rightCornerImage", 20, 0));
    // The turn is set by code rather than by a gesture, so CommitText puts it into the record
    // before the copy is taken for comparison.
    page->SetTextAngle(30);
    page->CommitText();
    const auto written = LastText();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();

    // The hub opens the record again, with the history at that record.
    text->SetTextString(L"other");
    auto record = Records().back();
    // The last argument marks the visit as an edit of a record already in the history. Without it
    // the same call would add a second text.
    auto again = OpenText(400, 300, record, true);
    auto box = driver->Find("textTool");
    EXPECT_EQ(box->Width(), written.width);
    EXPECT_NEAR(again->GetTextAngle(), 30, 1e-6);
    EXPECT_EQ(text->TextString(), L"Bonjour");
    ASSERT_EQ(Records().size(), 1u) << "editing again replaces the record";
    const auto t = LastText();
    // Box to record and back again passes through scaling and narrower number types, so the
    // position is compared within a thousandth rather than exactly.
    EXPECT_NEAR(t.left, written.left, 1e-3);
    EXPECT_NEAR(t.top, written.top, 1e-3);
    EXPECT_EQ(t.text, L"Bonjour");
}

TEST_F(TextPageTest, ARecordWithoutAPictureWidthAndANavigationWithoutArgumentsOpen) {
    // The picture width of 0 can't be used as a divisor for the scale. The box keeps its stored
    // 120 and the record is written with 120 again.
    auto page = ReEdit(TextItemAt(L"zero", 10, 12, 120, 60, 0));
    ASSERT_TRUE(page);
    EXPECT_EQ(driver->Find("textTool")->Width(), 120) << "no usable scale: the stored size as it is";
    EXPECT_EQ(LastText().width, 120);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    // Home after editing again keeps the record that was there before the visit. Only the changes
    // of the visit are dropped, so the count is 1 and not 0.
    ASSERT_EQ(Records().size(), 1u);

    // The argument is a string where the page normally gets its tool arguments. It has to open as
    // for a new text, which adds a second record with the starting width of 200.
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
    // The record is in units of the shown picture, so the factor is source size over recorded
    // size. For this picture that is 1200 / 440, about 2.73: a left of 100 in the record lies near
    // pixel 273 of the source.
    const double sx = w / t.imageWidth, sy = AppState::Instance().sourceImage.height / t.imageHeight;
    // The bounds cover the pixels that differ between the source and the replay. A negative
    // maximum means that nothing changed, which is why it is checked before the four edges.
    const auto [minX, minY, maxX, maxY] = ChangedBounds(source, drawn, w);
    ASSERT_GE(maxX, 0) << "the text was drawn";
    // The 2 pixels of slack on each side leave room for soft glyph edges and for rounding when the
    // box is scaled up.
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
    // The second size comes 200 ms after the first and the third 200 ms later, so the half second
    // of quiet has not passed. No replay may have run yet, but the page already reports itself
    // busy.
    driver->Resize(440, 760);
    driver->Advance(ui::TimeSpan::FromMilliseconds(200));
    EXPECT_EQ(page->ResizeReplays(), 0);
    EXPECT_TRUE(effects->IsBusy());
    driver->Resize(480, 800);
    Settle();
    EXPECT_EQ(page->ResizeReplays(), 1);
    EXPECT_FALSE(effects->IsBusy());
    // The last window is 480 wide and leaves 440 for the picture, the same as at the start. That
    // is why the box must come back to the width it had before the three changes.
    EXPECT_EQ(AppState::Instance().renderedImage.width, 440);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_NEAR(driver->Find("textTool")->Width(), before.width, 1e-3) << "same picture size, same box";
}

TEST_F(TextPageTest, TheFontCatalogueFeedsTheFontPick) {
    OpenText();
    auto groups = text->AllFonts();
    ASSERT_TRUE(groups);
    // The list comes from the fonts installed on the machine. Without any there is no first group
    // to compare with, so the case is skipped instead of failed.
    if (groups->Size() == 0) GTEST_SKIP() << "no fonts on this machine";
    EXPECT_EQ(text->SelectedGroup(), groups->GetAt(0));
}

}  // namespace

namespace {

TEST_F(TextPageTest, PickingAFontGroupDownloadsOnlyAMissingPack) {
    auto page = OpenText();
    auto builtIn = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"Fonts", L"Fonts", L"", L"");
    // The built-in group has nothing to download. Picking it just selects it, and the message
    // about internet access stays closed.
    page->OnFontGroupPicked(builtIn);
    EXPECT_EQ(text->SelectedGroup(), builtIn);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));

    // Without internet access the pack is not fetched, the message opens, the group is still shown.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    auto pack = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"fontpack9", L"Pack", L"", L"");
    page->OnFontGroupPicked(pack);
    EXPECT_EQ(text->SelectedGroup(), pack);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    // A download that could not start must not leave its status showing on the group.
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    // The open message keeps covering the window as it changes size.
    driver->Resize(520, 760);
    auto message = driver->Find("messageCheckInternetAccessWindow")->FindName("rootPanel");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Width(), 520);
    EXPECT_EQ(message->Height(), 760);
}

}  // namespace

namespace {

TEST_F(TextPageTest, PanelsAreSizedFromTheWindowAndPlacedOverTheirButtons) {
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Fonts", true));
    auto fonts = driver->Find("fontsFlyout");
    EXPECT_TRUE(driver->IsPopupOpen("fontsFlyout"));
    // A band as wide as the window over the tool bar, clear of the text.
    EXPECT_EQ(fonts->Width(), 480);
    EXPECT_EQ(fonts->Height(), 220);
    // The grid is 4 lower than the panel around it. The same 4 comes off the widths of grids
    // inside other panels.
    EXPECT_EQ(driver->Find("fontGridView")->Height(), 220 - 4);
    EXPECT_EQ(LeftOf(fonts), 0);
    EXPECT_EQ(TopOf(fonts), TopOf(driver->Find("textControls")) - 220);
    // From here to the end of the case this name means the rectangle of the text box and hides the
    // data source of the fixture.
    const ui::Rect text = Velmora_::GetElementBounds(driver->Find("textTool"));
    EXPECT_LE(text.Y + text.Height, TopOf(fonts)) << "a font change can be seen";

    ASSERT_TRUE(driver->Click("fillColorButton"));
    EXPECT_TRUE(driver->IsPopupOpen("colorsFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("fontsFlyout")) << "one panel at a time";
    auto colors = driver->Find("colorsFlyout");
    EXPECT_EQ(colors->Width(), 480);
    // The panel's bottom edge rests on the top of the tool bar: the window's height, less the
    // panel's 120, less the bar's own height.
    EXPECT_EQ(TopOf(colors), 800 - 120 - driver->Find("textControls")->Height());

    page->OpenTextEditor();
    auto editor = driver->Find("textEditorFlyout");
    // The text entry is 440 wide and centred: half the window is 240, half the panel is 220, so it
    // starts at 20. Its top is 800 - 90 - 80 = 630.
    EXPECT_DOUBLE_EQ(LeftOf(editor), 240 - 440 / 2);
    EXPECT_DOUBLE_EQ(TopOf(editor), 800 - 90 - 80);

    // Leaving asks about saving even though the user changed nothing here.
    page->OnLeaveRequested();
    EXPECT_TRUE(driver->IsPopupOpen("messageSave")) << "the arrival already wrote a record";
}

}  // namespace

namespace {

TEST_F(TextPageTest, TheShadowTurnsWithTheBoxAndALampPointIsTakenFromThePictureCentre) {
    auto page = OpenText();
    page->SetTextAngle(25);
    // The turn is applied to the shadow when it is placed, so placing it again after the change of
    // angle is what brings the rotation over. It turns about its own middle, otherwise a wider
    // shadow would swing away from the text.
    page->PlaceShadowFromLamp();
    auto turn = std::dynamic_pointer_cast<ui::CompositeTransform>(driver->Find("TextShadow")->RenderTransform());
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->Rotation, 25);
    EXPECT_EQ(turn->CenterX, driver->Find("TextShadow")->Width() / 2);

    // The two numbers are the lamp's distance from the picture's centre, right and down. The
    // lamp's own centre goes there, so half its size is added back in the checks below.
    page->EnableShadow(true, 10, -5);
    auto image = driver->Find("selectedImage1"), lamp = driver->Find("lamp");
    // The picture's corner is carried over into canvas coordinates first, because the lamp's left
    // and top are canvas values and the picture is not placed by them.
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
    // The pack has two textures and the built-in group one. The number of items in the texture
    // grid therefore tells which group is shown.
    pack->Items()->Append(std::make_shared<::Data::BrushDataItem>(L"y", L"Addons\\texpack9\\y.jpg", L"", L"", L"", L""));
    brushes.AllTextures()->Append(builtIn);
    brushes.AllTextures()->Append(pack);
    // The caller gets the same objects that the source lists, so a description set on a returned
    // group shows in the page's list.
    return {builtIn, pack};
}

TEST_F(TextPageTest, TheTexturesPanelIsAsWideAsTheWindowAndSitsOverTheStyleButton) {
    auto [builtIn, pack] = AddTextureGroups(*brushes);
    // Selecting the group before the page opens is what gives the texture grid its single item
    // later. Without a chosen group there would be no textures to count.
    brushes->SelectTextureGroup(builtIn);
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Fonts", true));
    page->OpenTexturesPanel();
    EXPECT_TRUE(driver->IsPopupOpen("texturesFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("fontsFlyout")) << "one panel at a time";
    auto panel = driver->Find("texturesFlyout");
    EXPECT_EQ(panel->Width(), 480);
    // The height is made up of the two grids and the margin: 100 + 135 + 4 = 239. The grids' width
    // is the window's less the same 4.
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
    // This has to be checked before anything settles, because settling runs the slide to its end.
    // The start value of -480 puts the panel one full window width to the left.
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
    // Kept as a pointer and compared as one later on. Even a new record with the same contents
    // would count as a change, so the case also catches a needless commit.
    const auto record = Records().back();
    const auto drawn = Replayed();
    const int renders = page->ShadowRenders();

    // Both clicks below happen offline. The built-in group must not care, while the pack opens the
    // message and is chosen all the same.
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
    // The message is closed by hand before the next click. It also makes the later check that it
    // is closed mean something.
    driver->Find<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(false);

    // Online the pack starts downloading; a second click while it runs starts nothing.
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 1));
    // The click is read back before anything settles, while the download is still under way. The
    // status replaces the description, so exactly one of the two is visible.
    EXPECT_EQ(pack->Description(), L"Downloading...");
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(pack->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_TRUE(pack->ProgressVisible());
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));
    // The text works as a marker. A second download would set it back to the starting message, so
    // finding 42% after the click shows that the running one was left alone.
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
    // Two blank drawings would be equal as well. This check makes the comparison before it count.
    EXPECT_NE(drawn, PixelsOf(AppState::Instance().sourceImage)) << "the text is drawn";
}

}  // namespace

namespace {

// A panel's size: its own, else its content's.
std::pair<double, double> PanelSize(const std::shared_ptr<ui::Popup>& popup) {
    // Takes the popup's own measure when it is above 0. A size left at 0 or at NaN fails that test
    // and the child's measure is used; a popup with neither gives 0.
    auto side = [&popup](double own, double child) { return own > 0 ? own : child; };
    auto child = popup->Child();
    return {side(popup->Width(), child ? child->Width() : 0), side(popup->Height(), child ? child->Height() : 0)};
}

// Reads whichever value the opening animation drives: the horizontal shift for a slide, the
// opacity for a fade. An element without the expected transform gives NaN, which fails both the
// near and the equal check.
double SlidValue(const ui::UIElementPtr& e, bool slides) {
    if (!slides) return e->Opacity();
    auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(e->RenderTransform());
    return t ? t->TranslateX : std::nan("");
}

TEST_F(TextPageTest, EachPanelOpensOverItsButtonAndSlidesOrFadesIn) {
    // A window unlike the markup's defaults, so every size and slide comes from it.
    driver->Resize(640, 960);
    auto [builtIn, pack] = AddTextureGroups(*brushes);
    brushes->SelectTextureGroup(builtIn);
    auto page = OpenText();
    const double W = 640, H = 960;
    // Looks up the top edge of a tool button in the window. The table below calls it while it is
    // being built, so the page has to be open and laid out by then.
    const auto top = [this](const char* anchor) { return Velmora_::GetElementBounds(driver->Find(anchor)).Y; };
    // One row for each way of opening a panel: the action, the popup it must open, its size and
    // place, and the animation that brings it in.
    struct Case {
        const char* what;
        std::function<bool()> open;
        const char* popup;
        double width, height;
        const char* storyboard;  // none: the panel just opens
        const char* slide;       // the named slide animation, none for a fade
        // Where a slide starts, left of its resting place at 0. Fades leave it at 0 and it isn't
        // used for them.
        double from;
        const char* animated;
        double left, top;
    };
    // The expected numbers follow from the 640 x 960 window. The font panel's top is 960 - 160 -
    // 220 = 580, the colours' is 960 - 120 - 90 = 750, and the text entry starts at 320 - 220 =
    // 100. Fonts slide in over half the window, colours and textures over all of it.
    const Case cases[] = {
        {"fonts", [&] { return driver->Check("Fonts", true); }, "fontsFlyout", W, 220, "animOpenFont",
         "animOpenFontFrom", -W / 2, "fontsPanel", 0, (H - 160) - 220},
        {"text attributes", [&] { return driver->Check("TextAttr", true); }, "textAttrFlyout", 480, 120,
         "animOpenTextAttr", nullptr, 0, "textAttrPanel", 0, top("TextAttr") - 120},
        {"style", [&] { return driver->Check("Style", true); }, "styleToolsFlyout", 480, 50, nullptr, nullptr, 0,
         nullptr, 0, top("Style") - 50},
        // 460 wide over the style button's centre (150) would start left of the window: it starts at 0.
        {"fill tools", [&] { return driver->Check("Fill", true); }, "fillToolsFlyout", 460, 50, "animOpenFillTools",
         nullptr, 0, "fillTransparencySlider", 0, top("Style") - 50},
        {"shadow tools", [&] { return driver->Check("Shadow", true); }, "shadowToolsFlyout", 480, 100,
         "animOpenShadowTools", nullptr, 0, "shadowToolsPanel", 0, top("Style") - 100},
        {"fill colours", [&] { return driver->Click("fillColorButton"); }, "colorsFlyout", W, 120, "animOpenColor",
         "animOpenColorFrom", -W, "colorsGridView", 0, H - 120 - 90},
        {"outline colours", [&] { return driver->Click("strokeColorButton"); }, "colorsFlyout", W, 120,
         "animOpenColor", "animOpenColorFrom", -W, "colorsGridView", 0, H - 120 - 90},
        {"stroke tools", [&] { page->OpenStrokeTools(); return true; }, "fillToolsFlyout", 460, 50,
         "animOpenFillTools", nullptr, 0, "fillTransparencySlider", 0, top("Style") - 50},
        {"text editor", [&] { page->OpenTextEditor(); return true; }, "textEditorFlyout", 440, 80,
         "animOpenTextEditor", nullptr, 0, "userText", W / 2 - 220, H - 90 - 80},
        {"textures", [&] { page->OpenTexturesPanel(); return true; }, "texturesFlyout", W, 239, "animOpenTextures",
         "animOpenTexturesFrom", -W, "texturesPanel", 0, top("Style") - 239},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A press on the picture closes whatever is open, as it does for a user.
        TapPicture();
        // The colour panel and the fill panel each appear in two rows and share a storyboard
        // between them. The count is therefore taken before opening and must go up by one, rather
        // than be 1.
        const int begun = c.storyboard ? driver->Find<ui::Storyboard>(c.storyboard)->BeginCount() : 0;
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(driver->IsPopupOpen(c.popup));
        // Goes through all the panels, so opening one is also a check that the others are closed.
        for (const char* other : {"fontsFlyout", "textAttrFlyout", "styleToolsFlyout", "fillToolsFlyout",
                                  "shadowToolsFlyout", "colorsFlyout", "textEditorFlyout", "texturesFlyout"})
            EXPECT_EQ(driver->IsPopupOpen(other), std::string(other) == c.popup) << other;
        auto popup = driver->Find<ui::Popup>(c.popup);
        EXPECT_EQ(PanelSize(popup), std::make_pair(c.width, c.height));
        EXPECT_DOUBLE_EQ(LeftOf(popup), c.left);
        EXPECT_DOUBLE_EQ(TopOf(popup), c.top);
        if (!c.storyboard) continue;
        auto sb = driver->Find<ui::Storyboard>(c.storyboard);
        EXPECT_EQ(sb->BeginCount(), begun + 1);
        EXPECT_TRUE(sb->IsRunning());
        ASSERT_EQ(sb->Children().size(), 1u);
        const auto& a = sb->Children().front();
        if (c.slide) {
            // A slide has to be the named animation itself, not just one with the same numbers;
            // the page finds it by name to set its start from the window's width.
            EXPECT_EQ(a, sb->FindAnimation(c.slide));
        }
        // Slides run from the negative start to 0 and fades from 0 to 1, both in 200 ms.
        EXPECT_EQ(a->From, c.slide ? c.from : 0);
        EXPECT_EQ(a->To, c.slide ? 0 : 1);
        EXPECT_EQ(a->Duration, ui::TimeSpan::FromMilliseconds(200));
        // Half way through, then at rest.
        auto target = driver->Find(c.animated);
        // At 100 of 200 ms the value must be half way: -320 for a slide from -640, or 0.5 for a
        // fade. This holds only for an even pace, so adding easing would break it.
        driver->Advance(ui::TimeSpan::FromMilliseconds(100));
        EXPECT_NEAR(SlidValue(target, c.slide), c.slide ? c.from / 2 : 0.5, 1e-6);
        // Together with the first step this makes 250 ms, past the end of the animation. The value
        // must then be exactly at rest.
        driver->Advance(ui::TimeSpan::FromMilliseconds(150));
        ASSERT_TRUE(driver->RunUntilIdle());
        EXPECT_FALSE(sb->IsRunning());
        EXPECT_EQ(SlidValue(target, c.slide), c.slide ? 0 : 1);
        EXPECT_TRUE(driver->IsPopupOpen(c.popup)) << "the panel stays open once in";
    }
    EXPECT_EQ(driver->Find("fontGroupsGridView")->Height(), 220 - 4);
    // The font list shares the panel with the groups beside it, which leaves it 640 - 139 = 501
    // wide.
    EXPECT_EQ(driver->Find("fontGridView")->Width(), W - 139);
    EXPECT_EQ(driver->Find("colorsGridView")->Width(), W - 4);

    // Leaving the page closes an open panel.
    auto colors = driver->Find<ui::Popup>("colorsFlyout");
    ASSERT_TRUE(driver->Click("fillColorButton"));
    ASSERT_TRUE(colors->IsOpen());
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_FALSE(colors->IsOpen());
}

// The colour of the shadow picture's fully covered pixels (0 when none is).
uint32_t SolidShadowColour(const ui::TestDriver& driver) {
    // The answer depends on the look from SetUp: with opacity 1 and no blur the inside of the
    // glyphs is fully covered. A faint or blurred shadow may have no such pixel.
    auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(driver.Find<ui::Image>("TextShadow")->Source());
    if (!bitmap) return 0;
    // Edge pixels are passed over because their colour is mixed with their coverage. The first
    // solid pixel is enough, as the shadow has one colour. Solid black also comes back as 0.
    for (uint32_t v : bitmap->CopyPixels())
        if ((v >> 24) == 0xFF) return v & 0xFFFFFF;
    return 0;
}

TEST_F(TextPageTest, AColourClickSetsTheFillTheOutlineOrTheShadowOfTheChosenTools) {
    // The brushes are new in this case and hold no palette yet. It is built before the page opens
    // and before the indices below are looked up.
    brushes->BuildColorsGroup();
    const auto palette = brushes->AllColors()->GetAt(0)->Items();
    ASSERT_GT(palette->Size(), 8u);
    auto page = OpenText();
    auto colour = [](const std::shared_ptr<ui::SolidColorBrush>& b) {
        // A brush that was not set gives a default colour, so a missing colour ends in a failed
        // comparison and not in a crash.
        return b ? b->GetColor() : ui::Color{};
    };
    // Closes any open panel, opens the colours with the given button and clicks one entry. Closing
    // the tools' panel doesn't undo the choice of tools, and the rest of the case relies on that.
    auto pick = [&](const char* button, size_t index) {
        TapPicture();
        if (!driver->Click(button)) return false;
        EXPECT_EQ(driver->Find<ui::GridView>("colorsGridView")->ShownItems().size(), palette->Size());
        const bool clicked = driver->ClickItem("colorsGridView", index);
        Settle();
        return clicked;
    };

    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(pick("fillColorButton", 3));
    EXPECT_EQ(LastText().fillColorIndex, palette->GetAt(3)->ColorIndex());
    EXPECT_EQ(text->SelectedFillColorIndex(), 3);
    EXPECT_EQ(colour(text->SelectedFillColor()), brushes->GetColorAt(3)->GetColor());

    // The shadow's colour is drawn into its picture at once.
    TapPicture();
    ASSERT_TRUE(driver->Check("Shadow", true));
    const int renders = page->ShadowRenders();
    // The same button set the fill a moment ago. The Shadow tools are chosen now, so colour 4 goes
    // to the shadow and the fill stays at 3.
    ASSERT_TRUE(pick("fillColorButton", 4));
    // Exactly one redraw: none would leave the old colour on screen, and two would mean that the
    // click was handled twice.
    EXPECT_EQ(page->ShadowRenders(), renders + 1);
    const auto t = LastText();
    EXPECT_EQ(t.shadow.shadowColorIndex, 4);
    EXPECT_EQ(t.fillColorIndex, 3);
    EXPECT_EQ(colour(text->SelectedShadowColor()), brushes->GetColorAt(4)->GetColor());
    // The palette value carries an alpha byte and the helper returns just the colour, so the alpha
    // is masked off before comparing.
    EXPECT_EQ(SolidShadowColour(*driver), Velmora_::GetBridgeServices()->PaletteColor(4) & 0xFFFFFF);

    // The outline's colour is kept by the data source; the record never carries it.
    page->OpenStrokeTools();
    ASSERT_TRUE(pick("strokeColorButton", 5));
    EXPECT_EQ(text->SelectedStrokeColorIndex(), 5);
    EXPECT_EQ(colour(text->SelectedStrokeColor()), brushes->GetColorAt(5)->GetColor());
    EXPECT_EQ(LastText().strokeColorIndex, -1);
    EXPECT_EQ(LastText().shadow.shadowColorIndex, 4);
    EXPECT_EQ(LastText().fillColorIndex, 3);

    // Back to the fill: the last tools chosen decide.
    TapPicture();
    ASSERT_TRUE(driver->Check("Fill", true));
    // The outline button is used on purpose while the Fill tools are chosen. The fill becomes 7
    // and the outline keeps 5, so the tools decide and not the button.
    ASSERT_TRUE(pick("strokeColorButton", 7));
    EXPECT_EQ(LastText().fillColorIndex, 7);
    EXPECT_EQ(text->SelectedStrokeColorIndex(), 5);
    EXPECT_EQ(Records().size(), 1u);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(LastText().fillColorIndex, 7);
}

}  // namespace

namespace {

// The content server, the add-on source and the font packs' presenter of a
// running app; the packs' installed flags are put back afterwards.
class TextPagePackTest : public TextPageTest {
protected:
    void SetUp() override {
        TextPageTest::SetUp();
        // The flags are saved before anything is loaded or downloaded, so they show the state from
        // before the case.
        for (const char* key : {"fonts2", "fonts3"}) saved_.emplace_back(key, mgr.IsInstalled(key));
        addons = std::make_shared<::Data::AddonsPageDataSource>();
        app->Resources()["AddonsPageDataSource"] = addons;
        addons->LoadAddons(driver->Window()->Dispatcher());
        ::Data::RegisterPackGroupListener(morvex::kAddonFonts, presenter);
        // Loading the add-ons finishes on the dispatcher. Running it dry here means that the packs
        // are known by the time a case opens the page and asks for their groups.
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    void TearDown() override {
        // The page and the app go down first, then the listener, and the installed flags are put
        // back last. The manager is a single object for the process, so a pack installed here
        // would otherwise count as installed in later cases.
        TextPageTest::TearDown();
        ::Data::UnregisterPackGroupListener(presenter.get());
        for (const auto& [key, installed] : saved_) mgr.SetInstalled(key, installed);
    }
    // The font group of the pack and its place in the groups list.
    std::pair<Velmora_::Data::TextPageDataGroupPtr, size_t> GroupOf(const std::wstring& key) {
        auto groups = text->AllFonts();
        for (size_t i = 0; i < groups->Size(); ++i)
            if (groups->GetAt(i)->UniqueId() == key) return {groups->GetAt(i), i};
        // The index of 0 means nothing when the group is null, so callers check the group before
        // they click.
        return {nullptr, 0};
    }

    // As a member it is built before SetUp runs, so it is already there when the add-ons are
    // loaded and the packs fetched.
    testsupport::PackServer server;
    morvex::CAddonsMgr& mgr = morvex::CAddonsMgr::GetInstance();
    std::shared_ptr<::Data::AddonsPageDataSource> addons;
    // Held for the whole case, so the pointer that is registered and the one that is unregistered
    // are the same object.
    std::shared_ptr<::Data::IPackGroupListener> presenter = Velmora_::FontPackGroupPresenter();
    std::vector<std::pair<std::string, bool>> saved_;
};

TEST_F(TextPagePackTest, AMissingFontPackDownloadsOnAClickAndItsFontsDrawTheText) {
    // The download path only runs for a pack that is not installed. The case stops here if the
    // flag was left set, because the checks below would then be about another path.
    ASSERT_FALSE(mgr.IsInstalled("fonts2"));
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 30));
    Settle();
    auto [group, index] = GroupOf(L"fonts2");
    ASSERT_TRUE(group) << "every font pack is offered";
    EXPECT_EQ(group->Items()->Size(), 0u);

    ASSERT_TRUE(driver->Check("Fonts", true));
    ASSERT_TRUE(driver->ClickItem("fontGroupsGridView", index));
    EXPECT_EQ(text->SelectedGroup(), group);
    EXPECT_EQ(group->Description(), L"Downloading...");
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Visible);
    EXPECT_TRUE(group->ProgressVisible());
    EXPECT_TRUE(driver->Find<ui::GridView>("fontGridView")->ShownItems().empty());
    // The group's item in the list says so, like the other pages' pack groups.
    auto shownTexts = [&] {
        std::vector<std::wstring> texts;
        // Held in a std::function so that the lambda can call itself for the children.
        std::function<void(const ui::UIElementPtr&)> walk = [&](const ui::UIElementPtr& e) {
            if (!e || e->Visibility() == ui::Visibility::Collapsed) return;
            if (auto t = std::dynamic_pointer_cast<ui::TextBlock>(e)) texts.push_back(t->Text());
            for (const auto& child : e->Children()) walk(child);
        };
        walk(driver->Find("fontGroupsGridView"));
        return texts;
    };
    auto shows = [&](const std::wstring& what) {
        const auto texts = shownTexts();
        return std::find(texts.begin(), texts.end(), what) != texts.end();
    };
    EXPECT_TRUE(shows(L"Downloading..."));
    // Set straight on the group, without the download, so what is tested is that the list item
    // follows the group's value.
    group->SetProgressText(L"40%");
    EXPECT_TRUE(shows(L"40%")) << "the progress shows in the group";
    // A second click while the pack is on its way starts nothing.
    group->SetDescription(L"on its way");
    ASSERT_TRUE(driver->ClickItem("fontGroupsGridView", index));
    EXPECT_EQ(group->Description(), L"on its way");
    // Up to here the download was only started. Settling lets it finish, and the checks below see
    // the installed state.
    Settle();

    ASSERT_TRUE(mgr.IsInstalled("fonts2"));
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(group->DescriptionVisibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(group->ProgressVisible());
    ASSERT_GT(group->Items()->Size(), 0u);
    // The group was selected while it was still empty. Its fonts have to appear in the open panel
    // without a second click on the group.
    EXPECT_EQ(driver->Find<ui::GridView>("fontGridView")->ShownItems().size(), group->Items()->Size())
        << "the shown group lists the pack's fonts once they are in";
    EXPECT_TRUE(driver->IsPopupOpen("fontsFlyout"));

    // An installed pack's group only shows its fonts.
    const auto installedDescription = group->Description();
    ASSERT_TRUE(driver->ClickItem("fontGroupsGridView", index));
    EXPECT_EQ(group->Description(), installedDescription);
    EXPECT_FALSE(group->ProgressVisible());

    const auto font = group->Items()->GetAt(0);
    // A click on a font closes the panel, whereas a font that is merely selected in the list
    // leaves it open.
    ASSERT_TRUE(driver->ClickItem("fontGridView", 0));
    Settle();
    EXPECT_FALSE(driver->IsPopupOpen("fontsFlyout"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(font->FontFilePath())));
    const auto t = LastText();
    // The record carries the path, the name and the family. The path is what drawing depends on,
    // as the end of the case shows.
    EXPECT_EQ(t.fontFileName, font->FontFilePath());
    EXPECT_EQ(t.fontName, font->FontName());
    EXPECT_FALSE(t.fontName.empty());
    EXPECT_EQ(t.fontFamilyName, font->FontFamilyName());
    // The text box names the pack's face by its file and family; it is found by the family, as the renderer finds it.
    auto measured = [&](const std::wstring& family) {
        ui::TextFormat f;
        f.Text = L"Some words in a face";
        f.FontFamily = family;
        f.FontSize = 30;
        return ui::MeasureText(f, ui::kInfinity).Width;
    };
    // Both names must lead to the same face. If one of them fell back to a default font, the two
    // widths would be expected to differ.
    EXPECT_EQ(measured(font->FontFamilyName()), measured(font->FontName()));
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    ASSERT_EQ(Records().size(), 1u);
    const auto source = PixelsOf(AppState::Instance().sourceImage);
    EXPECT_NE(Replayed(), source) << "the text is drawn";
    // It is drawn with the pack's file: without it there is nothing to draw with.
    std::filesystem::remove(std::filesystem::path(font->FontFilePath()));
    EXPECT_EQ(Replayed(), source);
}

TEST_F(TextPagePackTest, AFailedFontPackDownloadOffersThePackAgainAndThePageGoesOn) {
    ASSERT_FALSE(mgr.IsInstalled("fonts3"));
    // Set before the click, so the request for the pack is answered with an error.
    server.UseMode("status/500/");
    auto page = OpenText();
    auto [group, index] = GroupOf(L"fonts3");
    ASSERT_TRUE(group);
    ASSERT_TRUE(driver->Check("Fonts", true));
    ASSERT_TRUE(driver->ClickItem("fontGroupsGridView", index));
    EXPECT_EQ(group->Description(), L"Downloading...");
    Settle();

    EXPECT_FALSE(mgr.IsInstalled("fonts3"));
    // A failed try must leave the group ready for another: the message is shown, the status and
    // progress are hidden, and the pack is not marked as installed. The group also stays selected,
    // with no fonts in it.
    EXPECT_EQ(group->Description(), L"Failed. Please try to download later.");
    EXPECT_EQ(group->DescriptionVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Collapsed) << "offered again";
    EXPECT_FALSE(group->ProgressVisible());
    EXPECT_EQ(group->Items()->Size(), 0u);
    EXPECT_EQ(text->SelectedGroup(), group);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));

    // The page goes on: another size reaches the record, and a new try downloads.
    TapPicture();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    // A change of size after the failure has to reach the record as usual, so the error must not
    // leave the page waiting.
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 55));
    Settle();
    EXPECT_FLOAT_EQ(LastText().fontSize, 55);
    server.UseMode("");
    TapPicture();
    ASSERT_TRUE(driver->Check("Fonts", true));
    // The same click as before starts the new try. No reset comes between the two, so the failure
    // itself has to make the group clickable again.
    ASSERT_TRUE(driver->ClickItem("fontGroupsGridView", index));
    Settle();
    EXPECT_TRUE(mgr.IsInstalled("fonts3"));
    EXPECT_GT(group->Items()->Size(), 0u);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(Records().size(), 1u);
}

}  // namespace

namespace {

TEST_F(TextPageTest, TheTextBoxShowsTheTextAsItIsStyled) {
    brushes->BuildColorsGroup();
    auto page = OpenText();
    auto box = driver->Find<ui::TextBox>("TextBox");
    auto flip = driver->Find<ui::CompositeTransform>("textFlip");
    EXPECT_EQ(box->Text(), L"Hello");
    // The box is compared with the source's family name and not with a literal, so the check holds
    // for whatever face SetUp chose.
    EXPECT_EQ(box->FontFamily(), text->SelectedFontFamilyName()->Source());
    EXPECT_EQ(box->FontSize(), 40);

    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->SetSlider("fontSizeSlider", 64));
    ASSERT_TRUE(driver->Check("fontBold", true));
    ASSERT_TRUE(driver->Check("fontItalic", true));
    ASSERT_TRUE(driver->Check("textAlignmentCenter", true));
    ASSERT_TRUE(driver->Check("textFlipH", true));
    Settle();
    EXPECT_EQ(box->FontSize(), 64);
    EXPECT_EQ(box->FontWeight(), ui::FontWeight::Bold);
    EXPECT_EQ(box->FontStyle(), ui::FontStyle::Italic);
    EXPECT_EQ(box->TextAlignment(), ui::TextAlignment::Center);
    // A horizontal flip is a scale of -1 on that axis and leaves the other at 1. Unchecking has to
    // bring back 1.
    EXPECT_EQ(flip->ScaleX, -1);
    EXPECT_EQ(flip->ScaleY, 1);
    ASSERT_TRUE(driver->Check("textFlipH", false));
    ASSERT_TRUE(driver->Check("textFlipV", true));
    ASSERT_TRUE(driver->Check("fontBold", false));
    EXPECT_EQ(flip->ScaleX, 1);
    EXPECT_EQ(flip->ScaleY, -1);
    EXPECT_EQ(box->FontWeight(), ui::FontWeight::Normal);
    // A named weight reaches the box as it is, not just as bold or normal.
    page->OnFontWeightChanged(L"Black");
    EXPECT_EQ(box->FontWeight(), ui::FontWeight::Black);

    TapPicture();
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 40));
    // The box shows the text the renderer draws, at the fill's opacity.
    auto drawn = std::dynamic_pointer_cast<ui::WriteableBitmap>(driver->Find<ui::Image>("TextFill")->Source());
    ASSERT_TRUE(drawn);
    uint32_t alpha = 0;
    // Edge pixels are fainter than the inside of the glyphs, so the highest alpha stands for the
    // fill. At 40 on the slider it should be 0.4 * 255 = 102, give or take 2 for rounding.
    for (uint32_t px : drawn->CopyPixels()) alpha = std::max(alpha, px >> 24);
    EXPECT_NEAR(alpha, 0.4 * 255, 2);
    ASSERT_TRUE(driver->Click("fillColorButton"));
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 2));
    auto fill = std::dynamic_pointer_cast<ui::SolidColorBrush>(box->Foreground());
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->GetColor(), brushes->GetColorAt(2)->GetColor());

    // A font of the list shows in the box.
    auto group = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"Fonts", L"System", L"", L"");
    auto item = std::make_shared<Velmora_::Data::TextPageDataItem>(L"DejaVu Serif", L"DejaVu Serif", L"", L"");
    item->SetFontName(L"DejaVu Serif");
    item->SetFontFamilyName(L"DejaVu Serif");
    group->Items()->Append(item);
    // The page selects a group of its own when it opens, so this one is chosen afterwards.
    text->SelectGroup(group);
    TapPicture();
    ASSERT_TRUE(driver->Check("Fonts", true));
    ASSERT_TRUE(driver->ClickItem("fontGridView", 0));
    EXPECT_EQ(box->FontFamily(), L"DejaVu Serif");
    EXPECT_EQ(LastText().fontName, L"DejaVu Serif");
}

}  // namespace

namespace {

TEST_F(TextPageTest, AFontSelectedInTheListIsTakenWithThePanelLeftOpenAndEachPanelClosesByName) {
    auto group = std::make_shared<Velmora_::Data::TextPageDataGroup>(L"Fonts", L"System", L"", L"");
    for (const wchar_t* name : {L"DejaVu Serif", L"DejaVu Sans Mono"}) {
        auto item = std::make_shared<Velmora_::Data::TextPageDataItem>(name, name, L"", L"");
        item->SetFontName(name);
        item->SetFontFamilyName(name);
        group->Items()->Append(item);
    }
    text->SelectGroup(group);
    auto page = OpenText();
    // Selected a second time because opening the page picks the first group of the font list and
    // would otherwise leave that one showing.
    text->SelectGroup(group);
    // The shadow has to be on, so that the count of redraws below can show whether the new font
    // was drawn into it.
    ASSERT_TRUE(driver->Check("Shadow", true));
    TapPicture();
    ASSERT_TRUE(driver->Check("Fonts", true));
    const int renders = page->ShadowRenders();
    ASSERT_TRUE(driver->Select("fontGridView", 1));
    // The handler is called directly after the list's selection was set. The redraw count must
    // still go up by just one over both steps.
    page->OnFontSelected(driver->Find<ui::ListViewBase>("fontGridView"));
    EXPECT_EQ(text->SelectedFontName(), L"DejaVu Sans Mono");
    EXPECT_EQ(LastText().fontName, L"DejaVu Sans Mono");
    EXPECT_EQ(LastText().fontFamilyName, L"DejaVu Sans Mono");
    EXPECT_EQ(page->ShadowRenders(), renders + 1) << "the shadow shows the new font";
    EXPECT_TRUE(driver->IsPopupOpen("fontsFlyout"));

    // An ASSERT inside one of these lambdas leaves the lambda and not the case. The loop therefore
    // checks for itself that the panel is open before it goes on.
    const std::pair<const char*, std::function<void()>> panels[] = {
        {"textEditorFlyout", [&] { page->OpenTextEditor(); }},
        {"textAttrFlyout", [&] { ASSERT_TRUE(driver->Check("TextAttr", true)); }},
        {"fontsFlyout", [&] { ASSERT_TRUE(driver->Check("Fonts", true)); }},
        {"colorsFlyout", [&] { ASSERT_TRUE(driver->Click("fillColorButton")); }},
        {"texturesFlyout", [&] { page->OpenTexturesPanel(); }},
    };
    for (const auto& [name, open] : panels) {
        SCOPED_TRACE(name);
        TapPicture();
        open();
        ASSERT_TRUE(driver->IsPopupOpen(name));
        // The shadow tools are not in the table, so this name belongs to a closed panel in each
        // pass. Closing it must not touch the open one.
        page->CloseFlyout("shadowToolsFlyout");
        EXPECT_TRUE(driver->IsPopupOpen(name)) << "closing another panel leaves this one";
        page->CloseFlyout(name);
        EXPECT_FALSE(driver->IsPopupOpen(name));
    }
}

}  // namespace

namespace {

TEST_F(TextPageTest, NamedStylesWeightsAndStretchesCompareWholeNamesAndNeverRedrawTheShadow) {
    using Velmora_::Data::TextFontStretch;
    using Velmora_::Data::TextFontStyle;
    auto page = OpenText();
    ASSERT_TRUE(driver->Check("Shadow", true));
    const int renders = page->ShadowRenders();
    const auto record = Records().back();

    // The last two rows differ from a known name by case or by a trailing space. Both count as
    // unknown and give the normal style.
    const std::pair<const wchar_t*, TextFontStyle> styles[] = {{L"Italic", TextFontStyle::Italic},
                                                               {L"Oblique", TextFontStyle::Oblique},
                                                               {L"Normal", TextFontStyle::Normal},
                                                               {L"italic", TextFontStyle::Normal},
                                                               {L"Italic ", TextFontStyle::Normal}};
    for (const auto& [name, style] : styles) {
        // Starts from a style other than the expected one, so a handler that did nothing would
        // fail: Oblique before Italic, and Italic before the rest.
        text->SetFontStyle(TextFontStyle::Italic == style ? TextFontStyle::Oblique : TextFontStyle::Italic);
        page->OnFontStyleChanged(name);
        EXPECT_EQ(text->FontStyle(), style) << name;
    }
    const std::pair<const wchar_t*, uint16_t> weights[] = {
        {L"Black", 900}, {L"Bold", 700},     {L"ExtraBlack", 950}, {L"ExtraBold", 800}, {L"ExtraLight", 200},
        {L"Light", 300}, {L"Medium", 500},   {L"SemiBold", 600},   {L"SemiLight", 350}, {L"Thin", 100},
        {L"Normal", 400}, {L"semibold", 400}, {L"Heavy", 400}};
    for (const auto& [name, weight] : weights) {
        // 123 is not among the expected weights, so each row shows that the handler wrote a value,
        // including the rows that end at 400.
        text->SetFontWeight({123});
        page->OnFontWeightChanged(name);
        EXPECT_EQ(text->FontWeight().Weight, weight) << name;
    }
    // Undefined is a value of the enum but not a name the handler takes: like any unknown name it
    // gives Normal. The source is set to Undefined before each row, so that result can't be left
    // over.
    const std::pair<const wchar_t*, TextFontStretch> stretches[] = {
        {L"UltraCondensed", TextFontStretch::UltraCondensed}, {L"ExtraCondensed", TextFontStretch::ExtraCondensed},
        {L"Condensed", TextFontStretch::Condensed},           {L"SemiCondensed", TextFontStretch::SemiCondensed},
        {L"SemiExpanded", TextFontStretch::SemiExpanded},     {L"Expanded", TextFontStretch::Expanded},
        {L"ExtraExpanded", TextFontStretch::ExtraExpanded},   {L"UltraExpanded", TextFontStretch::UltraExpanded},
        {L"Normal", TextFontStretch::Normal},                 {L"Undefined", TextFontStretch::Normal},
        {L"condensed", TextFontStretch::Normal}};
    for (const auto& [name, stretch] : stretches) {
        text->SetFontStretch(TextFontStretch::Undefined);
        page->OnFontStretchChanged(name);
        EXPECT_EQ(text->FontStretch(), stretch) << name;
    }
    // The shadow is on and still isn't drawn again, unlike after a new font or a new shadow
    // colour. These three handlers commit the record and do no more.
    EXPECT_EQ(page->ShadowRenders(), renders);
    EXPECT_NE(Records().back(), record) << "each one commits";
    EXPECT_EQ(Records().size(), 1u);

    // Bold off gives the normal weight whatever weight was named before.
    page->OnFontWeightChanged(L"Black");
    TapPicture();
    ASSERT_TRUE(driver->Check("TextAttr", true));
    ASSERT_TRUE(driver->Check("fontBold", true));
    EXPECT_EQ(text->FontWeight().Weight, 700);
    ASSERT_TRUE(driver->Check("fontBold", false));
    EXPECT_EQ(text->FontWeight().Weight, 400);
    EXPECT_FALSE(text->IsBold());
    EXPECT_FALSE(LastText().isBold);
}

}  // namespace

namespace {

TEST_F(TextPageTest, TheStyleControlsShowTheTextBeingEditedAgain) {
    // The picture width of 400 matches the shown picture, so the box keeps its size and the case
    // is about the style alone.
    morvex::TextItem item = TextItemAt(L"again", 10, 10, 150, 80, 400);
    item.fontSize = 52;
    item.isBold = true;
    item.flipV = true;
    item.alignment = 1;
    auto page = ReEdit(item);
    ASSERT_TRUE(page);
    const int renders = page->ShadowRenders();
    auto checked = [this](const char* name) { return driver->Find<ui::ToggleButton>(name)->IsChecked() == true; };
    EXPECT_TRUE(checked("fontBold"));
    EXPECT_FALSE(checked("fontItalic"));
    EXPECT_FALSE(checked("textFlipH"));
    EXPECT_TRUE(checked("textFlipV"));
    EXPECT_TRUE(checked("textAlignmentRight"));
    EXPECT_FALSE(checked("textAlignmentLeft"));
    EXPECT_EQ(driver->Find<ui::Slider>("fontSizeSlider")->Value(), 52);
    EXPECT_EQ(page->ShadowRenders(), renders);
    ASSERT_EQ(Records().size(), 1u);

    // One click on bold turns the restored bold off.
    ASSERT_TRUE(driver->Check("TextAttr", true));
    // A click flips the button's state. If the button had not taken over the stored bold, this
    // first click would turn bold on instead of off.
    ASSERT_TRUE(driver->Click("fontBold"));
    EXPECT_FALSE(LastText().isBold);
    // Each click changes its own field. The restored flip and alignment have to survive the change
    // of weight.
    EXPECT_TRUE(LastText().flipV);
    ASSERT_TRUE(driver->Click("textFlipV"));
    EXPECT_FALSE(LastText().flipV);
    EXPECT_EQ(LastText().alignment, 1);
    ASSERT_TRUE(driver->Check("textAlignmentLeft", true));
    EXPECT_EQ(LastText().alignment, 0);
}

}  // namespace

namespace {

TEST_F(TextPageTest, AShadowLeftOnByTheLastVisitIsDrawnOnArrival) {
    OpenText();
    ASSERT_TRUE(driver->Check("Shadow", true));
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    // The flag lives in the shared source, not in the page, and so outlasts the first visit. The
    // second one starts from it.
    ASSERT_TRUE(text->ShadowIsEnabled());

    auto page = OpenText();
    // The count belongs to the new page, so 1 means a single drawing on arrival, without the lamp
    // or the Shadow button being touched.
    EXPECT_EQ(page->ShadowRenders(), 1);
    EXPECT_TRUE(LastText().shadow.shadowIsEnabled);
    EXPECT_EQ(driver->Find("TextShadow")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("lightOn")->Visibility(), ui::Visibility::Visible);
    auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(driver->Find<ui::Image>("TextShadow")->Source());
    ASSERT_TRUE(bitmap) << "the shadow the record holds is shown";
    size_t opaque = 0;
    for (uint32_t v : bitmap->CopyPixels()) opaque += (v >> 24) != 0;
    EXPECT_GT(opaque, 0u);
}

}  // namespace

namespace {

TEST_F(TextPageTest, AToolWhosePanelClosedOpensItAgainOnTheNextClick) {
    OpenText();
    const std::pair<const char*, const char*> tools[] = {{"Fonts", "fontsFlyout"},
                                                         {"TextAttr", "textAttrFlyout"},
                                                         {"Style", "styleToolsFlyout"},
                                                         {"Fill", "fillToolsFlyout"},
                                                         {"Shadow", "shadowToolsFlyout"}};
    for (const auto& [tool, panel] : tools) {
        SCOPED_TRACE(tool);
        // Click is used here rather than Check. The tool stays chosen when its panel closes, so
        // asking for the checked state again might change nothing, while a click has to reopen the
        // panel.
        ASSERT_TRUE(driver->Click(tool));
        ASSERT_TRUE(driver->IsPopupOpen(panel));
        TapPicture();
        ASSERT_FALSE(driver->IsPopupOpen(panel));
        ASSERT_TRUE(driver->Click(tool));
        EXPECT_TRUE(driver->IsPopupOpen(panel)) << "after a tap on the picture";
        // The second way to lose a panel: another one takes its place. The tool must open its own
        // again after that too.
        ASSERT_TRUE(driver->Click("fillColorButton"));
        ASSERT_FALSE(driver->IsPopupOpen(panel));
        TapPicture();
        ASSERT_TRUE(driver->Click(tool));
        EXPECT_TRUE(driver->IsPopupOpen(panel)) << "after another panel";
        // Leaves nothing open, so the next tool starts from a closed state.
        TapPicture();
    }
}

TEST_F(TextPageTest, APointerOnAHandleStretchesTheBox) {
    OpenText();
    auto box = driver->Find("textTool");
    const double width = box->Width();
    // The case goes through real pointer input at a window position, unlike Drag, which hands the
    // step straight to a named element. Here the hit test decides who gets it.
    const ui::Point p = driver->PointOf("rightCornerImage");
    driver->Press(p);
    for (int i = 1; i <= 4; ++i) driver->Move({p.X + 5 * i, p.Y});
    driver->Release({p.X + 20, p.Y});
    Settle();
    // Both sides move with the handle, so 20 of travel can add up to 40; more than 20 shows that
    // the stretch is about the centre. Had the box taken the pointer, it would have moved and kept
    // its width.
    EXPECT_GT(box->Width(), width + 20) << "the handle, not the box under it, takes the pointer";
    EXPECT_FLOAT_EQ(LastText().width, float(box->Width()));
}

}  // namespace

namespace {

// A tall picture on an upright window is seen and reached to its bottom: the
// picture's viewer covers the fit area, as on the sticker page, which ends
// above the tool row and the home and OK row.
TEST_F(TextPageTest, ThePictureViewerCoversTheFitAreaSoATallPictureIsSeenWhole) {
    // One upright and one lying window. The expected viewer is 474 x 660 in the first and 794 x
    // 340 in the second, so the lying one leaves much less height for the tall picture.
    for (const auto& [w, h] : {std::pair{480.0, 800.0}, std::pair{800.0, 480.0}}) {
        driver->Resize(w, h);
        auto page = OpenText(300, 900);
        const ui::Rect viewer = Velmora_::GetElementBounds(page->FindName("scrollViewer"));
        const ui::Rect picture = Velmora_::GetElementBounds(page->FindName("selectedImage1"));
        EXPECT_NEAR(viewer.X, 3, 0.5);
        EXPECT_NEAR(viewer.Y, 0, 0.5);
        EXPECT_NEAR(viewer.Width, w - 40 + 34, 0.5);
        EXPECT_NEAR(viewer.Height, h - 160 + 20, 0.5);
        EXPECT_GT(picture.Height, 0);
        // The viewer may be larger than the picture but must not cut it off. The next check adds
        // that the tool bar starts no higher than the picture's end.
        EXPECT_LE(picture.Y + picture.Height, viewer.Y + viewer.Height + 0.5) << "the picture's bottom is in view";
        const ui::Rect tools = Velmora_::GetElementBounds(page->FindName("textControls"));
        EXPECT_LE(picture.Y + picture.Height, tools.Y + 0.5) << "the tools lie under the picture, not over it";
        const ui::Rect box = Velmora_::GetElementBounds(page->FindName("textTool"));
        EXPECT_NEAR(box.X + box.Width / 2, picture.X + picture.Width / 2, 1) << "a new text sits on the picture";
        EXPECT_NEAR(box.Y + box.Height / 2, picture.Y + picture.Height / 2, 1);
        // Leaves the page, so the next window size gets a newly opened one.
        ASSERT_TRUE(driver->Click("homeButton"));
        Settle();
    }
}

}  // namespace

namespace {

// The box shows its whole text: a new text and a typed one grow the box
// about its centre; the record keeps the box as shown.
TEST_F(TextPageTest, TheBoxGrowsToItsWholeTextAboutItsCentre) {
    auto page = OpenText();
    // Measures the text with endless room to learn the size it wants, then compares that with the
    // box. Half a unit is allowed for rounding.
    auto fits = [&] {
        auto shown = page->FindName("TextBox");
        shown->Measure({ui::kInfinity, ui::kInfinity});
        const Velmora_::PlacedBox box = page->TextBox();
        return shown->DesiredSize().Width <= box.width + 0.5 && shown->DesiredSize().Height <= box.height + 0.5;
    };
    EXPECT_TRUE(fits()) << "the new text shows whole";
    const Velmora_::PlacedBox before = page->TextBox();
    ASSERT_TRUE(driver->TapElement("TextBox"));
    ASSERT_TRUE(driver->SetText("userText", L"Hello beautiful evening by the sea"));
    Settle();
    const Velmora_::PlacedBox after = page->TextBox();
    EXPECT_TRUE(fits()) << "typed text shows whole";
    EXPECT_GT(after.width, before.width);
    // Growing about the centre means that the left edge moves out by half of the added width. A
    // box that grew from its left edge would fail here.
    EXPECT_NEAR(after.left + after.width / 2, before.left + before.width / 2, 1) << "about its centre";
    EXPECT_NEAR(after.top + after.height / 2, before.top + before.height / 2, 1);
    // Kept in a variable because the pointer taken below leads into one of these records, and the
    // list holds them while it is in use.
    const auto all = Records();
    ASSERT_EQ(all.size(), 1u);
    const auto* text = morvex::PayloadIf<morvex::CTextInfo>(*all[0]);
    ASSERT_TRUE(text && !text->items.empty());
    EXPECT_NEAR(text->items[0].width, after.width, 0.5);
    // A larger size grows it again; a short text leaves the box as it is.
    ASSERT_TRUE(driver->SetText("userText", L"Hi"));
    Settle();
    // The whole box is compared, place and size. Growing is one way: the short text fits easily
    // and the box stays as the long one left it.
    EXPECT_EQ(page->TextBox(), after) << "the box never shrinks by itself";
}

}  // namespace

namespace {

// Upright and lying, the tool bar and the home and OK buttons lie along the
// window's bottom and take a user's clicks.
TEST_F(TextPageTest, TheBarsAreAlongTheWindowsBottomInBothOrientations) {
    for (const auto& [w, h] : {std::pair{480.0, 800.0}, std::pair{800.0, 480.0}, std::pair{1280.0, 800.0}}) {
        driver->Resize(w, h);
        auto page = OpenText();
        for (const char* name : {"textControls", "homeButton", "okButton"}) {
            const ui::Rect r = Velmora_::GetElementBounds(page->FindName(name));
            EXPECT_GE(r.X, 0) << name;
            EXPECT_LE(r.X + r.Width, w + 0.5) << name;
            EXPECT_LE(r.Y + r.Height, h + 0.5) << name;
            // The bars must lie within the lowest 170 of the window. In the 480 high window that
            // means from 310 down.
            EXPECT_GE(r.Y, h - 170) << name;
        }
        // The font panel is left open for the next click, so OK has to be reachable beside it.
        ASSERT_TRUE(driver->Check("Fonts", true)) << w;
        ASSERT_TRUE(driver->Click("okButton")) << w;
        Settle();
        EXPECT_TRUE(OnEditor());
    }
}

}  // namespace

namespace {

// The window as the painter puts it on screen, one ARGB value a pixel.
std::vector<uint32_t> PaintedWindow(ui::Window& window, int32_t w, int32_t h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    ui::paint::Painter painter;
    painter.Paint(cr, window);
    cairo_destroy(cr);
    // Cairo may hold drawing back. It has to be flushed before its memory is read directly, or the
    // copy could miss part of the window.
    cairo_surface_flush(surface);
    std::vector<uint32_t> out(size_t(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because cairo chooses the stride, which may be more than 4 bytes times the
    // width. The result has no gaps, so a pixel is found at y * w + x.
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&out[size_t(y) * w], data + size_t(y) * stride, size_t(w) * 4);
    // The data pointer belongs to the surface, so the surface goes only after the last row is
    // copied.
    cairo_surface_destroy(surface);
    return out;
}

ui::Rect OnWindow(ui::UIElement& e) {
    // Only the size is taken from the layout; the place comes from the transform to the root,
    // which covers the handles' own shifts as well. For a turned element the result is the upright
    // rectangle around it.
    const ui::Rect r = e.LayoutRect();
    return ui::GeneralTransform(e.LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

// Returns the largest difference among the three colour bytes and leaves the alpha out. For
// 0x102030 and 0x10252E the gaps are 0, 5 and 2, so it gives 5.
int ChannelGap(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// A typed text saved as PNG holds, pixel for pixel, the text the box showed:
// the same face, the same place in the box.
TEST_F(TextPageTest, TheSavedTextHasThePixelsTheBoxShowed) {
    // The case goes on to the save page, so that page has to be registered before the navigation
    // further down.
    Velmora_::RegisterPage(Velmora_::PageNames::FinalPage, [] { return std::make_shared<Velmora_::FinalPage>(); });
    Velmora_::AppSettings::Instance().SetFormat(1);  // PNG: no encoding noise
    driver->Resize(480, 800);
    text->SetFontSize(36);
    auto page = OpenText(400, 300);
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->TapElement("TextBox"));
    ASSERT_TRUE(driver->SetText("userText", L"Velmora 2027"));
    Settle();
    // Closes the text entry, so that it isn't part of the painted window.
    TapPicture();
    Settle();

    // Painted before OK, while the text page is still the one on screen. The size must match the
    // window set above, as the comparison below finds its pixels with a row length of 480.
    const std::vector<uint32_t> shown = PaintedWindow(*driver->Window(), 480, 800);
    const ui::Rect box = OnWindow(*page->FindName("textTool"));
    const ui::Rect picture = OnWindow(*page->FindName("selectedImage1"));
    // One window pixel has to be one picture pixel. At another scale the text would be resampled
    // and the two could not be compared point by point.
    ASSERT_NEAR(picture.Width, 400, 0.5) << "the picture is shown at its own size";
    // The handles and the lamp lie over the box's edges.
    std::vector<ui::Rect> over;
    // These are drawn in the window but not in the saved picture, so the places they cover are
    // collected here and left out of the comparison.
    for (const char* name : {"leftTopCornerImage", "rightTopCornerImage", "rightBottomCornerImage", "leftBottomCornerImage",
                             "leftCornerImage", "rightCornerImage", "topCornerImage", "bottomCornerImage", "lamp"})
        over.push_back(OnWindow(*page->FindName(name)));

    // Saved from the save page at the size shown.
    auto& state = AppState::Instance();
    const fs::path dir = home.Root() / "photos";
    fs::create_directories(dir);
    testsupport::WritePng(dir / "photo.png", state.sourceImage);
    // The save page works from the app's current file, so the picture is written to disk and set
    // as that file. The saved copy later carries the same name in another folder.
    state.localImageFile = std::make_shared<platform::StorageFile>(dir / "photo.png", dir, true);
    state.origImagePath = state.localImageFile->Path();
    state.imageName = L"photo.png";
    // The picture without the text. It is what the history is drawn over, and the base for telling
    // text pixels from the rest.
    const Velmora_::PixelBuffer original = state.sourceImage;
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    // The hub (a stand-in here) shows the history drawn over the picture.
    state.renderedImage = original;
    Velmora_::RunOperationsSync(nullptr, &state.renderedImage, state.history);
    Velmora_::NavigateTo(Velmora_::PageNames::FinalPage);
    Settle();
    ASSERT_EQ(driver->CurrentPageType(), Velmora_::PageNames::FinalPage);
    // A picture no larger than its shown size has one size: Save writes it at once.
    ASSERT_TRUE(driver->Click("saveButton"));
    Settle();
    const fs::path file = home.Home() / "Pictures" / "Velmora+" / "photo.png";
    ASSERT_TRUE(fs::exists(file));
    Velmora_::PixelBuffer saved;
    ASSERT_TRUE(Velmora_::LoadImageFile(std::make_shared<platform::StorageFile>(file, file.parent_path(), true), saved,
                                        nullptr, nullptr));
    ASSERT_EQ(saved.width, 400);
    ASSERT_EQ(saved.height, 300);

    // Every text pixel of the saved file inside the box, clear of the handles,
    // against the same pixel of the window.
    const auto* s = reinterpret_cast<const uint32_t*>(saved.pixels);
    const auto* o = reinterpret_cast<const uint32_t*>(original.pixels);
    size_t compared = 0;
    int worst = 0;
    // Runs over whole window pixels inside the box: the start is rounded up and the end is cut
    // down, so partly covered border pixels are left out.
    for (int32_t y = int32_t(std::ceil(box.Y)); y < int32_t(box.Bottom()); ++y)
        for (int32_t x = int32_t(std::ceil(box.X)); x < int32_t(box.Right()); ++x) {
            // From the window to the picture: the picture's corner is subtracted. With the corner
            // at 40, window column 150 is picture column 110. Points of the box outside the
            // picture are skipped on the next line.
            const int32_t px = x - int32_t(std::lround(picture.X)), py = y - int32_t(std::lround(picture.Y));
            if (px < 0 || py < 0 || px >= saved.width || py >= saved.height) continue;
            const size_t i = size_t(py) * saved.width + px;
            // A pixel counts as text when the saved file differs from the original by more than 3.
            // The final check allows the same 3 between file and window.
            if (ChannelGap(s[i], o[i]) <= 3) continue;  // no text here
            // The middle of the pixel is tested, so a pixel on the edge of a handle goes to the
            // side that holds its centre.
            const ui::Point p{x + 0.5, y + 0.5};
            if (std::any_of(over.begin(), over.end(), [&](const ui::Rect& r) { return r.Contains(p); })) continue;
            ++compared;
            worst = std::max(worst, ChannelGap(s[i], shown[size_t(y) * 480 + x]));
        }
    // Without enough text pixels the worst gap would stay at 0 and the last check would pass for
    // an empty box.
    EXPECT_GT(compared, 300u) << "the text is drawn";
    EXPECT_LE(worst, 3) << "over " << compared << " text pixels";
}

}  // namespace

// The sticker page: its record, the box by touch, the lamp and shadow, the
// styles and the catalogue, driven as a user does through the app's frame.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "PagesTestSupport.h"
#include "Data/BrushDataSource.h"
#include "Data/StickerPageDataSource.h"
#include "content/AddonsMgr.h"
#include "content/ColorPalette.h"
#include "pages/StickerPage.h"
#include "ImageFixtures.h"
#include "PackServer.h"
#include "Data/AddonsPageDataSource.h"
#include "app/DataSourceStartup.h"
#include "app/UiAccessors.h"
#include "bridge/ImageLoading.h"
#include "platform/Runtime.h"
#include "platform/Storage.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::PageNames::StickerPage;
namespace VD = Velmora_::Data;

namespace {

// A function-local static, created at the first call and shared by the cases run in one process.
// What SetUp does not set again, such as the loaded catalogue or the selected group, carries over
// from one case to the next.
std::shared_ptr<VD::StickerPageDataSource> SharedStickerSource() {
    static auto source = std::make_shared<VD::StickerPageDataSource>();
    return source;
}

// A 2:1 rectangle.
const wchar_t* const kWideShape = L"M0,0 L100,0 L100,50 L0,50 Z";

// A right triangle with its right angle at the top-left: every flip shows.
const wchar_t* const kCornerShape = L"M0,0 L100,0 L0,50 Z";

// The largest channel difference between b and a mirrored (horizontally, vertically
// or both); 256 when the sizes differ.
int MirrorDifference(const ui::WriteableBitmap& a, const ui::WriteableBitmap& b, bool horizontal, bool vertical) {
    // Both images are walked in the coordinates of b; a is read at the mirrored place. With both
    // flags false this is a plain comparison.
    const int32_t w = a.PixelWidth(), h = a.PixelHeight();
    // 256 is one more than two 8-bit channels can differ, so a wrong size or an empty image
    // exceeds any tolerance used here.
    if (w != b.PixelWidth() || h != b.PixelHeight() || w < 1 || h < 1) return 256;
    int worst = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // The mirror of column x is w - 1 - x: in a row of 4, x = 0 reads column 3. Without
            // the - 1 the first read would fall past the end of the row.
            const uint32_t p = a.PixelAt(horizontal ? w - 1 - x : x, vertical ? h - 1 - y : y), q = b.PixelAt(x, y);
            // Alpha is compared like the colours, in four steps of 8 bits. The channels become int
            // before the subtraction, because an unsigned difference would wrap around.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return worst;
}

// Antialiased edges differ a little from their mirror images.
constexpr int kEdgeTolerance = 24;

// The photo with premultiplied images laid over it, each at its whole-pixel place.
struct Layer {
    // Premultiplied pixels: Composed adds the colour channels as they are and scales just the
    // pixels below.
    std::shared_ptr<ui::WriteableBitmap> image;
    // The place is measured from the top-left of the photo, not of the canvas, so callers subtract
    // ImageOrigin first. It may be negative when the layer hangs over an edge.
    double left, top;
};
// Builds the picture a user sees on the page from its separate images, for comparison with what
// the record draws. Layers are laid in list order, so the shadow has to come before the sticker.
// The photo itself stays as it was.
std::vector<uint32_t> Composed(const Velmora_::PixelBuffer& photo, const std::vector<Layer>& layers) {
    std::vector<uint32_t> out = PixelsOf(photo);
    for (const Layer& l : layers) {
        // A place between pixels would need resampling, which this does not do. EXPECT is used
        // because an ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(l.left, std::floor(l.left));
        EXPECT_EQ(l.top, std::floor(l.top));
        for (int32_t y = 0; y < l.image->PixelHeight(); ++y)
            for (int32_t x = 0; x < l.image->PixelWidth(); ++x) {
                // The cast drops a fraction, which is exact for the whole numbers checked above,
                // negative ones included: -20.0 becomes -20.
                const int32_t px = int32_t(l.left) + x, py = int32_t(l.top) + y;
                // A layer may reach out of the photo; those pixels are skipped, as their index
                // would land in another row or outside the buffer.
                if (px < 0 || py < 0 || px >= photo.width || py >= photo.height) continue;
                const uint32_t s = l.image->PixelAt(x, y), a = s >> 24;
                uint32_t& d = out[size_t(py) * photo.width + px];
                uint32_t mixed = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    // Each channel is taken from d while d is still unchanged, which is why the
                    // mixed value is gathered separately and stored after the loop.
                    const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    // Source-over for premultiplied colour; the 127 rounds the division to the
                    // nearest value. With sc = 100, a = 128 and dc = 200 the lower part is (200 *
                    // 127 + 127) / 255 = 100, so the result is 200. The cap at 255 keeps a
                    // rounding excess from spilling into the next channel.
                    mixed |= std::min(255u, sc + (dc * (255 - a) + 127) / 255) << shift;
                }
                d = mixed;
            }
    }
    return out;
}

// The largest difference of a single channel over all pixels. Lists of different length give 256,
// more than any real difference; two empty lists give 0, so callers also check that something was
// drawn.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return worst;
}

// Packs the colour as 0xRRGGBB without its alpha, the form a palette entry has after masking with
// 0xFFFFFF.
uint32_t Rgb(const ui::Color& c) { return uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B; }

// Counts pixels, not channels: a pixel counts once if any of its channels is off by more than the
// tolerance. This lets a case allow a few stray edge pixels while holding the rest to a tight
// limit.
size_t PixelsDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (LargestDifference({a[i]}, {b[i]}) > tolerance) ++n;
    // Pixels that one list has and the other lacks count as differing, so a size mismatch cannot
    // pass as equal.
    return n + (a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

// Puts the page's data sources in place, opens the page on a test picture and reads back the
// record it writes. The cases act through the driver or the page's own methods, then compare
// elements, data source and record. Element places are in canvas units, while the record counts
// from the picture's top-left.
class StickerPageTest : public ToolPageFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below already use its app object.
        ToolPageFixture::SetUp();
        stickers = SharedStickerSource();
        // The sources go into the app's resources here, before any case opens the page.
        app->Resources()["StickerPageDataSource"] = stickers;
        // Unlike the sticker source this one is new for each case. Cases that pick from the colour
        // or texture lists call its load methods themselves.
        brushes = std::make_shared<::Data::BrushDataSource>();
        app->Resources()["BrushDataSource"] = brushes;
        // The data source is app-wide; each case starts from the same look.
        stickers->SetShapeData(kWideShape);
        // This id ends up as filePath in the record, while the outline set above it ends up as
        // data.
        stickers->SetStickerPath(L"wide");
        stickers->SetSelectedFillColorIndex(2);
        stickers->SetSelectedStrokeColorIndex(-1);
        stickers->SetSelectedShadowColorIndex(1);
        // Transparencies run from 0 to 1 here, with 1 fully opaque; the sliders show the same
        // value times 100.
        stickers->SetFillTransparency(1);
        stickers->SetStrokeTransparency(1);
        stickers->SetShadowIsEnabled(false);
        stickers->SetShadowOpacity(1);
        stickers->SetShadowBlurRadius(0);
        stickers->SetInvert(false);
        // The sign of the scale holds the flip: 1 is unflipped and -1 mirrored. A case that leaves
        // it at -1 would flip the next one without this reset.
        stickers->SetStickerScaleX(1);
        stickers->SetStickerScaleY(1);
    }

    std::shared_ptr<Velmora_::StickerPage> OpenSticker(int32_t w = 400, int32_t h = 300,
                                                       morvex::OperationPtr record = nullptr, bool reEdit = false) {
        // The picture is set before the page opens, because on arrival the page fits the sticker
        // into it and writes the first record. Without a record a new sticker is made; a record
        // together with reEdit opens that record for editing.
        SetPicture(w, h);
        return Open<Velmora_::StickerPage>(StickerPage, morvex::kOpSticker, std::move(record), reEdit);
    }
    // Returns a copy of the item, so a value read earlier can be compared after later steps have
    // replaced the record.
    static morvex::StickerItem LastSticker() {
        auto all = Records();
        // Calling back() on an empty history would be undefined, so a default item is returned and
        // the caller's expectations fail instead.
        if (all.empty()) return {};
        // The result is tested as a pointer before its items are read, so a record of another kind
        // is reported here and yields a default item.
        auto payload = morvex::PayloadIf<morvex::CStickerInfo>(*all.back());
        EXPECT_TRUE(payload && payload->items.size() == 1u) << "one sticker item per record";
        return payload && !payload->items.empty() ? payload->items.front() : morvex::StickerItem{};
    }
    // The place on the canvas, as the attached property stores it. Subtract ImageOrigin to compare
    // it with left and top of a record.
    static double LeftOf(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
    static double TopOf(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
    // Sends one manipulation step straight to the named element, whatever lies above it, and lets
    // the page settle. The result tells whether the driver could deliver the step, so callers wrap
    // it in ASSERT_TRUE.
    bool Drag(const char* name, double dx, double dy, double scale = 1, double rotation = 0) {
        ui::ManipulationDelta d;
        d.Translation = {dx, dy};
        d.Scale = scale;
        d.Rotation = rotation;
        // Kept in a variable so that the page settles before the result is returned, also when the
        // step failed.
        const bool ok = driver->ManipulateElement(name, d);
        Settle();
        return ok;
    }
    // The top-left of the shown picture in canvas coordinates. It is worked out at each call,
    // since a change of layout such as a window resize can move the picture.
    ui::Point ImageOrigin() {
        return driver->Find("selectedImage1")->TransformToVisual(driver->Find("canvas")).TransformPoint({0, 0});
    }
    // What the named image shows now.
    std::shared_ptr<ui::WriteableBitmap> Shown(const char* name) {
        // Gives null when the source is not a writeable bitmap. The shared pointer keeps the image
        // alive, so a drawing taken before a step can be compared with the one after it.
        return std::dynamic_pointer_cast<ui::WriteableBitmap>(driver->Find<ui::Image>(name)->Source());
    }

    // The content server, and the app's sources as start-up keeps them, told of installed packs.
    std::unique_ptr<testsupport::PackServer> ServePacks() {
        // The caller holds the returned server for the whole case; if it were dropped, it would be
        // destroyed before the page asks for a pack.
        auto server = std::make_unique<testsupport::PackServer>();
        auto addons = std::make_shared<::Data::AddonsPageDataSource>();
        app->Resources()["AddonsPageDataSource"] = addons;
        Velmora_::CreateAppDataSources();
        addons->LoadAddons(driver->Window()->Dispatcher());
        return server;
    }
    // The style tools panel, opened afresh from the tool bar.
    void OpenStyleTools() {
        // Going through shapeAlignment first takes the check away from styleTools, so the panel
        // opens anew even when the style tools were the last ones used.
        ASSERT_TRUE(driver->Check("shapeAlignment", true));
        ASSERT_TRUE(driver->Check("styleTools", true));
    }
    // The corner shape on a 400 x 300 picture, narrowed, moved off the centre
    // and given the fill transparency through its slider.
    void PlaceCornerSticker(double fillTransparency) {
        // The shape is set before the page opens, so the first fit already uses it. An ASSERT in a
        // helper like this one leaves just the helper; the case itself goes on.
        stickers->SetShapeData(kCornerShape);
        OpenSticker(400, 300);
        // An edge step works on both sides of the centre: the 400 x 200 box at (0, 50) becomes 320
        // wide with its left at 40. The move below takes it to (50, 30), so the box is off centre
        // but still inside the picture.
        ASSERT_TRUE(Drag("leftCornerImage", 40, 0));
        ASSERT_TRUE(Drag("ShapeFill", 10, -20));
        OpenStyleTools();
        ASSERT_TRUE(driver->Check("Fill", true));
        // The slider is in percent: 80 is stored as 0.8.
        ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", fillTransparency));
    }
    // Whether the i-th pixel of a 400-wide picture lies in the record's box.
    static bool InBox(const morvex::StickerItem& s, size_t i) {
        // Rows are 400 pixels, so the integer division gives the row: pixel 1003 is column 203 of
        // row 2.
        const double x = double(i % 400), y = double(i / 400);
        // The right and bottom sides are excluded: a box with left 50 and width 320 covers columns
        // 50 to 369. The angle is not looked at, so this suits unturned stickers.
        return x >= s.left && x < s.left + s.width && y >= s.top && y < s.top + s.height;
    }

    std::shared_ptr<VD::StickerPageDataSource> stickers;
    std::shared_ptr<::Data::BrushDataSource> brushes;
};

// Two visits to the page: the first is left by the home button and must leave no record, the
// second by OK and must keep exactly one.
TEST_F(StickerPageTest, OkKeepsOneStickerFittedAndCentredAndHomeRestoresTheHistory) {
    OpenSticker();
    ASSERT_EQ(Records().size(), 1u) << "the page writes its record on arrival";
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Records().empty());

    auto page = OpenSticker();
    const auto s = LastSticker();
    EXPECT_EQ(Records().back()->GetType(), morvex::kOpSticker);
    EXPECT_EQ(s.filePath, L"wide");
    EXPECT_EQ(s.data, kWideShape);
    // The look in the record comes from the data source as SetUp left it.
    EXPECT_EQ(s.fillColorIndex, 2);
    EXPECT_EQ(s.imageWidth, 400);
    EXPECT_EQ(s.imageHeight, 300);
    // A 2:1 shape fitted into 400 x 300 touches the left and right sides.
    EXPECT_FLOAT_EQ(s.width, 400);
    // The fit takes the smaller of 400 / 100 = 4 and 300 / 50 = 6, so the height is 50 * 4 = 200
    // and the top (300 - 200) / 2 = 50.
    EXPECT_FLOAT_EQ(s.height, 200);
    EXPECT_FLOAT_EQ(s.left, 0);
    EXPECT_FLOAT_EQ(s.top, 50);
    EXPECT_FLOAT_EQ(s.angle, 0);
    // The shadow's place is filled in although the shadow itself is off, so valid and enabled are
    // separate things.
    EXPECT_TRUE(s.shadow.shadowIsValid);
    // The shadow image has a margin of 20 on every side of the box: 400 + 40 by 200 + 40.
    EXPECT_FLOAT_EQ(s.shadow.shadowWidth, 440);
    EXPECT_FLOAT_EQ(s.shadow.shadowHeight, 240);
    EXPECT_EQ(driver->Find("shapeTool")->Visibility(), ui::Visibility::Visible);
    EXPECT_TRUE(driver->IsPopupOpen("stickersFlyout")) << "the sticker panel opens on arrival";
    EXPECT_GT(page->FillRenders(), 0);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_TRUE(AppState::Instance().isChanged);
}

// One sticker goes through an edge step, a corner step, a turn and a move. Each step starts from
// the box the one before it left, so the numbers depend on the order.
TEST_F(StickerPageTest, EdgeCornerAndMoveStepsReplaceTheOneRecord) {
    auto page = OpenSticker();
    auto box = driver->Find("shapeTool");
    const double left = LeftOf(box);
    ASSERT_TRUE(Drag("leftCornerImage", 10, 0));
    // The opposite side moves as well: 400 - 2 * 10 = 380, while the left goes in by 10 and the
    // centre stays.
    EXPECT_EQ(box->Width(), 380);
    EXPECT_DOUBLE_EQ(LeftOf(box), left + 10);
    EXPECT_FLOAT_EQ(LastSticker().width, 380);
    auto handle = std::dynamic_pointer_cast<ui::CompositeTransform>(driver->Find("rightCornerImage")->RenderTransform());
    ASSERT_TRUE(handle);
    // Handle places count from the box's top-left. The right handle sits 10 before the edge at
    // 380, and 10 above the middle at 100.
    EXPECT_EQ(handle->TranslateX, 370);
    EXPECT_EQ(handle->TranslateY, 90);

    // The right-bottom handle (360, 180) is 170, 80 from the centre: halving that halves the box.
    ASSERT_TRUE(Drag("rightBottomCornerImage", -85, -40));
    EXPECT_NEAR(box->Width(), 190, 1e-3);
    EXPECT_NEAR(box->Height(), 100, 1e-3);
    // The step runs along the line from the handle to the centre, as 85 : 40 equals 170 : 80, so
    // it scales without turning.
    EXPECT_NEAR(page->GetStickerAngle(), 0, 1e-6);

    // A quarter turn of the right-top handle about the centre.
    const auto b = page->StickerBox();
    // The handle's place is asked from the manipulator, not written as numbers, so the turn below
    // starts exactly at the handle.
    const auto offsets = Velmora_::BoxManipulator().HandleOffset(b, Velmora_::BoxManipulator::Handle::RightTop);
    const double vx = offsets.x - b.width * 0.5, vy = offsets.y - b.height * 0.5;
    // A quarter turn takes (vx, vy) to (-vy, vx), and the step is the difference of the two. From
    // (85, -40), say, the handle goes to (40, 85), a step of (-45, 125). The distance to the
    // centre stays the same, hence the unchanged size.
    ASSERT_TRUE(Drag("rightTopCornerImage", -vy - vx, vx - vy));
    EXPECT_NEAR(page->GetStickerAngle(), 90, 1e-3);
    EXPECT_NEAR(LastSticker().angle, 90, 1e-3);
    EXPECT_NEAR(box->Width(), b.width, 1e-3) << "a turn keeps the size";

    const double movedLeft = LeftOf(box), movedTop = TopOf(box);
    auto lamp = driver->Find("lamp");
    const double lampLeft = LeftOf(lamp);
    // The count is taken before the move, so a redraw caused by the move itself would show.
    const int32_t fills = page->FillRenders();
    ASSERT_TRUE(Drag("ShapeFill", -15, 5));
    EXPECT_DOUBLE_EQ(LeftOf(box), movedLeft - 15);
    EXPECT_DOUBLE_EQ(TopOf(box), movedTop + 5);
    // The lamp travels with the box, which keeps the direction and distance of the shadow.
    EXPECT_DOUBLE_EQ(LeftOf(lamp), lampLeft - 15);
    EXPECT_EQ(page->FillRenders(), fills) << "a move draws nothing";
    const auto origin = ImageOrigin();
    // The record holds the place within the picture, so the picture's own offset on the canvas is
    // taken off.
    EXPECT_NEAR(LastSticker().left, LeftOf(box) - origin.X, 1e-3);
    EXPECT_NEAR(LastSticker().top, TopOf(box) - origin.Y, 1e-3);
    EXPECT_EQ(Records().size(), 1u) << "every step replaces the one record";
}

TEST_F(StickerPageTest, PinchAndTurnOfTwoFingersOnlyMoveTheBox) {
    auto page = OpenSticker();
    auto box = driver->Find("shapeTool");
    const auto before = page->StickerBox();
    // A step that carries everything at once: a move of (4, 6), a doubling and a turn of 45
    // degrees. Of these the move alone may reach the box.
    ASSERT_TRUE(Drag("ShapeFill", 4, 6, 2.0, 45));
    const auto after = page->StickerBox();
    EXPECT_DOUBLE_EQ(after.left, before.left + 4);
    EXPECT_DOUBLE_EQ(after.top, before.top + 6);
    EXPECT_DOUBLE_EQ(after.width, before.width);
    EXPECT_DOUBLE_EQ(after.rotation, before.rotation);
    // The same for a corner handle: without a translation the scale and rotation of the gesture
    // must leave the box as it is.
    ASSERT_TRUE(Drag("rightBottomCornerImage", 0, 0, 3.0, 30));
    EXPECT_DOUBLE_EQ(box->Width(), before.width) << "only the translation of a step counts";
}

// Checks the two alignment buttons and, between them, that a run of corner steps leads to a single
// drawing.
TEST_F(StickerPageTest, FitAndStretchResetTheBoxAndTheCornerTimerDrawsOnce) {
    auto page = OpenSticker();
    auto box = driver->Find("shapeTool");
    ASSERT_TRUE(driver->Check("shapeAlignment", true));
    ASSERT_TRUE(driver->Click("shapeStretchToImage"));
    Settle();
    EXPECT_FLOAT_EQ(LastSticker().width, 400);
    // Stretching ignores the shape's 2:1 form and takes the whole 400 x 300 picture.
    EXPECT_FLOAT_EQ(LastSticker().height, 300);
    EXPECT_FLOAT_EQ(LastSticker().left, 0);
    EXPECT_FLOAT_EQ(LastSticker().top, 0);

    // Corner steps restart the half-second timer: one draw after the last one.
    ui::ManipulationDelta d;
    // These steps go to the driver directly and not through Drag, so no Settle comes between them.
    d.Translation = {-10, -10};
    const int32_t fills = page->FillRenders();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver->ManipulateElement("rightBottomCornerImage", d));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Running until idle does not pass the timer's half second, so nothing has been drawn yet.
    EXPECT_EQ(page->FillRenders(), fills);
    // 0.6 seconds is just past the timer's half second, counted from the last step.
    driver->Advance(ui::TimeSpan::FromSeconds(0.6));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(page->FillRenders(), fills + 1);

    // Another tool is checked in between, so that the alignment panel with the fit button opens
    // again.
    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Check("shapeAlignment", true));
    ASSERT_TRUE(driver->Click("shapeFitToImage"));
    Settle();
    EXPECT_EQ(box->Width(), 400);
    EXPECT_EQ(box->Height(), 200);
    EXPECT_EQ(page->GetStickerAngle(), 0);

    page->SetStickerAspect(0.5);
    // Setting the aspect keeps the height and takes the width from it, 200 * 0.5 = 100. It does
    // not fit the box into the picture again, which would give 150 x 300.
    EXPECT_EQ(box->Width(), 100);
    EXPECT_EQ(box->Height(), 200);
    EXPECT_FLOAT_EQ(LastSticker().width, 100);
}

// The shadow's centre mirrors the lamp's centre through the centre of the box.
TEST_F(StickerPageTest, TheLampCastsTheShadowOppositeTheSticker) {
    auto page = OpenSticker();
    page->ToggleShadow();
    EXPECT_TRUE(stickers->ShadowIsEnabled());
    EXPECT_TRUE(LastSticker().shadow.shadowIsEnabled);
    EXPECT_EQ(driver->Find("ShapeShadow")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("lightOn")->Visibility(), ui::Visibility::Visible);
    // The lamp straight above the centre at distance 100.
    auto box = driver->Find("shapeTool"), lamp = driver->Find("lamp"), shadow = driver->Find("ShapeShadow");
    const double bx = LeftOf(box) + box->Width() * 0.5, by = TopOf(box) + box->Height() * 0.5;
    const double lx = LeftOf(lamp) + lamp->Width() * 0.5, ly = TopOf(lamp) + lamp->Height() * 0.5;
    // A drag is relative, so the step is the wanted centre less the present one. The lamp's centre
    // lands on (bx, by - 100).
    ASSERT_TRUE(Drag("lamp", bx - lx, by - 100 - ly));
    EXPECT_NEAR(LeftOf(shadow) + shadow->Width() * 0.5, bx, 1e-6);
    // The lamp 100 above the centre puts the shadow 100 below it.
    EXPECT_NEAR(TopOf(shadow) + shadow->Height() * 0.5, by + 100, 1e-6);
    // The margin of 20 on each side shows in the element just as it does in the record.
    EXPECT_EQ(shadow->Width(), box->Width() + 40);
    EXPECT_EQ(shadow->Height(), box->Height() + 40);
    page->ToggleShadow();
    EXPECT_FALSE(LastSticker().shadow.shadowIsEnabled);
    EXPECT_EQ(driver->Find("ShapeShadow")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(driver->Find("lightOff")->Visibility(), ui::Visibility::Visible);
}

// Writes a record, changes its picture size as if it had been made on a smaller picture, spoils
// the data source and opens the record again. What the page then shows has to come from the
// record.
TEST_F(StickerPageTest, ReEditingRestoresTheBoxScaledToTheShownPicture) {
    auto page = OpenSticker();
    // Both sides come in by 20, which makes the box 360 wide.
    ASSERT_TRUE(Drag("rightCornerImage", -20, 0));
    page->SetStickerAngle(30);
    page->ToggleShadow();
    stickers->SetShadowBlurRadius(3);
    stickers->SetStickerScaleX(-1);
    // Setting the blur or a flip in the data source does not write the record by itself; the
    // commit does.
    page->CommitSticker();
    auto written = LastSticker();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();

    // Made on a picture half as wide as now: the box doubles, the blur stays.
    written.imageWidth = 200;
    // With 200 x 150 against the 400 x 300 shown now, the scale is 400 / 200 = 2, so the box comes
    // back 720 wide, larger than the picture.
    written.imageHeight = 150;
    auto record = morvex::CStickerInfo::Create({written}, 0, 0);
    // The history then holds nothing but the changed record, so the count of one further down
    // shows that it was replaced.
    AppState::Instance().history.Clear();
    AppState::Instance().history.Add(record);
    // The data source is shared, so it is given other values here; otherwise the old ones would
    // still be there and the expectations would hold without any restoring.
    stickers->SetShapeData(L"M0,0 L10,0 L10,10 Z");
    stickers->SetStickerScaleX(1);
    stickers->SetShadowBlurRadius(0);
    auto again = OpenSticker(400, 300, record, true);
    auto box = driver->Find("shapeTool");
    EXPECT_NEAR(box->Width(), 2 * written.width, 1e-3);
    EXPECT_NEAR(LeftOf(box) - ImageOrigin().X, 2 * written.left, 1e-3);
    EXPECT_NEAR(again->GetStickerAngle(), 30, 1e-6);
    EXPECT_EQ(stickers->ShapeData(), kWideShape);
    EXPECT_EQ(stickers->StickerScaleX(), -1);
    // Editing again takes the blur as recorded. This differs from a window resize, which scales it
    // with the picture.
    EXPECT_DOUBLE_EQ(stickers->ShadowBlurRadius(), 3);
    EXPECT_TRUE(stickers->ShadowIsEnabled());
    ASSERT_EQ(Records().size(), 1u) << "editing again replaces the record";
    const auto s = LastSticker();
    EXPECT_NEAR(s.width, 2 * written.width, 1e-3);
    // The shadow keeps its centre; its margin stays 20 at any scale.
    EXPECT_NEAR(s.shadow.shadowLeft + s.shadow.shadowWidth * 0.5,
                2 * (written.shadow.shadowLeft + written.shadow.shadowWidth * 0.5), 1e-2);
    // 2 * 360 + 40 = 760. Doubling the recorded shadow width of 400 would wrongly double the
    // margin too and give 800.
    EXPECT_NEAR(s.shadow.shadowWidth, 2 * written.width + 40, 1e-3);
    EXPECT_TRUE(s.flipH);
    // The record is written anew in the units of the picture shown now, so its size is 400 and no
    // longer 200.
    EXPECT_FLOAT_EQ(s.imageWidth, 400);
}

// A record whose item list is empty gives the page nothing to restore. It then takes the look from
// the data source and puts a fitted sticker in place of the empty record.
TEST_F(StickerPageTest, ARecordWithoutAStickerItemIsEditedAsANewSticker) {
    auto empty = morvex::CStickerInfo::Create({}, 0, 0);
    SetPicture(400, 300);
    AppState::Instance().history.Add(empty);
    auto page = Open<Velmora_::StickerPage>(StickerPage, morvex::kOpSticker, empty, true);
    ASSERT_TRUE(page);
    // Still one record: the empty one was replaced, not followed by a second.
    ASSERT_EQ(Records().size(), 1u);
    const auto s = LastSticker();
    EXPECT_FLOAT_EQ(s.width, 400) << "a new sticker fitted into the picture";
    EXPECT_EQ(s.data, kWideShape);
}

// Applies presets with different features one after another and checks the record, the lamp and
// the shown elements after each.
TEST_F(StickerPageTest, StylePresetsSetTheRecordExactly) {
    auto page = OpenSticker(600, 400);
    ASSERT_TRUE(stickers->FindStyleItem(L"100013")) << "the styles load with the catalogue";
    // The styles panel lists the twenty presets in order.
    page->OpenStylesPanel();
    ASSERT_TRUE(driver->IsPopupOpen("stylesFlyout"));
    auto styles = driver->Find<ui::ListViewBase>("stylesGridView");
    EXPECT_EQ(styles->Width(), driver->Window()->Bounds().Width);
    const auto listed = styles->ShownItems();
    ASSERT_EQ(listed.size(), 20u);
    // The list follows the ids: position 13 holds 100013, which the click below relies on.
    EXPECT_EQ(listed[13], stickers->FindStyleItem(L"100013"));
    ASSERT_TRUE(driver->ClickItem("stylesGridView", 13));
    Settle();
    const auto s = LastSticker();
    // The preset's own colour indices reach the record unchanged, replacing the ones from SetUp.
    EXPECT_EQ(s.fillColorIndex, 102);
    EXPECT_EQ(s.strokeColorIndex, 71);
    EXPECT_EQ(s.shadow.shadowColorIndex, 199);
    EXPECT_FLOAT_EQ(s.fillTransparency, 1);
    EXPECT_FLOAT_EQ(s.strokeTransparency, 1);
    EXPECT_FLOAT_EQ(s.shadow.shadowTransparency, 0.77f);
    EXPECT_TRUE(s.shadow.shadowIsEnabled);
    EXPECT_FALSE(s.invert);
    // Offsets and blur are in units of a 120-wide picture.
    auto lamp = driver->Find("lamp"), image = driver->Find("selectedImage1");
    // The scale from preset units to the shown picture. If the picture were 480 wide, k would be 4
    // and a blur of 0.354386 would become 1.417544.
    const double k = image->Width() / 120;
    EXPECT_FLOAT_EQ(s.shadow.shadowBlurRadius, float(k * 0.354386));

    // Style 1: blur 2 and the lamp 5 left of and above the picture centre, both scaled.
    page->ApplyStyle(stickers->FindStyleItem(L"100001"));
    EXPECT_NEAR(stickers->ShadowBlurRadius(), 2 * k, 1e-5);
    const auto origin = ImageOrigin();
    // A lamp is placed by its top-left corner, so half its width is added to compare centres. The
    // preset's offset counts from the picture's centre, not the sticker's.
    EXPECT_NEAR(LeftOf(lamp) + lamp->Width() * 0.5, origin.X + image->Width() * 0.5 - 5 * k, 1e-4);
    EXPECT_NEAR(TopOf(lamp) + lamp->Height() * 0.5, origin.Y + image->Height() * 0.5 - 5 * k, 1e-4);
    // The trace has blur 2 and offsets 5, 5 in the preset's own units, not multiplied by k as on
    // the page.
    EXPECT_NE(page->TraceStyle().find(L"addStyle(x, 0, 1, 1, 1, 1, 0.7, true, 1, 2, false, 5, 5);"), std::wstring::npos)
        << std::string(page->TraceStyle().begin(), page->TraceStyle().end());

    // A style with its shadow off hides the shadow shown.
    page->ApplyStyle(stickers->FindStyleItem(L"100000"));
    // Style 1 before it had the shadow on, so this shows that a preset also switches it off.
    EXPECT_FALSE(LastSticker().shadow.shadowIsEnabled);
    EXPECT_EQ(driver->Find("ShapeShadow")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(driver->Find("lightOff")->Visibility(), ui::Visibility::Visible);

    // An inverting style: the photo only inside the box, the lamp hidden.
    page->ApplyStyle(stickers->FindStyleItem(L"100002"));
    EXPECT_TRUE(LastSticker().invert);
    EXPECT_EQ(driver->Find("InvertFill")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("lamp")->Visibility(), ui::Visibility::Collapsed);
    // The clip on the picture is what limits the photo to the box while inverted.
    EXPECT_TRUE(driver->Find("selectedImage1")->Clip());
}

// Goes through the geometry and style panels in turn. Each control is checked first, because its
// panel must be open before the buttons and sliders in it can be used.
TEST_F(StickerPageTest, FlipsInvertAndTransparencyControls) {
    auto page = OpenSticker();
    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("textFlipH"));
    EXPECT_EQ(stickers->StickerScaleX(), -1);
    EXPECT_FALSE(LastSticker().flipH) << "a flip is recorded at the next commit";
    ASSERT_TRUE(driver->Click("textFlipV"));
    // The flips wait in the data source until a commit; one call writes both.
    page->CommitSticker();
    EXPECT_TRUE(LastSticker().flipH);
    EXPECT_TRUE(LastSticker().flipV);

    // The shadow is turned on first, so that inverting has something to switch off.
    page->ToggleShadow();
    ASSERT_TRUE(driver->Click("shapeInvert"));
    EXPECT_TRUE(LastSticker().invert);
    EXPECT_FALSE(stickers->ShadowIsEnabled()) << "invert turns the shadow off";
    EXPECT_EQ(driver->Find("lamp")->Visibility(), ui::Visibility::Collapsed);

    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Fill", true));
    EXPECT_TRUE(driver->IsPopupOpen("fillToolsFlyout"));
    // One step below full is enough: the picture under the cover is shown as soon as the fill is
    // not fully opaque, and hidden again at 100.
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 99));
    EXPECT_EQ(driver->Find("InvertSelectedImage")->Visibility(), ui::Visibility::Visible);
    EXPECT_FLOAT_EQ(LastSticker().fillTransparency, 0.99f);
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 100));
    EXPECT_EQ(driver->Find("InvertSelectedImage")->Visibility(), ui::Visibility::Collapsed);

    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("shapeInvert"));
    // Turning invert off brings back the lamp and removes the clip, but the shadow has to be
    // switched on again by the user.
    EXPECT_FALSE(LastSticker().invert);
    EXPECT_FALSE(stickers->ShadowIsEnabled()) << "invert off leaves the shadow off";
    EXPECT_EQ(driver->Find("lamp")->Visibility(), ui::Visibility::Visible);
    EXPECT_FALSE(driver->Find("selectedImage1")->Clip());

    // With the shadow off the sliders still store their values.
    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Stroke", true));
    // Fill and stroke share this slider. With Stroke checked the value goes to the stroke,
    // whatever the slider's name says.
    ASSERT_TRUE(driver->SetSlider("fillTransparencySlider", 40));
    EXPECT_FLOAT_EQ(LastSticker().strokeTransparency, 0.4f);
    const int32_t shadows = page->ShadowRenders();
    stickers->SetShadowIsEnabled(false);
    page->RenderShadowPreview();
    // With the shadow off a request for its preview returns without drawing, so the count stays.
    EXPECT_EQ(page->ShadowRenders(), shadows);
}

// Checks where the panels open, that one closes another, and which storyboard brings each of them
// in.
TEST_F(StickerPageTest, PanelsSitOverTheirButtons) {
    auto page = OpenSticker();
    const double W = driver->Window()->Bounds().Width;
    EXPECT_EQ(driver->Find("stickersFlyout")->Width(), W);
    EXPECT_EQ(LeftOf(driver->Find("stickersFlyout")), 0);
    ASSERT_TRUE(driver->Check("shapeAlignment", true));
    EXPECT_TRUE(driver->IsPopupOpen("alignmentToolsFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("stickersFlyout")) << "one panel at a time";
    auto popup = driver->Find("alignmentToolsFlyout");
    const ui::Rect anchor = Velmora_::GetElementBounds(driver->Find("shapeAlignment"));
    // The panel's bottom edge rests on the button's top: for a button at 700 and a panel 120 high
    // the top is 580.
    EXPECT_DOUBLE_EQ(TopOf(popup), anchor.Y - popup->Height());
    // Centred over the button but held inside the left edge: with the button's centre at 70 and a
    // panel 200 wide, 70 - 100 = -30 becomes 0.
    EXPECT_DOUBLE_EQ(LeftOf(popup), std::max(0.0, anchor.X + anchor.Width * 0.5 - popup->Width() * 0.5));
    page->PlaceFlyout(nullptr, "geometryToolsFlyout");
    auto g = driver->Find("geometryToolsFlyout");
    // Without a button to sit over, the panel is centred in the window.
    EXPECT_DOUBLE_EQ(LeftOf(g), W * 0.5 - g->Width() * 0.5);
    EXPECT_FALSE(driver->IsPopupOpen("alignmentToolsFlyout"));

    // Each tool panel slides in with its own storyboard.
    const std::pair<const char*, const char*> opened[] = {
        {"shapeAlignment", "animOpenAlignmentTools"}, {"shapeGeometry", "animOpenGeometryTools"},
        {"styleTools", "animOpenStyleTools"},         {"Fill", "animOpenFillTools"},
        {"styleTools", "animOpenStyleTools"},         {"Shadow", "animOpenShadowTools"}};
    for (const auto& [toggle, storyboard] : opened) {
        // Fill and Shadow are reached through the style tools, so styleTools comes before each of
        // them. Checking shapeAlignment first lets the style panel open anew the second time.
        if (std::string(toggle) == "styleTools") {
            ASSERT_TRUE(driver->Check("shapeAlignment", true));
        }
        ASSERT_TRUE(driver->Check(toggle, true)) << toggle;
        const auto names = driver->BegunStoryboardNames();
        // The name is looked for anywhere in the list, since other storyboards may have begun as
        // well.
        EXPECT_NE(std::find(names.begin(), names.end(), storyboard), names.end()) << storyboard;
    }
}

// Being offline makes an attempted download visible: the message about internet access appears for
// a missing pack, and must not appear for the built-in group.
TEST_F(StickerPageTest, APackStickerIsOfferedWhenMissingAndTheBuiltInGroupNeverDownloads) {
    auto page = OpenSticker();
    auto builtIn = std::make_shared<VD::StickerPageDataGroup>(L"Stickers", L"Stickers", L"", L"");
    page->OnStickerGroupPicked(builtIn);
    // The group is selected whether or not its pack can be fetched, as the same check on the pack
    // shows further down.
    EXPECT_EQ(stickers->SelectedGroup(), builtIn);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));

    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    auto pack = std::make_shared<VD::StickerPageDataGroup>(L"stickerpack9", L"Pack", L"", L"");
    page->OnStickerGroupPicked(pack);
    EXPECT_EQ(stickers->SelectedGroup(), pack);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    // The status must not stay visible after the failed attempt, as it would look like a running
    // download.
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    // The connectivity is set for the whole process, so it is put back before anything else runs.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);

    // A sticker of the group: the box takes the new shape's size, unturned.
    page->SetStickerAngle(20);
    auto item = std::make_shared<VD::StickerPageDataItem>(L"tall", L"tall", L"", L"");
    // A 50 x 100 outline in a 400 x 300 picture is limited by the height: min(8, 3) = 3, so the
    // box becomes 150 x 300.
    item->SetShapeData(L"M0,0 L50,0 L50,100 L0,100 Z");
    page->OnStickerPicked(item);
    const auto s = LastSticker();
    EXPECT_EQ(s.filePath, L"tall");
    EXPECT_FLOAT_EQ(s.height, 300);
    EXPECT_FLOAT_EQ(s.width, 150);
    EXPECT_FLOAT_EQ(s.angle, 0);
}

// Compares the record's box with the pixels that really changed, on a source image whose size may
// differ from the size shown on the page.
TEST_F(StickerPageTest, TheAppliedRecordDrawsTheStickerInsideTheBox) {
    auto page = OpenSticker(1200, 900);
    ASSERT_TRUE(Drag("leftCornerImage", 100, 0));
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    const auto s = LastSticker();
    ASSERT_GT(s.imageWidth, 0);
    const auto source = PixelsOf(AppState::Instance().sourceImage);
    const auto drawn = Replayed();
    ASSERT_EQ(source.size(), drawn.size());
    const int32_t w = AppState::Instance().sourceImage.width;
    // The record is in units of the shown picture, so its values are multiplied up to source
    // pixels. Width and height have their own factors, as rounding may make them differ slightly.
    const double sx = w / s.imageWidth, sy = AppState::Instance().sourceImage.height / s.imageHeight;
    const auto [minX, minY, maxX, maxY] = ChangedBounds(source, drawn, w);
    // A negative maximum means that no pixel changed; the bounds below would then say nothing.
    ASSERT_GE(maxX, 0) << "the sticker was drawn";
    EXPECT_NEAR(minX, s.left * sx, 3);
    EXPECT_NEAR(maxX, (s.left + s.width) * sx, 3);
    EXPECT_NEAR(minY, s.top * sy, 3);
    EXPECT_NEAR(maxY, (s.top + s.height) * sy, 3);
}

// A resize shows the picture at another size, and the sticker has to keep its place relative to
// it.
TEST_F(StickerPageTest, AWindowSizeChangeRescalesTheBoxAndTheBlurToTheNewPicture) {
    auto page = OpenSticker(1200, 900);
    page->ToggleShadow();
    stickers->SetShadowBlurRadius(4);
    // Puts the blur and the shadow into the record, which the data source's setter alone does not
    // do.
    page->CommitSticker();
    const auto before = LastSticker();
    // Read before the resize, as the element shows just its present width afterwards.
    const double shownWidth = driver->Find("selectedImage1")->Width();
    // Half as wide a window: the box, its place and the blur halve with the picture.
    driver->Resize(260, 800);
    Settle();
    EXPECT_EQ(page->ResizeReplays(), 1);
    const double scale = driver->Find("selectedImage1")->Width() / shownWidth;
    // Makes sure the picture really became smaller; with a scale of 1 the checks below would pass
    // without any rescaling.
    ASSERT_LT(scale, 0.9);
    auto box = driver->Find("shapeTool");
    EXPECT_NEAR(box->Width(), before.width * scale, 1.0);
    EXPECT_NEAR(LeftOf(box) - ImageOrigin().X, before.left * scale, 1.0);
    // Here the blur scales with the picture, 4 * scale, unlike when a record is opened again.
    EXPECT_NEAR(stickers->ShadowBlurRadius(), 4 * scale, 0.05);
    ASSERT_EQ(Records().size(), 1u);
}

TEST_F(StickerPageTest, TheColourGoesToTheCheckedTarget) {
    auto page = OpenSticker();
    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Shadow", true));
    // Target 2 is the shadow; checking a tool is what decides where the next picked colour goes.
    EXPECT_EQ(page->ColorTarget(), 2);
    EXPECT_TRUE(stickers->ShadowIsEnabled()) << "the shadow tools turn the shadow on";
    EXPECT_TRUE(driver->IsPopupOpen("shadowToolsFlyout"));
    page->OnColorPicked(7);
    EXPECT_EQ(LastSticker().shadow.shadowColorIndex, 7);
    // The way through shapeAlignment and back opens the style tools again, from which the next
    // target is chosen.
    ASSERT_TRUE(driver->Check("shapeAlignment", true));
    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Stroke", true));
    page->OnColorPicked(4);
    EXPECT_EQ(LastSticker().strokeColorIndex, 4);
    ASSERT_TRUE(driver->Check("shapeAlignment", true));
    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Fill", true));
    page->OnColorPicked(5);
    // Read after all three picks, so it also shows that a later pick leaves the other two colours
    // alone.
    const auto s = LastSticker();
    EXPECT_EQ(s.fillColorIndex, 5);
    EXPECT_EQ(s.strokeColorIndex, 4);
    EXPECT_EQ(s.shadow.shadowColorIndex, 7);
    // The colour buttons show the chosen colours.
    auto fill = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find<ui::Control>("fillColorButton")->Background());
    auto stroke = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find<ui::Control>("strokeColorButton")->Background());
    ASSERT_TRUE(fill && stroke);
    // The palette value is masked because Rgb leaves out the alpha.
    EXPECT_EQ(Rgb(fill->GetColor()), morvex::ColorPalette::GetInstance().GetColor(5) & 0xFFFFFF);
    EXPECT_EQ(Rgb(stroke->GetColor()), morvex::ColorPalette::GetInstance().GetColor(4) & 0xFFFFFF);
}

TEST_F(StickerPageTest, AFlipMirrorsTheShownStickerAtOnceAndReachesTheRecordAtTheNextCommit) {
    // The wide rectangle from SetUp looks the same after a flip, so a shape without symmetry is
    // needed, and it must be set before the page opens.
    stickers->SetShapeData(kCornerShape);
    auto page = OpenSticker();
    ASSERT_TRUE(driver->Check("styleTools", true));
    ASSERT_TRUE(driver->Check("Shadow", true));
    Settle();
    auto style = stickers->FindStyleItem(L"100000");
    ASSERT_TRUE(style);
    // The first call asks for the thumbnail and Settle lets it be drawn; the call after that
    // returns the finished image.
    style->Image();
    Settle();
    // The images of the start are kept as the reference for every flip below. This relies on the
    // page putting a new image in place at a redraw and not drawing into the old one.
    const auto fill = Shown("ShapeFill"), shadow = Shown("ShapeShadow");
    const auto thumbnail = std::dynamic_pointer_cast<ui::WriteableBitmap>(style->Image());
    ASSERT_TRUE(fill && shadow && thumbnail);
    // Checks the test's own shape: a picture close to its own mirror image would let the flip
    // comparisons pass even without a flip.
    ASSERT_GT(MirrorDifference(*fill, *fill, true, false), 100) << "the shape is not symmetric";
    const auto before = LastSticker();

    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("textFlipH"));
    Settle();
    EXPECT_EQ(stickers->StickerScaleX(), -1);
    EXPECT_LE(MirrorDifference(*fill, *Shown("ShapeFill"), true, false), kEdgeTolerance);
    EXPECT_LE(MirrorDifference(*shadow, *Shown("ShapeShadow"), true, false), kEdgeTolerance);
    style->Image();
    Settle();
    auto flippedThumbnail = std::dynamic_pointer_cast<ui::WriteableBitmap>(style->Image());
    ASSERT_TRUE(flippedThumbnail);
    EXPECT_NE(flippedThumbnail, thumbnail) << "the style thumbnails are drawn again";
    EXPECT_LE(MirrorDifference(*thumbnail, *flippedThumbnail, true, false), kEdgeTolerance);
    EXPECT_FALSE(LastSticker().flipH) << "the record follows at the next commit";
    EXPECT_EQ(LastSticker().left, before.left);

    ASSERT_TRUE(driver->Click("textFlipV"));
    Settle();
    // Both flips are on now, so the start image is mirrored in both directions.
    EXPECT_LE(MirrorDifference(*fill, *Shown("ShapeFill"), true, true), kEdgeTolerance);
    EXPECT_LE(MirrorDifference(*shadow, *Shown("ShapeShadow"), true, true), kEdgeTolerance);
    // A small move is enough to commit, and with it both flips reach the record.
    ASSERT_TRUE(Drag("ShapeFill", 3, 0));
    EXPECT_TRUE(LastSticker().flipH);
    EXPECT_TRUE(LastSticker().flipV);

    // Flipped back: the drawing is the one of the start, mirrored top to bottom only.
    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("textFlipH"));
    Settle();
    // The horizontal flip is undone while the vertical one remains, so the comparison mirrors top
    // to bottom alone.
    EXPECT_LE(MirrorDifference(*fill, *Shown("ShapeFill"), false, true), kEdgeTolerance);
    ASSERT_TRUE(Drag("ShapeFill", -3, 0));
    EXPECT_FALSE(LastSticker().flipH);
    EXPECT_TRUE(LastSticker().flipV);
}

// Sets every part of the look through the controls, composes what the page shows and compares it
// pixel by pixel with the picture drawn from the history.
TEST_F(StickerPageTest, ThePictureOnThePageAtOkIsWhatTheCommandLineApplyDraws) {
    brushes->SetDispatcher(driver->Window()->Dispatcher());
    // The colour list has to be loaded before the clicks on its items; the position in the list is
    // the palette index checked below.
    brushes->LoadColors();
    PlaceCornerSticker(80);
    OpenStyleTools();
    ASSERT_TRUE(driver->Click("fillColorButton"));
    ASSERT_TRUE(driver->IsPopupOpen("colorsFlyout"));
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 5));
    OpenStyleTools();
    ASSERT_TRUE(driver->Check("Stroke", true));
    OpenStyleTools();
    ASSERT_TRUE(driver->Click("strokeColorButton"));
    ASSERT_TRUE(driver->ClickItem("colorsGridView", 9));
    OpenStyleTools();
    ASSERT_TRUE(driver->Check("Shadow", true));
    ASSERT_TRUE(driver->SetSlider("shadowOpacitySlider", 60));
    // This slider counts in hundredths: 300 is stored as a blur of 3.
    ASSERT_TRUE(driver->SetSlider("shadowBlurRadiusSlider", 300));
    // The lamp 30 left of and 40 above the sticker's centre.
    auto box = driver->Find("shapeTool"), lamp = driver->Find("lamp"), shadow = driver->Find("ShapeShadow");
    const double bx = LeftOf(box) + box->Width() * 0.5, by = TopOf(box) + box->Height() * 0.5;
    // The offset of (-30, -40) puts the shadow 30 to the right and 40 down. Whole numbers keep the
    // images on whole pixels, as Composed expects.
    ASSERT_TRUE(Drag("lamp", bx - 30 - (LeftOf(lamp) + lamp->Width() * 0.5), by - 40 - (TopOf(lamp) + lamp->Height() * 0.5)));
    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("textFlipH"));
    // Commits the flip, which is not in the record yet, and moves the box from (50, 30) to (52,
    // 32).
    ASSERT_TRUE(Drag("ShapeFill", 2, 2));
    const auto s = LastSticker();
    ASSERT_TRUE(s.flipH && s.shadow.shadowIsEnabled);
    EXPECT_EQ(s.strokeColorIndex, 9);
    EXPECT_EQ(s.fillColorIndex, 5);
    EXPECT_FLOAT_EQ(s.fillTransparency, 0.8f);
    EXPECT_FLOAT_EQ(s.shadow.shadowBlurRadius, 3);

    // What the page shows: the working picture, the shadow, the sticker.
    const auto origin = ImageOrigin();
    // Taken before OK, because the page and its images are left behind after that. The shadow is
    // listed first, so the sticker lies over it.
    const auto shown = Composed(AppState::Instance().renderedImage,
                                {{Shown("ShapeShadow"), LeftOf(shadow) - origin.X, TopOf(shadow) - origin.Y},
                                 {Shown("ShapeFill"), LeftOf(box) - origin.X, TopOf(box) - origin.Y}});
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    ASSERT_TRUE(OnEditor());
    const auto applied = CommandLineApply(AppState::Instance().history, AppState::Instance().sourceImage);
    // Both ways of replaying the history must agree to the last bit; tolerances are for the page's
    // view only.
    EXPECT_EQ(applied, Replayed());
    ASSERT_EQ(applied.size(), shown.size());
    EXPECT_NE(applied, PixelsOf(AppState::Instance().sourceImage)) << "the sticker was drawn";
    // The shown sticker is clipped to its box, where the drawn outline
    // spills over by half its width: the band along the box is left out.
    std::vector<uint32_t> inside, outside, appliedInside, appliedOutside;
    for (size_t i = 0; i < applied.size(); ++i) {
        const double x = double(i % 400), y = double(i / 400);
        const bool in = InBox(s, i);
        // In the 12 pixels around the box the drawn pixel is put on both sides of the comparison,
        // so it matches itself. With the box at 52 and 320 wide the band reaches from column 40 to
        // 383.
        const bool band = x >= s.left - 12 && x < s.left + s.width + 12 && y >= s.top - 12 && y < s.top + s.height + 12;
        (in ? inside : outside).push_back(in || !band ? shown[i] : applied[i]);
        (in ? appliedInside : appliedOutside).push_back(applied[i]);
    }
    // Drawn straight onto the photo or first into the box's own image, the
    // outline's antialiased ends round a little differently.
    EXPECT_LE(LargestDifference(appliedInside, inside), 16);
    // The limit of 16 above allows for single edge pixels; this one makes sure that no more than
    // ten use it.
    EXPECT_LE(PixelsDiffering(appliedInside, inside, 2), 10u);
    EXPECT_LE(LargestDifference(appliedOutside, outside), 2);
}

TEST_F(StickerPageTest, APackStickerIsUsableOnceItsPackIsInstalled) {
    const auto server = ServePacks();
    auto& mgr = morvex::CAddonsMgr::GetInstance();
    // The add-on manager is one for the whole process, so the case first makes sure the pack is
    // really missing. It marks it as missing again at its end.
    ASSERT_FALSE(mgr.IsInstalled("stickers3"));
    OpenSticker();
    auto pack = stickers->FindGroupById(L"stickers3");
    ASSERT_TRUE(pack) << "every sticker pack is offered";
    // The pack is listed before it is installed, but without stickers; these come with the
    // download.
    EXPECT_EQ(pack->Items()->Size(), 0u);
    const int found = stickers->AllStickers()->IndexOf(pack);
    ASSERT_GE(found, 0);

    ASSERT_TRUE(driver->ClickItem("stickerGroupsGridView", size_t(found)));
    // Checked before the event loop runs on, while the download is still under way.
    EXPECT_EQ(pack->Description(), L"Downloading...");
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(stickers->SelectedGroup(), pack);
    // The download goes through the content server, hence the generous limit of 60 seconds.
    ASSERT_TRUE(driver->RunUntilIdle(std::chrono::seconds(60)));
    Settle();
    EXPECT_TRUE(mgr.IsInstalled("stickers3"));
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    EXPECT_FALSE(pack->ProgressVisible());
    ASSERT_GT(pack->Items()->Size(), 0u) << "the pack's stickers are listed";
    for (const auto& item : pack->Items()->Items()) EXPECT_FALSE(item->ShapeData().empty()) << item->UniqueId();
    // Installed: a tap only shows the group again.
    ASSERT_TRUE(driver->ClickItem("stickerGroupsGridView", size_t(found)));
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);

    // The grid lists the stickers of the selected group, so its first item is the pack's first
    // item.
    const auto chosen = pack->Items()->GetAt(0);
    ASSERT_TRUE(driver->ClickItem("stickerGridView", 0));
    Settle();
    const auto s = LastSticker();
    // The record keeps the outline itself beside the sticker's id.
    EXPECT_EQ(s.filePath, chosen->UniqueId());
    EXPECT_EQ(s.data, chosen->ShapeData());
    EXPECT_EQ(stickers->ShapeData(), chosen->ShapeData());
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    const auto applied = CommandLineApply(AppState::Instance().history, AppState::Instance().sourceImage);
    EXPECT_EQ(applied, Replayed());
    EXPECT_NE(applied, PixelsOf(AppState::Instance().sourceImage)) << "the pack sticker is drawn";
    mgr.SetInstalled("stickers3", false);
}

TEST_F(StickerPageTest, TextureGroupsAreOfferedAndATextureLeavesTheRecordAsItWas) {
    brushes->SetDispatcher(driver->Window()->Dispatcher());
    // The groups and then their items are loaded before the page opens, so the panel has them to
    // list.
    brushes->LoadTexturesAndBackgrounds();
    brushes->LoadTextureItems();
    auto page = OpenSticker();
    page->OpenTexturesPanel();
    EXPECT_TRUE(driver->IsPopupOpen("texturesFlyout"));
    EXPECT_FALSE(driver->IsPopupOpen("stickersFlyout"));
    auto panel = driver->Find("texturesFlyout");
    EXPECT_EQ(panel->Width(), driver->Window()->Bounds().Width);
    EXPECT_EQ(LeftOf(panel), 0);
    EXPECT_DOUBLE_EQ(TopOf(panel), Velmora_::GetElementBounds(driver->Find("styleTools")).Y - panel->Height());
    auto textures = brushes->AllTextures();
    ASSERT_GT(textures->Size(), 1u) << "the built-in textures and the packs";
    // The built-in group is first, which is why the search for a missing pack below starts at 1.
    EXPECT_EQ(textures->GetAt(0)->UniqueId(), L"Textures");

    // The built-in group never downloads; its textures are listed.
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", 0));
    EXPECT_EQ(brushes->SelectedTextureGroup(), textures->GetAt(0));
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));
    ASSERT_GT(textures->GetAt(0)->Items()->Size(), 0u);
    const auto before = LastSticker();
    ASSERT_TRUE(driver->ClickItem("textureGridView", 0));
    Settle();
    ASSERT_EQ(Records().size(), 1u);
    // The whole item is compared, so a change in any field that the comparison covers would show.
    EXPECT_EQ(LastSticker(), before) << "no texture reaches the record";

    // A pack that is not installed, offline: the message, and the group is shown all the same.
    size_t missing = 0;
    // Stops at the first pack that is not installed. Index 0 is the built-in group and can
    // therefore stand for none found.
    for (size_t i = 1; i < textures->Size() && !missing; ++i)
        if (!morvex::CAddonsMgr::GetInstance().IsInstalled(Velmora_::WideToNarrow(textures->GetAt(i)->UniqueId())))
            missing = i;
    ASSERT_GT(missing, 0u);
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", missing));
    // Put back straight after the click and before the expectations, so a failed one does not
    // leave the process offline.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(textures->GetAt(missing)->InstallStatusVisibility(), ui::Visibility::Collapsed) << "nothing downloads";
    EXPECT_EQ(brushes->SelectedTextureGroup(), textures->GetAt(missing));
    // One on its way already: no second download and no message.
    driver->Find<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(false);
    // A visible install status marks a pack as being downloaded. It is set by hand here, so no
    // real download is needed.
    textures->GetAt(missing)->SetInstallStatusVisibility(ui::Visibility::Visible);
    // Offline again, so that a second attempt to download would give itself away by the message.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", missing));
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_FALSE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(LastSticker(), before);
}

// The same way as for a sticker pack, but in the texture panel: the pack downloads and its
// textures are listed, while the sticker's record stays unchanged.
TEST_F(StickerPageTest, ATexturePackDownloadsFromTheTexturesPanelAndStaysOutOfTheRecord) {
    const auto server = ServePacks();
    brushes->SetDispatcher(driver->Window()->Dispatcher());
    brushes->LoadTexturesAndBackgrounds();
    brushes->LoadTextureItems();
    auto page = OpenSticker();
    page->OpenTexturesPanel();
    auto textures = brushes->AllTextures();
    auto& mgr = morvex::CAddonsMgr::GetInstance();
    size_t missing = 0;
    for (size_t i = 1; i < textures->Size() && !missing; ++i)
        if (!mgr.IsInstalled(Velmora_::WideToNarrow(textures->GetAt(i)->UniqueId()))) missing = i;
    ASSERT_GT(missing, 0u);
    auto pack = textures->GetAt(missing);
    // The manager knows packs by a narrow string, while the group's id is wide.
    const std::string key = Velmora_::WideToNarrow(pack->UniqueId());

    ASSERT_TRUE(driver->ClickItem("textureGroupsGridView", missing));
    EXPECT_EQ(pack->Description(), L"Downloading...");
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Visible);
    // These states hold while the download runs, so they are read before the loop gets to finish
    // it.
    EXPECT_TRUE(pack->ProgressVisible());
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack);
    ASSERT_TRUE(driver->RunUntilIdle(std::chrono::seconds(60)));
    Settle();
    EXPECT_TRUE(mgr.IsInstalled(key));
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    ASSERT_GT(pack->Items()->Size(), 0u) << "the pack's textures are listed";
    EXPECT_EQ(driver->Find<ui::ListViewBase>("textureGridView")->ShownItems().size(), pack->Items()->Size());

    const auto before = LastSticker();
    ASSERT_TRUE(driver->ClickItem("textureGridView", 0));
    Settle();
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(LastSticker(), before) << "no texture reaches the record";
    // Marks the pack as missing again, since the manager outlives this case.
    mgr.SetInstalled(key, false);
}

TEST_F(StickerPageTest, LeavingAsksFirstAndADeclinedQuestionKeepsTheSticker) {
    auto page = OpenSticker();
    page->OnLeaveRequested();
    ASSERT_TRUE(driver->IsPopupOpen("messageSave")) << "the arrival already wrote a record";
    EXPECT_FALSE(OnEditor());
    // Accept closes the question and stays on the page; Decline further down is the answer that
    // leaves.
    driver->Find<Velmora_::MessageSave>("messageSaveWindow")->Accept();
    Settle();
    EXPECT_FALSE(driver->IsPopupOpen("messageSave"));
    EXPECT_FALSE(OnEditor()) << "the first answer stays on the page";

    page->OnLeaveRequested();
    driver->Find<Velmora_::MessageSave>("messageSaveWindow")->Decline();
    Settle();
    EXPECT_TRUE(OnEditor());
    // Declining keeps the record that the home button would have taken away.
    ASSERT_EQ(Records().size(), 1u) << "leaving without home keeps the record";
    EXPECT_EQ(Records().back()->GetType(), morvex::kOpSticker);
}

TEST_F(StickerPageTest, ResumingShowsBothPreviewPicturesAgain) {
    OpenSticker();
    auto picture = effects->SelectedImage1();
    // The second preview picture is set by hand, so that both exist when the app resumes.
    auto second = ui::WriteableBitmap::Wrap(
        Velmora_::CreateWriteableBitmapFromPixels(AppState::Instance().renderedImage));
    effects->SetSelectedImage2(second);
    ASSERT_TRUE(picture && second);
    // Counts from before the suspension: loading and opening the page may already have invalidated
    // the pictures.
    const int before = picture->InvalidateCount(), secondBefore = second->InvalidateCount();
    driver->Suspend();
    driver->Resume();
    Settle();
    EXPECT_GT(picture->InvalidateCount(), before);
    EXPECT_GT(second->InvalidateCount(), secondBefore);
    EXPECT_EQ(Records().size(), 1u);
}

// Works like the comparison with the shadow and stroke, but the page's view is put together from
// two composed pictures, one for outside the box and one for inside.
TEST_F(StickerPageTest, TheInvertViewOnThePageIsWhatTheCommandLineApplyDraws) {
    stickers->SetSelectedFillColorIndex(5);
    // Opens the page with the fill at 70 percent, so the photo shows through the cover and
    // InvertSelectedImage is visible.
    PlaceCornerSticker(70);
    ASSERT_TRUE(driver->Check("shapeGeometry", true));
    ASSERT_TRUE(driver->Click("shapeInvert"));
    Settle();
    const auto s = LastSticker();
    ASSERT_TRUE(s.invert);
    ASSERT_EQ(driver->Find("InvertSelectedImage")->Visibility(), ui::Visibility::Visible);
    ASSERT_EQ(driver->Find("InvertFill")->Visibility(), ui::Visibility::Visible);

    // What the page shows: outside the box the fill colour over the picture,
    // inside it the picture with the sticker image.
    auto cover = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find<ui::Shape>("InvertFill")->Fill());
    ASSERT_TRUE(cover);
    const ui::Color c = cover->GetColor();
    // The cover's strength is the colour's alpha times the brush's opacity: 255 at 0.6 gives 153.
    const uint32_t a = uint32_t(std::lround(c.A * cover->Opacity()));
    // Composed takes premultiplied pixels, so each channel is scaled by the alpha and rounded: 200
    // at 153 gives (30600 + 127) / 255 = 120.
    auto premultiplied = [a](uint32_t v) { return (v * a + 127) / 255; };
    auto veil = std::make_shared<ui::WriteableBitmap>(400, 300);
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 0; x < 400; ++x)
            veil->SetPixelAt(x, y, a << 24 | premultiplied(c.R) << 16 | premultiplied(c.G) << 8 | premultiplied(c.B));
    const auto& photo = AppState::Instance().renderedImage;
    // The cover is laid over the entire picture here; the choice between it and the box's content
    // is made per pixel below.
    const auto covered = Composed(photo, {{veil, 0, 0}});
    const auto origin = ImageOrigin();
    auto box = driver->Find("shapeTool");
    const auto boxed = Composed(photo, {{Shown("ShapeFill"), LeftOf(box) - origin.X, TopOf(box) - origin.Y}});
    std::vector<uint32_t> shown(covered.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // The sticker here is not turned, so the plain test against the box is exact.
        shown[i] = InBox(s, i) ? boxed[i] : covered[i];
    }
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    const auto applied = CommandLineApply(AppState::Instance().history, AppState::Instance().sourceImage);
    EXPECT_EQ(applied, Replayed());
    // Every pixel is compared, with no band left out around the box.
    EXPECT_LE(LargestDifference(applied, shown), 2);
}

TEST_F(StickerPageTest, ATurnedStickerIsDrawnTurnedAboutTheBoxCentre) {
    auto page = OpenSticker(400, 300);
    // Half the size, then a quarter turn of the right-top handle about the centre.
    ASSERT_TRUE(Drag("rightBottomCornerImage", -90, -40));
    const auto b = page->StickerBox();
    const auto handle = Velmora_::BoxManipulator().HandleOffset(b, Velmora_::BoxManipulator::Handle::RightTop);
    const double vx = handle.x - b.width * 0.5, vy = handle.y - b.height * 0.5;
    // The quarter turn as a step from (vx, vy) to (-vy, vx).
    ASSERT_TRUE(Drag("rightTopCornerImage", -vy - vx, vx - vy));
    const auto s = LastSticker();
    ASSERT_NEAR(s.angle, 90, 1e-3);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    const auto applied = CommandLineApply(AppState::Instance().history, AppState::Instance().sourceImage);
    EXPECT_EQ(applied, Replayed());
    const auto [minX, minY, maxX, maxY] = ChangedBounds(PixelsOf(AppState::Instance().sourceImage), applied, 400);
    ASSERT_GE(maxX, 0);
    const double cx = s.left + s.width * 0.5, cy = s.top + s.height * 0.5;
    // The bounds include their last pixel, so 1 is added: columns 150 to 249 have their centre at
    // 200.
    EXPECT_NEAR((minX + maxX + 1) * 0.5, cx, 1.5);
    EXPECT_NEAR((minY + maxY + 1) * 0.5, cy, 1.5);
    // The record keeps the unturned size of 200 x 100 together with the angle, so the drawn
    // sticker is about 100 wide and 200 high.
    EXPECT_NEAR(maxX + 1 - minX, s.height, 2) << "the width and height change places";
    EXPECT_NEAR(maxY + 1 - minY, s.width, 2);
}

TEST_F(StickerPageTest, AnInvertedRecordWithAColourOutsideThePaletteIsCoveredInColourZero) {
    // A normal visit provides a complete record, in which just the three fields below are changed.
    auto page = OpenSticker();
    auto written = LastSticker();
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    written.invert = true;
    written.fillColorIndex = 100000;
    written.fillTransparency = 0.5f;
    auto record = morvex::CStickerInfo::Create({written}, 0, 0);
    AppState::Instance().history.Clear();
    AppState::Instance().history.Add(record);
    OpenSticker(400, 300, record, true);
    auto cover = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find<ui::Shape>("InvertFill")->Fill());
    ASSERT_TRUE(cover);
    EXPECT_EQ(Rgb(cover->GetColor()), 0u);
    // Half of 255 is 127.5, and the fraction is dropped.
    EXPECT_EQ(cover->GetColor().A, 127);
    EXPECT_EQ(driver->Find("InvertFill")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("InvertSelectedImage")->Visibility(), ui::Visibility::Visible);
    EXPECT_TRUE(LastSticker().invert);
    // The fallback is for display alone; writing 0 into the record would lose the original index.
    EXPECT_EQ(LastSticker().fillColorIndex, 100000) << "the index is kept as recorded";
}

}  // namespace

namespace {

// Uses real pointer events at a point of the window, so the element that receives them is found by
// position. Drag names its element and would not notice one lying on top of the handle.
TEST_F(StickerPageTest, APointerOnACornerHandleScalesTheBox) {
    OpenSticker();
    auto box = driver->Find("shapeTool");
    const double width = box->Width();
    const ui::Point p = driver->PointOf("rightBottomCornerImage");
    driver->Press(p);
    // Four moves of 5 in each direction, ending at the point where the pointer is released.
    for (int i = 1; i <= 4; ++i) driver->Move({p.X + 5 * i, p.Y + 5 * i});
    driver->Release({p.X + 20, p.Y + 20});
    Settle();
    // A changed width tells the two outcomes apart: had the sticker taken the pointer, the box
    // would have moved and kept its size.
    EXPECT_GT(box->Width(), width) << "the handle, not the sticker under it, takes the pointer";
}

}  // namespace

namespace {

// While placed, the sticker and its shadow show inside the picture only, as
// the record draws them, whatever the box's place and turn.
TEST_F(StickerPageTest, TheShownStickerAndShadowAreCutToThePicture) {
    auto page = OpenSticker(400, 300);
    page->ToggleShadow();
    page->SetStickerAngle(30);
    // Pushes the turned box over the picture's top-left, so that parts of it lie on both sides of
    // the edge.
    ASSERT_TRUE(driver->ManipulateElement("ShapeFill", {{-170, -90}, 1, 0, 0}));
    Settle();
    auto canvas = page->FindName("canvas"), image = page->FindName("selectedImage1");
    const ui::Point at = image->TransformToVisual(canvas).TransformPoint({0, 0});
    // The picture's rectangle in canvas coordinates, in which the sample points are judged below.
    const ui::Rect picture{at.X, at.Y, image->Width(), image->Height()};
    for (const char* name : {"ShapeFill", "ShapeShadow"}) {
        SCOPED_TRACE(name);
        auto e = page->FindName(name);
        auto clip = e->Clip();
        ASSERT_TRUE(clip);
        // The shape fills its box; the shadow has a size of its own.
        auto sized = std::string(name) == "ShapeFill" ? page->FindName("shapeTool") : e;
        int inside = 0, outside = 0;
        // Samples a grid with a spacing of 7, starting 1 inside the element.
        for (double y = 1; y < sized->Height(); y += 7)
            for (double x = 1; x < sized->Width(); x += 7) {
                // The clip is in the element's own coordinates and the picture in those of the
                // canvas. The transform carries the place and the turn, so one point can be asked
                // of both.
                const ui::Point onCanvas = e->TransformToVisual(canvas).TransformPoint({x, y});
                // Points on the picture's edge may go either way.
                const bool in = picture.Contains(onCanvas);
                const bool nearEdge = std::abs(onCanvas.X - picture.X) < 1 || std::abs(onCanvas.Y - picture.Y) < 1 ||
                                      std::abs(onCanvas.X - picture.X - picture.Width) < 1 ||
                                      std::abs(onCanvas.Y - picture.Y - picture.Height) < 1;
                if (nearEdge) continue;
                EXPECT_EQ(clip->Contains({x, y}), in) << x << "," << y;
                (in ? inside : outside)++;
            }
        EXPECT_GT(inside, 0);
        // Both counts must be above zero: if all samples lay on one side, the comparison could not
        // show that anything is cut.
        EXPECT_GT(outside, 0) << "the box reaches out of the picture";
    }
}

}  // namespace

namespace {

// A tap that leaves the shape and the flips as they are keeps every style
// thumbnail; another shape draws them again.
TEST_F(StickerPageTest, StyleThumbnailsAreKeptWhileTheShapeAndFlipsStay) {
    auto page = OpenSticker();
    page->OpenStylesPanel();
    Settle();
    auto groups = stickers->AllStickers();
    ASSERT_GT(groups->Size(), 0u);
    auto items = groups->GetAt(0)->Items();
    ASSERT_GT(items->Size(), 1u);
    // Two stickers with clearly different outlines are set up here, so that changing between them
    // calls for another thumbnail.
    items->GetAt(0)->SetShapeData(L"M0,0 L100,0 L100,100 L0,100 Z");
    items->GetAt(1)->SetShapeData(L"M0,0 L100,0 L0,100 Z");
    // The shape is picked before the thumbnail is asked for, so the second pick of the same
    // sticker changes nothing.
    page->OnStickerPicked(items->GetAt(0));
    auto style = stickers->FindStyleItem(L"100000");
    ASSERT_TRUE(style);
    style->Image();
    Settle();
    // The finished image is kept as a pointer; the same object later means that it was not drawn
    // again.
    const auto thumbnail = style->Image();
    ASSERT_TRUE(thumbnail);
    int redrawn = 0;
    // Counts just the notices for Image; other properties of the style may change without adding
    // to it.
    style->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        redrawn += e.PropertyName == "Image";
    };
    page->OnStickerPicked(items->GetAt(0));
    // A colour pick changes the record but neither shape nor flips, so the thumbnails stay.
    page->OnColorPicked(3);
    Settle();
    EXPECT_EQ(style->Image(), thumbnail);
    EXPECT_EQ(redrawn, 0);
    page->OnStickerPicked(items->GetAt(1));
    style->Image();
    Settle();
    EXPECT_NE(style->Image(), thumbnail);
    // The new shape leads to one notice, not one for each request.
    EXPECT_EQ(redrawn, 1);
}

}  // namespace

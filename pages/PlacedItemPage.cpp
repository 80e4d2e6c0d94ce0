/*
 * Keeps a placed item's box, handles, lamp and shadow in step on the canvas and sends each drag
 * step on through Commit. The elements themselves hold the geometry: ItemBox reads it back,
 * SetItemBox writes it, and handles and shadow are then derived from it. The shadow lies opposite
 * the lamp through the box's centre, so either can be computed from the other. After a window size
 * change the layout follows at once, while the picture is reworked on a timer tick and comes back
 * through the dispatcher to ApplyResizedImage.
 */
#include "pages/PlacedItemPage.h"

#include <exception>
#include <tuple>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "app/UiAccessors.h"
#include "bridge/BridgeServices.h"
#include "bridge/OperationImages.h"
#include "operations/TextUtils.h"
#include "pages/HandleArtwork.h"
#include "pages/PageWiring.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

using namespace placed;
using H = BoxManipulator::Handle;

namespace {

// The order must match BoxManipulator::Handle, because one index selects the name here, the enum
// value in the constructor and the offset in PlaceHandles.
const char* const kHandleNames[BoxManipulator::kHandleCount] = {
    "leftTopCornerImage", "rightTopCornerImage", "rightBottomCornerImage", "leftBottomCornerImage",
    "leftCornerImage",    "rightCornerImage",    "topCornerImage",         "bottomCornerImage",
};

}  // namespace

namespace placed {

double Left(const ui::UIElementPtr& e) { return ui::Canvas::LeftProperty().Get(*e); }
double Top(const ui::UIElementPtr& e) { return ui::Canvas::TopProperty().Get(*e); }
void SetLeft(const ui::UIElementPtr& e, double v) { ui::Canvas::LeftProperty().Set(*e, v); }
void SetTop(const ui::UIElementPtr& e, double v) { ui::Canvas::TopProperty().Set(*e, v); }
void Show(const ui::UIElementPtr& e, bool on) { e->SetVisibility(on ? ui::Visibility::Visible : ui::Visibility::Collapsed); }

// A shown width of 600 and a stored width of 800 give 0.75. The stored width is rounded before the
// test, so 0.4 counts as no width and gives 1.0 instead of a huge scale.
double ScaleFor(double shownWidth, float storedWidth) {
    const double stored = morvex::RoundHalfAway(storedWidth);
    return stored > 0 ? shownWidth / stored : 1.0;
}

// Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is
// ignored and alpha comes from the caller. 0x336699 gives red 0x33, green 0x66 and blue 0x99.
ui::Color PaletteRgb(int32_t index, uint8_t alpha) {
    const uint32_t c = GetBridgeServices()->PaletteColor(index);
    return ui::Color{alpha, uint8_t((c >> 16) & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t(c & 0xFF)};
}

std::shared_ptr<ui::SolidColorBrush> PaletteBrush(int32_t index) {
    return std::make_shared<ui::SolidColorBrush>(PaletteRgb(index, 255));
}

std::shared_ptr<::Data::BrushDataSource> Brushes() {
    try {
        return ::Data::BrushDataSource::GetInstance();
    } catch (const std::exception&) {
        // No catalogue among the resources: the pages fall back to the palette.
        return nullptr;
    }
}

std::shared_ptr<ui::SolidColorBrush> ColorBrushAt(int32_t index) {
    std::shared_ptr<ui::SolidColorBrush> brush;
    // The order of the tests matters: a negative index must be refused before the cast to size_t
    // makes it huge, and the list must have an entry before GetAt(0). The index is checked against
    // the first group alone.
    if (auto brushes = Brushes(); brushes && index >= 0 && brushes->AllColors()->Size() > 0 &&
                                  size_t(index) < brushes->AllColors()->GetAt(0)->Items()->Size())
        brush = brushes->GetColorAt(index);
    return brush ? brush : PaletteBrush(index);
}

}  // namespace placed

PlacedItemPage::PlacedItemPage(const std::string& markupPath, const char* box, const char* shadow,
                               std::vector<std::string> flyouts)
    : ToolPage(markupPath), boxName_(box), shadowName_(shadow), flyouts_(std::move(flyouts)) {
    // The picture sits above the tool row and the home and OK row (PlaceBars).
    ReserveBottom(kBarsRoom - 20);
    Named("rootGrid")->PointerPressed += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs&) {
        CloseFlyoutsExcept({});
    };
    // The timer is only set up here. OnResizeTimerTick stops it on its first tick, so one start
    // leads to one replay.
    resizeTimer_ = ui::DispatcherTimer::Create();
    resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };
    wiring::Drags(*this, {{"lamp", [this](const ui::ManipulationDelta& d) { MoveLamp(d); }}});
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        // The handler captures h by value, so each handle keeps its own identity after the loop
        // has moved on.
        const H h = H(i);
        wiring::Drags(*this, {{kHandleNames[i], [this, h](const ui::ManipulationDelta& d) { OnHandleDelta(h, d); }}});
        auto handle = Named<ui::Image>(kHandleNames[i]);
        handle->SetSource(HandleArtwork(static_cast<int32_t>(handle->Width())));
    }
}

PlacedBox PlacedItemPage::ItemBox() {
    auto box = Named(boxName_);
    return {Left(box), Top(box), box->Width(), box->Height(), ItemAngle()};
}

double PlacedItemPage::ItemAngle() { return TransformOf(boxName_)->Rotation; }

void PlacedItemPage::SetItemAngle(double angle) {
    TransformOf(boxName_)->Rotation = angle;
    Named(boxName_)->InvalidateArrange();
}

// The translation is cleared so that the canvas position alone places the box, and the turning
// centre follows the new size: a 200 x 100 box turns about (100, 50). Handles and shadow are not
// touched, so callers place them afterwards.
void PlacedItemPage::SetItemBox(const PlacedBox& b) {
    auto box = Named(boxName_);
    SetLeft(box, b.left);
    SetTop(box, b.top);
    box->SetWidth(b.width);
    box->SetHeight(b.height);
    auto t = TransformOf(boxName_);
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = b.width * 0.5;
    t->CenterY = b.height * 0.5;
    SetItemAngle(b.rotation);
}

// The picture's top left corner in canvas coordinates. It depends on the current arrangement,
// which is why RestorePlacement calls UpdateLayout before asking for it.
ui::Point PlacedItemPage::ImageOrigin() {
    return Named("selectedImage1")->TransformToVisual(Named("canvas")).TransformPoint({0, 0});
}

void PlacedItemPage::PlaceHandles() {
    // Despite its name the hook runs before the offsets are computed, so a box changed by an
    // override is still taken into account.
    OnHandlesPlaced();
    const auto offsets = manipulator_.HandleOffsets(ItemBox());
    for (int32_t i = 0; i < BoxManipulator::kHandleCount; ++i) {
        auto t = TransformOf(kHandleNames[i]);
        t->TranslateX = offsets[size_t(i)].x;
        t->TranslateY = offsets[size_t(i)].y;
        Named(kHandleNames[i])->InvalidateArrange();
    }
    Show(Named(boxName_), true);
}

void PlacedItemPage::OnHandleDelta(H h, const ui::ManipulationDelta& d) {
    PlacedBox box = ItemBox();
    // Handle values up to LeftBottom are corners, the later ones edges. The manipulator works on a
    // copy of the box, so a refused step leaves the elements as they were and records nothing.
    const bool changed = h <= H::LeftBottom ? manipulator_.Corner(box, h, d.Translation.X, d.Translation.Y)
                                            : manipulator_.Edge(box, h, d.Translation.X, d.Translation.Y);
    if (!changed) return;
    // The box is written first because the handles and the shadow read it back from the elements;
    // Commit comes last so that it sees the finished geometry.
    SetItemBox(box);
    PlaceHandles();
    PlaceShadowFromLamp();
    OnBoxResized();
    Commit();
}

// Box, lamp and shadow shift by the same amount, so the lamp's offset from the box is unchanged
// and the shadow need not be derived or rendered again.
void PlacedItemPage::MoveItem(const ui::ManipulationDelta& d) {
    for (const std::string& name : {boxName_, std::string("lamp"), shadowName_}) {
        auto e = Named(name);
        SetLeft(e, Left(e) + d.Translation.X);
        SetTop(e, Top(e) + d.Translation.Y);
    }
    OnItemMoved();
    Commit();
}

void PlacedItemPage::MoveLamp(const ui::ManipulationDelta& d) {
    auto lamp = Named("lamp");
    SetLeft(lamp, Left(lamp) + d.Translation.X);
    SetTop(lamp, Top(lamp) + d.Translation.Y);
    PlaceShadowFromLamp();
    Commit();
}

void PlacedItemPage::PlaceShadowFromLamp() {
    auto box = Named(boxName_), lamp = Named("lamp"), shadow = Named(shadowName_);
    // The shadow is shifted by the opposite of the lamp's offset between centres: with the box's
    // centre at x 300 and the lamp's at 250, the shadow's centre lands at 350.
    const double bx = Left(box) + box->Width() * 0.5, by = Top(box) + box->Height() * 0.5;
    const double lx = Left(lamp) + lamp->Width() * 0.5, ly = Top(lamp) + lamp->Height() * 0.5;
    // The margin goes on all four sides, so a 200 x 100 box gets a 240 x 140 shadow. The position
    // below subtracts the same margin once, which keeps the centres related as described.
    shadow->SetWidth(box->Width() + 2 * kShadowMargin);
    shadow->SetHeight(box->Height() + 2 * kShadowMargin);
    auto t = TransformOf(shadowName_);
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = shadow->Width() * 0.5;
    t->CenterY = shadow->Height() * 0.5;
    t->Rotation = ItemAngle();
    SetLeft(shadow, Left(box) - (lx - bx) - kShadowMargin);
    SetTop(shadow, Top(box) - (ly - by) - kShadowMargin);
    shadow->InvalidateArrange();
}

void PlacedItemPage::LampFromShadow(const ui::Point& origin, const PlacedBox& box, double e,
                                    const morvex::ShadowParams& s) {
    // The lamp mirrors the shadow's centre through the box's centre.
    auto lamp = Named("lamp");
    const double bx = box.left + box.width * 0.5, by = box.top + box.height * 0.5;
    // The stored shadow is relative to the picture at its recorded size, so it is scaled by e and
    // then moved by the origin. The box passed in is already in canvas coordinates.
    const double cx = origin.X + e * (s.shadowLeft + s.shadowWidth * 0.5);
    const double cy = origin.Y + e * (s.shadowTop + s.shadowHeight * 0.5);
    // The inverse of PlaceShadowFromLamp: a box centre at 300 and a shadow centre at 350 put the
    // lamp's centre at 250. The two formulas must change together.
    SetLeft(lamp, 2 * bx - cx - lamp->Width() * 0.5);
    SetTop(lamp, 2 * by - cy - lamp->Height() * 0.5);
}

void PlacedItemPage::ShowShadowState(bool on) {
    Show(Named(shadowName_), on);
    Show(Named("lightOn"), on);
    Show(Named("lightOff"), !on);
}

// Changes the settings and the elements but does not call Commit; recording the change is left to
// the caller.
bool PlacedItemPage::TurnShadowOn(double ox, double oy, bool placeLamp) {
    Data::PlacedItemSettings& look = Look();
    if (look.ShadowIsEnabled()) return false;
    look.SetShadowIsEnabled(true);
    ShowShadowState(true);
    if (placeLamp) {
        auto image = Named("selectedImage1"), lamp = Named("lamp");
        const ui::Point at = ImageOrigin();
        SetLeft(lamp, ox + at.X + image->Width() * 0.5 - lamp->Width() * 0.5);
        SetTop(lamp, oy + at.Y + image->Height() * 0.5 - lamp->Height() * 0.5);
    }
    // Placing comes before rendering because RenderBlurredShadow takes its bitmap size from the
    // shadow element, which is sized here.
    PlaceShadowFromLamp();
    RenderShadowPreview();
    return true;
}

// The box keeps its present width and height, so they must be set before the call. A 200 x 100 box
// on an 800 x 600 picture lands 300 right of and 250 below the picture's origin.
void PlacedItemPage::CentreNewItem() {
    // On the picture, which may be smaller than its viewer.
    auto box = Named(boxName_), image = Named("selectedImage1"), lamp = Named("lamp");
    const ui::Point at = ImageOrigin();
    const PlacedBox b{at.X + (image->Width() - box->Width()) * 0.5, at.Y + (image->Height() - box->Height()) * 0.5,
                      box->Width(), box->Height(), 0};
    SetItemBox(b);
    // The lamp ends 20 short of the box's corner in both directions, so a shadow placed from it
    // falls down and to the right.
    SetLeft(lamp, b.left - lamp->Width() - 20);
    SetTop(lamp, b.top - lamp->Height() - 20);
}

void PlacedItemPage::RenderBlurredShadow(double blurRadius,
                                         const std::function<void(DXImageSource&, int32_t, int32_t)>& draw) {
    auto shadow = Named<ui::Image>(shadowName_);
    // The size includes the shadow margin and is cut to whole pixels. With an empty size nothing
    // is drawn or counted and the old image stays.
    const int32_t w = static_cast<int32_t>(shadow->Width()), h = static_cast<int32_t>(shadow->Height());
    if (w <= 0 || h <= 0) return;
    ++shadowRenders_;
    PixelBuffer buffer;
    {
        auto dx = DXImageSource::Create(w, h, false, false);
        dx->BeginDrawWhole();
        dx->Clear(platform::Color{});
        draw(*dx, w, h);
        dx->EndDraw();
        // The pixels are taken after EndDraw, once drawing is finished, and kept in buffer because
        // dx goes out of scope before the blur.
        buffer = dx->pixels;
    }
    const PixelBuffer blurred = BlurredPixels(buffer, float(blurRadius));
    // When the blur yields no pixels the element keeps its previous image.
    if (blurred.pixels) shadow->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(blurred)));
}

void PlacedItemPage::ArriveWithImage() {
    auto& state = AppState::Instance();
    // The record's geometry is in the shown picture's pixels: a working image
    // larger than the area is shown, and recorded, at its fitted size.
    const FitArea& fit = GetFitArea();
    // Either side being too large is enough to resample; a smaller image is never enlarged here,
    // and a fit width of 0 skips the step.
    if (fit.width > 0 && (state.renderedImage.width > fit.width || state.renderedImage.height > fit.height)) {
        // renderedImage is also the output of ResampleToFit, so the input is held in a PixelBuffer
        // of its own.
        const PixelBuffer copy = state.renderedImage;
        ResampleToFit(copy, state.renderedImage, fit.width, fit.height);
    }
    // Runs after the resampling because the layout is computed from renderedImage's size. The
    // final UpdateLayout arranges the picture so that positions such as ImageOrigin can be read.
    OnLayoutChanged();
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(state.renderedImage));
    UpdateLayout();
}

std::pair<double, double> PlacedItemPage::PopupSize(const std::shared_ptr<ui::Popup>& popup) {
    auto sideOf = [&popup](double own, double (ui::UIElement::*side)() const) {
        // The comparison is also false for NaN, so a side without a usable number falls back to
        // the child's, and to 0 when there is no child.
        if (own > 0) return own;
        auto child = popup->Child();
        const double v = child ? ((*child).*side)() : 0;
        return v > 0 ? v : 0;
    };
    return {sideOf(popup->Width(), &ui::UIElement::Width), sideOf(popup->Height(), &ui::UIElement::Height)};
}

void PlacedItemPage::PlaceOverAnchor(const std::shared_ptr<ui::Popup>& popup, const ui::UIElementPtr& anchor) {
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 0, Hh = window ? window->Bounds().Height : 0;
    const auto [pw, ph] = PopupSize(popup);
    if (!anchor) {
        SetLeft(popup, W * 0.5 - pw * 0.5);
        SetTop(popup, Hh * 0.5 - ph * 0.5);
        return;
    }
    const ui::Rect b = GetElementBounds(anchor);
    SetTop(popup, b.Y - ph);
    // Centred on the anchor, then pushed back inside the window: in a window 1000 wide, a popup of
    // 300 over an anchor centred at 950 would start at 800 and is moved to 700.
    double left = b.X + b.Width * 0.5 - pw * 0.5;
    if (left < 0) left = 0;
    if (left + pw > W) left = W - pw;
    SetLeft(popup, left);
}

void PlacedItemPage::PlaceViewer() {
    const FitArea& fit = GetFitArea();
    if (fit.width <= 0 || fit.height <= 0) return;
    auto viewer = Named("scrollViewer");
    // The viewer reaches 17 beyond the fit area on the left and right and 20 above and below,
    // hence the 34 and 40 added to its size. Each pair must change together.
    SetLeft(viewer, fit.left - 17);
    SetTop(viewer, fit.top - 20);
    viewer->SetWidth(fit.width + 34);
    viewer->SetHeight(fit.height + 40);
}

void PlacedItemPage::PlaceBars(const char* controls) {
    auto window = ui::Window::Peek();
    if (!window) return;
    // Inside this method H is the window's height and hides the file's alias H for the handle
    // type.
    const double W = window->Bounds().Width, H = window->Bounds().Height;
    // The tools over the home and OK row, both along the window's bottom.
    auto tools = Named(controls);
    SetLeft(tools, 0);
    // In a window 800 high the tools start at 640 and the home and OK buttons at 740, which leaves
    // the tools 100 before the lower row begins.
    SetTop(tools, H - kBarsRoom);
    tools->SetWidth(W);
    auto home = Named("homeButton"), ok = Named("okButton");
    SetLeft(home, 20);
    SetTop(home, H - 60);
    SetLeft(ok, W - 20 - ok->Width());
    SetTop(ok, H - 60);
}

void PlacedItemPage::ClipToPicture(const std::string& name, const PlacedBox& frame) {
    auto image = Named("selectedImage1");
    const ui::Point origin = ImageOrigin();
    auto clip = std::make_shared<ui::RectangleGeometry>();
    // A clip is given in the element's own coordinates, so the frame's corner is subtracted: a
    // picture starting at 50 and a frame at 80 give a clip starting at -30.
    clip->rect = ui::Rect{origin.X - frame.left, origin.Y - frame.top, image->Width(), image->Height()};
    // The element turns about its centre: the picture's rectangle turns back.
    auto t = std::make_shared<ui::CompositeTransform>();
    t->CenterX = frame.width * 0.5;
    t->CenterY = frame.height * 0.5;
    t->Rotation = -frame.rotation;
    clip->transform = t;
    Named(name)->SetClip(clip);
}

void PlacedItemPage::SetViewSource(const char* name, const ui::Inspectable& source) {
    if (auto view = std::dynamic_pointer_cast<ui::CollectionViewSource>(FindResource(name))) view->SetSource(source);
}

void PlacedItemPage::BeginStoryboard(const char* name, const char* slide, double from) {
    auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(name));
    if (!sb) return;
    // The start value is set before Begin so that this run uses it. Without a slide name, or when
    // no animation has that name, the storyboard still runs with its values unchanged.
    if (slide)
        if (auto a = sb->FindAnimation(slide)) a->From = from;
    sb->Begin();
}

void PlacedItemPage::CloseFlyoutsExcept(const std::string& keep) {
    for (const std::string& f : flyouts_)
        if (keep != f) ClosePopup(f);
    // The hook is called even when no panel was open, so overrides must cope with repeated calls.
    OnFlyoutsClosed(keep);
}

void PlacedItemPage::OnLeaveRequested() {
    if (!isChanged_) {
        ReturnToEditor();
        return;
    }
    Named<ui::Popup>("messageSave")->SetIsOpen(true);
}

void PlacedItemPage::OnLayoutChanged() {
    auto& state = AppState::Instance();
    int32_t w = 0, h = 0;
    // Until arrived_ is set, the picture is only fitted and laid out; no timer or replay is
    // involved.
    if (!arrived_) {
        FitPicture(state.renderedImage.width, state.renderedImage.height, w, h);
        LayoutItemImage(w, h);
        return;
    }
    // A size change: the picture is reworked once the changes stop.
    OnResizeBegins();
    std::tie(w, h) = BeginResizeRework(*resizeTimer_);
    LayoutItemImage(w, h);
    // The item is re-placed after the layout because its position is worked out from the picture's
    // origin and shown width, which the layout has just changed.
    ReplaceFromNewest(w);
}

void PlacedItemPage::OnLeaving() {
    // Drops a replay that is still waiting for its tick.
    resizeTimer_->Stop();
    CloseFlyoutsExcept({});
}

void PlacedItemPage::OnResizeTimerTick() {
    resizeTimer_->Stop();
    auto buffer = std::make_shared<PixelBuffer>();
    // The buffer is shared by the rework and the handler, which passes it on when done. The
    // handler holds the page weakly, so a pending replay does not keep a closed page alive.
    auto handler = std::make_shared<OnCompleteApplyChangesAndSetupAfterResizeWindow>(
        ui::Window::Peek(), buffer, std::static_pointer_cast<PlacedItemPage>(shared_from_this()));
    ++resizeReplays_;
    ReworkAfterResize(buffer, handler);
}

void PlacedItemPage::OnCompleteApplyChangesAndSetupAfterResizeWindow::OnComplete() {
    auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
    if (!dispatcher) return;
    // The lambda copies both pointers because it runs later and must not depend on the handler
    // still existing. If the page is gone by then, lock returns null and the result is dropped.
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page = page_, image = image_] {
        if (auto p = page.lock()) p->ApplyResizedImage(image);
    });
}

void PlacedItemPage::ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image) {
    // Must come first: the layout below reads the picture's size from AppState after the new image
    // has been taken over.
    TakeResizedImage(image);
    const auto& state = AppState::Instance();
    LayoutItemImage(state.renderedImage.width, state.renderedImage.height);
}

}  // namespace Velmora_

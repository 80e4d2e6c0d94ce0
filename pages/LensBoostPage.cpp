/*
 * Lets the user place two concentric circles over the picture and set a blur, and turns them into
 * a record that is previewed and pushed. FocusPage holds the shared part: centre, radii and blur
 * in members that touch, slider and saved records change, after which the outlines are laid out
 * and the result committed. LensBoostPage supplies the payload's reading and making, the choice of
 * circle to resize and the drawing of the circles. A layout change scales the last record at once,
 * and a timer later rebuilds the working picture on a worker thread.
 */
#include "pages/LensBoostPage.h"

#include <algorithm>
#include <cmath>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/OperationImages.h"
#include "platform/Threading.h"

namespace Velmora_ {

namespace {

float Distance(ui::Point a, float cx, float cy) {
    return static_cast<float>(std::hypot(a.X - cx, a.Y - cy));
}

// The records before this tool's own: up to the current index, or before it
// when the tool edits a record again.
morvex::OperationHistory RecordsBeforeTool(const morvex::OperationHistory& snapshot, bool reEdit) {
    // A re-edited record is the last one in the snapshot, so dropping it leaves its predecessors:
    // of three records the first two stay. The result holds clones, so it shares no record with
    // the snapshot.
    morvex::OperationList all;
    snapshot.GetOperationsFromFirst(all);
    if (reEdit && !all.empty()) all.pop_back();
    morvex::OperationHistory before;
    for (const auto& r : all) before.Add(r->Clone());
    return before;
}

}  // namespace

FocusPage::FocusPage(const std::string& markupPath, const char* sliderName)
    : ToolPage(markupPath), sliderName_(sliderName), resizeTimer_(ui::DispatcherTimer::Create()) {
    resizeTimer_->SetInterval(ui::TimeSpan::FromSeconds(0.5));
    // The picture keeps clear of the blur slider and the Home and OK row under it.
    ReserveBottom(56 + 72 - 20);
    // The blur is read when the slider is let go, not at each value it passes, so one slide gives
    // one commit.
    Named<ui::Slider>(sliderName_)->PointerReleased.Add(
        [this](const ui::Inspectable&, ui::PointerRoutedEventArgs&) { OnBlurSliderReleased(); }, true);
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnHomeClick(); };
}

void FocusPage::ShowImages() {
    for (const char* name : {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow",
                             "selectedImageBottomShadow"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

void LensBoostPage::ShowLens() {
    for (const char* name : {"lensExternalCircleB", "lensExternalCircleW", "lensInternalCircleB", "lensInternalCircleW",
                             "lensCenter"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

void LensBoostPage::PushLensBoostOperation() { PushAndRender(); }

ui::Point FocusPage::PictureOrigin() {
    return Named("selectedImage1")->TransformToVisual(Named("rootGrid")).TransformPoint({0, 0});
}

// Both corners go through the transform, so a scale on the way to the window counts in the
// returned size, which Width and Height alone would miss.
ui::Rect FocusPage::PictureOnWindow() {
    auto picture = Named("selectedImage1");
    auto t = picture->TransformToVisual(nullptr);
    const ui::Point a = t.TransformPoint({0, 0});
    const ui::Point b = t.TransformPoint({picture->Width(), picture->Height()});
    return {a.X, a.Y, b.X - a.X, b.Y - a.Y};
}

// The picture is centred in the fit area.
void FocusPage::PlacePicture(int32_t w, int32_t h) {
    LayoutImage(w, h);
    const FitArea& fit = GetFitArea();
    auto viewer = Named("scrollViewer");
    // The viewer is larger than the picture: 17 more on the left and right, 10 above and 17 below,
    // which gives the 34 and 27 added to its size. With a fit area 400 wide from 0 and w 300, the
    // margin is 33 and the centred picture begins at 50.
    viewer->SetMargin({fit.left + (fit.width - w) / 2.0 - 17, fit.top + (fit.height - h) / 2.0 - 10, 0, 0});
    viewer->SetWidth(w + 34);
    viewer->SetHeight(h + 27);
}

// Turns a record's picture coordinates into page coordinates. Call it after PlacePicture, since
// the picture's origin is read from the layout. A record stored at width 400 and shown at 800 has
// s 2, so x 50 becomes 100 plus the origin, and radii and blur double too.
void FocusPage::ApplyGeometry(const Geometry& g, float pictureWidth) {
    const float stored = std::round(g.imageWidth);
    // A record without a stored width keeps its own scale.
    const float s = stored != 0 ? pictureWidth / stored : 1.0f;
    const ui::Point origin = PictureOrigin();
    centerX_ = g.x * s + std::trunc(static_cast<float>(origin.X));
    centerY_ = g.y * s + std::trunc(static_cast<float>(origin.Y));
    externalRadius_ = g.externalRadius * s;
    internalRadius_ = g.internalRadius * s;
    blurRadius_ = static_cast<int32_t>(g.blurRadius * s);
}

void FocusPage::OnArrived() {
    auto root = Named("rootGrid");
    // The tokens are kept because OnLeaving needs them to detach these same handlers.
    pressedToken_ = root->PointerPressed += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
        OnPointerPressed(e);
    };
    movedToken_ = root->PointerMoved += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
        OnPointerMoved(e);
    };
    releasedToken_ = root->PointerReleased += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
        OnPointerReleased(e);
    };
    tickToken_ = resizeTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnResizeTimerTick(); };

    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    PlacePicture(w, h);
    ShowImages();
    auto source = Source();
    if (source) source->SetSelectedImage1(BitmapOf(image));

    const FitArea& fit = GetFitArea();
    // These are the starting values for a new lens: the middle of the fit area and radii from the
    // picture's shorter side. A shorter side of 600 gives 100 inside and 250 outside. A re-edited
    // record replaces them below.
    centerX_ = fit.left + fit.width * 0.5f;
    centerY_ = fit.top + fit.height * 0.5f;
    const float m = static_cast<float>(std::min(image.width, image.height));
    // Small pictures give no negative radii.
    internalRadius_ = std::max(0.0f, m / 6);
    externalRadius_ = std::max(0.0f, m * 0.5f - 50);
    blurRadius_ = 0;
    Named<ui::Slider>(sliderName_)->SetValue(0);

    if (Args().IsReEdit && Args().Operation) {
        Geometry g;
        if (GeometryOf(*Args().Operation, g)) {
            ApplyGeometry(g, static_cast<float>(image.width));
            ReadExtra(*Args().Operation);
            // The slider is set after ApplyGeometry, because only then does blurRadius_ hold the
            // record's scaled value.
            Named<ui::Slider>(sliderName_)->SetValue(blurRadius_);
        }
    }
    Layout();
    ShowOutlines();
    if (source) source->SetIsBusy(true);
    Commit();
}

void FocusPage::OnLeaving() {
    resizeTimer_->Stop();
    auto root = Named("rootGrid");
    root->PointerPressed -= pressedToken_;
    root->PointerMoved -= movedToken_;
    root->PointerReleased -= releasedToken_;
    resizeTimer_->Tick -= tickToken_;
}

bool FocusPage::OnLensTouch(ui::Point p) {
    auto marker = Named("lensCenter");
    const ui::Point o = marker->TransformToVisual(Named("rootGrid")).TransformPoint({0, 0});
    return p.X >= o.X && p.X <= o.X + marker->Width() && p.Y >= o.Y && p.Y <= o.Y + marker->Height();
}

void FocusPage::OnPointerPressed(ui::PointerRoutedEventArgs& e) {
    const ui::Point p = e.GetCurrentPoint(Named("rootGrid")).Position;
    lastPoint_ = p;
    isPressed_ = true;
    // The marker is tested first because it lies inside the inner circle, where the touch would
    // otherwise resize. Mode 0 moves the centre, 1 changes the inner radius and 2 the outer.
    dragMode_ = OnLensTouch(p) ? 0 : ResizeModeAt(p, e);
}

void FocusPage::OnPointerMoved(ui::PointerRoutedEventArgs& e) {
    const ui::PointerPoint pp = e.GetCurrentPoint(Named("rootGrid"));
    const ui::Point p = pp.Position;
    // A pointer that moves without contact ends the press here, so hovering never drags the lens.
    if (!pp.IsInContact) isPressed_ = false;
    if (!isPressed_) return;
    hasMoved_ = true;
    // The drag is measured along the radius: a finger going from 120 to 135 away from the centre
    // adds 15, while one circling at the same distance adds nothing.
    const float d = Distance(p, centerX_, centerY_) - Distance(lastPoint_, centerX_, centerY_);
    switch (dragMode_) {
        case 0:
            centerX_ += std::round(static_cast<float>(p.X - lastPoint_.X));
            centerY_ += std::round(static_cast<float>(p.Y - lastPoint_.Y));
            break;
        case 1:
            internalRadius_ += d;
            // The gap of 20 to the outer circle is applied last and so wins over the minimum of
            // 50. With the outer radius at 100, an inner radius dragged to 95 ends at 80.
            if (internalRadius_ < 50) internalRadius_ = 50;
            if (internalRadius_ >= externalRadius_ - 20) internalRadius_ = externalRadius_ - 20;
            AfterResizeMove(p, lastPoint_);
            break;
        case 2:
            externalRadius_ += d;
            // The same gap holds from this side: with the inner radius at 85, an outer radius
            // dragged to 90 is first raised to 100 and then to 105.
            if (externalRadius_ < 100) externalRadius_ = 100;
            if (externalRadius_ <= internalRadius_ + 20) externalRadius_ = internalRadius_ + 20;
            AfterResizeMove(p, lastPoint_);
            break;
        default:
            break;
    }
    Layout();
    lastPoint_ = p;
}

void FocusPage::OnPointerReleased(ui::PointerRoutedEventArgs&) {
    // A tap that never moved changes no geometry, so it makes no commit.
    if (!hasMoved_) return;
    dragMode_ = -1;
    if (auto source = Source()) source->SetIsBusy(true);
    Commit();
    isPressed_ = false;
    hasMoved_ = false;
}

void FocusPage::OnBlurSliderReleased() {
    if (auto source = Source()) source->SetIsBusy(true);
    blurRadius_ = static_cast<int32_t>(std::round(Named<ui::Slider>(sliderName_)->Value()));
    Commit();
}

void FocusPage::PushAndRender() {
    const PixelBuffer& image = AppState::Instance().renderedImage;
    auto picture = Named("selectedImage1");
    const ui::Point pt = Named("lensCenter")->TransformToVisual(picture).TransformPoint({0, 0});
    // LayoutLens puts the marker's corner 10 before the centre, so adding 10 gives the centre
    // back, now relative to the picture. The cast drops the fraction: 123.7 is recorded as 123.
    const float x = static_cast<float>(static_cast<int32_t>(pt.X + 10));
    const float y = static_cast<float>(static_cast<int32_t>(pt.Y + 10));
    const float iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
    RenderPreview(MakeRecord(iw, ih, x, y));
    PushRecord(MakeRecord(iw, ih, x, y));
}

void FocusPage::OnLayoutChanged() {
    // Restarting the timer on each change puts off the costly replay until the layout has been
    // still for half a second.
    resizeTimer_->Stop();
    resizeTimer_->Start();
    if (auto source = Source()) source->SetIsBusy(true);
    std::pair<int32_t, int32_t> size{AppState::Instance().sourceImage.width, AppState::Instance().sourceImage.height};
    ComputeHistoryResultSize(AppState::Instance().history, size);
    int32_t w = 0, h = 0;
    FitPicture(size.first, size.second, w, h);
    PlacePicture(w, h);
    morvex::OperationList records;
    AppState::Instance().history.GetOperations(records);
    // The geometry comes from the last record, not from the members, so repeated layout changes
    // don't pile up rounding. If that record is of another class, the members stay as they are.
    if (!records.empty()) {
        Geometry g;
        if (GeometryOf(*records.back(), g)) {
            const float stored = std::round(g.imageWidth);
            const float s = stored != 0 ? static_cast<float>(w) / stored : 1.0f;
            const ui::Point o = Named("selectedImage1")->TransformToVisual(nullptr).TransformPoint({0, 0});
            centerX_ = g.x * s + std::trunc(static_cast<float>(o.X));
            centerY_ = g.y * s + std::trunc(static_cast<float>(o.Y));
            internalRadius_ = g.internalRadius * s;
            externalRadius_ = g.externalRadius * s;
            blurRadius_ = static_cast<int32_t>(g.blurRadius * s);
        }
    }
    Layout();
}

// The working picture is made again at the new size from the photo with the
// records before this tool replayed, then the tool's record is pushed over it.
void FocusPage::OnResizeTimerTick() {
    // The timer would go on ticking by itself, so it is stopped to run once per restart.
    resizeTimer_->Stop();
    ComputeFitArea();
    const FitArea fit = GetFitArea();
    if (fit.width <= 0 || fit.height <= 0) return;
    // The history and the buffer are shared pointers because the worker and the dispatched step
    // use them after this method has returned.
    auto before = std::make_shared<morvex::OperationHistory>(
        RecordsBeforeTool(HistorySnapshot(), Args().IsReEdit && Args().Operation != nullptr));
    auto buffer = std::make_shared<PixelBuffer>();
    morvex::OperationList records;
    before->GetOperationsFromFirst(records);
    FitSizeForOperations(*buffer, AppState::Instance().sourceImage, records, fit.width, fit.height);
    // An empty buffer after the sizing step is filled from the source photo, so that the replay
    // has pixels to work on.
    if (buffer->width <= 0) ResampleToFit(AppState::Instance().sourceImage, *buffer, fit.width, fit.height);
    auto window = ui::Window::Peek();
    // Two replays can overlap. If the first ends after a second tick has raised the counter to 2,
    // its sequence 1 no longer matches and its result is dropped.
    const uint64_t sequence = ++resizeSequence_;
    std::weak_ptr<FocusPage> weak = std::static_pointer_cast<FocusPage>(Self());
    if (auto source = Source()) source->SetIsBusy(true);
    ThreadPoolRunAsync([window, buffer, before, weak, sequence] {
        try {
            ReplayOperations(window ? window->Dispatcher() : nullptr, buffer.get(), nullptr, *before);
        } catch (...) {
        }
        auto dispatcher = window ? window->Dispatcher() : nullptr;
        if (!dispatcher) return;
        // The rest touches page elements and the application state, so it goes back to the
        // window's thread. The weak pointer lets the page be destroyed while the worker runs.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, buffer, sequence] {
            auto page = weak.lock();
            if (!page || sequence != page->resizeSequence_) return;
            auto& state = AppState::Instance();
            // The new picture must be in place before the commit, since PushAndRender writes its
            // width and height into the record.
            state.renderedImage = *buffer;
            int32_t w = 0, h = 0;
            page->FitPicture(buffer->width, buffer->height, w, h);
            page->PlacePicture(w, h);
            morvex::OperationList list;
            state.history.GetOperations(list);
            Geometry g;
            if (!list.empty() && page->GeometryOf(*list.back(), g)) page->ApplyGeometry(g, static_cast<float>(w));
            page->Layout();
            page->Commit();
        });
    });
}

void FocusPage::OnOkClick() { StandardOk(); }

// ---- lens boost -----------------------------------------------------------

LensBoostPage::LensBoostPage() : FocusPage("pages/LensBoostPage.xaml", "lensBlurSlider") {}

// Returns false and leaves g untouched for a record of another class, which is how callers tell
// whether the geometry may be used.
bool LensBoostPage::GeometryOf(const morvex::IOperation& record, Geometry& g) {
    const auto* p = morvex::PayloadIf<morvex::CLensBoost>(record);
    if (!p) return false;
    g = {p->imageWidth, p->x, p->y, p->internalRadius, p->externalRadius, p->blurRadius};
    return true;
}

int32_t LensBoostPage::ResizeModeAt(ui::Point p, const ui::PointerRoutedEventArgs&) {
    // The inner edge itself counts as inside: with an inner radius of 80, a touch at 80 resizes
    // the inner circle and one at 81 the outer. Touches beyond the outer circle resize it as well.
    return Distance(p, centerX_, centerY_) <= internalRadius_ ? 1 : 2;
}

morvex::OperationPtr LensBoostPage::MakeRecord(float imageWidth, float imageHeight, float x, float y) {
    return morvex::CLensBoost::Make(
        {imageWidth, imageHeight, x, y, internalRadius_, externalRadius_, static_cast<float>(blurRadius_)});
}

void LensBoostPage::LayoutLens() {
    Named("lensCenter")->SetMargin({centerX_ - 10.0, centerY_ - 10.0, 0, 0});
    const ui::Rect pic = PictureOnWindow();
    const ui::Point root = Named("rootGrid")->TransformToVisual(nullptr).TransformPoint({0, 0});
    // The picture's corner is brought from window to root grid coordinates, the ones centerX_ and
    // centerY_ use.
    const double x0 = pic.X - root.X, y0 = pic.Y - root.Y;
    struct Circle {
        const char* outline;
        const char* clip;
        float r;
    };
    const Circle circles[] = {{"lensInternalCircleB", "lensInternalCircleClipB", internalRadius_},
                              {"lensInternalCircleW", "lensInternalCircleClipW", internalRadius_},
                              {"lensExternalCircleB", "lensExternalCircleClipB", externalRadius_},
                              {"lensExternalCircleW", "lensExternalCircleClipW", externalRadius_}};
    for (const Circle& c : circles) {
        auto e = Named(c.outline);
        e->SetMargin({centerX_ - c.r, centerY_ - c.r, 0, 0});
        e->SetWidth(2.0 * c.r);
        e->SetHeight(2.0 * c.r);
        auto clip = Named<ui::RectangleGeometry>(c.clip);
        // The clip is in the circle's own coordinates and cuts off what lies outside the picture.
        // With radius 100 and the centre 40 from the picture's left edge, it starts at 60, hiding
        // the circle's leftmost 60.
        clip->rect = {c.r - (centerX_ - x0), c.r - (centerY_ - y0), pic.Width, pic.Height};
        e->SetClip(clip);
    }
}

}  // namespace Velmora_

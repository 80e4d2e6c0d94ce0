/*
 * Lets the user pick a frame design and place it as a movable, resizable, turnable box over a
 * blurred copy of the picture. PickDesign lays the box out on the first pick, the gesture handlers
 * move, scale and turn it, and each change pushes a record that CurrentBox measures from the
 * elements on screen. LayoutPage must run before any of this, since the box is placed and measured
 * against the picture's rectangle. OK draws the final record on a copy of the rendered image;
 * cancel puts the rendered image back. Both leave through the closing animation.
 */
#include "pages/FramesPage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "app/Common/AppState.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"
#include "imagecore/GeometryHelpers.h"
#include "pages/CatalogTitles.h"
#include "pages/PackGroups.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace {

// Clockwise from the top left, the order in which PlaceCornerHandles lists its positions. Each
// name with "Transform" added must also name a transform in the markup.
constexpr const char* kCorners[] = {"leftTopCornerImage", "rightTopCornerImage", "rightBottomCornerImage",
                                    "leftBottomCornerImage"};
// The least width and height a resize may give the box.
constexpr double kMinSide = 50;
constexpr double kGroupCellWidth = 127;
constexpr double kBarHeight = 56;
constexpr double kBarRoom = 64;

}  // namespace

FramesPage::FramesPage() : FramesPage("pages/FramesPage.xaml") {}

// Takes the markup as a parameter, so a derived page can bring its own. That markup has to define
// the elements named here, as the handlers are attached during construction.
FramesPage::FramesPage(const std::string& markupPath) : ToolPage(markupPath) {
    for (const char* list : {"framesGridViewL", "framesGridViewP"})
        Named<ui::ListViewBase>(list)->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
            OnDesignItemClick(e.ClickedItem);
        };
    for (const char* list : {"frameGroupsGridViewL", "frameGroupsGridViewP"})
        Named<ui::ListViewBase>(list)->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
            auto group = std::dynamic_pointer_cast<Data::EffectsPageDataGroup>(e.ClickedItem);
            // Offers the pack first and then selects the group in any case, so the group becomes
            // the selected one whether or not its pack is there.
            OfferPackGroup(group, L"categoryGeneral", Named<ui::Popup>("messageCheckInternetAccess"));
            SelectGroup(group);
        };
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { Cancel(); };
    // Dragging the box moves it, while dragging a corner scales and turns it. Marking the event
    // handled stops it from bubbling on, so one gesture is not applied by two handlers.
    Named("shapeTool")->ManipulationDeltaEvent += [this](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& e) {
        OnShapeDragDelta(e.Delta);
        e.Handled = true;
    };
    for (const char* corner : kCorners) {
        const std::string name = corner;
        Named(name)->ManipulationDeltaEvent += [this, name](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& e) {
            OnShapeManipulationDelta(name, e.Delta);
            e.Handled = true;
        };
    }
    for (const char* sb : {"animOpenFramesL", "animOpenFramesP"})
        Named<ui::Storyboard>(sb)->Completed += [this](const ui::Inspectable&, ui::EventArgs&) { OnOpenAnimationCompleted(); };
    // The page returns to the editor only from here, so both OK and cancel have to start a closing
    // animation.
    for (const char* sb : {"animCloseFramesL", "animCloseFramesP"})
        Named<ui::Storyboard>(sb)->Completed += [](const ui::Inspectable&, ui::EventArgs&) { ReturnToEditor(); };
}

const std::shared_ptr<Data::EffectsGroupVector>& FramesPage::Catalog() { return Source()->AllFrames(); }

void FramesPage::BindGroups(const std::shared_ptr<Data::EffectsGroupVector>& groups) {
    for (const char* list : {"frameGroupsGridViewL", "frameGroupsGridViewP"})
        Named<ui::ListViewBase>(list)->SetItemsSource(groups);
}

// Does nothing for a tool other than the frame tool.
void FramesPage::BindFrameCatalog() {
    if (Args().ToolId == morvex::kOpFrame) BindGroups(Source()->AllFrames());
}

void FramesPage::OnFrameItemClick(const ui::Inspectable& item) { PickDesign(item); }

morvex::OperationPtr FramesPage::MakeOperation() { return MakeFrameOperation(); }

void FramesPage::PushFrameOperation() { PushRecord(MakeFrameOperation()); }

// Holds the box's rotation and the centre it turns about. The centre has to be half the box's
// size, so code that resizes the box sets it again.
std::shared_ptr<ui::CompositeTransform> FramesPage::BoxTransform() {
    return Named<ui::CompositeTransform>("textToolTransform");
}

// Sizes the canvas, binds the catalogue, derives the tile size and lays out the page before the
// opening animation starts. The layout depends on the tile size, so the order matters.
void FramesPage::OnArrived() {
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    auto canvas = Named("canvas");
    canvas->SetWidth(b.Width);
    canvas->SetHeight(b.Height);
    auto source = Source();
    // Both stacked images start with the same picture, so it does not matter at first which one is
    // in front.
    source->SetSelectedImage2(source->SelectedImage1());
    BindCatalog();
    auto& state = AppState::Instance();
    std::pair<int32_t, int32_t> size{state.sourceImage.width, state.sourceImage.height};
    ComputeHistoryResultSize(state.history, size);
    int32_t tw = 0, th = 0;
    FitSize(size.first, size.second, 176, 176, &tw, &th, false);
    // A thumbnail of 176 by 132 gives a tile of 196 by 152. BuildCatalogPreviewSource subtracts
    // the same 20 to get the thumbnail size back, so the two must change together.
    tileWidth_ = tw + 20;
    tileHeight_ = th + 20;
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("thumbTitleFit"))) {
        fit->SetWidth(tileWidth_ - 8);
        fit->SetFallback(NumberedInSelectedGroup(DesignKind()));
    }
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("groupTitleFit"))) {
        fit->SetWidth(kGroupCellWidth - 8);
        fit->SetFallback(BuiltInGroupTitle);
    }
    for (const char* list : {"framesGridViewL", "framesGridViewP"}) {
        auto grid = Named<ui::ListViewBase>(list);
        // Removes the handler of an earlier arrival, so that repeated calls do not size the same
        // cells several times over.
        grid->ContainerContentChanging -= cellTokens_[list];
        cellTokens_[list] = SizeThumbnailCells(*grid, tw, th, 20);
    }
    portrait_ = b.Width < b.Height;
    LayoutPage(portrait_);
    Named<ui::Storyboard>(portrait_ ? "animOpenFramesP" : "animOpenFramesL")->Begin();
    source->StartLoading(window ? window->Dispatcher() : nullptr);
    std::weak_ptr<ToolPage> weak = Self();
    if (auto dispatcher = window ? window->Dispatcher() : nullptr)
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak] {
            // The queued work holds the page weakly and stops if the page has gone by then.
            auto page = std::static_pointer_cast<FramesPage>(weak.lock());
            if (!page) return;
            page->BuildCatalogPreviewSource();
            // Cleared first, so an empty catalogue leaves no group selected.
            page->SelectGroup(nullptr);
            if (page->Catalog()->Size() > 0) page->SelectGroup(page->Catalog()->GetAt(0));
        });
}

// Keeps the data source, both group lists and both thumbnail lists on the same group. A null group
// clears the selections and empties the thumbnails.
void FramesPage::SelectGroup(const Data::EffectsPageDataGroupPtr& group) {
    Source()->SelectGroup(group);
    // The chosen group is the lists' selection (the accent-framed cell).
    for (const char* list : {"frameGroupsGridViewL", "frameGroupsGridViewP"})
        Named<ui::ListViewBase>(list)->SetSelectedItem(group);
    for (const char* list : {"framesGridViewL", "framesGridViewP"})
        Named<ui::ListViewBase>(list)->SetItemsSource(group ? ui::Inspectable(group->Items()) : nullptr);
}

// Replays the edits at thumbnail size to make the picture that the thumbnails are drawn from.
void FramesPage::BuildCatalogPreviewSource() {
    morvex::OperationHistory copy;
    copy.Assign(AppState::Instance().history);
    // For a re-edit the copy steps back one record, so the thumbnails do not already contain the
    // frame being edited: index 3 becomes 2. The real history keeps its index.
    if (Args().IsReEdit && copy.GetCurrentIndex() >= 0) copy.SetCurrentIndex(copy.GetCurrentIndex() - 1);
    morvex::OperationList records;
    copy.GetOperations(records);
    // Not deleted here: SetCurrentPixels hands the buffer to the data source.
    auto* buffer = new PixelBuffer();
    FitSizeForOperations(*buffer, AppState::Instance().sourceImage, records, tileWidth_ - 20, tileHeight_ - 20);
    ReplayOperations(nullptr, buffer, nullptr, copy);
    Source()->SetCurrentPixels(buffer, AppState::Instance().pixelsFlag);
}

// Finds the picture's place with and without the strip, then places the strip and the bar. It
// reads the canvas and tile sizes, so both must be set before.
void FramesPage::LayoutPage(bool portrait) {
    auto canvas = Named("canvas");
    const double cw = canvas->Width(), ch = canvas->Height();
    const int32_t freeW = static_cast<int32_t>(cw - 40), freeH = static_cast<int32_t>(ch - 40);
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    // With no image or no room the size stays 0 by 0 instead of being fitted into an empty or
    // negative area.
    if (image.width > 0 && freeW > 0 && freeH > 0) FitSize(image.width, image.height, freeW, freeH, &w, &h, true);
    fullPicture_ = {cw / 2 - w / 2.0, ch / 2 - h / 2.0, static_cast<double>(w), static_cast<double>(h)};
    auto panelL = Named("framesStackPanelL"), panelP = Named("framesStackPanelP");
    auto pageControls = Named("pageControls"), frameControls = Named("frameControls");
    // Home and OK share one bar: Home at its left, OK and the frame's controls at its right.
    int32_t pw = 0, ph = 0;
    double barTop = 0, barLeft = 0, barWidth = cw;
    if (!portrait) {
        // A column on the left: the groups, then a column of thumbnails; the
        // bar runs along the bottom of the room right of it.
        const int32_t p = tileWidth_ + 135;
        // On a canvas of 1366 by 768 with tiles 196 wide, the strip takes 331 and the picture gets
        // 1326 - 331 = 995 by 728 - 64 = 664, centred in that room.
        const int32_t areaH = freeH - static_cast<int32_t>(kBarRoom);
        if (image.width > 0 && freeW - p > 0 && areaH > 0)
            FitSize(image.width, image.height, freeW - p, areaH, &pw, &ph, true);
        panelPicture_ = {static_cast<double>(20 + p) + (freeW - p - pw) / 2.0, 20 + (areaH - ph) / 2.0,
                         static_cast<double>(pw), static_cast<double>(ph)};
        panelL->SetVisibility(ui::Visibility::Visible);
        panelP->SetVisibility(ui::Visibility::Collapsed);
        panelL->SetWidth(p);
        panelL->SetHeight(ch);
        panelL->SetCanvasLeft(0);
        panelL->SetCanvasTop(0);
        Named("frameGroupsGridViewL")->SetWidth(135);
        Named("framesGridViewL")->SetWidth(tileWidth_);
        for (const char* list : {"frameGroupsGridViewL", "framesGridViewL"}) Named(list)->SetHeight(ch);
        barLeft = p;
        barWidth = cw - p;
        barTop = ch - kBarRoom + (kBarRoom - kBarHeight) / 2;
    } else {
        // A band at the bottom: the bar, the row of groups, the row of thumbnails.
        const int32_t p = tileHeight_ + 135;
        // With tiles 152 high the band is 287, so a canvas 1366 high leaves 1326 - 287 = 1039 for
        // the picture.
        if (image.width > 0 && freeH - p > 0) FitSize(image.width, image.height, freeW, freeH - p, &pw, &ph, true);
        panelPicture_ = {20 + (freeW - pw) / 2.0, 20 + (freeH - p - ph) / 2.0, static_cast<double>(pw),
                         static_cast<double>(ph)};
        panelP->SetVisibility(ui::Visibility::Visible);
        panelL->SetVisibility(ui::Visibility::Collapsed);
        // The bar has the top 64 of the band. The strip below it is 287 - 64 = 223 high: 152 for
        // the thumbnails and 71 for the groups.
        const double stripTop = ch - p + kBarRoom;
        panelP->SetWidth(cw);
        panelP->SetHeight(ch - stripTop);
        panelP->SetCanvasLeft(0);
        panelP->SetCanvasTop(stripTop);
        for (const char* list : {"frameGroupsGridViewP", "framesGridViewP"}) Named(list)->SetWidth(cw);
        Named("framesGridViewP")->SetHeight(tileHeight_);
        barTop = ch - p + (kBarRoom - kBarHeight) / 2;
    }
    pageControls->SetCanvasLeft(barLeft);
    pageControls->SetCanvasTop(barTop);
    pageControls->SetWidth(barWidth);
    pageControls->SetHeight(kBarHeight);
    // The controls take the bar right of Home, their buttons at its right end.
    frameControls->SetHeight(kBarHeight);
    // Starts 64 + 8 = 72 right of the bar's edge to clear Home. The width is held at 0 or more, as
    // a very narrow bar would make it negative.
    frameControls->SetCanvasLeft(barLeft + kBarRoom + 8);
    frameControls->SetWidth(std::max(0.0, barWidth - kBarRoom - 8));
    frameControls->SetCanvasTop(barTop);
    PlacePicture(panelPicture_);
    if (frameId_ == 0) frameControls->SetVisibility(ui::Visibility::Collapsed);
}

// Both images and the scroll viewer share one rectangle, so the box can be measured against
// selectedImage1 even while the other image is in front.
void FramesPage::PlacePicture(const ui::Rect& r) {
    for (const char* name : {"selectedImage1", "selectedImage2", "scrollViewer"}) {
        auto e = Named(name);
        e->SetCanvasLeft(r.X);
        e->SetCanvasTop(r.Y);
        e->SetWidth(r.Width);
        e->SetHeight(r.Height);
    }
}

// The canvas takes the new bounds first because LayoutPage reads its size; the opening animation
// is not run again.
void FramesPage::OnLayoutChanged() {
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    Named("canvas")->SetWidth(b.Width);
    Named("canvas")->SetHeight(b.Height);
    portrait_ = b.Width < b.Height;
    LayoutPage(portrait_);
    Named("frameControls")->SetVisibility(ui::Visibility::Visible);
}

void FramesPage::OnLeaving() {
    for (const char* list : {"framesGridViewL", "framesGridViewP", "frameGroupsGridViewL", "frameGroupsGridViewP"})
        Named<ui::ListViewBase>(list)->SetItemsSource(nullptr);
}

// Reads the fields of the record being edited and returns false, with the outputs untouched, when
// it is not a frame. The box is relative to the image size stored beside it. The caller must have
// checked that there is an operation.
bool FramesPage::ReadEdited(int32_t& id, int32_t& imageWidth, int32_t& imageHeight, ui::Rect& box, float& angle) {
    const auto* p = morvex::PayloadIf<morvex::CFrame>(*Args().Operation);
    if (!p) return false;
    id = p->id;
    imageWidth = p->imageWidth;
    imageHeight = p->imageHeight;
    box = {static_cast<double>(p->left), static_cast<double>(p->top), static_cast<double>(p->width),
           static_cast<double>(p->height)};
    angle = p->pictureAngle;
    return true;
}

// For a re-edit, rebuilds the box from the record once the strip is open. A new edit has nothing
// to restore and returns at once.
void FramesPage::OnOpenAnimationCompleted() {
    if (!Args().IsReEdit || !Args().Operation) return;
    int32_t id = 0, iw = 0, ih = 0;
    ui::Rect box{};
    float angle = 0;
    if (!ReadEdited(id, iw, ih, box, angle)) return;
    frameId_ = id;
    // A record without an image size has no scale for its box, and dividing by 0 must not happen.
    // Then only the id, the group and the controls are restored.
    if (iw != 0 && ih != 0) {
        auto picture = Named("selectedImage1");
        // The record was measured on a picture of perhaps another size. Stored at 800 wide and now
        // shown at 400, the scale is 0.5, so a left of 100 becomes 50 from the picture's edge.
        const double sx = picture->Width() / iw, sy = picture->Height() / ih;
        ShowBlurredBackground();
        // The first image is put in front below, so it needs the blurred backdrop too.
        Source()->SetSelectedImage1(Source()->SelectedImage2());
        ShowDesign();
        auto shape = Named("shapeTool");
        shape->SetCanvasLeft(box.X * sx + picture->CanvasLeft());
        shape->SetCanvasTop(box.Y * sy + picture->CanvasTop());
        shape->SetWidth(box.Width * sx);
        shape->SetHeight(box.Height * sy);
        auto t = BoxTransform();
        t->TranslateX = t->TranslateY = 0;
        t->CenterX = shape->Width() / 2;
        t->CenterY = shape->Height() / 2;
        t->Rotation = angle;
        PlaceCornerHandles();
    }
    if (auto group = Source()->FindGroupOfEffect(std::to_wstring(frameId_))) SelectGroup(group);
    Named("frameControls")->SetVisibility(ui::Visibility::Visible);
    Named("okButton")->SetVisibility(ui::Visibility::Visible);
    Named("selectedImage1")->SetCanvasZIndex(2);
    Named("selectedImage1")->SetOpacity(1.0);
    Named("selectedImage2")->SetCanvasZIndex(1);
    Named("selectedImage2")->SetOpacity(0.0);
}

// Blurs a copy, so the rendered image stays as it is. The radius of 10 is also what
// MakeFrameOperation records, which keeps the backdrop in step with the result.
void FramesPage::ShowBlurredBackground() {
    const PixelBuffer& image = AppState::Instance().renderedImage;
    if (image.width <= 0) return;
    PixelBuffer copy = image;
    morvex::BlurParams blur;
    blur.imageWidth = image.width;
    blur.imageHeight = image.height;
    blur.radius = 10.0f;
    blur.isDirectional = false;
    blur.angle = 0.0f;
    RunOperation(nullptr, morvex::CBlur::Make(blur), &copy, nullptr);
    Source()->SetSelectedImage2(BitmapOf(copy));
}

// Only the design, without a box: it is drawn over the whole picture, and the page scales and
// turns that image as the box's fill. MakeFrameOperation adds the box for the history and the
// final result.
morvex::OperationPtr FramesPage::DesignOperation() {
    morvex::FrameParams p;
    p.id = frameId_;
    return morvex::CFrame::Make(p);
}

// Draws the design on a copy of the rendered image and shows it inside the box. It uses frameId_,
// so the id must be set first.
void FramesPage::ShowDesign() {
    PixelBuffer copy = AppState::Instance().renderedImage;
    if (copy.width <= 0) return;
    RunOperation(nullptr, DesignOperation(), &copy, nullptr);
    Named<ui::Image>("ShapeFill")->SetSource(BitmapOf(copy));
    Named("shapeTool")->SetVisibility(ui::Visibility::Visible);
}

// Takes a clicked item, sets up the box if needed, pushes the record and refreshes the backdrop
// and the fill. A click on something that is not a catalogue item is ignored.
void FramesPage::PickDesign(const ui::Inspectable& clicked) {
    auto item = std::dynamic_pointer_cast<Data::EffectsPageDataCommon>(clicked);
    if (!item) return;
    // The picked design is the lists' selection (the accent-framed cell).
    for (const char* list : {"framesGridViewL", "framesGridViewP"})
        Named<ui::ListViewBase>(list)->SetSelectedItem(clicked);
    // Only the first pick lays the box over the whole picture; a later one keeps the place, size
    // and angle the user has given it. The test works because frameId_ is assigned after this
    // block.
    if (frameId_ == 0) {
        auto picture = Named("selectedImage1");
        auto shape = Named("shapeTool");
        shape->SetCanvasLeft(picture->CanvasLeft());
        shape->SetCanvasTop(picture->CanvasTop());
        shape->SetWidth(picture->Width());
        shape->SetHeight(picture->Height());
        auto t = BoxTransform();
        t->CenterX = shape->Width() / 2;
        t->CenterY = shape->Height() / 2;
        PlaceCornerHandles();
    }
    frameId_ = static_cast<int32_t>(std::wcstol(item->EffectId().c_str(), nullptr, 10));
    PushOperation();
    ShowBlurredBackground();
    ShowDesign();
    // The blurred picture is what shows behind the box.
    Named("selectedImage2")->SetCanvasZIndex(2);
    Named("selectedImage2")->SetOpacity(1.0);
    Named("selectedImage1")->SetCanvasZIndex(1);
    Named("selectedImage1")->SetOpacity(0.0);
    Named("frameControls")->SetVisibility(ui::Visibility::Visible);
    Named("okButton")->SetVisibility(ui::Visibility::Visible);
}

// Measures the box in the coordinates of the displayed picture. The picture's size on screen goes
// along with it, so that a re-edit can scale the box to another layout.
FramesPage::BoxState FramesPage::CurrentBox() {
    auto shape = Named("shapeTool");
    auto picture = Named("selectedImage1");
    auto t = BoxTransform();
    BoxState b;
    b.angle = t->Rotation;
    // With the rotation left on, the point would be the turned corner. The record wants the corner
    // of the upright box plus the angle, so the rotation is taken off for the measurement and put
    // back at once.
    t->Rotation = 0;
    b.corner = shape->TransformToVisual(picture).TransformPoint({0, 0});
    t->Rotation = b.angle;
    b.imageWidth = static_cast<int32_t>(picture->Width());
    b.imageHeight = static_cast<int32_t>(picture->Height());
    b.width = shape->Width();
    b.height = shape->Height();
    return b;
}

morvex::OperationPtr FramesPage::MakeFrameOperation() {
    const BoxState b = CurrentBox();
    morvex::FrameParams p;
    p.id = frameId_;
    p.imageWidth = b.imageWidth;
    p.imageHeight = b.imageHeight;
    // The casts cut toward zero: 10.9 becomes 10 and -3.7 becomes -3. Negative values occur when
    // the box is dragged past the picture's left or top edge.
    p.left = static_cast<int32_t>(b.corner.X);
    p.top = static_cast<int32_t>(b.corner.Y);
    p.width = static_cast<int32_t>(b.width);
    p.height = static_cast<int32_t>(b.height);
    p.blurRadius = 10.0f;
    p.pictureAngle = static_cast<float>(b.angle);
    return morvex::CFrame::Make(p);
}

// Moves the box by its canvas position and leaves the transform's translation alone. The box is
// not held inside the picture.
void FramesPage::OnShapeDragDelta(const ui::ManipulationDelta& delta) {
    auto shape = Named("shapeTool");
    shape->SetCanvasLeft(shape->CanvasLeft() + delta.Translation.X);
    shape->SetCanvasTop(shape->CanvasTop() + delta.Translation.Y);
    PushOperation();
}

// Scales and turns the box about its centre from the movement of one corner handle. Both sides
// take the same factor, so the proportions stay.
void FramesPage::OnShapeManipulationDelta(const std::string& handle, const ui::ManipulationDelta& delta) {
    auto shape = Named("shapeTool");
    auto t = BoxTransform();
    const double l = shape->CanvasLeft(), top = shape->CanvasTop(), w = shape->Width(), h = shape->Height();
    const double cx = l + w / 2, cy = top + h / 2;
    const double r = t->Rotation;
    auto ht = Named<ui::CompositeTransform>(handle + "Transform");
    const double hx = ht->TranslateX, hy = ht->TranslateY;
    // Turns the movement back by the box's angle, into the axes in which the handle offsets are
    // kept. For a box turned 90 degrees, a movement of (10, 0) becomes (0, -10).
    const double a = -r * 3.14159265358979323846 / 180;
    const double dx = delta.Translation.X * std::cos(a) - delta.Translation.Y * std::sin(a);
    const double dy = delta.Translation.X * std::sin(a) + delta.Translation.Y * std::cos(a);
    const double nx = hx + dx, ny = hy + dy;
    const double hw = w / 2, hh = h / 2;
    // The factor is the handle's new distance from the centre over its old one. In a box of 200 by
    // 100 the right bottom handle at (180, 80) is (80, 30) from the centre. Moved by (80, 30) it
    // is (160, 60) away, so the factor is 2 and the box becomes 400 by 200.
    const double dOld = std::hypot(hx - hw, hy - hh), dNew = std::hypot(nx - hw, ny - hh);
    // A gesture starting on the centre has no scale: the size stays.
    double k = dOld > 0 ? dNew / dOld : 1;
    if (dNew == 0) k = 0;
    double nw = w * k, nh = h * k;
    // If either side falls below 50, both keep their old size, because limiting one alone would
    // change the proportions. A factor of 0.4 on 200 by 100 gives 80 by 40, so the box stays 200
    // by 100. The turn still applies.
    if (nw < kMinSide || nh < kMinSide) {
        nw = w;
        nh = h;
    }
    // Works from the old centre, so the box grows or shrinks evenly on all sides.
    shape->SetCanvasLeft(cx - nw / 2);
    shape->SetCanvasTop(cy - nh / 2);
    shape->SetWidth(nw);
    shape->SetHeight(nh);
    t->TranslateX = t->TranslateY = 0;
    t->CenterX = nw / 2;
    t->CenterY = nh / 2;
    const float turn = morvex::GestureAngle(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(hx),
                                            static_cast<float>(hy), static_cast<float>(hw), static_cast<float>(hh));
    // GestureAngle's result is multiplied by 180 / pi to get degrees and added to the angle so
    // far. When it gives no number, the box turns by 90 degrees.
    t->Rotation = r + (std::isnan(turn) ? 90.0 : turn * 57.29577951308232);
    // Puts the handles back on the corners of the new size, so the next movement is measured from
    // there.
    PlaceCornerHandles();
    PushOperation();
}

// Reads the box's size, so it must follow every resize. It also makes the box visible.
void FramesPage::PlaceCornerHandles() {
    auto shape = Named("shapeTool");
    const double w = shape->Width(), h = shape->Height();
    // Each handle is offset by 20 up and to the left of its corner: for a box of 200 by 100 they
    // stand at (-20, -20), (180, -20), (180, 80) and (-20, 80).
    const ui::Point at[] = {{-20, -20}, {w - 20, -20}, {w - 20, h - 20}, {-20, h - 20}};
    for (int i = 0; i < 4; ++i) {
        auto t = Named<ui::CompositeTransform>(std::string(kCorners[i]) + "Transform");
        t->TranslateX = at[i].X;
        t->TranslateY = at[i].Y;
    }
    shape->SetVisibility(ui::Visibility::Visible);
}

// Ignored while the data source is busy. With no design picked the page closes and isChanged stays
// as it was.
void FramesPage::OnOkClick() {
    auto source = Source();
    if (source->IsBusy()) return;
    if (frameId_ == 0) {
        CloseFramesPanel();
        return;
    }
    auto& state = AppState::Instance();
    source->SetCurrentPixels(nullptr, state.pixelsFlag);
    state.isChanged = true;
    Named("shapeTool")->SetVisibility(ui::Visibility::Collapsed);
    // Draws the final record on a copy. This has to come before the panel closes, since closing
    // resizes the picture the box is measured against.
    PixelBuffer copy = state.renderedImage;
    RunOperation(nullptr, MakeOperation(), &copy, nullptr);
    source->SetSelectedImage2(BitmapOf(copy));
    // Both images get the result, so it shows whichever of them is in front.
    source->SetSelectedImage1(source->SelectedImage2());
    CloseFramesPanel();
}

// Hides the box, shows the rendered image again and puts the first image in front before the panel
// closes.
void FramesPage::Cancel() {
    MarkCancelled();
    Named("shapeTool")->SetVisibility(ui::Visibility::Collapsed);
    Source()->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    Named("selectedImage1")->SetCanvasZIndex(2);
    Named("selectedImage1")->SetOpacity(1.0);
    Named("selectedImage2")->SetCanvasZIndex(1);
    Named("selectedImage2")->SetOpacity(0.0);
    CloseFramesPanel();
}

// Returns the picture to its full rectangle and starts the animation that ends in the editor. A
// square canvas counts as landscape here as it does on arrival.
void FramesPage::CloseFramesPanel() {
    for (const char* name : {"effectFlipH", "effectFlipV", "frameLevelSlider"})
        Named(name)->SetVisibility(ui::Visibility::Collapsed);
    auto canvas = Named("canvas");
    const bool landscape = canvas->Height() <= canvas->Width();
    PlacePicture(fullPicture_);
    Named<ui::Storyboard>(landscape ? "animCloseFramesL" : "animCloseFramesP")->Begin();
}

}  // namespace Velmora_

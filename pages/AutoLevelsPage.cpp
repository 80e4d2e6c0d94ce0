/*
 * Applies auto levels to the whole picture or to a dragged region, choosing between the two on
 * arrival from the page arguments. The region box is the shared state: the pointer handlers change
 * it, and Region() turns it into the parameters of both the pushed record and the preview. Arrival
 * and each pointer release push a record and render with the current box.
 */
#include "pages/AutoLevelsPage.h"

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"

namespace Velmora_ {

AutoLevelsPage::AutoLevelsPage() : ToolPage("pages/AutoLevelsPage.xaml") {
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        MarkCancelled();
        NavigateBackToEditor();
    };
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        SetRegionVisibility(ui::Visibility::Collapsed);
        auto& state = AppState::Instance();
        if (auto source = Source()) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
        NavigateBackToEditor();
    };
}

// A default result stands for the whole picture, since OnArrived takes a nonzero imageWidth as the
// sign of a region. In region mode the box travels with the bounds it was measured in: a 200 x 150
// box at (100, 50) inside 800 x 600 gives {800, 600, 100, 50, 200, 150}.
morvex::CropParams AutoLevelsPage::Region() const {
    if (!regionMode_) return {};
    return {box_.boundsWidth, box_.boundsHeight, box_.left, box_.top, box_.width, box_.height};
}

void AutoLevelsPage::OnArrived() {
    morvex::CropParams edited{};
    if (Args().Operation)
        if (const auto* p = morvex::PayloadIf<morvex::CAutoLevels>(*Args().Operation)) edited = *p;
    // Set before LayoutPage, which reserves its bands by this flag. A re-edit enters region mode
    // even when its record has no width; the box then stays where InitRegion put it.
    regionMode_ = edited.imageWidth != 0 || Args().IsReEdit;
    LayoutPage();
    auto& state = AppState::Instance();
    if (regionMode_) {
        auto grid = Named("scrollViewerGrid");
        pressedToken_ = grid->PointerPressed += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
            OnPressed(e);
        };
        movedToken_ = grid->PointerMoved += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) { OnMoved(e); };
        releasedToken_ = grid->PointerReleased += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
            OnReleased(e);
        };
        // The result goes back into the buffer the picture comes from, so the source is held in a
        // separate object.
        const PixelBuffer copy = state.renderedImage;
        if (availableWidth_ > 0) ResampleToFit(copy, state.renderedImage, availableWidth_, availableHeight_);
        if (auto source = Source()) source->SetSelectedImage1(BitmapOf(state.renderedImage));
    }
    // Applies the sizes LayoutPage assigned before InitRegion sets up the box; OnLayoutChanged
    // keeps the same order.
    Named("scrollViewer")->UpdateLayout();
    if (regionMode_) InitRegion();
    SetRegionVisibility(regionMode_ ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    if (auto source = Source()) source->SetIsBusy(true);
    // Comes after InitRegion, which would otherwise overwrite the saved box.
    if (Args().IsReEdit && edited.imageWidth != 0) {
        box_ = BoxDrag{edited.left, edited.top, edited.width, edited.height, edited.imageWidth, edited.imageHeight};
        UpdateRegionBox();
    }
    PushAutoLevelsOperation();
    RenderPreview(morvex::CAutoLevels::Create(Region()));
}

void AutoLevelsPage::OnLeaving() {
    if (!regionMode_) return;
    auto grid = Named("scrollViewerGrid");
    grid->PointerPressed -= pressedToken_;
    grid->PointerMoved -= movedToken_;
    grid->PointerReleased -= releasedToken_;
}

void AutoLevelsPage::LayoutPage() {
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    // Region mode keeps 90 free above and below the picture. A 1000 x 700 window then leaves 960 x
    // 480 with the top margin at 110, and 960 x 660 with the margin at 20 otherwise.
    const int32_t band = regionMode_ ? 90 : 0;
    marginLeft_ = 20;
    marginTop_ = 20 + band;
    availableWidth_ = static_cast<int32_t>(b.Width - 40);
    availableHeight_ = static_cast<int32_t>(b.Height - band - band - 40);
    const PixelBuffer& image = AppState::Instance().renderedImage;
    // Both stay 0 when there is no picture or the window leaves no room for one.
    int32_t w = 0, h = 0;
    if (image.width > 0 && image.height > 0 && availableWidth_ > 0 && availableHeight_ > 0)
        FitSize(image.width, image.height, availableWidth_, availableHeight_, &w, &h, true);
    LayoutScrolledImage(marginLeft_, marginTop_, availableWidth_, availableHeight_, w, h);
}

void AutoLevelsPage::InitRegion() {
    InitVisibleBox(box_);
    UpdateRegionBox();
}

void AutoLevelsPage::UpdateRegionBox() {
    const double l = box_.left, t = box_.top, w = box_.width, h = box_.height;
    PlaceBoxOutline(box_);
    // The left top handle's width serves for all four handles, in x and y alike. At a width of 40,
    // a corner at (100, 50) gets the margin (97, 40).
    const double half = Named("cropBoxLeftTop")->Width() / 2;
    const struct {
        const char* name;
        double x, y;
    } corners[] = {{"cropBoxLeftTop", l, t},
                   {"cropBoxRightTop", l + w, t},
                   {"cropBoxLeftBottom", l, t + h},
                   {"cropBoxRightBottom", l + w, t + h}};
    for (const auto& c : corners) Named(c.name)->SetMargin({c.x - half + 17, c.y - half + 10, 0, 0});
}

void AutoLevelsPage::SetRegionVisibility(ui::Visibility v) {
    for (const char* name : {"bottomShadow", "cropBoxBlack", "cropBoxWhite", "cropBoxLeftTop", "cropBoxRightTop",
                             "cropBoxLeftBottom", "cropBoxRightBottom"})
        Named(name)->SetVisibility(v);
}

void AutoLevelsPage::PushAutoLevelsOperation() { PushRecord(morvex::CAutoLevels::Create(Region())); }

void AutoLevelsPage::OnPressed(ui::PointerRoutedEventArgs& e) { PressBox(box_, e, "cropBoxWhite"); }

void AutoLevelsPage::OnMoved(ui::PointerRoutedEventArgs& e) {
    if (MoveBox(box_, e)) UpdateRegionBox();
}

void AutoLevelsPage::OnReleased(ui::PointerRoutedEventArgs& e) {
    if (auto source = Source()) source->SetIsBusy(true);
    PushAutoLevelsOperation();
    RenderPreview(morvex::CAutoLevels::Create(Region()));
    SetRegionVisibility(ui::Visibility::Visible);
    ReleaseBox(box_, e);
}

void AutoLevelsPage::OnLayoutChanged() {
    LayoutPage();
    Named("scrollViewer")->UpdateLayout();
    if (regionMode_) InitRegion();
}

}  // namespace Velmora_

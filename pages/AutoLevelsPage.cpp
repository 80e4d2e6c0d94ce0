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

morvex::CropParams AutoLevelsPage::Region() const {
    morvex::CropParams r;
    if (!regionMode_) return r;
    r.imageWidth = box_.boundsWidth;
    r.imageHeight = box_.boundsHeight;
    r.left = box_.left;
    r.top = box_.top;
    r.width = box_.width;
    r.height = box_.height;
    return r;
}

void AutoLevelsPage::OnArrived() {
    const morvex::CropParams edited = Args().Operation ? Args().Operation->GetAutoLevels() : morvex::CropParams{};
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
        const PixelBuffer copy = state.renderedImage;
        if (availableWidth_ > 0) ResampleToFit(copy, state.renderedImage, availableWidth_, availableHeight_);
        if (auto source = Source()) source->SetSelectedImage1(BitmapOf(state.renderedImage));
    }
    Named("scrollViewer")->UpdateLayout();
    if (regionMode_) InitRegion();
    SetRegionVisibility(regionMode_ ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    if (auto source = Source()) source->SetIsBusy(true);
    if (Args().IsReEdit && edited.imageWidth != 0) {
        box_.boundsWidth = edited.imageWidth;
        box_.boundsHeight = edited.imageHeight;
        box_.left = edited.left;
        box_.top = edited.top;
        box_.width = edited.width;
        box_.height = edited.height;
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
    const int32_t band = regionMode_ ? 90 : 0;
    marginLeft_ = 20;
    marginTop_ = 20 + band;
    availableWidth_ = static_cast<int32_t>(b.Width - 40);
    availableHeight_ = static_cast<int32_t>(b.Height - band - band - 40);
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    if (image.width > 0 && image.height > 0 && availableWidth_ > 0 && availableHeight_ > 0)
        FitSize(image.width, image.height, availableWidth_, availableHeight_, &w, &h, true);
    auto picture = Named("selectedImage1");
    picture->SetWidth(w);
    picture->SetHeight(h);
    picture->SetMargin({});
    auto scroll = Named("scrollViewer");
    scroll->SetCanvasLeft(marginLeft_ - 17);
    scroll->SetCanvasTop(marginTop_ - 20);
    scroll->SetWidth(availableWidth_ + 34);
    scroll->SetHeight(availableHeight_ + 40);
    auto left = Named("selectedImageLeftShadow");
    left->SetHeight(h);
    left->SetMargin({});
    auto right = Named("selectedImageRightShadow");
    right->SetHeight(h);
    right->SetMargin({static_cast<double>(w) + 17, 0, 0, 0});
    auto bottom = Named("selectedImageBottomShadow");
    bottom->SetWidth(w);
    bottom->SetMargin({0, static_cast<double>(h) + 10, 0, 0});
}

void AutoLevelsPage::InitRegion() {
    auto scroll = Named<ui::ScrollViewer>("scrollViewer");
    auto picture = Named("selectedImage1");
    const double zoom = scroll->ZoomFactor();
    const PixelBuffer& display = AppState::Instance().renderedImage;
    box_.boundsWidth = display.width;
    box_.boundsHeight = display.height;
    box_.left = static_cast<int32_t>(scroll->HorizontalOffset() / zoom);
    box_.top = static_cast<int32_t>(scroll->VerticalOffset() / zoom);
    box_.width = static_cast<int32_t>(
        scroll->ViewportWidth() <= picture->Width() * zoom ? scroll->ViewportWidth() / zoom : picture->Width());
    box_.height = static_cast<int32_t>(
        scroll->ViewportHeight() <= picture->Height() * zoom ? scroll->ViewportHeight() / zoom : picture->Height());
    UpdateRegionBox();
}

void AutoLevelsPage::UpdateRegionBox() {
    const double l = box_.left, t = box_.top, w = box_.width, h = box_.height;
    for (const char* name : {"cropBoxBlack", "cropBoxWhite"}) {
        auto r = Named(name);
        r->SetWidth(w);
        r->SetHeight(h);
        r->SetMargin({l + 17, t + 10, 0, 0});
    }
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

void AutoLevelsPage::OnPressed(ui::PointerRoutedEventArgs& e) {
    auto grid = Named("scrollViewerGrid");
    const ui::Point p = e.GetCurrentPoint(grid).Position;
    bool hits[5];
    const char* names[] = {"cropBoxLeftTop", "cropBoxRightTop", "cropBoxLeftBottom", "cropBoxRightBottom",
                           "cropBoxWhite"};
    for (int i = 0; i < 5; ++i)
        hits[i] = HitTestElement(static_cast<float>(p.X), static_cast<float>(p.Y), grid, Named(names[i]));
    box_.Press(static_cast<float>(p.X), static_cast<float>(p.Y), hits);
    // The drag follows the finger beyond the surface.
    if (box_.dragging) grid->CapturePointer(e.Pointer);
}

void AutoLevelsPage::OnMoved(ui::PointerRoutedEventArgs& e) {
    const ui::PointerPoint p = e.GetCurrentPoint(Named("scrollViewerGrid"));
    if (box_.Move(static_cast<float>(p.Position.X), static_cast<float>(p.Position.Y), p.IsInContact)) UpdateRegionBox();
}

void AutoLevelsPage::OnReleased(ui::PointerRoutedEventArgs& e) {
    Named("scrollViewerGrid")->ReleasePointerCapture(e.Pointer);
    if (auto source = Source()) source->SetIsBusy(true);
    PushAutoLevelsOperation();
    RenderPreview(morvex::CAutoLevels::Create(Region()));
    SetRegionVisibility(ui::Visibility::Visible);
    box_.Release();
}

void AutoLevelsPage::OnLayoutChanged() {
    LayoutPage();
    Named("scrollViewer")->UpdateLayout();
    if (regionMode_) InitRegion();
}

}  // namespace Velmora_

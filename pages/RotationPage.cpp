/*
 * Turns the picture on screen by a transform, zooms it so that the frame stays filled, and records
 * the angle in degrees. A slider move sets the transform first, and the commit then reads the
 * angle back from it. A first visit is marked busy while the opening animation runs, and OK does
 * nothing until that ends; a re-edit skips the animation and starts from the recorded angle.
 */
#include "pages/RotationPage.h"

#include <cmath>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace {

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

RotationPage::RotationPage() : ToolPage("pages/RotationPage.xaml") {
    // The picture keeps clear of the slider and the Home and OK row under it.
    ReserveBottom(56 + 72 - 20);
    Named<ui::Slider>("freeRotateSlider")->ValueChanged +=
        [this](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& e) { OnFreeRotateChanged(e.NewValue); };
    Named<ui::Storyboard>("animOpenRotation")->Completed += [this](const ui::Inspectable&, ui::EventArgs&) {
        OnOpenAnimationCompleted();
    };
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnHomeClick(); };
}

// With d as the diagonal and a as its angle, s1 equals cos t + (h / w) sin t and s2 equals cos t +
// (w / h) sin t: the zooms at which the picture's width and height still cover the frame. The
// larger one satisfies both. A 400 x 300 picture turned by 30 degrees gives 1.24 and 1.53, so the
// zoom is 1.53; at 0 it is 1. Turning left or right gives the same result. Neither side may be 0,
// and the formula holds for turns up to 90 degrees.
float RotationPage::RotationZoom(float theta, float w, float h) {
    const float d = std::sqrt(h * h + w * w);
    const float a = std::atan(h / w);
    const float t = std::fabs(theta);
    const float s1 = std::cos(a - t) * d / w;
    const float s2 = std::cos((kPi / 2 - a) - t) * d / h;
    return s1 > s2 ? s1 : s2;
}

std::shared_ptr<ui::CompositeTransform> RotationPage::Transform() {
    return Named<ui::CompositeTransform>("transformImage");
}

void RotationPage::LayoutImage() {
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    ComputeFitArea();
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    imageLeft_ = static_cast<float>(b.Width / 2 - w / 2.0);
    // In a window taller than it is wide, the picture is centred down the fit area instead of the
    // whole window.
    imageTop_ = b.Width < b.Height ? static_cast<float>(GetFitArea().height / 2.0 - h / 2.0)
                                   : static_cast<float>(b.Height / 2 - h / 2.0);
    imageWidth_ = static_cast<float>(w);
    imageHeight_ = static_cast<float>(h);
    auto frame = Named("scrollViewer");
    frame->SetCanvasLeft(imageLeft_);
    frame->SetCanvasTop(imageTop_);
    frame->SetWidth(w);
    frame->SetHeight(h);
    auto picture = Named("selectedImage1");
    picture->SetWidth(w);
    picture->SetHeight(h);
    auto left = Named("selectedImageLeftShadow");
    left->SetCanvasLeft(imageLeft_ - 17);
    left->SetCanvasTop(imageTop_);
    left->SetHeight(h);
    auto right = Named("selectedImageRightShadow");
    right->SetCanvasLeft(imageLeft_ + w);
    right->SetCanvasTop(imageTop_);
    right->SetHeight(h);
    auto bottom = Named("selectedImageBottomShadow");
    bottom->SetCanvasLeft(imageLeft_);
    bottom->SetCanvasTop(imageTop_ + h);
    bottom->SetWidth(w);
    imageLeft_ = imageTop_ = 0;
    auto clip = Named<ui::RectangleGeometry>("clipRect");
    // The clip is in the frame's own coordinates, so it starts at 0, 0 wherever the frame stands.
    clip->rect = ui::Rect{0, 0, static_cast<double>(w), static_cast<double>(h)};
    frame->SetClip(clip);
    auto t = Transform();
    // RotationZoom counts on a turn about the middle, so the centre has to follow each new frame
    // size.
    t->CenterX = frame->Width() / 2;
    t->CenterY = frame->Height() / 2;
}

void RotationPage::OnArrived() {
    LayoutImage();
    auto source = Source();
    if (Args().IsReEdit && Args().Operation) {
        const float angle = morvex::PayloadIf<morvex::CFreeRotate>(*Args().Operation)->value;
        auto slider = Named<ui::Slider>("freeRotateSlider");
        slider->SetValue(angle);
        const PixelBuffer& image = AppState::Instance().renderedImage;
        if (source) source->SetSelectedImage1(BitmapOf(image));
        auto t = Transform();
        // Read back from the slider, so that the preview shows the value the slider really holds.
        t->Rotation = slider->Value();
        // The zoom depends only on the ratio of the sides, so the image's pixel size serves here
        // as well as the shown size does in OnFreeRotateChanged.
        const float zoom = RotationZoom(static_cast<float>(slider->Value()) * kPi / 180.0f,
                                        static_cast<float>(image.width), static_cast<float>(image.height));
        t->ScaleX = t->ScaleY = zoom;
        // Setting the slider pushed; on arrival the history stays as it was.
        AppState::Instance().history.Assign(HistorySnapshot());
        return;
    }
    if (source) source->SetIsBusy(true);
    Named<ui::Storyboard>("animOpenRotation")->Begin();
}

// Sets the transform directly and not through the slider, so no angle is recorded.
void RotationPage::ResetPreview() {
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    auto t = Transform();
    t->Rotation = 0;
    t->ScaleX = t->ScaleY = 1.0;
}

void RotationPage::OnOpenAnimationCompleted() {
    ResetPreview();
    LayoutImage();
    if (auto source = Source()) source->SetIsBusy(false);
}

void RotationPage::OnFreeRotateChanged(double degrees) {
    auto t = Transform();
    t->Rotation = degrees;
    auto picture = Named("selectedImage1");
    const float theta = static_cast<float>(t->Rotation) * kPi / 180.0f;
    const float zoom = RotationZoom(theta, static_cast<float>(picture->Width()), static_cast<float>(picture->Height()));
    t->ScaleX = t->ScaleY = zoom;
    CommitFreeRotate();
}

void RotationPage::CommitFreeRotate() {
    PushRecord(morvex::CFreeRotate::Create(static_cast<float>(Transform()->Rotation)));
}

void RotationPage::OnOkClick() {
    auto source = Source();
    if (source && source->IsBusy()) return;
    auto& state = AppState::Instance();
    // Slider moves have pushed records even when the angle ends at 0, so a first visit drops them
    // by going back to the snapshot. A re-edit that ends at 0 is a change to the earlier angle and
    // is kept.
    if (!Args().IsReEdit && Transform()->Rotation == 0) {
        state.history.Assign(HistorySnapshot());
    } else {
        if (source) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
    }
    NavigateBackToEditor();
}

void RotationPage::OnHomeClick() {
    ResetPreview();
    MarkCancelled();
    NavigateBackToEditor();
}

}  // namespace Velmora_

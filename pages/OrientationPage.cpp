/*
 * Turns and mirrors the editor's picture step by step. A button runs its step on the shared
 * renderedImage at once, starts the matching animation and multiplies the step into matrix_, which
 * is recorded as a single operation. The bitmap on screen is replaced only when the animation
 * completes, which also resets the transform and ends the busy state. OK is ignored until then,
 * while Home leaves at any moment.
 */
#include "pages/OrientationPage.h"

#include <cmath>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "bridge/RecordRunner.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace {

// A rotation about the origin by clockwise degrees on screen, in single precision.
morvex::RotationMatrix Rotation(float degrees) {
    const float r = degrees * 3.14159265358979323846f / 180.0f;
    morvex::RotationMatrix m;
    // Points are row vectors and y grows downwards. At 90 degrees (1, 0) goes to (0, 1), from
    // right to down, which is clockwise. In single precision the cosine comes out near -4e-8, not
    // exactly 0, so do not compare entries for equality.
    m._11 = std::cos(r);
    m._12 = std::sin(r);
    m._21 = -std::sin(r);
    m._22 = std::cos(r);
    return m;
}

}  // namespace

OrientationPage::OrientationPage() : ToolPage("pages/OrientationPage.xaml") {
    // The picture keeps clear of the step buttons and the Home and OK row under it.
    ReserveBottom(48 + 72 - 20);
    // The opening animation shares the handler of the steps, so the busy state set in OnArrived
    // ends there too.
    for (const char* name : {"animOpenOrientation", "animRotateLeft", "animRotateRight", "animFlipH", "animFlipV"})
        Named<ui::Storyboard>(name)->Completed += [this](const ui::Inspectable&, ui::EventArgs&) {
            OnAnimationCompleted();
        };
    const std::pair<const char*, Step> steps[] = {{"rotateLeftButton", Step::RotateLeft},
                                                  {"rotateRightButton", Step::RotateRight},
                                                  {"flipHorizontalButton", Step::FlipHorizontal},
                                                  {"flipVerticalButton", Step::FlipVertical}};
    for (const auto& [name, step] : steps) {
        // A plain copy is captured, since capturing a structured binding itself is not allowed
        // before C++20.
        const Step s = step;
        Named<ui::Button>(name)->Click += [this, s](const ui::Inspectable&, ui::RoutedEventArgs&) { ApplyStep(s); };
    }
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnHomeClick(); };
}

morvex::RotationMatrix OrientationPage::StepMatrix(Step step) {
    // The flips change one entry only and rely on a default matrix being the identity.
    morvex::RotationMatrix m;
    switch (step) {
        case Step::RotateLeft: return Rotation(-90.0f);
        case Step::RotateRight: return Rotation(90.0f);
        case Step::FlipHorizontal: m._11 = -1; return m;
        case Step::FlipVertical: m._22 = -1; return m;
    }
    return m;
}

// The order matters. A horizontal flip followed by a right turn gives the rows (0, -1) and (-1,
// 0); the turn followed by the flip gives (0, 1) and (1, 0).
morvex::RotationMatrix OrientationPage::Compose(const morvex::RotationMatrix& m, const morvex::RotationMatrix& s) {
    morvex::RotationMatrix r;
    r._11 = m._11 * s._11 + m._12 * s._21;
    r._12 = m._11 * s._12 + m._12 * s._22;
    r._21 = m._21 * s._11 + m._22 * s._21;
    r._22 = m._21 * s._12 + m._22 * s._22;
    // The offset of m passes through s before the offset of s is added.
    r._31 = m._31 * s._11 + m._32 * s._21 + s._31;
    r._32 = m._31 * s._12 + m._32 * s._22 + s._32;
    return r;
}

void OrientationPage::OnArrived() {
    LayoutImage();
    matrix_ = morvex::RotationMatrix{};
    isOrientationChanged_ = false;
    // Editing a recorded rotation again starts from its matrix, so new steps add to it. This path
    // plays no opening animation and therefore does not set the busy state.
    if (Args().IsReEdit && Args().Operation) {
        if (const auto* p = morvex::PayloadIf<morvex::CRotate>(*Args().Operation)) {
            matrix_ = p->matrix;
            isOrientationChanged_ = p->isOrientationChanged;
        }
        return;
    }
    if (auto source = Source()) source->SetIsBusy(true);
    Named<ui::Storyboard>("animOpenOrientation")->Begin();
}

void OrientationPage::LayoutImage() {
    ComputeFitArea();
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    ToolPage::LayoutImage(w, h);
    auto scroll = Named("scrollViewer");
    scroll->SetCanvasLeft(20 - 17);
    scroll->SetCanvasTop(20 - 20);
    scroll->SetWidth(GetFitArea().width + 34);
    scroll->SetHeight(GetFitArea().height + 40);
    // The centre comes from the size just set, so turns and flips happen about the middle of the
    // viewer.
    auto t = Named<ui::CompositeTransform>("scrollViewerTransform");
    t->CenterX = scroll->Width() * 0.5;
    t->CenterY = scroll->Height() * 0.5;
}

void OrientationPage::ApplyStep(Step step) {
    if (auto source = Source()) source->SetIsBusy(true);
    const morvex::RotationMatrix s = StepMatrix(step);
    // Only quarter turns swap width and height.
    const bool quarter = step == Step::RotateLeft || step == Step::RotateRight;
    // Just the new step is run, because renderedImage already contains the earlier ones. The
    // record pushed below holds the product of all steps.
    RunOperation(nullptr, morvex::CRotate::Create(s, quarter), &AppState::Instance().renderedImage, nullptr);
    const char* animation = "toLeft";
    const char* storyboard = "animRotateLeft";
    double to = -90;
    switch (step) {
        case Step::RotateLeft: break;
        case Step::RotateRight: animation = "toRight", storyboard = "animRotateRight", to = 90; break;
        case Step::FlipHorizontal: animation = "toFlipH", storyboard = "animFlipH", to = -1; break;
        case Step::FlipVertical: animation = "toFlipV", storyboard = "animFlipV", to = -1; break;
    }
    auto board = Named<ui::Storyboard>(storyboard);
    if (auto a = board->FindAnimation(animation)) {
        a->From = 0;
        a->To = to;
    }
    board->Begin();
    matrix_ = Compose(matrix_, s);
    // A second quarter turn restores the original proportions, so the flag toggles.
    if (quarter) isOrientationChanged_ = !isOrientationChanged_;
    PushRotateOperation();
}

void OrientationPage::PushRotateOperation() {
    PushRecord(morvex::CRotate::Create(matrix_, isOrientationChanged_));
    changed_ = true;
}

void OrientationPage::OnAnimationCompleted() {
    // The turned bitmap replaces the old one while the transform goes back to neutral; keeping the
    // transform would show the step twice.
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    auto t = Named<ui::CompositeTransform>("scrollViewerTransform");
    t->Rotation = 0;
    t->ScaleX = t->ScaleY = 1.0;
    // A quarter turn swaps the picture's sides, so it must be fitted again.
    LayoutImage();
    if (auto source = Source()) source->SetIsBusy(false);
}

void OrientationPage::OnOkClick() {
    auto source = Source();
    if (source && source->IsBusy()) return;
    auto& state = AppState::Instance();
    // Without any step the editor's picture is not marked as changed.
    if (changed_) {
        if (source) source->SetCurrentPixels(nullptr, state.pixelsFlag);
        state.isChanged = true;
    }
    ReturnToEditor();
}

void OrientationPage::OnHomeClick() {
    MarkCancelled();
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    // Home may be pressed in mid-animation, so the transform is reset here as well.
    auto t = Named<ui::CompositeTransform>("scrollViewerTransform");
    t->Rotation = 0;
    t->ScaleX = t->ScaleY = 1.0;
    ReturnToEditor();
}

}  // namespace Velmora_

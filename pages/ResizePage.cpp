/*
 * Ties a slider of fixed fractions and two size boxes to one recorded scale factor. Moving the
 * slider writes both boxes; typing in one box writes the other by the aspect ratio and moves the
 * slider to the matching step, or to 0 for a custom size. Step 0 writes nothing to the boxes,
 * which keeps the two paths from undoing each other. OnSizeChanged enables the OK button only for
 * a usable size, and that state decides whether the handlers call CommitScale. The base size has
 * to be set in OnArrived before the controls are filled.
 */
#include "pages/ResizePage.h"

#include <cmath>
#include <cwchar>
#include <tuple>

#include "app/Common/AppState.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

namespace {

// Slider sizes and typed sizes share this rounding, so FollowTypedSize can compare them for
// equality.
int32_t Round(double v) { return static_cast<int32_t>(morvex::RoundHalfAway(v)); }

}  // namespace

ResizePage::ResizePage() : ToolPage("pages/ResizePage.xaml") {
    // The picture keeps clear of the size text, the slider, the boxes and the Home and OK row under it.
    ReserveBottom(24 + 56 + 44 + 72 - 20);
    Named<ui::Slider>("scaleSlider")->ValueChanged +=
        [this](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs&) { OnScaleChanged(); };
    auto widthBox = Named<ui::TextBox>("resizeWidth"), heightBox = Named<ui::TextBox>("resizeHeight");
    widthBox->TextChanged += [this](const ui::Inspectable&, ui::TextChangedEventArgs&) { OnWidthChanged(); };
    heightBox->TextChanged += [this](const ui::Inspectable&, ui::TextChangedEventArgs&) { OnHeightChanged(); };
    for (const auto& box : {widthBox, heightBox}) {
        box->GotFocus += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnSizeBoxGotFocus(); };
        box->LostFocus += [](const ui::Inspectable&, ui::RoutedEventArgs&) {};
    }
    Named<ui::Button>("applyButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { StandardOk(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { StandardHome(); };
}

void ResizePage::OnArrived() {
    auto& state = AppState::Instance();
    OnLayoutChanged();
    std::tie(baseWidth_, baseHeight_) = SizeBeforeTool();
    if (Args().IsReEdit && Args().Operation) {
        const double m = morvex::PayloadIf<morvex::CScale>(*Args().Operation)->value;
        double step = 0;
        // CommitScale stores the factor as a float, so fractions such as 1/3 are matched within a
        // tolerance. A factor of 0.4 matches none and opens at the custom step 0.
        if (std::fabs(m - 1.0 / 6) < 0.000001) step = 1;
        else if (std::fabs(m - 0.25) < 0.000001) step = 2;
        else if (std::fabs(m - 1.0 / 3) < 0.000001) step = 3;
        else if (std::fabs(m - 0.5) < 0.000001) step = 4;
        Named<ui::Slider>("scaleSlider")->SetValue(step);
        Named<ui::TextBox>("resizeWidth")->SetText(morvex::IntToPlatformString(Round(baseWidth_ * m)));
        Named<ui::TextBox>("resizeHeight")->SetText(morvex::IntToPlatformString(Round(baseHeight_ * m)));
    }
    // At step 0 this returns at once and a re-edited size stays as written above.
    ApplyScaleToTextBoxes();
    Named<ui::TextBlock>("originalSizeText")
        ->SetText(morvex::GetLocalizedString(L"Resources/sOriginalSize", L"Original size:") + L" " +
                  std::to_wstring(state.sourceImage.width) + L" x " + std::to_wstring(state.sourceImage.height));
    // Filling the boxes pushed; nothing is recorded until the user changes a value.
    state.history.Assign(HistorySnapshot());
}

void ResizePage::OnLayoutChanged() {
    // The size comes from the rendered image and not from the boxes, so a new scale leaves the
    // shown picture as it is.
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    LayoutImage(w, h);
}

namespace {

// The divisor of the base size at a slider step (1 for full size).
int32_t StepDivisor(int32_t step) {
    switch (step) {
        case 1: return 6;
        case 2: return 4;
        case 3: return 3;
        case 4: return 2;
        // Step 5 lands here. Step 0 does not, since both callers leave it out.
        default: return 1;
    }
}

}  // namespace

void ResizePage::ApplyScaleToTextBoxes() {
    const int32_t step = static_cast<int32_t>(Named<ui::Slider>("scaleSlider")->Value());
    if (step == 0) return;
    const int32_t divisor = StepDivisor(step);
    Named<ui::TextBox>("resizeWidth")->SetText(morvex::IntToPlatformString(Round(double(baseWidth_) / divisor)));
    Named<ui::TextBox>("resizeHeight")->SetText(morvex::IntToPlatformString(Round(double(baseHeight_) / divisor)));
}

// Going to step 0 leaves the text alone, so the user can edit the size already in the box.
void ResizePage::OnSizeBoxGotFocus() { Named<ui::Slider>("scaleSlider")->SetValue(0); }

void ResizePage::OnScaleChanged() {
    ApplyScaleToTextBoxes();
    if (Named("applyButton")->IsEnabled()) CommitScale();
}

void ResizePage::OnWidthChanged() { OnSizeChanged(true); }

void ResizePage::OnHeightChanged() { OnSizeChanged(false); }

void ResizePage::OnSizeChanged(bool width) {
    auto box = Named<ui::TextBox>(width ? "resizeWidth" : "resizeHeight");
    auto other = Named<ui::TextBox>(width ? "resizeHeight" : "resizeWidth");
    const int32_t base = width ? baseWidth_ : baseHeight_, otherBase = width ? baseHeight_ : baseWidth_;
    // Text that code sets in an unfocused box is checked but not passed on, which stops the two
    // boxes from answering each other.
    const bool typing = box->FocusState() != ui::FocusState::Unfocused;
    bool valid = IsNumberText(box->Text()), otherOk = true;
    int32_t typed = 0;
    if (valid) {
        typed = TypedValue(box->Text());
        // A size above the base is refused. A base of 0 also ends here, before the division below.
        if (typed < 10 || typed > base) {
            valid = false;
        } else {
            // With a 4000 x 3000 base, a typed width of 1000 gives 1000 * 0.75 = 750 for the
            // height. With 1000 x 50, a width of 100 gives 5, which is shown in the other box but
            // keeps OK disabled.
            const int32_t o = Round(typed * (static_cast<double>(otherBase) / base));
            if (o < 10) otherOk = false;
            const std::wstring text = morvex::IntToPlatformString(o);
            if (typing && other->Text() != text) other->SetText(text);
        }
    }
    auto apply = Named("applyButton");
    apply->SetIsEnabled(valid && otherOk);
    // The field keeps its dark look and light text; a refused value marks its edge.
    box->SetForeground(AppBrush("cropBoxEnteredColor"));
    box->SetBorderBrush(valid ? nullptr : AppBrush("textBoxErrorColor"));
    if (typing && valid && otherOk) FollowTypedSize(typed, base);
    if (apply->IsEnabled()) CommitScale();
}

void ResizePage::FollowTypedSize(int32_t typed, int32_t base) {
    // A typed size that is one of the steps' fractions moves the slider there;
    // any other is the custom step.
    int32_t step = 0;
    // With a base of 600, typing 150 equals 600 / 4 and picks step 2, 600 picks step 5, and 170
    // stays at step 0.
    for (int32_t s = 1; s <= 5; ++s)
        if (Round(double(base) / StepDivisor(s)) == typed) step = s;
    auto slider = Named<ui::Slider>("scaleSlider");
    if (static_cast<int32_t>(slider->Value()) != step) slider->SetValue(step);
}

void ResizePage::CommitScale() {
    const std::wstring& wt = Named<ui::TextBox>("resizeWidth")->Text();
    const std::wstring& ht = Named<ui::TextBox>("resizeHeight")->Text();
    if (!IsNumberText(wt) || !IsNumberText(ht) || baseWidth_ <= 0) return;
    const int32_t w = TypedValue(wt), h = TypedValue(ht);
    if (w < 10 || h < 10) return;
    // The width alone makes the factor: 1000 of 4000 is recorded as 0.25. The height is only
    // checked.
    PushRecord(morvex::CScale::Create(static_cast<float>(w) / static_cast<float>(baseWidth_)));
}

}  // namespace Velmora_

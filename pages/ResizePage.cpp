#include "pages/ResizePage.h"

#include <cmath>
#include <cwchar>
#include <tuple>

#include "app/Common/AppState.h"
#include "operations/TextUtils.h"

namespace Velmora_ {

namespace {

int32_t Round(double v) { return static_cast<int32_t>(morvex::RoundHalfAway(v)); }

}  // namespace

ResizePage::ResizePage() : ToolPage("pages/ResizePage.xaml") {
    Named<ui::Slider>("scaleSlider")->ValueChanged +=
        [this](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs&) { OnScaleChanged(); };
    for (bool width : {true, false}) {
        auto box = Named<ui::TextBox>(width ? "resizeWidth" : "resizeHeight");
        box->TextChanged += [this, width](const ui::Inspectable&, ui::TextChangedEventArgs&) { OnSizeChanged(width); };
        box->GotFocus += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
            Named<ui::Slider>("scaleSlider")->SetValue(0);
        };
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
        const auto* p = morvex::PayloadIf<morvex::CScale>(*Args().Operation);
        const double m = p ? p->value : 0.0;
        double step = 0;
        if (std::fabs(m - 1.0 / 6) < 0.000001) step = 1;
        else if (std::fabs(m - 0.25) < 0.000001) step = 2;
        else if (std::fabs(m - 1.0 / 3) < 0.000001) step = 3;
        else if (std::fabs(m - 0.5) < 0.000001) step = 4;
        Named<ui::Slider>("scaleSlider")->SetValue(step);
        Named<ui::TextBox>("resizeWidth")->SetText(morvex::IntToPlatformString(Round(baseWidth_ * m)));
        Named<ui::TextBox>("resizeHeight")->SetText(morvex::IntToPlatformString(Round(baseHeight_ * m)));
    }
    ApplyScaleToTextBoxes();
    Named<ui::TextBlock>("originalSizeText")
        ->SetText(morvex::GetLocalizedString(L"Resources/sOriginalSize", L"Original size:") + L" " +
                  std::to_wstring(state.sourceImage.width) + L" x " + std::to_wstring(state.sourceImage.height));
    // Filling the boxes pushed; nothing is recorded until the user changes a value.
    state.history.Assign(HistorySnapshot());
}

void ResizePage::OnLayoutChanged() {
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    LayoutImage(w, h);
}

void ResizePage::ApplyScaleToTextBoxes() {
    const int32_t step = static_cast<int32_t>(Named<ui::Slider>("scaleSlider")->Value());
    if (step == 0) return;
    int32_t divisor = 1;
    switch (step) {
        case 1: divisor = 6; break;
        case 2: divisor = 4; break;
        case 3: divisor = 3; break;
        case 4: divisor = 2; break;
        default: divisor = 1; break;
    }
    Named<ui::TextBox>("resizeWidth")->SetText(morvex::IntToPlatformString(Round(double(baseWidth_) / divisor)));
    Named<ui::TextBox>("resizeHeight")->SetText(morvex::IntToPlatformString(Round(double(baseHeight_) / divisor)));
}

void ResizePage::OnScaleChanged() {
    ApplyScaleToTextBoxes();
    if (Named("applyButton")->IsEnabled()) CommitScale();
}

void ResizePage::OnSizeChanged(bool width) {
    auto box = Named<ui::TextBox>(width ? "resizeWidth" : "resizeHeight");
    auto other = Named<ui::TextBox>(width ? "resizeHeight" : "resizeWidth");
    const int32_t base = width ? baseWidth_ : baseHeight_, otherBase = width ? baseHeight_ : baseWidth_;
    bool valid = IsNumberText(box->Text()), otherOk = true;
    if (valid) {
        const int32_t v = TypedValue(box->Text());
        if (v < 10 || v > base) {
            valid = false;
        } else {
            const int32_t o = Round(v * (static_cast<double>(otherBase) / base));
            if (o < 10) otherOk = false;
            const std::wstring text = morvex::IntToPlatformString(o);
            if (box->FocusState() != ui::FocusState::Unfocused && other->Text() != text) other->SetText(text);
        }
    }
    auto apply = Named("applyButton");
    apply->SetIsEnabled(valid && otherOk);
    box->SetBackground(AppBrush(valid ? "cropBoxEnteredColor" : "textBoxErrorColor"));
    if (apply->IsEnabled()) CommitScale();
}

void ResizePage::CommitScale() {
    const std::wstring& wt = Named<ui::TextBox>("resizeWidth")->Text();
    const std::wstring& ht = Named<ui::TextBox>("resizeHeight")->Text();
    if (!IsNumberText(wt) || !IsNumberText(ht) || baseWidth_ <= 0) return;
    const int32_t w = TypedValue(wt), h = TypedValue(ht);
    if (w < 10 || h < 10) return;
    PushRecord(morvex::CScale::Create(static_cast<float>(w) / static_cast<float>(baseWidth_)));
}

}  // namespace Velmora_

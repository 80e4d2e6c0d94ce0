/*
 * Lets the user tune one adjustment with sliders, where the tool id from the page arguments
 * decides which controls appear and which kind of record is built. Releasing a slider puts a
 * record into the history and renders a second one on the pool; the result comes back through
 * ShowPreviewResult, which fades it in over the previous picture using two stacked images. The
 * source stays busy from the push until the newest result has faded in or its render has ended
 * without one. OK keeps the visible result, while Cancel puts the rendered image back.
 */
#include "pages/TuneSimplePage.h"

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace {

// Every slider listed here gets the release handler in the constructor. A slider left out would
// still move but never push a record, and a name absent from the markup makes Named throw while
// the page is being built.
constexpr const char* kSliders[] = {"brightnessSlider", "highlightsSlider", "midtonesSlider",  "shadowsSlider",
                                    "channelRedSlider", "channelGreenSlider", "channelBlueSlider", "blurAngleSlider",
                                    "blurSlider",       "sharpenSlider"};

// Drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. It serves the records that
// take whole numbers: light, colour and sharpen.
int32_t Truncate(double v) { return static_cast<int32_t>(v); }

// The Home and OK row and its margins under the sliders.
constexpr int32_t kButtonRowRoom = 72;
// The column of sliders beside the picture when the window is wide.
constexpr int32_t kSideColumnWidth = 240;

}  // namespace

TuneSimplePage::TuneSimplePage() : ToolPage("pages/TuneSimplePage.xaml") {
    for (const char* name : kSliders) {
        auto slider = Named<ui::Slider>(name);
        // Acting on the release and not on each value change gives one record and one render per
        // drag. The final true asks for events already marked handled, as in XAML's AddHandler,
        // since a slider handles pointer input itself.
        slider->AddHandler(
            slider->PointerReleased, [this](const ui::Inspectable&, ui::PointerRoutedEventArgs&) { PushAdjustOperation(); },
            true);
    }
    auto blurDir = Named<ui::ToggleButton>("BlurDir");
    // These fire for changes made in code as well as by the user, which is why OnBlurDirChanged
    // checks blurControlsReady_ while OnArrived is still setting the toggle.
    blurDir->Checked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnBlurDirChecked(); };
    blurDir->Unchecked += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnBlurDirUnchecked(); };
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { Cancel(); };
    for (const char* name : {"animCloseBrightness", "animCloseLight", "animCloseColorChannel", "animCloseBlur",
                             "animCloseSharpen"})
        Named<ui::Storyboard>(name)->Completed += [](const ui::Inspectable&, ui::EventArgs&) { ReturnToEditor(); };
    // The two images take turns fading in, so both animations end in the same handler.
    for (const char* name : {"animSelectFirstFilter", "animSelectSecondFilter"})
        Named<ui::Storyboard>(name)->Completed += [this](const ui::Inspectable&, ui::EventArgs&) { OnFadeCompleted(); };
}

void TuneSimplePage::OnArrived() {
    auto source = Source();
    // Both image slots start with the same picture. The first result goes into slot 1 and fades in
    // over slot 2, which would otherwise show whatever it held before.
    if (source) source->SetSelectedImage2(source->SelectedImage1());
    toolId_ = Args().ToolId;
    // Slider values are restored only when the flag is set and a record came with it, so the
    // branches below can dereference the record once reEdit is true.
    const bool reEdit = Args().IsReEdit && Args().Operation;
    const morvex::OperationPtr& record = Args().Operation;
    switch (toolId_) {
        case morvex::kOpLight: {
            Named("lightControls")->SetVisibility(ui::Visibility::Visible);
            if (reEdit) {
                int32_t h = 0, m = 0, s = 0;
                // If the record holds no light payload, the three values stay 0 and the sliders
                // are set to 0.
                if (const auto* p = morvex::PayloadIf<morvex::CLight>(*record)) {
                    h = p->highlights;
                    m = p->midtones;
                    s = p->shadows;
                }
                Named<ui::Slider>("highlightsSlider")->SetValue(h);
                Named<ui::Slider>("midtonesSlider")->SetValue(m);
                Named<ui::Slider>("shadowsSlider")->SetValue(s);
            }
            Named<ui::Storyboard>("animOpenLight")->Begin();
            break;
        }
        case morvex::kOpColor: {
            Named("colorChannelControls")->SetVisibility(ui::Visibility::Visible);
            if (reEdit) {
                int32_t r = 0, g = 0, b = 0;
                if (const auto* p = morvex::PayloadIf<morvex::CColor>(*record)) {
                    r = p->delta0;
                    g = p->delta1;
                    b = p->delta2;
                }
                Named<ui::Slider>("channelRedSlider")->SetValue(r);
                Named<ui::Slider>("channelGreenSlider")->SetValue(g);
                Named<ui::Slider>("channelBlueSlider")->SetValue(b);
            }
            Named<ui::Storyboard>("animOpenColorChannel")->Begin();
            break;
        }
        case morvex::kOpBlur: {
            // The blur settings come from the record whenever there is one, even outside a
            // re-edit, so its direction mode is taken over; the angle and radius sliders are set
            // only on a re-edit.
            const morvex::BlurParams blur = record ? (*morvex::PayloadIf<morvex::CBlur>(*record)) : morvex::BlurParams{};
            Named("blurControls")->SetVisibility(ui::Visibility::Visible);
            auto blurDir = Named<ui::ToggleButton>("BlurDir");
            blurDir->SetVisibility(ui::Visibility::Visible);
            blurDir->SetIsChecked(blur.isDirectional);
            Named("rightTopShadow")->SetWidth(400);
            if (!blur.isDirectional) Named("bottomShadow")->SetHeight(150);
            if (blur.isDirectional) {
                Named("blurAngleSlider")->SetVisibility(ui::Visibility::Visible);
                if (reEdit) Named<ui::Slider>("blurAngleSlider")->SetValue(blur.angle);
            }
            // The slider counts tenths of the radius: a radius of 2.5 is shown as 25, and
            // MakeAdjustOperation divides by 10 to get 2.5 back.
            if (reEdit) Named<ui::Slider>("blurSlider")->SetValue(static_cast<double>(blur.radius) * 10);
            // Set only after the toggle has its starting state. Earlier, SetIsChecked could reach
            // OnBlurDirChanged and push a record before the user had touched anything.
            blurControlsReady_ = true;
            Named<ui::Storyboard>("animOpenBlur")->Begin();
            break;
        }
        case morvex::kOpSharpen:
            Named("sharpenControls")->SetVisibility(ui::Visibility::Visible);
            if (reEdit) Named<ui::Slider>("sharpenSlider")->SetValue(morvex::PayloadIf<morvex::CSharpen>(*record)->value);
            Named<ui::Storyboard>("animOpenSharpen")->Begin();
            break;
        case morvex::kOpBrightness:
        case morvex::kOpContrast:
        case morvex::kOpHue:
        case morvex::kOpSaturation:
        case morvex::kOpTemperature: {
            Named("brightnessControls")->SetVisibility(ui::Visibility::Visible);
            // Five tools share this one slider. Only its header and the record type built from its
            // value differ, so MakeAdjustOperation and OnOkClick also read brightnessSlider for
            // all five.
            Named<ui::Slider>("brightnessSlider")->SetHeader(toolId_ == morvex::kOpContrast      ? L"Contrast"
                                                             : toolId_ == morvex::kOpHue         ? L"Hue"
                                                             : toolId_ == morvex::kOpSaturation  ? L"Saturation"
                                                             : toolId_ == morvex::kOpTemperature ? L"Temperature"
                                                                                                 : L"Brightness");
            if (reEdit) {
                double v = 0;
                switch (toolId_) {
                    case morvex::kOpBrightness: v = morvex::PayloadIf<morvex::CBrightness>(*record)->value; break;
                    case morvex::kOpContrast: v = morvex::PayloadIf<morvex::CContrast>(*record)->value; break;
                    case morvex::kOpHue: v = morvex::PayloadIf<morvex::CHue>(*record)->value; break;
                    case morvex::kOpSaturation: v = morvex::PayloadIf<morvex::CSaturation>(*record)->value; break;
                    // Only temperature can get here, because the outer case admits just these five
                    // ids.
                    default: v = morvex::PayloadIf<morvex::CTemperature>(*record)->value; break;
                }
                Named<ui::Slider>("brightnessSlider")->SetValue(v);
            }
            Named<ui::Storyboard>("animOpenBrightness")->Begin();
            break;
        }
        default:
            break;
    }
    // Comes last because the layout depends on toolId_ and on the state of BlurDir, both settled
    // above.
    OnLayoutChanged();
}

// The picture keeps clear of the sliders and the Home and OK row under it.
void TuneSimplePage::ReserveControlsRoom() {
    // Sliders 56 high, the direction toggle 48, over the 72 of the Home and OK row.
    int32_t rows = 56;
    if (toolId_ == morvex::kOpLight || toolId_ == morvex::kOpColor) rows = 3 * 56;
    if (toolId_ == morvex::kOpBlur) {
        const bool directional = Named<ui::ToggleButton>("BlurDir")->IsChecked().value_or(false);
        // A directional blur needs 48 + 56 + 56 = 160, a plain one 48 + 56 = 104.
        rows = 48 + 56 + (directional ? 56 : 0);
    }
    // Upright the sliders run under the picture; on its side they stand in a
    // column right of it, over OK.
    auto window = ui::Window::Peek();
    // Without a window the page is laid out as upright.
    const bool wide = window && window->Bounds().Width > window->Bounds().Height;
    auto controls = Named("toolControls");
    controls->SetWidth(wide ? kSideColumnWidth : 440);
    controls->SetHorizontalAlignment(wide ? ui::HorizontalAlignment::Right : ui::HorizontalAlignment::Center);
    controls->SetMargin({0, 0, wide ? 20.0 : 0.0, static_cast<double>(kButtonRowRoom)});
    ReserveRight(wide ? kSideColumnWidth + 20 : 0);
    // Upright, the light tool reserves 168 + 72 - 20 = 220 under the picture. Wide, the sliders no
    // longer count towards the height, so only 72 - 20 = 52 is reserved there and 260 on the
    // right.
    ReserveBottom(wide ? kButtonRowRoom - 20 : rows + kButtonRowRoom - 20);
    ComputeFitArea();
}

void TuneSimplePage::OnLayoutChanged() {
    // Must run before FitPicture and the scroll viewer lines, which all use the fit area it
    // recomputes.
    ReserveControlsRoom();
    const PixelBuffer& image = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitPicture(image.width, image.height, w, h);
    LayoutImage(w, h);
    auto scroll = Named("scrollViewer");
    // The scroll viewer reaches 17 past the fit area on the left and right and 20 past it above
    // and below. With a left of 20 and a width of 400 it starts at 3 and is 434 wide, ending at
    // 437, which is 17 beyond 420.
    scroll->SetCanvasLeft(GetFitArea().left - 17);
    scroll->SetCanvasTop(GetFitArea().top - 20);
    scroll->SetWidth(GetFitArea().width + 34);
    scroll->SetHeight(GetFitArea().height + 40);
}

// Reads the sliders afresh and creates a new record on each call, so two calls never return the
// same object. The result is null for a tool id not listed here.
morvex::OperationPtr TuneSimplePage::MakeAdjustOperation() {
    switch (toolId_) {
        case morvex::kOpBrightness: return morvex::CBrightness::Create(static_cast<float>(SliderValue("brightnessSlider")));
        case morvex::kOpContrast: return morvex::CContrast::Create(static_cast<float>(SliderValue("brightnessSlider")));
        case morvex::kOpHue: return morvex::CHue::Create(static_cast<float>(SliderValue("brightnessSlider")));
        case morvex::kOpSaturation: return morvex::CSaturation::Create(static_cast<float>(SliderValue("brightnessSlider")));
        case morvex::kOpTemperature:
            return morvex::CTemperature::Create(static_cast<float>(SliderValue("brightnessSlider")));
        case morvex::kOpColor:
            return morvex::CColor::Create(Truncate(SliderValue("channelRedSlider")),
                                          Truncate(SliderValue("channelGreenSlider")),
                                          Truncate(SliderValue("channelBlueSlider")));
        case morvex::kOpLight:
            return morvex::CLight::Create(Truncate(SliderValue("highlightsSlider")), Truncate(SliderValue("midtonesSlider")),
                                          Truncate(SliderValue("shadowsSlider")));
        case morvex::kOpBlur: {
            const PixelBuffer& image = AppState::Instance().renderedImage;
            morvex::BlurParams p;
            p.imageWidth = image.width;
            p.imageHeight = image.height;
            p.radius = static_cast<float>(SliderValue("blurSlider") / 10.0);
            p.isDirectional = Named<ui::ToggleButton>("BlurDir")->IsChecked().value_or(false);
            // A plain blur stores angle 0, so a value left on the hidden angle slider does not end
            // up in the record.
            p.angle = p.isDirectional ? static_cast<float>(SliderValue("blurAngleSlider")) : 0.0f;
            return morvex::CBlur::Create(p);
        }
        case morvex::kOpSharpen: return morvex::CSharpen::Create(Truncate(SliderValue("sharpenSlider")));
        default: return nullptr;
    }
}

void TuneSimplePage::PushAdjustOperation() {
    // PushRecord restores the arrival snapshot first, so repeated drags replace this page's record
    // and do not pile up. The preview gets a record of its own, which keeps the one in the history
    // apart from the one used on the pool.
    PushRecord(MakeAdjustOperation());
    auto preview = MakeAdjustOperation();
    if (!preview) return;
    // Raised before the render starts, because the end of the render or of its fade is what clears
    // it.
    if (auto source = Source()) source->SetIsBusy(true);
    RenderPreview(preview);
}

void TuneSimplePage::OnBlurDirChecked() { OnBlurDirChanged(true); }

void TuneSimplePage::OnBlurDirUnchecked() { OnBlurDirChanged(false); }

void TuneSimplePage::OnBlurDirChanged(bool checked) {
    if (!blurControlsReady_) return;
    toolId_ = morvex::kOpBlur;
    Named("blurAngleSlider")->SetVisibility(checked ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    Named("bottomShadow")->SetHeight(checked ? 300 : 150);
    // The angle slider adds or removes a row of 56, so upright the picture has to be fitted again.
    OnLayoutChanged();
    PushAdjustOperation();
}

void TuneSimplePage::ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap) {
    auto source = Source();
    if (!source) return;
    auto first = Named("selectedImage1"), second = Named("selectedImage2");
    // Flipped only once a source is known to exist, so the flag keeps naming the image that
    // received the last result. It starts false, which sends the first result to selectedImage1.
    firstImageOnTop_ = !firstImageOnTop_;
    if (firstImageOnTop_) {
        source->SetSelectedImage1(bitmap);
        first->SetCanvasZIndex(2);
        second->SetCanvasZIndex(1);
        // The new picture is placed on top but starts transparent, so the old one stays visible
        // beneath it until the fade covers it.
        first->SetOpacity(0);
        Named<ui::Storyboard>("animSelectFirstFilter")->Begin();
    } else {
        source->SetSelectedImage2(bitmap);
        first->SetCanvasZIndex(1);
        second->SetCanvasZIndex(2);
        second->SetOpacity(0);
        Named<ui::Storyboard>("animSelectSecondFilter")->Begin();
    }
}

void TuneSimplePage::OnNewestRenderDone() {
    // A newest render that showed nothing (it failed) has no fade to wait for.
    if (Named<ui::Storyboard>("animSelectFirstFilter")->IsRunning() ||
        Named<ui::Storyboard>("animSelectSecondFilter")->IsRunning())
        return;
    // While a fade is running, OnFadeCompleted clears the flag instead.
    if (auto source = Source()) source->SetIsBusy(false);
}

void TuneSimplePage::OnFadeCompleted() {
    // Busy until the newest render has faded in.
    if (IsRenderPending()) return;
    if (auto source = Source()) source->SetIsBusy(false);
}

void TuneSimplePage::OnOkClick() {
    // With all sliders at zero a new edit would change nothing, so OK does nothing and the page
    // stays open. A re-edit skips this test, since bringing an earlier adjustment back to zero is
    // a real change.
    if (!Args().IsReEdit) {
        bool allZero = false;
        switch (toolId_) {
            case morvex::kOpLight:
                allZero = SliderValue("highlightsSlider") == 0 && SliderValue("midtonesSlider") == 0 &&
                          SliderValue("shadowsSlider") == 0;
                break;
            case morvex::kOpColor:
                allZero = SliderValue("channelRedSlider") == 0 && SliderValue("channelGreenSlider") == 0 &&
                          SliderValue("channelBlueSlider") == 0;
                break;
            // The angle is left out: 45 degrees with a blur of 0 still counts as no edit.
            case morvex::kOpBlur: allZero = SliderValue("blurSlider") == 0; break;
            case morvex::kOpSharpen: allZero = SliderValue("sharpenSlider") == 0; break;
            default: allZero = SliderValue("brightnessSlider") == 0; break;
        }
        if (allZero) return;
    }
    auto source = Source();
    // The result is handed on in slot 1, so it is copied there when the last one landed in slot 2.
    // If nothing was rendered, slot 2 still holds the copy made on arrival.
    if (source && !firstImageOnTop_) source->SetSelectedImage1(source->SelectedImage2());
    // The edit is unsaved work like every other tool's.
    AppState::Instance().isChanged = true;
    ReturnToEditor();
}

void TuneSimplePage::Cancel() {
    auto source = Source();
    // Previews are rendered over a copy, so renderedImage still holds the picture without this
    // page's adjustment.
    if (source) source->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    auto first = Named("selectedImage1"), second = Named("selectedImage2");
    // Either image may be on top after the last fade, so order and opacity are both set explicitly
    // to show the first one.
    first->SetCanvasZIndex(2);
    second->SetCanvasZIndex(1);
    first->SetOpacity(1.0);
    second->SetOpacity(0.0);
    StandardHome();
}

}  // namespace Velmora_

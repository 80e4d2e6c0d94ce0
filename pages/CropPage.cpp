/*
 * Lets the user pick a crop rectangle by dragging, by ratio preset or by typed numbers, and pushes
 * it as a crop record whenever the box is redrawn. box_ holds the rectangle in pixels of the
 * resampled display image, record_ the same rectangle in pixels of the image before this crop.
 * Drags and presets change box_, and UpdateSizeFields derives record_ from it; typed numbers go
 * into record_ directly, and box_ is derived from them. Both paths end in UpdateCropBox, which
 * draws the box and pushes record_, so record_ has to be current before that call.
 */
#include "pages/CropPage.h"

#include <algorithm>
#include <cwchar>
#include <tuple>

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/RuntimeAccessors.h"
#include "operations/TextUtils.h"
#include "platform/ui/Animation.h"

namespace Velmora_ {

namespace {

int32_t Round(double v) { return static_cast<int32_t>(morvex::RoundHalfAway(v)); }

// Ties a preset number to its radio button and to the two factors that turn one side into the
// other. The factors are rounded reciprocals of each other, so each direction uses its own factor
// instead of dividing.
struct PresetEntry {
    int32_t index;
    const char* button;
    float widthFromHeight;
    float heightFromWidth;
};

// The numbers have gaps, so look entries up by index, not by position. ApplyRatio also names these
// numbers in its switch: a preset added here without a case there is treated as a square.
constexpr PresetEntry kPresets[] = {
    {0, "cropFreeRadioButton", 0, 0},           {2, "crop11RadioButton", 1.0f, 1.0f},
    {3, "crop32RadioButton", 1.5f, 0.666666f},  {4, "crop23RadioButton", 0.666666f, 1.5f},
    {5, "crop43RadioButton", 1.333333f, 0.75f}, {6, "crop34RadioButton", 0.75f, 1.333333f},
    {9, "crop75RadioButton", 1.4f, 0.7142857f}, {10, "crop57RadioButton", 0.7142857f, 1.4f},
    {11, "crop108RadioButton", 1.25f, 0.8f},    {12, "crop810RadioButton", 0.8f, 1.25f},
    {13, "crop169RadioButton", 1.777777f, 0.5625f}, {14, "crop916RadioButton", 0.5625f, 1.777777f},
};

}  // namespace

CropPage::CropPage() : ToolPage("pages/CropPage.xaml") {
    // Each toggle opens its popup above itself; closing the popup releases the toggle.
    const std::tuple<const char*, const char*, const char*> toggles[] = {{"Ratio", "ratioPopup", "animOpenRatio"},
                                                                         {"Size", "sizePopup", "animOpenSize"}};
    for (const auto& [button, popupName, storyboard] : toggles) {
        const std::string b = button, p = popupName, sb = storyboard;
        auto toggle = Named<ui::ToggleButton>(b);
        toggle->Checked += [this, b, p, sb](const ui::Inspectable&, ui::RoutedEventArgs&) {
            auto popup = Named<ui::Popup>(p);
            PositionPopup(Named(b), popup);
            popup->SetIsOpen(true);
            Named<ui::Storyboard>(sb)->Begin();
        };
        toggle->Unchecked += [this, p](const ui::Inspectable&, ui::RoutedEventArgs&) { ClosePopup(p); };
        // Unchecking the toggle here raises Unchecked, which calls ClosePopup once more for a
        // popup already closed. It ends there, since a toggle that is already unchecked raises
        // nothing.
        Named<ui::Popup>(p)->Closed += [this, b](const ui::Inspectable&, ui::EventArgs&) {
            Named<ui::ToggleButton>(b)->SetIsChecked(false);
        };
    }
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        ClosePopups();
        StandardHome();
    };
    // No values are gathered here, because the last UpdateCropBox has already pushed the record.
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        ClosePopups();
        StandardOk();
    };
    for (const PresetEntry& p : kPresets) {
        const int32_t index = p.index;
        Named<ui::RadioButton>(p.button)->Checked += [this, index](const ui::Inspectable&, ui::RoutedEventArgs&) {
            SelectRatio(index);
        };
    }
    for (const char* name : {"cropX", "cropY", "cropW", "cropH"}) {
        auto box = Named<ui::TextBox>(name);
        // Capturing the bare pointer is fine because the names are string literals, which outlive
        // the loop and the page.
        box->TextChanged += [this, name](const ui::Inspectable&, ui::TextChangedEventArgs&) { CheckField(name); };
        box->KeyDown += [this, name](const ui::Inspectable&, ui::KeyRoutedEventArgs& e) {
            if (e.Key == ui::VirtualKey::Enter) ApplyField(name);
        };
        box->LostFocus += [this, name](const ui::Inspectable&, ui::RoutedEventArgs&) { ApplyField(name); };
    }
}

// Returns false for the free preset and for unknown numbers, and then leaves both outputs as they
// were. Callers take false as "do not constrain".
bool CropPage::RatioFactors(int32_t preset, float& widthFromHeight, float& heightFromWidth) {
    for (const PresetEntry& p : kPresets)
        if (p.index == preset && preset != 0) {
            widthFromHeight = p.widthFromHeight;
            heightFromWidth = p.heightFromWidth;
            return true;
        }
    return false;
}

void CropPage::OnArrived() {
    auto grid = Named("scrollViewerGrid");
    // The tokens are kept so that OnLeaving can remove exactly these handlers; otherwise a second
    // arrival on the same page object would handle each pointer event twice.
    pressedToken_ = grid->PointerPressed += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) { OnPressed(e); };
    movedToken_ = grid->PointerMoved += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) { OnMoved(e); };
    releasedToken_ = grid->PointerReleased += [this](const ui::Inspectable&, ui::PointerRoutedEventArgs& e) {
        ReleaseBox(box_, e);
    };
    auto& state = AppState::Instance();
    // Must be taken before ShowDisplayImage, which overwrites renderedImage with the resampled
    // copy. The full image is the source of each later resample.
    pageImage_ = state.renderedImage;
    ShowDisplayImage();
    // The frame of the record: the image the history produces before this crop.
    std::tie(resultWidth_, resultHeight_) = SizeBeforeTool();

    InitCropBox();
    if (Args().IsReEdit && Args().Operation) {
        const morvex::CropParams r = (*morvex::PayloadIf<morvex::CCrop>(*Args().Operation));
        // A record without an image width gives no scale and would divide by zero, so the initial
        // box from InitCropBox stays.
        if (r.imageWidth != 0) {
            record_ = r;
            // Maps the recorded crop to display pixels. With a recorded width of 4000 shown at
            // 1000, the scale is 0.25 and a left of 1000 becomes 250. The one factor serves both
            // axes, relying on the display image keeping its proportions.
            const float scale = static_cast<float>(state.renderedImage.width) / static_cast<float>(r.imageWidth);
            box_.boundsWidth = state.renderedImage.width;
            box_.boundsHeight = state.renderedImage.height;
            box_.left = static_cast<int32_t>(r.left * scale);
            box_.top = static_cast<int32_t>(r.top * scale);
            box_.width = static_cast<int32_t>(r.width * scale);
            box_.height = static_cast<int32_t>(r.height * scale);
            // Derives record_ anew from the box just restored, so the fields and the pushed record
            // agree with what is drawn.
            UpdateSizeFields();
            UpdateCropBox();
        }
    }
}

void CropPage::OnLeaving() {
    ClosePopups();
    auto grid = Named("scrollViewerGrid");
    grid->PointerPressed -= pressedToken_;
    grid->PointerMoved -= movedToken_;
    grid->PointerReleased -= releasedToken_;
}

void CropPage::OnMessageSaveDeclined() { GoHome(); }

void CropPage::GoHome() {
    auto window = ui::Window::Peek();
    if (!window) return;
    if (auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content()))
        NavigateFrame(*frame, PageNames::StartPage);
}

// Sets the room for the image inside the window's fixed borders: a window of 1000 by 800 leaves
// 960 by 580. Without a window both sizes come out negative, and ShowDisplayImage then skips
// resampling.
void CropPage::ComputeLayoutArea() {
    auto window = ui::Window::Peek();
    const ui::Rect b = window ? window->Bounds() : ui::Rect{};
    marginLeft_ = 20;
    marginTop_ = 110;
    availableWidth_ = static_cast<int32_t>(b.Width - 40);
    availableHeight_ = static_cast<int32_t>(b.Height - 90 - 90 - 40);
}

void CropPage::LayoutImage(int32_t w, int32_t h) {
    LayoutScrolledImage(marginLeft_, marginTop_, availableWidth_, availableHeight_, w, h);
    for (const char* name : {"selectedImage1", "selectedImageLeftShadow", "selectedImageRightShadow",
                             "selectedImageBottomShadow"})
        Named(name)->SetVisibility(ui::Visibility::Visible);
}

void CropPage::InitCropBox() {
    InitVisibleBox(box_);
    UpdateSizeFields();
    UpdateCropBox();
}

void CropPage::UpdateSizeFields() {
    record_.imageWidth = resultWidth_;
    record_.imageHeight = resultHeight_;
    // Display to record scale, 0 when the box has no bounds yet. A result width of 4000 shown at
    // 1000 gives 4, so a box left of 250 is recorded as 1000.
    const float s = box_.boundsWidth > 0 ? static_cast<float>(resultWidth_) / static_cast<float>(box_.boundsWidth) : 0.0f;
    record_.left = Round(box_.left * s);
    record_.top = Round(box_.top * s);
    record_.width = Round(box_.width * s);
    record_.height = Round(box_.height * s);
    // The record is filled before the texts are set, because a text change runs CheckField, which
    // measures the text against record_ and the result size.
    Named<ui::TextBox>("cropX")->SetText(morvex::IntToPlatformString(record_.left));
    Named<ui::TextBox>("cropY")->SetText(morvex::IntToPlatformString(record_.top));
    Named<ui::TextBox>("cropW")->SetText(morvex::IntToPlatformString(record_.width));
    Named<ui::TextBox>("cropH")->SetText(morvex::IntToPlatformString(record_.height));
}

void CropPage::UpdateCropBox() {
    const double l = box_.left, t = box_.top, w = box_.width, h = box_.height;
    // The outline is placed first because the clip further down is computed from its margin and
    // size.
    PlaceBoxOutline(box_);
    Named("cropBoxLeftTop")->SetMargin({l + 7, t, 0, 0});
    Named("cropBoxRightTop")->SetMargin({l + w + 7, t, 0, 0});
    Named("cropBoxLeftBottom")->SetMargin({l + 7, t + h, 0, 0});
    Named("cropBoxRightBottom")->SetMargin({l + w + 7, t + h, 0, 0});
    auto black = Named("cropBoxBlack");
    auto boxImage = Named("cropBoxImage");
    auto shadow = Named("cropBoxShadow");
    // The dimmed and the bright copy share one offset so that they coincide. It is the 17 and 10
    // added to the guide lines below, which puts box position 0,0 on the image's top left corner.
    for (const auto& e : {shadow, boxImage}) e->SetMargin({17, 10, 0, 0});
    // The clip is in the undimmed image's own coordinates: the outline less
    // the image's offset, so the bright window sits exactly on the box.
    if (!clip_) clip_ = std::make_shared<ui::RectangleGeometry>();
    clip_->rect = ui::Rect{black->Margin().Left - boxImage->Margin().Left, black->Margin().Top - boxImage->Margin().Top,
                           black->Width(), black->Height()};
    boxImage->SetClip(clip_);
    const PixelBuffer& display = AppState::Instance().renderedImage;
    shadow->SetWidth(display.width);
    shadow->SetHeight(display.height);
    boxImage->SetWidth(display.width);
    boxImage->SetHeight(display.height);
    // One guide line at a third or two thirds of the box. Each is a black and white pair one unit
    // apart, so that it shows on light and dark pictures alike. In a box 300 high, the pair with
    // part 1 lies 100 below the top edge.
    struct LinePlace {
        const char* name;
        bool horizontal;
        double offset;  // 0 black, 1 white
        double part;    // a third or two
    };
    const LinePlace lines[] = {
        {"cropBoxHLLineBlack", true, 0, 1}, {"cropBoxHLLineWhite", true, 1, 1},
        {"cropBoxHRLineBlack", true, 0, 2}, {"cropBoxHRLineWhite", true, 1, 2},
        {"cropBoxVLLineBlack", false, 0, 1}, {"cropBoxVLLineWhite", false, 1, 1},
        {"cropBoxVRLineBlack", false, 0, 2}, {"cropBoxVRLineWhite", false, 1, 2},
    };
    for (const LinePlace& p : lines) {
        auto line = Named<ui::Line>(p.name);
        if (p.horizontal) {
            line->SetX1(0);
            line->SetX2(w);
            line->SetY1(p.offset);
            line->SetY2(p.offset);
            line->SetMargin({l + 17, t + 10 + p.part * h / 3, 0, 0});
        } else {
            line->SetY1(0);
            line->SetY2(h);
            line->SetX1(p.offset);
            line->SetX2(p.offset);
            line->SetMargin({l + 17 + p.part * w / 3, t + 10, 0, 0});
        }
    }
    // The page's single place for pushing the crop. A change to the box that skips UpdateCropBox
    // would not reach the record.
    PushRecord(morvex::CCrop::Create(record_));
}

// Fits a dragged size to the preset by recomputing the larger side from the smaller. The result
// can outgrow the drag: 210 by 200 at 16:9 becomes 355 by 200, which is why FitSize is then given
// w0 and h0 as limits. With the free preset w and h stay as dragged.
void CropPage::FitToRatio(int32_t& w, int32_t& h, int32_t w0, int32_t h0) const {
    float fromHeight = 0, fromWidth = 0;
    if (!RatioFactors(ratioPreset_, fromHeight, fromWidth)) return;
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (fw >= fh) fw = fh * fromHeight;
    else fh = fw * fromWidth;
    FitSize(static_cast<int32_t>(fw), static_cast<int32_t>(fh), w0, h0, &w, &h, false);
}

void CropPage::SelectRatio(int32_t preset) {
    // Set before ApplyRatio, which reads the preset from this field.
    ratioPreset_ = preset;
    ApplyRatio();
    for (const PresetEntry& p : kPresets)
        if (p.index == preset) Named<ui::ToggleButton>("Ratio")->SetContent(Named(p.button)->Tag());
}

void CropPage::ApplyRatio() {
    // The free preset leaves the box alone. This matters when ApplyOffset or ApplyExtent checks
    // the free button: its handler comes through here and must not recompute the numbers just
    // typed.
    if (ratioPreset_ == 0) return;
    float fromHeight = 0, fromWidth = 0;
    if (!RatioFactors(ratioPreset_, fromHeight, fromWidth)) return;
    const PixelBuffer& display = AppState::Instance().renderedImage;
    // The longer side of the box becomes the longer side of the new shape. A box of 320 by 200 set
    // to 16:9 stays 320 wide and gets a height of 320 * 0.5625 = 180, before FitSize compares it
    // with the display.
    const int32_t m = std::max(box_.width, box_.height);
    double w = m, h = m;
    switch (ratioPreset_) {
        case 3: case 5: case 9: case 11: case 13: h = m * static_cast<double>(fromWidth); break;
        case 4: case 6: case 10: case 12: case 14: w = m * static_cast<double>(fromHeight); break;
        default: break;
    }
    int32_t fw = 0, fh = 0;
    FitSize(static_cast<int32_t>(w), static_cast<int32_t>(h), display.width, display.height, &fw, &fh, true);
    box_.width = fw;
    box_.height = fh;
    // The new size may stick out to the right or below, so the box is moved back rather than cut,
    // which would break the ratio. With bounds of 1000, a left of 800 and a width of 320, left
    // becomes 680.
    if (box_.left + box_.width > box_.boundsWidth) box_.left = box_.boundsWidth - box_.width;
    if (box_.top + box_.height > box_.boundsHeight) box_.top = box_.boundsHeight - box_.height;
    UpdateSizeFields();
    UpdateCropBox();
}

void CropPage::PositionPopup(const ui::UIElementPtr& button, const ui::PopupPtr& popup) {
    const ui::Rect b = GetElementBounds(button);
    auto window = ui::Window::Peek();
    const double windowWidth = window ? window->Bounds().Width : 0;
    const double windowHeight = window ? window->Bounds().Height : 0;
    auto content = popup->Child();
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    // Above the button; below it when there is no room above; never off the window.
    double top = b.Y - ph;
    if (top < 0) top = b.Y + b.Height;
    if (windowHeight > 0 && top + ph > windowHeight) top = windowHeight - ph;
    // Comes last so that a popup taller than the window keeps its top visible. The check for left
    // below 0 does the same for one that is too wide.
    if (top < 0) top = 0;
    double left = b.X + b.Width / 2 - pw / 2;
    if (left >= 0 && left + pw > windowWidth) left = windowWidth - pw;
    if (left < 0) left = 0;
    popup->SetCanvasTop(top);
    popup->SetCanvasLeft(left);
    popup->SetVerticalOffset(top);
    popup->SetHorizontalOffset(left);
}

// Closes at most one popup per call, the ratio popup first.
void CropPage::ClosePopups() {
    if (Named<ui::Popup>("ratioPopup")->IsOpen()) ClosePopup("ratioPopup");
    else if (Named<ui::Popup>("sizePopup")->IsOpen()) ClosePopup("sizePopup");
}

// Colours a field while it is being typed in, without touching record_ or box_; those change in
// ApplyField on Enter or when focus leaves.
void CropPage::CheckField(const char* name) {
    auto box = Named<ui::TextBox>(name);
    const std::wstring& text = box->Text();
    bool ok = IsNumberText(text);
    if (ok) {
        const int32_t v = TypedValue(text);
        const std::string n = name;
        if (n == "cropX" || n == "cropY") {
            const bool x = n == "cropX";
            const int32_t extent = x ? record_.width : record_.height, result = x ? resultWidth_ : resultHeight_;
            if (v < 0) ok = false;
            else if (v + extent > result) {
                // An offset that pushes the crop past the edge shortens the other field, as long
                // as kMinSide remains. With a result of 4000, a width of 2000 and a typed X of
                // 3000, the width field shows 1000.
                if (result - v < BoxDrag::kMinSide) ok = false;
                else Named<ui::TextBox>(x ? "cropW" : "cropH")->SetText(morvex::IntToPlatformString(result - v));
            }
        } else {
            const bool w = n == "cropW";
            const int32_t start = w ? record_.left : record_.top, result = w ? resultWidth_ : resultHeight_;
            if (v < BoxDrag::kMinSide || start + v > result) ok = false;
        }
    }
    box->SetForeground(AppBrush(ok ? "cropBoxEnteredColor" : "textBoxErrorColor"));
}

void CropPage::ApplyField(const char* name) {
    const std::string n = name;
    if (n == "cropX") ApplyCropX();
    else if (n == "cropY") ApplyCropY();
    else if (n == "cropW") ApplyCropWidth();
    else ApplyCropHeight();
}

// Takes a typed X or Y. The record gets the typed number itself and the box a rounded copy.
// UpdateSizeFields is left out on purpose: at 4000 shown as 1000, a typed 1001 gives a box left of
// 250, which would read back as 1000.
void CropPage::ApplyOffset(bool horizontal) {
    const std::wstring text = Named<ui::TextBox>(horizontal ? "cropX" : "cropY")->Text();
    if (!IsNumberText(text)) return;
    const int32_t v = TypedValue(text);
    if (v < 0) return;
    const int32_t result = horizontal ? resultWidth_ : resultHeight_;
    const int32_t display = horizontal ? box_.boundsWidth : box_.boundsHeight;
    const double dr = result > 0 ? static_cast<double>(display) / result : 0;
    int32_t& recordExtent = horizontal ? record_.width : record_.height;
    int32_t& boxExtent = horizontal ? box_.width : box_.height;
    if (v + recordExtent > result) {
        const int32_t n = result - v;
        // Leaves before anything is changed, so a refused offset keeps record, box and ratio as
        // they were.
        if (n < BoxDrag::kMinSide) return;
        recordExtent = n;
        boxExtent = Round(n * dr);
        Named<ui::TextBox>(horizontal ? "cropW" : "cropH")->SetText(morvex::IntToPlatformString(n));
    }
    (horizontal ? record_.left : record_.top) = v;
    (horizontal ? box_.left : box_.top) = Round(std::wcstod(text.c_str(), nullptr) * dr);
    // Typed numbers need not match a preset, so the ratio is released; otherwise the next drag
    // would force the old one back.
    Named<ui::RadioButton>("cropFreeRadioButton")->SetIsChecked(true);
    ratioPreset_ = 0;
    UpdateCropBox();
}

// Takes a typed width or height by the same rules as ApplyOffset, except that a value reaching
// past the edge is refused, not shortened, and the start never moves. With a left of 1000 in a
// result of 4000, the largest width accepted is 3000.
void CropPage::ApplyExtent(bool horizontal) {
    const std::wstring text = Named<ui::TextBox>(horizontal ? "cropW" : "cropH")->Text();
    if (!IsNumberText(text)) return;
    const int32_t v = TypedValue(text);
    const int32_t result = horizontal ? resultWidth_ : resultHeight_;
    const int32_t start = horizontal ? record_.left : record_.top;
    if (v < BoxDrag::kMinSide || start + v > result) return;
    const int32_t display = horizontal ? box_.boundsWidth : box_.boundsHeight;
    const double dr = result > 0 ? static_cast<double>(display) / result : 0;
    (horizontal ? record_.width : record_.height) = v;
    (horizontal ? box_.width : box_.height) = Round(std::wcstod(text.c_str(), nullptr) * dr);
    Named<ui::RadioButton>("cropFreeRadioButton")->SetIsChecked(true);
    ratioPreset_ = 0;
    UpdateCropBox();
}

void CropPage::OnPressed(ui::PointerRoutedEventArgs& e) {
    ClosePopups();
    PressBox(box_, e, "cropBoxBlack");
}

void CropPage::OnMoved(ui::PointerRoutedEventArgs& e) {
    // w and h go in twice: by reference to be rewritten, and by value as the limits, so FitToRatio
    // still knows the dragged size after changing them. When MoveBox returns false, the fields and
    // the record stay untouched.
    if (!MoveBox(box_, e, [this](int32_t& w, int32_t& h) { FitToRatio(w, h, w, h); })) return;
    UpdateSizeFields();
    UpdateCropBox();
}

// The box is kept in display pixels and the display image is resampled here, so the old numbers no
// longer fit and the box is set up afresh after the new image is in place.
void CropPage::OnLayoutChanged() {
    ClosePopups();
    ShowDisplayImage();
    InitCropBox();
}

void CropPage::ShowDisplayImage() {
    auto& state = AppState::Instance();
    ComputeLayoutArea();
    // Resamples from pageImage_ and not from the previous display image, so repeated window
    // changes do not add up to a blurred picture.
    if (availableWidth_ > 0) ResampleToFit(pageImage_, state.renderedImage, availableWidth_, availableHeight_);
    auto bitmap = BitmapOf(state.renderedImage);
    if (auto source = Source()) source->SetSelectedImage1(bitmap);
    Named<ui::Image>("cropBoxImage")->SetSource(bitmap);
    LayoutImage(state.renderedImage.width, state.renderedImage.height);
    // Brings the layout up to date at once, before both callers go on to InitCropBox.
    Named("scrollViewer")->UpdateLayout();
}

}  // namespace Velmora_

#include "pages/MirrorPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/PicFramesPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/ShareSupportPage.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/Codecs.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "imagecore/Geometry.h"
#include "pages/CollageCellDrawing.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {

const wchar_t* const kMirrorSideBySideTemplate =
    L"<template><id>201</id><frame><id>0</id><isLeft>1</isLeft><isBottom>1</isBottom><isTop>1</isTop><left>0</left>"
    L"<top>0</top><height>100</height><width>50</width></frame><frame><id>1</id><isTop>1</isTop><isBottom>1</isBottom>"
    L"<isRight>1</isRight><left>50</left><top>0</top><height>100</height><width>50</width></frame><separator>"
    L"<orientation>vertical</orientation><left>50</left><top>0</top><height>100</height><firstFrameList><frameId>0"
    L"</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList></separator></template>";

const wchar_t* const kMirrorStackedTemplate =
    L"<template><id>200</id><frame><id>0</id><isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight><left>0</left>"
    L"<top>0</top><height>50</height><width>100</width></frame><frame><id>1</id><isLeft>1</isLeft><isBottom>1"
    L"</isBottom><isRight>1</isRight><left>0</left><top>50</top><height>50</height><width>100</width></frame>"
    L"<separator><id>0</id><orientation>horizontal</orientation><left>0</left><top>50</top><width>100</width>"
    L"<firstFrameList><frameId>0</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList>"
    L"</separator></template>";

namespace {

constexpr const char* kPanelOrder[] = {"mirrorFlyout",      "colorsFlyout",       "texturesFlyout",
                                       "textureTransformPopup", "backgroundsFlyout", "ratioPopup",
                                       "borderPopup",       "currentImageFlyout", "fillToolsFlyout",
                                       "freeCollageBorderToolsFlyout"};

constexpr std::pair<const char*, int32_t> kRatioButtons[] = {
    {"ratio11RadioButton", 1}, {"ratio32RadioButton", 2},  {"ratio23RadioButton", 3},   {"ratio43RadioButton", 4},
    {"ratio34RadioButton", 5}, {"ratio75RadioButton", 6},  {"ratio57RadioButton", 7},   {"ratio108RadioButton", 8},
    {"ratio810RadioButton", 9}, {"ratio169RadioButton", 10}, {"ratio916RadioButton", 11},
};

CollageState& Collage() { return AppState::Instance().collage; }

bool ParseTemplate(const std::wstring& xml, PicFramesTemplate& record) {
    return Data::ParseTemplateText(WideToNarrow(xml), record);
}

int HexByte(const std::wstring& text, std::size_t at) {
    if (text.size() < at + 2) return -1;
    int v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const wchar_t c = text[i];
        v <<= 4;
        if (c >= L'0' && c <= L'9')
            v |= c - L'0';
        else if (c >= L'a' && c <= L'f')
            v |= c - L'a' + 10;
        else if (c >= L'A' && c <= L'F')
            v |= c - L'A' + 10;
        else
            return -1;
    }
    return v;
}

void RotateSlotImage(morvex::CollageSlot& slot, int32_t mode) {
    if (slot.pixels.empty() || slot.width <= 0 || slot.height <= 0) return;
    AlgorithmDefaultListenter listener(nullptr);
    morvex::RotateAlgorithm rotate(&listener, slot.pixels.data(), slot.width, slot.height, mode);
    rotate.Run();
}

void ClearBusyFlag() {
    try {
        Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
    } catch (const std::exception&) {
    }
}

// The w x h rectangle at (x, y) of a picture, clamped to it.
PixelBuffer CropPixels(const PixelBuffer& from, int32_t x, int32_t y, int32_t w, int32_t h) {
    PixelBuffer out;
    if (w <= 0 || h <= 0) return out;
    out.Allocate(w, h);
    std::fill(out.pixels, out.pixels + static_cast<std::size_t>(w) * h, 0);
    for (int32_t row = 0; row < h; ++row) {
        const int32_t sy = y + row;
        if (sy < 0 || sy >= from.height) continue;
        for (int32_t col = 0; col < w; ++col) {
            const int32_t sx = x + col;
            if (sx < 0 || sx >= from.width) continue;
            out.pixels[static_cast<std::size_t>(row) * w + col] = from.pixels[static_cast<std::size_t>(sy) * from.width + sx];
        }
    }
    return out;
}

}  // namespace

bool ComposeMirror(const CollageState& c, int32_t canvasWidth, int32_t canvasHeight, double s, PixelBuffer& out) {
    out = PixelBuffer();
    const int32_t outW = RoundHalfAway(canvasWidth * s), outH = RoundHalfAway(canvasHeight * s);
    if (outW < 1 || outH < 1) return false;
    const int32_t inner = RoundHalfAway(c.innerBorder * s), outer = RoundHalfAway(c.outerBorder * s);
    // The cells at output size; every outer-margin reduction applies.
    PicFramesTemplate layout;
    CopyTemplate(layout, c.layout);
    CollageLayout cells = ComputeCollageLayout(layout, outW, outH, inner, 0);
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const int32_t id = layout.frames[i].id;
        bool right = false, left = false, below = false, above = false;
        for (const auto& sep : layout.separators) {
            const bool first = std::find(sep.firstFrameList.begin(), sep.firstFrameList.end(), id) != sep.firstFrameList.end();
            const bool second =
                std::find(sep.secondFrameList.begin(), sep.secondFrameList.end(), id) != sep.secondFrameList.end();
            if (sep.isVertical) {
                right = right || first;
                left = left || second;
            } else {
                below = below || first;
                above = above || second;
            }
        }
        auto margin = [outer](double& pos, double& size, bool before, bool after) {
            if (before && after) return;
            if (after) {
                pos += outer;
                size -= outer;
            } else if (before) {
                size -= outer;
            } else {
                pos += outer;
                size -= 2.0 * outer;
            }
        };
        margin(cells.cells[i].x, cells.cells[i].w, left, right);
        margin(cells.cells[i].y, cells.cells[i].h, above, below);
    }
    DXImageSource r(outW, outH, false, false);
    r.BeginDrawWhole();
    if (c.fillKind == 1) {
        std::wstring path = c.texturePath;
        std::replace(path.begin(), path.end(), L'/', L'\\');
        r.DrawTiled(path, c.textureOffsetX, c.textureOffsetY, c.textureScaleX, c.textureScaleY, c.textureAngle,
                    static_cast<float>(s));
    } else if (c.fillKind == 2) {
        PixelBuffer background = c.backgroundImage;
        if (background.pixels) r.DrawImageFitted(&background, 0, 0);
    } else {
        r.Clear(c.fillColor);
    }
    std::vector<PixelBuffer> kept;
    kept.reserve(layout.frames.size());
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const int32_t id = layout.frames[i].id;
        if (id < 0 || id >= kCollageSlotCount) continue;
        const auto& slot = c.slots[id];
        if (!slot.source || !slot.HasPixels()) continue;
        const PixelRect& cell = cells.cells[i];
        const int32_t Wp = RoundHalfAway(slot.width * slot.scale * s), Hp = RoundHalfAway(slot.height * slot.scale * s);
        if (Wp < 1 || Hp < 1) continue;
        PixelBuffer photo;
        photo.Allocate(slot.width, slot.height);
        std::copy(slot.pixels.begin(), slot.pixels.end(), photo.pixels);
        PixelBuffer scaled;
        if (Wp == slot.width && Hp == slot.height) {
            scaled = std::move(photo);
        } else {
            scaled.Allocate(Wp, Hp);
            PixelBuffer::CopyScaledTo(photo, scaled);
        }
        const int32_t w = RoundHalfAway(cell.w), h = RoundHalfAway(cell.h);
        const int32_t x = RoundHalfAway(Wp * 0.5 - w * 0.5 - slot.panX * slot.scale * s);
        const int32_t y = RoundHalfAway(Hp * 0.5 - h * 0.5 - slot.panY * slot.scale * s);
        kept.push_back(CropPixels(scaled, x, y, w, h));
        if (!kept.back().pixels) continue;
        r.SetSource(&kept.back());
        r.DrawImageWithLayer({static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(w),
                              static_cast<float>(h)},
                             {0, 0, static_cast<float>(w), static_cast<float>(h)},
                             static_cast<float>(c.cornerRadius * s), 0);
    }
    r.EndDraw();
    if (!r.pixels.pixels) return false;
    out = std::move(r.pixels);
    return true;
}

MirrorPage::MirrorPage() {
    InitializeComponent("pages/MirrorPage.xaml");
    AppSettings::Instance().Save();
    ComputeWorkArea();
    ComputeCanvasSize();
    placeholder_ = std::make_shared<ui::ImageBrush>();
    placeholder_->imageSource = std::make_shared<ui::BitmapImage>(kEmptyCellPicture);
    placeholder_->stretch = ui::Stretch::Fill;

    auto click = [this](const std::string& name, auto handler) {
        Subscriptions() += FindName<ui::ButtonBase>(name)->Click.Subscribe(
            [this, handler](const ui::Inspectable&, ui::RoutedEventArgs&) { handler(*this); });
    };
    auto checked = [this](const std::string& name, auto handler) {
        Subscriptions() += FindName<ui::ToggleButton>(name)->Checked.Subscribe(
            [this, handler](const ui::Inspectable&, ui::RoutedEventArgs&) { handler(*this); });
    };
    auto anchor = [this](const char* name) { return FindName<ui::UIElement>(name); };
    checked("MirrorTemplate", [anchor](MirrorPage& p) { p.OpenPanel(anchor("MirrorTemplate"), p.PopupNamed("mirrorFlyout")); });
    checked("Ratio", [anchor](MirrorPage& p) { p.OpenPanel(anchor("Ratio"), p.PopupNamed("ratioPopup")); });
    checked("Border", [anchor](MirrorPage& p) {
        p.OpenPanel(anchor("Border"), p.PopupNamed("freeCollageBorderToolsFlyout"));
    });
    checked("Fill", [anchor](MirrorPage& p) { p.OpenPanel(anchor("Fill"), p.PopupNamed("fillToolsFlyout")); });
    // Unchecking an app bar toggle closes its panel again.
    for (const auto& [toggle, popup] : {std::pair<const char*, const char*>{"MirrorTemplate", "mirrorFlyout"},
                                        {"Ratio", "ratioPopup"},
                                        {"Border", "freeCollageBorderToolsFlyout"},
                                        {"Fill", "fillToolsFlyout"}})
        Subscriptions() += FindName<ui::ToggleButton>(toggle)->Unchecked.Subscribe(
            [this, name = std::string(popup)](const ui::Inspectable&, ui::RoutedEventArgs&) {
                if (auto p = PopupNamed(name); p && p->IsOpen()) p->SetIsOpen(false);
            });
    checked("okButton", [](MirrorPage& p) { p.OnOkClick(); });
    click("homeButton", [](MirrorPage& p) {
        if (p.isUnchanged_)
            ReturnToStartPage();
        else
            p.PopupNamed("messageSave")->SetIsOpen(true);
    });
    click("BorderSize", [anchor](MirrorPage& p) { p.OpenPanel(anchor("Border"), p.PopupNamed("borderPopup")); });
    click("FillColor", [anchor](MirrorPage& p) {
        p.isFillColorTarget_ = true;
        p.OpenPanel(anchor("Fill"), p.PopupNamed("colorsFlyout"));
    });
    click("BorderColor", [anchor](MirrorPage& p) {
        p.isFillColorTarget_ = false;
        p.OpenPanel(anchor("Border"), p.PopupNamed("colorsFlyout"));
    });
    click("FillTextures", [anchor](MirrorPage& p) { p.OpenPanel(anchor("Fill"), p.PopupNamed("texturesFlyout")); });
    click("Backgrounds", [anchor](MirrorPage& p) { p.OpenPanel(anchor("Fill"), p.PopupNamed("backgroundsFlyout")); });
    click("FillTextureTransform",
          [anchor](MirrorPage& p) { p.OpenPanel(anchor("Fill"), p.PopupNamed("textureTransformPopup")); });
    click("BackgroundFile", [](MirrorPage& p) {
        p.SetBusy(true);
        CreateImageOpenPicker()->PickSingleFileAndContinue();
    });
    click("editFrameButton", [](MirrorPage& p) { p.OnEditFrameClick(); });
    click("zoomInButton", [](MirrorPage& p) { p.Zoom(0.01); });
    click("zoomOutButton", [](MirrorPage& p) { p.Zoom(-0.01); });
    Subscriptions() += FindName<ui::RadioButton>("hTemplateRadioButton")
                           ->Checked.Subscribe([this](const ui::Inspectable&, ui::RoutedEventArgs&) { SwitchTemplate(true); });
    Subscriptions() += FindName<ui::RadioButton>("vTemplateRadioButton")
                           ->Checked.Subscribe([this](const ui::Inspectable&, ui::RoutedEventArgs&) { SwitchTemplate(false); });
    for (const auto& [name, index] : kRatioButtons) {
        const int32_t idx = index;
        Subscriptions() += FindName<ui::RadioButton>(name)->Checked.Subscribe(
            [this, idx](const ui::Inspectable&, ui::RoutedEventArgs&) { SetRatio(idx); });
    }
    int which = 0;
    for (const char* name : {"borderSlider", "externalBorderSlider", "cornerSlider"}) {
        const int k = which++;
        Subscriptions() += FindName<ui::Slider>(name)->ValueChanged.Subscribe(
            [this, k](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& a) { OnBorderSlider(k, a.NewValue); });
    }
    which = 0;
    for (const char* name : {"textureXOffsetSlider", "textureYOffsetSlider", "textureScaleSlider", "textureAngleSlider"}) {
        const int k = which++;
        Subscriptions() += FindName<ui::Slider>(name)->ValueChanged.Subscribe(
            [this, k](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& a) { OnTextureSlider(k, a.NewValue); });
    }
    Subscriptions() += FindName<ui::GridView>("colorsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnColorItemClick(a.ClickedItem); });
    Subscriptions() += FindName<ui::GridView>("textureGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnTextureItemClick(a.ClickedItem); });
    Subscriptions() += FindName<ui::GridView>("backgroundGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnBackgroundItemClick(a.ClickedItem); });
    Subscriptions() += FindName<ui::GridView>("textureGroupsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            OnPackGroupClick(std::dynamic_pointer_cast<::Data::BrushDataGroup>(a.ClickedItem), L"Textures", true);
        });
    Subscriptions() += FindName<ui::GridView>("backgroundGroupsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            OnPackGroupClick(std::dynamic_pointer_cast<::Data::BrushDataGroup>(a.ClickedItem), L"Backgrounds", false);
        });
    for (const char* name : kPanelOrder) {
        std::string n = name;
        Subscriptions() += PopupNamed(n)->Closed.Subscribe(
            [this, n](const ui::Inspectable&, ui::EventArgs&) { OnPopupClosed(n); });
    }
    Subscriptions() += PopupNamed("messageSave")->Closed.Subscribe([this](const ui::Inspectable&, ui::EventArgs&) {
        if (!FindName<MessageSave>("messageSaveWindow")->GetResult()) ReturnToStartPage();
    });
    for (int32_t i = 0; i < 2; ++i) {
        FindName<ui::Border>("imageBorder" + std::to_string(i))->SetManipulationMode(ui::ManipulationModes::All);
        Subscriptions() += FindName<ui::Border>("imageBorder" + std::to_string(i))
                               ->ManipulationDeltaEvent.Subscribe(
                                   [this, i](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                                       ManipulateCell(i, a.Delta.Translation.X, a.Delta.Translation.Y, a.Delta.Scale);
                                   });
    }
}

MirrorPage::~MirrorPage() = default;

void MirrorPage::ComputeWorkArea() {
    auto window = ui::Window::Peek();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{0, 0, 480, 800};
    availableWidth_ = static_cast<int32_t>(bounds.Width - 40);
    availableHeight_ = static_cast<int32_t>(bounds.Height - 40);
}

void MirrorPage::SetBusy(bool busy) {
    try {
        Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(busy);
    } catch (const std::exception&) {
    }
    PopupNamed("inProgPage")->SetIsOpen(busy);
}

bool MirrorPage::IsSideBySide() const {
    return Collage().templateText != kMirrorStackedTemplate;
}

void MirrorPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    AppSettings::Instance().Load();
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Visible);
    leavingForEditor_ = leavingForFinal_ = false;
    visitSubscriptions_.clear();
    if (auto window = ui::Window::Peek())
        visitSubscriptions_.push_back(window->SizeChanged.Subscribe(
            [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) { OnWindowSizeChanged(); }));
    auto canvas = FindName<ui::UIElement>("canvas");
    visitSubscriptions_.push_back(canvas->Tapped.Subscribe(
        [this, w = std::weak_ptr<ui::UIElement>(canvas)](const ui::Inspectable&, ui::TappedRoutedEventArgs& a) {
            const ui::Point p = a.GetPosition(w.lock());
            OnCanvasTapped(p.X, p.Y);
        }));
    if (auto manager = ui::DataTransferManager::GetForCurrentView())
        visitSubscriptions_.push_back(manager->DataRequested.Subscribe(
            [this](const ui::Inspectable&, ui::DataRequestedEventArgs& a) { OnDataRequested(a); }));
    BindBrushLists();

    auto package = std::dynamic_pointer_cast<CollageOpenPackage>(e.Parameter);
    auto& c = Collage();
    for (int32_t i = 0; i < 2; ++i) {
        auto cell = FindName<ui::Border>("imageBorder" + std::to_string(i));
        if (!c.slots[i].element) c.slots[i].element = cell;
        if (!c.slots[i].HasPixels()) cell->SetBackground(placeholder_);
    }
    if (package && package->FromSavePage) {
        FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
        LayoutFrames(true, true, {0, 1});
        return;
    }
    if (package && package->ForSelectedCell) {
        LayoutFrames(true, false);
        const int32_t k = c.selectedCell;
        if (k >= 0 && k < 2 && !c.slots[k].source) ReplaceCellPhoto(k, package->ImageName);
        return;
    }
    if (!package || package->Files().empty() || !package->Files().front()) {
        // Nothing to mirror: back where the user came from, once this
        // navigation has ended.
        auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
        if (auto dispatcher = platform::CoreDispatcher::Main())
            (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page] {
                auto p = page.lock();
                if (!p) return;
                if (p->Frame() && p->Frame()->CanGoBack())
                    p->Frame()->GoBack();
                else
                    ReturnToStartPage();
            });
        return;
    }
    InitializeMirror(package->Files().front());
}

void MirrorPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    for (const char* name : kPanelOrder) PopupNamed(name)->SetIsOpen(false);
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Collapsed);
    if (!leavingForEditor_ && !leavingForFinal_) {
        (void)ResetCollageSlots();
        for (int32_t i = 0; i < 2; ++i)
            FindName<ui::Border>("imageBorder" + std::to_string(i))->SetBackground(placeholder_);
    }
    visitSubscriptions_.clear();
}

void MirrorPage::InitializeMirror(const std::shared_ptr<platform::StorageFile>& photo) {
    auto& c = Collage();
    PicFramesTemplate parsed;
    if (ParseTemplate(kMirrorSideBySideTemplate, parsed)) {
        c.templateText = kMirrorSideBySideTemplate;
        CopyTemplate(c.layout, parsed);
    } else {
        FindName<ui::ToggleButton>("MirrorTemplate")->SetIsChecked(true);
    }
    for (int32_t i = 0; i < 2; ++i) {
        c.slots[i] = morvex::CollageSlot();
        auto cell = FindName<ui::Border>("imageBorder" + std::to_string(i));
        c.slots[i].element = cell;
        cell->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        cell->SetVisibility(ui::Visibility::Collapsed);
        cell->SetBackground(placeholder_);
    }
    FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(L"1 : 1");
    c.innerBorder = 5;
    c.outerBorder = 5;
    c.ratioIndex = 1;
    c.fillColor = GetWhiteColor();
    c.texturePath = kDefaultCollageTexture;
    c.fillKind = 0;
    SelectCell(0);
    c.cornerRadius = 0;
    LayoutFrames(true, false);
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    ShowFillLayer();
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
    FindName<ui::RadioButton>("ratio11RadioButton")->SetIsChecked(true);
    FindName<ui::RadioButton>("hTemplateRadioButton")->SetIsChecked(true);
    isUnchanged_ = true;
    LoadMirrorPhotos(photo);
}

bool MirrorPage::ApplyTemplate(const std::wstring& text) {
    auto& c = Collage();
    FindName<ui::UIElement>("zoomInButton")->SetVisibility(ui::Visibility::Visible);
    FindName<ui::UIElement>("zoomOutButton")->SetVisibility(ui::Visibility::Visible);
    FindName<ui::UIElement>("externalBorderRect")->SetVisibility(ui::Visibility::Collapsed);
    for (int32_t i = 0; i < 2; ++i) {
        auto cell = FindName<ui::Border>("imageBorder" + std::to_string(i));
        cell->SetVisibility(ui::Visibility::Collapsed);
        auto t = std::make_shared<ui::CompositeTransform>();
        t->CenterX = cell->Width() * 0.5;
        t->CenterY = cell->Height() * 0.5;
        cell->SetRenderTransform(t);
        cell->SetCornerRadius({});
    }
    c.templateText = text;
    PicFramesTemplate parsed;
    if (!ParseTemplate(text, parsed)) return false;
    CopyTemplate(c.layout, parsed);
    ShowFillLayer();
    LayoutFrames(true, false);
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
    SelectCell(-1);
    return true;
}

void MirrorPage::SwitchTemplate(bool sideBySide) {
    auto& c = Collage();
    if (IsSideBySide() == sideBySide && !c.templateText.empty()) return;
    auto& slot = c.slots[1];
    if (slot.HasPixels()) {
        RotateSlotImage(slot, sideBySide ? 3 : 2);
        RotateSlotImage(slot, sideBySide ? 2 : 3);
        RedrawFrames(slot, true, true);
    }
    ApplyTemplate(sideBySide ? kMirrorSideBySideTemplate : kMirrorStackedTemplate);
    CloseOtherPanels();
}

void MirrorPage::SetRatio(int32_t index) {
    Collage().ratioIndex = index;
    for (const auto& [name, i] : kRatioButtons)
        if (i == index)
            if (auto tag = FindName<ui::RadioButton>(name)->Tag())
                FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(ui::ValueTraits<std::wstring>::FromObject(tag));
    isUnchanged_ = false;
    LayoutFrames(true, false);
}

void MirrorPage::ComputeCanvasSize() {
    ComputeCanvasGeometry(Collage().ratioIndex, availableWidth_, availableHeight_, marginLeft_, marginTop_, canvas_);
}

void MirrorPage::LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed) {
    auto& c = Collage();
    if (!c.slots[0].element) return;
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height;
    const CollageLayout layout = ComputeCollageLayout(c.layout, W, H, c.innerBorder, c.outerBorder);
    const double r = c.cornerRadius;
    for (std::size_t i = 0; i < c.layout.frames.size(); ++i) {
        const int32_t id = c.layout.frames[i].id;
        if (id < 0 || id >= 2) continue;
        auto cell = SlotElement(c.slots[id]);
        if (!cell) continue;
        const PixelRect& p = layout.cells[i];
        cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
        cell->SetVisibility(ui::Visibility::Visible);
        cell->SetCanvasLeft(p.x);
        cell->SetCanvasTop(p.y);
        cell->SetWidth(p.w);
        cell->SetHeight(p.h);
    }
    for (const char* name : {"backTextureImage", "colorRect", "externalBorderRect"}) {
        auto layer = FindName<ui::Border>(name);
        layer->SetCanvasLeft(0);
        layer->SetCanvasTop(0);
        layer->SetCornerRadius({});
        layer->SetWidth(W);
        layer->SetHeight(H);
    }
    auto main = FindName<ui::UIElement>("mainPicframeImage");
    main->SetCanvasLeft(marginLeft_ + (availableWidth_ - W) / 2);
    main->SetCanvasTop(marginTop_ + (availableHeight_ - H) / 2);
    main->SetWidth(W);
    main->SetHeight(H);
    auto left = FindName<ui::UIElement>("selectedImageLeftShadow");
    left->SetHeight(H);
    left->SetMargin({-17, 10, 0, 0});
    auto right = FindName<ui::UIElement>("selectedImageRightShadow");
    right->SetHeight(H);
    right->SetMargin({static_cast<double>(W), 10, 0, 0});
    auto bottom = FindName<ui::UIElement>("selectedImageBottomShadow");
    bottom->SetWidth(W);
    bottom->SetMargin({0, static_cast<double>(H), 0, 0});
    if (redrawFill) {
        if (c.fillKind == 1)
            RenderTextureFill();
        else if (c.fillKind == 2)
            RenderBackgroundFill();
    }
    for (int32_t i = 0; i < 2; ++i) {
        if (!c.slots[i].HasPixels()) continue;
        const bool isChanged = std::find(changed.begin(), changed.end(), i) != changed.end();
        RedrawFrames(c.slots[i], redrawPhotos && isChanged, isChanged);
    }
    if (c.selectedCell != -1) PlaceSelectionRect(c.selectedCell);
}

void MirrorPage::LoadMirrorPhotos(const std::shared_ptr<platform::StorageFile>& photo) {
    SetBusy(true);
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, photo] {
        auto decoded = std::make_shared<PixelBuffer>();
        std::pair<int32_t, int32_t> size;
        const bool ok = photo && LoadOrientedImageLocked(photo, kCollagePhotoBound, *decoded, &size) &&
                        decoded->pixels && decoded->width > 0 && decoded->height > 0;
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, decoded, ok, photo] {
            auto p = page.lock();
            if (!p) {
                ClearBusyFlag();
                return;
            }
            if (ok) {
                auto& c = Collage();
                for (int32_t i = 0; i < 2; ++i) {
                    auto& s = c.slots[i];
                    s.scale = 1.0;
                    s.source = photo;
                    s.width = decoded->width;
                    s.height = decoded->height;
                    s.pixels.assign(decoded->pixels, decoded->pixels + static_cast<std::size_t>(s.width) * s.height);
                }
                RotateSlotImage(c.slots[1], p->IsSideBySide() ? 2 : 3);
                p->LayoutFrames(true, true, {0, 1});
                p->isUnchanged_ = false;
            }
            p->SetBusy(false);
        });
    });
}

void MirrorPage::ReplaceCellPhoto(int32_t k, const std::wstring& editedName) {
    if (k < 0 || k >= 2) return;
    auto& slot = Collage().slots[k];
    if (!slot.source && editedName.empty()) return;
    SetBusy(true);
    const bool sideBySide = FindName<ui::RadioButton>("hTemplateRadioButton")->IsChecked().value_or(false);
    std::shared_ptr<platform::StorageFile> file = std::static_pointer_cast<platform::StorageFile>(slot.source);
    if (!editedName.empty()) {
        file = EditedCellPhoto(editedName);
        if (!file) {
            SetBusy(false);
            return;
        }
    } else {
        slot.scale = 1.0;
    }
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    const bool refit = !editedName.empty();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, file, k, sideBySide, refit] {
        auto decoded = std::make_shared<PixelBuffer>();
        std::pair<int32_t, int32_t> size;
        const bool ok = file && LoadOrientedImageLocked(file, kCollagePhotoBound, *decoded, &size) &&
                        decoded->pixels && decoded->width > 0 && decoded->height > 0;
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, decoded, ok, file, k, sideBySide,
                                                                             refit] {
            auto& s = Collage().slots[k];
            if (ok) {
                s.source = file;
                s.width = decoded->width;
                s.height = decoded->height;
                s.pixels.assign(decoded->pixels, decoded->pixels + static_cast<std::size_t>(s.width) * s.height);
                if (k == 1) RotateSlotImage(s, sideBySide ? 2 : 3);
            } else {
                s.source.reset();
            }
            auto p = page.lock();
            if (!p) {
                ClearBusyFlag();
                return;
            }
            if (ok) {
                p->LayoutFrames(true, refit, {k});
                p->isUnchanged_ = false;
            }
            p->SetBusy(false);
        });
    });
}

void MirrorPage::SelectCell(int32_t i) {
    auto& c = Collage();
    c.selectedCell = i;
    if (i == -1) {
        FindName<ui::UIElement>("selectionRect")->SetVisibility(ui::Visibility::Collapsed);
        return;
    }
    PlaceSelectionRect(i);
    auto cell = SlotElement(c.slots[i]);
    if (!cell || cell->CanvasZIndex() == 18) return;
    for (int32_t j = 0; j < 2; ++j) {
        auto other = SlotElement(c.slots[j]);
        if (j != i && other && other->CanvasZIndex() > cell->CanvasZIndex())
            other->SetCanvasZIndex(other->CanvasZIndex() - 1);
    }
    cell->SetCanvasZIndex(18);
}

void MirrorPage::PlaceSelectionRect(int32_t i) {
    if (i < 0 || i >= 2) return;
    auto cell = SlotElement(Collage().slots[i]);
    if (!cell) return;
    auto rect = FindName<ui::UIElement>("selectionRect");
    rect->SetCanvasLeft(cell->CanvasLeft());
    rect->SetCanvasTop(cell->CanvasTop());
    rect->SetWidth(cell->Width());
    rect->SetHeight(cell->Height());
    rect->SetVisibility(ui::Visibility::Visible);
}

void MirrorPage::CloseOtherPanels(const ui::PopupPtr& keep) {
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!dispatcher) return;
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, keep] {
        auto p = page.lock();
        if (!p) return;
        for (const char* name : kPanelOrder) {
            auto popup = p->PopupNamed(name);
            if (popup->IsOpen() && popup != keep) popup->SetIsOpen(false);
        }
    });
}

void MirrorPage::OpenPanel(const ui::UIElementPtr& anchor, const ui::PopupPtr& panel) {
    if (!panel) return;
    CloseOtherPanels(panel);
    auto window = ui::Window::Peek();
    const double ww = window ? window->Bounds().Width : 480, wh = window ? window->Bounds().Height : 800;
    const int32_t w = static_cast<int32_t>(ww);
    const std::string name = panel->Name();
    auto content = panel->Child();
    auto slideFrom = [&](const char* storyboard, const char* animation) {
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard)))
            if (auto a = sb->FindAnimation(animation)) a->From = -w;
    };
    const char* storyboard = nullptr;
    if (name == "mirrorFlyout") storyboard = "animOpenFrames";
    if (name == "ratioPopup") storyboard = "animOpenRatio";
    if (name == "borderPopup") storyboard = "animOpenBorder";
    if (name == "freeCollageBorderToolsFlyout") storyboard = "animOpenFreeCollageBorderTools";
    if (name == "textureTransformPopup") storyboard = "animOpenTextureTransform";
    if (name == "colorsFlyout") {
        storyboard = "animOpenColor";
        if (content) {
            content->SetWidth(w);
            content->SetHeight(120);
        }
        FindName<ui::UIElement>("colorsGridView")->SetWidth(w - 4);
        FindName<ui::UIElement>("colorsGridView")->SetHeight(116);
        slideFrom("animOpenColor", "animOpenColorFrom");
    } else if (name == "texturesFlyout" || name == "backgroundsFlyout") {
        const bool tex = name == "texturesFlyout";
        storyboard = tex ? "animOpenTextures" : "animOpenBackgrounds";
        if (content) {
            content->SetWidth(w);
            content->SetHeight(239);
        }
        auto items = FindName<ui::UIElement>(tex ? "textureGridView" : "backgroundGridView");
        items->SetWidth(w - 4);
        items->SetHeight(100);
        auto groups = FindName<ui::UIElement>(tex ? "textureGroupsGridView" : "backgroundGroupsGridView");
        groups->SetWidth(w - 4);
        groups->SetHeight(135);
        slideFrom(storyboard, tex ? "animOpenTexturesFrom" : "animOpenBackgroundsFrom");
        // Packs installed since the lists were filled show their pictures.
        try {
            auto brushes = ::Data::BrushDataSource::GetInstance();
            if (tex) {
                morvex::TextureCatalog::GetInstance().Rebuild();
                for (const auto& entry : morvex::TextureCatalog::GetInstance().GetItems())
                    brushes->FindOrAddTexture(NarrowToWide(entry.name));
            } else {
                morvex::BackgroundCatalog::GetInstance().Rebuild();
                for (const auto& entry : morvex::BackgroundCatalog::GetInstance().GetItems())
                    brushes->FindOrAddBackground(NarrowToWide(entry.name));
            }
        } catch (const std::exception&) {
        }
    } else if (name == "fillToolsFlyout") {
        storyboard = "animOpenFillTools";
        const bool texture = Collage().fillKind == 1;
        if (content) content->SetWidth(texture ? 484 : 394);
        FindName<ui::UIElement>("FillTextureTransform")
            ->SetVisibility(texture ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    }
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    double left = ww * 0.5 - pw * 0.5, top = wh * 0.5 - ph * 0.5;
    if (anchor) {
        const ui::Rect a = GetElementBounds(anchor);
        left = a.X + a.Width * 0.5 - pw * 0.5;
        if (left < 0) left = 0;
        if (left + pw > ww) left = ww - pw;
        top = a.Y - ph;
    }
    panel->SetHorizontalOffset(left);
    panel->SetVerticalOffset(top);
    panel->SetIsOpen(true);
    if (storyboard)
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard))) sb->Begin();
}

void MirrorPage::OnPopupClosed(const std::string& name) {
    auto& c = Collage();
    if (name == "colorsFlyout") {
        if (isFillColorTarget_)
            FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
        ShowFillLayer();
    } else if (name == "texturesFlyout") {
        RenderTextureFill();
        ShowFillLayer();
    } else if (name == "backgroundsFlyout") {
        RenderBackgroundFill();
        ShowFillLayer();
    }
    // The app bar toggle of a closed panel springs back.
    static const std::pair<const char*, const char*> toggles[] = {{"mirrorFlyout", "MirrorTemplate"},
                                                                  {"ratioPopup", "Ratio"},
                                                                  {"freeCollageBorderToolsFlyout", "Border"},
                                                                  {"fillToolsFlyout", "Fill"}};
    for (const auto& [popup, toggle] : toggles)
        if (name == popup) FindName<ui::ToggleButton>(toggle)->SetIsChecked(false);
}

void MirrorPage::ShowFillLayer() {
    const bool colour = Collage().fillKind == 0;
    FindName<ui::Border>("colorRect")->SetVisibility(colour ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    FindName<ui::Border>("backTextureImage")
        ->SetVisibility(colour ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void MirrorPage::RenderTextureFill() {
    // The previous fill stays when the texture cannot be drawn.
    if (auto brush = TextureFillBrush(Collage(), canvas_.width, canvas_.height))
        FindName<ui::Border>("backTextureImage")->SetBackground(brush);
}

void MirrorPage::RenderBackgroundFill() {
    auto& c = Collage();
    if (!c.backgroundImage.pixels) return;
    FindName<ui::Border>("backTextureImage")->SetBackground(BrushOfPixels(c.backgroundImage, ui::Stretch::UniformToFill));
}

void MirrorPage::ManipulateCell(int32_t sender, double dx, double dy, double f) {
    CloseOtherPanels(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    const bool sideBySide = IsSideBySide();
    for (int32_t i = 0; i < 2; ++i) {
        auto& slot = c.slots[i];
        if (!slot.HasPixels()) continue;
        const double sign = i == sender ? 1.0 : -1.0;
        if (f != 0) {
            slot.scale = slot.scale * f;
            RedrawFrames(slot, false, false);
        }
        auto cell = SlotElement(slot);
        auto brush = cell ? std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background()) : nullptr;
        auto t = brush ? std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform) : nullptr;
        if (!t) continue;
        if (sideBySide) {
            t->TranslateX += dx * sign;
            t->TranslateY += dy;
        } else {
            t->TranslateX += dx;
            t->TranslateY += dy * sign;
        }
        ClampPhotoTransform(slot, *t);
        isUnchanged_ = false;
    }
}

void MirrorPage::Zoom(double step) {
    for (int32_t i = 0; i < 2; ++i) {
        auto& slot = Collage().slots[i];
        if (!slot.HasPixels()) continue;
        slot.scale += step;
        RedrawFrames(slot, false, false);
    }
}

void MirrorPage::OnCanvasTapped(double x, double y) {
    auto panel = PopupNamed("currentImageFlyout");
    CloseOtherPanels(panel);
    SelectCell(-1);
    auto& c = Collage();
    auto inside = [&](int32_t i) {
        auto cell = FindName<ui::UIElement>("imageBorder" + std::to_string(i));
        return x >= cell->CanvasLeft() && x < cell->CanvasLeft() + cell->Width() && y >= cell->CanvasTop() &&
               y < cell->CanvasTop() + cell->Height();
    };
    // Taps land in page coordinates; the cells lie on the composition canvas.
    auto main = FindName<ui::UIElement>("mainPicframeImage");
    x -= main->CanvasLeft();
    y -= main->CanvasTop();
    int32_t hit = -1;
    if (!c.layout.frames.empty() && inside(0))
        hit = 0;
    else if (c.layout.frames.size() >= 2 && inside(1))
        hit = 1;
    if (hit < 0) return;
    SelectCell(hit);
    const auto v = c.slots[hit].HasPixels() ? ui::Visibility::Visible : ui::Visibility::Collapsed;
    for (const char* name : {"editFrameButton", "zoomInButton", "zoomOutButton"}) FindName<ui::UIElement>(name)->SetVisibility(v);
    auto window = ui::Window::Peek();
    const double ww = window ? window->Bounds().Width : 480, wh = window ? window->Bounds().Height : 800;
    auto content = panel->Child();
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    double px = canvas_.left + canvas_.width + 40;
    if (px + pw > ww - 10) px = 10;
    double py = wh * 0.5 - ph * 0.5;
    if (py + ph > wh - 10) py = wh - ph - 10;
    panel->SetHorizontalOffset(px);
    panel->SetVerticalOffset(py);
    if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
    panel->SetIsOpen(true);
}

void MirrorPage::OnEditFrameClick() {
    auto& c = Collage();
    const int32_t k = c.selectedCell;
    if (k < 0 || k >= 2) return;
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    leavingForEditor_ = true;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = std::static_pointer_cast<platform::StorageFile>(c.slots[k].source);
    package->FromMirror = true;
    package->EditCell = true;
    package->CellIndex = k;
    c.slots[k].source.reset();
    c.slots[k].pixels.clear();
    c.slots[k].width = c.slots[k].height = 0;
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

void MirrorPage::OnWindowSizeChanged() {
    ComputeWorkArea();
    for (const char* name : {"inProgPage", "messageSave", "messageCheckInternetAccess"}) {
        auto popup = PopupNamed(name);
        if (popup->IsOpen())
            if (auto box = std::dynamic_pointer_cast<MessageBoxBase>(popup->Child())) box->FitToWindow();
    }
    LayoutFrames(true, false);
    CloseOtherPanels();
}

void MirrorPage::OnBorderSlider(int32_t which, double value) {
    auto& c = Collage();
    if (which == 0)
        c.innerBorder = static_cast<int32_t>(value);
    else if (which == 1)
        c.outerBorder = static_cast<int32_t>(value);
    else
        c.cornerRadius = static_cast<float>(value);
    LayoutFrames(false, false);
}

void MirrorPage::OnTextureSlider(int32_t which, double value) {
    auto& c = Collage();
    switch (which) {
        case 0: c.textureOffsetX = static_cast<float>(value); break;
        case 1: c.textureOffsetY = static_cast<float>(value); break;
        case 2: c.textureScaleX = c.textureScaleY = static_cast<float>(value / 100); break;
        default: c.textureAngle = static_cast<float>(value); break;
    }
    RenderTextureFill();
}

void MirrorPage::OnColorItemClick(const ui::Inspectable& item) {
    auto& c = Collage();
    auto bindable = std::dynamic_pointer_cast<ui::BindableBase>(item);
    std::wstring title;
    if (bindable)
        if (auto t = bindable->GetPropertyValue("Title")) title = ui::ValueTraits<std::wstring>::FromObject(t);
    const int a = HexByte(title, 1), r = HexByte(title, 3), g = HexByte(title, 5), b = HexByte(title, 7);
    if (title.empty() || title[0] != L'#' || a < 0 || r < 0 || g < 0 || b < 0) return;
    const platform::Color colour{static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b)};
    if (isFillColorTarget_) {
        c.fillColor = colour;
        c.fillKind = 0;
        ShowFillLayer();
        FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(colour));
    } else {
        c.borderColor = colour;
        for (int32_t i = 0; i < 2; ++i)
            FindName<ui::Border>("imageBorder" + std::to_string(i))
                ->SetBorderBrush(std::make_shared<ui::SolidColorBrush>(colour));
        FindName<ui::Border>("externalBorderRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(colour));
    }
}

void MirrorPage::OnTextureItemClick(const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return;
    auto& c = Collage();
    c.texturePath = entry->Title();
    c.fillKind = 1;
    RenderTextureFill();
    ShowFillLayer();
}

void MirrorPage::OnBackgroundItemClick(const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return;
    auto& c = Collage();
    c.fillKind = 2;
    const std::wstring path = entry->Title();
    if (path != c.backgroundPath || !c.backgroundImage.pixels) {
        c.backgroundPath = path;
        c.backgroundImage = PixelBuffer();
        PixelBuffer picture;
        auto file = PictureFile(path);
        std::pair<int32_t, int32_t> size;
        if (file && LoadOrientedImageLocked(file, 0, picture, &size) && picture.pixels)
            c.backgroundImage = std::move(picture);
    }
    RenderBackgroundFill();
    ShowFillLayer();
}

void MirrorPage::OnPackGroupClick(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                                  bool textures) {
    if (!group) return;
    const std::wstring key = group->UniqueId();
    // A group whose download runs shows its progress; tapping it again starts nothing.
    if (key != builtInKey && !morvex::CAddonsMgr::GetInstance().IsInstalled(WideToNarrow(key)) &&
        group->InstallStatusVisibility() == ui::Visibility::Collapsed) {
        if (HasInternetAccess()) {
            try {
                ::Data::AddonsPageDataSource::GetInstance()->DownloadAddon(key);
            } catch (const std::exception&) {
            }
            group->SetDescription(L"Downloading...");
            group->SetInstallStatusVisibility(ui::Visibility::Visible);
            group->SetDescriptionVisibility(ui::Visibility::Collapsed);
            group->SetProgressVisible(true);
        } else {
            PopupNamed("messageCheckInternetAccess")->SetIsOpen(true);
        }
    }
    try {
        auto brushes = ::Data::BrushDataSource::GetInstance();
        if (textures)
            brushes->SelectTextureGroup(group);
        else
            brushes->SelectBackgroundGroup(group);
    } catch (const std::exception&) {
    }
    FindName<ui::GridView>(textures ? "textureGridView" : "backgroundGridView")->SetItemsSource(group->Items());
}

void MirrorPage::ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) {
    if (args.Files.empty() || !args.Files.front()) {
        SetBusy(false);
        return;
    }
    LoadBackgroundFile(args.Files.front());
}

void MirrorPage::LoadBackgroundFile(const std::shared_ptr<platform::StorageFile>& file) {
    SetBusy(true);
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, file] {
        auto picture = std::make_shared<PixelBuffer>();
        std::pair<int32_t, int32_t> size;
        const bool ok = LoadOrientedImageLocked(file, 1024, *picture, &size) && picture->pixels;
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, picture, ok] {
            auto& c = Collage();
            if (ok) {
                c.backgroundImage = std::move(*picture);
                // The catalogue picture is no longer the one shown.
                c.backgroundPath.clear();
                c.fillKind = 2;
            }
            auto p = page.lock();
            if (!p) {
                ClearBusyFlag();
                return;
            }
            p->RenderBackgroundFill();
            p->ShowFillLayer();
            p->SetBusy(false);
        });
    });
}

void MirrorPage::BindBrushLists() { BindCollageBrushLists(*this); }

void MirrorPage::OnOkClick() {
    leavingForFinal_ = true;
    const double s = 2500.0 / std::max(canvas_.width, canvas_.height);
    auto composed = std::make_shared<PixelBuffer>();
    if (!ComposeMirror(Collage(), canvas_.width, canvas_.height, s, *composed)) {
        OnWriteFailed();
        return;
    }
    SetBusy(true);
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    const int32_t cw = canvas_.width, ch = canvas_.height;
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, composed, cw, ch] {
        std::filesystem::path path;
        bool ok = false;
        try {
            auto temp = platform::ApplicationData::Current().TemporaryFolder();
            if (temp) {
                path = temp->FsPath() / "collage.jpg";
                codecs::EncodeOptions options;
                options.quality = 1.0f;
                options.dpiX = options.dpiY = 72.0;
                std::vector<uint8_t> bytes;
                if (codecs::EncodeJpeg(composed->pixels, composed->width, composed->height, options, bytes)) {
                    platform::WriteFileAtomic(path, bytes.data(), bytes.size());
                    ok = true;
                }
            }
        } catch (const std::exception&) {
            ok = false;
        }
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, composed, ok, path, cw, ch] {
            auto p = page.lock();
            if (!ok) {
                if (p)
                    p->OnWriteFailed();
                else
                    ClearBusyFlag();
                return;
            }
            // Only a written composition becomes the current image.
            auto& state = AppState::Instance();
            {
                std::lock_guard<std::recursive_mutex> g(state.history.GetLock());
                state.history.Clear();
                state.history.SetCurrentIndex(-1);
                state.history.SetFirstIndex(0);
            }
            state.sourceImage = std::move(*composed);
            if (state.renderedImage.width != cw || state.renderedImage.height != ch) {
                state.renderedImage = PixelBuffer();
                state.renderedImage.Allocate(cw, ch);
            }
            PixelBuffer::CopyScaledTo(state.sourceImage, state.renderedImage);
            const auto folder = path.parent_path();
            state.localImageFile = std::make_shared<platform::StorageFile>(path, folder, true);
            state.origImagePath = path.wstring();
            state.imageName = path.filename().wstring();
            state.localImageFileName.clear();
            state.savedImagePath.clear();
            try {
                ::Data::EffectsPageDataSource::GetInstance()->SetSelectedImage1(
                    ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(state.renderedImage)));
            } catch (const std::exception&) {
            }
            if (!p) {
                ClearBusyFlag();
                return;
            }
            p->SetBusy(false);
            Velmora_::NavigateTo(PageNames::FinalPage, ui::Box(std::wstring(L"From Mirror")));
        });
    });
}

void MirrorPage::OnWriteFailed() {
    leavingForFinal_ = false;
    SetBusy(false);
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
    auto popup = PopupNamed("messageSaveFailed");
    if (auto box = FindName<MessageSimple>("messageSaveFailedWindow"))
        box->SetText(L"The picture could not be written.");
    popup->SetIsOpen(true);
}

void MirrorPage::OnDataRequested(ui::DataRequestedEventArgs& args) {
    auto& data = *args.Request->Data;
    data.Properties.Title = L"Collage";
    data.Properties.Description = L"Collage has been edited in " + platform::Package::Current().DisplayName();
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    data.SetDataProvider(ui::StandardDataFormats::StorageItems, [page](ui::DataProviderRequest& request) {
        if (auto p = page.lock()) p->ProvideShareFile(request);
    });
}

void MirrorPage::ProvideShareFile(ui::DataProviderRequest& request) {
    SetBusy(true);
    auto deferral = request.GetDeferral();
    std::wstring extension;
    float quality = 1.0f;
    {
        auto& settings = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        extension = SaveExtensionOf(settings.EncoderId());
        quality = settings.Quality();
    }
    std::shared_ptr<platform::StorageFile> file;
    try {
        file = platform::ApplicationData::Current().TemporaryFolder()->CreateFile(
            L"collage" + extension, platform::CreationCollisionOption::ReplaceExisting);
    } catch (const std::exception&) {
        file.reset();
    }
    auto composed = std::make_shared<PixelBuffer>();
    const double s = 2500.0 / std::max(canvas_.width, canvas_.height);
    if (!file || !ComposeMirror(Collage(), canvas_.width, canvas_.height, s, *composed)) {
        SetBusy(false);
        deferral->Complete();
        return;
    }
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    ui::DataProviderRequest* target = &request;
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, composed, file, extension, quality, deferral,
                                                  target] {
        bool ok = false;
        try {
            codecs::EncodeOptions options;
            options.quality = quality;
            std::vector<uint8_t> bytes;
            const int32_t* px = composed->pixels;
            const int32_t w = composed->width, h = composed->height;
            if (extension == L".png")
                ok = codecs::EncodePng(px, w, h, options, bytes);
            else if (extension == L".tiff")
                ok = codecs::EncodeTiff(px, w, h, options, bytes);
            else if (extension == L".bmp")
                ok = codecs::EncodeBmp(px, w, h, options, bytes);
            else
                ok = codecs::EncodeJpeg(px, w, h, options, bytes);
            if (ok) platform::WriteFileAtomic(file->FsPath(), bytes.data(), bytes.size());
        } catch (const std::exception&) {
            ok = false;
        }
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, file, ok, deferral, target] {
            // Nothing is handed on that was not written.
            if (ok) target->SetData({file});
            deferral->Complete();
            if (auto p = page.lock())
                p->SetBusy(false);
            else
                ClearBusyFlag();
        });
    });
}

void RegisterMirrorPage() {
    RegisterPage(PageNames::MirrorPage, [] { return std::make_shared<MirrorPage>(); });
}

}  // namespace Velmora_

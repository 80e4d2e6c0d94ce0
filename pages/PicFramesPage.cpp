#include "pages/PicFramesPage.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/OperationImages.h"
#include "bridge/DXImageSource.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "Data/EffectsPageDataSource.h"
#include "app/ShareSupportPage.h"
#include "bridge/ImageSaving.h"
#include "pages/CollageCellDrawing.h"
#include "pages/PackGroups.h"
#include "platform/Threading.h"

#include <cmath>

namespace Velmora_ {

const wchar_t* const kBuiltInCollageTemplate =
    L"<template><id>1</id><frame><id>0</id><isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight>"
    L"<isBottom>1</isBottom><left>0</left><top>0</top><height>100</height><width>100</width></frame></template>";

namespace {

constexpr const char* kPopupOrder[] = {"framesFlyout",       "colorsFlyout",  "texturesFlyout",
                                       "textureTransformPopup", "backgroundsFlyout", "ratioPopup",
                                       "borderPopup",        "currentImageFlyout", "fillToolsFlyout",
                                       "freeCollageBorderToolsFlyout", "addImageToolsFlyout"};

// Opening storyboard of each panel.
const char* OpeningStoryboard(const std::string& popup) {
    static const std::pair<const char*, const char*> table[] = {
        {"framesFlyout", "animOpenFrames"},
        {"ratioPopup", "animOpenRatio"},
        {"borderPopup", "animOpenBorder"},
        {"freeCollageBorderToolsFlyout", "animOpenFreeCollageBorderTools"},
        {"fillToolsFlyout", "animOpenFillTools"},
        {"colorsFlyout", "animOpenColor"},
        {"texturesFlyout", "animOpenTextures"},
        {"backgroundsFlyout", "animOpenBackgrounds"},
        {"textureTransformPopup", "animOpenTextureTransform"},
        {"addImageToolsFlyout", "animOpenAddImageTools"},
        {"currentImageFlyout", "animOpenCurrentImage"},
    };
    for (const auto& [p, s] : table)
        if (popup == p) return s;
    return nullptr;
}

// Ratio radio buttons and the ratio index each sets.
constexpr std::pair<const char*, int32_t> kRatioButtons[] = {
    {"ratio11RadioButton", 1}, {"ratio32RadioButton", 2},  {"ratio23RadioButton", 3},   {"ratio43RadioButton", 4},
    {"ratio34RadioButton", 5}, {"ratio75RadioButton", 6},  {"ratio57RadioButton", 7},   {"ratio108RadioButton", 8},
    {"ratio810RadioButton", 9}, {"ratio169RadioButton", 10}, {"ratio916RadioButton", 11},
};

std::string ToNarrow(const std::wstring& w) { return WideToNarrow(w); }

bool ParseTemplate(const std::wstring& xml, PicFramesTemplate& record) {
    return Data::ParseTemplateText(ToNarrow(xml), record);
}

CollageState& Collage() { return AppState::Instance().collage; }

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

}  // namespace

void ComputeCanvasGeometry(int32_t ratioIndex, int32_t A, int32_t B, int32_t marginLeft, int32_t marginTop,
                           CanvasGeometry& canvas) {
    static const double kRatios[] = {0, 1.0, 1.5, 1.5, 1.33333333, 1.33333333, 1.4, 1.4, 1.25, 1.25, 1.77777777,
                                     1.77777777};
    int32_t width = canvas.width, height = canvas.height;
    if (ratioIndex == 1) {
        width = height = std::min(A, B);
    } else if (ratioIndex >= 2 && ratioIndex <= 11) {
        const double r = kRatios[ratioIndex];
        const bool landscape = ratioIndex % 2 == 0;
        if (landscape) {
            if (A >= B) {
                width = A;
                height = RoundHalfAway(A / r);
            } else {
                height = B;
                width = RoundHalfAway(B * r);
            }
        } else {
            if (A >= B) {
                height = B;
                width = RoundHalfAway(B / r);
            } else {
                width = A;
                height = RoundHalfAway(A * r);
            }
        }
    }
    int32_t fw = width, fh = height;
    FitSize(width, height, A, B, &fw, &fh, true);
    canvas.width = fw;
    canvas.height = fh;
    canvas.left = static_cast<int32_t>(marginLeft + (A - fw) * 0.5);
    canvas.top = static_cast<int32_t>(marginTop + (B - fh) * 0.5);
}

std::vector<PixelRect> ComputeCollageCells(const PicFramesTemplate& layout, double W, double H, int32_t innerBorder,
                                           int32_t outerBorder, bool keepPositive) {
    std::vector<PixelRect> cells;
    auto toPx = [&](const PicFramesFrame& f) {
        return PixelRect{static_cast<double>(RoundHalfAway(f.left * W / 100.0)),
                         static_cast<double>(RoundHalfAway(f.top * H / 100.0)),
                         static_cast<double>(RoundHalfAway(f.width * W / 100.0)),
                         static_cast<double>(RoundHalfAway(f.height * H / 100.0))};
    };
    for (const auto& f : layout.frames) cells.push_back(toPx(f));
    auto cellIndex = [&](int32_t id) -> int {
        for (std::size_t i = 0; i < layout.frames.size(); ++i)
            if (layout.frames[i].id == id) return static_cast<int>(i);
        return -1;
    };
    const int32_t half = innerBorder / 2;
    for (const auto& s : layout.separators) {
        for (int32_t id : s.firstFrameList) {
            const int i = cellIndex(id);
            if (i < 0) continue;
            (s.isVertical ? cells[i].w : cells[i].h) -= half;
        }
        for (int32_t id : s.secondFrameList) {
            const int i = cellIndex(id);
            if (i < 0) continue;
            auto& c = cells[i];
            if (s.isVertical) {
                c.x += half;
                c.w -= half;
            } else {
                c.y += half;
                c.h -= half;
            }
        }
    }
    const double o = outerBorder;
    auto margin = [o, keepPositive](double& pos, double& size, bool before, bool after) {
        if (before && after) return;
        if (after) {  // a separator only after the cell: the outer edge is before it
            pos += o;
            if (!keepPositive || size > o) size -= o;
        } else if (before) {
            if (!keepPositive || size > o) size -= o;
        } else {
            pos += o;
            if (!keepPositive || size > 2 * o) size -= 2 * o;
        }
    };
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const int32_t id = layout.frames[i].id;
        bool right = false, left = false, below = false, above = false;
        for (const auto& s : layout.separators) {
            const bool first = std::find(s.firstFrameList.begin(), s.firstFrameList.end(), id) != s.firstFrameList.end();
            const bool second =
                std::find(s.secondFrameList.begin(), s.secondFrameList.end(), id) != s.secondFrameList.end();
            if (s.isVertical) {
                right = right || first;
                left = left || second;
            } else {
                below = below || first;
                above = above || second;
            }
        }
        margin(cells[i].x, cells[i].w, left, right);
        margin(cells[i].y, cells[i].h, above, below);
    }
    return cells;
}

CollageLayout ComputeCollageLayout(const PicFramesTemplate& layout, int32_t W, int32_t H, int32_t innerBorder,
                                   int32_t outerBorder) {
    CollageLayout out;
    out.cells = ComputeCollageCells(layout, W, H, innerBorder, outerBorder, true);
    const double t = std::max(innerBorder, 40);
    for (const auto& s : layout.separators) {
        const double x = RoundHalfAway(s.left * W / 100.0), y = RoundHalfAway(s.top * H / 100.0);
        const double w = RoundHalfAway(s.width * W / 100.0), h = RoundHalfAway(s.height * H / 100.0);
        out.thumbs.push_back(s.isVertical ? PixelRect{x - t / 2, y, t, h} : PixelRect{x, y - t / 2, w, t});
    }
    return out;
}

PicFramesPage::PicFramesPage() {
    InitializeComponent("pages/PicFramesPage.xaml");
    auto& settings = AppSettings::Instance();
    settings.SetPage(3);
    settings.Save();
    ComputeWorkArea();
    blinkTimer_ = ui::DispatcherTimer::Create();
    blinkTimer_->SetInterval(ui::TimeSpan{5000000});
    templateWaitTimer_ = ui::DispatcherTimer::Create();
    templateWaitTimer_->SetInterval(ui::TimeSpan{2500000});
    placeholder_ = std::make_shared<ui::ImageBrush>();
    placeholder_->imageSource = std::make_shared<ui::BitmapImage>(kEmptyCellPicture);
    placeholder_->stretch = ui::Stretch::Fill;

    // Controls of the page itself; their handlers end with the page.
    auto on = [this](const std::string& name, auto handler) {
        auto button = FindName<ui::ButtonBase>(name);
        Subscriptions() += button->Click.Subscribe([this, handler](const ui::Inspectable&, ui::RoutedEventArgs&) {
            handler(*this);
        });
    };
    // App bar toggles and panel buttons that open a panel above their anchor.
    static const struct {
        const char* control;
        const char* popup;
        const char* anchor;
        bool toggle;
    } kPanelButtons[] = {
        {"Collage", "framesFlyout", "Collage", true},
        {"Ratio", "ratioPopup", "Ratio", true},
        {"Border", "freeCollageBorderToolsFlyout", "Border", true},
        {"Fill", "fillToolsFlyout", "Fill", true},
        {"BorderSize", "borderPopup", "Border", false},
        {"FillTextures", "texturesFlyout", "Fill", false},
        {"FillTextureTransform", "textureTransformPopup", "Fill", false},
        {"Backgrounds", "backgroundsFlyout", "Fill", false},
    };
    for (const auto& b : kPanelButtons) {
        auto open = [this, popup = std::string(b.popup), anchor = std::string(b.anchor)](const ui::Inspectable&,
                                                                                        ui::RoutedEventArgs&) {
            OpenPanel(PopupNamed(popup), FindName<ui::UIElement>(anchor));
        };
        if (b.toggle) {
            Subscriptions() += FindName<ui::ToggleButton>(b.control)->Checked.Subscribe(open);
            // Unchecking the toggle closes its panel again.
            Subscriptions() += FindName<ui::ToggleButton>(b.control)->Unchecked.Subscribe(
                [this, popup = std::string(b.popup)](const ui::Inspectable&, ui::RoutedEventArgs&) {
                    if (auto p = PopupNamed(popup); p && p->IsOpen()) p->SetIsOpen(false);
                });
        } else
            Subscriptions() += FindName<ui::ButtonBase>(b.control)->Click.Subscribe(open);
    }
    on("BorderColor", [](PicFramesPage& p) {
        p.colorTarget_ = false;
        p.OpenPanel(p.PopupNamed("colorsFlyout"), p.FindName<ui::UIElement>("Border"));
    });
    on("FillColor", [](PicFramesPage& p) {
        p.colorTarget_ = true;
        p.OpenPanel(p.PopupNamed("colorsFlyout"), p.FindName<ui::UIElement>("Fill"));
    });
    on("homeButton", [](PicFramesPage& p) {
        if (p.isUnchanged_)
            ReturnToStartPage();
        else
            p.PopupNamed("messageSave")->SetIsOpen(true);
    });
    auto addFromFile = [](PicFramesPage& p) {
        p.ClosePopups();
        if (Collage().isFreeCollage) p.PopupNamed("currentImageFlyout")->SetIsOpen(false);
        CreateImageOpenPicker()->PickSingleFileAndContinue();
    };
    auto addFromCamera = [](PicFramesPage& p) {
        p.leavingForCamera_ = true;
        Velmora_::NavigateTo(PageNames::CameraPage, ui::Box(std::wstring(L"From Collage")));
    };
    on("addFromFileButton", addFromFile);
    on("addFromFileButton2", addFromFile);
    on("addFromCameraButton", addFromCamera);
    on("addFromCameraButton2", addFromCamera);

    for (const auto& [name, index] : kRatioButtons) {
        auto button = FindName<ui::RadioButton>(name);
        const int32_t idx = index;
        Subscriptions() += button->Checked.Subscribe(
            [this, idx, w = std::weak_ptr<ui::RadioButton>(button)](const ui::Inspectable&, ui::RoutedEventArgs&) {
                if (auto b = w.lock()) OnRatioChecked(b, idx);
            });
    }
    int which = 0;
    for (const char* name : {"borderSlider", "externalBorderSlider", "cornerSlider"}) {
        const int k = which++;
        Subscriptions() += FindName<ui::Slider>(name)->ValueChanged.Subscribe(
            [this, k](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& a) { OnBorderChanged(k, a.NewValue); });
    }
    Subscriptions() += FindName<ui::GridView>("framesGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            OnTemplateItemClick(std::dynamic_pointer_cast<Data::PicFramesPageDataItem>(a.ClickedItem));
        });
    Subscriptions() += FindName<ui::GridView>("colorsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnColorItemClick(a.ClickedItem); });
    on("BackgroundFile", [](PicFramesPage& p) {
        p.pickingBackground_ = true;
        CreateImageOpenPicker()->PickSingleFileAndContinue();
    });
    Subscriptions() += FindName<ui::GridView>("textureGroupsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            OnPackGroupClick(std::dynamic_pointer_cast<::Data::BrushDataGroup>(a.ClickedItem), L"Textures", true);
        });
    Subscriptions() += FindName<ui::GridView>("backgroundGroupsGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) {
            OnPackGroupClick(std::dynamic_pointer_cast<::Data::BrushDataGroup>(a.ClickedItem), L"Backgrounds", false);
        });
    Subscriptions() += FindName<ui::GridView>("textureGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnTextureItemClick(a.ClickedItem); });
    Subscriptions() += FindName<ui::GridView>("backgroundGridView")->ItemClick.Subscribe(
        [this](const ui::Inspectable&, ui::ItemClickEventArgs& a) { OnBackgroundItemClick(a.ClickedItem); });
    which = 0;
    for (const char* name : {"textureXOffsetSlider", "textureYOffsetSlider", "textureScaleSlider", "textureAngleSlider"}) {
        const int k = which++;
        Subscriptions() += FindName<ui::Slider>(name)->ValueChanged.Subscribe(
            [this, k](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& a) { OnTextureSlider(k, a.NewValue); });
    }
    for (const char* name : kPopupOrder) {
        std::string n = name;
        Subscriptions() += PopupNamed(n)->Closed.Subscribe(
            [this, n](const ui::Inspectable&, ui::EventArgs&) { OnPopupClosed(n); });
    }
    Subscriptions() += PopupNamed("messageSave")->Closed.Subscribe([this](const ui::Inspectable&, ui::EventArgs&) {
        auto box = FindName<MessageSave>("messageSaveWindow");
        if (!box->GetResult()) ReturnToStartPage();
    });
    SubscribeEditing();
}

PicFramesPage::~PicFramesPage() {
    if (shareManager_ && shareToken_) shareManager_->DataRequested -= shareToken_;
}

void PicFramesPage::ComputeWorkArea() {
    auto window = ui::Window::Peek();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{0, 0, 480, 800};
    availableWidth_ = static_cast<int32_t>(bounds.Width) - 40;
    availableHeight_ = static_cast<int32_t>(bounds.Height) - 40;
}

std::shared_ptr<ui::Border> PicFramesPage::ImageBorderAt(int32_t i) {
    return FindName<ui::Border>("imageBorder" + std::to_string(i));
}

std::shared_ptr<ui::Border> PicFramesPage::SeparatorThumbAt(int32_t i) {
    return FindName<ui::Border>("separatorThumb" + std::to_string(i));
}

bool PicFramesPage::ApplyTemplateText(const Data::PicFramesPageDataItemPtr& item) {
    return item && ApplyTemplateText(item->Xml());
}

bool PicFramesPage::ApplyTemplateText(const std::wstring& xml) {
    PicFramesTemplate parsed;
    if (!ParseTemplate(xml, parsed)) return false;
    auto& c = Collage();
    c.templateText = xml;
    CopyTemplate(c.layout, parsed);
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        ImageBorderAt(i)->SetVisibility(ui::Visibility::Collapsed);
        SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    }
    UpdateFillLayers();
    LayoutFrames(true, false);
    ShowCanvasShadows();
    return true;
}

Data::PicFramesPageDataItemPtr PicFramesPage::FindTemplateWithFrameCount(std::size_t n) const {
    std::shared_ptr<Data::PicFramesPageDataSource> source;
    try {
        source = Data::PicFramesPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
    const auto& groups = source->AllFrames();
    for (std::size_t g = 0; g < groups->Size(); ++g) {
        auto group = groups->GetAt(g);
        if (group->UniqueId() == L"Free Collage Group") continue;
        const auto& items = group->Items();
        for (std::size_t i = 0; i < items->Size(); ++i) {
            auto item = items->GetAt(i);
            PicFramesTemplate parsed;
            if (ParseTemplate(item->Xml(), parsed) && parsed.frames.size() == n) return item;
        }
    }
    return nullptr;
}

void PicFramesPage::ComputeCanvasSize() {
    ComputeCanvasGeometry(Collage().ratioIndex, availableWidth_, availableHeight_, marginLeft_, marginTop_, canvas_);
}

void PicFramesPage::LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed) {
    auto& c = Collage();
    if (!c.slots[0].element) return;
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height;
    const CollageLayout layout = ComputeCollageLayout(c.layout, W, H, c.innerBorder, c.outerBorder);
    const double r = c.cornerRadius;
    for (std::size_t i = 0; i < c.layout.frames.size(); ++i) {
        const int32_t id = c.layout.frames[i].id;
        if (id < 0 || id >= kCollageSlotCount) continue;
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
    for (std::size_t k = 0; k < layout.thumbs.size() && k < kCollageSlotCount; ++k) {
        auto thumb = SeparatorThumbAt(static_cast<int32_t>(k));
        const PixelRect& p = layout.thumbs[k];
        thumb->SetCanvasLeft(p.x);
        thumb->SetCanvasTop(p.y);
        thumb->SetWidth(p.w);
        thumb->SetHeight(p.h);
    }
    for (const char* name : {"backTextureImage", "colorRect"}) {
        auto layer = FindName<ui::Border>(name);
        layer->SetCanvasLeft(0);
        layer->SetCanvasTop(0);
        layer->SetCornerRadius({});
        layer->SetWidth(W);
        layer->SetHeight(H);
    }
    auto outer = FindName<ui::Border>("externalBorderRect");
    outer->SetWidth(W);
    outer->SetHeight(H);
    PlaceCanvas(W, H);
    if (redrawFill) {
        if (c.fillKind == 1)
            RedrawTextureFill();
        else if (c.fillKind == 2)
            RedrawBackgroundFill();
    }
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        if (!c.slots[i].HasPixels()) continue;
        const bool isChanged = std::find(changed.begin(), changed.end(), i) != changed.end();
        RedrawFrames(c.slots[i], redrawPhotos && isChanged, isChanged);
    }
}

void PicFramesPage::UpdateFillLayers() {
    const bool colour = Collage().fillKind == 0;
    FindName<ui::Border>("colorRect")->SetVisibility(colour ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    FindName<ui::Border>("backTextureImage")
        ->SetVisibility(colour ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void PicFramesPage::ShowCanvasShadows() {
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
}

void PicFramesPage::SetSeparatorThumbsHidden(bool hide) {
    const bool collapsed = hide || Collage().isFreeCollage || isMoveMode_;
    const std::size_t n = std::min<std::size_t>(Collage().layout.separators.size(), kCollageSlotCount);
    for (std::size_t k = 0; k < n; ++k)
        SeparatorThumbAt(static_cast<int32_t>(k))
            ->SetVisibility(collapsed ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void PicFramesPage::PlaceCanvas(int32_t W, int32_t H) {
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
}

void PicFramesPage::UpdateFreeOuterFrame() {
    auto& c = Collage();
    auto outer = FindName<ui::Border>("externalBorderRect");
    const int32_t W = canvas_.width, H = canvas_.height;
    if (c.isFreeCollage) {
        const int32_t o = c.outerBorder;
        outer->SetVisibility(o == 0 ? ui::Visibility::Collapsed : ui::Visibility::Visible);
        outer->SetBackground(std::make_shared<ui::SolidColorBrush>(c.borderColor));
        for (const char* name : {"colorRect", "backTextureImage"}) {
            auto layer = FindName<ui::Border>(name);
            layer->SetCanvasLeft(o);
            layer->SetCanvasTop(o);
            layer->SetWidth(W - 2 * o);
            layer->SetHeight(H - 2 * o);
        }
    } else {
        outer->SetVisibility(ui::Visibility::Collapsed);
        for (const char* name : {"colorRect", "backTextureImage"}) {
            auto layer = FindName<ui::Border>(name);
            layer->SetCanvasLeft(0);
            layer->SetCanvasTop(0);
            layer->SetWidth(W);
            layer->SetHeight(H);
        }
    }
}

// Life cycle.

void PicFramesPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    FindName<ui::UIElement>("appBarClipboard")->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::UIElement>("clipboardButton")->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Visible);
    leavingForEditor_ = leavingForFinal_ = leavingForCamera_ = false;
    visitSubscriptions_.clear();
    if (auto window = ui::Window::Peek())
        visitSubscriptions_.push_back(window->SizeChanged.Subscribe(
            [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) { OnWindowSizeChanged(); }));
    visitSubscriptions_.push_back(
        blinkTimer_->Tick.Subscribe([this](const ui::Inspectable&, ui::EventArgs&) { OnBlinkTick(); }));
    visitSubscriptions_.push_back(
        templateWaitTimer_->Tick.Subscribe([this](const ui::Inspectable&, ui::EventArgs&) { OnTemplateWaitTick(); }));

    try {
        auto view = std::make_shared<ui::CollectionViewSource>();
        view->IsSourceGrouped = true;
        view->SetSource(Data::PicFramesPageDataSource::GetInstance()->AllFrames());
        FindName<ui::GridView>("framesGridView")->SetItemsSource(view);
    } catch (const std::exception&) {
        // no template catalogue: the list stays empty
    }

    BindBrushLists();

    if (!shareToken_) {
        shareManager_ = ui::DataTransferManager::GetForCurrentView();
        auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
        shareToken_ = shareManager_->DataRequested += [weak](const ui::Inspectable&, ui::DataRequestedEventArgs& args) {
            if (auto p = weak.lock()) p->OnDataRequested(args);
        };
    }

    package_ = std::dynamic_pointer_cast<CollageOpenPackage>(e.Parameter);
    auto& c = Collage();
    if (!package_) {
        NewCollage();
        return;
    }
    // Cells that lost their element (a fresh collage state) get this page's.
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        c.slots[i].element = ImageBorderAt(i);
        if (!c.slots[i].HasPixels()) ImageBorderAt(i)->SetBackground(placeholder_);
    }
    if (package_->FromSavePage) {
        FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
        LayoutFrames(true, true, {});
        // This page's cells stand where the template puts them; free photos lie on them again.
        if (c.isFreeCollage) EnterFreeCollage();
        return;
    }
    if (!package_->FromCamera) {
        if (package_->ForSelectedCell) {
            LayoutFrames(true, false);
            const int32_t cell = c.selectedCell;
            if (cell >= 0 && cell < kCollageSlotCount && !c.slots[cell].source)
                LoadCellPhoto(cell, package_->ImageName);
            return;
        }
        StartNewCollageFromPackage();
        return;
    }
    LayoutFrames(true, false);
    if (!package_->Files().empty()) {
        if (package_->ForSelectedCell)
            ReplaceSelectedPhoto(package_->Files().front());
        else
            AddPhotos(package_->Files().front());
    }
}

void PicFramesPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    ClosePopups();
    blinkTimer_->Stop();
    templateWaitTimer_->Stop();
    auto main = FindName<ui::UIElement>("mainPicframeImage");
    main->SetVisibility(ui::Visibility::Collapsed);
    main->SetOpacity(1.0);
    if (!leavingForEditor_ && !leavingForFinal_ && !leavingForCamera_) {
        (void)ResetCollageSlots();
        for (int32_t i = 0; i < kCollageSlotCount; ++i) ImageBorderAt(i)->SetBackground(placeholder_);
    }
    visitSubscriptions_.clear();
    if (shareManager_ && shareToken_) shareManager_->DataRequested -= shareToken_;
    shareToken_ = {};
    package_.reset();
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
}

void PicFramesPage::ResetSlots(bool freshTransforms) {
    auto& c = Collage();
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        c.slots[i] = morvex::CollageSlot();
        auto cell = ImageBorderAt(i);
        c.slots[i].element = cell;
        cell->SetVisibility(ui::Visibility::Collapsed);
        cell->SetBackground(placeholder_);
        cell->SetBorderThickness(ui::Thickness(0));
        if (freshTransforms) cell->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    }
}

void PicFramesPage::ResetSettings() {
    auto& c = Collage();
    FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(L"1 : 1");
    c.innerBorder = 5;
    c.outerBorder = 5;
    c.ratioIndex = 1;
    c.fillColor = GetWhiteColor();
    c.borderColor = GetStockColor();
    c.texturePath = kDefaultCollageTexture;
    c.fillKind = 0;
    c.cornerRadius = 0;
    isMoveMode_ = false;
    StopBlinking();
}

void PicFramesPage::NewCollage() {
    PicFramesTemplate parsed;
    auto& c = Collage();
    if (ParseTemplate(kBuiltInCollageTemplate, parsed)) {
        c.templateText = kBuiltInCollageTemplate;
        CopyTemplate(c.layout, parsed);
    } else {
        FindName<ui::ToggleButton>("Collage")->SetIsChecked(true);
    }
    ResetSlots(false);
    ResetSettings();
    SelectCell(0);
    LayoutFrames(true, false);
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    UpdateFillLayers();
    ShowCanvasShadows();
    SetSeparatorThumbsHidden(false);
    // Showing the reset ratio is no change of the collage.
    resettingRatio_ = true;
    FindName<ui::RadioButton>("ratio11RadioButton")->SetIsChecked(true);
    resettingRatio_ = false;
}

void PicFramesPage::StartNewCollageFromPackage() {
    if (FindTemplateWithFrameCount(1)) {
        InitializeCollage(package_->Files(), package_->IsFreeCollage);
        return;
    }
    SetBusy(true);
    templateWaitTimer_->Start();
}

void PicFramesPage::OnTemplateWaitTick() {
    if (!package_) {
        templateWaitTimer_->Stop();
        return;
    }
    const bool found = FindTemplateWithFrameCount(1) != nullptr;
    // The catalogue always holds the free-collage group once it is built:
    // without a one-cell template by then, the built-in one is used.
    bool built = false;
    try {
        built = Data::PicFramesPageDataSource::GetInstance()->AllFrames()->Size() > 0;
    } catch (const std::exception&) {
        built = true;
    }
    if (!found && !built) return;
    templateWaitTimer_->Stop();
    SetBusy(false);
    InitializeCollage(package_->Files(), package_->IsFreeCollage);
}

void PicFramesPage::SetBusy(bool busy) {
    try {
        Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(busy);
    } catch (const std::exception&) {
    }
    PopupNamed("inProgPage")->SetIsOpen(busy);
}

void PicFramesPage::InitializeCollage(const std::vector<std::shared_ptr<platform::StorageFile>>& files,
                                      bool freeCollage) {
    auto& c = Collage();
    ResetSlots(true);
    ApplyTemplateText(std::wstring(kBuiltInCollageTemplate));
    ResetSettings();
    c.selectedCell = -1;
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    const std::size_t n = std::min<std::size_t>(files.size(), kCollageSlotCount);
    if (auto item = FindTemplateWithFrameCount(n)) {
        if (ApplyTemplateText(item)) AfterTemplateGrew();
    }
    std::vector<int32_t> slots;
    for (std::size_t i = 0; i < n; ++i) {
        c.slots[i].source = files[i];
        c.slots[i].scale = 1.0;
        slots.push_back(static_cast<int32_t>(i));
    }
    LoadSlots(std::move(slots), freeCollage, 0);
}

void PicFramesPage::LoadSlots(std::vector<int32_t> slots, bool freeCollage, int32_t selectAfter) {
    SetBusy(true);
    struct Decoded {
        int32_t slot;
        PixelBuffer pixels;
    };
    std::vector<std::pair<int32_t, std::shared_ptr<platform::StorageFile>>> jobs;
    for (int32_t i : slots) {
        auto& s = Collage().slots[i];
        if (!s.source) continue;
        s.scale = 1.0;
        jobs.emplace_back(i, std::static_pointer_cast<platform::StorageFile>(s.source));
    }
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, jobs, freeCollage, selectAfter] {
        auto results = std::make_shared<std::vector<Decoded>>();
        for (const auto& [slot, file] : jobs) {
            Decoded d{slot, {}};
            std::pair<int32_t, int32_t> size;
            if (LoadOrientedImageLocked(file, kCollagePhotoBound, d.pixels, &size) && d.pixels.pixels &&
                d.pixels.width > 0 && d.pixels.height > 0)
                results->push_back(std::move(d));
        }
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, results, jobs, freeCollage, selectAfter] {
            auto p = page.lock();
            auto& c = Collage();
            std::vector<int32_t> loaded;
            for (auto& d : *results) {
                auto& s = c.slots[d.slot];
                s.width = d.pixels.width;
                s.height = d.pixels.height;
                s.pixels.assign(d.pixels.pixels, d.pixels.pixels + static_cast<std::size_t>(s.width) * s.height);
                loaded.push_back(d.slot);
            }
            // A photo that cannot be decoded leaves its cell empty.
            for (const auto& [slot, file] : jobs) {
                if (std::find(loaded.begin(), loaded.end(), slot) != loaded.end()) continue;
                auto& s = c.slots[slot];
                s.source.reset();
                s.pixels.clear();
                s.width = s.height = 0;
                if (p) p->ImageBorderAt(slot)->SetBackground(p->placeholder_);
            }
            if (!p) {
                try {
                    Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
                } catch (const std::exception&) {
                }
                return;
            }
            if (!loaded.empty()) {
                p->LayoutFrames(true, true, loaded);
                p->isUnchanged_ = false;
            }
            if (!freeCollage) {
                c.isFreeCollage = false;
                p->SetSeparatorThumbsHidden(false);
                p->SelectCell(selectAfter);
            } else {
                p->EnterFreeCollage();
            }
            p->SetBusy(false);
        });
    });
}

void PicFramesPage::LoadCellPhoto(int32_t cell, const std::wstring& editedName) {
    if (cell < 0 || cell >= kCollageSlotCount) return;
    auto& slot = Collage().slots[cell];
    if (!slot.source && editedName.empty()) return;
    if (!editedName.empty()) {
        auto found = EditedCellPhoto(editedName);
        if (!found) return;
        slot.source = found;
    }
    slot.scale = 1.0;
    LoadSlots({cell}, Collage().isFreeCollage, cell);
}

void PicFramesPage::AddPhotos(const std::shared_ptr<platform::StorageFile>& file) {
    if (!file) return;
    auto& c = Collage();
    int32_t target = -1;
    if (c.isFreeCollage) {
        for (int32_t i = 0; i < kCollageSlotCount && target < 0; ++i)
            if (!c.slots[i].source) target = i;
    } else if (c.selectedCell < 0 || c.slots[c.selectedCell].source) {
        const int32_t count = static_cast<int32_t>(c.layout.frames.size());
        for (int32_t i = 0; i < count && target < 0; ++i)
            if (!c.slots[i].source) target = i;
        if (target < 0) {
            auto item = FindTemplateWithFrameCount(static_cast<std::size_t>(count) + 1);
            if (!item || !ApplyTemplateText(item)) return;
            target = count;
            AfterTemplateGrew();
        }
    } else {
        target = c.selectedCell;
    }
    if (target < 0) return;
    c.slots[target].source = file;
    c.slots[target].scale = 1.0;
    LoadSlots({target}, c.isFreeCollage, target);
}

void PicFramesPage::AfterTemplateGrew() {
    FindName<ui::UIElement>("mainPicframeImage")->SetOpacity(1.0);
    PopupNamed("framesFlyout")->SetIsOpen(false);
    isUnchanged_ = false;
    UpdateFillLayers();
    SetSeparatorThumbsHidden(false);
    ShowCanvasShadows();
}

void PicFramesPage::ReplaceSelectedPhoto(const std::shared_ptr<platform::StorageFile>& file) {
    auto& c = Collage();
    if (!file || c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    c.slots[c.selectedCell].source = file;
    c.slots[c.selectedCell].scale = 1.0;
    LoadSlots({c.selectedCell}, c.isFreeCollage, c.selectedCell);
}


void PicFramesPage::PlaceFreePhoto(int32_t i, bool newBrush) {
    auto& c = Collage();
    auto& slot = c.slots[i];
    auto cell = SlotElement(slot);
    if (!cell) return;
    if (!slot.source || !slot.HasPixels()) {
        cell->SetVisibility(ui::Visibility::Collapsed);
        return;
    }
    const double oldLeft = cell->CanvasLeft(), oldTop = cell->CanvasTop();
    const double oldW = cell->Width(), oldH = cell->Height();
    int32_t fw = slot.width, fh = slot.height;
    FitSize(slot.width, slot.height, static_cast<int32_t>(oldW), static_cast<int32_t>(oldH), &fw, &fh, true);
    const int32_t b = c.innerBorder;
    cell->SetBorderThickness(ui::Thickness(b));
    const double w = fw + 2.0 * b, h = fh + 2.0 * b;
    cell->SetWidth(w);
    cell->SetHeight(h);
    cell->SetCanvasLeft(oldLeft + oldW / 2 - w / 2);
    cell->SetCanvasTop(oldTop + oldH / 2 - h / 2);
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    if (newBrush || !brush) {
        brush = MakePhotoBrush(slot);
        cell->SetBackground(brush);
    }
    auto t = std::make_shared<ui::CompositeTransform>();
    slot.panX = slot.panY = 0;
    slot.scale = static_cast<double>(fw) / slot.width;
    t->ScaleX = t->ScaleY = slot.scale;
    t->CenterX = w / 2;
    t->CenterY = h / 2;
    if (brush) brush->transform = t;
    const double r = c.cornerRadius;
    cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
    const int first = std::rand() % 30;
    slot.rotation = first - std::rand() % 30;
    auto rt = std::make_shared<ui::CompositeTransform>();
    rt->CenterX = w / 2;
    rt->CenterY = h / 2;
    rt->Rotation = slot.rotation;
    cell->SetRenderTransform(rt);
    cell->SetVisibility(ui::Visibility::Visible);
}

void PicFramesPage::EnterFreeCollage() {
    auto& c = Collage();
    c.isFreeCollage = true;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) PlaceFreePhoto(i, false);
    for (int32_t i = 0; i < kCollageSlotCount; ++i) SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    UpdateFreeOuterFrame();
}

void PicFramesPage::OnTemplateItemClick(const Data::PicFramesPageDataItemPtr& item) {
    if (!item) return;
    auto& c = Collage();
    auto show = [this](bool visible) {
        for (const char* name : {"moveFrameButton", "zoomInButton", "zoomOutButton"})
            FindName<ui::UIElement>(name)->SetVisibility(visible ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    };
    if (item->UniqueId() == L"Free Collage Item") {
        EnterFreeCollage();
        show(false);
        FindName<ui::UIElement>("selectionRect")->SetVisibility(ui::Visibility::Collapsed);
        return;
    }
    c.isFreeCollage = false;
    show(true);
    FindName<ui::UIElement>("externalBorderRect")->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::UIElement>("currentFrameBorder")->SetVisibility(ui::Visibility::Collapsed);
    PicFramesTemplate parsed;
    if (!ParseTemplate(item->Xml(), parsed)) return;
    c.templateText = item->Xml();
    CopyTemplate(c.layout, parsed);
    const std::size_t count = parsed.frames.size();
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        auto& slot = c.slots[i];
        auto cell = ImageBorderAt(i);
        cell->SetVisibility(ui::Visibility::Collapsed);
        SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
        slot.panX = slot.panY = slot.rotation = 0;
        slot.scale = 1.0;
        auto t = std::make_shared<ui::CompositeTransform>();
        t->CenterX = cell->Width() / 2;
        t->CenterY = cell->Height() / 2;
        cell->SetRenderTransform(t);
        cell->SetBorderThickness(ui::Thickness(0));
        if (static_cast<std::size_t>(i) >= count) {
            slot.source.reset();
            slot.pixels.clear();
            slot.width = slot.height = 0;
            cell->SetBackground(placeholder_);
        }
    }
    isUnchanged_ = false;
    UpdateFillLayers();
    std::vector<int32_t> all;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) all.push_back(i);
    LayoutFrames(true, true, all);
    // The outline follows the selected cell into the new layout.
    if (c.selectedCell >= 0 && static_cast<std::size_t>(c.selectedCell) < count)
        ShowSelection(c.selectedCell);
    else
        FindName<ui::UIElement>("selectionRect")->SetVisibility(ui::Visibility::Collapsed);
    SetSeparatorThumbsHidden(false);
    ShowCanvasShadows();
}

void PicFramesPage::ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) {
    const bool background = pickingBackground_, cellPhoto = pickingCellPhoto_;
    pickingBackground_ = pickingCellPhoto_ = false;
    if (args.Files.empty()) return;
    if (background) {
        LoadBackgroundFile(args.Files.front());
        return;
    }
    if (cellPhoto)
        ReplaceSelectedPhoto(args.Files.front());
    else
        AddPhotos(args.Files.front());
}

void PicFramesPage::ClosePopups(const ui::PopupPtr& keep) {
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!dispatcher) return;
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, keep] {
        auto p = page.lock();
        if (!p) return;
        for (const char* name : kPopupOrder) {
            auto popup = p->PopupNamed(name);
            if (popup->IsOpen() && popup != keep) popup->SetIsOpen(false);
        }
    });
}

void PicFramesPage::StopBlinking() {
    blinkTimer_->Stop();
    for (int32_t i = 0; i < kCollageSlotCount; ++i) ImageBorderAt(i)->SetBorderThickness(ui::Thickness(0));
}

void PicFramesPage::OnBlinkTick() {
    const int32_t selected = Collage().selectedCell;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        if (i == selected) continue;
        auto cell = ImageBorderAt(i);
        cell->SetBorderThickness(cell->BorderThickness() == ui::Thickness(0) ? ui::Thickness(5) : ui::Thickness(0));
    }
}

void PicFramesPage::OpenPanel(const ui::PopupPtr& popup, const ui::UIElementPtr& anchor) {
    if (!popup) return;
    ClosePopups(popup);
    auto window = ui::Window::Peek();
    const double ww = window ? window->Bounds().Width : 480, wh = window ? window->Bounds().Height : 800;
    const int32_t w = static_cast<int32_t>(ww);
    const std::string name = popup->Name();
    auto content = popup->Child();
    auto setSize = [&](double cw, double ch) {
        if (!content) return;
        content->SetWidth(cw);
        content->SetHeight(ch);
    };
    auto slideFrom = [&](const char* storyboard, const char* animation) {
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(storyboard)))
            if (auto a = sb->FindAnimation(animation)) a->From = -w;
    };
    if (name == "framesFlyout") {
        setSize(w, 120);
        FindName<ui::UIElement>("framesGridView")->SetWidth(w - 4);
        FindName<ui::UIElement>("framesGridView")->SetHeight(116);
        slideFrom("animOpenFrames", "animOpenFramesFrom");
    } else if (name == "colorsFlyout") {
        setSize(w, 120);
        FindName<ui::UIElement>("colorsGridView")->SetWidth(w - 4);
        FindName<ui::UIElement>("colorsGridView")->SetHeight(116);
        slideFrom("animOpenColor", "animOpenColorFrom");
    } else if (name == "texturesFlyout" || name == "backgroundsFlyout") {
        const bool tex = name == "texturesFlyout";
        setSize(w, 239);
        auto items = FindName<ui::UIElement>(tex ? "textureGridView" : "backgroundGridView");
        items->SetWidth(w - 4);
        items->SetHeight(100);
        auto groups = FindName<ui::UIElement>(tex ? "textureGroupsGridView" : "backgroundGroupsGridView");
        groups->SetWidth(w - 4);
        groups->SetHeight(135);
        slideFrom(tex ? "animOpenTextures" : "animOpenBackgrounds", tex ? "animOpenTexturesFrom" : "animOpenBackgroundsFrom");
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
        const bool texture = Collage().fillKind == 1;
        if (content) content->SetWidth(texture ? 484 : 394);
        FindName<ui::UIElement>("FillTextureTransform")
            ->SetVisibility(texture ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    }
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    double left = (ww - pw) / 2, top = (wh - ph) / 2;
    if (anchor) {
        const ui::Rect a = GetElementBounds(anchor);
        top = name == "addImageToolsFlyout" ? 90 : a.Y - ph;
        left = a.X + a.Width / 2 - pw / 2;
        if (left < 0) left = 0;
        if (left + pw > ww) left = ww - pw;
    }
    popup->SetHorizontalOffset(left);
    popup->SetVerticalOffset(top);
    popup->SetIsOpen(true);
    if (const char* sb = OpeningStoryboard(name))
        if (auto storyboard = std::dynamic_pointer_cast<ui::Storyboard>(FindObject(sb))) storyboard->Begin();
    SetSeparatorThumbsHidden(true);
}

void PicFramesPage::OnPopupClosed(const std::string& name) {
    SetSeparatorThumbsHidden(false);
    auto& c = Collage();
    if (name == "colorsFlyout" && colorTarget_) {
        FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
        UpdateFillLayers();
    } else if (name == "texturesFlyout") {
        RedrawTextureFill();
        UpdateFillLayers();
    } else if (name == "backgroundsFlyout") {
        RedrawBackgroundFill();
        UpdateFillLayers();
    }
    // The app bar toggle of a closed panel springs back.
    static const std::pair<const char*, const char*> toggles[] = {{"framesFlyout", "Collage"},
                                                                  {"ratioPopup", "Ratio"},
                                                                  {"freeCollageBorderToolsFlyout", "Border"},
                                                                  {"fillToolsFlyout", "Fill"}};
    for (const auto& [popup, toggle] : toggles)
        if (name == popup) FindName<ui::ToggleButton>(toggle)->SetIsChecked(false);
}

void PicFramesPage::OnRatioChecked(const std::shared_ptr<ui::RadioButton>& button, int32_t index) {
    if (resettingRatio_) return;
    auto& c = Collage();
    c.ratioIndex = index;
    if (auto tag = button->Tag()) FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(ui::ValueTraits<std::wstring>::FromObject(tag));
    isUnchanged_ = false;
    if (!c.isFreeCollage) {
        LayoutFrames(true, false);
        return;
    }
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height, o = c.outerBorder;
    for (const char* name : {"backTextureImage", "colorRect"}) {
        FindName<ui::UIElement>(name)->SetWidth(W - 2 * o);
        FindName<ui::UIElement>(name)->SetHeight(H - 2 * o);
    }
    FindName<ui::UIElement>("externalBorderRect")->SetWidth(W);
    FindName<ui::UIElement>("externalBorderRect")->SetHeight(H);
    PlaceCanvas(W, H);
    if (c.fillKind == 1)
        RedrawTextureFill();
    else if (c.fillKind == 2)
        RedrawBackgroundFill();
}

void PicFramesPage::OnBorderChanged(int32_t which, double value) {
    auto& c = Collage();
    if (which == 0) {
        const int32_t v = static_cast<int32_t>(value);
        if (!c.isFreeCollage) {
            c.innerBorder = v;
            LayoutFrames(false, false);
            return;
        }
        c.innerBorder = v;
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            if (!c.slots[i].source) continue;
            auto cell = SlotElement(c.slots[i]);
            if (!cell) continue;
            const double d = v - cell->BorderThickness().Left;
            auto rt = std::dynamic_pointer_cast<ui::CompositeTransform>(cell->RenderTransform());
            const double rotation = rt ? rt->Rotation : 0;
            if (rt) rt->Rotation = 0;
            cell->SetBorderThickness(ui::Thickness(v));
            cell->SetWidth(cell->Width() + 2 * d);
            cell->SetHeight(cell->Height() + 2 * d);
            cell->SetCanvasLeft(cell->CanvasLeft() - d);
            cell->SetCanvasTop(cell->CanvasTop() - d);
            if (rt) {
                rt->CenterX = cell->Width() / 2;
                rt->CenterY = cell->Height() / 2;
                rt->Rotation = rotation;
            }
        }
    } else if (which == 1) {
        c.outerBorder = static_cast<int32_t>(value);
        if (c.isFreeCollage)
            UpdateFreeOuterFrame();
        else
            LayoutFrames(false, false);
    } else {
        c.cornerRadius = static_cast<float>(value);
        if (!c.isFreeCollage) {
            LayoutFrames(false, false);
            return;
        }
        const double r = c.cornerRadius;
        for (const char* name : {"colorRect", "backTextureImage"})
            FindName<ui::Border>(name)->SetCornerRadius(ui::CornerRadius{r, r, r, r});
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            auto cell = SlotElement(c.slots[i]);
            if (!cell) continue;
            cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
            if (auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background()))
                if (auto t = std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform)) {
                    t->CenterX = cell->Width() / 2;
                    t->CenterY = cell->Height() / 2;
                }
        }
    }
}

void PicFramesPage::OnColorItemClick(const ui::Inspectable& item) {
    auto& c = Collage();
    auto bindable = std::dynamic_pointer_cast<ui::BindableBase>(item);
    std::wstring title;
    if (bindable) {
        auto t = bindable->GetPropertyValue("Title");
        if (t) title = ui::ValueTraits<std::wstring>::FromObject(t);
    }
    const int a = HexByte(title, 1), r = HexByte(title, 3), g = HexByte(title, 5), b = HexByte(title, 7);
    if (title.empty() || title[0] != L'#' || a < 0 || r < 0 || g < 0 || b < 0) return;
    const platform::Color colour{static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b)};
    if (!c.isFreeCollage || colorTarget_) {
        c.fillColor = colour;
        c.fillKind = 0;
        UpdateFillLayers();
        FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(colour));
    } else {
        c.borderColor = colour;
        for (int32_t i = 0; i < kCollageSlotCount; ++i)
            if (auto cell = SlotElement(c.slots[i])) cell->SetBorderBrush(std::make_shared<ui::SolidColorBrush>(colour));
    }
    if (!colorTarget_)
        FindName<ui::Border>("externalBorderRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.borderColor));
}

void PicFramesPage::OnWindowSizeChanged() {
    ComputeWorkArea();
    for (const char* name : {"inProgPage", "messageSave", "messageCheckInternetAccess"}) {
        auto popup = PopupNamed(name);
        if (popup->IsOpen())
            if (auto box = std::dynamic_pointer_cast<MessageBoxBase>(popup->Child())) box->FitToWindow();
    }
    auto& c = Collage();
    if (!c.isFreeCollage) {
        LayoutFrames(true, false);
    } else {
        ComputeCanvasSize();
        const int32_t W = canvas_.width, H = canvas_.height;
        for (const char* name : {"backTextureImage", "colorRect", "externalBorderRect"}) {
            FindName<ui::UIElement>(name)->SetWidth(W);
            FindName<ui::UIElement>(name)->SetHeight(H);
        }
        PlaceCanvas(W, H);
        if (c.fillKind == 1)
            RedrawTextureFill();
        else if (c.fillKind == 2)
            RedrawBackgroundFill();
        UpdateFreeOuterFrame();
    }
    ClosePopups();
}

void PicFramesPage::RedrawTextureFill() {
    // The previous fill stays when the texture cannot be drawn.
    if (auto brush = TextureFillBrush(Collage(), canvas_.width, canvas_.height))
        FindName<ui::Border>("backTextureImage")->SetBackground(brush);
}

void PicFramesPage::RedrawBackgroundFill() {
    auto& c = Collage();
    if (!c.backgroundImage.pixels || canvas_.width <= 0 || canvas_.height <= 0) return;
    const float inset = c.isFreeCollage ? static_cast<float>(c.innerBorder) : 0.0f;
    const float radius = c.isFreeCollage ? c.cornerRadius : 0.0f;
    try {
        DXImageSource r(canvas_.width, canvas_.height, false, false);
        r.BeginDrawWhole();
        r.DrawImageFitted(&c.backgroundImage, inset, radius);
        r.EndDraw();
        if (!r.pixels.pixels) return;
        FindName<ui::Border>("backTextureImage")->SetBackground(BrushOfPixels(r.pixels, ui::Stretch::UniformToFill));
    } catch (const std::exception&) {
    }
}

void PicFramesPage::OnPackGroupClick(const std::shared_ptr<::Data::BrushDataGroup>& group, const wchar_t* builtInKey,
                                     bool textures) {
    if (!group) return;
    OpenBrushPackGroup(group, builtInKey, textures, PopupNamed("messageCheckInternetAccess"));
    FindName<ui::GridView>(textures ? "textureGridView" : "backgroundGridView")->SetItemsSource(group->Items());
}

void PicFramesPage::OnTextureItemClick(const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return;
    auto& c = Collage();
    c.texturePath = entry->Title();
    c.fillKind = 1;
    RedrawTextureFill();
    UpdateFillLayers();
}

void PicFramesPage::OnBackgroundItemClick(const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return;
    auto& c = Collage();
    c.fillKind = 2;
    const std::wstring path = entry->Title();
    if (path != c.backgroundPath || !c.backgroundImage.pixels) {
        PixelBuffer picture;
        auto file = PictureFile(path);
        std::pair<int32_t, int32_t> size;
        if (file && LoadOrientedImageLocked(file, 1024, picture, &size) && picture.pixels) {
            c.backgroundPath = path;
            c.backgroundImage = std::move(picture);
        }
    }
    RedrawBackgroundFill();
    UpdateFillLayers();
}

void PicFramesPage::LoadBackgroundFile(const std::shared_ptr<platform::StorageFile>& file) {
    SetBusy(true);
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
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
            }
            c.fillKind = 2;
            auto p = page.lock();
            if (!p) {
                try {
                    Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
                } catch (const std::exception&) {
                }
                return;
            }
            p->RedrawBackgroundFill();
            p->UpdateFillLayers();
            p->SetBusy(false);
        });
    });
}

void PicFramesPage::OnTextureSlider(int32_t which, double value) {
    auto& c = Collage();
    switch (which) {
        case 0: c.textureOffsetX = static_cast<float>(value); break;
        case 1: c.textureOffsetY = static_cast<float>(value); break;
        case 2: c.textureScaleX = c.textureScaleY = static_cast<float>(value / 100); break;
        default: c.textureAngle = static_cast<float>(value); break;
    }
    RedrawTextureFill();
}

void PicFramesPage::BindBrushLists() { BindCollageBrushLists(*this); }

// Editing by touch.

namespace {

constexpr int32_t kSelectedZ = 18;
constexpr double kMinCellShare = 10.0;
constexpr const char* kCornerHandles[] = {"currentFrameBorderLeftTop", "currentFrameBorderRightTop",
                                          "currentFrameBorderLeftBottom", "currentFrameBorderRightBottom"};

std::shared_ptr<ui::CompositeTransform> CompositeOf(const ui::UIElementPtr& e) {
    return e ? std::dynamic_pointer_cast<ui::CompositeTransform>(e->RenderTransform()) : nullptr;
}

std::shared_ptr<ui::CompositeTransform> BrushTransformOf(const std::shared_ptr<ui::Border>& cell) {
    if (!cell) return nullptr;
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    return brush ? std::dynamic_pointer_cast<ui::CompositeTransform>(brush->transform) : nullptr;
}

void SetVisible(const ui::UIElementPtr& e, bool visible) {
    if (e) e->SetVisibility(visible ? ui::Visibility::Visible : ui::Visibility::Collapsed);
}

int32_t PixelSlotCount() {
    int32_t n = 0;
    for (const auto& s : Collage().slots)
        if (s.HasPixels()) ++n;
    return n;
}

// Moves the photo (and its look) of slot `from` into slot `to`.
void TakePhoto(morvex::CollageSlot& to, morvex::CollageSlot& from, bool withPose) {
    to.width = from.width;
    to.height = from.height;
    to.pixels = std::move(from.pixels);
    to.source = from.source;
    if (withPose) {
        to.scale = from.scale;
        to.panX = from.panX;
        to.panY = from.panY;
    }
}

void EmptySlot(morvex::CollageSlot& s) {
    s.width = s.height = 0;
    s.pixels.clear();
    s.source.reset();
    s.scale = 1.0;
    s.panX = s.panY = 0;
}

}  // namespace

void PicFramesPage::SubscribeEditing() {
    auto page = this;
    Subscriptions() += FindName<ui::UIElement>("canvas")->Tapped.Subscribe(
        [page](const ui::Inspectable&, ui::TappedRoutedEventArgs& a) {
            page->OnCanvasTapped(a.GetPosition(page->FindName<ui::UIElement>("canvas")));
        });
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        auto cell = ImageBorderAt(i);
        cell->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY |
                                  ui::ManipulationModes::Scale);
        std::weak_ptr<ui::UIElement> weak = cell;
        Subscriptions() += cell->ManipulationDeltaEvent.Subscribe(
            [page, weak](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                if (auto e = weak.lock()) page->OnCellManipulationDelta(e, a.Delta);
            });
        auto thumb = SeparatorThumbAt(i);
        thumb->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        Subscriptions() += thumb->ManipulationDeltaEvent.Subscribe(
            [page, i](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                page->OnSeparatorManipulationDelta(i, a.Delta);
            });
    }
    for (int32_t k = 0; k < 4; ++k) {
        auto handle = FindName<ui::UIElement>(kCornerHandles[k]);
        handle->SetManipulationMode(ui::ManipulationModes::TranslateX | ui::ManipulationModes::TranslateY);
        handle->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        Subscriptions() += handle->ManipulationDeltaEvent.Subscribe(
            [page, k](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                page->OnCornerHandleManipulationDelta(k, a.Delta);
                a.Handled = true;
            });
    }
    auto click = [this](const std::string& name, void (PicFramesPage::*handler)()) {
        Subscriptions() += FindName<ui::ButtonBase>(name)->Click.Subscribe(
            [this, handler](const ui::Inspectable&, ui::RoutedEventArgs&) { (this->*handler)(); });
    };
    click("browseButton", &PicFramesPage::OnBrowseClick);
    click("cameraButton", &PicFramesPage::OpenCameraToReplace);
    click("moveFrameButton", &PicFramesPage::OnMoveFrameClick);
    click("editFrameButton", &PicFramesPage::OnEditFrameClick);
    click("zoomInButton", &PicFramesPage::OnZoomInClick);
    click("zoomOutButton", &PicFramesPage::OnZoomOutClick);
    click("deleteFrameButton", &PicFramesPage::OnDeleteFrameClick);
    Subscriptions() += FindName<ui::ToggleButton>("okButton")->Checked.Subscribe(
        [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); });
}

void PicFramesPage::OnCanvasTapped(ui::Point p) {
    if (Collage().isFreeCollage)
        SelectFreeCellAt(p);
    else
        SelectTemplateCellAt(p);
}

bool PicFramesPage::IsPointInElementRect(ui::Point p, const ui::UIElementPtr& e) const {
    if (!e) return false;
    const double l = e->CanvasLeft() + canvas_.left, t = e->CanvasTop() + canvas_.top;
    return p.X >= l && p.X < l + e->Width() && p.Y >= t && p.Y < t + e->Height();
}

bool PicFramesPage::IsPointOverElement(ui::Point p, const ui::UIElementPtr& e) {
    auto host = FindName<ui::UIElement>("canvas");
    if (!e || !host) return false;
    const ui::Point window = host->LocalToRoot().Transform(p);
    for (const auto& hit : ui::FindElementsInHostCoordinates(window, host, true))
        if (hit == e) return true;
    return false;
}

void PicFramesPage::SelectTemplateCellAt(ui::Point p) {
    auto menu = PopupNamed("currentImageFlyout");
    ClosePopups(menu);
    auto& c = Collage();
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(c.layout.frames.size()), kCollageSlotCount);
    int32_t target = -1;
    for (int32_t i = 0; i < count && target < 0; ++i)
        if (IsPointInElementRect(p, ImageBorderAt(i))) target = i;
    if (target < 0) return;
    if (!isMoveMode_) {
        const int32_t previous = c.selectedCell;
        SelectCell(target);
        const bool photo = c.slots[target].HasPixels();
        FindName<ui::UIElement>("currentImagePanel")->SetHeight(photo ? 434 : 254);
        for (const char* name : {"editFrameButton", "zoomInButton", "zoomOutButton"})
            SetVisible(FindName<ui::UIElement>(name), photo);
        if (photo) SetVisible(FindName<ui::UIElement>("moveFrameButton"), true);
        if (!menu->IsOpen() || target != previous) {
            if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
            ShowCellMenu(ImageBorderAt(target), menu);
        }
        return;
    }
    StopBlinking();
    isMoveMode_ = false;
    if (target != c.selectedCell && c.selectedCell >= 0 && c.selectedCell < kCollageSlotCount) {
        auto& a = c.slots[target];
        auto& b = c.slots[c.selectedCell];
        std::swap(a.width, b.width);
        std::swap(a.height, b.height);
        std::swap(a.pixels, b.pixels);
        std::swap(a.scale, b.scale);
        std::swap(a.panX, b.panX);
        std::swap(a.panY, b.panY);
        std::swap(a.source, b.source);
        auto ea = SlotElement(a), eb = SlotElement(b);
        if (ea && eb) {
            auto brush = ea->Background();
            ea->SetBackground(eb->Background());
            eb->SetBackground(brush);
        }
        SelectCell(target);
        LayoutFrames(false, false);
        isUnchanged_ = false;
    }
    SetSeparatorThumbsHidden(false);
}

void PicFramesPage::SelectFreeCellAt(ui::Point p) {
    auto menu = PopupNamed("currentImageFlyout");
    ClosePopups(menu);
    auto& c = Collage();
    int32_t target = -1;
    for (int32_t i = 0; i < kCollageSlotCount && target < 0; ++i)
        if (c.slots[i].source && IsPointOverElement(p, SlotElement(c.slots[i]))) target = i;
    if (target < 0) return;
    const bool changed = target != c.selectedCell;
    SelectCell(target);
    FindName<ui::UIElement>("currentImagePanel")->SetHeight(255);
    SetVisible(FindName<ui::UIElement>("editFrameButton"), true);
    for (const char* name : {"zoomInButton", "zoomOutButton", "moveFrameButton"})
        SetVisible(FindName<ui::UIElement>(name), false);
    if (!menu->IsOpen() || changed) {
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
        ShowCellMenu(SlotElement(c.slots[target]), menu);
    }
}

void PicFramesPage::SelectCell(int32_t id) {
    auto& c = Collage();
    c.selectedCell = id;
    if (id < 0 || id >= kCollageSlotCount) {
        SetVisible(FindName<ui::UIElement>("selectionRect"), false);
        UpdateCurrentFrameBorder();
        return;
    }
    ShowSelection(id);
    auto cell = ImageBorderAt(id);
    const int32_t z = cell->CanvasZIndex();
    if (z != kSelectedZ) {
        for (int32_t i = 0; i < kCollageSlotCount; ++i) {
            if (i == id) continue;
            auto other = ImageBorderAt(i);
            if (other->CanvasZIndex() > z) other->SetCanvasZIndex(other->CanvasZIndex() - 1);
        }
        cell->SetCanvasZIndex(kSelectedZ);
    }
    UpdateCurrentFrameBorder();
}

void PicFramesPage::ShowSelection(int32_t id) {
    auto rect = FindName<ui::UIElement>("selectionRect");
    if (Collage().isFreeCollage || id < 0 || id >= kCollageSlotCount) {
        SetVisible(rect, false);
        return;
    }
    auto cell = ImageBorderAt(id);
    rect->SetCanvasLeft(cell->CanvasLeft());
    rect->SetCanvasTop(cell->CanvasTop());
    rect->SetWidth(cell->Width());
    rect->SetHeight(cell->Height());
    SetVisible(rect, true);
}

void PicFramesPage::UpdateCurrentFrameBorder() {
    auto& c = Collage();
    if (!c.isFreeCollage) return;
    auto frame = FindName<ui::UIElement>("currentFrameBorder");
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) {
        SetVisible(frame, false);
        return;
    }
    auto cell = ImageBorderAt(c.selectedCell);
    const double w = cell->Width(), h = cell->Height();
    auto rt = CompositeOf(cell);
    frame->SetCanvasLeft(cell->CanvasLeft());
    frame->SetCanvasTop(cell->CanvasTop());
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->SetCanvasZIndex(kSelectedZ + 1);
    auto t = std::make_shared<ui::CompositeTransform>();
    t->CenterX = w * 0.5;
    t->CenterY = h * 0.5;
    t->Rotation = rt ? rt->Rotation : 0;
    frame->SetRenderTransform(t);
    for (const char* name : {"currentFrameBorderBlack", "currentFrameBorderWhite"}) {
        auto e = FindName<ui::UIElement>(name);
        e->SetWidth(w);
        e->SetHeight(h);
        e->SetCanvasLeft(0);
        e->SetCanvasTop(0);
    }
    const ui::Point at[] = {{-10, -10}, {w - 10, -10}, {-10, h - 10}, {w - 10, h - 10}};
    for (int k = 0; k < 4; ++k) {
        auto ht = std::make_shared<ui::CompositeTransform>();
        ht->TranslateX = at[k].X;
        ht->TranslateY = at[k].Y;
        FindName<ui::UIElement>(kCornerHandles[k])->SetRenderTransform(ht);
    }
    SetVisible(frame, true);
}

void PicFramesPage::ShowCellMenu(const ui::UIElementPtr&, const ui::PopupPtr& popup) {
    if (!popup) return;
    ClosePopups(popup);
    auto window = ui::Window::Peek();
    const double W = window ? window->Bounds().Width : 480, H = window ? window->Bounds().Height : 800;
    auto content = popup->Child();
    const double mw = content ? content->Width() : 0, mh = content ? content->Height() : 0;
    double x = canvas_.left + canvas_.width + 40, y = H * 0.5 - mh * 0.5;
    if (x + mw > W - 10) x = 10;
    if (y + mh > H - 10) y = H - mh - 10;
    popup->SetHorizontalOffset(x);
    popup->SetVerticalOffset(y);
    popup->SetIsOpen(true);
}

void PicFramesPage::ChangeSelectedScale(double step) {
    auto& c = Collage();
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    auto& slot = c.slots[c.selectedCell];
    if (!slot.HasPixels()) return;
    slot.scale += step;
    RedrawFrames(slot, false, false);
    isUnchanged_ = false;
}

void PicFramesPage::OnCellManipulationDelta(const ui::UIElementPtr& sender, const ui::ManipulationDelta& delta) {
    ClosePopups(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    int32_t id = -1;
    for (int32_t i = 0; i < kCollageSlotCount && id < 0; ++i)
        if (c.slots[i].HasPixels() && c.slots[i].element == std::static_pointer_cast<void>(sender)) id = i;
    if (id < 0) return;
    auto& slot = c.slots[id];
    auto cell = SlotElement(slot);
    if (c.isFreeCollage) {
        cell->SetCanvasLeft(cell->CanvasLeft() + delta.Translation.X);
        cell->SetCanvasTop(cell->CanvasTop() + delta.Translation.Y);
        if (auto rt = CompositeOf(cell)) {
            rt->TranslateX = rt->TranslateY = 0;
            rt->CenterX = cell->Width() * 0.5;
            rt->CenterY = cell->Height() * 0.5;
        }
    } else {
        if (delta.Scale != 0 && std::isfinite(delta.Scale)) slot.scale *= delta.Scale;
        RedrawFrames(slot, false, false);
        if (auto t = BrushTransformOf(cell)) {
            t->TranslateX += delta.Translation.X;
            t->TranslateY += delta.Translation.Y;
            ClampPhotoTransform(slot, *t);
            t->CenterX = cell->Width() * 0.5 - t->TranslateX;
            t->CenterY = cell->Height() * 0.5 - t->TranslateY;
        }
    }
    SelectCell(id);
    isUnchanged_ = false;
}

void PicFramesPage::OnSeparatorManipulationDelta(int32_t k, const ui::ManipulationDelta& delta) {
    ClosePopups(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    if (c.isFreeCollage || k < 0 || static_cast<std::size_t>(k) >= c.layout.separators.size()) return;
    if (canvas_.width <= 0 || canvas_.height <= 0) return;
    auto& s = c.layout.separators[k];
    const bool horizontal = !s.isVertical;
    double d = horizontal ? delta.Translation.Y * (100.0 / canvas_.height) : delta.Translation.X * (100.0 / canvas_.width);
    auto frameOf = [&](int32_t id) -> PicFramesFrame* {
        for (auto& f : c.layout.frames)
            if (f.id == id) return &f;
        return nullptr;
    };
    auto size = [horizontal](PicFramesFrame& f) -> float& { return horizontal ? f.height : f.width; };
    auto pos = [horizontal](PicFramesFrame& f) -> float& { return horizontal ? f.top : f.left; };
    // The cells that shrink, those that would fall under the minimum first;
    // every one moves by the final amount, so none is pushed past another.
    const std::vector<int32_t>& shrinking = d > 0 ? s.secondFrameList : s.firstFrameList;
    const std::vector<int32_t>& growing = d > 0 ? s.firstFrameList : s.secondFrameList;
    for (int32_t id : shrinking) {
        PicFramesFrame* f = frameOf(id);
        if (!f) continue;
        const double left = size(*f) - std::abs(d);
        if (left < kMinCellShare) d = d > 0 ? std::max(0.0, size(*f) - kMinCellShare) : -std::max(0.0, size(*f) - kMinCellShare);
    }
    const float df = static_cast<float>(d);
    if (df > 0) {
        for (int32_t id : shrinking)
            if (PicFramesFrame* f = frameOf(id)) {
                size(*f) -= df;
                pos(*f) += df;
            }
        for (int32_t id : growing)
            if (PicFramesFrame* f = frameOf(id)) size(*f) += df;
    } else if (df < 0) {
        for (int32_t id : shrinking)
            if (PicFramesFrame* f = frameOf(id)) size(*f) += df;
        for (int32_t id : growing)
            if (PicFramesFrame* f = frameOf(id)) {
                pos(*f) += df;
                size(*f) -= df;
            }
    }
    (horizontal ? s.top : s.left) += df;
    for (auto& sep : c.layout.separators) {
        const bool h = !sep.isVertical;
        float first = 0, second = 0, lowest = 100;
        for (int32_t id : sep.firstFrameList)
            if (PicFramesFrame* f = frameOf(id)) {
                first += h ? f->width : f->height;
                lowest = std::min(lowest, h ? f->left : f->top);
            }
        for (int32_t id : sep.secondFrameList)
            if (PicFramesFrame* f = frameOf(id)) {
                second += h ? f->width : f->height;
                lowest = std::min(lowest, h ? f->left : f->top);
            }
        (h ? sep.width : sep.height) = std::max(first, second);
        (h ? sep.left : sep.top) = lowest;
    }
    LayoutFrames(false, false);
    if (c.selectedCell >= 0)
        ShowSelection(c.selectedCell);
    else
        SetVisible(FindName<ui::UIElement>("selectionRect"), false);
    isUnchanged_ = false;
}

void PicFramesPage::OnCornerHandleManipulationDelta(int32_t handle, const ui::ManipulationDelta& delta) {
    auto& c = Collage();
    if (!c.isFreeCollage || handle < 0 || handle > 3 || c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount)
        return;
    auto& slot = c.slots[c.selectedCell];
    auto e = SlotElement(slot);
    if (!e || !slot.HasPixels() || slot.width <= 0) return;
    const double L = e->CanvasLeft(), T = e->CanvasTop(), w = e->Width(), h = e->Height();
    auto frameT = CompositeOf(FindName<ui::UIElement>("currentFrameBorder"));
    const double r = frameT ? frameT->Rotation : 0;
    auto handleT = CompositeOf(FindName<ui::UIElement>(kCornerHandles[handle]));
    const double px = handleT ? handleT->TranslateX : 0, py = handleT ? handleT->TranslateY : 0;
    const double rad = -r * M_PI / 180.0;
    const double tx = delta.Translation.X * std::cos(rad) - delta.Translation.Y * std::sin(rad);
    const double ty = delta.Translation.Y * std::cos(rad) + delta.Translation.X * std::sin(rad);
    const double cx = w * 0.5, cy = h * 0.5;
    const double ax = px - cx, ay = py - cy, bx = px + tx - cx, by = py + ty - cy;
    const double before = std::hypot(ax, ay), after = std::hypot(bx, by);
    const double k = after == 0 ? 0 : (before == 0 ? 1 : after / before);
    const int32_t b = c.innerBorder;
    double nw = 2.0 * b + (w - 2.0 * b) * k, nh = 2.0 * b + (h - 2.0 * b) * k;
    if (nw < 50 || nh < 50) {
        nw = w;
        nh = h;
    }
    e->SetCanvasLeft(L + w * 0.5 - nw * 0.5);
    e->SetCanvasTop(T + h * 0.5 - nh * 0.5);
    e->SetWidth(nw);
    e->SetHeight(nh);
    auto rt = CompositeOf(e);
    if (!rt) {
        rt = std::make_shared<ui::CompositeTransform>();
        e->SetRenderTransform(rt);
    }
    rt->TranslateX = rt->TranslateY = 0;
    rt->CenterX = nw * 0.5;
    rt->CenterY = nh * 0.5;
    double angle = std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 57.29577951308232;
    if (std::isnan(angle)) angle = 90;
    rt->Rotation = r + angle;
    slot.rotation = rt->Rotation;
    slot.scale = (nw - 2.0 * b) / slot.width;
    if (auto bt = BrushTransformOf(e)) {
        bt->ScaleX = bt->ScaleY = slot.scale;
        bt->TranslateX = bt->TranslateY = 0;
        bt->CenterX = nw * 0.5;
        bt->CenterY = nh * 0.5;
    }
    UpdateCurrentFrameBorder();
    isUnchanged_ = false;
}

void PicFramesPage::OnBrowseClick() {
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    pickingCellPhoto_ = true;
    CreateImageOpenPicker()->PickSingleFileAndContinue();
}

void PicFramesPage::OpenCameraToReplace() {
    leavingForCamera_ = true;
    Velmora_::NavigateTo(PageNames::CameraPage, ui::Box(std::wstring(L"Edit From Collage")));
}

void PicFramesPage::OnEditFrameClick() {
    auto& c = Collage();
    if (c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    auto& slot = c.slots[c.selectedCell];
    auto file = std::static_pointer_cast<platform::StorageFile>(slot.source);
    if (!file) return;
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    leavingForEditor_ = true;
    slot.source.reset();
    slot.pixels.clear();
    slot.width = slot.height = 0;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = file;
    package->FromCollage = true;
    package->EditCell = true;
    package->CellIndex = c.selectedCell;
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

void PicFramesPage::OnMoveFrameClick() {
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    isMoveMode_ = true;
    blinkTimer_->Start();
    SetSeparatorThumbsHidden(true);
}

void PicFramesPage::OnDeleteFrameClick() {
    auto& c = Collage();
    const int32_t n = PixelSlotCount();
    if (n == 0) return;
    if (n == 1) {
        if (c.isFreeCollage) DeleteFreeCell();
        ImageBorderAt(0)->SetBackground(placeholder_);
        c.slots[0].pixels.clear();
        c.slots[0].source.reset();
        ReturnToStartPage();
        return;
    }
    if (c.isFreeCollage) {
        DeleteFreeCell();
        isUnchanged_ = false;
        return;
    }
    auto item = FindTemplateWithFrameCount(c.layout.frames.size() - 1);
    if (!item) return;
    const int32_t selected = c.selectedCell;
    if (selected >= 0 && selected < kCollageSlotCount && c.slots[selected].source) {
        for (int32_t i = selected; i < kCollageSlotCount - 1; ++i) {
            TakePhoto(c.slots[i], c.slots[i + 1], true);
            auto e = ImageBorderAt(i), next = ImageBorderAt(i + 1);
            e->SetBackground(next->Background());
            e->SetRenderTransform(next->RenderTransform());
            next->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        }
        EmptySlot(c.slots[kCollageSlotCount - 1]);
        ImageBorderAt(kCollageSlotCount - 1)->SetBackground(placeholder_);
        LayoutFrames(false, false);
    }
    ApplyTemplateText(item);
    const int32_t count = static_cast<int32_t>(c.layout.frames.size());
    SelectCell(selected == count ? selected - 1 : selected);
    AfterTemplateGrew();
}

void PicFramesPage::DeleteFreeCell() {
    auto& c = Collage();
    const int32_t n = PixelSlotCount();
    const int32_t from = c.selectedCell;
    if (from < 0 || from >= kCollageSlotCount) return;
    const int32_t selectAfter = from >= n - 1 ? n - 2 : from;
    for (int32_t i = from; i < kCollageSlotCount; ++i) {
        EmptySlot(c.slots[i]);
        auto e = ImageBorderAt(i);
        if (i == kCollageSlotCount - 1) {
            e->SetBackground(placeholder_);
            SetVisible(e, false);
            break;
        }
        auto next = ImageBorderAt(i + 1);
        TakePhoto(c.slots[i], c.slots[i + 1], false);
        c.slots[i].scale = c.slots[i + 1].scale;
        c.slots[i].rotation = c.slots[i + 1].rotation;
        e->SetCanvasLeft(next->CanvasLeft());
        e->SetCanvasTop(next->CanvasTop());
        e->SetWidth(next->Width());
        e->SetHeight(next->Height());
        e->SetBackground(next->Background());
        e->SetRenderTransform(next->RenderTransform());
        next->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        SetVisible(e, static_cast<bool>(c.slots[i].source));
    }
    SelectCell(selectAfter);
}

void PicFramesPage::OnCellPhotoLoaded(int32_t cell, bool succeeded) {
    if (cell < 0 || cell >= kCollageSlotCount) return;
    auto& c = Collage();
    auto& slot = c.slots[cell];
    if (!succeeded) {
        EmptySlot(slot);
        ImageBorderAt(cell)->SetBackground(placeholder_);
    } else if (c.isFreeCollage) {
        auto e = ImageBorderAt(cell);
        SetVisible(e, true);
        e->SetWidth(400);
        e->SetHeight(400);
        PlaceFreePhoto(cell, true);
        SelectCell(cell);
    } else {
        LayoutFrames(true, true, {cell});
        ShowSelection(c.selectedCell);
    }
    if (succeeded) isUnchanged_ = false;
    SetBusy(false);
}

// Output.

namespace {

constexpr double kOutputLongSide = 2500.0;

void ResizeBuffer(PixelBuffer& b, int32_t w, int32_t h) {
    if (b.pixels && b.width == w && b.height == h) return;
    b.Free();
    if (w > 0 && h > 0) b.Allocate(w, h);
}

// The part of a slot's photo that a crop of its picture scaled to pw x ph
// shows, resampled to cw x ch. Only the cropped part is ever resampled, so
// memory stays bounded by the cell whatever the zoom.
bool CropScaledPhoto(const morvex::CollageSlot& slot, int32_t pw, int32_t ph, double cropX, double cropY, int32_t cw,
                     int32_t ch, PixelBuffer& out) {
    if (pw < 1 || ph < 1 || cw < 1 || ch < 1 || slot.width <= 0 || slot.height <= 0) return false;
    cw = std::min(cw, pw);
    ch = std::min(ch, ph);
    cropX = std::clamp(cropX, 0.0, static_cast<double>(pw - cw));
    cropY = std::clamp(cropY, 0.0, static_cast<double>(ph - ch));
    const double kx = static_cast<double>(slot.width) / pw, ky = static_cast<double>(slot.height) / ph;
    out.Allocate(cw, ch);
    // Bilinear sampling of the source at the centres of the output pixels.
    const int32_t* src = slot.pixels.data();
    const int32_t sw = slot.width, sh = slot.height;
    auto channel = [](int32_t v, int shift) { return static_cast<double>((static_cast<uint32_t>(v) >> shift) & 0xFF); };
    for (int32_t y = 0; y < ch; ++y) {
        const double sy = std::clamp((cropY + y + 0.5) * ky - 0.5, 0.0, sh - 1.0);
        const int32_t y0 = static_cast<int32_t>(sy), y1 = std::min(y0 + 1, sh - 1);
        const double fy = sy - y0;
        for (int32_t x = 0; x < cw; ++x) {
            const double sx = std::clamp((cropX + x + 0.5) * kx - 0.5, 0.0, sw - 1.0);
            const int32_t x0 = static_cast<int32_t>(sx), x1 = std::min(x0 + 1, sw - 1);
            const double fx = sx - x0;
            const int32_t a = src[y0 * sw + x0], b = src[y0 * sw + x1], c = src[y1 * sw + x0], d = src[y1 * sw + x1];
            uint32_t v = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double top = channel(a, shift) * (1 - fx) + channel(b, shift) * fx;
                const double bottom = channel(c, shift) * (1 - fx) + channel(d, shift) * fx;
                v |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            out.pixels[static_cast<std::size_t>(y) * cw + x] = static_cast<int32_t>(v);
        }
    }
    return true;
}

void DrawFill(DXImageSource& r, const CollageState& c, double x, bool free) {
    const int32_t W = r.Width(), H = r.Height();
    if (c.fillKind == 1) {
        std::wstring path = c.texturePath;
        std::replace(path.begin(), path.end(), L'/', L'\\');
        r.DrawTiled(path, c.textureOffsetX, c.textureOffsetY, c.textureScaleX, c.textureScaleY, c.textureAngle,
                    static_cast<float>(x));
    } else if (c.fillKind == 2) {
        PixelBuffer background = c.backgroundImage;
        r.DrawImageFitted(&background, free ? static_cast<float>(c.outerBorder * x) : 0.0f,
                          free ? static_cast<float>(c.cornerRadius * x) : 0.0f);
    } else if (!free) {
        r.Clear(c.fillColor);
    } else {
        const float o = static_cast<float>(c.outerBorder * x);
        const Rect box{o, o, W - 2 * o, H - 2 * o};
        if (c.cornerRadius > 0)
            r.FillRoundedRectangle(c.fillColor, box, static_cast<float>(c.cornerRadius * x));
        else
            r.FillRectangle(c.fillColor, box);
    }
}

void ReadBack(DXImageSource& r, PixelBuffer& output) {
    r.EndDraw();
    if (!r.pixels.pixels || !output.pixels) return;
    std::copy(r.pixels.pixels, r.pixels.pixels + static_cast<std::size_t>(output.width) * output.height, output.pixels);
}

}  // namespace

double PicFramesPage::OutputScale() const {
    const int32_t longer = std::max(canvas_.width, canvas_.height);
    return longer > 0 ? kOutputLongSide / longer : 0.0;
}

void PicFramesPage::ComposeTemplateCollage(PixelBuffer& output, double x) {
    const auto& c = Collage();
    const double W = canvas_.width * x, H = canvas_.height * x;
    const int32_t inner = RoundHalfAway(c.innerBorder * x), outer = RoundHalfAway(c.outerBorder * x);
    const std::vector<PixelRect> cells = ComputeCollageCells(c.layout, W, H, inner, outer, false);
    ResizeBuffer(output, RoundHalfAway(W), RoundHalfAway(H));
    if (!output.pixels) return;
    DXImageSource r(output.width, output.height, false, false);
    r.BeginDrawWhole();
    DrawFill(r, c, x, false);
    for (std::size_t i = 0; i < c.layout.frames.size(); ++i) {
        const int32_t id = c.layout.frames[i].id;
        if (id < 0 || id >= kCollageSlotCount) continue;
        const auto& slot = c.slots[id];
        if (!slot.source || !slot.HasPixels()) continue;
        const PixelRect& cell = cells[i];
        const int32_t pw = RoundHalfAway(slot.width * slot.scale * x), ph = RoundHalfAway(slot.height * slot.scale * x);
        const int32_t cw = RoundHalfAway(cell.w), ch = RoundHalfAway(cell.h);
        const double cropX = RoundHalfAway(pw / 2.0 - cell.w / 2 - slot.panX * slot.scale * x);
        const double cropY = RoundHalfAway(ph / 2.0 - cell.h / 2 - slot.panY * slot.scale * x);
        PixelBuffer photo;
        if (!CropScaledPhoto(slot, pw, ph, cropX, cropY, cw, ch, photo)) continue;
        r.SetSource(&photo);
        r.DrawImageWithLayer(Rect{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                                  static_cast<float>(cell.h)},
                             Rect{0, 0, static_cast<float>(photo.width), static_cast<float>(photo.height)},
                             static_cast<float>(c.cornerRadius * x), 0.0f);
        r.SetSource(nullptr);
    }
    ReadBack(r, output);
}

void PicFramesPage::ComposeFreeCollage(PixelBuffer& output, double x) {
    const auto& c = Collage();
    ResizeBuffer(output, RoundHalfAway(canvas_.width * x), RoundHalfAway(canvas_.height * x));
    if (!output.pixels) return;
    DXImageSource r(output.width, output.height, false, false);
    r.BeginDrawWhole();
    DrawFill(r, c, x, true);
    std::vector<std::pair<int32_t, int32_t>> order;  // z-index, slot
    for (int32_t i = 0; i < kCollageSlotCount; ++i)
        if (c.slots[i].source && c.slots[i].HasPixels() && SlotElement(c.slots[i]))
            order.emplace_back(SlotElement(c.slots[i])->CanvasZIndex(), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const float fx = static_cast<float>(x);
    for (const auto& [z, i] : order) {
        const auto& slot = c.slots[i];
        auto e = SlotElement(slot);
        auto rt = CompositeOf(e);
        const float angle = rt ? static_cast<float>(rt->Rotation) : 0.0f;
        const double L = e->CanvasLeft(), T = e->CanvasTop(), w = e->Width(), h = e->Height();
        const double b = c.innerBorder;
        if (c.innerBorder != 0) {
            platform::Color border = c.borderColor;
            border.A = 255;
            const uint32_t argb = (uint32_t(border.A) << 24) | (uint32_t(border.R) << 16) | (uint32_t(border.G) << 8) |
                                  uint32_t(border.B);
            r.FillRoundedRectangleRotated(argb, Rect{float(L * x), float(T * x), float(w * x), float(h * x)},
                                          static_cast<float>(c.cornerRadius * x), angle);
        }
        PixelBuffer photo;
        photo.Allocate(slot.width, slot.height);
        std::copy(slot.pixels.begin(), slot.pixels.end(), photo.pixels);
        r.SetSource(&photo);
        r.DrawImageWithLayer(Rect{float((L + b) * x), float((T + b) * x), float((w - 2 * b) * x), float((h - 2 * b) * x)},
                             Rect{0, 0, float(slot.width), float(slot.height)},
                             static_cast<float>(std::max(0.0, c.cornerRadius - b) * x), angle);
        r.SetSource(nullptr);
    }
    // The outer frame shows as it does on the canvas: whenever it has a width.
    if (c.outerBorder > 0) {
        const float o = static_cast<float>(c.outerBorder * x);
        const Rect whole{0, 0, float(output.width), float(output.height)};
        const Rect inside{o, o, output.width - 2 * o, output.height - 2 * o};
        if (c.cornerRadius > 0)
            r.FillOutsideRoundedRectangle(c.borderColor, whole, inside, static_cast<float>(c.cornerRadius * fx));
        else
            r.FillOutsideRectangle(c.borderColor, whole, inside);
    }
    ReadBack(r, output);
}

void PicFramesPage::OnOkClick() {
    leavingForFinal_ = true;
    const double x = OutputScale();
    auto collage = std::make_shared<PixelBuffer>();
    try {
        if (Collage().isFreeCollage)
            ComposeFreeCollage(*collage, x);
        else
            ComposeTemplateCollage(*collage, x);
    } catch (const std::exception&) {
        collage->Free();
    }
    if (!collage->pixels) {
        OnSaveFailed();
        return;
    }
    SetBusy(true);
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    try {
        (void)platform::ThreadPool::Instance().RunAsync(
            [page, dispatcher, collage] { SaveCollageFile(page, dispatcher, collage); });
    } catch (const std::exception&) {
        OnSaveFailed();
    }
}

void PicFramesPage::SaveCollageFile(std::weak_ptr<PicFramesPage> page,
                                    std::shared_ptr<platform::CoreDispatcher> dispatcher,
                                    std::shared_ptr<PixelBuffer> collage) {
    bool ok = false;
    std::shared_ptr<platform::StorageFile> file;
    try {
        file = CreateFileSync(platform::ApplicationData::Current().TemporaryFolder(), L"collage.jpg",
                              platform::CreationCollisionOption::ReplaceExisting);
        ok = file && EncodeToFile(*file, platform::BitmapEncoder::JpegEncoderId, collage->pixels, collage->width,
                                  collage->height, 1.0f, 72.0, 72.0, nullptr);
    } catch (const std::exception&) {
        ok = false;
    }
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, file, ok, collage] {
        auto p = page.lock();
        if (!ok) {
            if (p)
                p->OnSaveFailed();
            else
                try {
                    Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
                } catch (const std::exception&) {
                }
            return;
        }
        // Only a written collage becomes the current work.
        auto& s = AppState::Instance();
        {
            std::lock_guard<std::recursive_mutex> lock(s.history.GetLock());
            s.history.Clear();
        }
        s.sourceImage = std::move(*collage);
        const int32_t w = p ? p->canvas_.width : 0, h = p ? p->canvas_.height : 0;
        ResizeBuffer(s.renderedImage, w, h);
        if (s.renderedImage.pixels) PixelBuffer::CopyScaledTo(s.sourceImage, s.renderedImage);
        if (auto model = ::Data::EffectsPageDataSource::TryGetInstance())
            model->SetSelectedImage1(s.renderedImage.pixels
                                         ? ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(s.renderedImage))
                                         : nullptr);
        s.localImageFile = file;
        s.origImagePath = file->Path();
        const auto slash = s.origImagePath.find_last_of(L"\\/");
        s.imageName = slash == std::wstring::npos ? s.origImagePath : s.origImagePath.substr(slash + 1);
        s.savedImagePath.clear();
        s.localImageFileName.clear();
        if (p) p->GoToFinalPage();
    });
}

void PicFramesPage::GoToFinalPage() {
    SetBusy(false);
    Velmora_::NavigateTo(PageNames::FinalPage, ui::Box(std::wstring(L"From Collage")));
}


namespace {

// Hands the written share file to the request; a failure still completes it.
class OnSaveImageToFileShare : public IOnCompleteHandler {
public:
    OnSaveImageToFileShare(ui::DataProviderRequest* request, std::shared_ptr<ui::DataProviderDeferral> deferral,
                           std::shared_ptr<platform::StorageFile> file)
        : request_(request), deferral_(std::move(deferral)), file_(std::move(file)) {}
    void OnComplete() override {
        if (Succeeded() && request_) request_->SetData({file_});
        if (deferral_) deferral_->Complete();
        deferral_.reset();
        request_ = nullptr;
        if (auto dispatcher = platform::CoreDispatcher::Main())
            (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [] {
                try {
                    Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
                } catch (const std::exception&) {
                }
            });
    }

private:
    ui::DataProviderRequest* request_;
    std::shared_ptr<ui::DataProviderDeferral> deferral_;
    std::shared_ptr<platform::StorageFile> file_;
};

}  // namespace

void PicFramesPage::OnDataRequested(ui::DataRequestedEventArgs& args) {
    auto& data = *args.Request->Data;
    data.Properties.Title = L"Collage";
    data.Properties.Description = L"Collage has been edited in " + platform::Package::Current().DisplayName();
    auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    data.SetDataProvider(ui::StandardDataFormats::StorageItems, [weak](ui::DataProviderRequest& request) {
        if (auto p = weak.lock()) p->ProvideShareFile(request);
    });
}

void PicFramesPage::ProvideShareFile(ui::DataProviderRequest& request) {
    SetBusy(true);
    auto deferral = request.GetDeferral();
    const std::wstring name = L"collage" + SaveExtensionOf(AppSettings::Instance().EncoderId());
    std::shared_ptr<platform::StorageFile> file;
    try {
        file = CreateFileSync(platform::ApplicationData::Current().TemporaryFolder(), name,
                              platform::CreationCollisionOption::ReplaceExisting);
    } catch (const std::exception&) {
        file.reset();
    }
    auto handler = std::make_shared<OnSaveImageToFileShare>(&request, deferral, file);
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!file || !dispatcher) {
        handler->SetSucceeded(false);
        handler->OnComplete();
        return;
    }
    // The composers read the page's elements: on the UI thread.
    auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, handler, file] {
        auto p = weak.lock();
        auto composed = std::make_unique<PixelBuffer>();
        try {
            if (p && Collage().isFreeCollage)
                p->ComposeFreeCollage(*composed, p->OutputScale());
            else if (p)
                p->ComposeTemplateCollage(*composed, p->OutputScale());
        } catch (const std::exception&) {
            composed->Free();
        }
        if (!composed->pixels) {
            handler->SetSucceeded(false);
            handler->OnComplete();
            return;
        }
        SaveImageToFileAsync(file, composed.release(), handler, false);
    });
}

void PicFramesPage::OnSaveFailed() {
    leavingForFinal_ = false;
    SetBusy(false);
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
    if (auto box = FindName<MessageSimple>("messageSaveFailedWindow"))
        box->SetText(L"The collage could not be written.");
    PopupNamed("messageSaveFailed")->SetIsOpen(true);
}

void RegisterPicFramesPage() {
    RegisterPage(PageNames::PicFramesPage, [] { return std::make_shared<PicFramesPage>(); });
}

}  // namespace Velmora_

// The mirror page: construction, visits, template and layout, cells by touch.
#include "pages/MirrorPage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "app/App.h"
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

// Two upright halves on a 0 to 100 scale: frame 0 spans 0 to 50 across, frame 1 spans 50 to 100,
// and the separator at 50 names one frame on each side. InitializeMirror starts from this text and
// SwitchTemplate returns to it.
const wchar_t* const kMirrorSideBySideTemplate =
    L"<template><id>201</id><frame><id>0</id><isLeft>1</isLeft><isBottom>1</isBottom><isTop>1</isTop><left>0</left>"
    L"<top>0</top><height>100</height><width>50</width></frame><frame><id>1</id><isTop>1</isTop><isBottom>1</isBottom>"
    L"<isRight>1</isRight><left>50</left><top>0</top><height>100</height><width>50</width></frame><separator>"
    L"<orientation>vertical</orientation><left>50</left><top>0</top><height>100</height><firstFrameList><frameId>0"
    L"</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList></separator></template>";

// The same two frames turned to halves one above the other, split at 50 down. IsSideBySide
// compares the composition's text with this one, so whatever is stored as the stacked arrangement
// must match it character for character.
const wchar_t* const kMirrorStackedTemplate =
    L"<template><id>200</id><frame><id>0</id><isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight><left>0</left>"
    L"<top>0</top><height>50</height><width>100</width></frame><frame><id>1</id><isLeft>1</isLeft><isBottom>1"
    L"</isBottom><isRight>1</isRight><left>0</left><top>50</top><height>50</height><width>100</width></frame>"
    L"<separator><id>0</id><orientation>horizontal</orientation><left>0</left><top>50</top><width>100</width>"
    L"<firstFrameList><frameId>0</frameId></firstFrameList><secondFrameList><frameId>1</frameId></secondFrameList>"
    L"</separator></template>";

namespace {

// Works on the slot's own pixel vector through the pointer handed to the algorithm, so the earlier
// orientation is not kept. Callers pass mode 2 for side by side and mode 3 for stacked, and only
// for cell 1; cell 0 keeps the photo as decoded. An empty slot is left alone.
void RotateSlotImage(morvex::CollageSlot& slot, int32_t mode) {
    if (slot.pixels.empty() || slot.width <= 0 || slot.height <= 0) return;
    AlgorithmDefaultListenter listener(nullptr);
    morvex::RotateAlgorithm rotate(&listener, slot.pixels.data(), slot.width, slot.height, mode);
    rotate.Run();
}

// App bar toggles and panel buttons that open a panel above their anchor.
constexpr PanelButton kPanelButtons[] = {
    {"MirrorTemplate", "mirrorFlyout", "MirrorTemplate", true},
    {"Ratio", "ratioPopup", "Ratio", true},
    {"Border", "freeCollageBorderToolsFlyout", "Border", true},
    {"Fill", "fillToolsFlyout", "Fill", true},
    {"BorderSize", "borderPopup", "Border", false},
    {"FillTextures", "texturesFlyout", "Fill", false},
    {"Backgrounds", "backgroundsFlyout", "Fill", false},
    {"FillTextureTransform", "textureTransformPopup", "Fill", false},
};

// Buttons and the page operation each runs.
constexpr ClickHandler<MirrorPage> kClicks[] = {
    {"homeButton", &MirrorPage::OnHomeClick},
    {"FillColor", &MirrorPage::OnFillColorClick},
    {"BorderColor", &MirrorPage::OnBorderColorClick},
    {"BackgroundFile", &MirrorPage::OnBackgroundFileClick},
    {"editFrameButton", &MirrorPage::OnEditFrameClick},
    {"zoomInButton", &MirrorPage::OnZoomInClick},
    {"zoomOutButton", &MirrorPage::OnZoomOutClick},
};

// Lists and the page operation an item click runs.
constexpr ItemHandler<MirrorPage> kItemClicks[] = {
    {"colorsGridView", &MirrorPage::OnColorItemClick},
    {"textureGridView", &MirrorPage::OnTextureItemClick},
    {"backgroundGridView", &MirrorPage::OnBackgroundItemClick},
    {"textureGroupsGridView", &MirrorPage::OnTextureGroupClick},
    {"backgroundGroupsGridView", &MirrorPage::OnBackgroundGroupClick},
};

}  // namespace

// Wires what lives as long as the page; what belongs to a single visit is subscribed in
// OnNavigatedTo instead. No photo is touched here, since the parameter that tells what to show
// arrives with the navigation.
MirrorPage::MirrorPage() {
    InitializeComponent("pages/MirrorPage.xaml");
    // A relaunch after the process was killed comes back to the stored
    // composition (the same page number as the collage's).
    AppSettings::Instance().SetPage(3);
    AppSettings::Instance().Save();
    // The work area comes first because the canvas size is computed from availableWidth_ and
    // availableHeight_.
    ComputeWorkArea();
    ComputeCanvasSize();
    placeholder_ = MakePlaceholderBrush();

    WireCollageControls(*this, Subscriptions(), kPanelButtons, kClicks, kItemClicks, &MirrorPage::OpenPanelAt);
    // The flag is copied into the lambda under a new name: the loop's binding is gone by the time
    // the button is checked. These handlers also run when code checks a button, as
    // InitializeMirror and ResumeStoredComposition do.
    for (const auto& [name, sideBySide] : {std::pair{"hTemplateRadioButton", true}, std::pair{"vTemplateRadioButton", false}})
        Subscriptions() += FindName<ui::RadioButton>(name)->Checked.Subscribe(
            [this, side = sideBySide](const ui::Inspectable&, ui::RoutedEventArgs&) { SwitchTemplate(side); });
    for (const auto& [name, index] : kRatioButtons)
        Subscriptions() += FindName<ui::RadioButton>(name)->Checked.Subscribe(
            [this, idx = index](const ui::Inspectable&, ui::RoutedEventArgs&) { SetRatio(idx); });
    WireCollagePanels(*this, Subscriptions(), kMirrorPanels, &MirrorPage::OnBorderSlider, &MirrorPage::OnTextureSlider,
                      &MirrorPage::OnPopupClosed, &MirrorPage::OnOkClick);
    // The two cells are found by name, imageBorder0 and imageBorder1, and the number doubles as
    // the slot index. ManipulateCell gets it as the sender, to tell the dragged cell from its
    // mirror image.
    for (int32_t i = 0; i < 2; ++i) {
        auto cell = FindName<ui::Border>("imageBorder" + std::to_string(i));
        cell->SetManipulationMode(ui::ManipulationModes::All);
        Subscriptions() += cell->ManipulationDeltaEvent.Subscribe(
            [this, i](const ui::Inspectable&, ui::ManipulationDeltaRoutedEventArgs& a) {
                // Delta holds the change since the previous event, not since the gesture began, so
                // ManipulateCell adds the translation and multiplies by the scale each time.
                ManipulateCell(i, a.Delta.Translation.X, a.Delta.Translation.Y, a.Delta.Scale);
            });
    }
}

MirrorPage::~MirrorPage() = default;

void MirrorPage::ComputeWorkArea() { ComputeCollageWorkArea(*this, availableWidth_, availableHeight_); }

void MirrorPage::OpenPanelAt(const std::string& panel, const std::string& anchor) {
    OpenPanel(FindName<ui::UIElement>(anchor), PopupNamed(panel));
}

// InitializeMirror sets isUnchanged_; a loaded photo, a ratio change or a drag clears it. Once it
// is cleared, leaving goes through the messageSave popup rather than straight to the start page.
void MirrorPage::OnHomeClick() {
    if (isUnchanged_)
        ReturnToStartPage();
    else
        PopupNamed("messageSave")->SetIsOpen(true);
}

// Everything but the stacked text counts as side by side, an empty text included. SwitchTemplate
// therefore tests for the empty text separately.
bool MirrorPage::IsSideBySide() const {
    return Collage().templateText != kMirrorStackedTemplate;
}

// The parameter decides the path: the resume string, a package from the save page, a package for
// the selected cell, or a package with files. The first three bring back the composition held by
// Collage(), which does not belong to the page; the last starts a new one.
void MirrorPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    AppSettings::Instance().Load();
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Visible);
    // OnNavigatedFrom reads both flags to decide whether the composition is dropped, so a value
    // left from an earlier visit must not survive into this one.
    leavingForEditor_ = leavingForFinal_ = false;
    visitSubscriptions_.clear();
    if (auto window = ui::Window::Peek())
        visitSubscriptions_.push_back(window->SizeChanged.Subscribe(
            [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) { OnWindowSizeChanged(); }));
    auto canvas = FindName<ui::UIElement>("canvas");
    // The handler is stored by the canvas itself, so it holds the canvas weakly; a strong pointer
    // would make the canvas keep itself alive.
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
    // A parameter that is not a string unboxes to nothing and becomes the empty text, so packages
    // fall through to the checks below.
    if (ui::Unbox<std::wstring>(e.Parameter).value_or(L"") == kResumeComposition) {
        ResumeStoredComposition();
        return;
    }
    // The slots outlive a page and may still refer to another page's cells. They are tied to this
    // page's elements before any layout, as LayoutFrames and the selection work through them.
    for (int32_t i = 0; i < 2; ++i) {
        auto cell = FindName<ui::Border>("imageBorder" + std::to_string(i));
        AdoptCellElement(c.slots[i], cell);
        if (!c.slots[i].HasPixels()) cell->SetBackground(placeholder_);
    }
    if (package && package->FromSavePage) {
        FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
        RestoreComposition();
        return;
    }
    // Back from editing one cell. OnEditFrameClick emptied that slot, so a missing source is the
    // sign that the edited photo, named by ImageName, has to be loaded. A slot that still has its
    // source is left as it is.
    if (package && package->ForSelectedCell) {
        RestoreComposition();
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
    // Only the first file is used: the mirror shows one photo twice.
    InitializeMirror(package->Files().front());
}

// Rebuilds a stored composition in stages: check that the photo files still exist, reset the page,
// take over the stored settings, then decode off the UI thread and lay out when the pixels are
// there.
void MirrorPage::ResumeStoredComposition() {
    auto stored = LoadComposition(nullptr);
    auto& c = Collage();
    std::shared_ptr<platform::StorageFile> files[2];
    if (stored && stored->kind == CompositionKind::Mirror) {
        for (int32_t i = 0; i < 2; ++i) {
            const std::filesystem::path path(stored->slots[i].source);
            std::error_code ec;
            // The overload with an error code is used so that an unreadable path counts as a
            // missing file instead of throwing.
            if (!path.empty() && std::filesystem::is_regular_file(path, ec))
                files[i] = std::make_shared<platform::StorageFile>(path, path.parent_path(), true);
        }
    }
    // One surviving photo is enough to go on; the other cell then stays empty.
    if (!files[0] && !files[1]) {
        // Nothing to show again: the store goes, and so does the page.
        ForgetComposition();
        ReturnToStartPage();
        return;
    }
    resuming_ = true;
    // Called without a photo, this only resets slots and settings. It has to come before the
    // stored values are taken over, or its defaults would overwrite them.
    InitializeMirror(nullptr);
    TakeStoredSettings(c, stored->settings);
    for (int32_t i = 0; i < 2; ++i) {
        auto& slot = c.slots[i];
        slot.source = files[i];
        slot.scale = stored->slots[i].scale;
        slot.panX = stored->slots[i].panX;
        slot.panY = stored->slots[i].panY;
    }
    // Fill kind 2 is a background picture, which comes either from the store, when it was the
    // user's own, or from its path.
    if (c.fillKind == 2) {
        if (stored->ownBackground)
            LoadStoredBackground(c.backgroundImage);
        else if (!c.backgroundPath.empty())
            RenderFillLayer(c.backgroundPath);
    }
    for (const auto& [name, index] : kRatioButtons)
        if (index == c.ratioIndex)
            if (auto tag = FindName<ui::RadioButton>(name)->Tag())
                FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(ui::ValueTraits<std::wstring>::FromObject(tag));
    const bool sideBySide = IsSideBySide();
    // The Checked handler calls SwitchTemplate, which returns at once because the button is chosen
    // from the arrangement already in the composition.
    FindName<ui::RadioButton>(sideBySide ? "hTemplateRadioButton" : "vTemplateRadioButton")->SetIsChecked(true);
    ShowBorderSettings(*this, c);
    SetBusy(true);
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    // The dispatcher is fetched here and handed to the worker, which needs it to get back to the
    // UI thread. The page travels as a weak pointer, so a slow decode does not keep a closed page
    // alive.
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, f0 = files[0], f1 = files[1], sideBySide] {
        auto decoded = std::make_shared<std::array<PixelBuffer, 2>>();
        const std::shared_ptr<platform::StorageFile> files[2] = {f0, f1};
        for (int32_t i = 0; i < 2; ++i) {
            std::pair<int32_t, int32_t> size;
            if (files[i]) (void)LoadOrientedImageLocked(files[i], kCollagePhotoBound, (*decoded)[i], &size);
        }
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, decoded, sideBySide] {
            auto& c = Collage();
            for (int32_t i = 0; i < 2; ++i) {
                // Slots are filled before the page is checked, since Collage() can be reached
                // without one. A photo that failed to decode loses its source, so the slot does
                // not claim a file it cannot show.
                auto& s = c.slots[i];
                const PixelBuffer& d = (*decoded)[i];
                if (!d.pixels || d.width <= 0 || d.height <= 0) {
                    s.source.reset();
                    continue;
                }
                s.width = d.width;
                s.height = d.height;
                // The cast comes before the multiplication so that the pixel count is worked out
                // in the wider type and not in 32 bits.
                s.pixels.assign(d.pixels, d.pixels + static_cast<std::size_t>(s.width) * s.height);
                if (i == 1) RotateSlotImage(s, sideBySide ? 2 : 3);
            }
            auto p = page.lock();
            // With the page gone nobody else would call SetBusy(false), so the busy state is
            // cleared directly.
            if (!p) {
                ClearCollageBusy();
                return;
            }
            p->RestoreComposition();
            p->LayoutFrames(true, false, {0, 1});
            p->SelectCell(c.selectedCell);
            p->isUnchanged_ = false;
            // Cleared before the final NoteChange, so that call runs with the page out of its
            // resuming state and with both photos in place.
            p->resuming_ = false;
            p->SetBusy(false);
            p->NoteChange();
        });
    });
}

// Repaints a page from the settings and slots in Collage(), without loading or decoding anything.
// The slots must already be tied to this page's cells, otherwise the layout returns early.
void MirrorPage::RestoreComposition() {
    auto& c = Collage();
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    ShowFillLayer();
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
    // Both photos keep their zoom and pan.
    LayoutFrames(true, false);
}

void MirrorPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    for (const char* name : kMirrorPanels) PopupNamed(name)->SetIsOpen(false);
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Collapsed);
    // A trip to the editor or the final page has to find the composition again on return. Any
    // other way out drops the stored copy and the slots, and puts the placeholder brush back so
    // the cells do not go on showing the photos.
    if (!leavingForEditor_ && !leavingForFinal_) {
        ForgetComposition();
        (void)ResetCollageSlots();
        for (int32_t i = 0; i < 2; ++i)
            FindName<ui::Border>("imageBorder" + std::to_string(i))->SetBackground(placeholder_);
    }
    visitSubscriptions_.clear();
}

// Starts a composition from defaults: side by side, ratio index 1, borders of 5, square corners,
// white fill. A null photo means that the caller fills the slots itself, as
// ResumeStoredComposition does.
void MirrorPage::InitializeMirror(const std::shared_ptr<platform::StorageFile>& photo) {
    auto& c = Collage();
    PicFramesTemplate parsed;
    // The template text is stored only when it parses, so text and layout change together.
    // Otherwise the template button is checked, leaving the choice to the user.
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
    // The selection frame is placed here from cell sizes that are not laid out yet; the
    // LayoutFrames call below places it again, because a cell is now selected.
    SelectCell(0);
    c.cornerRadius = 0;
    LayoutFrames(true, false);
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    ShowFillLayer();
    for (const char* name : {"selectedImageLeftShadow", "selectedImageRightShadow", "selectedImageBottomShadow"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Visible);
    FindName<ui::RadioButton>("ratio11RadioButton")->SetIsChecked(true);
    FindName<ui::RadioButton>("hTemplateRadioButton")->SetIsChecked(true);
    // Must follow the two SetIsChecked calls: checking the ratio button can run SetRatio, which
    // clears this flag, and an untouched page would then ask about saving.
    isUnchanged_ = true;
    if (photo) LoadMirrorPhotos(photo);
}

// Puts another template in place while the photos keep their zoom and pan. Returns false when the
// text does not parse, before any new layout is made.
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
    // Deselecting comes after the layout, which would otherwise leave the frame showing around a
    // cell.
    SelectCell(-1);
    return true;
}

// Changes the arrangement and turns cell 1's mirror image to match. Choosing the arrangement
// already in use does nothing, which also makes it harmless for code to check the radio buttons.
void MirrorPage::SwitchTemplate(bool sideBySide) {
    auto& c = Collage();
    if (IsSideBySide() == sideBySide && !c.templateText.empty()) return;
    auto& slot = c.slots[1];
    if (slot.HasPixels()) {
        // The first call repeats the mode of the arrangement being left, which takes its mirroring
        // back; the second applies the new one. Going from stacked to side by side runs mode 3,
        // then mode 2. With only the second call both mirrorings would add up.
        RotateSlotImage(slot, sideBySide ? 3 : 2);
        RotateSlotImage(slot, sideBySide ? 2 : 3);
        // The pixels have changed, and ApplyTemplate lays out without redrawing photos, so this
        // slot is redrawn here.
        RedrawFrames(slot, true, true);
    }
    ApplyTemplate(sideBySide ? kMirrorSideBySideTemplate : kMirrorStackedTemplate);
    CloseOtherPanels();
}

// The index is the one paired with a button in kRatioButtons, and the app bar label is taken from
// that button's tag. Without a tag the label stays as it was.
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

// The one place where canvas, cells, fill and selection are brought into line, so whatever changes
// size, ratio, border or template ends here. redrawPhotos counts only for cells listed in changed:
// with true and {1}, cell 1 is redrawn afresh while cell 0 gets false for both flags.
void MirrorPage::LayoutFrames(bool redrawFill, bool redrawPhotos, const std::vector<int32_t>& changed) {
    auto& c = Collage();
    // Radio buttons can fire before the slots have elements; there is nothing to place then.
    if (!c.slots[0].element) return;
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height;
    const CollageLayout layout = ComputeCollageLayout(c.layout, W, H, c.innerBorder, c.outerBorder);
    PlaceCollageCells(c, layout, 2);
    PlaceFillLayers(*this, {"backTextureImage", "colorRect", "externalBorderRect"}, W, H);
    PlaceCollageCanvas(*this, marginLeft_, marginTop_, availableWidth_, availableHeight_, W, H);
    // Texture and background fills depend on the canvas size just computed, so they are rendered
    // after it. Kind 0 has no picture to render.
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
    // The selection frame copies its cell's position and size, so it follows once the cells have
    // been placed.
    if (c.selectedCell != -1) PlaceSelectionRect(c.selectedCell);
    NoteChange();
}

// Decodes the photo once on a worker and copies the pixels into both slots, then mirrors the copy
// in cell 1. If decoding fails, the slots stay as they were and only the busy state ends.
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
            // The page is checked before the slots are written, so a photo arriving after the page
            // has gone does not get into the composition.
            if (!p) {
                ClearCollageBusy();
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
                // The arrangement is read now and not when loading began, as it may have changed
                // during the decode.
                RotateSlotImage(c.slots[1], p->IsSideBySide() ? 2 : 3);
                p->LayoutFrames(true, true, {0, 1});
                p->isUnchanged_ = false;
            }
            p->SetBusy(false);
        });
    });
}

// Loads one cell anew, either from an edited photo given by name or, with an empty name, from the
// slot's own source. Only an edited photo is refitted by the layout; the other path just sets the
// zoom back to 1.
void MirrorPage::ReplaceCellPhoto(int32_t k, const std::wstring& editedName) {
    if (k < 0 || k >= 2) return;
    auto& slot = Collage().slots[k];
    if (!slot.source && editedName.empty()) return;
    SetBusy(true);
    const bool sideBySide = FindName<ui::RadioButton>("hTemplateRadioButton")->IsChecked().value_or(false);
    std::shared_ptr<platform::StorageFile> file = std::static_pointer_cast<platform::StorageFile>(slot.source);
    if (!editedName.empty()) {
        // No file under that name: the busy state set above has to be undone before leaving, and
        // the slot is not touched.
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
            // The slot is updated even when the page has gone, since the composition lives outside
            // it; the page check below guards only the layout and the flags.
            auto& s = Collage().slots[k];
            if (ok) {
                s.source = file;
                s.width = decoded->width;
                s.height = decoded->height;
                s.pixels.assign(decoded->pixels, decoded->pixels + static_cast<std::size_t>(s.width) * s.height);
                // The new pixels arrive unmirrored, so cell 1 needs its mirroring again; cell 0
                // shows the photo as it is.
                if (k == 1) RotateSlotImage(s, sideBySide ? 2 : 3);
            } else {
                s.source.reset();
            }
            auto p = page.lock();
            if (!p) {
                ClearCollageBusy();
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

// An index of -1 means no selection and hides the frame. Otherwise the cell should be laid out
// already, because the frame takes over its current place.
void MirrorPage::SelectCell(int32_t i) {
    NoteChange();
    auto& c = Collage();
    c.selectedCell = i;
    if (i == -1) {
        FindName<ui::UIElement>("selectionRect")->SetVisibility(ui::Visibility::Collapsed);
        return;
    }
    PlaceSelectionRect(i);
    RaiseSelectedCell(c, i, 2);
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

// Moves and zooms both photos together so that they stay mirror images. Side by side, a drag of 10
// across and 4 down on cell 0 adds 10 and 4 there, but -10 and 4 to cell 1. In the stacked
// arrangement the vertical part is reversed instead.
void MirrorPage::ManipulateCell(int32_t sender, double dx, double dy, double f) {
    NoteChange();
    CloseOtherPanels(PopupNamed("currentImageFlyout"));
    auto& c = Collage();
    const bool sideBySide = IsSideBySide();
    for (int32_t i = 0; i < 2; ++i) {
        auto& slot = c.slots[i];
        if (!slot.HasPixels()) continue;
        const double sign = i == sender ? 1.0 : -1.0;
        // The factor multiplies the zoom: 1.2 with a factor of 1.1 gives 1.32. A factor of 0 is
        // skipped, as it would wipe out the zoom for good.
        if (f != 0) {
            slot.scale = slot.scale * f;
            RedrawFrames(slot, false, false);
        }
        // Brush and transform are looked up after the redraw, so that the pan goes to the ones now
        // in use. A cell whose background is not a picture has no such transform and is passed
        // over.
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
        // Clamped after each step and for each photo, so the limits hold during the drag and not
        // just at its end.
        ClampPhotoTransform(slot, *t);
        isUnchanged_ = false;
    }
}

// Buttons add to the zoom where a pinch multiplies it: a step of 0.1 takes 1.0 to 1.1. Both slots
// get the same step, which keeps the halves matched.
void MirrorPage::Zoom(double step) {
    NoteChange();
    for (int32_t i = 0; i < 2; ++i) {
        auto& slot = Collage().slots[i];
        if (!slot.HasPixels()) continue;
        slot.scale += step;
        RedrawFrames(slot, false, false);
    }
}

// Clears the selection, finds the cell under the tap, selects it and opens its panel. A tap beside
// the cells ends with nothing selected.
void MirrorPage::OnCanvasTapped(double x, double y) {
    auto panel = PopupNamed("currentImageFlyout");
    CloseOtherPanels(panel);
    SelectCell(-1);
    auto& c = Collage();
    // Left and top edges belong to a cell, right and bottom ones do not, so a shared edge hits one
    // cell only: with cells at 0 to 200 and 200 to 400, x = 200 is in the second. The lambda sees
    // x and y by reference and must be called after the shift below.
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
    // An empty cell still gets its panel, but without the edit and zoom buttons, which need a
    // photo.
    const auto v = c.slots[hit].HasPixels() ? ui::Visibility::Visible : ui::Visibility::Collapsed;
    for (const char* name : {"editFrameButton", "zoomInButton", "zoomOutButton"}) FindName<ui::UIElement>(name)->SetVisibility(v);
    auto window = ui::Window::Peek();
    const double ww = window ? window->Bounds().Width : 480, wh = window ? window->Bounds().Height : 800;
    auto content = panel->Child();
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    // The panel goes 40 to the right of the canvas, or to 10 from the left edge if it would not
    // fit. With a canvas at 100, 700 wide, px is 840; a panel 200 wide would end at 1040, past 990
    // in a window of 1000, so px becomes 10.
    double px = canvas_.left + canvas_.width + 40;
    if (px + pw > ww - 10) px = 10;
    double py = wh * 0.5 - ph * 0.5;
    if (py + ph > wh - 10) py = wh - ph - 10;
    panel->SetHorizontalOffset(px);
    panel->SetVerticalOffset(py);
    if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(FindObject("animOpenCurrentImage"))) sb->Begin();
    panel->SetIsOpen(true);
}

// Hands the selected cell's photo to the editor and empties the slot. OnNavigatedTo recognises the
// cell to reload by that missing source.
void MirrorPage::OnEditFrameClick() {
    auto& c = Collage();
    const int32_t k = c.selectedCell;
    if (k < 0 || k >= 2) return;
    PopupNamed("currentImageFlyout")->SetIsOpen(false);
    // Set before NavigateTo, because OnNavigatedFrom reads it and would otherwise discard the
    // composition, the other cell included.
    leavingForEditor_ = true;
    auto package = std::make_shared<FileOpenPackage>();
    package->File = std::static_pointer_cast<platform::StorageFile>(c.slots[k].source);
    package->FromMirror = true;
    package->EditCell = true;
    package->CellIndex = k;
    // The package has taken the file by now; clearing the source any earlier would send the editor
    // nothing.
    c.slots[k].source.reset();
    c.slots[k].pixels.clear();
    c.slots[k].width = c.slots[k].height = 0;
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

// The work area is measured again first, since the canvas in LayoutFrames is derived from it.
// Photos keep their zoom and pan, and open panels are closed because their positions belonged to
// the old size.
void MirrorPage::OnWindowSizeChanged() {
    ComputeWorkArea();
    FitOpenMessageBoxes(*this);
    LayoutFrames(true, false);
    CloseOtherPanels();
}

// The factory makes a new page object on each call, so whatever must last from one page to the
// next is kept in Collage() or in the stored composition.
void RegisterMirrorPage() {
    RegisterPage(PageNames::MirrorPage, [] { return std::make_shared<MirrorPage>(); });
}

}  // namespace Velmora_

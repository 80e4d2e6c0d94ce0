// The collage page: its construction and the wiring of its controls.
#include "pages/PicFramesPage.h"

#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "pages/CollageCellDrawing.h"
#include "pages/CollagePageSupport.h"

namespace Velmora_ {

// Builds the collage page and ties its named XAML controls to page operations. Three tables pair
// control names with the panel to open or the member function to run, and the constructor hands
// them to wiring helpers together with the page's subscription list. Panels are opened through one
// routine that takes the panel and the control it belongs to. Handlers that leave for the camera
// or pick a background set a member flag first, because the result arrives later through another
// call. The last function makes the page reachable by name.
const wchar_t* const kBuiltInCollageTemplate =
    L"<template><id>1</id><frame><id>0</id><isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight>"
    L"<isBottom>1</isBottom><left>0</left><top>0</top><height>100</height><width>100</width></frame></template>";

namespace {

// App bar toggles and panel buttons that open a panel above their anchor.
constexpr PanelButton kPanelButtons[] = {
    {"Collage", "framesFlyout", "Collage", true},
    {"Ratio", "ratioPopup", "Ratio", true},
    {"Border", "freeCollageBorderToolsFlyout", "Border", true},
    {"Fill", "fillToolsFlyout", "Fill", true},
    {"BorderSize", "borderPopup", "Border", false},
    {"FillTextures", "texturesFlyout", "Fill", false},
    {"FillTextureTransform", "textureTransformPopup", "Fill", false},
    {"Backgrounds", "backgroundsFlyout", "Fill", false},
};

// Buttons and the page operation each runs.
constexpr ClickHandler<PicFramesPage> kClicks[] = {
    {"BorderColor", &PicFramesPage::OnBorderColorClick},
    {"FillColor", &PicFramesPage::OnFillColorClick},
    {"homeButton", &PicFramesPage::OnHomeClick},
    {"addFromFileButton", &PicFramesPage::OnAddFromFileClick},
    {"addFromFileButton2", &PicFramesPage::OnAddFromFileClick},
    {"addFromCameraButton", &PicFramesPage::OnAddFromCameraClick},
    {"addFromCameraButton2", &PicFramesPage::OnAddFromCameraClick},
    {"BackgroundFile", &PicFramesPage::OnBackgroundFileClick},
    {"browseButton", &PicFramesPage::OnBrowseClick},
    {"cameraButton", &PicFramesPage::OpenCameraToReplace},
    {"moveFrameButton", &PicFramesPage::OnMoveFrameClick},
    {"editFrameButton", &PicFramesPage::OnEditFrameClick},
    {"zoomInButton", &PicFramesPage::OnZoomInClick},
    {"zoomOutButton", &PicFramesPage::OnZoomOutClick},
    {"deleteFrameButton", &PicFramesPage::OnDeleteFrameClick},
};

// Lists and the page operation an item click runs.
constexpr ItemHandler<PicFramesPage> kItemClicks[] = {
    {"framesGridView", &PicFramesPage::OnTemplateItemClick},
    {"colorsGridView", &PicFramesPage::OnColorItemClick},
    {"textureGroupsGridView", &PicFramesPage::OnTextureGroupClick},
    {"backgroundGroupsGridView", &PicFramesPage::OnBackgroundGroupClick},
    {"textureGridView", &PicFramesPage::OnTextureItemClick},
    {"backgroundGridView", &PicFramesPage::OnBackgroundItemClick},
};

}  // namespace

PicFramesPage::PicFramesPage() {
    // The controls have to exist before the FindName calls and wiring helpers below look them up.
    InitializeComponent("pages/PicFramesPage.xaml");
    auto& settings = AppSettings::Instance();
    settings.SetPage(3);
    settings.Save();
    ComputeWorkArea();
    blinkTimer_ = ui::DispatcherTimer::Create();
    // In the 100-nanosecond ticks of a Windows TimeSpan, 5000000 is half a second, and the 2500000
    // of the wait timer is a quarter. Neither timer is started here.
    blinkTimer_->SetInterval(ui::TimeSpan{5000000});
    templateWaitTimer_ = ui::DispatcherTimer::Create();
    templateWaitTimer_->SetInterval(ui::TimeSpan{2500000});
    placeholder_ = MakePlaceholderBrush();

    WireCollageControls(*this, Subscriptions(), kPanelButtons, kClicks, kItemClicks, &PicFramesPage::OpenPanelAt);
    for (const auto& [name, index] : kRatioButtons) {
        auto button = FindName<ui::RadioButton>(name);
        Subscriptions() += button->Checked.Subscribe(
            [this, idx = index, w = std::weak_ptr<ui::RadioButton>(button)](const ui::Inspectable&, ui::RoutedEventArgs&) {
                if (auto b = w.lock()) OnRatioChecked(b, idx);
            });
    }
    WireCollagePanels(*this, Subscriptions(), kCollagePanels, &PicFramesPage::OnBorderChanged, &PicFramesPage::OnTextureSlider,
                      &PicFramesPage::OnPopupClosed, &PicFramesPage::OnOkClick);
    SubscribeEditing();
}

PicFramesPage::~PicFramesPage() {
    // A page that never registered for sharing has no manager or token and skips this. Otherwise
    // the handler has to go, since the manager could still call into a destroyed page.
    if (shareManager_ && shareToken_) shareManager_->DataRequested -= shareToken_;
}

void PicFramesPage::OpenPanelAt(const std::string& panel, const std::string& anchor) {
    OpenPanel(PopupNamed(panel), FindName<ui::UIElement>(anchor));
}

void PicFramesPage::OnHomeClick() {
    // With no edits the page is left at once. Otherwise the save prompt opens and this handler
    // navigates nowhere itself.
    if (isUnchanged_)
        ReturnToStartPage();
    else
        PopupNamed("messageSave")->SetIsOpen(true);
}

void PicFramesPage::OnBorderColorClick() {
    // Border and fill share the one colorsFlyout, so this flag records which of the two it was
    // opened for: false for the border, true for the fill. It is set before the panel opens.
    colorTarget_ = false;
    OpenPanel(PopupNamed("colorsFlyout"), FindName<ui::UIElement>("Border"));
}

void PicFramesPage::OnFillColorClick() {
    colorTarget_ = true;
    OpenPanel(PopupNamed("colorsFlyout"), FindName<ui::UIElement>("Fill"));
}

void PicFramesPage::OnAddFromFileClick() {
    ClosePopups();
    if (Collage().isFreeCollage) PopupNamed("currentImageFlyout")->SetIsOpen(false);
    CreateImageOpenPicker()->PickSingleFileAndContinue();
}

void PicFramesPage::OnAddFromCameraClick() {
    // Set before navigating, so that code run while the page is being left can already see it. The
    // boxed text tells this request from replacing a photo, which passes "Edit From Collage".
    leavingForCamera_ = true;
    Velmora_::NavigateTo(PageNames::CameraPage, ui::Box(std::wstring(L"From Collage")));
}

void PicFramesPage::OnBackgroundFileClick() {
    // A picked file returns through the page's single ContinueFileOpenPicker, so its purpose must
    // be noted beforehand. Adding a photo uses the same picker without setting a flag.
    pickingBackground_ = true;
    CreateImageOpenPicker()->PickSingleFileAndContinue();
}

void RegisterPicFramesPage() {
    // Each call of the factory builds a new page. Run this registration before navigating to the
    // page by name.
    RegisterPage(PageNames::PicFramesPage, [] { return std::make_shared<PicFramesPage>(); });
    SetStoredCompositionPage(StoredCompositionPage);
}

}  // namespace Velmora_

// The mirror page's fill, border and ratio panels and the fill layers they draw.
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
#include "app/Navigation.h"
#include "app/ShareSupportPage.h"
#include "app/UiAccessors.h"
#include "bridge/DXImageSource.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "imagecore/Geometry.h"
#include "pages/CollageCellDrawing.h"
#include "pages/CollagePageSupport.h"
#include "pages/PackGroups.h"
#include "platform/Storage.h"
#include "platform/Threading.h"

namespace Velmora_ {


// The panels are named in kMirrorPanels, so a new popup has to be added there to be closed with
// the others.
void MirrorPage::CloseOtherPanels(const ui::PopupPtr& keep) { ClosePanelsLater(*this, kMirrorPanels, keep); }

void MirrorPage::OpenPanel(const ui::UIElementPtr& anchor, const ui::PopupPtr& panel) {
    if (!panel) return;
    // The panel being opened is passed as the one to keep, so closing the others does not shut it
    // again.
    CloseOtherPanels(panel);
    auto window = ui::Window::Peek();
    const std::string name = panel->Name();
    // Without a window to measure, the panel is sized for a width of 480.
    SizeCollagePanel(*this, name, static_cast<int32_t>(window ? window->Bounds().Width : 480));
    PlaceCollagePanel(panel, anchor);
    panel->SetIsOpen(true);
    BeginStoryboard(*this, PanelStoryboard(name));
}

// Closing a panel redraws its fill but does not choose it, because fillKind is left alone. If the
// textures panel closes while fillKind is 0, the texture brush is refreshed and the colour layer
// stays the visible one.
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
    ReleasePanelToggle(*this, name);
}

// Two borders carry three kinds of fill: colorRect shows the colour (fillKind 0), and
// backTextureImage shows either the texture (1) or the background picture (2). Since the last two
// share a border, this only switches visibility. The matching render method has to put the right
// brush there.
void MirrorPage::ShowFillLayer() {
    NoteChange();
    const bool colour = Collage().fillKind == 0;
    FindName<ui::Border>("colorRect")->SetVisibility(colour ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    FindName<ui::Border>("backTextureImage")
        ->SetVisibility(colour ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void MirrorPage::RenderTextureFill() {
    NoteChange();
    // The previous fill stays when the texture cannot be drawn.
    if (auto brush = TextureFillBrush(Collage(), canvas_.width, canvas_.height))
        FindName<ui::Border>("backTextureImage")->SetBackground(brush);
}

void MirrorPage::RenderBackgroundFill() {
    NoteChange();
    auto& c = Collage();
    // Without a loaded picture the border keeps the brush it had.
    if (!c.backgroundImage.pixels) return;
    FindName<ui::Border>("backTextureImage")->SetBackground(BrushOfPixels(c.backgroundImage, ui::Stretch::UniformToFill));
}

void MirrorPage::OnBorderSlider(int32_t which, double value) {
    auto& c = Collage();
    // The cast drops the fraction of a border width, so 7.9 becomes 7, while the corner radius
    // keeps its fraction.
    if (which == 0)
        c.innerBorder = static_cast<int32_t>(value);
    else if (which == 1)
        c.outerBorder = static_cast<int32_t>(value);
    else
        c.cornerRadius = static_cast<float>(value);
    // Borders and radius move the frames but leave the fill and photo pixels as they are, so
    // neither is redrawn.
    LayoutFrames(false, false);
}

void MirrorPage::OnTextureSlider(int32_t which, double value) {
    SetTextureSetting(Collage(), which, value);
    RenderTextureFill();
}

void MirrorPage::OnColorItemClick(const ui::Inspectable& item) {
    auto& c = Collage();
    const auto parsed = ParseColourItem(item);
    // An item that yields no colour leaves the composition as it was.
    if (!parsed) return;
    const platform::Color colour = *parsed;
    // One colour panel serves both the fill and the border. The flag set by the button that opened
    // it decides where the colour goes.
    if (isFillColorTarget_) {
        c.fillColor = colour;
        c.fillKind = 0;
        // fillKind must already be 0 here, because ShowFillLayer reads it to pick the visible
        // layer.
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
    // When the item is not taken, nothing is drawn and the current fill stays.
    if (!TakeTextureItem(Collage(), item)) return;
    RenderTextureFill();
    ShowFillLayer();
}

void MirrorPage::OnBackgroundItemClick(const ui::Inspectable& item) {
    if (!TakeBackgroundItem(Collage(), item)) return;
    RenderBackgroundFill();
    ShowFillLayer();
}

void MirrorPage::OnTextureGroupClick(const ui::Inspectable& group) { ShowPackGroup(*this, group, true); }

void MirrorPage::OnBackgroundGroupClick(const ui::Inspectable& group) { ShowPackGroup(*this, group, false); }

void MirrorPage::OnFillColorClick() {
    // The flag is set before the panel opens and keeps its value afterwards, as OnPopupClosed
    // reads it too.
    isFillColorTarget_ = true;
    OpenPanel(FindName<ui::UIElement>("Fill"), PopupNamed("colorsFlyout"));
}

void MirrorPage::OnBorderColorClick() {
    isFillColorTarget_ = false;
    OpenPanel(FindName<ui::UIElement>("Border"), PopupNamed("colorsFlyout"));
}

void MirrorPage::OnBackgroundFileClick() {
    // The page stays busy while the picker is up; ContinueFileOpenPicker ends that when no file
    // comes back.
    SetBusy(true);
    CreateImageOpenPicker()->PickSingleFileAndContinue();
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
    // Loading may outlast the page, so the callback holds it weakly and does not keep it alive.
    auto page = std::weak_ptr<MirrorPage>(std::static_pointer_cast<MirrorPage>(SharedThis()));
    LoadBackgroundPictureFile(file, [page](bool ok) {
        // This comes before the page check, so the shared composition takes the new picture even
        // if the page has gone. A failed load keeps the previous kind.
        if (ok) Collage().fillKind = 2;
        auto p = page.lock();
        if (!p) {
            ClearCollageBusy();
            return;
        }
        // These steps run after a failed load as well. The layer then follows the old fillKind,
        // and the busy state ends either way.
        p->RenderBackgroundFill();
        p->ShowFillLayer();
        p->SetBusy(false);
    });
}

void MirrorPage::BindBrushLists() { BindCollageBrushLists(*this); }

}  // namespace Velmora_

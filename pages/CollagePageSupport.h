// What the collage and mirror pages share besides the cell drawing: the
// work area and canvas placement, the panels (their sizes, placement and
// closing), the fill (colour parsing, texture settings, background pictures)
// and the share contract.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Common/AppState.h"
#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "platform/Storage.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// The composition both pages edit.
inline CollageState& Collage() { return AppState::Instance().collage; }

// Parses a template text of either page.
bool ParseTemplate(const std::wstring& xml, PicFramesTemplate& record);

// Ratio radio buttons and the ratio index each sets.
inline constexpr std::pair<const char*, int32_t> kRatioButtons[] = {
    {"ratio11RadioButton", 1}, {"ratio32RadioButton", 2},  {"ratio23RadioButton", 3},   {"ratio43RadioButton", 4},
    {"ratio34RadioButton", 5}, {"ratio75RadioButton", 6},  {"ratio57RadioButton", 7},   {"ratio108RadioButton", 8},
    {"ratio810RadioButton", 9}, {"ratio169RadioButton", 10}, {"ratio916RadioButton", 11},
};

// The wiring tables of the pages' controls.
// App bar toggles and panel buttons that open a panel above their anchor
// (a toggle's panel closes again when it is unchecked).
struct PanelButton {
    const char* control;
    const char* panel;
    const char* anchor;
    bool toggle;
};
// A button and the page operation a click runs.
template <class PageT>
struct ClickHandler {
    const char* control;
    void (PageT::*handler)();
};
// A list and the page operation an item click runs.
template <class PageT>
struct ItemHandler {
    const char* list;
    void (PageT::*handler)(const ui::Inspectable&);
};
// Subscribes the page to the tables; `open` opens a panel at its anchor.
template <class PageT, std::size_t P, std::size_t C, std::size_t I>
void WireCollageControls(PageT& page, ui::EventSubscriptions& subs, const PanelButton (&panels)[P],
                         const ClickHandler<PageT> (&clicks)[C], const ItemHandler<PageT> (&items)[I],
                         void (PageT::*open)(const std::string& panel, const std::string& anchor));
// The panels' sliders (border, then texture ids), the closing of each
// listed panel, OK, and the save prompt whose other answer leaves.
template <class PageT, std::size_t N>
void WireCollagePanels(PageT& page, ui::EventSubscriptions& subs, const char* const (&panels)[N],
                       void (PageT::*border)(int32_t, double), void (PageT::*texture)(int32_t, double),
                       void (PageT::*closed)(const std::string&), void (PageT::*ok)());
void WireSavePrompt(ui::Page& page, ui::EventSubscriptions& subs);
// The border sliders show the composition's settings.
void ShowBorderSettings(ui::Page& page, const CollageState& c);
// The panels' opening storyboards, and the app bar toggle each panel's
// closing releases.
const char* PanelStoryboard(const std::string& panel);
void ReleasePanelToggle(ui::Page& page, const std::string& panel);

// The slider ids of the border and texture panels, in the order the pages
// number them.
inline constexpr const char* kBorderSliders[] = {"borderSlider", "externalBorderSlider", "cornerSlider"};
inline constexpr const char* kTextureSliders[] = {"textureXOffsetSlider", "textureYOffsetSlider", "textureScaleSlider",
                                                  "textureAngleSlider"};

// The work area of the page: the current window's bounds above the page's
// app bar, less 40 each way.
void ComputeCollageWorkArea(ui::Page& page, int32_t& availableWidth, int32_t& availableHeight);

// Places the composition canvas and its shadows for a W x H canvas.
void PlaceCollageCanvas(ui::Page& page, int32_t marginLeft, int32_t marginTop, int32_t availableWidth,
                        int32_t availableHeight, int32_t W, int32_t H);

// Places every cell of the template in its laid-out rectangle (cells with
// ids of `slotCount` or more are left alone).
struct CollageLayout;
void PlaceCollageCells(CollageState& c, const CollageLayout& layout, int32_t slotCount);

// Makes `cell` the slot's element; a cell of another page instance that
// showed the slot hands over its place, size, look and transforms, so the
// arrangement stays as the user left it.
void AdoptCellElement(morvex::CollageSlot& slot, const std::shared_ptr<ui::Border>& cell);

// The message boxes that follow the window while open.
void FitOpenMessageBoxes(ui::Page& page);

// The busy flag of the template data source and the page's busy overlay.
void SetCollageBusy(ui::Page& page, bool busy);
// The busy flag alone, for work that outlived its page.
void ClearCollageBusy();

// The empty-cell picture.
std::shared_ptr<ui::ImageBrush> MakePlaceholderBrush();

// Raises the cell of slot `selected` to the front of the stack, keeping
// the stack of the first `count` cells dense.
void RaiseSelectedCell(CollageState& c, int32_t selected, int32_t count);

// Panels.
// Sizes the full-width lists and the fill tools panel by the window width
// w; returns the slide-in animation's storyboard and animation names for a
// panel that slides in, else null names.
void SizeCollagePanel(ui::Page& page, const std::string& name, int32_t w);
// Puts a popup above its anchor (centred on it, kept inside the window);
// without an anchor in the middle of the window. top, when given, replaces
// the top that the anchor gives.
void PlaceCollagePanel(const ui::PopupPtr& popup, const ui::UIElementPtr& anchor,
                       std::optional<double> top = std::nullopt);
// Closes, after the calling handler has returned, every listed panel that is
// open, except `keep`.
template <std::size_t N>
void ClosePanelsLater(ui::Page& page, const char* const (&names)[N], const ui::PopupPtr& keep);
void ClosePanelsLater(ui::Page& page, const char* const* names, std::size_t count, const ui::PopupPtr& keep);
template <std::size_t N>
void ClosePanelsLater(ui::Page& page, const char* const (&names)[N], const ui::PopupPtr& keep) {
    ClosePanelsLater(page, names, N, keep);
}
// Starts a storyboard of the page by name (none: nothing).
void BeginStoryboard(ui::Page& page, const char* name);

// Fill.
// The colour of a colour list item ("#AARRGGBB" in its Title).
std::optional<platform::Color> ParseColourItem(const ui::Inspectable& item);
// A texture panel slider (an index into kTextureSliders) into the state.
void SetTextureSetting(CollageState& c, int32_t which, double value);
// A texture list item: its asset path becomes the texture fill. False when
// the item is no texture.
bool TakeTextureItem(CollageState& c, const ui::Inspectable& item);
// A background list item: the fill becomes its picture, loaded unless it
// is the one already held. False when the item is no background.
bool TakeBackgroundItem(CollageState& c, const ui::Inspectable& item);
// A texture or background group clicked: offers its pack, selects it and
// shows its items.
void ShowPackGroup(ui::Page& page, const ui::Inspectable& group, bool textures);
// The fill layers (and any other named layers) at (0, 0) with size W x H.
void PlaceFillLayers(ui::Page& page, std::initializer_list<const char*> names, int32_t W, int32_t H);
// Loads the background picture at `path` into the state's background image
// at the picture's own size; a picture that cannot be loaded leaves it empty.
void RenderFillLayer(const std::wstring& path);
// Decodes a picked file upright on the pool into the background image (its
// catalogue path forgotten) and reports on the UI thread whether it loaded.
void LoadBackgroundPictureFile(const std::shared_ptr<platform::StorageFile>& file, std::function<void(bool)> done);

// Output.
// Makes a written composition the current image: the history emptied, the
// composition the source image, a canvas-size copy the rendered image shown
// by the next page, and `file` the current image file.
void MakeCompositionCurrent(std::shared_ptr<PixelBuffer> composed, const std::shared_ptr<platform::StorageFile>& file,
                            int32_t canvasWidth, int32_t canvasHeight);
// Writes a composition as "collage.jpg" in the temporary folder; null when
// it cannot be written.
std::shared_ptr<platform::StorageFile> WriteCompositionFile(const PixelBuffer& composed);
// Fills a share request's properties and registers `provide` for its files.
void OfferCompositionShare(ui::DataRequestedEventArgs& args, std::function<void(ui::DataProviderRequest&)> provide);
// Creates the share file "collage" with the save format's extension; null
// when it cannot be made.
std::shared_ptr<platform::StorageFile> CreateCompositionShareFile();

// Completion of a share: hands the written file to the request (nothing
// when it was not written), completes the deferral and clears the busy flag.
class CompositionShareHandler : public IOnCompleteHandler {
public:
    CompositionShareHandler(ui::DataProviderRequest* request, std::shared_ptr<ui::DataProviderDeferral> deferral,
                            std::shared_ptr<platform::StorageFile> file)
        : request_(request), deferral_(std::move(deferral)), file_(std::move(file)) {}
    ~CompositionShareHandler() override;
    void OnComplete() override;

private:
    ui::DataProviderRequest* request_;
    std::shared_ptr<ui::DataProviderDeferral> deferral_;
    std::shared_ptr<platform::StorageFile> file_;
};
// Encodes a composition into the share file on the pool and then completes
// the handler; a composition without pixels completes it as failed.
void WriteCompositionShare(std::unique_ptr<PixelBuffer> composed, const std::shared_ptr<platform::StorageFile>& file,
                           const std::shared_ptr<CompositionShareHandler>& handler);

template <class PageT, std::size_t P, std::size_t C, std::size_t I>
void WireCollageControls(PageT& page, ui::EventSubscriptions& subs, const PanelButton (&panels)[P],
                         const ClickHandler<PageT> (&clicks)[C], const ItemHandler<PageT> (&items)[I],
                         void (PageT::*open)(const std::string& panel, const std::string& anchor)) {
    PageT* p = &page;
    for (const auto& b : panels) {
        auto opener = [p, b, open](const ui::Inspectable&, ui::RoutedEventArgs&) { (p->*open)(b.panel, b.anchor); };
        if (!b.toggle) {
            subs += page.template FindName<ui::ButtonBase>(b.control)->Click.Subscribe(opener);
            continue;
        }
        auto toggle = page.template FindName<ui::ToggleButton>(b.control);
        subs += toggle->Checked.Subscribe(opener);
        subs += toggle->Unchecked.Subscribe([p, b](const ui::Inspectable&, ui::RoutedEventArgs&) {
            if (auto popup = p->template FindName<ui::Popup>(b.panel); popup->IsOpen()) popup->SetIsOpen(false);
        });
    }
    for (const auto& c : clicks)
        subs += page.template FindName<ui::ButtonBase>(c.control)->Click.Subscribe(
            [p, c](const ui::Inspectable&, ui::RoutedEventArgs&) { (p->*c.handler)(); });
    for (const auto& l : items)
        subs += page.template FindName<ui::GridView>(l.list)->ItemClick.Subscribe(
            [p, l](const ui::Inspectable&, ui::ItemClickEventArgs& a) { (p->*l.handler)(a.ClickedItem); });
}

template <class PageT, std::size_t N>
void WireCollagePanels(PageT& page, ui::EventSubscriptions& subs, const char* const (&panels)[N],
                       void (PageT::*border)(int32_t, double), void (PageT::*texture)(int32_t, double),
                       void (PageT::*closed)(const std::string&), void (PageT::*ok)()) {
    PageT* p = &page;
    auto slider = [&](const char* name, int32_t k, void (PageT::*handler)(int32_t, double)) {
        subs += page.template FindName<ui::Slider>(name)->ValueChanged.Subscribe(
            [p, k, handler](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& a) { (p->*handler)(k, a.NewValue); });
    };
    for (int32_t k = 0; k < 3; ++k) slider(kBorderSliders[k], k, border);
    for (int32_t k = 0; k < 4; ++k) slider(kTextureSliders[k], k, texture);
    for (const char* name : panels)
        subs += page.template FindName<ui::Popup>(name)->Closed.Subscribe(
            [p, closed, n = std::string(name)](const ui::Inspectable&, ui::EventArgs&) { (p->*closed)(n); });
    subs += page.template FindName<ui::ToggleButton>("okButton")->Checked.Subscribe(
        [p, ok](const ui::Inspectable&, ui::RoutedEventArgs&) { (p->*ok)(); });
    WireSavePrompt(page, subs);
}

}  // namespace Velmora_

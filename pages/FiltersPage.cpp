/*
 * Drives one page for five tools, each of which turns a tapped thumbnail into a history record and
 * a preview. Handlers change the page state (tool, effect id, level, flip bits, saved set text),
 * MakeEffectOperation builds a record from it, and one such record goes to the history and another
 * to the renderer. Finished renders come back through ShowPreviewResult, which fades between two
 * stacked images. The data source's busy flag goes up before a render and comes down once the
 * newest one has faded in or nothing was shown. OnArrived has to size the cells before the layout,
 * and the page is left when the closing animation completes.
 */
#include "pages/FiltersPage.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "Data/AddonsPageDataSource.h"
#include "app/Common/AppState.h"
#include "app/Replay.h"
#include "app/UiAccessors.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "content/AddonsMgr.h"
#include "effects/EffectsCatalog.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"
#include "pages/CatalogTitles.h"

namespace Velmora_ {

namespace {

// Compared with the ToolId of the page arguments. A tool outside these five gets no list from
// OnArrived and a null record from MakeEffectOperation.
constexpr int32_t kToolEffects = 9;
constexpr int32_t kToolFilters = 10;
constexpr int32_t kToolSketches = 11;
constexpr int32_t kToolFrames = 12;
constexpr int32_t kToolActionSets = 13;
constexpr int32_t kThumbnailBox = 176;
// Added to both sides of the thumbnail: one of 176 by 132 sits in a cell of 196 by 152.
constexpr int32_t kCellPadding = 20;
constexpr int32_t kMargin = 20;
constexpr int32_t kGroupCellWidth = 127;
// The bar of Home, the item's controls and OK, and the room it takes.
constexpr double kBarHeight = 56;
// The bar is centred in its room: 64 less 56 leaves 4 above it and 4 below.
constexpr double kBarRoom = 64;
constexpr double kGroupRowHeight = 48;

const char* const kGrids[] = {"filtersGridViewP", "filtersGridViewL", "filterGroupsGridViewP", "filterGroupsGridViewL"};

// Download progress and outcome on the pack's group of the effects lists;
// a failed download says so and offers the pack again.
class EffectsPackGroups final : public Data::IPackGroupListener {
public:
    // A key that no group carries is passed over, here and in ShowPackFailed, so a report for a
    // pack this catalogue does not list has no effect.
    void ShowPackProgress(const std::wstring& key, int percent) override {
        if (auto group = Group(key)) {
            group->SetProgressText(Data::PackProgressText(percent, true));
            group->SetProgressVisible(true);
        }
    }
    void ShowPackInstalled(const std::wstring& key) override {
        if (auto source = Data::EffectsPageDataSource::TryGetInstance()) source->MarkAddonGroupInstalled(key);
    }
    void ShowPackFailed(const std::wstring& key) override {
        if (auto group = Group(key)) {
            // The offer comes back with the reason instead of "Downloading...".
            group->SetDescription(Data::kPackFailedText);
            group->SetProgressVisible(false);
            // OnGroupItemClick starts a download only while this status is collapsed, so hiding it
            // is what allows another attempt.
            group->SetInstallStatusVisibility(ui::Visibility::Collapsed);
            group->SetDescriptionVisibility(ui::Visibility::Visible);
        }
    }

private:
    // Asks for the data source without creating one: a report that arrives when there is none ends
    // in a null group.
    static Data::EffectsPageDataGroupPtr Group(const std::wstring& key) {
        auto source = Data::EffectsPageDataSource::TryGetInstance();
        return source ? source->FindGroupById(key) : nullptr;
    }
};

}  // namespace

// One value for all instances, readable through ControlsExtent(). OnArrived sets it to 0 for the
// saved sets and to 135 for the other tools, sketches included, so the layout also asks
// HasGroupList before it adds this width.
float FiltersPage::controlsExtent_ = 135.0f;

FiltersPage::FiltersPage() : ToolPage("pages/FiltersPage.xaml") {
    auto slider = Named<ui::Slider>("filterLevelSlider");
    // The slider handles pointer events itself, so an ordinary subscription would not see the
    // release. The final true asks for events already marked handled. Listening to the release
    // rather than to value changes gives one record and one render per drag.
    slider->AddHandler(
        slider->PointerReleased,
        [this](const ui::Inspectable&, ui::PointerRoutedEventArgs&) {
            if (auto source = Source()) source->SetIsBusy(true);
            level_ = static_cast<int32_t>(Named<ui::Slider>("filterLevelSlider")->Value());
            PushAndRender();
        },
        true);
    for (int bit = 0; bit < 2; ++bit)
        Named<ui::Button>(bit == 0 ? "effectFlipH" : "effectFlipV")->Click +=
            [this, bit](const ui::Inspectable&, ui::RoutedEventArgs&) {
                if (auto source = Source()) source->SetIsBusy(true);
                // Bit 0 is the horizontal flip and bit 1 the vertical one. Exclusive or toggles
                // one and leaves the other: from 1, a tap on effectFlipV gives 1 ^ 2 = 3, and a
                // tap on effectFlipH then gives 2.
                flip_ ^= 1 << bit;
                PushAndRender();
            };
    Named<ui::Button>("okButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnOkClick(); };
    Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { CancelAndClose(); };
    Named<ui::Button>("deleteButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { OnDeleteClick(); };
    for (const char* name : {"filtersGridViewP", "filtersGridViewL"})
        Named<ui::ListViewBase>(name)->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
            OnFilterItemClick(std::dynamic_pointer_cast<Data::EffectsPageDataItem>(e.ClickedItem));
        };
    for (const char* name : {"filterGroupsGridViewP", "filterGroupsGridViewL"})
        Named<ui::ListViewBase>(name)->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
            OnGroupItemClick(std::dynamic_pointer_cast<Data::EffectsPageDataGroup>(e.ClickedItem));
        };
    for (const char* name : {"animOpenFiltersL", "animOpenFiltersP"})
        Named<ui::Storyboard>(name)->Completed += [this](const ui::Inspectable&, ui::EventArgs&) { OnPanelOpened(); };
    // The way back to the editor hangs on the closing animation, so OK and cancel both go through
    // ClosePanel instead of returning directly.
    for (const char* name : {"animCloseFiltersL", "animCloseFiltersP"})
        Named<ui::Storyboard>(name)->Completed += [](const ui::Inspectable&, ui::EventArgs&) { ReturnToEditor(); };
    for (const char* name : {"animSelectFirstFilter", "animSelectSecondFilter"})
        Named<ui::Storyboard>(name)->Completed += [this](const ui::Inspectable&, ui::EventArgs&) {
            // Busy until the newest render has faded in.
            if (IsRenderPending()) return;
            if (auto source = Source()) source->SetIsBusy(false);
        };
}

// A page dropped without being left stops listening too.
FiltersPage::~FiltersPage() {
    if (packListener_) Data::UnregisterPackGroupListener(packListener_.get());
}

// Builds a new record from the current fields on each call and changes nothing, so callers must
// set the id, level, flip or set text first.
morvex::OperationPtr FiltersPage::MakeEffectOperation() const {
    switch (toolId_) {
        case kToolEffects: {
            const morvex::EffectLevelFlip levelFlip{level_, flip_};
            return morvex::CEffect::Create(effectId_, &levelFlip);
        }
        case kToolFilters:
        case kToolSketches:
            // Filters and sketches share the list that AllFilters returns, so the catalogue is
            // asked about the id itself. A sketch picked under either tool becomes a CSketch
            // record, and any other id a CFilter record.
            if (morvex::EffectsCatalog::GetInstance().IsSketch(effectId_))
                return morvex::CSketch::Create(effectId_, level_);
            return morvex::CFilter::Create(effectId_, level_);
        case kToolFrames: {
            // A frame chosen here carries only its id; the other fields keep their defaults, and
            // level and flip play no part.
            morvex::FrameParams p;
            p.id = effectId_;
            return morvex::CFrame::Create(p);
        }
        case kToolActionSets: return morvex::CActionSet::Create(actionSetXml_);
        default: return nullptr;
    }
}

// The common path for a changed level or flip. Callers raise the busy flag first, and with no
// record to render no fade would lower it, so that case lowers it here.
void FiltersPage::PushAndRender() {
    auto record = MakeEffectOperation();
    if (!record) {
        if (auto source = Source()) source->SetIsBusy(false);
        return;
    }
    PushRecord(record);
    // The renderer gets a record of its own, not the object just handed to the history.
    RenderPreview(MakeEffectOperation());
}

// A square canvas counts as landscape, the same way ClosePanel decides, so the opening and closing
// animations belong to the same strip.
bool FiltersPage::Portrait() {
    auto canvas = Named("canvas");
    return canvas->Width() < canvas->Height();
}

// The order matters: the tool id decides the lists and the slider range, the thumbnail size gives
// the cell size, LayoutPage needs both, and OpenPanel needs the rectangle LayoutPage computes.
void FiltersPage::OnArrived() {
    auto window = ui::Window::Peek();
    auto canvas = Named("canvas");
    if (window) {
        canvas->SetWidth(window->Bounds().Width);
        canvas->SetHeight(window->Bounds().Height);
    }
    auto source = Source();
    toolId_ = Args().ToolId;
    controlsExtent_ = toolId_ == kToolActionSets ? 0.0f : 135.0f;
    auto groups = std::dynamic_pointer_cast<ui::CollectionViewSource>(FindResource("filterGroupsViewSource"));
    if (source && groups) {
        switch (toolId_) {
            case kToolEffects: groups->SetSource(source->AllEffects()); break;
            case kToolFilters:
            case kToolSketches: groups->SetSource(source->AllFilters()); break;
            case kToolFrames: groups->SetSource(source->AllFrames()); break;
            case kToolActionSets: groups->SetSource(source->AllActionSet()); break;
            default: break;
        }
    }
    // Effects and sketches read their level in -50..50; a filter's level pass
    // takes -100..100.
    auto slider = Named<ui::Slider>("filterLevelSlider");
    const double range = toolId_ == kToolFilters ? 100 : morvex::kMaxEffectLevel;
    slider->SetMinimum(-range);
    slider->SetMaximum(range);
    // Saved sets are one list; the sketches are one group of their own.
    if (!HasGroupList()) {
        Named("filterGroupsGridViewL")->SetVisibility(ui::Visibility::Collapsed);
        Named("filterGroupsGridViewP")->SetVisibility(ui::Visibility::Collapsed);
    }
    const auto& state = AppState::Instance();
    std::pair<int32_t, int32_t> size{state.sourceImage.width, state.sourceImage.height};
    // Starts from the source size and lets the history adjust it, so that thumbnails take the
    // shape of the edited picture, for instance after a crop.
    ComputeHistoryResultSize(state.history, size);
    FitSize(size.first, size.second, kThumbnailBox, kThumbnailBox, &thumbWidth_, &thumbHeight_, false);
    cellWidth_ = thumbWidth_ + kCellPadding;
    cellHeight_ = thumbHeight_ + kCellPadding;
    PrepareCells();
    const bool portrait = Portrait();
    LayoutPage(portrait);
    OpenPanel(portrait);

    // One listener serves both kinds of pack. The page keeps it so that OnLeaving or the
    // destructor can unregister it.
    packListener_ = std::make_shared<EffectsPackGroups>();
    for (int32_t kind : {morvex::kAddonEffects, morvex::kAddonFrames}) Data::RegisterPackGroupListener(kind, packListener_);

    // The worker holds the page only weakly, so a page closed during loading can go away. The data
    // source is held by a shared pointer and outlives the call to StartLoading.
    std::weak_ptr<ToolPage> weak = Self();
    auto dispatcher = window ? window->Dispatcher() : nullptr;
    ThreadPoolRunAsync([weak, dispatcher, source] {
        if (source) source->StartLoading(dispatcher);
        if (!dispatcher) return;
        // Lists and page elements belong to the UI thread, so the rest is queued there once
        // StartLoading has returned. A page that is gone or cancelled by then is left alone.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak] {
            auto page = std::static_pointer_cast<FiltersPage>(weak.lock());
            if (!page || page->IsCancelled()) return;
            page->BuildThumbnailBase();
            page->SelectInitialGroup();
        });
    });
}

// Tells both the layout and OnArrived whether a group list takes room. Saved sets and sketches
// show only the thumbnails.
bool FiltersPage::HasGroupList() const { return toolId_ != kToolActionSets && toolId_ != kToolSketches; }

// Thumbnail cells take the thumbnail's size with its title under it; titles
// too wide for their cell end in an ellipsis.
void FiltersPage::PrepareCells() {
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("thumbTitleFit"))) {
        // Titles get the cell's width less 8: a cell of 196 leaves 188 for the text.
        fit->SetWidth(cellWidth_ - 8);
        // Items the catalogue gives no name are numbered in their group.
        const std::wstring kind = toolId_ == kToolEffects ? L"Effect" : toolId_ == kToolSketches ? L"Sketch"
                                  : toolId_ == kToolFrames  ? L"Frame"
                                  : toolId_ == kToolActionSets ? L"Set" : L"Filter";
        fit->SetFallback(NumberedInSelectedGroup(kind));
    }
    if (auto fit = std::dynamic_pointer_cast<TitleFitConverter>(FindResource("groupTitleFit"))) {
        fit->SetWidth(kGroupCellWidth - 8);
        fit->SetFallback(BuiltInGroupTitle);
    }
    for (const char* name : {"filtersGridViewP", "filtersGridViewL"}) {
        auto list = Named<ui::ListViewBase>(name);
        // Drops the handler of an earlier call before adding a new one; otherwise each further
        // call would leave one more handler sizing the same cells. On the first call the map
        // supplies an empty token.
        list->ContainerContentChanging -= cellTokens_[name];
        cellTokens_[name] = SizeThumbnailCells(*list, thumbWidth_, thumbHeight_, kCellPadding);
    }
}

// The chosen group and the chosen item are the lists' selection (the
// accent-framed cells).
void FiltersPage::MarkChoice() {
    // Both orientations' lists are marked, so a rotated page shows the same choice. If the
    // selected group does not hold the chosen item, the thumbnail selection is cleared.
    auto source = Source();
    if (!source) return;
    auto group = source->SelectedGroup();
    for (const char* name : {"filterGroupsGridViewP", "filterGroupsGridViewL"})
        Named<ui::ListViewBase>(name)->SetSelectedItem(group);
    Data::EffectsPageDataItemPtr chosen;
    // A tapped item is known by its unique id, while a re-edited record brings only an effect id,
    // so either may match. An effect id of 0 means nothing chosen and is not compared. The loop
    // runs to the end, so of several matches the last one is marked.
    if (group && (!itemUniqueId_.empty() || effectId_ != 0))
        for (const auto& item : group->Items()->Items())
            if (item->UniqueId() == itemUniqueId_ ||
                (effectId_ != 0 && std::wcstol(item->EffectId().c_str(), nullptr, 10) == effectId_))
                chosen = item;
    for (const char* name : {"filtersGridViewP", "filtersGridViewL"})
        Named<ui::ListViewBase>(name)->SetSelectedItem(chosen);
}

// Replays the edits on a thumbnail-sized buffer, which the data source then uses as the picture
// under its thumbnails. It needs the thumbnail size from OnArrived.
void FiltersPage::BuildThumbnailBase() {
    auto source = Source();
    if (!source) return;
    auto& state = AppState::Instance();
    // Works on a copy because the index may be moved back below, and the real history must keep
    // its position. With a current index of 2, a re-edit replays up to index 1.
    morvex::OperationHistory copy(state.history);
    // The thumbnails of a re-edit show the picture before the edited record.
    if (Args().IsReEdit && copy.GetCurrentIndex() >= 0) copy.SetCurrentIndex(copy.GetCurrentIndex() - 1);
    morvex::OperationList records;
    copy.GetOperationsFromFirst(records);
    // The data source takes the buffer over.
    auto base = std::make_unique<PixelBuffer>();
    FitSizeForOperations(*base, state.sourceImage, records, thumbWidth_, thumbHeight_);
    ReplayOperations(nullptr, base.get(), nullptr, copy);
    source->SetCurrentPixels(base.release(), state.pixelsFlag);
}

// Runs after loading has been started, as it takes the first group of the tool's list.
void FiltersPage::SelectInitialGroup() {
    auto source = Source();
    if (!source) return;
    // Clears any earlier selection first, so an empty list ends with no group selected.
    source->SelectGroup(nullptr);
    std::shared_ptr<Data::EffectsGroupVector> list;
    switch (toolId_) {
        case kToolEffects: list = source->AllEffects(); break;
        case kToolFilters: list = source->AllFilters(); break;
        case kToolFrames: list = source->AllFrames(); break;
        case kToolActionSets: list = source->AllActionSet(); break;
        case kToolSketches:
            // Sketches have no group list to tap, so their one group is looked up and selected
            // directly.
            if (auto sketches = source->GetSketchGroup()) {
                source->SelectGroup(sketches);
                Named<ui::ListViewBase>("filterGroupsGridViewL")->ScrollIntoView(sketches);
            }
            MarkChoice();
            return;
        default: return;
    }
    if (list && list->Size() > 0) source->SelectGroup(list->GetAt(0));
    MarkChoice();
}

void FiltersPage::PlacePicture(const ui::Rect& r) {
    auto scroll = Named("scrollViewer");
    scroll->SetCanvasLeft(r.X);
    scroll->SetCanvasTop(r.Y);
    scroll->SetWidth(r.Width);
    scroll->SetHeight(r.Height);
    for (const char* name : {"selectedImage1", "selectedImage2"}) {
        Named(name)->SetWidth(r.Width);
        Named(name)->SetHeight(r.Height);
    }
}

// Computes two places for the picture, fullRect_ with the strip away and reducedRect_ beside or
// above it, then places the strip and the bar. It reads the canvas size, the tool id and the cell
// size, so those must be current.
void FiltersPage::LayoutPage(bool portrait) {
    const PixelBuffer& image = AppState::Instance().renderedImage;
    auto canvas = Named("canvas");
    const double cw = canvas->Width(), ch = canvas->Height();
    const int32_t areaW = static_cast<int32_t>(cw) - 2 * kMargin, areaH = static_cast<int32_t>(ch) - 2 * kMargin;
    int32_t w = 0, h = 0;
    FitSize(image.width, image.height, areaW, areaH, &w, &h, true);
    fullRect_ = {cw / 2 - w / 2.0, ch / 2 - h / 2.0, double(w), double(h)};
    const char* strip = portrait ? "filtersStackPanelP" : "filtersStackPanelL";
    Named(portrait ? "filtersStackPanelL" : "filtersStackPanelP")->SetVisibility(ui::Visibility::Collapsed);
    Named(strip)->SetVisibility(ui::Visibility::Visible);
    const bool groups = HasGroupList();
    auto controls = Named("pageControls");
    controls->SetHeight(kBarHeight);
    if (!portrait) {
        // A column on the left: the groups, then a column of thumbnails; the
        // bar runs along the bottom of the room right of it.
        const double extent = cellWidth_ + (groups ? controlsExtent_ : 0.0);
        // On a canvas of 1366 by 768 with cells 196 wide and groups shown, the strip takes 196 +
        // 135 = 331. The margins leave 1326 by 728, so the picture gets 1326 - 331 = 995 by 728 -
        // 64 = 664.
        const int32_t freeW = areaW - static_cast<int32_t>(extent);
        const int32_t freeH = areaH - static_cast<int32_t>(kBarRoom);
        FitSize(image.width, image.height, freeW, freeH, &w, &h, true);
        reducedRect_ = {kMargin + extent + (freeW - w) / 2.0, kMargin + (freeH - h) / 2.0, double(w), double(h)};
        Named(strip)->SetCanvasLeft(0);
        Named(strip)->SetCanvasTop(0);
        Named(strip)->SetWidth(extent);
        Named(strip)->SetHeight(ch);
        Named("filterGroupsGridViewL")->SetWidth(controlsExtent_);
        Named("filtersGridViewL")->SetWidth(cellWidth_);
        for (const char* grid : {"filterGroupsGridViewL", "filtersGridViewL"}) Named(grid)->SetHeight(ch);
        controls->SetCanvasLeft(extent);
        controls->SetWidth(cw - extent);
        // Centres the bar in its room at the bottom edge: on a height of 768 the top is 768 - 64 +
        // 4 = 708.
        controls->SetCanvasTop(ch - kBarRoom + (kBarRoom - kBarHeight) / 2);
    } else {
        // A band at the bottom: the bar, the row of groups, the row of thumbnails.
        const double lists = cellHeight_ + (groups ? kGroupRowHeight : 0.0);
        const double extent =
            groups ? std::max<double>(cellHeight_ + controlsExtent_, lists + kBarRoom) : lists + kBarRoom;
        // With cells 152 high and groups, the lists need 152 + 48 = 200 and the bar 64, together
        // 264. The other term, 152 + 135 = 287, is larger and wins. Without groups the extent is
        // 152 + 64 = 216.
        const int32_t freeH = areaH - static_cast<int32_t>(extent);
        FitSize(image.width, image.height, areaW, freeH, &w, &h, true);
        reducedRect_ = {kMargin + (areaW - w) / 2.0, kMargin + (freeH - h) / 2.0, double(w), double(h)};
        // The bar takes the first 64 of the band and the lists start below it: on a height of 1366
        // with an extent of 287 the strip begins at 1143.
        const double stripTop = ch - extent + kBarRoom;
        Named(strip)->SetCanvasLeft(0);
        Named(strip)->SetCanvasTop(stripTop);
        Named(strip)->SetHeight(ch - stripTop);
        Named(strip)->SetWidth(cw);
        // Each list shows one whole row and scrolls.
        Named("filterGroupsGridViewP")->SetHeight(kGroupRowHeight - 4);
        Named("filterGroupsGridViewP")->SetMargin({0, 0, 0, 4});
        Named("filtersGridViewP")->SetHeight(cellHeight_);
        for (const char* grid : {"filterGroupsGridViewP", "filtersGridViewP"}) Named(grid)->SetWidth(cw);
        controls->SetCanvasLeft(0);
        controls->SetWidth(cw);
        controls->SetCanvasTop(ch - extent + (kBarRoom - kBarHeight) / 2);
    }
    // The slider takes what the bar leaves between Home, the buttons and OK.
    const double buttons = toolId_ == kToolEffects ? 2 * 56 + 8 : 0;
    // Effects also need room for two flip buttons, 2 * 56 + 8 = 120. A bar 400 wide then leaves
    // 400 - 144 - 120 - 16 = 120 for the slider. The limits of 80 and 320 keep it usable on a
    // narrow bar and short on a wide one.
    Named("filterLevelSlider")->SetWidth(std::clamp(controls->Width() - 2 * (56 + 16) - buttons - 16, 80.0, 320.0));
    // Leaves the picture at its full place. Callers that keep the strip open place reducedRect_
    // right afterwards.
    PlacePicture(fullRect_);
    Named("rightTopShadow")->SetCanvasLeft(cw - Named("rightTopShadow")->Width());
    Named("bottomShadow")->SetCanvasTop(ch - Named("bottomShadow")->Height());
}

// The strip slides in and the picture moves to the room the strip leaves.
void FiltersPage::OpenPanel(bool portrait) {
    PlacePicture(reducedRect_);
    Named<ui::Storyboard>(portrait ? "animOpenFiltersP" : "animOpenFiltersL")->Begin();
}

// Moves the picture back to the full rectangle of the last layout and starts the closing
// animation, whose end returns to the editor.
void FiltersPage::ClosePanel() {
    Named("bottomShadow")->SetVisibility(ui::Visibility::Collapsed);
    Named("filterControls")->SetVisibility(ui::Visibility::Collapsed);
    auto canvas = Named("canvas");
    const bool landscape = canvas->Height() <= canvas->Width();
    PlacePicture(fullRect_);
    Named<ui::Storyboard>(landscape ? "animCloseFiltersL" : "animCloseFiltersP")->Begin();
}

// Portrait and LayoutPage both read the canvas, so it takes the window's size first. The strip is
// placed without running its opening animation again, which would also run OnPanelOpened and
// reload a re-edited record over the user's changes.
void FiltersPage::OnLayoutChanged() {
    auto window = ui::Window::Peek();
    auto canvas = Named("canvas");
    if (window) {
        canvas->SetWidth(window->Bounds().Width);
        canvas->SetHeight(window->Bounds().Height);
    }
    const bool portrait = Portrait();
    LayoutPage(portrait);
    PlacePicture(reducedRect_);
    Named("filterControls")->SetVisibility(ui::Visibility::Visible);
    Named("bottomShadow")->SetVisibility(ui::Visibility::Visible);
}

void FiltersPage::ShowControls() {
    Named("filterControls")->SetVisibility(ui::Visibility::Visible);
    Named("bottomShadow")->SetVisibility(ui::Visibility::Visible);
    Named("okButton")->SetVisibility(ui::Visibility::Visible);
}

// Resets the page state to the tapped item, pushes its record and starts the preview. The fields
// have to be set before MakeEffectOperation, which reads them.
void FiltersPage::OnFilterItemClick(const Data::EffectsPageDataItemPtr& item) {
    if (!item) return;
    if (auto source = Source()) source->SetIsBusy(true);
    itemUniqueId_ = item->UniqueId();
    actionSetXml_ = item->Xml();
    // Text that does not start with a number gives 0, the value the page treats as no effect
    // chosen.
    effectId_ = static_cast<int32_t>(std::wcstol(item->EffectId().c_str(), nullptr, 10));
    // Effects start at the top of their -50..50 range, the other tools in the middle of theirs. An
    // earlier item's level and flips do not carry over.
    level_ = toolId_ == kToolEffects ? 50 : 0;
    flip_ = 0;
    auto record = MakeEffectOperation();
    if (record) PushRecord(record);
    // Moving the slider from code starts no second render, because the page reacts only to a
    // pointer release.
    Named<ui::Slider>("filterLevelSlider")->SetValue(level_);
    if (toolId_ == kToolEffects) {
        Named("effectFlipH")->SetVisibility(ui::Visibility::Visible);
        Named("effectFlipV")->SetVisibility(ui::Visibility::Visible);
    }
    if (toolId_ != kToolFrames && toolId_ != kToolActionSets)
        Named("filterLevelSlider")->SetVisibility(ui::Visibility::Visible);
    if (toolId_ == kToolActionSets) Named("deleteButton")->SetVisibility(ui::Visibility::Visible);
    if (record) {
        RenderPreview(MakeEffectOperation());
    } else if (auto source = Source()) {
        source->SetIsBusy(false);
    }
    MarkChoice();
    ShowControls();
}

// A tap on the group already selected does nothing. Any other group is selected, even when its
// pack is not installed or there is no connection; the download only adds progress to it.
void FiltersPage::OnGroupItemClick(const Data::EffectsPageDataGroupPtr& group) {
    auto source = Source();
    if (!group || !source || group == source->SelectedGroup()) return;
    const std::string key = WideToNarrow(group->UniqueId());
    // A visible install status means a download has been started, so selecting the group again
    // during it does not request the pack twice.
    if (group->IsAddonItem() && !morvex::CAddonsMgr::GetInstance().IsInstalled(key) &&
        group->InstallStatusVisibility() == ui::Visibility::Collapsed) {
        if (!HasInternetAccess()) {
            if (auto popup = FindName<ui::Popup>("messageCheckInternetAccess")) popup->SetIsOpen(true);
        } else if (auto addons = Data::AddonsPageDataSource::GetInstance()) {
            addons->DownloadAddon(group->UniqueId());
            group->SetDescription(L"Downloading...");
            group->SetInstallStatusVisibility(ui::Visibility::Visible);
            group->SetDescriptionVisibility(ui::Visibility::Collapsed);
            group->SetProgressVisible(true);
        }
    }
    source->SelectGroup(group);
    MarkChoice();
}

// The two images take turns. The new bitmap goes into the one behind, which is then raised and
// faded in over the old preview, so the picture does not blink between results. firstImageOnTop_
// records which of them holds the newest result.
void FiltersPage::ShowPreviewResult(const ui::WriteableBitmapPtr& bitmap) {
    auto source = Source();
    if (!source) return;
    auto first = Named("selectedImage1"), second = Named("selectedImage2");
    if (firstImageOnTop_) {
        firstImageOnTop_ = false;
        source->SetSelectedImage2(bitmap);
        first->SetCanvasZIndex(1);
        second->SetCanvasZIndex(2);
        // Transparent before the animation starts, or the new picture would show at full strength
        // for a moment.
        second->SetOpacity(0);
        Named<ui::Storyboard>("animSelectSecondFilter")->Begin();
    } else {
        firstImageOnTop_ = true;
        source->SetSelectedImage1(bitmap);
        first->SetCanvasZIndex(2);
        second->SetCanvasZIndex(1);
        first->SetOpacity(0);
        Named<ui::Storyboard>("animSelectFirstFilter")->Begin();
    }
}

// Lowers the busy flag for a newest render without a fade; when a fade is running, its completion
// handler does that.
void FiltersPage::OnNewestRenderDone() {
    // A newest render that showed nothing (it failed) has no fade to wait for.
    if (Named<ui::Storyboard>("animSelectFirstFilter")->IsRunning() ||
        Named<ui::Storyboard>("animSelectSecondFilter")->IsRunning())
        return;
    if (auto source = Source()) source->SetIsBusy(false);
}

// Ignored while busy, so a choice cannot be confirmed before its preview is shown. With nothing
// chosen the page closes and isChanged stays as it was.
void FiltersPage::OnOkClick() {
    auto source = Source();
    if (source && source->IsBusy()) return;
    // Saved action sets carry no effect id: their record is what was chosen.
    const bool chosen = effectId_ != 0 || (toolId_ == kToolActionSets && !actionSetXml_.empty());
    if (chosen) {
        if (source) {
            source->SetCurrentPixels(nullptr, AppState::Instance().pixelsFlag);
            // The newest preview may be in the second image. Copying it over leaves SelectedImage1
            // with the chosen result in both cases.
            if (!firstImageOnTop_) source->SetSelectedImage1(source->SelectedImage2());
        }
        AppState::Instance().isChanged = true;
    }
    ClosePanel();
}

void FiltersPage::FirstImageInFront() {
    auto first = Named("selectedImage1"), second = Named("selectedImage2");
    first->SetCanvasZIndex(2);
    second->SetCanvasZIndex(1);
    first->SetOpacity(1.0);
    second->SetOpacity(0.0);
}

void FiltersPage::ShowRenderedImage() {
    if (auto source = Source()) source->SetSelectedImage1(BitmapOf(AppState::Instance().renderedImage));
    FirstImageInFront();
}

// Marks the page cancelled first, so the startup work still queued for the UI thread does nothing.
// The picture goes back to the rendered image before the strip closes.
void FiltersPage::CancelAndClose() {
    MarkCancelled();
    ShowRenderedImage();
    ClosePanel();
}

// Deleting the last saved set leaves nothing to pick, so the page closes as on cancel. Otherwise
// it stays open with the picture and history put back and no set chosen.
void FiltersPage::OnDeleteClick() {
    auto source = Source();
    if (!source) return;
    source->DeleteActionSet(itemUniqueId_);
    if (!source->ActionSetIsExist()) {
        CancelAndClose();
        return;
    }
    // Takes the record pushed for the deleted set out again by restoring the history from the
    // snapshot.
    AppState::Instance().history.Assign(HistorySnapshot());
    // OnOkClick counts a non-empty text as a choice, so clearing it keeps the deleted set from
    // being confirmed.
    actionSetXml_.clear();
    Named("deleteButton")->SetVisibility(ui::Visibility::Collapsed);
    Named("okButton")->SetVisibility(ui::Visibility::Collapsed);
    ShowRenderedImage();
    // Has to agree with the stacking ShowRenderedImage has just set, so that the next preview goes
    // into the image behind.
    firstImageOnTop_ = true;
}

// Loads an edited record into the page state once the strip is open. It pushes and renders
// nothing: the controls take the record's values and the first image stays in front. For a new
// edit it returns at once.
void FiltersPage::OnPanelOpened() {
    if (!Args().IsReEdit || !Args().Operation) return;
    const morvex::IOperation& record = *Args().Operation;
    auto source = Source();
    switch (toolId_) {
        case kToolFilters:
        case kToolSketches: {
            // The tool id does not tell which of the two kinds the record is, so the filter
            // payload is tried first and then the sketch payload.
            const auto* p = morvex::PayloadIf<morvex::CFilter>(record);
            if (!p) p = morvex::PayloadIf<morvex::CSketch>(record);
            if (p) {
                effectId_ = p->id;
                level_ = p->level;
            }
            break;
        }
        case kToolEffects:
            if (const auto* p = morvex::PayloadIf<morvex::CEffect>(record)) {
                effectId_ = p->id;
                level_ = p->level;
                flip_ = p->flip;
            }
            Named("effectFlipH")->SetVisibility(ui::Visibility::Visible);
            Named("effectFlipV")->SetVisibility(ui::Visibility::Visible);
            break;
        case kToolFrames:
            if (const auto* p = morvex::PayloadIf<morvex::CFrame>(record)) effectId_ = p->id;
            break;
        case kToolActionSets:
            Named("deleteButton")->SetVisibility(ui::Visibility::Visible);
            if (const auto* p = morvex::PayloadIf<morvex::CActionSet>(record)) actionSetXml_ = p->xml;
            break;
        default: break;
    }
    // The group is looked up by the effect id just read, and MarkChoice then finds the item in it.
    // Sketches and saved sets keep the group SelectInitialGroup chose.
    if (source && (toolId_ == kToolEffects || toolId_ == kToolFilters || toolId_ == kToolFrames)) {
        if (auto group = source->FindGroupOfEffect(std::to_wstring(effectId_))) source->SelectGroup(group);
    }
    MarkChoice();
    if (toolId_ != kToolFrames && toolId_ != kToolActionSets) {
        Named("filterLevelSlider")->SetVisibility(ui::Visibility::Visible);
        Named<ui::Slider>("filterLevelSlider")->SetValue(level_);
    }
    ShowControls();
    firstImageOnTop_ = true;
    FirstImageInFront();
}

// Detaches the page from what outlives it: the pack reports and the data source's collections.
// Resetting the listener keeps the destructor from unregistering it a second time.
void FiltersPage::OnLeaving() {
    if (packListener_) Data::UnregisterPackGroupListener(packListener_.get());
    packListener_.reset();
    for (const char* name : kGrids) Named<ui::ListViewBase>(name)->SetItemsSource(nullptr);
}

}  // namespace Velmora_

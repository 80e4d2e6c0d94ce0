// Coming to and leaving the collage page, and the photos reaching its slots.
#include "pages/PicFramesPage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Data/AddonsPageDataSource.h"
#include "app/App.h"
#include "Data/EffectsPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/ShareSupportPage.h"
#include "app/UiAccessors.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageSaving.h"
#include "bridge/OperationImages.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "content/AddonsMgr.h"
#include "content/AssetCatalogs.h"
#include "pages/CollageCellDrawing.h"
#include "pages/CollagePageSupport.h"
#include "pages/PackGroups.h"
#include "platform/Threading.h"

namespace Velmora_ {

// Life cycle.

void PicFramesPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    FindName<ui::UIElement>("appBarClipboard")->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::UIElement>("clipboardButton")->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::UIElement>("mainPicframeImage")->SetVisibility(ui::Visibility::Visible);
    // OnNavigatedFrom reads these flags to decide whether the collage is kept. One left over from
    // an earlier visit would keep a collage that should be dropped.
    leavingForEditor_ = leavingForFinal_ = leavingForCamera_ = false;
    // Dropping old subscriptions first keeps a repeated arrival from running each handler twice.
    // The handlers capture the page directly, so they are also dropped on leaving.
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

    // Subscribed once per visit: the token is cleared on leaving. The handler holds the page
    // weakly, so a request neither keeps the page alive nor reaches one that is gone.
    if (!shareToken_) {
        shareManager_ = ui::DataTransferManager::GetForCurrentView();
        auto weak = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
        shareToken_ = shareManager_->DataRequested += [weak](const ui::Inspectable&, ui::DataRequestedEventArgs& args) {
            if (auto p = weak.lock()) p->OnDataRequested(args);
        };
    }

    // The parameter may be a package or a string, and the cast gives null for anything but a
    // package.
    package_ = std::dynamic_pointer_cast<CollageOpenPackage>(e.Parameter);
    auto& c = Collage();
    // Tested before the null check on package_, because a resume request is a string and would
    // otherwise start a new collage.
    if (ui::Unbox<std::wstring>(e.Parameter).value_or(L"") == kResumeComposition) {
        ResumeStoredComposition();
        return;
    }
    if (!package_) {
        NewCollage();
        return;
    }
    // Cells that lost their element (a fresh collage state) get this page's.
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        AdoptCellElement(c.slots[i], ImageBorderAt(i));
        if (!c.slots[i].HasPixels()) ImageBorderAt(i)->SetBackground(placeholder_);
    }
    // The collage state outlives the page, so coming back from saving needs no decoding, just the
    // controls and cells shown again.
    if (package_->FromSavePage) {
        FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
        RestoreArrangement();
        return;
    }
    if (!package_->FromCamera) {
        if (package_->ForSelectedCell) {
            RestoreArrangement();
            // The selection can be -1, as InitializeCollage sets it, so the range is checked
            // before the slot is read.
            const int32_t cell = c.selectedCell;
            if (cell >= 0 && cell < kCollageSlotCount && !c.slots[cell].source)
                LoadCellPhoto(cell, package_->ImageName);
            return;
        }
        StartNewCollageFromPackage();
        return;
    }
    RestoreArrangement();
    // A camera visit that brought no file ends with the restored arrangement. Otherwise the first
    // file goes to the selected cell or to the next free one, as the package says.
    if (!package_->Files().empty()) {
        if (package_->ForSelectedCell)
            ReplaceSelectedPhoto(package_->Files().front());
        else
            AddPhotos(package_->Files().front());
    }
}

// Rebuilds a stored collage in two stages: settings and slot transforms at once, the pixels later
// from a worker. ShowResumedPhotos finishes the job back on the dispatcher.
void PicFramesPage::ResumeStoredComposition() {
    std::string reason;
    auto stored = LoadComposition(&reason);
    if (!stored || stored->kind != CompositionKind::Collage) {
        // A store that cannot be read is dropped: the page starts afresh.
        ForgetComposition();
        NewCollage();
        return;
    }
    auto& c = Collage();
    // Stays set across the background decoding and is cleared in ShowResumedPhotos.
    resuming_ = true;
    // Clears what the slots held and attaches this page's elements, so it has to precede the
    // stored values written below.
    ResetSlots(true);
    TakeStoredSettings(c, stored->settings);
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        const StoredSlot& s = stored->slots[i];
        if (s.source.empty()) continue;
        const std::filesystem::path path(s.source);
        std::error_code ec;
        // The error_code form reports an unreadable path as false instead of throwing, and the
        // slot then simply stays empty.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        auto& slot = c.slots[i];
        slot.source = std::make_shared<platform::StorageFile>(path, path.parent_path(), true);
        slot.scale = s.scale;
        slot.panX = s.panX;
        slot.panY = s.panY;
        slot.rotation = s.rotation;
        // Only a free collage needs its boxes stored. In a template layout the cell positions are
        // computed again from the percentages.
        if (c.isFreeCollage) {
            auto cell = ImageBorderAt(i);
            cell->SetCanvasLeft(s.left);
            cell->SetCanvasTop(s.top);
            cell->SetWidth(s.width);
            cell->SetHeight(s.height);
            cell->SetCanvasZIndex(s.z);
        }
    }
    // A colour or texture fill needs no picture here. For kind 2 the picture comes either from the
    // stored copy or from its path.
    if (c.fillKind == 2) {
        if (stored->ownBackground)
            LoadStoredBackground(c.backgroundImage);
        else if (!c.backgroundPath.empty())
            RenderFillLayer(c.backgroundPath);
    }
    isUnchanged_ = false;
    SetBusy(true);
    // The jobs are gathered before the worker starts, so the worker reads files from its own list
    // and leaves the slots alone.
    std::vector<std::pair<int32_t, std::shared_ptr<platform::StorageFile>>> jobs;
    for (int32_t i = 0; i < kCollageSlotCount; ++i)
        if (c.slots[i].source) jobs.emplace_back(i, std::static_pointer_cast<platform::StorageFile>(c.slots[i].source));
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, jobs] {
        // Shared ownership passes the decoded pixels from the worker to the dispatcher callback
        // without copying the buffers.
        auto decoded = std::make_shared<std::vector<std::pair<int32_t, PixelBuffer>>>();
        for (const auto& [slot, file] : jobs) {
            PixelBuffer pixels;
            std::pair<int32_t, int32_t> size;
            // A file that fails to decode, or decodes to an empty size, is left out of the list,
            // which is how the callback recognises it.
            if (LoadOrientedImageLocked(file, kCollagePhotoBound, pixels, &size) && pixels.pixels && pixels.width > 0 &&
                pixels.height > 0)
                decoded->emplace_back(slot, std::move(pixels));
        }
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, decoded, jobs] {
            // The slots are filled before the page is looked up, because the collage state belongs
            // to the program and not to this page. A page opened later can then still show the
            // photos.
            auto& c = Collage();
            std::vector<int32_t> loaded;
            for (auto& [i, pixels] : *decoded) {
                auto& s = c.slots[i];
                s.width = pixels.width;
                s.height = pixels.height;
                // The cast makes the multiplication run in size_t, so a large photo cannot
                // overflow 32 bits. The count is in pixels, not bytes.
                s.pixels.assign(pixels.pixels, pixels.pixels + static_cast<std::size_t>(s.width) * s.height);
                loaded.push_back(i);
            }
            // A photo that is gone leaves its cell empty.
            for (const auto& [i, file] : jobs)
                if (std::find(loaded.begin(), loaded.end(), i) == loaded.end()) c.slots[i].source.reset();
            auto p = page.lock();
            // With the page gone its SetBusy cannot be called, so the busy state is cleared
            // directly.
            if (!p) {
                ClearCollageBusy();
                return;
            }
            p->ShowResumedPhotos(std::move(loaded));
        });
    });
}

// Takes the slots that decoded and puts them on screen with their stored values. The stored zoom,
// pan and tilt must survive this, so neither branch works them out anew.
void PicFramesPage::ShowResumedPhotos(std::vector<int32_t> loaded) {
    auto& c = Collage();
    if (c.isFreeCollage) {
        // Each photo lies in its stored box, tilted and zoomed as it was.
        const double r = c.cornerRadius;
        for (int32_t i : loaded) {
            auto& slot = c.slots[i];
            auto cell = ImageBorderAt(i);
            cell->SetBorderThickness(ui::Thickness(c.innerBorder));
            cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
            auto brush = MakePhotoBrush(slot);
            auto t = std::make_shared<ui::CompositeTransform>();
            // Zoom belongs to the brush and tilt to the cell, as two separate transforms. Both
            // turn about the centre of the cell, so changing one does not shift the other.
            t->ScaleX = t->ScaleY = slot.scale;
            t->CenterX = cell->Width() / 2;
            t->CenterY = cell->Height() / 2;
            if (brush) brush->transform = t;
            cell->SetBackground(brush);
            auto rt = std::make_shared<ui::CompositeTransform>();
            rt->CenterX = cell->Width() / 2;
            rt->CenterY = cell->Height() / 2;
            rt->Rotation = slot.rotation;
            cell->SetRenderTransform(rt);
            cell->SetVisibility(ui::Visibility::Visible);
        }
    } else {
        // Each photo keeps its stored zoom and pan.
        LayoutFrames(true, false, loaded);
    }
    // Comes after the photos are placed, since it also puts the selection outline on the finished
    // cells.
    RestoreArrangement();
    resuming_ = false;
    SetBusy(false);
    NoteChange();
}

// Brings controls, fill, canvas and selection in line with the collage state without loading any
// photo. It serves both returning to the page and the end of a resume.
void PicFramesPage::RestoreArrangement() {
    auto& c = Collage();
    // The controls show the composition's settings; showing them changes nothing.
    restoring_ = true;
    ShowBorderSettings(*this, c);
    // Checks the button of the stored ratio and copies its tag to the Ratio label. If no button
    // matches, both stay as they are.
    for (const auto& [name, index] : kRatioButtons)
        if (index == c.ratioIndex) {
            auto button = FindName<ui::RadioButton>(name);
            button->SetIsChecked(true);
            if (auto tag = button->Tag())
                FindName<ui::AppBarToggleButton>("Ratio")->SetLabel(ui::ValueTraits<std::wstring>::FromObject(tag));
        }
    restoring_ = false;
    // The colour is set even when a texture or picture is the fill, so the layer is right if the
    // user goes back to a plain colour.
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    UpdateFillLayers();
    ShowCanvasShadows();
    if (!c.isFreeCollage) {
        // Each photo keeps its zoom and pan in its cell.
        LayoutFrames(true, true, {});
        SetSeparatorThumbsHidden(false);
    } else {
        // The photos stay where the user left them.
        ApplyFreeCanvasSize();
        // A free collage has no separators to drag, and its move and zoom buttons are hidden with
        // them.
        for (int32_t i = 0; i < kCollageSlotCount; ++i) SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
        for (const char* name : {"moveFrameButton", "zoomInButton", "zoomOutButton"})
            FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Collapsed);
    }
    FollowSelection();
}

// Does the canvas and fill part of LayoutFrames but leaves the cells alone. Calling LayoutFrames
// here would put the photos back into the template's boxes.
void PicFramesPage::ApplyFreeCanvasSize() {
    auto& c = Collage();
    ComputeCanvasSize();
    const int32_t W = canvas_.width, H = canvas_.height;
    FindName<ui::UIElement>("externalBorderRect")->SetWidth(W);
    FindName<ui::UIElement>("externalBorderRect")->SetHeight(H);
    PlaceCanvas(W, H);
    UpdateFreeOuterFrame();
    if (c.fillKind == 1)
        RedrawTextureFill();
    else if (c.fillKind == 2)
        RedrawBackgroundFill();
}

// Called once the cells have their final place, so that the outline and the current frame's border
// match them.
void PicFramesPage::FollowSelection() {
    ShowSelection(Collage().selectedCell);
    UpdateCurrentFrameBorder();
}

void PicFramesPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    ClosePopups();
    // Both timers act on the page's cells or package, so they are stopped before either is given
    // up.
    blinkTimer_->Stop();
    templateWaitTimer_->Stop();
    auto main = FindName<ui::UIElement>("mainPicframeImage");
    main->SetVisibility(ui::Visibility::Collapsed);
    main->SetOpacity(1.0);
    // Going to the editor, the final page or the camera keeps the collage, because the user comes
    // back to it. Leaving any other way drops the stored composition and the slots, and the cells
    // get the placeholder back.
    if (!leavingForEditor_ && !leavingForFinal_ && !leavingForCamera_) {
        ForgetComposition();
        (void)ResetCollageSlots();
        for (int32_t i = 0; i < kCollageSlotCount; ++i) ImageBorderAt(i)->SetBackground(placeholder_);
    }
    visitSubscriptions_.clear();
    // Clearing the token after unsubscribing is what lets the next OnNavigatedTo subscribe again.
    if (shareManager_ && shareToken_) shareManager_->DataRequested -= shareToken_;
    shareToken_ = {};
    // OnTemplateWaitTick takes a null package as the sign that the wait is over.
    package_.reset();
    FindName<ui::ToggleButton>("okButton")->SetIsChecked(false);
}

// Replaces each slot by a fresh one, which drops its photo, pixels and transform values. With
// freshTransforms the cells also lose the tilt a free collage may have given them.
void PicFramesPage::ResetSlots(bool freshTransforms) {
    auto& c = Collage();
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        c.slots[i] = morvex::CollageSlot();
        auto cell = ImageBorderAt(i);
        // The fresh slot has no element, and LayoutFrames does nothing until the first slot has
        // one, so it is attached again here.
        c.slots[i].element = cell;
        cell->SetVisibility(ui::Visibility::Collapsed);
        cell->SetBackground(placeholder_);
        cell->SetBorderThickness(ui::Thickness(0));
        if (freshTransforms) cell->SetRenderTransform(std::make_shared<ui::CompositeTransform>());
        SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    }
}

// Puts the borders, ratio, colours and fill back to their defaults in the state. Apart from the
// ratio label, the blinking and the cell borders it changes nothing on screen, so callers refresh
// the fill and layout themselves.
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

// Starts an empty collage from the built-in template. The order matters: the layout is copied and
// the slots are attached before LayoutFrames runs, and the defaults are set before the fill layers
// are shown.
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
    // Must be cleared right after the button is checked, or the user's next ratio choice would be
    // taken for part of the reset.
    resettingRatio_ = false;
}

void PicFramesPage::StartNewCollageFromPackage() {
    // A one-cell template stands for a loaded catalogue. If it is not there yet, the page shows as
    // busy and the timer asks again.
    if (FindTemplateWithFrameCount(1)) {
        InitializeCollage(package_->Files(), package_->IsFreeCollage);
        return;
    }
    SetBusy(true);
    templateWaitTimer_->Start();
}

// Each tick ends in one of three ways: the package is gone and the wait stops, the catalogue is
// not ready and the timer goes on, or the collage is started.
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
        // A catalogue that cannot be built counts as built, since waiting longer would leave the
        // page busy for good.
        built = true;
    }
    if (!found && !built) return;
    // Stopped before the collage is started, so that a further tick cannot start it a second time.
    templateWaitTimer_->Stop();
    SetBusy(false);
    InitializeCollage(package_->Files(), package_->IsFreeCollage);
}

// Sets up a collage for the given files and hands the decoding to LoadSlots. Three files, for
// instance, get the first template with three frames and fill slots 0 to 2.
void PicFramesPage::InitializeCollage(const std::vector<std::shared_ptr<platform::StorageFile>>& files,
                                      bool freeCollage) {
    auto& c = Collage();
    ResetSlots(true);
    // The built-in template goes in first, so there is a valid layout even when the catalogue has
    // none for this number of files. It needs the elements that ResetSlots has just attached.
    ApplyTemplateText(std::wstring(kBuiltInCollageTemplate));
    ResetSettings();
    // No cell is selected while the photos load. LoadSlots selects the first one at the end,
    // unless the collage is free.
    c.selectedCell = -1;
    FindName<ui::Border>("colorRect")->SetBackground(std::make_shared<ui::SolidColorBrush>(c.fillColor));
    // Files beyond the number of slots are ignored.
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

// Decodes the sources already set in the given slots and lays them out together, so the page is
// refreshed once and not per photo. selectAfter is used only when the collage is not free.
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
        // A newly loaded photo starts at zoom 1, whereas ResumeStoredComposition keeps the stored
        // zoom.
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
                // Source, pixels and size go together, so that the slot counts as empty both where
                // source is tested and where HasPixels is.
                s.source.reset();
                s.pixels.clear();
                s.width = s.height = 0;
                if (p) p->ImageBorderAt(slot)->SetBackground(p->placeholder_);
            }
            if (!p) {
                ClearCollageBusy();
                return;
            }
            // If no photo could be decoded, the layout is not run again and the collage is not
            // marked as changed.
            if (!loaded.empty()) {
                p->LayoutFrames(true, true, loaded);
                p->isUnchanged_ = false;
            }
            if (!freeCollage) {
                // Has to be set before the thumbs are shown, because SetSeparatorThumbsHidden
                // keeps them collapsed in a free collage.
                c.isFreeCollage = false;
                p->SetSeparatorThumbsHidden(false);
                p->SelectCell(selectAfter);
            } else {
                // The template layout above has already run and given each cell a box, which
                // PlaceFreePhoto takes as its starting size and centre.
                p->EnterFreeCollage();
            }
            p->SetBusy(false);
        });
    });
}

// With a name, the slot gets the edited photo found under it; without one, its present source is
// decoded again. A name that leads to no file leaves the slot as it was.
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
    LoadOneSlot(cell);
}

// Decodes one slot's source in the background and reports to OnCellPhotoLoaded. The file is
// captured with the job, so the callback can tell whether the slot still waits for this photo.
void PicFramesPage::LoadOneSlot(int32_t cell) {
    auto file = std::static_pointer_cast<platform::StorageFile>(Collage().slots[cell].source);
    if (!file) return;
    SetBusy(true);
    auto page = std::weak_ptr<PicFramesPage>(std::static_pointer_cast<PicFramesPage>(SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([page, dispatcher, file, cell] {
        auto decoded = std::make_shared<PixelBuffer>();
        std::pair<int32_t, int32_t> size;
        const bool ok = LoadOrientedImageLocked(file, kCollagePhotoBound, *decoded, &size) && decoded->pixels &&
                        decoded->width > 0 && decoded->height > 0;
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [page, decoded, ok, file, cell] {
            auto& s = Collage().slots[cell];
            // A slot given another photo meanwhile waits for that one.
            if (s.source != file) return;
            // On failure the slot's pixels are not touched here. The page gets the result through
            // ok, and without a page the source is released below.
            if (ok) {
                s.width = decoded->width;
                s.height = decoded->height;
                s.pixels.assign(decoded->pixels, decoded->pixels + static_cast<std::size_t>(s.width) * s.height);
            }
            if (auto p = page.lock())
                p->OnCellPhotoLoaded(cell, ok);
            else if (!ok) {
                s.source.reset();
                ClearCollageBusy();
            } else
                ClearCollageBusy();
        });
    });
}

// Finds a cell for one more photo. A free collage takes the first empty slot. Otherwise the
// selected cell is used if it is empty, then the first empty cell of the template, and if all are
// full the template grows by one cell.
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
            // With three full cells this looks for a template with four frames and puts the photo
            // in slot 3. If there is none, the photo is not added and the layout stays.
            auto item = FindTemplateWithFrameCount(static_cast<std::size_t>(count) + 1);
            if (!item || !ApplyTemplateText(item)) return;
            target = count;
            AfterTemplateGrew();
        }
    } else {
        target = c.selectedCell;
    }
    // Reached with -1 when every slot of a free collage is taken.
    if (target < 0) return;
    c.slots[target].source = file;
    c.slots[target].scale = 1.0;
    LoadOneSlot(target);
}

// Follows a change to a template with another number of cells: closes the template list, marks the
// collage as changed and shows the thumbs for the new separators.
void PicFramesPage::AfterTemplateGrew() {
    FindName<ui::UIElement>("mainPicframeImage")->SetOpacity(1.0);
    PopupNamed("framesFlyout")->SetIsOpen(false);
    isUnchanged_ = false;
    UpdateFillLayers();
    SetSeparatorThumbsHidden(false);
    ShowCanvasShadows();
}

// Points the selected slot at another file and decodes it. The old pixels stay in the slot until
// the new ones arrive.
void PicFramesPage::ReplaceSelectedPhoto(const std::shared_ptr<platform::StorageFile>& file) {
    auto& c = Collage();
    if (!file || c.selectedCell < 0 || c.selectedCell >= kCollageSlotCount) return;
    c.slots[c.selectedCell].source = file;
    c.slots[c.selectedCell].scale = 1.0;
    LoadOneSlot(c.selectedCell);
}


// Fits a photo into its cell's current box, then shrinks or widens the cell to the photo plus its
// border, about the same centre. newBrush forces a new brush; otherwise an existing image brush is
// kept and only its transform replaced.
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
    // The border lies outside the photo: a fitted size of 200 x 150 with a border of 5 makes a
    // cell of 210 x 160.
    const double w = fw + 2.0 * b, h = fh + 2.0 * b;
    cell->SetWidth(w);
    cell->SetHeight(h);
    // Keeps the centre in place. A cell at left 100 and 300 wide has its centre at 250, so at a
    // new width of 210 it starts at 145.
    cell->SetCanvasLeft(oldLeft + oldW / 2 - w / 2);
    cell->SetCanvasTop(oldTop + oldH / 2 - h / 2);
    auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(cell->Background());
    if (newBrush || !brush) {
        brush = MakePhotoBrush(slot);
        cell->SetBackground(brush);
    }
    auto t = std::make_shared<ui::CompositeTransform>();
    slot.panX = slot.panY = 0;
    // The zoom is relative to the full decoded photo: 1600 pixels shown 200 wide give 0.125.
    slot.scale = static_cast<double>(fw) / slot.width;
    t->ScaleX = t->ScaleY = slot.scale;
    t->CenterX = w / 2;
    t->CenterY = h / 2;
    if (brush) brush->transform = t;
    const double r = c.cornerRadius;
    cell->SetCornerRadius(ui::CornerRadius{r, r, r, r});
    // The difference of two numbers from 0 to 29 gives a tilt from -29 to 29 degrees, with small
    // tilts more likely than large ones.
    const int first = std::rand() % 30;
    slot.rotation = first - std::rand() % 30;
    auto rt = std::make_shared<ui::CompositeTransform>();
    rt->CenterX = w / 2;
    rt->CenterY = h / 2;
    rt->Rotation = slot.rotation;
    cell->SetRenderTransform(rt);
    cell->SetVisibility(ui::Visibility::Visible);
}

// Turns the present cells into loose photos. Each starts from the box its cell has now and gets a
// new random tilt, so entering again arranges them afresh. Slots without a photo are hidden.
void PicFramesPage::EnterFreeCollage() {
    auto& c = Collage();
    c.isFreeCollage = true;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) PlaceFreePhoto(i, false);
    for (int32_t i = 0; i < kCollageSlotCount; ++i) SeparatorThumbAt(i)->SetVisibility(ui::Visibility::Collapsed);
    UpdateFreeOuterFrame();
}

void PicFramesPage::OnTemplateItemClick(const ui::Inspectable& clicked) {
    auto item = std::dynamic_pointer_cast<Data::PicFramesPageDataItem>(clicked);
    if (!item) return;
    auto& c = Collage();
    auto show = [this](bool visible) {
        for (const char* name : {"moveFrameButton", "zoomInButton", "zoomOutButton"})
            FindName<ui::UIElement>(name)->SetVisibility(visible ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    };
    // The free-collage item stands for a mode and not for a frame layout, so it is handled before
    // any template is parsed.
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
        // Pan, zoom and tilt were set for the old cell shape, or by the free collage, and would
        // not suit the new one.
        slot.panX = slot.panY = slot.rotation = 0;
        slot.scale = 1.0;
        auto t = std::make_shared<ui::CompositeTransform>();
        t->CenterX = cell->Width() / 2;
        t->CenterY = cell->Height() / 2;
        cell->SetRenderTransform(t);
        cell->SetBorderThickness(ui::Thickness(0));
        // Photos without a cell in the new template are dropped: going from five frames to three
        // empties slots 3 and 4.
        if (static_cast<std::size_t>(i) >= count) {
            slot.source.reset();
            slot.pixels.clear();
            slot.width = slot.height = 0;
            cell->SetBackground(placeholder_);
        }
    }
    isUnchanged_ = false;
    UpdateFillLayers();
    // All slots count as changed, so each photo is drawn anew for its new cell. LayoutFrames
    // passes over those without pixels.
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
    // The targets are copied and cleared before anything else, so a picker closed without a choice
    // does not steer the next pick to the wrong place.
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

void PicFramesPage::ClosePopups(const ui::PopupPtr& keep) { ClosePanelsLater(*this, kCollagePanels, keep); }

void PicFramesPage::StopBlinking() {
    blinkTimer_->Stop();
    // A tick may have stopped with the border at 5, so the thickness is set back to 0 for each
    // cell.
    for (int32_t i = 0; i < kCollageSlotCount; ++i) ImageBorderAt(i)->SetBorderThickness(ui::Thickness(0));
}

// Switches the border between 0 and 5 on each cell except the selected one. With no selection (-1)
// all of them blink.
void PicFramesPage::OnBlinkTick() {
    const int32_t selected = Collage().selectedCell;
    for (int32_t i = 0; i < kCollageSlotCount; ++i) {
        if (i == selected) continue;
        auto cell = ImageBorderAt(i);
        cell->SetBorderThickness(cell->BorderThickness() == ui::Thickness(0) ? ui::Thickness(5) : ui::Thickness(0));
    }
}

void PicFramesPage::OnWindowSizeChanged() {
    // Comes first, because the canvas size below is computed from the free area this measures.
    ComputeWorkArea();
    FitOpenMessageBoxes(*this);
    auto& c = Collage();
    if (!c.isFreeCollage)
        LayoutFrames(true, false);
    else
        ApplyFreeCanvasSize();
    // The canvas has moved or changed size by now, so the selection outline has to be placed
    // again.
    FollowSelection();
    ClosePopups();
}

}  // namespace Velmora_

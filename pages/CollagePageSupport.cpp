/*
 * Holds the steps collage pages share: laying out canvas and cells, opening and closing panels,
 * choosing fills, and passing on the finished composition. Work on the page goes through elements
 * found by name, so the markup must provide them, while choices are kept in the CollageState. A
 * chosen colour, texture or background is first read from the list item and then stored or loaded.
 * The finished picture can become the editor's current image, or be written to a file and shared
 * through CompositionShareHandler, which ends the share request however the save went. Slow work
 * runs away from the main thread and comes back through the main dispatcher.
 */
#include "pages/CollagePageSupport.h"

#include <algorithm>

#include "Data/BrushDataSource.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/PicFramesPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "app/MessageBoxes.h"
#include "app/ShareSupportPage.h"
#include "app/UiAccessors.h"
#include "bridge/ImageSaving.h"
#include "bridge/OperationImages.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "content/AssetCatalogs.h"
#include "pages/CollageCellDrawing.h"
#include "pages/PackGroups.h"
#include "pages/PicFramesPage.h"
#include "platform/Threading.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace {

// Reads two hex digits starting at the given position: "7f" gives 7 * 16 + 15 = 127. A result lies
// between 0 and 255, so -1 can stand for text that is too short or has another character.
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

// Without a window a size of 480 x 800 is assumed, so layout code can still calculate.
std::pair<double, double> WindowSize() {
    auto window = ui::Window::Peek();
    const ui::Rect bounds = window ? window->Bounds() : ui::Rect{0, 0, 480, 800};
    return {bounds.Width, bounds.Height};
}

}  // namespace

bool ParseTemplate(const std::wstring& xml, PicFramesTemplate& record) {
    return Data::ParseTemplateText(WideToNarrow(xml), record);
}

void ComputeCollageWorkArea(ui::Page& page, int32_t& availableWidth, int32_t& availableHeight) {
    const auto [w, h] = WindowSize();
    // The bar is not part of the picture's room: the canvas never lies under it.
    auto bar = page.FindName("appBar");
    // A hidden or absent bar takes no room. With a visible bar of 80 in a 480 x 800 window the
    // area is 440 x 680, as 40 is kept free in each direction.
    const double barHeight = bar && bar->Visibility() == ui::Visibility::Visible ? bar->Height() : 0;
    availableWidth = static_cast<int32_t>(w - 40);
    availableHeight = static_cast<int32_t>(h - barHeight - 40);
}

void PlaceCollageCanvas(ui::Page& page, int32_t marginLeft, int32_t marginTop, int32_t availableWidth,
                        int32_t availableHeight, int32_t W, int32_t H) {
    auto main = page.FindName<ui::UIElement>("mainPicframeImage");
    // Centres the canvas in the work area: W 300 in 440 available with a left margin of 20 gives
    // 20 + 70 = 90. The halving is in integers, so an odd rest loses half a pixel.
    main->SetCanvasLeft(marginLeft + (availableWidth - W) / 2);
    main->SetCanvasTop(marginTop + (availableHeight - H) / 2);
    main->SetWidth(W);
    main->SetHeight(H);
    auto left = page.FindName<ui::UIElement>("selectedImageLeftShadow");
    left->SetHeight(H);
    // The shadows are placed by margins that depend on the canvas size: the right one starts at W
    // and the bottom one at H. They have to be set again whenever the canvas changes size.
    left->SetMargin({-17, 10, 0, 0});
    auto right = page.FindName<ui::UIElement>("selectedImageRightShadow");
    right->SetHeight(H);
    right->SetMargin({static_cast<double>(W), 10, 0, 0});
    auto bottom = page.FindName<ui::UIElement>("selectedImageBottomShadow");
    bottom->SetWidth(W);
    bottom->SetMargin({0, static_cast<double>(H), 0, 0});
}

// Frames and layout cells belong together by index, while the frame's id chooses the slot: frame 0
// with id 2 puts cells[0] into slots[2]. Frames whose id is outside slotCount, or whose slot has
// no element, are passed over, so slotCount must not exceed the slots that exist.
void PlaceCollageCells(CollageState& c, const CollageLayout& layout, int32_t slotCount) {
    const double r = c.cornerRadius;
    for (std::size_t i = 0; i < c.layout.frames.size() && i < layout.cells.size(); ++i) {
        const int32_t id = c.layout.frames[i].id;
        if (id < 0 || id >= slotCount) continue;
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
}

// Gives the slot a new element that looks and lies like the one it replaces. The old element is
// fetched before the assignment, since afterwards the slot no longer leads to it. With no old
// element, the same one or a null one there is nothing to carry over. A property that a page sets
// on its cells has to be in this list to survive the change.
void AdoptCellElement(morvex::CollageSlot& slot, const std::shared_ptr<ui::Border>& cell) {
    auto old = SlotElement(slot);
    slot.element = cell;
    if (!old || old == cell || !cell) return;
    cell->SetCanvasLeft(old->CanvasLeft());
    cell->SetCanvasTop(old->CanvasTop());
    cell->SetWidth(old->Width());
    cell->SetHeight(old->Height());
    cell->SetCanvasZIndex(old->CanvasZIndex());
    cell->SetBorderThickness(old->BorderThickness());
    cell->SetBorderBrush(old->BorderBrush());
    cell->SetCornerRadius(old->CornerRadius());
    cell->SetRenderTransform(old->RenderTransform());
    cell->SetBackground(old->Background());
    cell->SetVisibility(old->Visibility());
}

void WireSavePrompt(ui::Page& page, ui::EventSubscriptions& subs) {
    // The handler keeps a plain pointer to the page, so the subscription must not outlive the
    // page.
    auto* p = &page;
    subs += page.FindName<ui::Popup>("messageSave")->Closed.Subscribe([p](const ui::Inspectable&, ui::EventArgs&) {
        // A false result leaves for the start page and drops the composition; a true one stays
        // here.
        if (!p->FindName<MessageSave>("messageSaveWindow")->GetResult()) ReturnToStartPage();
    });
}

void ShowBorderSettings(ui::Page& page, const CollageState& c) {
    // The order has to match kBorderSliders: inner border, outer border, corner radius.
    const double values[] = {static_cast<double>(c.innerBorder), static_cast<double>(c.outerBorder),
                             static_cast<double>(c.cornerRadius)};
    for (int32_t k = 0; k < 3; ++k) page.FindName<ui::Slider>(kBorderSliders[k])->SetValue(values[k]);
}

void FitOpenMessageBoxes(ui::Page& page) {
    for (const char* name : {"inProgPage", "messageSave", "messageCheckInternetAccess"}) {
        auto popup = page.FindName<ui::Popup>(name);
        // Closed boxes are skipped. An open popup is fitted if its child is a MessageBoxBase.
        if (popup->IsOpen())
            if (auto box = std::dynamic_pointer_cast<MessageBoxBase>(popup->Child())) box->FitToWindow();
    }
}

// Resets just the flag and needs no page, which lets the share handler call it after a save. The
// progress popup that SetCollageBusy opens is not touched here.
void ClearCollageBusy() {
    try {
        Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(false);
    } catch (const std::exception&) {
        // no template data source: nothing shows the flag
    }
}

void SetCollageBusy(ui::Page& page, bool busy) {
    try {
        Data::PicFramesPageDataSource::GetInstance()->SetIsBusy(busy);
    } catch (const std::exception&) {
        // no template data source: the overlay below still shows it
    }
    // Outside the try block, so the popup follows busy even when the flag could not be set.
    page.FindName<ui::Popup>("inProgPage")->SetIsOpen(busy);
}

std::shared_ptr<ui::ImageBrush> MakePlaceholderBrush() {
    auto brush = std::make_shared<ui::ImageBrush>();
    brush->imageSource = std::make_shared<ui::BitmapImage>(kEmptyCellPicture);
    brush->stretch = ui::Stretch::Fill;
    return brush;
}

// Brings the selected cell to the top and closes the gap it leaves, so the others keep their
// order. With z-indexes 15, 17 and 18 and the first selected, the others become 16 and 17 and the
// selected one 18. This relies on 18 being the highest index among the cells: one that has it
// already counts as topmost.
void RaiseSelectedCell(CollageState& c, int32_t selected, int32_t count) {
    if (selected < 0 || selected >= count) return;
    auto cell = SlotElement(c.slots[selected]);
    if (!cell) return;
    const int32_t z = cell->CanvasZIndex();
    if (z == 18) return;
    for (int32_t i = 0; i < count; ++i) {
        if (i == selected) continue;
        auto other = SlotElement(c.slots[i]);
        if (other && other->CanvasZIndex() > z) other->SetCanvasZIndex(other->CanvasZIndex() - 1);
    }
    cell->SetCanvasZIndex(18);
}

// Sizes a panel and its lists to the width w and prepares its opening animation. This must run
// before the storyboard begins, because the start value is written here. Names that are not
// handled below leave the panel as it is.
void SizeCollagePanel(ui::Page& page, const std::string& name, int32_t w) {
    auto popup = page.FindName<ui::Popup>(name);
    auto content = popup->Child();
    auto setSize = [&](double cw, double ch) {
        if (!content) return;
        content->SetWidth(cw);
        content->SetHeight(ch);
    };
    auto slideFrom = [&](const char* storyboard, const char* animation) {
        // The animation starts at minus the panel's width, so the value has to follow w each time.
        // A missing storyboard or animation is skipped and the panel keeps its size.
        if (auto sb = std::dynamic_pointer_cast<ui::Storyboard>(page.FindObject(storyboard)))
            if (auto a = sb->FindAnimation(animation)) a->From = -w;
    };
    if (name == "framesFlyout") {
        setSize(w, 120);
        page.FindName<ui::UIElement>("framesGridView")->SetWidth(w - 4);
        page.FindName<ui::UIElement>("framesGridView")->SetHeight(116);
        slideFrom("animOpenFrames", "animOpenFramesFrom");
    } else if (name == "colorsFlyout") {
        setSize(w, 120);
        page.FindName<ui::UIElement>("colorsGridView")->SetWidth(w - 4);
        page.FindName<ui::UIElement>("colorsGridView")->SetHeight(116);
        slideFrom("animOpenColor", "animOpenColorFrom");
    } else if (name == "texturesFlyout" || name == "backgroundsFlyout") {
        const bool tex = name == "texturesFlyout";
        // The two lists below are 135 and 100 high and together fill 235 of these 239.
        setSize(w, 239);
        auto items = page.FindName<ui::UIElement>(tex ? "textureGridView" : "backgroundGridView");
        items->SetWidth(w - 4);
        items->SetHeight(100);
        auto groups = page.FindName<ui::UIElement>(tex ? "textureGroupsGridView" : "backgroundGroupsGridView");
        groups->SetWidth(w - 4);
        groups->SetHeight(135);
        slideFrom(tex ? "animOpenTextures" : "animOpenBackgrounds", tex ? "animOpenTexturesFrom" : "animOpenBackgroundsFrom");
        // Packs installed since the lists were filled show their pictures.
        try {
            auto brushes = ::Data::BrushDataSource::GetInstance();
            if (tex) {
                // The catalogue is rebuilt before its items are read, otherwise new packs would be
                // missing. Going through FindOrAdd lets this run at each opening without listing a
                // known entry twice.
                morvex::TextureCatalog::GetInstance().Rebuild();
                for (const auto& entry : morvex::TextureCatalog::GetInstance().GetItems())
                    brushes->FindOrAddTexture(NarrowToWide(entry.name));
            } else {
                morvex::BackgroundCatalog::GetInstance().Rebuild();
                for (const auto& entry : morvex::BackgroundCatalog::GetInstance().GetItems())
                    brushes->FindOrAddBackground(NarrowToWide(entry.name));
            }
        } catch (const std::exception&) {
            // no brush catalogue: the lists keep what they show
        }
    } else if (name == "fillToolsFlyout") {
        // Kind 1 is the texture fill set by TakeTextureItem. It alone shows the transform button,
        // for which the panel is 90 wider.
        const bool texture = Collage().fillKind == 1;
        if (content) content->SetWidth(texture ? 484 : 394);
        page.FindName<ui::UIElement>("FillTextureTransform")
            ->SetVisibility(texture ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    }
}

// Places a panel above its anchor, or at the given top, centred on the anchor and moved back
// inside the window's sides. An anchor at 400 with width 60 and a panel of 200 give 430 - 100 =
// 330; in a window of 480 that would reach 530, so left becomes 280. Without an anchor the panel
// is centred in the window and top is ignored. The content's size is read here, so
// SizeCollagePanel has to come first.
void PlaceCollagePanel(const ui::PopupPtr& popup, const ui::UIElementPtr& anchor, std::optional<double> top) {
    const auto [ww, wh] = WindowSize();
    auto content = popup->Child();
    const double pw = content ? content->Width() : 0, ph = content ? content->Height() : 0;
    double left = (ww - pw) / 2, y = (wh - ph) / 2;
    if (anchor) {
        const ui::Rect a = GetElementBounds(anchor);
        y = top ? *top : a.Y - ph;
        left = a.X + a.Width / 2 - pw / 2;
        if (left < 0) left = 0;
        if (left + pw > ww) left = ww - pw;
    }
    popup->SetHorizontalOffset(left);
    popup->SetVerticalOffset(y);
}

// Closes the named popups in a later turn of the main dispatcher, except the one to keep. The page
// is held weakly, so a page that is gone by then is simply skipped. The names are captured as a
// pointer, not copied: the array has to live until the callback has run, as a static one does.
void ClosePanelsLater(ui::Page& page, const char* const* names, std::size_t count, const ui::PopupPtr& keep) {
    auto weak = std::weak_ptr<ui::Page>(std::static_pointer_cast<ui::Page>(page.SharedThis()));
    auto dispatcher = platform::CoreDispatcher::Main();
    if (!dispatcher) return;
    (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [weak, keep, names, count] {
        auto p = weak.lock();
        if (!p) return;
        for (std::size_t i = 0; i < count; ++i) {
            auto popup = p->FindName<ui::Popup>(names[i]);
            if (popup->IsOpen() && popup != keep) popup->SetIsOpen(false);
        }
    });
}

void BeginStoryboard(ui::Page& page, const char* name) {
    // PanelStoryboard returns null for a panel it does not know, so its result can be passed in
    // unchecked.
    if (!name) return;
    if (auto storyboard = std::dynamic_pointer_cast<ui::Storyboard>(page.FindObject(name))) storyboard->Begin();
}

// Maps a panel to the storyboard that opens it; the frames and mirror panels share one. The
// returned pointer is a string literal and stays valid.
const char* PanelStoryboard(const std::string& panel) {
    static const std::pair<const char*, const char*> table[] = {
        {"framesFlyout", "animOpenFrames"},
        {"mirrorFlyout", "animOpenFrames"},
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
        if (panel == p) return s;
    return nullptr;
}

// Unchecks the button that belongs to a closed panel, so that it does not look pressed. Panels
// outside the table have no button to release and nothing happens.
void ReleasePanelToggle(ui::Page& page, const std::string& panel) {
    static const std::pair<const char*, const char*> toggles[] = {{"framesFlyout", "Collage"},
                                                                  {"mirrorFlyout", "MirrorTemplate"},
                                                                  {"ratioPopup", "Ratio"},
                                                                  {"freeCollageBorderToolsFlyout", "Border"},
                                                                  {"fillToolsFlyout", "Fill"}};
    for (const auto& [p, toggle] : toggles)
        if (panel == p) page.FindName<ui::ToggleButton>(toggle)->SetIsChecked(false);
}

// Reads a colour from an item's Title in the form #AARRGGBB: "#80FF0000" gives alpha 128 and red
// 255. The alpha digits are required: "#FF0000" is too short for the pair at position 7 and gives
// no colour. An item that is not bindable leaves the title empty and ends the same way.
std::optional<platform::Color> ParseColourItem(const ui::Inspectable& item) {
    auto bindable = std::dynamic_pointer_cast<ui::BindableBase>(item);
    std::wstring title;
    if (bindable)
        if (auto t = bindable->GetPropertyValue("Title")) title = ui::ValueTraits<std::wstring>::FromObject(t);
    const int a = HexByte(title, 1), r = HexByte(title, 3), g = HexByte(title, 5), b = HexByte(title, 7);
    if (title.empty() || title[0] != L'#' || a < 0 || r < 0 || g < 0 || b < 0) return std::nullopt;
    return platform::Color{static_cast<uint8_t>(a), static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                           static_cast<uint8_t>(b)};
}

void SetTextureSetting(CollageState& c, int32_t which, double value) {
    switch (which) {
        case 0: c.textureOffsetX = static_cast<float>(value); break;
        case 1: c.textureOffsetY = static_cast<float>(value); break;
        // The scale arrives in percent and applies to both axes, so 150 is stored as 1.5; the
        // other settings are stored unconverted.
        case 2: c.textureScaleX = c.textureScaleY = static_cast<float>(value / 100); break;
        default: c.textureAngle = static_cast<float>(value); break;
    }
}

// Records the choice without drawing; TextureFillBrush makes the picture from the stored path. An
// item of another type leaves the state unchanged.
bool TakeTextureItem(CollageState& c, const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return false;
    c.texturePath = entry->Title();
    c.fillKind = 1;
    return true;
}

bool TakeBackgroundItem(CollageState& c, const ui::Inspectable& item) {
    auto entry = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
    if (!entry) return false;
    const std::wstring path = entry->Title();
    c.fillKind = 2;
    // Choosing the shown picture again does not load it a second time, but a picture whose load
    // failed has no pixels and is tried again. RenderFillLayer writes into Collage(), so c has to
    // be that same state.
    if (path != c.backgroundPath || !c.backgroundImage.pixels) {
        c.backgroundPath = path;
        RenderFillLayer(path);
    }
    return true;
}

void ShowPackGroup(ui::Page& page, const ui::Inspectable& clicked, bool textures) {
    auto group = std::dynamic_pointer_cast<::Data::BrushDataGroup>(clicked);
    if (!group) return;
    OpenBrushPackGroup(group, textures ? L"Textures" : L"Backgrounds", textures,
                       page.FindName<ui::Popup>("messageCheckInternetAccess"));
    page.FindName<ui::GridView>(textures ? "textureGridView" : "backgroundGridView")->SetItemsSource(group->Items());
}

void PlaceFillLayers(ui::Page& page, std::initializer_list<const char*> names, int32_t W, int32_t H) {
    for (const char* name : names) {
        auto layer = page.FindName<ui::Border>(name);
        layer->SetCanvasLeft(0);
        layer->SetCanvasTop(0);
        // An empty radius squares the corners, so the layer fills the canvas right into them.
        layer->SetCornerRadius({});
        layer->SetWidth(W);
        layer->SetHeight(H);
    }
}

void RenderFillLayer(const std::wstring& path) {
    auto& c = Collage();
    // The old picture is dropped before loading, so a failure leaves no background instead of one
    // that does not match the path.
    c.backgroundImage = PixelBuffer();
    PixelBuffer picture;
    auto file = PictureFile(path);
    std::pair<int32_t, int32_t> size;
    if (file && LoadOrientedImageLocked(file, 0, picture, &size) && picture.pixels)
        c.backgroundImage = std::move(picture);
}

// Decodes on a pool thread, then goes back to the main dispatcher, where the collage state is
// changed and done is called. The callback runs on failure too, with false, and the earlier
// background then stays. The fill kind is not set here, so the caller has to do that when done
// reports success.
void LoadBackgroundPictureFile(const std::shared_ptr<platform::StorageFile>& file, std::function<void(bool)> done) {
    auto dispatcher = platform::CoreDispatcher::Main();
    (void)platform::ThreadPool::Instance().RunAsync([dispatcher, file, done] {
        // Shared, because the buffer has to outlive the pool task until the main thread takes its
        // pixels.
        auto picture = std::make_shared<PixelBuffer>();
        std::pair<int32_t, int32_t> size;
        const bool ok = file && LoadOrientedImageLocked(file, 1024, *picture, &size) && picture->pixels;
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [picture, ok, done] {
            if (ok) {
                auto& c = Collage();
                // With the path cleared below, choosing the earlier catalogue picture again counts
                // as a change and TakeBackgroundItem loads it anew.
                c.backgroundImage = std::move(*picture);
                // The catalogue picture is no longer the one shown.
                c.backgroundPath.clear();
            }
            done(ok);
        });
    });
}

// Makes the composed picture the editor's source image, with an empty history and a preview of the
// canvas size. The pixels are moved out of composed, so the caller must not use them afterwards.
// Both composed and file must be non-null, so a null result of WriteCompositionFile has to be
// caught before the call.
void MakeCompositionCurrent(std::shared_ptr<PixelBuffer> composed, const std::shared_ptr<platform::StorageFile>& file,
                            int32_t canvasWidth, int32_t canvasHeight) {
    auto& s = AppState::Instance();
    {
        // The history is emptied under its own lock, so nobody who takes that lock sees it half
        // reset.
        std::lock_guard<std::recursive_mutex> lock(s.history.GetLock());
        s.history.Clear();
        s.history.SetCurrentIndex(-1);
        s.history.SetFirstIndex(0);
    }
    s.sourceImage = std::move(*composed);
    // The preview buffer is reused when its size already fits. With a canvas side of 0 or less it
    // stays empty, and the model is then given no image.
    if (!s.renderedImage.pixels || s.renderedImage.width != canvasWidth || s.renderedImage.height != canvasHeight) {
        s.renderedImage.Free();
        if (canvasWidth > 0 && canvasHeight > 0) s.renderedImage.Allocate(canvasWidth, canvasHeight);
    }
    if (s.renderedImage.pixels) PixelBuffer::CopyScaledTo(s.sourceImage, s.renderedImage);
    if (auto model = ::Data::EffectsPageDataSource::TryGetInstance())
        model->SetSelectedImage1(s.renderedImage.pixels
                                     ? ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(s.renderedImage))
                                     : nullptr);
    s.localImageFile = file;
    s.origImagePath = file->Path();
    // Either separator ends the folder part, so "pics/a.jpg" gives "a.jpg"; a path without one is
    // taken whole.
    const auto slash = s.origImagePath.find_last_of(L"\\/");
    s.imageName = slash == std::wstring::npos ? s.origImagePath : s.origImagePath.substr(slash + 1);
    s.savedImagePath.clear();
    s.localImageFileName.clear();
}

std::shared_ptr<platform::StorageFile> WriteCompositionFile(const PixelBuffer& composed) {
    try {
        // The name is fixed and an existing file is replaced, so the folder holds one composition
        // and each call overwrites the one before.
        auto file = CreateFileSync(platform::ApplicationData::Current().TemporaryFolder(), L"collage.jpg",
                                   platform::CreationCollisionOption::ReplaceExisting);
        if (file && EncodeToFile(*file, platform::BitmapEncoder::JpegEncoderId, composed.pixels, composed.width,
                                 composed.height, 1.0f, 72.0, 72.0, nullptr))
            return file;
    } catch (const std::exception&) {
        // reported to the caller as no file
    }
    return nullptr;
}

void OfferCompositionShare(ui::DataRequestedEventArgs& args, std::function<void(ui::DataProviderRequest&)> provide) {
    auto& data = *args.Request->Data;
    data.Properties.Title = L"Collage";
    data.Properties.Description = L"Collage has been edited in " + platform::Package::Current().DisplayName();
    // Just the kind of data is announced here; provide delivers the file when the share target
    // asks for it.
    data.SetDataProvider(ui::StandardDataFormats::StorageItems, std::move(provide));
}

std::shared_ptr<platform::StorageFile> CreateCompositionShareFile() {
    std::wstring extension;
    {
        auto& settings = AppSettings::Instance();
        // The lock covers reading the encoder and ends with this block, so it is not held while
        // the file is created.
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        extension = SaveExtensionOf(settings.EncoderId());
    }
    try {
        return CreateFileSync(platform::ApplicationData::Current().TemporaryFolder(), L"collage" + extension,
                              platform::CreationCollisionOption::ReplaceExisting);
    } catch (const std::exception&) {
        return nullptr;  // the request then completes without data
    }
}

// Covers a handler dropped before OnComplete ran, as the request would otherwise stay open.
// OnComplete resets the deferral, so it is not completed twice.
CompositionShareHandler::~CompositionShareHandler() {
    if (deferral_) deferral_->Complete();
}

void CompositionShareHandler::OnComplete() {
    // The file has to be set before the deferral is completed, because completing tells the target
    // that the data is ready. After a failed save the request completes without data.
    if (Succeeded() && request_ && file_) request_->SetData({file_});
    if (deferral_) deferral_->Complete();
    deferral_.reset();
    request_ = nullptr;
    if (auto dispatcher = platform::CoreDispatcher::Main())
        (void)dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [] { ClearCollageBusy(); });
}

void WriteCompositionShare(std::unique_ptr<PixelBuffer> composed, const std::shared_ptr<platform::StorageFile>& file,
                           const std::shared_ptr<CompositionShareHandler>& handler) {
    // Nothing to save is reported through the same OnComplete as a failed save, so the request
    // still ends and the busy flag is cleared.
    if (!composed || !composed->pixels || !file) {
        handler->SetSucceeded(false);
        handler->OnComplete();
        return;
    }
    // release() gives the buffer away to the save, so nothing here may use or free it afterwards.
    SaveImageToFileAsync(file, composed.release(), handler, false);
}

}  // namespace Velmora_

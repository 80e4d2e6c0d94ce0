/*
 * Turns taps on tiles and group headers into pickers or page changes, while a timer refreshes the
 * recent tiles and changes the background. A tap that needs a picker sets a flag and ends there;
 * the continuation call reads the flag to choose the page. File lookup and filtering run on the
 * pool and post their results to the UI thread, where shown_ tells whether the page is still in
 * front. With animations on, the timer rests from its tick until the new frame has faded in. What
 * OnNavigatedTo attaches, OnNavigatedFrom takes off again.
 */
#include "app/StartPage.h"

#include <atomic>

#include "Data/EffectsPageDataSource.h"
#include "Data/StartPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "app/Common/FileNaming.h"
#include "app/Common/NavigationArgs.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/AlgorithmW.h"
#include "bridge/ImageLoading.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"
#include "bridge/ToolWrappers.h"
#include "content/AddonsMgr.h"
#include "operations/FileNames.h"
#include "operations/Variant.h"
#include "platform/Diagnostics.h"
#include "platform/ui/Binding.h"

namespace Velmora_ {

namespace {

constexpr int64_t kSlideInterval = 30'000'000;  // 3 s in 100-ns ticks
constexpr const wchar_t* kBackgroundAsset = L"Assets/editorBackground.jpg";

// Index of the next entry in kBackgroundCycle, shared by the whole process, so a new StartPage
// goes on where the last one stopped. Atomic because it is advanced on pool threads. It may equal
// the array's size after the last entry; the next reader wraps it.
std::atomic<int> g_cyclePosition{0};

// Gives null when the data source throws, so callers need just one null test and the page works
// without effects data.
std::shared_ptr<::Data::EffectsPageDataSource> Effects() {
    try {
        return ::Data::EffectsPageDataSource::TryGetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Turns a failure to get the data into null in the same way; each use on the page then skips its
// step.
std::shared_ptr<Data::StartPageDataSource> StartData() {
    try {
        return Data::StartPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Queues work for the UI thread. Without a dispatcher the work is dropped, so nothing may count on
// it having run.
void PostToUiThread(std::function<void()> work) {
    if (auto dispatcher = GetUIDispatcher()) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(work));
}

// Run takes a completion handler, but the background render simply goes on after the call, so this
// one has nothing to do.
struct NoCompletion : IOnCompleteHandler {
    void OnComplete() override {}
};

}  // namespace

// ---- selector ----

const ui::TypeInfo& StartItemSelector::StaticType() {
    static ui::TypeInfo t = [] {
        ui::TypeInfo t("StartItemSelector", &ui::DataTemplateSelector::StaticType(),
                       [] { return std::make_shared<StartItemSelector>(); });
        // One helper registers all five templates: the pointer to member picks the field that the
        // named property reads and writes. A new template needs a field, a line here and a case in
        // SelectTemplate.
        auto add = [&t](const char* name, ui::DataTemplatePtr StartItemSelector::*member) {
            ui::AddProperty<StartItemSelector, ui::DataTemplatePtr>(
                t, name, [member](StartItemSelector& s) { return s.*member; },
                [member](StartItemSelector& s, ui::DataTemplatePtr v) { s.*member = std::move(v); });
        };
        add("PicframesTemplate", &StartItemSelector::PicframesTemplate);
        add("RecentTemplateAnimationFade", &StartItemSelector::RecentTemplateAnimationFade);
        add("RecentTemplate", &StartItemSelector::RecentTemplate);
        add("EmptyTemplate", &StartItemSelector::EmptyTemplate);
        add("PlaceholderTemplate", &StartItemSelector::PlaceholderTemplate);
        return t;
    }();
    return t;
}

// The order of the tests decides. Tool tiles and placeholders are settled before the images are
// looked at, since they would otherwise fall into the image cases. After that, a tile with neither
// image gives 3, one with just OrigImage gives 2, and one whose Image is set gives 1.
int StartTemplateIndexFor(const Data::StartPageDataItem& item) {
    if (item.UniqueId() == L"Browse Item" || item.UniqueId() == L"Camera Item") return 0;
    if (item.IsFileFromPictures() && item.Description() == L"placeholder") return 4;
    if (item.IsPicframe() || item.IsFreeCollage() || item.IsMirror()) return 0;
    if (!item.Image() && !item.OrigImage()) return 3;
    if (!item.Image()) return 2;
    return 1;
}

ui::DataTemplatePtr StartItemSelector::SelectTemplate(const ui::Inspectable& item, const ui::UIElementPtr&) {
    auto tile = std::dynamic_pointer_cast<Data::StartPageDataItem>(item);
    // Items of another type, such as a group, get no template from here.
    if (!tile) return nullptr;
    switch (StartTemplateIndexFor(*tile)) {
        case 0: return PicframesTemplate;
        case 1: return RecentTemplateAnimationFade;
        case 2: return RecentTemplate;
        case 3: return EmptyTemplate;
        default: return PlaceholderTemplate;
    }
}

// ---- background cycle ----

int32_t NextBackgroundEffect(bool seffects3Installed) {
    // Works on a local position and stores it once an entry is chosen. Without the pack, position
    // 4 (1078) is passed over and position 5 gives 0; the stored position is then 6, which the
    // next call wraps to 0 and answers with 105. The loop ends because the cycle holds entries
    // other than 1078.
    int position = g_cyclePosition.load();
    for (;;) {
        if (position >= static_cast<int>(kBackgroundCycle.size())) position = 0;
        const int32_t entry = kBackgroundCycle[static_cast<std::size_t>(position)];
        ++position;
        if (entry == 1078 && !seffects3Installed) continue;
        g_cyclePosition = position;
        return entry;
    }
}

void ResetBackgroundCycleForTesting() { g_cyclePosition = 0; }

// ---- photo files ----

std::shared_ptr<PhotoFilesProvider> PhotoFilesProvider::GetInstance() {
    static std::shared_ptr<PhotoFilesProvider> instance = std::make_shared<PhotoFilesProvider>();
    return instance;
}

void PhotoFilesProvider::GetPhotoFilesAsync(
    std::function<void(std::vector<std::shared_ptr<platform::StorageFile>>)> done) {
    ThreadPoolRunAsync([done] {
        std::vector<std::shared_ptr<platform::StorageFile>> files;
        try {
            if (auto pictures = platform::KnownFolders::PicturesLibrary()) files = pictures->GetFiles();
        } catch (const std::exception&) {
            // A library that cannot be listed counts as empty, so done is still called, with no
            // files.
            files.clear();
        }
        PostToUiThread([done, files] {
            if (done) done(files);
        });
    });
}

// ---- page ----

StartPage::StartPage() {
    InitializeComponent("app/StartPage.xaml");
    {
        auto& settings = AppSettings::Instance();
        // Held over both calls, so that no other holder of this lock can change the settings
        // between setting the page and saving it.
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        settings.SetPage(0);
        settings.Save();
    }
    slideTimer_ = ui::DispatcherTimer::Create();
    slideTimer_->SetInterval(ui::TimeSpan{kSlideInterval});
    ApplyWindowLayout();
    FindName<ui::UIElement>("aboutButton")->SetVisibility(ui::Visibility::Visible);
    for (const char* name : {"supportButton", "likeButton", "webButton"})
        FindName<ui::UIElement>(name)->SetVisibility(ui::Visibility::Collapsed);
    FindName<ui::Button>("aboutButton")->Click += [](const ui::Inspectable&, ui::RoutedEventArgs&) {
        Velmora_::NavigateTo(PageNames::AboutPage);
    };
    // The tick handler stops the timer before a frame is rendered; the end of either fade starts
    // it again. The interval therefore counts from the end of the fade, and slow rendering cannot
    // pile up ticks. The handler holds the timer weakly, so a storyboard does not keep it alive.
    for (const char* name : {"showBackImage0", "showBackImage1"}) {
        auto story = std::dynamic_pointer_cast<ui::Storyboard>(Resources()[name]);
        if (!story) continue;
        std::weak_ptr<ui::DispatcherTimer> timer = slideTimer_;
        story->Completed += [timer](const ui::Inspectable&, ui::EventArgs&) {
            if (auto t = timer.lock()) t->Start();
        };
    }
    if (auto view = std::dynamic_pointer_cast<ui::CollectionViewSource>(Resources()["startScreenViewSource"])) {
        if (auto data = StartData()) view->SetSource(data->AllItems());
    }
    WireList(FindName<ui::ListViewBase>("startGrid"));
    WireList(FindName<ui::ListViewBase>("startGridLandscape"));
}

StartPage::~StartPage() {
    // The timer is a shared object that can outlive the page, so it is stopped here too.
    if (slideTimer_) slideTimer_->Stop();
}

// Needs the page to be owned by a shared_ptr already, so it cannot be called from the constructor.
// Pool work captures the result to keep the page alive until its UI step has run.
std::shared_ptr<StartPage> StartPage::Self() { return std::static_pointer_cast<StartPage>(shared_from_this()); }

void StartPage::WireList(const std::shared_ptr<ui::ListViewBase>& list) {
    if (!list) return;
    list->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
        OnTileClick(std::dynamic_pointer_cast<Data::StartPageDataItem>(e.ClickedItem));
    };
    list->ContainerContentChanging += [this](const ui::Inspectable&, ui::ContainerContentChangingEventArgs& e) {
        auto container = e.ItemContainer;
        if (!container) return;
        // Group headers come through the same event as tiles. The button gets a copy of the
        // group's id, so its handler does not hold on to the group.
        if (e.IsGroupHeader) {
            auto group = std::dynamic_pointer_cast<Data::StartPageDataGroup>(e.Item);
            auto button = std::dynamic_pointer_cast<ui::Button>(container->FindName("headerButton"));
            if (!group || !button) return;
            const std::wstring tag = group->UniqueId();
            button->Click += [this, tag](const ui::Inspectable&, ui::RoutedEventArgs&) { OnGroupHeaderClick(tag); };
            return;
        }
        // An animated tile begins its own storyboard when it is made.
        if (auto root = std::dynamic_pointer_cast<ui::UIElement>(container->FindName("tileRoot"))) {
            // Looked up with find, so a tile without this storyboard just stays still and no empty
            // entry is added to its resources.
            auto it = root->Resources().find("LoadedStoryboard");
            if (it != root->Resources().end())
                if (auto story = std::dynamic_pointer_cast<ui::Storyboard>(it->second)) story->Begin();
        }
    };
}

void StartPage::ApplyWindowLayout() {
    auto window = ui::Window::Peek();
    if (!window) return;
    const ui::Rect bounds = window->Bounds();
    // The row and column counts follow the window's size, so they are set again on each size
    // change, along with the choice of grid.
    if (auto data = StartData())
        data->SetStartPageGridRowColumnCount(Data::GridRowColumnCountFor(bounds.Width, bounds.Height));
    // A square window counts as landscape: 800 x 800 shows landscapeGrid, 800 x 801 shows
    // portraitGrid.
    const bool portrait = bounds.Height > bounds.Width;
    FindName<ui::UIElement>("portraitGrid")->SetVisibility(portrait ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    FindName<ui::UIElement>("landscapeGrid")->SetVisibility(portrait ? ui::Visibility::Collapsed : ui::Visibility::Visible);
}

void StartPage::OnNavigatedTo(ui::NavigationEventArgs&) {
    shown_ = true;
    if (auto data = StartData()) {
        if (AppSettings::Instance().GetShowExamples()) data->ShowExamples();
        else data->HideExamples();
    }
    if (auto window = ui::Window::Peek()) {
        // The handler captures the bare page pointer, so the token must be kept for
        // OnNavigatedFrom to remove it. The same holds for the tick handler below.
        sizeToken_ = window->SizeChanged += [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
            if (auto w = ui::Window::Peek()) {
                SetWidth(w->Bounds().Width);
                SetHeight(w->Bounds().Height);
            }
            ApplyWindowLayout();
        };
    }
    tickToken_ = slideTimer_->Tick += [this](const ui::Inspectable&, ui::EventArgs&) { OnSlideTimerTick(); };
    slideTimer_->Start();
    if (auto effects = Effects()) {
        // The progress popup follows IsBusy of the effects data, so SetBusy opens and closes it
        // without touching the popup itself.
        ui::Binding busy;
        busy.Path = "IsBusy";
        busy.Source = effects;
        FindName<ui::Popup>("inProgPage")->SetBinding("IsOpen", busy);
    }
    ApplyWindowLayout();
    // Notices of the stores (a settings file that cannot be written, a work
    // that could not be brought back, ...) show here as they come.
    std::weak_ptr<StartPage> weak = std::static_pointer_cast<StartPage>(shared_from_this());
    // The listener is kept outside the page, so it holds the page weakly, and it posts because
    // showing the box is UI work. It is set before the direct ShowNotices call below, so a notice
    // arriving between the two is not left waiting.
    platform::SetNoticeListener([weak] {
        PostToUiThread([weak] {
            if (auto page = weak.lock(); page && page->shown_) page->ShowNotices();
        });
    });
    ShowNotices();
}

void StartPage::ShowNotices() {
    const auto notices = platform::TakeNotices();
    if (notices.empty()) return;
    auto popup = FindName<ui::Popup>("messageNotice");
    auto box = FindName<MessageSimple>("messageNoticeWindow");
    if (!popup || !box) return;
    std::wstring text;
    // A box that is still open keeps its text and the new notices go under it. With "a" showing
    // and "b" and "c" queued, text starts as "a" plus a line break; "b" then needs no break before
    // it, "c" gets one, and the box shows three lines.
    if (popup->IsOpen()) text = box->FindName<ui::Run>("messageText")->Text() + L"\n";
    for (const auto& n : notices) text += (text.empty() || text.back() == L'\n' ? L"" : L"\n") + n;
    box->SetText(text);
    box->FitToWindow();
    popup->SetIsOpen(true);
}

void StartPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    // Cleared first: UI work that is already queued checks this flag and then neither navigates
    // nor opens the notice box from a page that has been left.
    shown_ = false;
    platform::SetNoticeListener(nullptr);
    slideTimer_->Stop();
    if (auto window = ui::Window::Peek()) window->SizeChanged -= sizeToken_;
    slideTimer_->Tick -= tickToken_;
    FindName<ui::Popup>("inProgPage")->ClearBinding("IsOpen");
}

void StartPage::SetBusy(bool busy) {
    if (auto effects = Effects()) effects->SetIsBusy(busy);
}

// True from opening a picker until its continuation clears the flags. OpenPicker relies on it to
// ignore a second tap while a picker is open.
bool StartPage::IsPicking() const {
    return pickingCollage_ || pickingFreeCollage_ || pickingMirror_ || pickingFolder_ || pickingPhoto_;
}

void StartPage::ClearPicking() {
    pickingCollage_ = pickingFreeCollage_ = pickingMirror_ = pickingFolder_ = pickingPhoto_ = false;
}

// The flag is set before the picker opens, because the answer comes through a separate
// continuation call that has no other record of what was asked. Folders use their own picker and
// return early; collages may take several files, while a mirror or a plain photo takes one.
void StartPage::OpenPicker(Pick pick) {
    if (IsPicking()) return;
    switch (pick) {
        case Pick::Folder: {
            pickingFolder_ = true;
            ui::FolderPicker picker;
            picker.SuggestedStartLocation = ui::PickerLocationId::PicturesLibrary;
            picker.ViewMode = ui::PickerViewMode::Thumbnail;
            morvex::GetOpenFileTypes(picker.FileTypeFilter);
            picker.PickFolderAndContinue();
            return;
        }
        case Pick::Collage: pickingCollage_ = true; break;
        case Pick::FreeCollage: pickingFreeCollage_ = true; break;
        case Pick::Mirror: pickingMirror_ = true; break;
        case Pick::Photo: pickingPhoto_ = true; break;
    }
    auto picker = CreateImageOpenPicker();
    if (pick == Pick::Collage || pick == Pick::FreeCollage) picker->PickMultipleFilesAndContinue();
    else picker->PickSingleFileAndContinue();
}

void StartPage::ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) {
    // Copied before ClearPicking wipes them. Clearing comes before the test for an empty choice,
    // so a cancelled picker does not block the next one. The photo flag needs no copy, since a
    // photo is what remains when the other three are false.
    const bool collage = pickingCollage_, freeCollage = pickingFreeCollage_, mirror = pickingMirror_;
    ClearPicking();
    if (args.Files.empty()) return;
    if (collage || freeCollage || mirror) {
        auto package = std::make_shared<CollageOpenPackage>();
        for (const auto& f : args.Files) package->Files().push_back(f);
        package->IsFreeCollage = freeCollage;
        Velmora_::NavigateTo(mirror ? PageNames::MirrorPage : PageNames::PicFramesPage, package);
        return;
    }
    auto package = std::make_shared<FileOpenPackage>();
    package->File = args.Files.front();
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

void StartPage::ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& args) {
    ClearPicking();
    if (!args.Folder) return;
    try {
        // Kept under the fixed token, so a new choice replaces the earlier folder. If that fails,
        // the method returns before the reload and the tiles go on matching the folder they were
        // listed from.
        GetFutureAccessList()->AddOrReplace(kInputPathToken, args.Folder->FsPath());
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("input folder not kept: ") + e.what());
        platform::PostNotice(L"The chosen folder could not be kept; the photos shown stay as they were.");
        return;
    }
    if (auto data = StartData()) data->ReloadPictures();
}

// The tag is the group's UniqueId. Recent and Examples share one page and differ just in IsSample;
// other tags do nothing.
void StartPage::OnGroupHeaderClick(const std::wstring& tag) {
    if (tag == L"Pictures") {
        OpenPicker(Pick::Folder);
    } else if (tag == L"Collage") {
        OpenPicker(Pick::Collage);
    } else if (tag == L"Recent" || tag == L"Examples") {
        auto package = std::make_shared<FileOpenPackage>();
        package->IsSample = tag == L"Examples";
        Velmora_::NavigateTo(PageNames::RecentsPage, package);
    }
}

void StartPage::OpenFoundFile(std::function<std::shared_ptr<platform::StorageFolder>()> folder, std::wstring name,
                              bool isSample, bool isRecent) {
    SetBusy(true);
    // The strong reference keeps the page alive through the lookup, even if the user leaves it
    // meanwhile.
    auto self = Self();
    ThreadPoolRunAsync([self, folder, name, isSample, isRecent] {
        std::shared_ptr<platform::StorageFile> file;
        try {
            // The folder is passed as a function so that finding it also happens on the pool and
            // inside this try. A failure there ends like a name that is not found: file stays null
            // and nothing opens.
            if (auto item = FindStorageItemByName(folder(), name)) file = item->file;
        } catch (const std::exception&) {
            file = nullptr;
        }
        PostToUiThread([self, file, isSample, isRecent] {
            // Comes before the shown_ test, so the progress popup's flag is cleared even when the
            // user has left the page or no file was found.
            self->SetBusy(false);
            if (!file || !self->shown_) return;
            auto package = std::make_shared<FileOpenPackage>();
            package->File = file;
            package->IsSample = isSample;
            package->IsRecent = isRecent;
            Velmora_::NavigateTo(PageNames::MainPage, package);
        });
    });
}

// The two fixed tiles are recognised by id and picture files by their flag; then come the tools,
// and what is left is a sample or a recent work. The title serves as the file name to look up. A
// recent tile, for example, is sought in the recents folder and opened with IsSample false and
// IsRecent true.
void StartPage::OnTileClick(const std::shared_ptr<Data::StartPageDataItem>& item) {
    if (!item) return;
    if (item->UniqueId() == L"Browse Item") return OpenPicker(Pick::Photo);
    if (item->UniqueId() == L"Camera Item") return Velmora_::NavigateTo(PageNames::CameraPage);
    if (item->IsFileFromPictures()) {
        // The folder the pictures group was listed from.
        return OpenFoundFile([] { return GetInputFolder(); }, item->Title(), false, false);
    }
    if (item->IsPicframe()) return OpenPicker(Pick::Collage);
    if (item->IsFreeCollage()) return OpenPicker(Pick::FreeCollage);
    if (item->IsMirror()) return OpenPicker(Pick::Mirror);
    const bool sample = item->IsSample();
    OpenFoundFile([sample] { return sample ? GetSamplesFolder() : GetRecentsFolder(); }, item->Title(), sample,
                  !sample);
}

void StartPage::SetItemSelector(const std::string& key) {
    auto selector = std::dynamic_pointer_cast<ui::DataTemplateSelector>(Resources()[key]);
    // Both grids get the selector, so turning the window does not bring back tiles of the other
    // kind.
    for (const char* name : {"startGrid", "startGridLandscape"})
        if (auto list = FindName<ui::ListViewBase>(name)) list->SetItemTemplateSelector(selector);
}

void StartPage::OnSlideTimerTick() {
    if (auto data = StartData()) data->RefreshRecentTiles();
    if (AppSettings::Instance().GetEnableAnimations()) {
        // Stopped until the new frame is in place; ShowBackgroundFrame or the end of its fade
        // starts it again. With animations off the timer is left running, so the recent tiles are
        // still refreshed at each tick and a changed setting is noticed.
        slideTimer_->Stop();
        // The selector is replaced just when the mode changes. The flag starts as true, so the
        // first animated tick leaves the selector alone.
        if (!animatedTemplates_) {
            animatedTemplates_ = true;
            SetItemSelector("StartItemSelector");
        }
        RenderNextBackgroundFrame();
        return;
    }
    // Animations were turned off while a filtered frame was showing, so the plain photo is put
    // back once, without a fade. The flag keeps later ticks from doing it again.
    if (!showsOriginalBackground_) {
        showsOriginalBackground_ = true;
        std::shared_ptr<PixelBuffer> copy;
        {
            std::lock_guard<std::mutex> g(backgroundLock_);
            if (backgroundImage_.pixels) copy = std::make_shared<PixelBuffer>(backgroundImage_);
        }
        if (copy) {
            auto back1 = FindName<ui::Image>("backImage1");
            // Whichever picture is visible now: backImage1 at opacity 0 means backImage0 is the
            // one seen.
            auto target = back1->Opacity() == 0 ? FindName<ui::Image>("backImage0") : back1;
            target->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*copy)));
        }
        framesShown_.push_back(0);
    }
    if (animatedTemplates_) {
        animatedTemplates_ = false;
        SetItemSelector("StartItemSelectorAnimationOff");
    }
}

void StartPage::RenderNextBackgroundFrame() {
    auto self = Self();
    ThreadPoolRunAsync([self] {
        {
            // The photo is loaded at the first frame and kept for the page's later ones. After a
            // failed load the buffer is left empty, so the next frame tries again.
            std::lock_guard<std::mutex> g(self->backgroundLock_);
            if (!self->backgroundImage_.pixels) {
                try {
                    auto package = platform::Package::Current().InstalledLocation();
                    auto path = platform::ResolveInside(package->FsPath(), kBackgroundAsset);
                    if (path) {
                        auto file = std::make_shared<platform::StorageFile>(*path, package->FsPath(), true);
                        LoadOrientedImage(file, self->backgroundImage_, -1);
                    }
                } catch (const std::exception&) {
                    self->backgroundImage_ = PixelBuffer();
                }
            }
        }
        const int32_t effect = NextBackgroundEffect(morvex::CAddonsMgr::GetInstance().IsInstalled("seffects3"));
        auto copy = std::make_shared<PixelBuffer>();
        {
            // Locked just for this step. The effect then runs on copy with the lock free, so a
            // tick on the UI thread that needs the photo does not wait for the filter.
            std::lock_guard<std::mutex> g(self->backgroundLock_);
            *copy = self->backgroundImage_;
        }
        if (effect != 0 && copy->pixels) {
            EffectAlgorithmWrapper wrapper;
            wrapper.Param(L"effectId") = morvex::CVariantInt::Create(effect);
            NoCompletion done;
            wrapper.Run(copy.get(), 0, &done);
        }
        // Posted even when there are no pixels or no effect to run, because ShowBackgroundFrame is
        // what gets the stopped timer going again.
        PostToUiThread([self, copy, effect] { self->ShowBackgroundFrame(copy, effect); });
    });
}

void StartPage::ShowBackgroundFrame(std::shared_ptr<PixelBuffer> frame, int32_t effect) {
    // Filtered frames clear the flag, so the unfiltered photo comes back at its turn.
    showsOriginalBackground_ = effect == 0;
    framesShown_.push_back(effect);
    // No fade is started for a page that has been left; OnNavigatedTo starts the timer when it is
    // shown again.
    if (!shown_) return;
    auto back1 = FindName<ui::Image>("backImage1");
    // The two pictures take turns: the frame goes into the hidden one, whose storyboard then
    // brings it in. If backImage1 has opacity 0, it receives the frame and showBackImage1 runs;
    // otherwise backImage0 and showBackImage0 are used.
    const bool intoSecond = back1->Opacity() == 0;
    auto target = intoSecond ? back1 : FindName<ui::Image>("backImage0");
    if (frame->pixels) target->SetSource(ui::WriteableBitmap::Wrap(CreateWriteableBitmapFromPixels(*frame)));
    auto story = std::dynamic_pointer_cast<ui::Storyboard>(Resources()[intoSecond ? "showBackImage1" : "showBackImage0"]);
    // Without a storyboard there is no Completed event to restart the timer, so it is started
    // directly.
    if (story) story->Begin();
    else slideTimer_->Start();
    // Freed last, since the bitmap above is made from these pixels.
    frame->Free();
}

}  // namespace Velmora_

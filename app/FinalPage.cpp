/*
 * Works out the sizes in which a finished picture can be written, and runs the page that saves or
 * shares it. A save goes from a menu item or the save-as box to StartSave, which claims a
 * process-wide flag, copies what it needs into a SaveRequest and hands that to the pool. RunSave
 * chooses the file, renders and starts the encoder; OnSaveImageToFile then records the work and
 * posts the outcome to the UI thread. The request holds the page weakly, so a save can outlast the
 * page. Menus show result sizes, while saves and shares are given source sizes, since the
 * operation records are applied afterwards.
 */
#include "app/FinalPage.h"

#include "bridge/BridgeServices.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/HandlerWiring.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/FileNaming.h"
#include "app/Common/NavigationArgs.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OutputFlyout.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "bridge/StorageLocations.h"
#include "operations/FileNames.h"
#include "platform/Diagnostics.h"
#include "platform/Text.h"
#include "platform/ui/Markup.h"

namespace Velmora_ {

namespace {

// The id of the running save, 0 when none runs.
std::atomic<int64_t> gRunningSave{0};
// Raised before use, so the first id is 1 and 0 stays free to mean that no save runs. A refused
// start uses up an id too, which does no harm because ids are compared for equality.
std::atomic<int64_t> gNextSave{0};

// Clears the flag if this id still holds it. A save can be ended twice, by Post and by its guard,
// and another may have started in between: with 4 in the flag, a late EndSave(3) fails the
// exchange and leaves 4 running.
void EndSave(int64_t id) {
    int64_t expected = id;
    gRunningSave.compare_exchange_strong(expected, 0);
}

// Ties go away from zero whatever the rounding mode is: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(float v) { return static_cast<int32_t>(std::lround(v)); }

// The length test comes first because the loop uses one index for both strings.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// The index in this table and the two below is the SizeClass value cast to int, so their order
// must stay that of the enumeration: Small, Normal, Large, Original.
const char* const kSaveItems[] = {"smallMenuItem", "normalMenuItem", "largeMenuItem", "originalMenuItem"};
const char* const kShareItems[] = {"shareSmallMenuItem", "shareNormalMenuItem", "shareLargeMenuItem",
                                   "shareOriginalMenuItem"};
const wchar_t* const kClassLabels[] = {L"Small", L"Normal", L"Large", L"Original"};
// The height of the bar row of the page's markup.
constexpr double kBarHeight = 80;

}  // namespace

// ---- size classes ----

std::vector<SizeClass> SizeClasses::Offered() const {
    if (Single()) return {SizeClass::Original};
    // With several classes Small and Original are both offered, and the level adds those between:
    // level 2 gives two entries, level 3 adds Normal, level 4 adds Large as well. The order
    // matters, because the save-as box turns a list index back into a class through this list.
    std::vector<SizeClass> c{SizeClass::Small};
    if (level >= 3) c.push_back(SizeClass::Normal);
    if (level >= 4) c.push_back(SizeClass::Large);
    c.push_back(SizeClass::Original);
    return c;
}

// The width of a class as a share of the full result width. The steps divide the span from
// rendered to full width evenly. Rendered 1000 and full 4000 at level 4 give 0.25, 0.5, 0.75 and
// 1; with full 3000 at level 3, Normal is the middle, 2000 / 3000. A full width below 1 returns 1
// and so avoids a division by zero.
float SizeClasses::Factor(SizeClass c) const {
    if (Single() || fullWidth < 1) return 1.0f;
    const float wr = static_cast<float>(renderedWidth), wf = static_cast<float>(fullWidth);
    switch (c) {
    case SizeClass::Small: return wr / wf;
    case SizeClass::Normal: return level >= 4 ? (wr + (wf - wr) / 3.0f) / wf : (wr + (wf - wr) * 0.5f) / wf;
    case SizeClass::Large: return (wr + (wf - wr) / 3.0f * 2.0f) / wf;
    case SizeClass::Original: return 1.0f;
    }
    return 1.0f;
}

// The size to render from, before the records are applied. The factor comes from the result widths
// but scales both sides of the source, which keeps its proportions up to rounding: 4000 x 3000 at
// 0.5 gives 2000 x 1500.
std::pair<int32_t, int32_t> SizeClasses::SourceSize(SizeClass c) const {
    if (Single() || c == SizeClass::Original) return {sourceWidth, sourceHeight};
    if (c == SizeClass::Small) return {renderedWidth, renderedHeight};
    const float f = Factor(c);
    return {RoundHalfAway(sourceWidth * f), RoundHalfAway(sourceHeight * f)};
}

// The size shown to the user beside a class, as opposed to SourceSize, which is what a save is
// started with.
std::pair<int32_t, int32_t> SizeClasses::ResultSize(SizeClass c) const {
    if (Single() || c == SizeClass::Original) return {fullWidth, fullHeight};
    if (c == SizeClass::Small) return {renderedWidth, renderedHeight};
    // What the save writes: the class's source size through the records.
    return WrittenSize(SourceSize(c), records);
}

std::pair<int32_t, int32_t> WrittenSize(std::pair<int32_t, int32_t> size, const morvex::OperationList& records) {
    for (const auto& record : records) {
        if (!record) continue;
        if (record->GetType() == morvex::kOpArray) {
            size = WrittenSize(size, morvex::ListedOperations(*record));
        } else if (const auto* scale = morvex::PayloadIf<morvex::CScale>(*record)) {
            // The product in single precision, truncated; no size leaves the picture as it was.
            const float w = float(size.first) * scale->value, h = float(size.second) * scale->value;
            // Tested before the casts, because converting a float outside the int32_t range is
            // undefined; NaN fails the comparisons too. Both sides must pass: 3 x 2 scaled by 0.4
            // gives 1.2 x 0.8, so the size stays 3 x 2.
            if (w >= 1.0f && h >= 1.0f && w < 2147483648.0f && h < 2147483648.0f)
                size = {int32_t(w), int32_t(h)};
        } else if (const auto* crop = morvex::PayloadIf<morvex::CCrop>(*record)) {
            // Scaled to this picture, then kept inside it, as the crop wrapper does.
            const double r = crop->imageWidth > 0 ? double(size.first) / crop->imageWidth : 1.0;
            // The one ratio, taken from the widths, serves vertical values as well.
            auto scaled = [r](int32_t v) { return int32_t(std::lround(r * v)); };
            const int32_t left = std::max(0, scaled(crop->left)), top = std::max(0, scaled(crop->top));
            int32_t w = scaled(crop->width), h = scaled(crop->height);
            // A crop that begins outside the picture has nothing to cut out and leaves the size as
            // it is.
            if (left >= size.first || top >= size.second) continue;
            // The sum is made in 64 bits so that a large left plus a large width cannot overflow.
            // In a picture 100 wide, left 80 and width 50 are cut back to a width of 20.
            if (int64_t(left) + w >= size.first) w = size.first - left;
            if (int64_t(top) + h >= size.second) h = size.second - top;
            if (w > 0 && h > 0) size = {w, h};
        } else {
            // Passed on as a list of one, so the record takes effect at its own place among the
            // scales and crops handled here.
            morvex::ComputeResultSize(size, {record});
        }
    }
    return size;
}

// Gathers the sizes and derives the level, the rounded ratio of full to rendered width, which
// decides the classes on offer. A full width of 4000 shown at 1500 gives 2.67, so level 3.
SizeClasses ComputeSizeClasses(const morvex::OperationHistory& history, int32_t sourceWidth, int32_t sourceHeight,
                               int32_t renderedWidth, int32_t renderedHeight) {
    SizeClasses s;
    s.sourceWidth = sourceWidth;
    s.sourceHeight = sourceHeight;
    s.renderedWidth = renderedWidth;
    s.renderedHeight = renderedHeight;
    // The records must be in place before WrittenSize reads them on the next line; ResultSize uses
    // the same copy later.
    history.GetOperations(s.records);
    const auto full = WrittenSize({sourceWidth, sourceHeight}, s.records);
    s.fullWidth = full.first;
    s.fullHeight = full.second;
    for (const auto& r : s.records) s.hasResize = s.hasResize || (r && r->GetType() == morvex::kOpScale);
    // A rendered width below 1, as with no picture shown, counts as ratio 1 in place of dividing
    // by zero.
    const float n = renderedWidth < 1 ? 1.0f : static_cast<float>(s.fullWidth) / static_cast<float>(renderedWidth);
    s.level = RoundHalfAway(n);
    return s;
}

// Computed anew from AppState at each call; nothing is cached, so callers get the sizes for the
// history as it stands.
SizeClasses CurrentSizeClasses() {
    auto& st = AppState::Instance();
    const auto shown = ShownResultSize();
    return ComputeSizeClasses(st.history, st.sourceImage.width, st.sourceImage.height, shown.first, shown.second);
}

// Begins with a space so that it can be appended straight to a label: 1920 and 1080 give " (1920 x
// 1080)".
std::wstring SizeTag(std::pair<int32_t, int32_t> size) {
    return L" (" + std::to_wstring(size.first) + L" x " + std::to_wstring(size.second) + L")";
}

// Refuses the characters that Windows does not allow in file names, path separators among them, so
// a typed name cannot lead into another folder. An empty name is refused as well.
bool IsValidSaveName(const std::wstring& name) {
    return !name.empty() && name.find_first_of(L"*|\\:\"<>?/") == std::wstring::npos;
}

// Takes the extension without its dot, in either case. The index is also the position in the
// save-as format box and in kExt of OnSaveAsOkClicked, so the three must change together; -1
// stands for a format not offered.
int32_t FormatIndexOfExtension(const std::wstring& ext) {
    if (EqualsNoCase(ext, L"jpeg") || EqualsNoCase(ext, L"jpg")) return 0;
    if (EqualsNoCase(ext, L"png")) return 1;
    if (EqualsNoCase(ext, L"tiff") || EqualsNoCase(ext, L"tif")) return 2;
    if (EqualsNoCase(ext, L"bmp")) return 3;
    return -1;
}

// The last dot counts: "trip.old.PNG" is judged by "PNG" and accepted, while "trip" and "trip."
// are refused.
bool IsFolderPhotoName(const std::wstring& name) {
    const auto dot = name.rfind(L'.');
    if (dot == std::wstring::npos) return false;
    return FormatIndexOfExtension(name.substr(dot + 1)) >= 0;
}

// ---- saving ----

// Ends the running save when the last holder of its request lets go, so a
// save whose completion is never delivered cannot block the next one.
struct SaveGuard {
    explicit SaveGuard(int64_t id) : id(id) {}
    // After a delivered completion the flag has been released already and this does nothing. It
    // matters when Post has no dispatcher to run on, or when the pool or encoder drops the
    // request.
    ~SaveGuard() { EndSave(id); }
    int64_t id;
};

// What one save needs, shared by the pool work, the completion handler and the posted closure. The
// guard lives in it, so the save counts as running at most until the last of them lets go.
struct FinalPage::SaveRequest {
    std::shared_ptr<SaveGuard> guard;  // set once the save holds the flag
    // Weak, so that a running save does not keep a page alive that the user has left.
    std::weak_ptr<FinalPage> page;
    std::shared_ptr<platform::CoreDispatcher> dispatcher;
    bool saveAs = false;
    std::wstring fileName;  // save-as only
    // The source size for the render, as SourceSize gives it, not the size of the file that
    // results.
    int32_t width = 0, height = 0;
    bool fromComposition = false;
    // Read on the UI thread when the save starts.
    std::wstring savedImagePath, imageName, origImagePath, localImageFileName;
    std::shared_ptr<platform::StorageFile> localImageFile;
    bool isStoredWork = false, hasRecentsCopy = false, isSample = false;
    platform::Guid encoderId;
    // The recent-works list the app shows; none in a bare test setup.
    std::shared_ptr<Data::RecentPageDataSource> recents;
};

// Receives the end of a save, whether from the encoder or straight from RunSave when rendering
// fails. Both go through OnComplete because a failure has to put back the recents flag that
// RunSave raised.
class FinalPage::OnSaveImageToFile : public IOnCompleteHandler {
public:
    OnSaveImageToFile(std::shared_ptr<SaveRequest> request, std::shared_ptr<platform::StorageFile> file,
                      bool hadRecentsCopy)
        : request_(std::move(request)), file_(std::move(file)), hadRecentsCopy_(hadRecentsCopy) {}

    void OnComplete() override {
        auto request = request_;
        auto& state = AppState::Instance();
        if (!Succeeded()) {
            // The encoder writes atomically: a new file never appears and a
            // replaced one keeps its last content.
            state.hasRecentsCopy = hadRecentsCopy_;
            Post(request, [](FinalPage* page) {
                page->OnSaveFailed(L"The image could not be written. Choose another output folder in Save as.");
            });
            return;
        }
        const std::wstring path = file_->Path();
        // Recorded before the page is told, and without needing the page: the saved path and the
        // recents entry are kept even if the user has moved on. The tile update comes after, since
        // it works from the state set here.
        RecordWork(*request, path);
        try {
            UpdateLiveTileFromAppState();
        } catch (const std::exception& e) {
            // The photo is written; a tile that cannot be updated is only logged.
            platform::LogDiagnostic(std::string("live tile not updated: ") + e.what());
        }
        Post(request, [path](FinalPage* page) { page->OnSaveCompleted(path); });
    }

    // Runs body on the UI thread with the page; without a page only the
    // shared busy state is ended.
    static void Post(const std::shared_ptr<SaveRequest>& request, std::function<void(FinalPage*)> body) {
        // The flag is released before the page is told, so a new save can start from then on.
        // Leaving it to the guard would hold it until this closure, which keeps the request, is
        // destroyed.
        auto finish = [request, body = std::move(body)] {
            EndSave(request->guard ? request->guard->id : 0);
            if (auto page = request->page.lock()) body(page.get());
            else SetAppBusy(false);
        };
        if (request->dispatcher) request->dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, finish);
    }

private:
    // Brings AppState and the recents in line with the written file. A save-as adds a work of its
    // own, while a plain save passes the local name the work already has. A plain save of a sample
    // adds no entry.
    static void RecordWork(const SaveRequest& r, const std::wstring& path) {
        auto& state = AppState::Instance();
        // Set before add runs, because add passes this path on. A repeated plain save keeps the
        // path of the first one.
        if (r.saveAs || state.savedImagePath.empty()) state.savedImagePath = path;
        auto add = [&](const FilePtr& file, const std::wstring& localName) {
            // Through the shown list, so the recents and the start page show the work at once.
            if (r.recents)
                r.recents->AddRecent(file, r.origImagePath, state.savedImagePath, localName, state.history,
                                     r.fromComposition, false);
            else
                RecentsStore::Instance().AddRecent(file, r.origImagePath, state.savedImagePath, localName,
                                                   state.history, r.fromComposition);
        };
        // The local name is left empty, so the newest record is read back to learn the name the
        // entry got. Later plain saves then pass that name and refer to this entry instead of the
        // earlier one.
        if (r.saveAs) {
            add(r.localImageFile, L"");
            RecentRecord latest;
            RecentsStore::Instance().GetLatestRecent(latest);
            state.localImageFileName = latest.localImageFileName;
            state.hasRecentsCopy = true;
        } else if (r.fromComposition) {
            add(r.localImageFile, r.localImageFileName);
            state.hasRecentsCopy = true;
        } else if (!r.isSample) {
            // The picture file is handed over when the recents hold no copy yet; a stored work, or
            // one saved before, passes null with its local name.
            add((r.isStoredWork || r.hasRecentsCopy) ? nullptr : r.localImageFile, r.localImageFileName);
            state.hasRecentsCopy = true;
        }
        state.isChanged = false;
    }

    std::shared_ptr<SaveRequest> request_;
    std::shared_ptr<platform::StorageFile> file_;
    // The flag as it was before RunSave raised it; a failed save restores it.
    bool hadRecentsCopy_;
};

bool FinalPage::SaveRunning() { return gRunningSave.load() != 0; }

// A plain save: no name is given, so RunSave writes to the last saved name or, the first time, to
// a new one. Returns false if another save is running or the work could not be started.
bool FinalPage::SaveAtSize(int32_t width, int32_t height) {
    auto request = std::make_shared<SaveRequest>();
    request->width = width;
    request->height = height;
    return StartSave(request);
}

bool FinalPage::StartSaveAs(const std::wstring& fileName, int32_t width, int32_t height) {
    auto request = std::make_shared<SaveRequest>();
    request->saveAs = true;
    request->fileName = fileName;
    request->width = width;
    request->height = height;
    return StartSave(request);
}

// Must be called on the UI thread, as it touches the page and the busy state. True means the work
// was handed to the pool; how it ended comes later through OnSaveCompleted or OnSaveFailed.
bool FinalPage::StartSave(std::shared_ptr<SaveRequest> request) {
    const int64_t id = ++gNextSave;
    int64_t none = 0;
    // Leaves before anything is changed, so the save already running keeps its flag and the busy
    // state.
    if (!gRunningSave.compare_exchange_strong(none, id)) return false;
    // Made right after the flag is won, so that every way out from here on releases it.
    request->guard = std::make_shared<SaveGuard>(id);
    auto& state = AppState::Instance();
    request->page = Weak();
    request->dispatcher = window_ ? window_->Dispatcher() : nullptr;
    request->fromComposition = FromComposition();
    request->savedImagePath = state.savedImagePath;
    request->imageName = state.imageName;
    request->origImagePath = state.origImagePath;
    request->localImageFileName = state.localImageFileName;
    request->localImageFile = state.localImageFile;
    request->isStoredWork = state.isStoredWork;
    request->hasRecentsCopy = state.hasRecentsCopy;
    request->isSample = state.isSample;
    request->encoderId = AppSettings::Instance().EncoderId();
    // Asked for only when the list is among the application's resources; otherwise recents stays
    // null and RecordWork writes to RecentsStore directly.
    if (auto app = ui::Application::Current(); app && app->Resources().count("RecentPageDataSource"))
        request->recents = Data::RecentPageDataSource::GetInstance();
    SetAppBusy(true);
    try {
        ThreadPoolRunAsync([request] { RunSave(request); });
    } catch (...) {
        // Dropping the guard frees the flag before the message is shown, so the user can try
        // again.
        request->guard.reset();
        OnSaveFailed(L"The save could not be started.");
        return false;
    }
    return true;
}

// Runs on the pool, so it touches no control and reports through Post or the handler. Until a file
// is chosen, failures carry their own message; after that they go through the handler, which also
// restores the recents flag.
void FinalPage::RunSave(std::shared_ptr<SaveRequest> request) {
    auto fail = [&](const std::wstring& reason) {
        OnSaveImageToFile::Post(request, [reason](FinalPage* page) { page->OnSaveFailed(reason); });
    };
    FolderPtr folder;
    try {
        // An exception is turned into a null folder, so that a folder that cannot be opened and
        // one that no longer exists end in the same message.
        folder = GetOutputFolderSync();
    } catch (...) {
        folder.reset();
    }
    if (!folder || !folder->Exists()) {
        fail(L"The output folder cannot be opened. Choose another one in Save as.");
        return;
    }
    // The file appears only once it is written whole: a new name is chosen
    // without making an empty file, and the last saved file is replaced only
    // once the new one is complete.
    FilePtr file;
    try {
        if (request->saveAs) {
            file = UniqueFileToWrite(*folder, request->fileName);
        } else if (request->savedImagePath.empty()) {
            file = UniqueFileToWrite(*folder, SharedFileName(request->imageName, SaveExtensionOf(request->encoderId)));
        } else {
            // Only the file name is taken from the last save; the folder is the current output
            // folder. The extension comes from that name too, so a format setting changed since
            // then does not alter a repeated save.
            std::wstring name = SharedFileName(morvex::GetFileNameFromPath(request->savedImagePath), L"");
            const std::wstring ext = morvex::GetFileExtension(morvex::GetFileNameFromPath(request->savedImagePath));
            if (!ext.empty()) name += L"." + ext;
            file = FileToWrite(*folder, name);
        }
    } catch (const std::exception&) {
        file.reset();
    }
    if (!file) {
        fail(L"The image cannot be created in the output folder. Choose another folder in Save as.");
        return;
    }
    auto& state = AppState::Instance();
    // Read before the flag is raised below, since the handler needs the earlier value to undo it.
    const bool hadRecentsCopy = state.hasRecentsCopy;
    // With a recents copy the encoder takes the format from the name; the
    // plain save's name carries the format setting already.
    if (request->saveAs || !request->isSample || request->fromComposition) state.hasRecentsCopy = true;
    auto handler = std::make_shared<OnSaveImageToFile>(request, file, hadRecentsCopy);
    RenderJob job;
    try {
        job = MakeRenderJob(request->width, request->height, false);
        // A composition is already complete in the job's image; other work still has its
        // operations replayed on it.
        if (!request->fromComposition) ReplayRenderJob(request->dispatcher, job);
    } catch (...) {
        // No encoder has been started at this point, so the handler is called by hand. Without
        // that the page would stay busy and the recents flag raised.
        handler->SetSucceeded(false);
        handler->OnComplete();
        return;
    }
    // A job that ran without throwing but has no pixels is treated as a failed save, so the
    // encoder is not given an empty picture.
    if (!job.image || !job.image->pixels) {
        handler->SetSucceeded(false);
        handler->OnComplete();
        return;
    }
    // release gives up the job's ownership of the image; it belongs to the call from here on and
    // must not be used through job again.
    SaveImageToFileAsync(file, job.image.release(), handler, !request->fromComposition);
}

void FinalPage::OnSaveCompleted(const std::wstring& path) {
    // Lets OnOkClick leave the page without asking about unsaved work.
    savedOnThisPage_ = true;
    SetAppBusy(false);
    if (auto p = El<ui::Popup>("saveSize")) p->SetIsOpen(false);
    El<ui::TextBlock>("pathLabelText")->SetText(path);
    El<ui::UIElement>("pathLabel")->SetVisibility(ui::Visibility::Visible);
    pathLabelTimer_->Start();
    auto& settings = AppSettings::Instance();
    bool invite = false;
    {
        // Reading, raising and storing the count happen under one lock, so a change from another
        // thread cannot fall between them. The popup is opened after the lock is released.
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        if (settings.AskWriteForReview() == 1) {
            settings.SetSaveCount(settings.SaveCount() + 1);
            settings.Save();
            // The count was raised just above, so a stored 4 becomes 5 and invites at this save.
            // Later saves invite again as long as AskWriteForReview stays 1.
            invite = settings.SaveCount() >= 5;
        }
    }
    if (invite) El<ui::Popup>("messageWriteReview")->SetIsOpen(true);
}

// Reached through Post, and directly from StartSave when the pool refuses the work. Like
// OnSaveCompleted it must end the busy state itself, since Post does so only when the page is
// gone.
void FinalPage::OnSaveFailed(const std::wstring& reason) {
    SetAppBusy(false);
    if (auto p = El<ui::Popup>("saveSize")) p->SetIsOpen(false);
    if (auto box = El<MessageSimple>("messageSaveErrorWindow")) box->SetText(reason);
    El<ui::Popup>("messageSaveError")->SetIsOpen(true);
}

// ---- page ----

FinalPage::FinalPage() {
    InitializeComponent("app/FinalPage.xaml");
    pathLabelTimer_ = ui::DispatcherTimer::Create();
    pathLabelTimer_->SetInterval(ui::TimeSpan{30000000});
    AppSettings::Instance().Load();

    // The toggles work with their popups in pairs: checking fills and opens one, unchecking closes
    // it. Code that closes a popup elsewhere therefore unchecks its toggle too, or the button
    // would stay pressed.
    WireChecked<FinalPage>(this, {
        {"saveButton", &FinalPage::OnSaveButtonChecked},
        {"saveAsButton", &FinalPage::FillSizeOptions},
        {"applyFolderButton", &FinalPage::OnApplyFolderChecked},
        {"shareButton", &FinalPage::OnShareButtonChecked},
        {"mailButton", &FinalPage::DoNothing},
    });
    WireUnchecked<FinalPage>(this, {
        {"saveButton", &FinalPage::CloseSaveSize},
        {"saveAsButton", &FinalPage::CloseSaveAs},
        {"shareButton", &FinalPage::CloseShareSize},
        {"mailButton", &FinalPage::DoNothing},
    });
    WireClicks<FinalPage>(this, {
        {"printButton", &FinalPage::DoNothing},
        {"clipboardButton", &FinalPage::DoNothing},
        {"homeButton", &FinalPage::OnHomeClick},
        {"okButton", &FinalPage::OnOkClick},
        {"saveAsOkButton", &FinalPage::OnSaveAsOkClicked},
        {"pickFolderButton", &FinalPage::PickOutputFolder},
        {"resetFolderButton", &FinalPage::ResetFolder},
    });
    WireClosed<FinalPage>(this, {
        {"folderInProgPage", &FinalPage::OnFolderRunClosed},
        {"messageSave", &FinalPage::OnMessageSaveClosed},
    });
    // The size menus' items: save or share at their class's size.
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<SizeClass>(i);
        El<ui::ButtonBase>(kSaveItems[i])->Click += [this, c](const ui::Inspectable&, ui::RoutedEventArgs&) {
            // Worked out at the click and not when the menu opened, so the size fits the history
            // of that moment.
            SaveAtSize(CurrentSizeClasses().SourceSize(c).first, CurrentSizeClasses().SourceSize(c).second);
            El<ui::ToggleButton>("saveButton")->SetIsChecked(false);
        };
        El<ui::ButtonBase>(kShareItems[i])->Click += [this, c](const ui::Inspectable&, ui::RoutedEventArgs&) {
            ShareAtSize(CurrentSizeClasses().SourceSize(c));
            El<ui::ToggleButton>("shareButton")->SetIsChecked(false);
        };
    }
    El<ui::TextBox>("newFileNameEditCtrl")->TextChanged += [this](const ui::Inspectable&, ui::TextChangedEventArgs&) {
        ValidateFileName();
    };
    // Boxes and busy pages fill the window when they open.
    for (const char* name : {"folderInProgPage", "inProgPage", "messageSave", "messageImageInClipboard",
                             "messageSaveError"}) {
        auto popup = El<ui::Popup>(name);
        // The handler is stored in the popup itself; a strong pointer here would form a cycle and
        // the popup would not be freed.
        std::weak_ptr<ui::Popup> weak = popup;
        popup->Opened += [weak](const ui::Inspectable&, ui::EventArgs&) {
            if (auto p = weak.lock())
                if (auto child = p->Child()) FitControlToWindow(*child);
        };
    }
    // The busy box's cancel ends the folder-busy state, which closes its popup and stops the run.
    if (auto box = El<FolderInProgressPage>("folderInProgPageWindow"))
        box->FindName<ui::Button>("cancelButton")->Click += [](const ui::Inspectable&, ui::RoutedEventArgs&) {
            if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) source->SetIsFolderBusy(false);
        };

    auto setLabel = TextSetter(El<ui::TextBlock>("folderPathLabel"));
    auto setPath = TextSetter(El<ui::TextBlock>("folderPath"));
    // The callback holds the two setters and not the page, so it does not depend on the page still
    // being there when the folder is known.
    ShowOutputFolderAsync([setLabel, setPath](const std::wstring& text) {
        setLabel(ui::GetLocalizedString(L"Resources/sOutputSettings", L"Output Folder"));
        setPath(text);
    });
}

void FinalPage::CloseSaveSize() { El<ui::Popup>("saveSize")->SetIsOpen(false); }

void FinalPage::CloseSaveAs() { El<ui::Popup>("saveAs")->SetIsOpen(false); }

void FinalPage::CloseShareSize() { El<ui::Popup>("shareSize")->SetIsOpen(false); }

// Removes the tick handler if the page goes without OnNavigatedFrom; that method clears the token,
// so the handler is not removed twice.
FinalPage::~FinalPage() {
    if (pathLabelTimer_) {
        pathLabelTimer_->Stop();
        if (tickToken_) pathLabelTimer_->Tick -= tickToken_;
    }
}

// Needs a page already owned by a shared_ptr, so it cannot be called in the constructor, where it
// would throw. Handlers that want a weak page are attached in OnNavigatedTo.
std::weak_ptr<FinalPage> FinalPage::Weak() { return std::static_pointer_cast<FinalPage>(shared_from_this()); }

// Attaches the page to the application, the window and the timer. OnNavigatedFrom must undo each
// of these, as the application and the window live on after the page.
void FinalPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) source->SetCurrentPixels(nullptr, 0);
    RegisterForShare();
    auto weak = Weak();
    if (auto app = ui::Application::Current()) {
        suspendingToken_ = app->Suspending += [](const ui::Inspectable&, ui::SuspendingEventArgs&) {};
        resumingToken_ = app->Resuming += [](const ui::Inspectable&, ui::EventArgs&) {
            if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) {
                if (auto image = source->SelectedImage1()) image->Invalidate();
                source->InvalidateItemImages();
            }
            if (auto app2 = ui::Application::Current(); app2 && app2->Resources().count("OperationMgrDataSource"))
                ::Data::OperationMgrDataSource::GetInstance()->InvalidateThumbnails();
        };
    }
    if (window_) {
        sizeChangedToken_ = window_->SizeChanged += [weak](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
            auto page = weak.lock();
            if (!page) return;
            for (const char* name : {"folderInProgPage", "inProgPage", "messageSave", "messageImageInClipboard",
                                     "messageWriteReview", "messageSaveError"}) {
                auto popup = page->El<ui::Popup>(name);
                if (popup && popup->IsOpen() && popup->Child()) FitControlToWindow(*popup->Child());
            }
            page->LayoutPreview();
        };
    }
    // The timer repeats until stopped, so the handler stops it after hiding the label; the next
    // save starts it again.
    tickToken_ = pathLabelTimer_->Tick += [weak](const ui::Inspectable&, ui::EventArgs&) {
        if (auto page = weak.lock()) {
            page->El<ui::UIElement>("pathLabel")->SetVisibility(ui::Visibility::Collapsed);
            page->pathLabelTimer_->Stop();
        }
    };
    LayoutPreview();
    // The exact text selects the mirror page and any other text the collage. A parameter that
    // holds no text leaves both flags as they are.
    if (auto text = ui::Unbox<std::wstring>(e.Parameter)) {
        openedFromMirror_ = *text == L"From Mirror";
        openedFromCollage_ = !openedFromMirror_;
    }
    if (FromComposition()) El<ui::UIElement>("applyFolderButton")->SetVisibility(ui::Visibility::Collapsed);
}

// Counterpart of OnNavigatedTo. A running save is not stopped: it finishes without the page, and
// Post then ends the busy state.
void FinalPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    // The editor renders the work again when it is back; any other page
    // brings its own rendering.
    AppState::Instance().renderedIsBehind = false;
    pathLabelTimer_->Stop();
    if (tickToken_) pathLabelTimer_->Tick -= tickToken_;
    tickToken_ = {};
    UnregisterForShare();
    if (auto source = ::Data::EffectsPageDataSource::TryGetInstance())
        source->SetCurrentPixels(nullptr, AppState::Instance().isSample ? 1 : 0);
    if (auto app = ui::Application::Current()) {
        app->Suspending -= suspendingToken_;
        app->Resuming -= resumingToken_;
    }
    if (window_) window_->SizeChanged -= sizeChangedToken_;
}

// Fits the picture into the window above the bar and moves the three shadows to its edges. A
// window of 1000 x 700 leaves 960 wide and 700 - 40 - 80 = 580 high. It runs on arrival and at
// each size change, and a window lower than 120 gives height 0 rather than a negative one.
void FinalPage::LayoutPreview() {
    if (!window_) return;
    const auto bounds = window_->Bounds();
    previewWidth_ = bounds.Width - 40;
    // The picture stays above the bar, whole.
    previewHeight_ = std::max(0.0, bounds.Height - 40 - kBarHeight);
    auto& rendered = AppState::Instance().renderedImage;
    int32_t w = 0, h = 0;
    FitSize(rendered.width, rendered.height, static_cast<int32_t>(previewWidth_), static_cast<int32_t>(previewHeight_),
            &w, &h, false);
    auto image = El<ui::UIElement>("selectedImage1");
    image->SetWidth(w);
    image->SetHeight(h);
    auto scroll = El<ui::UIElement>("scrollViewer");
    scroll->SetMargin(ui::Thickness{double(previewLeft_ - 17), double(previewTop_ - 20), 0, 0});
    scroll->SetWidth(previewWidth_ + 34);
    scroll->SetHeight(previewHeight_ + 40);
    El<ui::UIElement>("selectedImageLeftShadow")->SetHeight(h);
    auto right = El<ui::UIElement>("selectedImageRightShadow");
    right->SetHeight(h);
    right->SetMargin(ui::Thickness{double(w + 17), 0, 0, 0});
    auto bottom = El<ui::UIElement>("selectedImageBottomShadow");
    bottom->SetWidth(w);
    bottom->SetMargin(ui::Thickness{0, double(h + 10), 0, 0});
}

// Closes the open menus apart from the one named, which is about to open, so that two are not
// shown together. A menu that is already closed is passed over and its toggle left alone.
void FinalPage::CloseMenus(const std::string& except) {
    for (const char* name : {"saveAs", "saveSize", "shareSize"}) {
        if (except == name) continue;
        auto popup = El<ui::Popup>(name);
        if (!popup->IsOpen()) continue;
        popup->SetIsOpen(false);
        const char* toggle = std::string(name) == "saveAs"     ? "saveAsButton"
                             : std::string(name) == "saveSize" ? "saveButton"
                                                               : "shareButton";
        El<ui::ToggleButton>(toggle)->SetIsChecked(false);
    }
}

// Centres the popup in the window when no anchor is given, as for save-as; otherwise centres it on
// the button, pushed back inside the window. A button at 900 that is 60 wide, with a menu of 200
// in a window of 1000, gives 830, and the right edge then moves it to 800.
void FinalPage::PlaceMenu(const std::string& anchor, const std::string& popupName) {
    auto popup = El<ui::Popup>(popupName);
    auto child = popup->Child();
    if (!window_ || !child) return;
    const auto bounds = window_->Bounds();
    // A width or height that was not set, NaN included, fails the comparison and counts as 0.
    const double pw = child->Width() > 0 ? child->Width() : 0, ph = child->Height() > 0 ? child->Height() : 0;
    if (anchor.empty()) {
        popup->SetHorizontalOffset((bounds.Width - pw) / 2);
        popup->SetVerticalOffset((bounds.Height - ph) / 2);
        return;
    }
    auto button = El<ui::UIElement>(anchor);
    const auto origin = button->TransformToVisual(nullptr).TransformPoint({0, 0});
    double left = origin.X + button->ActualWidth() / 2 - pw / 2;
    if (left + pw > bounds.Width) left = bounds.Width - pw;
    // Tested after the right edge, so a menu wider than the window starts at 0 and loses its right
    // side rather than its left.
    if (left < 0) left = 0;
    popup->SetHorizontalOffset(left);
    // Above the bar that holds the toggle, which lies inside the window here.
    popup->SetVerticalOffset(std::max(0.0, std::min(bounds.Height, origin.Y) - ph));
}

void FinalPage::SetMenuItems(const std::vector<std::string>& items, const std::string& popupName,
                             const std::string& storyboard, const std::string& toggle, bool share) {
    const SizeClasses classes = CurrentSizeClasses();
    // With one class there is nothing to choose: the save or share starts at once, and the toggle
    // is released because no menu will open.
    if (classes.Single()) {
        const auto size = classes.SourceSize(SizeClass::Original);
        if (share) ShareAtSize(size);
        else SaveAtSize(size.first, size.second);
        El<ui::ToggleButton>(toggle)->SetIsChecked(false);
        return;
    }
    const auto offered = classes.Offered();
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<SizeClass>(i);
        auto item = El<ui::ButtonBase>(items[i]);
        item->SetTag(ui::Box(SizeTag(classes.ResultSize(c))));
        // Items of classes not offered are hidden, not removed, so each item keeps the class its
        // click handler was given.
        const bool shown = std::find(offered.begin(), offered.end(), c) != offered.end();
        item->SetVisibility(shown ? ui::Visibility::Visible : ui::Visibility::Collapsed);
    }
    auto popup = El<ui::Popup>(popupName);
    // Each offered item takes 50, with 2 over: 102 for two, 152 for three and 202 for four. This
    // has to come before PlaceMenu, which reads the height to put the menu above the bar.
    if (auto child = popup->Child())
        child->SetHeight(offered.size() == 4 ? 202 : offered.size() == 3 ? 152 : 102);
    PlaceMenu(toggle, popupName);
    popup->SetIsOpen(true);
    if (auto sb = El<ui::Storyboard>(storyboard)) sb->Begin();
}

void FinalPage::OnSaveButtonChecked() {
    CloseMenus("saveSize");
    // The two pointers are a range, from which the vector of four names is built.
    SetMenuItems({kSaveItems, kSaveItems + 4}, "saveSize", "animOpenSave", "saveButton", false);
}

void FinalPage::OnShareButtonChecked() {
    CloseMenus("shareSize");
    SetMenuItems({kShareItems, kShareItems + 4}, "shareSize", "animOpenShare", "shareButton", true);
}

// The size must be stored before the share window opens, so that a share request finds this
// choice. The lock covers the pair, so that width and height are not read half changed, and is
// released before the window is shown.
void FinalPage::ShareAtSize(std::pair<int32_t, int32_t> size) {
    auto& state = AppState::Instance();
    {
        std::lock_guard<std::mutex> lock(state.shareLock);
        state.savedWidth = size.first;
        state.savedHeight = size.second;
    }
    ui::DataTransferManager::ShowShareUI();
}

// Without a label the entry is the bare size, such as "1920 x 1080". With one, the label is both
// the end of the resource key and the fallback text, as in "Normal (1920 x 1080)".
void FinalPage::AddSizeOption(const std::wstring& label, std::pair<int32_t, int32_t> size, bool selected) {
    auto combo = El<ui::ComboBox>("newFileSizeCombo");
    auto item = std::make_shared<ui::ComboBoxItem>();
    std::wstring text;
    if (label.empty()) text = std::to_wstring(size.first) + L" x " + std::to_wstring(size.second);
    else text = ui::GetLocalizedString(L"Resources/str" + label, label) + SizeTag(size);
    item->SetContent(ui::Box(text));
    combo->Items().push_back(item);
    // The item was added just before, so the last index is its own.
    if (selected) combo->SetSelectedIndex(static_cast<int32_t>(combo->Items().size()) - 1);
}

// Fills the save-as box afresh at each opening. The size entries follow the order of Offered, on
// which OnSaveAsOkClicked relies, and the first one, Small when there are several, is selected.
void FinalPage::FillSizeOptions() {
    CloseMenus("saveAs");
    auto combo = El<ui::ComboBox>("newFileSizeCombo");
    // The selection is dropped before the items, so it does not point into an emptied list.
    combo->SetSelectedIndex(-1);
    combo->Items().clear();
    const SizeClasses classes = CurrentSizeClasses();
    if (classes.Single()) {
        AddSizeOption(L"", classes.ResultSize(SizeClass::Original), true);
    } else {
        bool first = true;
        for (SizeClass c : classes.Offered()) {
            AddSizeOption(kClassLabels[int(c)], classes.ResultSize(c), first);
            first = false;
        }
    }
    auto& state = AppState::Instance();
    std::wstring base, ext;
    // Proposes the name of the last saved file, or the picture's own name before the first save.
    morvex::SplitFileName(state.savedImagePath.empty() ? state.imageName : state.savedImagePath, base, ext);
    El<ui::TextBox>("newFileNameEditCtrl")->SetText(base);
    // Called directly as well, so the button is right even if setting an unchanged text raises no
    // event.
    ValidateFileName();
    const int32_t format = FormatIndexOfExtension(ext);
    // A picture in a format not offered leaves the format box as it was.
    if (format >= 0) El<ui::ComboBox>("newFileFormatCombo")->SetSelectedIndex(format);
    PlaceMenu("", "saveAs");
    El<ui::Popup>("saveAs")->SetIsOpen(true);
    if (auto sb = El<ui::Storyboard>("animOpenSaveAs")) sb->Begin();
}

// An empty box is not coloured as an error, since nothing wrong was typed, but it does disable the
// OK button.
void FinalPage::ValidateFileName() {
    auto box = El<ui::TextBox>("newFileNameEditCtrl");
    const std::wstring& text = box->Text();
    const bool bad = !text.empty() && !IsValidSaveName(text);
    auto brush = std::dynamic_pointer_cast<ui::Brush>(FindResource(bad ? "textBoxErrorColor" : "cropBoxEnteredColor"));
    box->SetBackground(brush);
    El<ui::UIElement>("saveAsOkButton")->SetIsEnabled(IsValidSaveName(text));
}

void FinalPage::OnSaveAsOkClicked() {
    const std::wstring name = El<ui::TextBox>("newFileNameEditCtrl")->Text();
    const int32_t format = El<ui::ComboBox>("newFileFormatCombo")->SelectedIndex();
    // Checked again here, as the format box may have no selection, and its index is used for the
    // table below.
    if (!IsValidSaveName(name) || format < 0 || format > 3) return;
    static const wchar_t* const kExt[] = {L".jpg", L".png", L".tiff", L".bmp"};
    const SizeClasses classes = CurrentSizeClasses();
    const auto offered = classes.Offered();
    int32_t index = El<ui::ComboBox>("newFileSizeCombo")->SelectedIndex();
    // The classes are computed anew and may be fewer than when the box was filled; an index
    // outside them falls back to the first class.
    if (index < 0 || index >= static_cast<int32_t>(offered.size())) index = 0;
    const auto size = classes.SourceSize(offered[index]);
    StartSaveAs(name + kExt[format], size.first, size.second);
    El<ui::Popup>("saveAs")->SetIsOpen(false);
    El<ui::ToggleButton>("saveAsButton")->SetIsChecked(false);
}

void FinalPage::PickOutputFolder() { ChooseOutputFolder(TextSetter(El<ui::TextBlock>("folderPath"))); }

void FinalPage::ResetFolder() { ResetOutputFolder(TextSetter(El<ui::TextBlock>("folderPath"))); }

// Goes back to the editor the work came from, with a package that marks the return. The collage
// slots are left filled, so the composition can be worked on further.
void FinalPage::OnHomeClick() {
    if (openedFromMirror_ || openedFromCollage_) {
        auto package = std::make_shared<CollageOpenPackage>();
        package->FromSavePage = true;
        Velmora_::NavigateTo(openedFromMirror_ ? PageNames::MirrorPage : PageNames::PicFramesPage, package);
        return;
    }
    auto package = std::make_shared<FileOpenPackage>();
    package->ReturnFromTool = true;
    Velmora_::NavigateTo(PageNames::MainPage, package);
}

void FinalPage::OnOkClick() {
    const bool composition = FromComposition();
    // Asks before unsaved work is left. A sample opened outside a composition is not asked about,
    // nor is work saved since this page was made.
    if ((composition || !AppState::Instance().isSample) && !savedOnThisPage_) {
        El<ui::Popup>("messageSave")->SetIsOpen(true);
        return;
    }
    // The slots are emptied on the way to the start page, so the next collage does not begin with
    // these pictures.
    if (composition) ResetCollageSlots();
    Velmora_::NavigateTo(PageNames::StartPage);
}

// A true result keeps the user on the page, with the toggle released for another try. Any other
// answer, or no box at all, leaves without saving.
void FinalPage::OnMessageSaveClosed() {
    auto box = El<MessageSave>("messageSaveWindow");
    if (box && box->GetResult()) {
        El<ui::ToggleButton>("okButton")->SetIsChecked(false);
        return;
    }
    if (FromComposition()) ResetCollageSlots();
    Velmora_::NavigateTo(PageNames::StartPage);
}

}  // namespace Velmora_

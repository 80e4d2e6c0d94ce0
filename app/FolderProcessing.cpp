/*
 * Applies the work's current history to the photos of a chosen folder and writes the results into
 * a new subfolder of the output folder. Picking a folder leads to StartFolderRun, which gathers
 * what the run needs and hands it to ProcessFolder on the thread pool. That loop starts photos as
 * the count limit and memory budget allow, and each goes through ProcessFolderPhoto. Workers never
 * touch the page directly but post to its dispatcher. The stop flag under folderLock_ is the page
 * state the loop reads back, and it must be cleared before a run starts.
 */
#include "app/FinalPage.h"

#include "bridge/BridgeServices.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <thread>

#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "Data/RecentPageDataSource.h"
#include "app/BridgeWiring.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/OutputFlyout.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"
#include "bridge/PhotoMemory.h"
#include "bridge/RecentsStore.h"
#include "bridge/RecordRunner.h"
#include "bridge/StorageLocations.h"
#include "imagecore/Parallel.h"
#include "operations/FileNames.h"
#include "platform/Text.h"
#include "platform/ui/Markup.h"

namespace Velmora_ {

// ---- folder processing ----

struct FinalPage::FolderRun {
    // Weak, so a long run doesn't keep a closed page alive; each use locks it and copes with null.
    std::weak_ptr<FinalPage> page;
    std::shared_ptr<platform::CoreDispatcher> dispatcher;
    std::shared_ptr<platform::StorageFolder> folder;
    // Taken once when the run starts and only read by the workers, so all photos get the same
    // edits and settings.
    morvex::OperationHistory history;
    SaveSettings settings;
};

// The pool thread asks while the UI thread may be writing the flag, hence the lock.
bool FinalPage::FolderRunStopped() {
    std::lock_guard<std::mutex> lock(folderLock_);
    return folderRunStopped_;
}

// The two flags tell an empty text that clears a line from a line to leave alone: a source update
// passes an empty destination with setDest false.
void FinalPage::SetFolderTexts(const std::wstring& source, const std::wstring& destination, bool setSource,
                               bool setDest) {
    auto box = El<FolderInProgressPage>("folderInProgPageWindow");
    if (!box) return;
    if (setSource) box->SetSourcePath(source);
    if (setDest) box->SetDestinationPath(destination);
}

void FinalPage::OnApplyFolderChecked() {
    CloseMenus("");
    {
        std::lock_guard<std::mutex> lock(folderLock_);
        // The flag is true on a new page and after the progress box closes, so without this the
        // run would end before its first photo. StartFolderRun doesn't clear it, so closing the
        // box while the picker is open still stops the run.
        folderRunStopped_ = false;
    }
    ui::FolderPicker picker;
    picker.SuggestedStartLocation = ui::PickerLocationId::PicturesLibrary;
    picker.ViewMode = ui::PickerViewMode::Thumbnail;
    morvex::GetOpenFileTypes(picker.FileTypeFilter);
    SetFolderTexts(L"", L"", true, true);
    auto source = ::Data::EffectsPageDataSource::TryGetInstance();
    if (source) source->SetIsFolderBusy(true);
    auto weak = Weak();
    try {
        picker.PickSingleFolderAsync([weak](std::shared_ptr<platform::StorageFolder> folder) {
            if (auto page = weak.lock()) page->StartFolderRun(folder);
        });
    } catch (...) {
        // No callback will come when the picker fails to open, so the busy state set above is
        // undone here.
        if (source) source->SetIsFolderBusy(false);
    }
}

void FinalPage::ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& args) {
    if (!args.Folder) return;
    {
        std::lock_guard<std::mutex> lock(folderLock_);
        // Cleared here too, since this path reaches StartFolderRun without going through the
        // button.
        folderRunStopped_ = false;
    }
    SetFolderTexts(L"", L"", true, true);
    if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) source->SetIsFolderBusy(true);
    StartFolderRun(args.Folder);
}

// A null folder means nothing was picked, so only the busy state is taken back. Otherwise the
// page's state is read here, before the pool thread takes over.
void FinalPage::StartFolderRun(std::shared_ptr<platform::StorageFolder> folder) {
    auto source = ::Data::EffectsPageDataSource::TryGetInstance();
    if (!folder) {
        if (source) source->SetIsFolderBusy(false);
        return;
    }
    auto run = std::make_shared<FolderRun>();
    run->page = Weak();
    run->dispatcher = window_ ? window_->Dispatcher() : nullptr;
    run->folder = std::move(folder);
    run->history.Assign(AppState::Instance().history);
    run->settings = GetBridgeServices()->CurrentSaveSettings();
    // The photos' own extensions choose their formats.
    run->settings.hasRecentsCopy = true;
    try {
        ThreadPoolRunAsync([run] { ProcessFolder(run); });
    } catch (...) {
        if (source) source->SetIsFolderBusy(false);
    }
}

namespace {

// One photo of a folder run: loaded, edited, written in the format its
// extension names with its own properties. The error text, empty on success.
std::wstring ProcessFolderPhoto(const std::shared_ptr<platform::StorageFile>& photo, platform::StorageFile& target,
                                const morvex::OperationHistory& history, const SaveSettings& settings,
                                const std::shared_ptr<platform::CoreDispatcher>& dispatcher) {
    // The returned words only name the step that failed; the caller tests nothing but whether the
    // text is empty.
    PixelBuffer image;
    ImageResolution resolution;
    if (!LoadImageFile(photo, image, &resolution, nullptr) || !image.pixels) return L"load";
    try {
        RunOperationsSync(dispatcher, &image, history);
    } catch (const std::exception&) {
        return L"edit";
    }
    // Replaying the history works on the image in place, so its pixels are checked again before
    // they are written.
    if (!image.pixels) return L"edit";
    SaveFormat format;
    // The target carries the photo's own file name, so its extension picks the encoder.
    format.encoder = ChooseEncoder(settings, target.Name());
    format.quality = settings.quality;
    format.dpi = settings.dpi;
    format.photoDpiX = resolution.dpiX;
    format.photoDpiY = resolution.dpiY;
    return SavePicture(image, target, format, photo) ? L"" : L"write";
}

}  // namespace

// Tells the page on the UI thread how one photo of a run ended.
class FinalPage::OnSaveNImageToFile : public IOnCompleteHandler {
public:
    OnSaveNImageToFile(std::shared_ptr<FolderRun> run, std::wstring sourcePath, std::wstring destinationPath)
        : run_(std::move(run)), sourcePath_(std::move(sourcePath)), destinationPath_(std::move(destinationPath)) {}

    void OnComplete() override {
        // Success posts nothing; only a failure changes the source line, and the destination line
        // stays as it is.
        if (Succeeded() || !run_->dispatcher) return;
        run_->dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [run = run_, path = sourcePath_] {
            if (auto page = run->page.lock()) page->SetFolderTexts(path + L" error!", L"", true, false);
        });
    }

private:
    std::shared_ptr<FolderRun> run_;
    std::wstring sourcePath_, destinationPath_;
};

void FinalPage::ProcessFolder(std::shared_ptr<FolderRun> run) {
    // Runs body on the UI thread, and only if the page still exists by then.
    auto post = [run](std::function<void(FinalPage&)> body) {
        if (!run->dispatcher) return;
        run->dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [run, body] {
            if (auto page = run->page.lock()) body(*page);
        });
    };
    auto endRun = [post] {
        post([](FinalPage&) {
            if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) source->SetIsFolderBusy(false);
        });
    };
    // A page that is gone counts as stopped, so the run doesn't go on with nobody to show it.
    auto stopped = [run] {
        auto page = run->page.lock();
        return !page || page->FolderRunStopped();
    };
    std::vector<std::shared_ptr<platform::StorageFile>> photos;
    FolderPtr target;
    try {
        FolderPtr output = GetOutputFolderSync();
        if (!output) throw std::runtime_error("no output folder");
        // A unique name keeps each run in a folder of its own: a second run over the same source
        // gets a new folder instead of mixing with the first results.
        target = output->CreateFolder(run->folder->Name(), platform::CreationCollisionOption::GenerateUniqueName);
        for (auto& file : run->folder->GetFiles())
            if (IsFolderPhotoName(file->Name())) photos.push_back(std::move(file));
    } catch (const std::exception&) {
        endRun();
        return;
    }
    std::vector<uint64_t> needs;
    // Needs are kept in step with photos, index by index, because the same amount must be acquired
    // and later released. All are known up front since the limits depend on the whole list.
    for (const auto& photo : photos) needs.push_back(PhotoMemoryNeed(photo));
    const FolderRunLimits limits = FolderRunLimitsFor(needs);
    MemoryAdmission admission(limits.budget);
    // Photos start in order, as many at once as the command line runs; a
    // stop starts no further photo and waits only for those running.
    std::mutex lock;
    std::condition_variable cv;
    std::size_t running = 0;
    std::vector<platform::AsyncAction> started;
    for (size_t i = 0; i < photos.size(); ++i) {
        {
            std::unique_lock<std::mutex> g(lock);
            // With atOnce at 3, the fourth photo waits here until a worker brings running down to
            // 2.
            cv.wait(g, [&] { return running < limits.atOnce; });
        }
        if (stopped()) break;
        admission.Acquire(needs[i]);
        // Acquire can block for a long time, so the stop is checked again. From here on, each way
        // out of this round must release the photo's need, or later photos would wait for budget
        // that never returns.
        if (stopped()) {
            admission.Release(needs[i]);
            break;
        }
        const auto photo = photos[i];
        const std::wstring sourcePath = photo->Path();
        post([sourcePath](FinalPage& p) { p.SetFolderTexts(sourcePath + L" ...", L"", true, false); });
        // The result appears under the photo's name only once it is whole.
        auto destination =
            std::make_shared<platform::StorageFile>(target->FsPath() / photo->FsPath().filename(), target->Root(), false);
        // An existing result is never overwritten; the photo is reported as an error and the loop
        // goes on with the next.
        if (destination->Exists()) {
            admission.Release(needs[i]);
            post([sourcePath](FinalPage& p) { p.SetFolderTexts(sourcePath + L" error!", L"", true, false); });
            continue;
        }
        const std::wstring destPath = destination->Path();
        post([destPath](FinalPage& p) { p.SetFolderTexts(L"", destPath, false, true); });
        auto handler = std::make_shared<OnSaveNImageToFile>(run, sourcePath, destPath);
        {
            // Counted before the work is queued. A fast worker could otherwise decrement first and
            // wrap the unsigned count.
            std::lock_guard<std::mutex> g(lock);
            ++running;
        }
        const uint64_t need = needs[i];
        // The lock, counter, budget and limits are captured by reference and live in this
        // function, while the values of this one photo are copied because the loop moves on.
        auto work = [&, photo, destination, handler, need] {
            // Photos at once times the parts each splits its rows into stays at the core count.
            const morvex::ScopedPartLimit share(limits.parts);
            std::wstring error = L"stopped";
            try {
                error = ProcessFolderPhoto(photo, *destination, run->history, run->settings, run->dispatcher);
            } catch (const std::exception&) {
                error = L"write";
            }
            handler->SetSucceeded(error.empty());
            handler->OnComplete();
            admission.Release(need);
            // Changing the count under the lock means the loop can't miss the wake-up between
            // testing its condition and going to sleep.
            std::lock_guard<std::mutex> g(lock);
            --running;
            cv.notify_all();
        };
        try {
            started.push_back(ThreadPoolRunAsync(work));
        } catch (const std::exception&) {
            // If the pool won't take the work, the photo is processed right here. The loop pauses
            // meanwhile, and the count and budget still balance because work gives both back
            // itself.
            work();
        }
    }
    // Must come before returning, on a stop as well: the workers use this function's locals. It
    // also keeps the busy state on until the last running photo is done.
    for (auto& a : started) a.Wait();
    endRun();
}

// Closing the progress box is what stops a run. The loop sees the flag before its next photo, and
// photos already running finish.
void FinalPage::OnFolderRunClosed() {
    El<ui::ToggleButton>("applyFolderButton")->SetIsChecked(false);
    std::lock_guard<std::mutex> lock(folderLock_);
    folderRunStopped_ = true;
}

}  // namespace Velmora_

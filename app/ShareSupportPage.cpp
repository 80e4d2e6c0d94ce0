/*
 * Offers the edited picture to the system's share command and prepares the pixels that saving or
 * sharing starts from. OnDataRequested only describes the picture; ProvideSharedImage renders it
 * when a target asks for it. From there control passes to a worker that replays the history, then
 * to OnCompleteShareImage, which starts the encoding, and last to OnSaveImageToFileShare. Finish
 * ends success and failure alike, so the deferral is completed and the busy state ends in both
 * cases.
 */
#include "app/ShareSupportPage.h"

#include <filesystem>
#include "platform/Diagnostics.h"

#include "Data/EffectsPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/FileNaming.h"
#include "bridge/ImageSaving.h"
#include "bridge/OperationImages.h"
#include "bridge/RecordRunner.h"
#include "operations/FileNames.h"
#include "platform/Threading.h"

namespace Velmora_ {

std::wstring SaveExtensionOf(const platform::Guid& encoder) {
    using namespace platform::BitmapEncoder;
    if (encoder == PngEncoderId) return L".png";
    if (encoder == TiffEncoderId) return L".tiff";
    if (encoder == BmpEncoderId) return L".bmp";
    return L".jpg";
}

std::wstring SharedFileName(const std::wstring& imageName, const std::wstring& extension) {
    std::wstring base = morvex::GetBaseName(morvex::GetFileNameFromPath(imageName));
    // Characters the file systems refuse are dropped, so the name stays one plain file name.
    std::wstring clean;
    // Trimming has to follow this filter, which can bring a dot or space to the end. A base of
    // "cat: v1.?" loses the colon and question mark to become "cat v1.", then the dot, and with
    // ".jpg" gives "cat v1.jpg".
    for (wchar_t c : base)
        if (c >= 0x20 && std::wstring(L"*|\\:\"<>?/").find(c) == std::wstring::npos) clean += c;
    while (!clean.empty() && (clean.back() == L'.' || clean.back() == L' ')) clean.pop_back();
    if (clean.empty()) clean = L"image";
    return clean + extension;
}

std::pair<int32_t, int32_t> HistoryResultSize(const morvex::OperationHistory& history, int32_t sourceWidth,
                                              int32_t sourceHeight) {
    std::pair<int32_t, int32_t> size{sourceWidth, sourceHeight};
    morvex::OperationList records;
    history.GetOperations(records);
    morvex::ComputeResultSize(size, records);
    return size;
}

std::pair<int32_t, int32_t> ShownResultSize() {
    auto& state = AppState::Instance();
    // While the rendered image is behind the history its own size is out of date, so the size is
    // computed from the records and fitted into the display box.
    if (!state.renderedIsBehind) return {state.renderedImage.width, state.renderedImage.height};
    const auto full = HistoryResultSize(state.history, state.sourceImage.width, state.sourceImage.height);
    int32_t w = 0, h = 0;
    FitSize(full.first, full.second, state.displayWidth, state.displayHeight, &w, &h, true);
    return {w, h};
}

RenderJob MakeRenderJob(int32_t width, int32_t height, bool forShare) {
    auto& state = AppState::Instance();
    RenderJob job;
    job.image = std::make_unique<PixelBuffer>();
    const auto full = HistoryResultSize(state.history, state.sourceImage.width, state.sourceImage.height);
    // Tested before the source size, because both can match: with an up-to-date picture whose
    // edits kept the size, the rendered pixels are taken and the job's history stays empty, so no
    // edit is applied twice.
    if (std::pair{width, height} == ShownResultSize() && state.renderedImage.pixels) {
        if (!state.renderedIsBehind) {
            job.image->Assign(state.renderedImage);
            return job;
        }
        // The picture the editor shows: the whole history at its box.
        morvex::OperationList records;
        state.history.GetOperations(records);
        FitSizeForOperations(*job.image, state.sourceImage, records, state.displayWidth, state.displayHeight);
        job.history.Assign(state.history);
        job.history.SetFirstIndex(0);
        return job;
    }
    // A share at the full result size must start from the whole source. If a crop turns 4000 x
    // 3000 into 2000 x 1500, replaying it over the source gives 2000 x 1500, but over a source
    // already scaled to that size it would cut again. A share at 0 x 0 also takes the source and
    // so gives the full result.
    if ((width == state.sourceImage.width && height == state.sourceImage.height) ||
        (forShare && ((width == full.first && height == full.second) || (width == 0 && height == 0)))) {
        job.image->Assign(state.sourceImage);
    } else {
        job.image->Allocate(width, height);
        // A buffer without pixels is left as it is; ReplayRenderJob then does nothing and
        // OnCompleteShareImage ends the share as failed.
        if (job.image->pixels && state.sourceImage.pixels) PixelBuffer::CopyScaledTo(state.sourceImage, *job.image);
    }
    job.history.Assign(state.history);
    // The pixels chosen above contain no edits yet, so a replay from a later first index would
    // leave out records.
    job.history.SetFirstIndex(0);
    return job;
}

void ReplayRenderJob(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, RenderJob& job) {
    if (job.history.IsEmpty() || !job.image || !job.image->pixels) return;
    RunOperationsSync(dispatcher, job.image.get(), job.history);
}

void SetAppBusy(bool busy) {
    if (auto source = ::Data::EffectsPageDataSource::TryGetInstance()) source->SetIsBusy(busy);
}

ShareSupportPage::ShareSupportPage() : window_(ui::Window::Peek()) {}

ShareSupportPage::~ShareSupportPage() {
    if (manager_ && shareToken_) manager_->DataRequested -= shareToken_;
}

std::shared_ptr<platform::CoreDispatcher> ShareSupportPage::PageDispatcher() const {
    return window_ ? window_->Dispatcher() : nullptr;
}

// Without a dispatcher fn runs at once on the calling thread. When fn is posted, the caller does
// not wait for it.
void ShareSupportPage::RunOnUIThread(std::function<void()> fn) {
    auto dispatcher = PageDispatcher();
    if (!dispatcher || dispatcher->HasThreadAccess()) {
        fn();
        return;
    }
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, std::move(fn));
}

// A second call changes nothing while a token is held. The weak pointer keeps the subscription
// from holding the page alive. A shared_ptr must own the page already, so the constructor cannot
// call this.
void ShareSupportPage::RegisterForShare() {
    if (shareToken_) return;
    manager_ = ui::DataTransferManager::GetForCurrentView();
    std::weak_ptr<ShareSupportPage> weak = std::static_pointer_cast<ShareSupportPage>(shared_from_this());
    shareToken_ = manager_->DataRequested += [weak](const ui::Inspectable& sender, ui::DataRequestedEventArgs& args) {
        if (auto page = weak.lock()) page->OnDataRequested(sender, args);
    };
}

void ShareSupportPage::UnregisterForShare() {
    if (manager_ && shareToken_) manager_->DataRequested -= shareToken_;
    shareToken_ = {};
    manager_.reset();
}

void ShareSupportPage::OnDataRequested(const ui::Inspectable&, ui::DataRequestedEventArgs& args) {
    auto& data = *args.Request->Data;
    const std::wstring appName = platform::Package::Current().DisplayName();
    data.Properties.ApplicationName = appName;
    {
        auto& settings = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> lock(settings.Lock());
        data.Properties.FileTypes = {SaveExtensionOf(settings.EncoderId())};
    }
    {
        std::lock_guard<std::mutex> lock(AppState::Instance().shareLock);
        data.Properties.Title = AppState::Instance().imageName;
    }
    data.Properties.Description = L"Image has been edited in " + appName;
    std::weak_ptr<ShareSupportPage> weak = std::static_pointer_cast<ShareSupportPage>(shared_from_this());
    data.SetDataProvider(ui::StandardDataFormats::StorageItems, [weak](ui::DataProviderRequest& request) {
        if (auto page = weak.lock()) page->ProvideSharedImage(request);
    });
}

void ShareSupportPage::ProvideSharedImage(ui::DataProviderRequest& request) {
    auto dispatcher = window_ ? window_->Dispatcher() : nullptr;
    if (dispatcher) dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [] { SetAppBusy(true); });
    // Keeps the request open after this method returns. The handlers hold only a raw pointer to
    // it, which they use until Finish completes the deferral.
    auto deferral = request.GetDeferral();
    std::weak_ptr<ShareSupportPage> weak = std::static_pointer_cast<ShareSupportPage>(shared_from_this());
    auto& state = AppState::Instance();
    std::wstring name;
    {
        std::lock_guard<std::mutex> lock(state.shareLock);
        name = SharedFileName(state.imageName, SaveExtensionOf(AppSettings::Instance().EncoderId()));
    }
    std::shared_ptr<platform::StorageFile> file;
    try {
        // Replaced whole once the shared picture is written.
        file = FileToWrite(*platform::ApplicationData::Current().TemporaryFolder(), name);
    } catch (const std::exception& e) {
        // Reported to the share request below as nothing shared.
        platform::LogDiagnostic(std::string("no file to share into: ") + e.what());
        file.reset();
    }
    // Made before the file is checked, so that a missing file also ends through Finish and neither
    // the deferral nor the busy state is left open.
    auto handler = std::make_shared<OnCompleteShareImage>(weak, &request, deferral, file, dispatcher);
    if (!file) {
        handler->SetSucceeded(false);
        handler->OnComplete();
        return;
    }
    auto job = std::make_shared<RenderJob>();
    {
        std::lock_guard<std::mutex> lock(state.shareLock);
        *job = MakeRenderJob(state.savedWidth, state.savedHeight, true);
    }
    try {
        ThreadPoolRunAsync([job, handler, dispatcher] {
            try {
                ReplayRenderJob(dispatcher, *job);
            } catch (const std::exception& e) {
                platform::LogDiagnostic(std::string("shared picture not rendered: ") + e.what());
                handler->SetSucceeded(false);
            }
            handler->image = std::move(job->image);
            handler->OnComplete();
        });
    } catch (const std::exception& e) {
        platform::LogDiagnostic(std::string("shared picture not started: ") + e.what());
        handler->SetSucceeded(false);
        handler->OnComplete();
    }
}

void ShareSupportPage::OnCompleteShareImage::OnComplete() {
    if (!Succeeded() || !image || !image->pixels) {
        Finish(false);
        return;
    }
    // The second handler takes over the same request, deferral and file, so this one must not call
    // Finish as well. release() gives up the buffer to the save.
    auto saved = std::make_shared<OnSaveImageToFileShare>(page_, request_, deferral_, file_, dispatcher_);
    SaveImageToFileAsync(file_, image.release(), saved, true);
}

// The file is handed over before the deferral completes, since completion tells the system that
// the request is answered. After that the request may be gone, so the raw pointer is cleared. The
// busy state is changed by a post because this can run on a worker.
void ShareSupportPage::OnCompleteHandlerBase::Finish(bool written) {
    if (written && request_) request_->SetData({file_});
    if (!written && file_) {
        try {
            file_->Delete();
        } catch (const std::exception& e) {
            // The share has failed already and says so; a copy left in the
            // temporary folder is replaced by the next share.
            platform::LogDiagnostic(std::string("failed share not removed: ") + e.what());
        }
    }
    if (deferral_) deferral_->Complete();
    deferral_.reset();
    request_ = nullptr;
    if (dispatcher_) dispatcher_->RunAsync(platform::CoreDispatcherPriority::Normal, [] { SetAppBusy(false); });
}

}  // namespace Velmora_

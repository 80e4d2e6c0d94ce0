// Base of the pages that offer the current work to the system's share
// command: the share request, the file rendered on demand, and the pixels a
// save or share starts from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "operations/OperationHistory.h"
#include "platform/Imaging.h"
#include "platform/ui/App.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// ".jpg", ".png", ".tiff" or ".bmp" for an encoder; ".jpg" for any other.
std::wstring SaveExtensionOf(const platform::Guid& encoder);

// The shared file's name: the base name of the image name's file-name part
// (never a folder) plus extension; "image" when nothing usable is left.
std::wstring SharedFileName(const std::wstring& imageName, const std::wstring& extension);

// Size of the whole history's result over a source of the given size.
std::pair<int32_t, int32_t> HistoryResultSize(const morvex::OperationHistory& history, int32_t sourceWidth,
                                              int32_t sourceHeight);

// Pixels to save or share at width x height, and the history to replay over
// them: the rendered result as it is (nothing to replay), the source itself,
// or the source resampled; the replay copy starts at record 0.
struct RenderJob {
    std::unique_ptr<PixelBuffer> image;
    morvex::OperationHistory history;  // empty: nothing to replay
};
RenderJob MakeRenderJob(int32_t width, int32_t height, bool forShare);

// The size of the picture the editor shows: the rendered image's, or when
// that is behind the history, the result fitted into the editor's box.
std::pair<int32_t, int32_t> ShownResultSize();

// Replays the job's history over its image on the calling thread.
void ReplayRenderJob(const std::shared_ptr<platform::CoreDispatcher>& dispatcher, RenderJob& job);

class ShareSupportPage : public ui::Page {
public:
    ShareSupportPage();
    ~ShareSupportPage() override;

    ui::WindowPtr PageWindow() const { return window_; }
    std::shared_ptr<platform::CoreDispatcher> PageDispatcher() const;
    // Runs fn now on the UI thread, else posts it to the window's dispatcher.
    void RunOnUIThread(std::function<void()> fn);

protected:
    void RegisterForShare();
    void UnregisterForShare();
    bool IsRegisteredForShare() const { return static_cast<bool>(shareToken_); }
    virtual void OnDataRequested(const ui::Inspectable& sender, ui::DataRequestedEventArgs& args);
    virtual void ProvideSharedImage(ui::DataProviderRequest& request);

    std::shared_ptr<ui::Window> window_;

    class OnCompleteHandlerBase : public IOnCompleteHandler {
    public:
        OnCompleteHandlerBase(std::weak_ptr<ShareSupportPage> page, ui::DataProviderRequest* request,
                              std::shared_ptr<ui::DataProviderDeferral> deferral,
                              std::shared_ptr<platform::StorageFile> file,
                              std::shared_ptr<platform::CoreDispatcher> dispatcher)
            : page_(std::move(page)), request_(request), deferral_(std::move(deferral)), file_(std::move(file)),
              dispatcher_(std::move(dispatcher)) {}

    protected:
        // Hands the file on when it was written, completes the deferral and
        // ends the busy state on the UI thread.
        void Finish(bool written);

        std::weak_ptr<ShareSupportPage> page_;
        ui::DataProviderRequest* request_;
        std::shared_ptr<ui::DataProviderDeferral> deferral_;
        std::shared_ptr<platform::StorageFile> file_;
        std::shared_ptr<platform::CoreDispatcher> dispatcher_;
    };

    // The image is rendered: encode it into the shared file.
    class OnCompleteShareImage : public OnCompleteHandlerBase {
    public:
        using OnCompleteHandlerBase::OnCompleteHandlerBase;
        void OnComplete() override;
        std::unique_ptr<PixelBuffer> image;
    };

    // The shared file is written (or failed).
    class OnSaveImageToFileShare : public OnCompleteHandlerBase {
    public:
        using OnCompleteHandlerBase::OnCompleteHandlerBase;
        void OnComplete() override { Finish(Succeeded()); }
    };

private:
    ui::EventToken shareToken_;
    std::shared_ptr<ui::DataTransferManager> manager_;
};

// Sets the app-wide busy flag, when the application holds the view model.
void SetAppBusy(bool busy);

}  // namespace Velmora_

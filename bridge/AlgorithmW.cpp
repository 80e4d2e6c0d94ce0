/*
 * Runs an app-side algorithm over a pixel buffer and loads the pictures it asks for on the way.
 * Run() gives Process() a listener, the listener records the reported result, and Run() then moves
 * that block into the caller's buffer. Load requests go through the listener to WaitForTask(),
 * which decodes on a pool thread while the caller blocks. The listener owns loaded pictures but
 * not the result, so Run() must take over or free the result before it leaves.
 */
#include "bridge/AlgorithmW.h"

#include <algorithm>

#include "bridge/ImageLoading.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace Velmora_ {

// Looking up an unknown key inserts an empty slot. The reference stays valid when the map grows,
// but the lock covers only the lookup, not later use of the value.
morvex::VariantPtr& AlgorithmW::Param(const std::wstring& key) {
    std::lock_guard<std::mutex> lock(paramsLock_);
    return params_[key];
}

bool AlgorithmW::HasParam(const std::wstring& key) {
    std::lock_guard<std::mutex> lock(paramsLock_);
    auto it = params_.find(key);
    // The null test is needed because Param() leaves an empty slot behind for a key that was
    // merely read.
    return it != params_.end() && it->second != nullptr;
}

AlgorithmDefaultListenter::~AlgorithmDefaultListenter() { FreeLoaded(); }

void AlgorithmDefaultListenter::FreeLoaded() {
    // The latest block is kept for the next load of its size; any other goes.
    if (!loaded_.empty()) spare_ = std::move(loaded_.back());
    loaded_.clear();
}

void AlgorithmDefaultListenter::OnAlgorithmFinished(int32_t* pixels, int32_t width, int32_t height) {
    resultPixels_ = pixels;
    resultWidth_ = width;
    resultHeight_ = height;
}

// Works on copies, so the caller's size is not updated. The produced size can still be read from
// the owner's loadedWidth and loadedHeight.
int32_t* AlgorithmDefaultListenter::LoadScaledImage(const char* name, int32_t width, int32_t height, bool flag) {
    int32_t w = width, h = height;
    return LoadFittedImage(name, &w, &h, flag);
}

// The returned pixels stay owned by the listener. They are good only until the next load,
// ReleaseLoadedImages() or the end of the run, as their block may be decoded into again.
int32_t* AlgorithmDefaultListenter::LoadFittedImage(const char* name, int32_t* width, int32_t* height, bool flag) {
    // Only the latest loaded image is kept.
    FreeLoaded();
    if (!name || !width || !height) return nullptr;
    std::string path = name;
    // WaitForTask() looks for a backslash after "Assets", so "Assets/a.png" must become
    // "Assets\a.png" to be found in the package.
    std::replace(path.begin(), path.end(), '/', '\\');
    // A spare of another size would only sit beside the new block.
    if (spare_ && (spare_->width != *width || spare_->height != *height)) spare_.reset();
    auto image = WaitForTask(owner_, platform::FromUtf8(path), width, height, flag, std::move(spare_));
    if (!image) return nullptr;
    int32_t* pixels = image->pixels;
    loaded_.push_back(std::move(image));
    return pixels;
}

int32_t AlgorithmWrapper::Run(PixelBuffer* image, int32_t, IOnCompleteHandler* handler) {
    PixelBuffer empty;
    PixelBuffer* target = image ? image : &empty;
    {
        AlgorithmDefaultListenter listener(this);
        try {
            Process(&listener, target);
        } catch (...) {
            // A block reported before the failure has no other owner.
            int32_t* result = listener.GetResultPixels();
            if (result && result != target->pixels) delete[] result;
            throw;
        }
        int32_t* result = listener.GetResultPixels();
        // A null result leaves the image alone, and the image's own pointer means the work was
        // done in place. Any other block replaces the old one along with its size. It is freed
        // with delete[], so it must come from new[].
        if (result && result != target->pixels) {
            delete[] target->pixels;
            target->pixels = result;
            target->width = listener.GetResultWidth();
            target->height = listener.GetResultHeight();
        }
        // Called once the new pixels are in place and while the listener still exists. It is not
        // reached when Process() throws.
        if (handler) handler->OnComplete();
    }
    return 1;
}

platform::AsyncAction ThreadPoolRunAsync(std::function<void()> work) { return platform::RunOnThreadPool(std::move(work)); }

std::unique_ptr<PixelBuffer> WaitForTask(AlgorithmW* owner, const std::wstring& name, int32_t* width, int32_t* height,
                                         bool flag, std::unique_ptr<PixelBuffer> into) {
    struct Job {
        platform::Event done;
        std::unique_ptr<PixelBuffer> into;
        std::unique_ptr<PixelBuffer> result;
    };
    // Shared with the work item, so the event outlives Set() even if the waiter has already
    // returned. w and h can be captured by reference because this function waits for the work to
    // finish with them.
    auto job = std::make_shared<Job>();
    job->into = std::move(into);
    int32_t w = width ? *width : 0, h = height ? *height : 0;
    ThreadPoolRunAsync([job, name, &w, &h, flag, owner] {
        try {
            const bool package = name.compare(0, 7, L"Assets\\") == 0;
            auto folder = package ? platform::Package::Current().InstalledLocation()
                                  : platform::ApplicationData::Current().LocalFolder();
            // GetFile refuses names that leave the folder.
            auto file = folder->GetFile(name);
            auto buffer = job->into ? std::move(job->into) : std::make_unique<PixelBuffer>();
            if (DecodeImageFile(file, *buffer, &w, &h, flag) && buffer->pixels) {
                if (owner) {
                    owner->loadedWidth = buffer->width;
                    owner->loadedHeight = buffer->height;
                }
                job->result = std::move(buffer);
            }
        } catch (const std::exception&) {
            // A missing or unreadable picture reaches the caller as a null
            // result: the algorithm then goes on without its mask or texture.
        }
        // Outside the try block, so a failed load also wakes the waiter.
        job->done.Set();
    });
    job->done.Wait();
    // On failure the caller's width and height keep the values they came with.
    if (job->result) {
        if (width) *width = w;
        if (height) *height = h;
    }
    return std::move(job->result);
}

}  // namespace Velmora_

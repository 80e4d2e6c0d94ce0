// App-side algorithm objects, the listener that serves library algorithms,
// completion handlers and the thread-pool starter.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "bridge/PixelBuffer.h"
#include "imagecore/Algorithm.h"
#include "operations/Variant.h"
#include "platform/Threading.h"

namespace Velmora_ {

// Callback a page hands to a wrapper or saver. Savers set the outcome before
// OnComplete; wrappers leave it true.
class IOnCompleteHandler {
public:
    virtual ~IOnCompleteHandler() = default;
    virtual void OnComplete() = 0;

    bool Succeeded() const { return succeeded_; }
    void SetSucceeded(bool ok) { succeeded_ = ok; }

private:
    bool succeeded_ = true;
};

class AlgorithmW {
public:
    virtual ~AlgorithmW() = default;
    // image is read and possibly replaced; reserved is not read. Returns 1.
    virtual int32_t Run(PixelBuffer* image, int32_t reserved, IOnCompleteHandler* handler) = 0;

    // The value slot of key; a key nobody set reads as an empty value.
    morvex::VariantPtr& Param(const std::wstring& key);
    bool HasParam(const std::wstring& key);

    int32_t loadedWidth = 0;
    int32_t loadedHeight = 0;
    PixelBuffer* currentImage = nullptr;

protected:
    AlgorithmW() = default;

private:
    std::mutex paramsLock_;
    std::unordered_map<std::wstring, morvex::VariantPtr> params_;
};

// Listener of one wrapper run: keeps the reported result (not owned) and the
// image loaded by the latest load request (owned).
class AlgorithmDefaultListenter : public morvex::AlgorithmListenter {
public:
    explicit AlgorithmDefaultListenter(AlgorithmW* owner) : owner_(owner) {}
    ~AlgorithmDefaultListenter() override;
    AlgorithmDefaultListenter(const AlgorithmDefaultListenter&) = delete;
    AlgorithmDefaultListenter& operator=(const AlgorithmDefaultListenter&) = delete;

    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t* pixels, int32_t width, int32_t height) override;
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char* name, int32_t width, int32_t height, bool flag) override;
    int32_t* LoadFittedImage(const char* name, int32_t* width, int32_t* height, bool flag) override;
    void ReleaseLoadedImages() override {
        FreeLoaded();
        spare_.reset();
    }
    int32_t* GetResultPixels() override { return resultPixels_; }
    int32_t GetResultWidth() override { return resultWidth_; }
    int32_t GetResultHeight() override { return resultHeight_; }

    std::size_t LoadedImageCount() const { return loaded_.size(); }

private:
    void FreeLoaded();

    int32_t* resultPixels_ = nullptr;
    int32_t resultWidth_ = 0;
    int32_t resultHeight_ = 0;
    AlgorithmW* owner_;
    std::list<std::unique_ptr<PixelBuffer>> loaded_;
    // The block of the image loaded before the latest, decoded into again
    // when the next load asks for its size.
    std::unique_ptr<PixelBuffer> spare_;
};

class AlgorithmWrapper : public AlgorithmW {
public:
    int32_t Run(PixelBuffer* image, int32_t reserved, IOnCompleteHandler* handler) final;
    // Builds and runs the tool's algorithm over image with listener.
    virtual void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) = 0;
};

// Starts work on the thread pool.
platform::AsyncAction ThreadPoolRunAsync(std::function<void()> work);

// Loads an asset ("Assets\..." from the package, anything else from the
// local folder) on a pool work item and waits for it. Null on failure; the
// produced size is written back and, on success, into owner's loaded size.
// into (when given) is the buffer to decode into, reused when it already has
// the size the decoder asks for.
std::unique_ptr<PixelBuffer> WaitForTask(AlgorithmW* owner, const std::wstring& name, int32_t* width, int32_t* height,
                                         bool flag, std::unique_ptr<PixelBuffer> into = nullptr);

}  // namespace Velmora_

// Test listener that records every report and serves fixed images on load.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "imagecore/Algorithm.h"

namespace testsupport {

class RecordingListener : public morvex::AlgorithmListenter {
public:
    struct Finished {
        int32_t* pixels;
        int32_t width;
        int32_t height;
    };
    struct Load {
        std::string path;
        int32_t width;
        int32_t height;
        bool fitted;
    };

    ~RecordingListener() override {
        for (int32_t* p : owned_) delete[] p;
    }

    void OnAlgorithmStarted() override { ++started; }
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        finished.push_back({p, w, h});
    }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override { ++notify1; }
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override { ++notify2; }

    int32_t* LoadScaledImage(const char* path, int32_t w, int32_t h, bool) override {
        loads.push_back({path ? path : "", w, h, false});
        return Serve(path, w, h);
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool) override {
        loads.push_back({path ? path : "", *w, *h, true});
        return Serve(path, *w, *h);
    }

    // Images served by path: every load of that path gets a buffer of the
    // requested size filled with this word. Unknown paths load as null.
    void SetImage(const std::string& path, int32_t word) { images_[path] = word; }

    // Takes ownership of a result buffer that was handed over in a finished report.
    void Adopt(int32_t* p) { owned_.push_back(p); }

    // Adopts the last finished buffer when it is not the given in-place one.
    void AdoptResultUnless(const int32_t* inPlace) {
        if (!finished.empty() && finished.back().pixels != inPlace) Adopt(finished.back().pixels);
    }

    int started = 0;
    int notify1 = 0;
    int notify2 = 0;
    std::vector<Finished> finished;
    std::vector<Load> loads;

private:
    int32_t* Serve(const char* path, int32_t w, int32_t h) {
        auto it = images_.find(path ? path : "");
        if (it == images_.end() || w <= 0 || h <= 0) return nullptr;
        auto buf = std::make_unique<int32_t[]>(static_cast<size_t>(w) * h);
        for (int64_t i = 0; i < int64_t(w) * h; ++i) buf[i] = it->second;
        served_.push_back(std::move(buf));
        return served_.back().get();
    }

    std::map<std::string, int32_t> images_;
    std::vector<std::unique_ptr<int32_t[]>> served_;
    std::vector<int32_t*> owned_;
};

inline int32_t Argb(int a, int r, int g, int b) {
    return static_cast<int32_t>((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
}

}  // namespace testsupport

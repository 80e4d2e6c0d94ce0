// Listener for the texture-overlay tests: serves made-up images by path,
// either at the requested size from a pattern or at a fixed size, and
// records every request. Fitted loads without a fixed size deliver a
// square of the given side.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "effects/NoisesAlgorithm.h"
#include "imagecore/Algorithm.h"

namespace testsupport {

class PatternListener : public morvex::AlgorithmListenter {
public:
    using Pattern = std::function<int32_t(int32_t x, int32_t y, int32_t w, int32_t h)>;
    struct Request {
        std::string path;
        int32_t width;
        int32_t height;
        bool flag;
        bool fitted;
    };

    void OnAlgorithmStarted() override { ++started; }
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        ++finished;
        lastPixels = p;
        lastWidth = w;
        lastHeight = h;
    }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override { ++notify2; }
    int32_t* LoadScaledImage(const char* path, int32_t w, int32_t h, bool flag) override {
        requests.push_back({path, w, h, flag, false});
        return Serve(path, w, h);
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool flag) override {
        requests.push_back({path, *w, *h, flag, true});
        auto fixed = sizes_.find(path);
        if (fixed != sizes_.end()) {
            *w = fixed->second.first;
            *h = fixed->second.second;
        } else if (*w == -1) {
            *w = *h;  // square pieces: a side of -1 follows the other
        } else if (*h < 0) {
            *h = *w;
        }
        return Serve(path, *w, *h);
    }

    // Every load of path gets the pattern at the delivered size.
    void Set(const std::string& path, Pattern pattern) { patterns_[path] = std::move(pattern); }
    void SetWord(const std::string& path, int32_t word) {
        Set(path, [word](int32_t, int32_t, int32_t, int32_t) { return word; });
    }
    // Fitted loads of path deliver this size whatever was asked.
    void SetSize(const std::string& path, int32_t w, int32_t h) { sizes_[path] = {w, h}; }
    // Serves any path not set otherwise with this word.
    void SetDefault(int32_t word) {
        hasDefault_ = true;
        default_ = word;
    }

    int started = 0;
    int finished = 0;
    int notify2 = 0;
    int32_t* lastPixels = nullptr;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
    std::vector<Request> requests;

private:
    int32_t* Serve(const char* path, int32_t w, int32_t h) {
        if (w < 1 || h < 1) return nullptr;
        auto it = patterns_.find(path);
        if (it == patterns_.end() && !hasDefault_) return nullptr;
        auto buf = std::make_unique<int32_t[]>(size_t(w) * h);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                buf[size_t(y) * w + x] = it == patterns_.end() ? default_ : it->second(x, y, w, h);
        served_.push_back(std::move(buf));
        return served_.back().get();
    }

    std::map<std::string, Pattern> patterns_;
    std::map<std::string, std::pair<int32_t, int32_t>> sizes_;
    bool hasDefault_ = false;
    int32_t default_ = 0;
    std::vector<std::unique_ptr<int32_t[]>> served_;
};

// A pattern whose every pixel differs, opaque.
inline int32_t Texel(int32_t x, int32_t y, int32_t, int32_t) {
    return int32_t(0xFF000000u | (uint32_t(x * 37 + y * 11) & 0xFF) << 16 | (uint32_t(x * 5 + y * 29) & 0xFF) << 8 |
                   (uint32_t(x * 13 + y * 7 + 90) & 0xFF));
}

// Builds a layer list for ComposeLayers from (path, mode, swap, opacity) rows.
struct LayerRow {
    const char* path;
    int32_t mode;
    bool swap = false;
    float opacity = 1.0f;
    bool flag = true;
};
inline morvex::NoisesLayer** MakeLayers(const std::vector<LayerRow>& rows) {
    auto** list = new morvex::NoisesLayer*[rows.size()];
    for (size_t i = 0; i < rows.size(); ++i) {
        list[i] = new morvex::NoisesLayer(rows[i].path, rows[i].mode, rows[i].swap, rows[i].flag);
        list[i]->opacity = rows[i].opacity;
    }
    return list;
}

}  // namespace testsupport

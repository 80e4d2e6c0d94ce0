#include "platform/Imaging.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kWeightBits = 12;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// Taps of one destination index: source indexes first..first+count-1.
struct Taps {
    int32_t first = 0;
    int32_t count = 0;
    int32_t offset = 0;  // into the weight table
};

void BuildTaps(int32_t srcLen, int32_t dstLen, std::vector<Taps>& taps, std::vector<int32_t>& weights) {
    taps.resize(dstLen);
    weights.clear();
    const double scale = static_cast<double>(srcLen) / dstLen;
    std::vector<double> w;
    for (int32_t i = 0; i < dstLen; ++i) {
        int32_t first;
        w.clear();
        if (scale > 1.0) {
            const double lo = i * scale;
            const double hi = std::min<double>((i + 1) * scale, srcLen);
            first = static_cast<int32_t>(lo);
            const int32_t last = std::min<int32_t>(static_cast<int32_t>(std::ceil(hi)) - 1, srcLen - 1);
            for (int32_t j = first; j <= last; ++j) {
                const double a = std::max<double>(lo, j);
                const double b = std::min<double>(hi, j + 1.0);
                w.push_back(std::max(0.0, b - a));
            }
        } else {
            double x = (i + 0.5) * scale - 0.5;
            if (x < 0) x = 0;
            if (x > srcLen - 1) x = srcLen - 1;
            first = static_cast<int32_t>(x);
            const double f = x - first;
            if (first + 1 < srcLen && f > 0) {
                w.push_back(1.0 - f);
                w.push_back(f);
            } else {
                w.push_back(1.0);
            }
        }
        double total = 0;
        for (double v : w) total += v;
        Taps t;
        t.first = first;
        t.count = static_cast<int32_t>(w.size());
        t.offset = static_cast<int32_t>(weights.size());
        int32_t sum = 0;
        size_t biggest = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const int32_t q = static_cast<int32_t>(std::lround(w[k] / total * kWeightOne));
            weights.push_back(q);
            sum += q;
            if (w[k] > w[biggest]) biggest = k;
        }
        weights[t.offset + biggest] += kWeightOne - sum;
        taps[i] = t;
    }
}

}  // namespace

bool ScaleBgraArea(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh) {
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
    constexpr int64_t kMaxPixels = int64_t(1) << 30;
    if (int64_t(sw) * sh > kMaxPixels || int64_t(dw) * dh > kMaxPixels || int64_t(dw) * sh * 4 > kMaxPixels * 4)
        return false;
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, size_t(sw) * sh * 4);
        return true;
    }
    std::vector<Taps> xt, yt;
    std::vector<int32_t> xw, yw;
    BuildTaps(sw, dw, xt, xw);
    BuildTaps(sh, dh, yt, yw);

    // Horizontal pass: sh rows of dw pixels, 4 channels of 16 bits (value x 256).
    std::vector<uint16_t> mid(size_t(dw) * sh * 4);
    const auto horizontal = [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const uint32_t* row = src + size_t(y) * sw;
            uint16_t* out = mid.data() + size_t(y) * dw * 4;
            for (int32_t x = 0; x < dw; ++x) {
                const Taps& t = xt[x];
                const int32_t* w = xw.data() + t.offset;
                uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
                for (int32_t k = 0; k < t.count; ++k) {
                    const uint32_t p = row[t.first + k];
                    const uint32_t wk = static_cast<uint32_t>(w[k]);
                    c0 += (p & 0xFF) * wk;
                    c1 += ((p >> 8) & 0xFF) * wk;
                    c2 += ((p >> 16) & 0xFF) * wk;
                    c3 += (p >> 24) * wk;
                }
                out[x * 4 + 0] = static_cast<uint16_t>((c0 + 8) >> 4);
                out[x * 4 + 1] = static_cast<uint16_t>((c1 + 8) >> 4);
                out[x * 4 + 2] = static_cast<uint16_t>((c2 + 8) >> 4);
                out[x * 4 + 3] = static_cast<uint16_t>((c3 + 8) >> 4);
            }
        }
    };
    // Rows are independent: a large photo is split into bands on a few
    // threads; the result is the same.
    const int64_t work = int64_t(sw) * sh;
    const int32_t bands = work >= (int64_t(1) << 21) ? std::clamp<int32_t>(int32_t(std::thread::hardware_concurrency()), 1, 4) : 1;
    if (bands > 1) {
        std::vector<std::thread> helpers;
        try {
            for (int32_t b = 1; b < bands; ++b)
                helpers.emplace_back(horizontal, int32_t(int64_t(sh) * b / bands), int32_t(int64_t(sh) * (b + 1) / bands));
        } catch (...) {
            // No threads to be had: this thread does the rest.
            const int32_t done = int32_t(int64_t(sh) * (int32_t(helpers.size()) + 1) / bands);
            horizontal(done, sh);
        }
        horizontal(0, int32_t(sh / bands));
        for (auto& t : helpers) t.join();
    } else {
        horizontal(0, sh);
    }
    // Vertical pass.
    std::vector<uint32_t> acc(size_t(dw) * 4);
    for (int32_t y = 0; y < dh; ++y) {
        const Taps& t = yt[y];
        const int32_t* w = yw.data() + t.offset;
        std::fill(acc.begin(), acc.end(), 1u << 19);
        for (int32_t k = 0; k < t.count; ++k) {
            const uint16_t* in = mid.data() + size_t(t.first + k) * dw * 4;
            const uint32_t wk = static_cast<uint32_t>(w[k]);
            for (int32_t i = 0; i < dw * 4; ++i) acc[i] += in[i] * wk;
        }
        uint32_t* out = dst + size_t(y) * dw;
        for (int32_t x = 0; x < dw; ++x) {
            uint32_t c[4];
            for (int k = 0; k < 4; ++k) c[k] = std::min<uint32_t>(acc[x * 4 + k] >> 20, 255);
            out[x] = c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24);
        }
    }
    return true;
}

}  // namespace platform

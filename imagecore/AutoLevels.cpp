#include "imagecore/AutoLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace morvex {

AutoLevels::AutoLevels(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* area)
    : Algorithm(l, p, w, h) {
    if (area) {
        left = area[0];
        top = area[1];
        right = area[2];
        bottom = area[3];
    }
}

void AutoLevels::Run() {
    StretchChannels();
    ReportFinished(pixels, width, height);
}

void AutoLevels::BuildTable(const int64_t* histogram, int64_t n, int32_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = i;
    if (n <= 0) return;
    const double threshold = 0.006f;
    const double count = double(n);
    // Low cut: the last bin at which the cumulative share from the dark end
    // was still getting closer to the threshold.
    int32_t low = -1;
    double s = double(histogram[0]) / count;
    for (int32_t i = 0; i < 255; ++i) {
        const double prev = s - threshold;
        s = s + double(histogram[i + 1]) / count;
        if (std::fabs(s - threshold) <= std::fabs(prev)) continue;
        low = i;
        break;
    }
    int32_t high = -1;
    s = double(histogram[255]) / count;
    for (int32_t i = 255; i > 0; --i) {
        const double prev = s - threshold;
        s = s + double(histogram[i - 1]) / count;
        if (std::fabs(s - threshold) <= std::fabs(prev)) continue;
        high = i;
        break;
    }
    // Nearly all pixels at one end, or cuts that meet: no stretch is defined.
    if (low < 0 || high < 0 || low >= high) return;
    for (int32_t i = 0; i < low; ++i) table[i] = 0;
    for (int32_t i = high + 1; i < 256; ++i) table[i] = 255;
    const double step = 255.0 / static_cast<float>(high - low);
    double v = 0.0;
    for (int32_t i = low; i <= high; ++i) {
        table[i] = static_cast<int32_t>(v);
        v += step;
    }
}

namespace {

// Four interleaved copies per byte keep repeated values from stalling on
// the same counter.
struct Histograms {
    uint32_t bins[4][4][256];
};

void CountRows(const uint32_t* p, int32_t stride, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool alpha,
               Histograms& h) {
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* row = p + size_t(y) * stride;
        int32_t x = x0;
        if (alpha) {
            for (; x + 4 <= x1; x += 4) {
                ++h.bins[3][0][row[x] >> 24];
                ++h.bins[3][1][row[x + 1] >> 24];
                ++h.bins[3][2][row[x + 2] >> 24];
                ++h.bins[3][3][row[x + 3] >> 24];
            }
            for (; x < x1; ++x) ++h.bins[3][0][row[x] >> 24];
        } else {
            for (; x + 4 <= x1; x += 4) {
                for (int k = 0; k < 4; ++k) {
                    const uint32_t w = row[x + k];
                    ++h.bins[0][k][w & 0xFF];
                    ++h.bins[1][k][(w >> 8) & 0xFF];
                    ++h.bins[2][k][(w >> 16) & 0xFF];
                }
            }
            for (; x < x1; ++x) {
                const uint32_t w = row[x];
                ++h.bins[0][0][w & 0xFF];
                ++h.bins[1][0][(w >> 8) & 0xFF];
                ++h.bins[2][0][(w >> 16) & 0xFF];
            }
        }
    }
}

}  // namespace

void AutoLevels::StretchChannels() {
    if (!pixels || width < 1 || height < 1) return;
    int64_t x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (right != 0 && bottom != 0) {
        // Measure only the part of the area that lies inside the image.
        x0 = std::clamp<int64_t>(left, 0, width);
        y0 = std::clamp<int64_t>(top, 0, height);
        x1 = std::clamp<int64_t>(right, x0, width);
        y1 = std::clamp<int64_t>(bottom, y0, height);
    }
    const int64_t n = (x1 - x0) * (y1 - y0);

    // Histograms of one block of rows at a time, so no 32-bit bin can overflow.
    static_assert(sizeof(Histograms) == 16 * 4 * 256);
    auto h = std::make_unique<Histograms>();
    int64_t totals[4][256] = {};
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int64_t rowsPerBlock = std::max<int64_t>(1, (int64_t(1) << 30) / std::max<int64_t>(1, x1 - x0));
    for (int64_t y = y0; y < y1; y += rowsPerBlock) {
        std::memset(h.get(), 0, sizeof(Histograms));
        const int64_t ye = std::min(y1, y + rowsPerBlock);
        CountRows(p, width, int32_t(x0), int32_t(x1), int32_t(y), int32_t(ye), alphaOnly, *h);
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 256; ++i)
                totals[c][i] += int64_t(h->bins[c][0][i]) + h->bins[c][1][i] + h->bins[c][2][i] + h->bins[c][3][i];
    }

    const int64_t count = n;
    const size_t total = size_t(width) * size_t(height);
    if (alphaOnly) {
        int32_t table[256];
        BuildTable(totals[3], count, table);
        uint32_t shifted[256];
        for (int i = 0; i < 256; ++i) shifted[i] = (uint32_t(table[i]) & 0xFF) << 24;
        for (size_t i = 0; i < total; ++i) p[i] = (p[i] & 0x00FFFFFFu) | shifted[p[i] >> 24];
        return;
    }
    // Byte k of every word goes through the table of byte k, whichever
    // channel the order flag puts there.
    uint32_t shifted[3][256];
    for (int c = 0; c < 3; ++c) {
        int32_t table[256];
        BuildTable(totals[c], count, table);
        for (int i = 0; i < 256; ++i) shifted[c][i] = (uint32_t(table[i]) & 0xFF) << (8 * c);
    }
    for (size_t i = 0; i < total; ++i) {
        const uint32_t w = p[i];
        p[i] = 0xFF000000u | shifted[0][w & 0xFF] | shifted[1][(w >> 8) & 0xFF] | shifted[2][(w >> 16) & 0xFF];
    }
}

}  // namespace morvex

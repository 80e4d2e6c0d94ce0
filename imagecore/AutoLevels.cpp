/*
 * Builds a histogram per colour byte, or of alpha alone, over the chosen area, turns each into a
 * stretch table and maps every pixel of the image through the result. Run does this in place
 * through StretchChannels and then reports; BuildTable holds the maths and depends only on its
 * arguments. Counting runs in blocks of rows with 32-bit counters, which are added to 64-bit
 * totals after each block.
 */
#include "imagecore/AutoLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "imagecore/PixelKernels.h"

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
    // The identity goes in first, so that each early return below leaves the channel unchanged,
    // including for an area that holds no pixels.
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
        // Ties count as closer, which carries the search over empty bins. With 1000 samples and
        // first bins 2, 3, 10 the shares are 0.002, 0.005 and 0.015; the last is farther from
        // 0.006 than 0.005 is, so low becomes 1.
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
    // Spreads low..high over 0..255 and truncates: cuts at 10 and 60 give a step of 5.1, so
    // entries 10, 11 and 12 become 0, 5 and 10. The divisor is at least 1, because low < high
    // here.
    const double step = 255.0 / static_cast<float>(high - low);
    double v = 0.0;
    for (int32_t i = low; i <= high; ++i) {
        table[i] = static_cast<int32_t>(v);
        v += step;
    }
}

namespace {

// Colour histograms: one counter per (byte 1, byte 0) pair and two
// interleaved copies for byte 2, two increments per pixel in all.
struct ColourCounts {
    uint32_t pair[65536];
    uint32_t third[2][256];
};

void CountColours(const uint32_t* p, int32_t stride, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                  ColourCounts& h) {
    uint32_t* pair = h.pair;
    uint32_t* t0 = h.third[0];
    uint32_t* t1 = h.third[1];
    for (int64_t y = y0; y < y1; ++y) {
        const uint32_t* row = p + size_t(y) * stride;
        int64_t x = x0;
        for (; x + 2 <= x1; x += 2) {
            const uint32_t w0 = row[x], w1 = row[x + 1];
            // Bytes 0 and 1 share one counter index, and neighbouring pixels use different copies
            // for byte 2, so a run of equal colours does not update the same byte 2 counter twice
            // in a row.
            ++pair[w0 & 0xFFFF];
            ++t0[(w0 >> 16) & 0xFF];
            ++pair[w1 & 0xFFFF];
            ++t1[(w1 >> 16) & 0xFF];
        }
        if (x < x1) {
            ++pair[row[x] & 0xFFFF];
            ++t0[(row[x] >> 16) & 0xFF];
        }
    }
}

void CountAlpha(const uint32_t* p, int32_t stride, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
                uint32_t (&h)[4][256]) {
    for (int64_t y = y0; y < y1; ++y) {
        const uint32_t* row = p + size_t(y) * stride;
        int64_t x = x0;
        for (; x + 4 <= x1; x += 4) {
            ++h[0][row[x] >> 24];
            ++h[1][row[x + 1] >> 24];
            ++h[2][row[x + 2] >> 24];
            ++h[3][row[x + 3] >> 24];
        }
        for (; x < x1; ++x) ++h[0][row[x] >> 24];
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
        // Using x0 as the lower bound keeps x1 >= x0 even for a reversed area, so n is not
        // negative; an empty area gives n = 0 and identity tables.
        x1 = std::clamp<int64_t>(right, x0, width);
        y1 = std::clamp<int64_t>(bottom, y0, height);
    }
    const int64_t n = (x1 - x0) * (y1 - y0);
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const size_t total = size_t(width) * size_t(height);
    // Rows are counted in blocks small enough that no 32-bit counter overflows.
    const int64_t rowsPerBlock = std::max<int64_t>(1, (int64_t(1) << 30) / std::max<int64_t>(1, x1 - x0));

    if (alphaOnly) {
        int64_t hist[256] = {};
        uint32_t counts[4][256];
        for (int64_t y = y0; y < y1; y += rowsPerBlock) {
            // Cleared for each block because the block's counts are added to hist below; leftovers
            // would be counted twice.
            std::memset(counts, 0, sizeof(counts));
            CountAlpha(p, width, x0, x1, y, std::min(y1, y + rowsPerBlock), counts);
            for (int i = 0; i < 256; ++i) hist[i] += int64_t(counts[0][i]) + counts[1][i] + counts[2][i] + counts[3][i];
        }
        int32_t table[256];
        BuildTable(hist, n, table);
        uint32_t shifted[256];
        for (int i = 0; i < 256; ++i) shifted[i] = (uint32_t(table[i]) & 0xFF) << 24;
        // The colour bits stay as they are, and the whole image is mapped even when only an area
        // was measured.
        for (size_t i = 0; i < total; ++i) p[i] = (p[i] & 0x00FFFFFFu) | shifted[p[i] >> 24];
        return;
    }

    // Byte k of every word goes through the table of byte k, whichever
    // channel the order flag puts there.
    int64_t hist[3][256] = {};
    auto counts = std::make_unique<ColourCounts>();
    for (int64_t y = y0; y < y1; y += rowsPerBlock) {
        std::memset(counts.get(), 0, sizeof(ColourCounts));
        CountColours(p, width, x0, x1, y, std::min(y1, y + rowsPerBlock), *counts);
        for (int hi = 0; hi < 256; ++hi) {
            const uint32_t* row = counts->pair + hi * 256;
            int64_t sum = 0;
            for (int lo = 0; lo < 256; ++lo) {
                // Columns of the pair table sum to the counts of byte 0, its rows to those of byte
                // 1.
                hist[0][lo] += row[lo];
                sum += row[lo];
            }
            hist[1][hi] += sum;
            hist[2][hi] += int64_t(counts->third[0][hi]) + counts->third[1][hi];
        }
    }
    uint8_t tables[3][256];
    for (int c = 0; c < 3; ++c) {
        int32_t table[256];
        BuildTable(hist[c], n, table);
        for (int i = 0; i < 256; ++i) tables[c][i] = static_cast<uint8_t>(table[i]);
    }
    kernels::MapBytes(p, static_cast<int64_t>(total), tables[0], tables[1], tables[2], false);
}

}  // namespace morvex

#include "effects/SorrelSketches.h"

#include <algorithm>

#include "effects/CompositeSteps.h"
#include "effects/Recipe.h"
#include "imagecore/Adjustments.h"
#include "imagecore/AutoLevels.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Parallel.h"

namespace morvex {

namespace {

// Blur radius tables by (first level + 50) / 16. 1803 to 1805 are ours:
// 1803 a medium pencil, 1804 a broad graphite, 1805 a fine coloured pencil.
constexpr int32_t kRadius[6][7] = {
    {10, 30, 50, 70, 80, 100, 110},  // 1800
    {4, 8, 12, 16, 20, 24, 28},      // 1801
    {10, 15, 25, 30, 35, 40, 45},    // 1802
    {6, 10, 14, 18, 22, 26, 30},     // 1803
    {8, 12, 16, 20, 24, 28, 32},     // 1804
    {4, 6, 8, 10, 12, 14, 16},       // 1805
};
constexpr float kDodgeOpacity[] = {0.80f, 0.84f, 0.88f, 0.92f, 0.96f, 0.98f, 1.0f};

int32_t Index(int32_t level) { return (std::clamp(level, -50, 50) + 50) / 16; }

// The first masks (read in the first pass) and the paper of the second stage.
const char* FirstMask(int32_t id) {
    switch (id) {
        case 1800: return "Assets\\masks\\s1800_3.jpg";
        case 1801: return "Assets\\masks\\s1801_2.jpg";
        case 1802: return "Assets\\masks\\s1802_2.jpg";
        case 1803: return "Assets\\masks\\s1803_1.jpg";
        default: return nullptr;
    }
}

const char* SecondMask(int32_t id) {
    switch (id) {
        case 1800: return "Assets\\masks\\s1800_7.jpg";
        case 1801:
        case 1802: return "Assets\\masks\\s1801_5.jpg";
        case 1803: return "Assets\\masks\\s1803_4.jpg";
        default: return nullptr;
    }
}

constexpr const char* kMask1804 = "Assets\\masks\\s1804_1.jpg";

int32_t AlphaOf(int32_t word) { return int32_t(uint32_t(word) >> 24); }

// Channel 0 of a word in the given order (its red).
int32_t RedOf(uint32_t word, uint8_t swap) { return swap ? int32_t((word >> 16) & 0xFF) : int32_t(word & 0xFF); }

int32_t PackWithAlpha(int32_t r, int32_t g, int32_t b, int32_t a, uint8_t swap) {
    return int32_t((uint32_t(Algorithm::PackWord(r, g, b, swap)) & 0x00FFFFFFu) | (uint32_t(a) << 24));
}

}  // namespace

SorrelSketches::SorrelSketches(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id,
                               const int32_t* lv)
    : TwoBaseAlgorithm(l, p, w, h), effectId(id), levels(new int32_t[2]) {
    CopyLevels(lv, levels);
}

SorrelSketches::~SorrelSketches() {
    FreeWork();
    delete[] levels;
}

int32_t SorrelSketches::BlurRadius(int32_t id, int32_t width, int32_t height, int32_t level) {
    const int32_t row = std::clamp(id - 1800, 0, 5);
    int32_t r = int32_t(int64_t(std::max(width, height)) * kRadius[row][Index(level)] / 1280);
    if (r % 2 == 0) ++r;
    return r;
}

float SorrelSketches::DodgeOpacity(int32_t level) { return kDodgeOpacity[Index(level)]; }

int32_t SorrelSketches::Dodge(int32_t s, int32_t a) { return blendf::ColorDodge(s, a); }

void SorrelSketches::FreeWork() {
    if (work_ != pixels) delete[] work_;
    delete[] blurred_;
    work_ = nullptr;
    blurred_ = nullptr;
}

void SorrelSketches::Finish() {
    if (reported_) return;
    reported_ = true;
    ReportFinished(pixels, width, height);
}

void SorrelSketches::Run() {
    if (effectId < 1800 || effectId > 1805) return;
    const int32_t n = PixelCount();
    // The paper is tried at one pixel first: once the first pass has drawn
    // into the picture, a missing paper could not leave it as it was.
    const char* paper = SecondMask(effectId);
    if (n > 0 && (!paper || (listener && listener->LoadScaledImage(paper, 1, 1, true)))) {
        work_ = effectId == 1804 ? new int32_t[n] : pixels;
        blurred_ = new int32_t[n];
        bool ready = FirstPass();
        if (listener) listener->ReleaseLoadedImages();
        // 1804's paper is fetched before anything is written.
        if (ready && effectId == 1804) {
            lateMask_ = reinterpret_cast<const uint32_t*>(LoadMask(*this, kMask1804));
            ready = lateMask_ != nullptr;
        }
        if (ready) {
            QuillBlur blur(this, work_, width, height, -1, -1, BlurRadius(effectId, width, height, levels[0]),
                           blurred_);
            blur.swapRedBlue = 1;
            blur.swapRedBlueSecond = 1;
            blur.Run();
        }
        FreeWork();
    }
    // An empty picture, a missing mask or a blur that did not report: the
    // picture as it was (or as the last stage left it).
    Finish();
}

// Writes the drawing into work_ with the inverted grey in its alpha byte.
bool SorrelSketches::FirstPass() {
    const uint32_t* mask = nullptr;
    if (const char* path = FirstMask(effectId)) {
        mask = reinterpret_cast<const uint32_t*>(LoadMask(*this, path));
        if (!mask) return false;
    }
    const GreyWeights weights;
    const Fade half(0.5f), fade98(0.98f), fade95(0.95f);
    ChannelTables levels1803;
    levels1803.Levels({30, 225, 0, 255, 1.0}, {}, {});
    const int32_t n = PixelCount();
    const uint8_t sw = swapRedBlue, sw2 = swapRedBlueSecond;
    // Each pixel on its own: bands of pixels go to threads.
    ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            int32_t c[3];
            SplitWord(uint32_t(pixels[i]), sw, c[0], c[1], c[2]);
            const int32_t g = weights.Grey(c[0], c[1], c[2]);
            int32_t out[3] = {g, g, g};
            int32_t inverse = 255 - g;
            switch (effectId) {
                case 1800: {
                    const int32_t v = blendf::Screen(half(g, 228), RedOf(mask[i], sw2));
                    out[0] = out[1] = out[2] = fade98(blendf::Multiply(v, g), v);
                    break;
                }
                case 1801: {
                    const int32_t v = blendf::Screen(g, RedOf(mask[i], sw2));
                    out[0] = out[1] = out[2] = fade98(blendf::Multiply(v, g), v);
                    break;
                }
                case 1802: {
                    int32_t m[3];
                    SplitWord(mask[i], sw2, m[0], m[1], m[2]);
                    for (int k = 0; k < 3; ++k) {
                        const int32_t v = blendf::Screen(c[k], m[k]);
                        out[k] = fade95(blendf::Multiply(v, g), v);
                    }
                    break;
                }
                case 1803: {
                    // Stretched grey screened with the grain; the stretch also drives the dodge.
                    const int32_t l = levels1803.Red()[g];
                    out[0] = out[1] = out[2] = blendf::Screen(l, RedOf(mask[i], sw2));
                    inverse = 255 - l;
                    break;
                }
                case 1805:
                    // Keeps the colours for a coloured pencil.
                    std::copy(c, c + 3, out);
                    break;
                default:
                    break;
            }
            work_[i] = PackWithAlpha(out[0], out[1], out[2], inverse, sw);
        }
    });
    return true;
}

void SorrelSketches::OnAlgorithmFinished(int32_t*, int32_t, int32_t) {
    if (reported_ || !work_ || !blurred_) return;
    if (effectId == 1804) {
        Stage1804();
        return;
    }
    if (stage != 0) return;
    SecondStage();
}

void SorrelSketches::SecondStage() {
    // The blurred alpha replaces the inverse in the drawing's alpha byte.
    const int32_t n = PixelCount();
    ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i)
            work_[i] = int32_t((uint32_t(work_[i]) & 0x00FFFFFFu) | (uint32_t(blurred_[i]) & 0xFF000000u));
    });
    delete[] blurred_;
    blurred_ = nullptr;
    const uint32_t* paper = nullptr;
    if (const char* path = SecondMask(effectId)) {
        paper = reinterpret_cast<const uint32_t*>(LoadMask(*this, path));
        if (!paper) {
            Finish();
            return;
        }
    }
    const Fade dodge(DodgeOpacity(levels[1]));
    const Fade fade85(0.85f);
    const GreyWeights weights;
    const bool colour = effectId == 1802 || effectId == 1805;
    const uint8_t sw = swapRedBlue, sw2 = swapRedBlueSecond;
    ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            const int32_t a = AlphaOf(work_[i]);
            int32_t s[3];
            SplitWord(uint32_t(work_[i]), sw, s[0], s[1], s[2]);
            int32_t d[3];
            for (int k = 0; k < 3; ++k) d[k] = (colour || k == 0) ? dodge(Dodge(s[k], a), s[k]) : d[0];
            int32_t out[3];
            switch (effectId) {
                case 1800:
                case 1801:
                    out[0] = out[1] = out[2] = blendf::Screen(RedOf(paper[i], sw2), d[0]);
                    break;
                case 1802: {
                    int32_t m[3];
                    SplitWord(paper[i], sw2, m[0], m[1], m[2]);
                    for (int k = 0; k < 3; ++k) out[k] = blendf::Screen(m[k], d[k]);
                    break;
                }
                case 1803:
                    // The paper multiplied in at 0.85.
                    out[0] = out[1] = out[2] = fade85(blendf::Multiply(d[0], RedOf(paper[i], sw2)), d[0]);
                    break;
                default: {
                    // 1805: the coloured dodge at 0.85 over the grey dodge of the same pixel.
                    const int32_t g = dodge(Dodge(weights.Grey(s[0], s[1], s[2]), a), weights.Grey(s[0], s[1], s[2]));
                    for (int k = 0; k < 3; ++k) out[k] = fade85(d[k], g);
                    break;
                }
            }
            pixels[i] = PackWord(out[0], out[1], out[2], sw);
        }
    });
    Finish();
}

// 1804: stage 0 dodges, stretches the levels and fades the stretch in at
// 0.9, then warms the graphite through a colour change whose report runs
// stage 1: the paper multiplied in.
void SorrelSketches::Stage1804() {
    const int32_t n = PixelCount();
    if (stage == 0) {
        stage = 1;
        const Fade dodge(DodgeOpacity(levels[1]));
        for (int32_t i = 0; i < n; ++i) {
            const int32_t s = RedOf(uint32_t(work_[i]), swapRedBlue);
            const int32_t d = dodge(Dodge(s, AlphaOf(blurred_[i])), s);
            pixels[i] = PackWord(d, d, d, swapRedBlue);
        }
        std::copy(pixels, pixels + n, work_);
        AutoLevels stretch(nullptr, pixels, width, height, nullptr);
        stretch.swapRedBlue = swapRedBlue;
        stretch.StretchChannels();
        const Fade fade90(0.9f);
        for (int32_t i = 0; i < n; ++i) {
            int32_t c[3], o[3];
            SplitWord(uint32_t(pixels[i]), swapRedBlue, c[0], c[1], c[2]);
            SplitWord(uint32_t(work_[i]), swapRedBlue, o[0], o[1], o[2]);
            pixels[i] = PackWord(fade90(c[0], o[0]), fade90(c[1], o[1]), fade90(c[2], o[2]), swapRedBlue);
        }
        const int32_t warm[3] = {18, 6, -14};
        ChangeColorAlgorithm tint(this, pixels, width, height, warm, 100);
        tint.swapRedBlue = swapRedBlue;
        tint.Run();
        return;
    }
    if (stage != 1) return;
    stage = 2;
    ChannelTables identity;
    TableMultiplyPass(*this, identity.Red(), identity.Green(), identity.Blue(), lateMask_, false);
    Finish();
}

}  // namespace morvex

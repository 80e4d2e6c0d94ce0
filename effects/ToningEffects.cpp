/*
 * Tones pictures through per-channel lookup tables that ToneTables builds from a recipe row found
 * by effect id. SimpleToneAlgorithm reduces each pixel to a grey and swaps it for a precomputed
 * colour. SimpleEffectAlgorithm loads a mask first, then either hands tables and mask to a
 * multiply pass or lays the mask over the toned pixel by the mask's alpha. Both work in the
 * picture's own buffer and end by reporting it, also when no row or mask is found.
 */
#include "effects/ToningEffects.h"

#include <memory>

#include "effects/Recipe.h"

namespace morvex {

namespace {

struct ToneRow {
    int32_t id;
    int32_t ccRed, ccGreen, ccBlue;
    int32_t brightness;
    int32_t contrast;
};

// GS ; CC (strength 70) ; BR ; CT
constexpr ToneRow kToneRows[] = {
    {1, 0, 0, 0, 0, 0},     {2, -25, 0, 50, 0, 0},  {3, 50, 0, -40, 0, 0},
    {5, 0, -60, 0, 20, 10}, {13, -20, 0, 20, 0, 0},
};

enum class MaskMode { Multiply, AlphaOver };

struct MaskRow {
    int32_t id;
    const char* mask;
    bool grey;
    int32_t ccRed, ccGreen, ccBlue;
    int32_t brightness;
    int32_t contrast;
    MaskMode mode;
};

constexpr MaskRow kMaskRows[] = {
    {4, "Assets\\masks\\r004.jpg", true, -50, 0, 0, 0, 0, MaskMode::Multiply},
    {6, "Assets\\masks\\r006.jpg", true, 0, 0, 50, 0, 10, MaskMode::Multiply},
    {7, "Assets\\masks\\r007.jpg", true, 45, -24, -100, 20, -10, MaskMode::Multiply},
    {8, "Assets\\masks\\r008.jpg", true, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {9, "Assets\\masks\\r009.jpg", true, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {11, "Assets\\masks\\r011.png", true, 0, -30, -50, 20, -10, MaskMode::AlphaOver},
    {12, "Assets\\masks\\r012.jpg", true, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {16, "Assets\\masks\\mask16.jpg", false, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {17, "Assets\\masks\\r17mask.jpg", true, 0, 0, 0, 10, 20, MaskMode::Multiply},
    {18, "Assets\\masks\\r22mask.jpg", false, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {19, "Assets\\masks\\r23mask.jpg", false, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {20, "Assets\\masks\\r24mask.jpg", false, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {21, "Assets\\masks\\r25mask.jpg", false, 0, 0, 0, 0, 0, MaskMode::Multiply},
    {22, "Assets\\masks\\r26mask.jpg", false, 0, 0, 0, -20, 5, MaskMode::Multiply},
};

constexpr int32_t kToneStrength = 70;

// From this size on a 64 KB table of the two upper bytes' weights pays off.
constexpr int32_t kPairTableMinPixels = 1 << 18;

// Folds the whole recipe into one table per channel, so a pixel costs one read per channel.
// Turning to grey is not part of it; the caller chooses whether to index with a grey or with the
// channel's own byte.
ChannelTables ToneTables(int32_t r, int32_t g, int32_t b, int32_t brightness, int32_t contrast) {
    ChannelTables t;
    t.ColorBalance(r, g, b, kToneStrength).Brightness(brightness).Contrast(contrast);
    return t;
}

}  // namespace

void SimpleToneAlgorithm::Run() {
    // An id not in the table keeps this all-zero row, which is the recipe of id 1.
    ToneRow row{effectId, 0, 0, 0, 0, 0};
    for (const ToneRow& r : kToneRows)
        if (r.id == effectId) row = r;
    const ChannelTables t = ToneTables(row.ccRed, row.ccGreen, row.ccBlue, row.brightness, row.contrast);
    const GreyWeights grey;

    // The toned colour of every grey level, packed in the buffer's order.
    uint32_t toned[256];
    // Alpha is masked off here so the loops can OR in each pixel's own.
    for (int32_t i = 0; i < 256; ++i)
        toned[i] = static_cast<uint32_t>(PackWord(t.Red()[i], t.Green()[i], t.Blue()[i], swapRedBlue)) & 0x00FFFFFFu;

    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    const GreyWeights::Lanes lanes = grey.ForOrder(swapRedBlue);
    // The pair table costs 65536 sums up front, so pictures under 262144 pixels add three weights
    // per pixel instead.
    if (n < kPairTableMinPixels) {
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t w = p[i];
            p[i] = (w & 0xFF000000u) | toned[lanes(w)];
        }
    } else {
        // Big images: the two upper bytes' weights summed in one table.
        std::unique_ptr<uint8_t[]> upper(new uint8_t[65536]);
        // A byte is wide enough: the weights of a white pixel are 76, 150 and 28, so two of them
        // sum to at most 226. With the third the index reaches 254, inside toned.
        for (int32_t hi = 0; hi < 256; ++hi)
            for (int32_t mid = 0; mid < 256; ++mid) upper[(hi << 8) | mid] = uint8_t(lanes.hi[hi] + lanes.mid[mid]);
        const int32_t* lo = lanes.lo;
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t w = p[i];
            p[i] = (w & 0xFF000000u) | toned[upper[(w >> 8) & 0xFFFF] + lo[w & 0xFF]];
        }
    }
    ReportFinished(pixels, width, height);
}

void SimpleEffectAlgorithm::Run() {
    // Sent before the mask is loaded, so a listener sees started and finished even when the load
    // fails.
    if (listener) listener->OnAlgorithmStarted();
    const MaskRow* row = nullptr;
    for (const MaskRow& r : kMaskRows)
        if (r.id == effectId) row = &r;
    // Without its mask the effect leaves the image as it is.
    const uint32_t* mask = row ? reinterpret_cast<const uint32_t*>(LoadMask(*this, row->mask)) : nullptr;
    if (!mask) {
        ReportFinished(pixels, width, height);
        return;
    }

    const ChannelTables t = ToneTables(row->ccRed, row->ccGreen, row->ccBlue, row->brightness, row->contrast);
    if (row->mode == MaskMode::Multiply) {
        TableMultiplyPass(*this, t.Red(), t.Green(), t.Blue(), mask, row->grey);
        ReportFinished(pixels, width, height);
        return;
    }
    const int32_t* tr = t.Red();
    const int32_t* tg = t.Green();
    const int32_t* tb = t.Blue();
    const GreyWeights grey;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        int32_t r, g, b;
        // One grey indexes all three tables, so the tint comes from the tables alone.
        if (row->grey) {
            r = g = b = grey.GreyOfWord(p[i], swapRedBlue);
        } else {
            SplitWord(p[i], swapRedBlue, r, g, b);
        }
        r = tr[r];
        g = tg[g];
        b = tb[b];
        int32_t mr, mg, mb;
        // The mask has its own channel order flag, separate from the picture's.
        SplitWord(mask[i], swapRedBlueSecond, mr, mg, mb);
        // AlphaOver
        const uint32_t ma = mask[i] >> 24;
        // Full alpha replaces the toned colour outright and skips the float blend; otherwise alpha
        // becomes a fraction, 51 giving 0.2.
        if (ma == 255) {
            r = mr;
            g = mg;
            b = mb;
        } else {
            const float k = ma / 255.0f;
            r = AlphaOverChannel(r, mr, k);
            g = AlphaOverChannel(g, mg, k);
            b = AlphaOverChannel(b, mb, k);
        }
        p[i] = static_cast<uint32_t>(PackWord(r, g, b, swapRedBlue));
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex

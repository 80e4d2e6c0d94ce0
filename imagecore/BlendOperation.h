// Blend-mode helpers: a channel value blended with a fixed colour through
// three 256-entry tables, or with a layer's channel, optionally faded.
#pragma once

#include <cstdint>

namespace morvex {

// Fades a processed value x over the unprocessed value v: mixed[x] + unmixed[v].
class OpacityHelper {
public:
    // Opacity is taken within 0..1 (outside values would push results out of 0..255).
    explicit OpacityHelper(float opacity);
    virtual ~OpacityHelper();
    OpacityHelper(const OpacityHelper&) = delete;
    OpacityHelper& operator=(const OpacityHelper&) = delete;

    int32_t* mixed = nullptr;    // int(i * opacity)
    int32_t* unmixed = nullptr;  // int((1 - opacity) * i)
    float opacity = 1.0f;
};

// Which formula a helper supplies; lets buffer blends use a fast kernel.
enum class BlendKind : int32_t {
    Custom,
    Screen,
    Overlay,
    Multiply,
    SoftLight,
    HardLight,
    Darken,
    Lighten,
    ColorBurn,
    ColorDodge,
    LinearDodge,
    Exclusion,
    Diff,
};

// The twelve formulas; a is the picture channel, b the colour or layer channel.
namespace blendf {

constexpr int32_t Screen(int32_t a, int32_t b) { return 255 - (((255 - a) * (255 - b)) >> 8); }

constexpr int32_t Overlay(int32_t a, int32_t b) {
    return a > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}

constexpr int32_t Multiply(int32_t a, int32_t b) { return (a * b) >> 8; }

constexpr int32_t Exclusion(int32_t a, int32_t b) { return a + b - ((a * b * 2) >> 8); }

// x * y / 255, rounded.
constexpr int32_t SoftMul(int32_t x, int32_t y) {
    const int32_t p = x * y + 128;
    return (p + (p >> 8)) >> 8;
}

constexpr int32_t SoftLight(int32_t a, int32_t b) {
    return SoftMul(SoftMul(a, b), 255 - a) + SoftMul(255 - SoftMul(255 - a, 255 - b), a);
}

constexpr int32_t Darken(int32_t a, int32_t b) { return a < b ? a : b; }

constexpr int32_t Lighten(int32_t a, int32_t b) { return a > b ? a : b; }

constexpr int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Operands are held to 0..255, so b = 0 is the only zero divisor and it gives 0.
constexpr int32_t ColorBurn(int32_t a, int32_t b) {
    a = Clamp255(a);
    b = Clamp255(b);
    if (b == 0) return 0;
    const int32_t v = 255 + ((a - 255) * 256) / b;
    return v < 0 ? 0 : v;
}

constexpr int32_t LinearDodge(int32_t a, int32_t b) { return a + b > 254 ? 255 : a + b; }

constexpr int32_t HardLight(int32_t a, int32_t b) {
    return b > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}

constexpr int32_t Diff(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// Operands are held to 0..255, so 255 - b = 0 only where a + b > 255 or a = 0.
constexpr int32_t ColorDodge(int32_t a, int32_t b) {
    a = Clamp255(a);
    b = Clamp255(b);
    if (a == 0) return 0;
    if (a + b > 255) return 255;
    return (a * 255) / (255 - b);
}

}  // namespace blendf

class BlendOperation {
public:
    virtual ~BlendOperation();
    BlendOperation(const BlendOperation&) = delete;
    BlendOperation& operator=(const BlendOperation&) = delete;

    // a: the pixel's channel value, b: the colour's (or layer's) channel value.
    virtual int32_t Blend(int32_t a, int32_t b) = 0;

    // table_c[i] = Blend(i, channel c of colour).
    void BuildTables();

    // Maps the three channels through the colour tables (built on first use),
    // faded over the old values when there is an OpacityHelper.
    void ApplyPixel(int32_t* r, int32_t* g, int32_t* b);

    // Blends count words of pixels with the same words of layer, channel by
    // channel (pixel first, layer second), faded when there is an
    // OpacityHelper; alpha becomes 0xFF. The swap flags give each buffer's
    // channel order as in Algorithm. layer may be pixels itself.
    void BlendLayer(int32_t* pixels, const int32_t* layer, int32_t count, uint8_t swapPixels = 1,
                    uint8_t swapLayer = 1);

    int32_t** tables = nullptr;  // red, green, blue; null until built
    OpacityHelper* opacityHelper = nullptr;
    int32_t colour = 0;  // 0x00RRGGBB

protected:
    BlendOperation(BlendKind k, int32_t c) : colour(c), kind(k) {}
    // An OpacityHelper is made for an opacity other than 1, or always when asked.
    BlendOperation(BlendKind k, int32_t c, float opacity, bool alwaysFade = false);

private:
    BlendKind kind;
};

#define MORVEX_BLEND_HELPER(Name, Formula)                                                   \
    class Name : public BlendOperation {                                                     \
    public:                                                                                  \
        Name() : BlendOperation(BlendKind::Formula, 0) {}                                   \
        explicit Name(int32_t c) : BlendOperation(BlendKind::Formula, c) {}                 \
        Name(int32_t c, float opacity) : BlendOperation(BlendKind::Formula, c, opacity) {}  \
        int32_t Blend(int32_t a, int32_t b) final { return blendf::Formula(a, b); }          \
    }

MORVEX_BLEND_HELPER(ScreenHelper, Screen);
MORVEX_BLEND_HELPER(OverlayHelper, Overlay);
MORVEX_BLEND_HELPER(SoftLightHelper, SoftLight);
MORVEX_BLEND_HELPER(HardLightHelper, HardLight);
MORVEX_BLEND_HELPER(DarkenHelper, Darken);
MORVEX_BLEND_HELPER(LightenHelper, Lighten);
MORVEX_BLEND_HELPER(ColorBurnHelper, ColorBurn);
MORVEX_BLEND_HELPER(ColorDodgeHelper, ColorDodge);
MORVEX_BLEND_HELPER(LinearDodgeHelper, LinearDodge);
MORVEX_BLEND_HELPER(ExclusionHelper, Exclusion);
MORVEX_BLEND_HELPER(DiffHelper, Diff);

#undef MORVEX_BLEND_HELPER

// Its opacity constructor always makes an OpacityHelper, even for 1.
class MultiplyHelper : public BlendOperation {
public:
    MultiplyHelper() : BlendOperation(BlendKind::Multiply, 0) {}
    explicit MultiplyHelper(int32_t c) : BlendOperation(BlendKind::Multiply, c) {}
    MultiplyHelper(int32_t c, float opacity) : BlendOperation(BlendKind::Multiply, c, opacity, true) {}
    int32_t Blend(int32_t a, int32_t b) final { return blendf::Multiply(a, b); }
};

// Buffer blends run the widest kernel the processor has: 0 plain, 1 AVX2,
// 2 AVX-512. LimitBlendKernels caps the level (tests run each one);
// BlendKernelLevel gives the level in use.
int32_t BlendKernelLevel();
void LimitBlendKernels(int32_t level);

// table[i] = 255 - i for i in 0..255.
void FillInvertTable(int32_t* table);

}  // namespace morvex

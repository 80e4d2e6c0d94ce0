/*
 * Runs one effect by id: a builder fills a list of texture layers, then the layers are blended
 * over the picture in list order, each over the result of the one before. Run fixes the
 * orientation and resets the held texture before any builder is called, because Layer and
 * HoldTexture read that state. The layer list has one owner at a time: SetLayers stores it in the
 * object, and the compose step detaches it, uses it up and frees it. Strength and the two mirror
 * flags come from the parameters and apply to the whole list.
 */
#include "effects/NoisesAlgorithm.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "imagecore/AutoLevels.h"

namespace morvex {

namespace {

// A null path becomes an empty string, so a layer's path can be compared and assigned without a
// null check. The copy comes from new[] and is released with delete[] in the layer's destructor.
char* CopyPath(const char* path) {
    const size_t n = path ? std::strlen(path) : 0;
    char* copy = new char[n + 1];
    if (n) std::memcpy(copy, path, n);
    copy[n] = '\0';
    return copy;
}

// The blend helper of modes 1..9; null for any other mode.
std::unique_ptr<BlendOperation> MakeHelper(int32_t mode) {
    switch (mode) {
        case NoisesLayer::kMultiply: return std::make_unique<MultiplyHelper>();
        case NoisesLayer::kScreen: return std::make_unique<ScreenHelper>();
        case NoisesLayer::kOverlay: return std::make_unique<OverlayHelper>();
        case NoisesLayer::kDarken: return std::make_unique<DarkenHelper>();
        case NoisesLayer::kHardLight: return std::make_unique<HardLightHelper>();
        case NoisesLayer::kLighten: return std::make_unique<LightenHelper>();
        case NoisesLayer::kSoftLight: return std::make_unique<SoftLightHelper>();
        case NoisesLayer::kColorBurn: return std::make_unique<ColorBurnHelper>();
        case NoisesLayer::kLinearDodge: return std::make_unique<LinearDodgeHelper>();
        default: return nullptr;
    }
}

}  // namespace

NoisesLayer::NoisesLayer(const char* p, int32_t mode, bool swap) : NoisesLayer(p, mode, swap, true) {}

NoisesLayer::NoisesLayer(const char* p, int32_t mode, bool swap, bool flag)
    : blendMode(mode), path(CopyPath(p)), swapSides(swap ? 1 : 0), loadFlag(flag ? 1 : 0) {}

NoisesLayer::~NoisesLayer() { delete[] path; }

int32_t* FramesHelper::BuildFrame(AlgorithmListenter*, int32_t, int32_t, std::string, std::string, std::string) {
    return nullptr;
}

// When given is not null it must hold two values: strength, then mirror bits. Without it the
// effect runs at 50, which leaves layer opacities unscaled, and with no mirroring.
NoisesAlgorithm::NoisesAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id,
                                 const int32_t* given)
    : Algorithm(l, p, w, h), effectId(id), params(new int32_t[2]) {
    params[0] = given ? given[0] : 50;
    params[1] = given ? given[1] : 0;
    // Weights above 1 would push channels out of their bytes.
    params[0] = std::clamp(params[0], -50, 50);
    // Bit 0 mirrors left to right and bit 1 top to bottom, so a value of 3 does both.
    mirrorX = (params[1] & 1) ? 1 : 0;
    mirrorY = (params[1] & 2) ? 1 : 0;
    swapRedBlue = 1;
    swapRedBlueSecond = 1;
}

NoisesAlgorithm::~NoisesAlgorithm() {
    FreeLayers(layers, layerCount);
    delete[] params;
}

// Ranges of the add-on packs, tested in order.
const NoisesAlgorithm::GroupRow NoisesAlgorithm::kGroups[] = {
    {1046, 1069, &NoisesAlgorithm::BuildLayers1046},  // seffects2
    {1070, 1104, &NoisesAlgorithm::BuildLayers1070},  // seffects3
    {1105, 1125, &NoisesAlgorithm::BuildLayers1105},  // seffects4
    {1126, 1146, &NoisesAlgorithm::BuildLayers1126},  // seffects5
    {1147, 1166, &NoisesAlgorithm::BuildLayers1147},  // seffects6
    {1167, 1180, &NoisesAlgorithm::BuildLayers1167},  // seffects7
    {1191, 1205, &NoisesAlgorithm::BuildLayers1191},  // seffects8
    {1210, 1224, &NoisesAlgorithm::BuildLayers1210},  // seffects9_3
    {1225, 1234, &NoisesAlgorithm::BuildLayers1225},  // package masks
    {1341, 1360, &NoisesAlgorithm::BuildLayers1341},  // seffects12_1
    {1401, 1420, &NoisesAlgorithm::BuildLayers1401},  // seffects16
    {1601, 1612, &NoisesAlgorithm::BuildLayers1601},  // seffects21
    {1613, 1629, &NoisesAlgorithm::BuildLayers1613},  // seffects22
    {1642, 1658, &NoisesAlgorithm::BuildLayers1642},  // seffects24
    {1659, 1680, &NoisesAlgorithm::BuildLayers1659},  // seffects25
    {1704, 1722, &NoisesAlgorithm::BuildLayers1704},  // seffects31
    {1759, 1781, &NoisesAlgorithm::BuildLayers1759},  // seffects37
};

// The first pack is tried before the range table, and its success skips the table. An id in no
// range, such as 1185, picks no builder there. The finish is reported in every case, also for an
// empty picture.
void NoisesAlgorithm::Run() {
    if (listener) listener->OnAlgorithmStarted();
    // A square picture counts as landscape, since the test is strict.
    portrait_ = height > width;
    holding_ = false;
    heldPath_.clear();
    if (PixelCount() > 0 && !BuildFirstPack()) {
        for (const GroupRow& row : kGroups) {
            if (effectId >= row.first && effectId <= row.last) {
                (this->*row.group)();
                break;
            }
        }
    }
    // A builder that went through GradeThenCompose has already used up its list and left the
    // member null, so nothing is blended twice.
    if (layers) ComposeSetLayers();
    secondPixels = nullptr;
    secondWidth = secondHeight = 0;
    ReportFinished(pixels, width, height);
}

void NoisesAlgorithm::FreeLayers(NoisesLayer** list, int32_t count) {
    if (!list) return;
    for (int32_t i = 0; i < count; ++i) delete list[i];
    delete[] list;
}

// Takes ownership of the layers and frees the list set before. Counting stops at the first null,
// so layers must be passed without gaps: (a, b, null, null) stores two.
void NoisesAlgorithm::SetLayers(NoisesLayer* a, NoisesLayer* b, NoisesLayer* c, NoisesLayer* d) {
    FreeLayers(layers, layerCount);
    NoisesLayer* given[4] = {a, b, c, d};
    int32_t n = 0;
    while (n < 4 && given[n]) ++n;
    layers = new NoisesLayer*[n];
    for (int32_t i = 0; i < n; ++i) layers[i] = given[i];
    layerCount = n;
}

// The caller owns the returned layer until it hands it to SetLayers. Portrait and Landscape depend
// on the orientation that Run has set.
NoisesLayer* NoisesAlgorithm::Layer(const std::string& path, int32_t mode, Swap swap, float opacity,
                                    bool loadFlag) const {
    bool swapSides = false;
    switch (swap) {
        case Swap::None: break;
        case Swap::Portrait: swapSides = portrait_; break;
        case Swap::Landscape: swapSides = !portrait_; break;
        case Swap::Always: swapSides = true; break;
    }
    auto* layer = new NoisesLayer(path.c_str(), mode, swapSides, loadFlag);
    layer->opacity = opacity;
    return layer;
}

// Keeps the last texture so that consecutive layers with the same path load it once. A failed load
// is remembered too: the same path then returns false without asking the listener again.
bool NoisesAlgorithm::HoldTexture(const NoisesLayer& layer) {
    if (holding_ && heldPath_ == layer.path) return secondPixels != nullptr;
    // With sides exchanged, a 300 x 400 picture asks for a 400 x 300 texture.
    const int32_t w = layer.swapSides ? height : width;
    const int32_t h = layer.swapSides ? width : height;
    secondPixels = listener ? listener->LoadScaledImage(layer.path, w, h, layer.loadFlag != 0) : nullptr;
    secondWidth = w;
    secondHeight = h;
    heldPath_ = layer.path;
    holding_ = true;
    return secondPixels != nullptr;
}

// The members are cleared before composing because ComposeLayers frees the list; otherwise the
// destructor would free it a second time.
void NoisesAlgorithm::ComposeSetLayers() {
    NoisesLayer** list = layers;
    const int32_t count = layerCount;
    layers = nullptr;
    layerCount = 0;
    ComposeLayers(list, count);
}

// The first layer's texture is loaded before the tables are applied, so a texture that fails to
// load leaves the picture ungraded instead of half finished. On success it stays held, and
// ComposeLayers finds it without a second load.
void NoisesAlgorithm::GradeThenCompose(const int32_t* red, const int32_t* green, const int32_t* blue) {
    NoisesLayer** list = layers;
    const int32_t count = layerCount;
    layers = nullptr;
    layerCount = 0;
    if (count < 1 || !HoldTexture(*list[0])) {
        FreeLayers(list, count);
        holding_ = false;
        return;
    }
    ApplyChannelTables(red, green, blue);
    ComposeLayers(list, count);
}

// Owns the list from here on and frees it at the end, whichever layers were skipped.
void NoisesAlgorithm::ComposeLayers(NoisesLayer** list, int32_t count) {
    const int32_t s = Strength();
    const int32_t n = PixelCount();
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    std::vector<int32_t> row;
    for (int32_t i = 0; list && i < count && n > 0; ++i) {
        const NoisesLayer& layer = *list[i];
        // This mode works on the picture as blended so far and needs no texture; opacity and
        // strength do not affect it.
        if (layer.blendMode == NoisesLayer::kAutoLevels) {
            AutoLevels stretch(this, pixels, width, height, nullptr);
            stretch.StretchChannels();
            continue;
        }
        float o = layer.opacity;
        // Maps strength -50..50 to a factor of 0..1: at 0, an opacity of 0.8 becomes 0.4.
        if (s != 50) o = static_cast<float>(s + 50) * o / 100.0f;

        HoldTexture(layer);
        const int32_t* tex = secondPixels;
        // A texture that did not load drops only its own layer; the later ones still run.
        if (!tex) continue;

        // The texture pixel of picture pixel (x, y): mirrored by the flip bits,
        // read transposed when the layer was loaded with its sides exchanged.
        const bool transposed = layer.swapSides != 0;
        // A transposed texture has rows as long as the picture is high. In a 300 x 400 picture
        // without mirroring, pixel (2, 5) reads index 2 * 400 + 5 = 805. The 64-bit product keeps
        // large pictures from overflowing.
        auto texel = [&](int32_t x, int32_t y) {
            const int32_t tx = mirrorX ? width - 1 - x : x;
            const int32_t ty = mirrorY ? height - 1 - y : y;
            return transposed ? tex[int64_t(tx) * height + ty] : tex[int64_t(ty) * width + tx];
        };

        if (layer.blendMode == NoisesLayer::kAlphaMix) {
            // Weights for each possible texture alpha, computed once per layer instead of per
            // pixel. They come from alpha and strength; the layer's opacity is not used in this
            // mode.
            float a[256];
            for (int32_t v = 0; v < 256; ++v) {
                a[v] = static_cast<float>(v) / 255.0f;
                if (s != 50) a[v] = static_cast<float>(s + 50) * a[v] / 100.0f;
            }
            for (int32_t y = 0; y < height; ++y) {
                uint32_t* out = p + int64_t(y) * width;
                for (int32_t x = 0; x < width; ++x) {
                    const uint32_t t = static_cast<uint32_t>(texel(x, y));
                    const float k = a[t >> 24];
                    const float rest = 1.0f - k;
                    uint32_t word = 0xFF000000u;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        const float tc = static_cast<float>((t >> shift) & 0xFF);
                        const float pc = static_cast<float>((out[x] >> shift) & 0xFF);
                        // The mix is truncated, not rounded: texture 200 over picture 101 at
                        // weight 0.5 gives 150.5, stored as 150. Alpha is not mixed, as the output
                        // word starts opaque.
                        const int32_t v = blendf::Clamp255(static_cast<int32_t>(tc * k + pc * rest));
                        word |= static_cast<uint32_t>(v) << shift;
                    }
                    out[x] = word;
                }
            }
            continue;
        }

        std::unique_ptr<BlendOperation> helper = MakeHelper(layer.blendMode);
        if (!helper) continue;
        // The helper owns the fade and frees it with itself.
        if (o != 1.0f) helper->opacityHelper = new OpacityHelper(o);
        // Texture rows that already run in picture order are passed to the helper directly: the
        // whole image in one call, or row by row from the bottom for a vertical mirror.
        if (!transposed && !mirrorX) {
            if (!mirrorY) {
                helper->BlendLayer(pixels, tex, n);
            } else {
                for (int32_t y = 0; y < height; ++y)
                    helper->BlendLayer(pixels + int64_t(y) * width, tex + int64_t(height - 1 - y) * width, width);
            }
        } else {
            // BlendLayer reads consecutive texels, so a transposed or horizontally mirrored row is
            // first gathered into this buffer.
            row.resize(size_t(width));
            for (int32_t y = 0; y < height; ++y) {
                for (int32_t x = 0; x < width; ++x) row[size_t(x)] = texel(x, y);
                helper->BlendLayer(pixels + int64_t(y) * width, row.data(), width);
            }
        }
    }
    FreeLayers(list, count);
    // Dropping the hold makes the next composition load its texture afresh, even for the same
    // path.
    holding_ = false;
    heldPath_.clear();
}

}  // namespace morvex

// The effects catalog singleton: the algorithm factory that turns an effect
// id into an algorithm bound to one pixel buffer, and the lists of every
// catalogued effect, filter, sketch, frame and picture-in-picture design.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "imagecore/Algorithm.h"

namespace morvex {

// The parameter block the effect, frame and filter wrappers pass.
struct EffectParams {
    int32_t level = 0;
    int32_t flip = 0;
};

// One catalogued id. The category key is a filter category key,
// "categoryGeneral", "categorySketch" or the key of the pack that brings it.
struct EffectsCatalogItem {
    std::string categoryKey;
    int32_t id = 0;
    std::wstring displayName;
    bool available = false;
};

struct EffectCategoryEntry {
    std::string key;
    std::wstring displayName;
};

class EffectsCatalog {
public:
    // Built on first use; lives until the process ends.
    static EffectsCatalog& GetInstance();

    // Makes the algorithm for id over pixels (width x height), or leaves out
    // empty when the id names none (or allocation fails). The caller runs it
    // once and drops it. params points at an EffectParams for the effect
    // ids; the tools (negative ids) read their own parameter records from it:
    //   -3 colour balance: int32 {red, green, blue} (strength 137)
    //   -4, -5 hue/saturation: int32 {hue value, saturation value}
    //   -7 crop: int32 {left, top, width, height}
    //   -8 resize: int32 {new width, new height, flag}
    //   -10 auto levels: int32 {left, top, right, bottom}, or null for the whole image
    //   -11 lens boost: int32 {centre x, centre y, inner radius, outer radius,
    //       blur level}, read again at every run (it must outlive the algorithm)
    //   -12 tilt-shift: float[7] as TiltShiftValues
    //   -101, -102 masked brightness and contrast: float[7] as MaskedValues
    // -1, -2, -14 take the level as their value, -6 as the turn mode and
    // -100 as the angle in degrees; 27 (box blur) takes it as the radius
    // before scaling to the image. A tool that needs a record and gets null
    // makes no algorithm.
    void CreateAlgorithm(std::shared_ptr<Algorithm>& out, int32_t id, AlgorithmListenter* listener, int32_t* pixels,
                         int32_t width, int32_t height, int32_t level, const void* params) const;

    // What the effect, frame and filter wrappers call: as CreateAlgorithm with
    // params.level as the level, except that a tool id (below 0) yields
    // nothing, since the tools would read params as a record of their own.
    // The algorithm reads a copy of params (level clamped to -50..50) that it
    // owns, so the caller's pair need not outlive the call.
    void CreateEffectAlgorithm(std::shared_ptr<Algorithm>& out, int32_t id, AlgorithmListenter* listener,
                               int32_t* pixels, int32_t width, int32_t height, const EffectParams& params) const;

    // 1 for the ids whose filters take no level pass (and every id outside
    // 1..1000), 0 for the others.
    static int32_t ClassifyId(int32_t id);

    // Refills the item lists from the entry table; a pack's entries are
    // listed only while the pack is installed.
    void Rebuild();

    // First item with the id (special effects, filters, frames, designs,
    // sketches); "categoryUnknown" with id 0 when none.
    EffectsCatalogItem FindById(int32_t id) const;
    // The filter category with exactly this key; "categoryUnknown" when none.
    EffectCategoryEntry GetCategoryByKey(const std::string& key) const;

    bool IsSpecialEffect(int32_t id) const;
    bool IsSketch(int32_t id) const;
    bool IsFrame(int32_t id) const;
    bool IsPip(int32_t id) const;
    // A filter that is not one of the sketches listed among the filters.
    bool IsPlainFilter(int32_t id) const;
    // -13 always; else the flag of the first listed item with the id.
    bool IsAvailable(int32_t id) const;
    bool IsKnownId(int32_t id) const { return IsAvailable(id); }

    std::vector<EffectCategoryEntry> GetCategories() const;
    std::vector<EffectsCatalogItem> GetSpecialEffects() const;
    std::vector<EffectsCatalogItem> GetFilters() const;
    std::vector<EffectsCatalogItem> GetFrames() const;
    std::vector<EffectsCatalogItem> GetPips() const;

    EffectsCatalog(const EffectsCatalog&) = delete;
    EffectsCatalog& operator=(const EffectsCatalog&) = delete;

private:
    EffectsCatalog();

    // Guards the catalog's lists.
    mutable std::mutex lock_;

    std::vector<EffectCategoryEntry> categories_;
    std::vector<EffectsCatalogItem> specialEffects_;
    std::vector<EffectsCatalogItem> sketches_;
    std::vector<EffectsCatalogItem> filters_;
    std::vector<EffectsCatalogItem> frames_;
    std::vector<EffectsCatalogItem> pips_;
};

// Level range of the effect families; levels from records are clamped to it.
constexpr int32_t kMinEffectLevel = -50;
constexpr int32_t kMaxEffectLevel = 50;

// The oil-painting family's radius before scaling: {5, 7, ..., 17}[(level + 50) / 16]
// for a level in -50..50 (others are clamped first).
int32_t OilPaintBaseRadius(int32_t level);

// The blur radius rule of the oil-painting family: factor min(w, h) / 500;
// above 1 the radius is scaled, truncated and made odd.
int32_t ScaleOilPaintRadius(int32_t width, int32_t height, int32_t radius);

}  // namespace morvex

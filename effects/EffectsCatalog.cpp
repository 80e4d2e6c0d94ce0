/*
 * Turns a numeric id into an algorithm that is ready to run. The id is looked up in a table of
 * ranges that yields a family, and a switch over the family constructs the matching class from one
 * request record. Effect ids, zero and up, have their level clamped on the way; tool ids, below
 * zero, keep it as given. A second entry point, for effects only, also ties a copy of the
 * parameters to the algorithm's lifetime. An unknown id, a missing record that a tool needs or a
 * failed allocation leaves the output pointer empty.
 */
#include "effects/EffectsCatalog.h"

#include <algorithm>
#include <array>
#include <new>

#include "effects/CatroonFilter1.h"
#include "effects/ChinesePaintingEffect.h"
#include "effects/ChokolateEffects.h"
#include "effects/CrossProcessingAlgorithm.h"
#include "effects/CurvesEffects.h"
#include "effects/December15Filters.h"
#include "effects/Effects80.h"
#include "effects/February15Filters.h"
#include "effects/FiltersJune14.h"
#include "effects/FiltersMix140_157.h"
#include "effects/FramesAlgorithm.h"
#include "effects/GouacheFilter.h"
#include "effects/GradientFilters.h"
#include "effects/January16Filters.h"
#include "effects/Lomo1.h"
#include "effects/Lomo2.h"
#include "effects/NoisesAlgorithm.h"
#include "effects/October14Filters.h"
#include "effects/October15Filters.h"
#include "effects/OilPaintingAlgorithm.h"
#include "effects/OldBook.h"
#include "effects/OverlayEffectsAlgorithm.h"
#include "effects/SelfMadeAlgorithm.h"
#include "effects/SketchFilter.h"
#include "effects/SorrelSketches.h"
#include "effects/SwapEffectAlgorithm.h"
#include "effects/ThresholdAlgorithm.h"
#include "effects/ToningEffects.h"
#include "imagecore/Adjustments.h"
#include "imagecore/AutoLevels.h"
#include "imagecore/Geometry.h"
#include "imagecore/LensBoost.h"
#include "imagecore/LookupTables.h"
#include "imagecore/MaskedAdjustments.h"
#include "imagecore/QuillBlur.h"
#include "imagecore/Sharpen.h"

namespace morvex {

namespace {

// Every class the id space names, in the order of the id table.
enum class Family {
    QuillBlur,
    Sharpen,
    Brightness,
    Contrast,
    ChangeColor,
    HueSaturation,
    Temperature,
    Rotate,
    Crop,
    Resize,
    LensCorrection,
    TiltShift,
    FreeRotate,
    AutoLevels,
    MaskedBrightness,
    MaskedContrast,
    SwapEffect,
    Noises,
    FiltersMix,
    October14,
    February15,
    October15,
    GradientFilters,
    January16,
    GradientFilters0416,
    December15,
    SelfMade,
    InvertGrey,
    InvertColour,
    ChinesePainting,
    Sketch,
    ColorSketch,
    Threshold,
    OilPainting,
    Gouache,
    OldBook,
    SimpleEffect,
    SimpleTone,
    OverlayEffects,
    Lomo1,
    Lomo2,
    Effects80,
    Chokolate,
    CrossProcessing,
    Frames,
    Pip,
    CurvesEffects,
    SorrelSketches,
    Cartoon,
    FiltersJune14,
};

// Both ends are inclusive, and a single id has first equal to last. Negative ranges still run
// upwards, as in {-5, -4}; written the other way round, a row would match nothing.
struct IdRow {
    int32_t first;
    int32_t last;
    Family family;
};

// Tested in order; an id takes the first row that names it.
constexpr IdRow kIdTable[] = {
    {27, 27, Family::QuillBlur},
    {-13, -13, Family::Sharpen},
    {-1, -1, Family::Brightness},
    {-2, -2, Family::Contrast},
    {-3, -3, Family::ChangeColor},
    {-5, -4, Family::HueSaturation},
    {-14, -14, Family::Temperature},
    {-6, -6, Family::Rotate},
    {-7, -7, Family::Crop},
    {-8, -8, Family::Resize},
    {-11, -11, Family::LensCorrection},
    {-12, -12, Family::TiltShift},
    {-100, -100, Family::FreeRotate},
    {-10, -10, Family::AutoLevels},
    {-101, -101, Family::MaskedBrightness},
    {-102, -102, Family::MaskedContrast},
    {28, 28, Family::SwapEffect},
    {47, 49, Family::SwapEffect},
    {1001, 1781, Family::Noises},
    {140, 156, Family::FiltersMix},
    {211, 220, Family::October14},
    {221, 228, Family::February15},
    {231, 238, Family::October15},
    {250, 274, Family::GradientFilters},
    {281, 288, Family::January16},
    {301, 310, Family::GradientFilters0416},
    {461, 472, Family::December15},
    {14, 14, Family::SelfMade},
    {25, 25, Family::SelfMade},
    {50, 50, Family::InvertGrey},
    {15, 15, Family::InvertColour},
    {24, 24, Family::ChinesePainting},
    {46, 46, Family::Sketch},
    {87, 88, Family::Sketch},
    {89, 89, Family::ColorSketch},
    {90, 90, Family::Threshold},
    {1950, 1950, Family::OilPainting},
    {1951, 1951, Family::Gouache},
    {62, 62, Family::OldBook},
    {4, 4, Family::SimpleEffect},
    {6, 9, Family::SimpleEffect},
    {11, 12, Family::SimpleEffect},
    {16, 22, Family::SimpleEffect},
    {1, 3, Family::SimpleTone},
    {5, 5, Family::SimpleTone},
    {13, 13, Family::SimpleTone},
    {29, 45, Family::OverlayEffects},
    {56, 56, Family::Lomo1},
    {58, 61, Family::Lomo1},
    {74, 85, Family::Lomo2},
    {69, 73, Family::Effects80},
    {86, 86, Family::Chokolate},
    {55, 55, Family::CrossProcessing},
    {10000, 10010, Family::Frames},
    {10013, 10285, Family::Frames},
    {20000, 20192, Family::Pip},
    {101, 132, Family::CurvesEffects},
    {1800, 1805, Family::SorrelSketches},
    {1900, 1900, Family::Cartoon},
    {201, 206, Family::FiltersJune14},
};

// Scans from the top, so a row that overlaps an earlier one would lose the shared ids. 48 falls in
// {47, 49} and gives SwapEffect; 10011 lies between the two Frames rows and gives null. The
// pointer is into the constant table and stays valid.
const IdRow* FindRow(int32_t id) {
    for (const IdRow& row : kIdTable)
        if (id >= row.first && id <= row.last) return &row;
    return nullptr;
}

// The picture-in-picture designs: the application's wrapper does their work,
// so the run does nothing.
class PipAlgorithm : public Algorithm {
public:
    using Algorithm::Algorithm;
    // The listener gets no call from this run, so a caller must not wait for a finished report.
    void Run() override {}
};

// Carries the arguments of one creation call to Build. It is filled by position, so the field
// order must match the call in CreateAlgorithm; width, height and level share a type and would
// swap without a compile error. The pixels and the record are borrowed, not copied.
struct Request {
    int32_t id;
    AlgorithmListenter* listener;
    int32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t level;
    const void* params;
};

// The tools' parameter records (see EffectsCatalog.h); null where a record
// is needed makes no algorithm.
const int32_t* Ints(const Request& r) { return static_cast<const int32_t*>(r.params); }
// The id alone decides what the untyped record holds. The cast checks nothing, so a caller that
// passes ints for a float tool gets garbage values and no error.
const float* Floats(const Request& r) { return static_cast<const float*>(r.params); }

// Reads exactly N floats, so the record must hold at least that many, and the caller must test for
// null first. The values travel on in an array, which leaves the algorithm independent of the
// caller's record.
template <size_t N>
std::array<float, N> FloatRecord(const float* values) {
    std::array<float, N> out{};
    std::copy(values, values + N, out.begin());
    return out;
}

// Returns null where a family needs a record and has none. A failed allocation leaves as
// std::bad_alloc, which CreateAlgorithm turns into an empty result.
std::shared_ptr<Algorithm> Build(Family family, const Request& r) {
    AlgorithmListenter* l = r.listener;
    // Only a cast: nothing is read yet, so this can stand before the null tests and also runs for
    // families whose record holds floats.
    const int32_t* ints = Ints(r);
    switch (family) {
        case Family::QuillBlur:
            // Channels 0..2 (red, green, blue); the level is the radius.
            return std::make_shared<QuillBlur>(l, r.pixels, r.width, r.height, 0, 2,
                                               ScaleBlurRadius(r.width, r.height, r.level));
        case Family::Sharpen:
            return std::make_shared<Sharpen>(l, r.pixels, r.width, r.height);
        case Family::Brightness:
            return std::make_shared<BrightnessAlgorithm>(l, r.pixels, r.width, r.height, r.level);
        case Family::Contrast:
            return std::make_shared<ContrastAlgorithm>(l, r.pixels, r.width, r.height, r.level);
        case Family::ChangeColor:
            if (!ints) return nullptr;
            return std::make_shared<ChangeColorAlgorithm>(l, r.pixels, r.width, r.height, ints, 137);
        case Family::HueSaturation:
            if (!ints) return nullptr;
            return std::make_shared<HueSaturationAlgorithm>(l, r.pixels, r.width, r.height, ints);
        case Family::Temperature:
            return std::make_shared<TemperatureAlgorithm>(l, r.pixels, r.width, r.height, r.level);
        case Family::Rotate:
            return std::make_shared<RotateAlgorithm>(l, r.pixels, r.width, r.height, r.level);
        case Family::Crop:
            if (!ints) return nullptr;
            // The record must hold four ints here and three for the resize below; its length
            // cannot be checked.
            return std::make_shared<CropAlgorithm>(l, r.pixels, r.width, r.height, ints[0], ints[1], ints[2], ints[3]);
        case Family::Resize:
            if (!ints) return nullptr;
            return std::make_shared<ResizeAlgorithm>(l, r.pixels, r.width, r.height, ints[0], ints[1], ints[2]);
        case Family::FreeRotate:
            // The level is an angle in whole degrees: 90 becomes about 1.5708 radians. The product
            // is worked out in double and narrowed once at the end. The tool's id is negative, so
            // the level has not been clamped and angles beyond 50 arrive intact.
            return std::make_shared<FreeRotateAlgorithm>(
                l, r.pixels, r.width, r.height, static_cast<float>(float(r.level) * 3.141592653589793 / 180.0));
        case Family::AutoLevels:
            // Unlike crop or resize, this gets the pointer without a null test, so null reaches
            // the constructor. The same holds for the noises and both sketch families.
            return std::make_shared<AutoLevels>(l, r.pixels, r.width, r.height, ints);
        case Family::LensCorrection:
            if (!ints) return nullptr;
            return std::make_shared<LensCorrection2>(l, r.pixels, r.width, r.height, ints);
        case Family::TiltShift:
            if (!r.params) return nullptr;
            return std::make_shared<TiltShiftAlgorithm>(l, r.pixels, r.width, r.height,
                                                        FloatRecord<kTiltShiftParamCount>(Floats(r)));
        case Family::MaskedBrightness:
            if (!r.params) return nullptr;
            return std::make_shared<MaskedBrightnessAlgorithm>(l, r.pixels, r.width, r.height,
                                                               FloatRecord<kMaskedParamCount>(Floats(r)));
        case Family::MaskedContrast:
            if (!r.params) return nullptr;
            return std::make_shared<MaskedContrastAlgorithm>(l, r.pixels, r.width, r.height,
                                                             FloatRecord<kMaskedParamCount>(Floats(r)));
        case Family::InvertGrey:
            // One class serves both inversions, and the last argument tells them apart: 0 for id
            // 50, 1 for id 15.
            return std::make_shared<InvertAlgorithm>(l, r.pixels, r.width, r.height, 0);
        case Family::InvertColour:
            return std::make_shared<InvertAlgorithm>(l, r.pixels, r.width, r.height, 1);
        case Family::SwapEffect:
            // Where a family covers several looks, the id goes along so that the class can choose
            // between them. Families with a single id, such as the threshold below, get no id.
            return std::make_shared<SwapEffectAlgorithm>(l, r.pixels, r.width, r.height, r.id);
        case Family::SelfMade:
            return std::make_shared<SelfMadeAlgorithm>(l, r.pixels, r.width, r.height, r.id);
        case Family::Threshold:
            return std::make_shared<ThresholdAlgorithm>(l, r.pixels, r.width, r.height, r.level);
        case Family::Gouache:
            return std::make_shared<GouacheFilter>(l, r.pixels, r.width, r.height, r.level);
        case Family::ChinesePainting:
            return std::make_shared<ChinesePaintingEffect>(l, r.pixels, r.width, r.height);
        case Family::OverlayEffects:
            return std::make_shared<OverlayEffectsAlgorithm>(l, r.pixels, r.width, r.height, r.id, r.level);
        case Family::CrossProcessing:
            return std::make_shared<CrossProcessingAlgorithm>(l, r.pixels, r.width, r.height);
        case Family::OldBook:
            return std::make_shared<OldBook>(l, r.pixels, r.width, r.height);
        case Family::Effects80:
            return std::make_shared<Effects80>(l, r.pixels, r.width, r.height, r.id, r.level);
        case Family::Lomo2:
            return std::make_shared<Lomo2>(l, r.pixels, r.width, r.height, r.id, r.level);
        case Family::Chokolate:
            return std::make_shared<ChokolateEffects>(l, r.pixels, r.width, r.height, r.level);
        case Family::October15:
            return std::make_shared<October15Filters>(l, r.pixels, r.width, r.height, r.id);
        case Family::Cartoon:
            return std::make_shared<CatroonFilter1>(l, r.pixels, r.width, r.height, r.level);
        case Family::OilPainting:
            // The level first picks a base radius, which is then scaled to the picture. Level 0
            // gives 11; at 1000 by 800 the factor is 1.6, so 17.6 is cut to 17, already odd.
            return std::make_shared<OilPaintingAlgorithm>(
                l, r.pixels, r.width, r.height, ScaleOilPaintRadius(r.width, r.height, OilPaintBaseRadius(r.level)));
        case Family::SimpleEffect:
            return std::make_shared<SimpleEffectAlgorithm>(l, r.pixels, r.width, r.height, r.id);
        case Family::SimpleTone:
            return std::make_shared<SimpleToneAlgorithm>(l, r.pixels, r.width, r.height, r.id, r.level);
        case Family::Lomo1:
            return std::make_shared<Lomo1>(l, r.pixels, r.width, r.height, r.id);
        case Family::Noises:
            return std::make_shared<NoisesAlgorithm>(l, r.pixels, r.width, r.height, r.id, ints);
        case Family::October14:
            return std::make_shared<October14Filters>(l, r.pixels, r.width, r.height, r.id);
        case Family::February15:
            return std::make_shared<February15Filters>(l, r.pixels, r.width, r.height, r.id);
        case Family::GradientFilters:
            return std::make_shared<GradientFilters>(l, r.pixels, r.width, r.height, r.id);
        case Family::January16:
            return std::make_shared<January16Filters>(l, r.pixels, r.width, r.height, r.id);
        case Family::GradientFilters0416:
            return std::make_shared<GradientFilters0416>(l, r.pixels, r.width, r.height, r.id);
        case Family::December15:
            return std::make_shared<December15Filters>(l, r.pixels, r.width, r.height, r.id);
        case Family::FiltersJune14:
            // The level is already within -50..50 here, so the change to float is exact.
            return std::make_shared<FiltersJune14>(l, r.pixels, r.width, r.height, r.id, static_cast<float>(r.level));
        case Family::Frames:
            return std::make_shared<FramesAlgorithm>(l, r.pixels, r.width, r.height, r.id);
        case Family::Pip:
            return std::make_shared<PipAlgorithm>(l, r.pixels, r.width, r.height);
        case Family::Sketch:
            return std::make_shared<SketchFilter>(l, r.pixels, r.width, r.height, r.id,
                                                  static_cast<const int32_t*>(r.params));
        case Family::ColorSketch:
            return std::make_shared<ColorSketch2>(l, r.pixels, r.width, r.height, static_cast<const int32_t*>(r.params));
        case Family::CurvesEffects:
            return std::make_shared<CurvesEffects>(l, r.pixels, r.width, r.height, r.id, r.level);
        case Family::FiltersMix:
            return std::make_shared<FiltersMix140_157>(l, r.pixels, r.width, r.height, r.id);
        case Family::SorrelSketches:
            return std::make_shared<SorrelSketches>(l, r.pixels, r.width, r.height, r.id,
                                                    static_cast<const int32_t*>(r.params));
        default:
            // Families that are not part of this build yet make no algorithm;
            // the callers then leave the image unchanged.
            return nullptr;
    }
}

}  // namespace

// One catalog is shared by the whole program and built on the first call, once even with several
// threads. Callers get a reference and must not delete it.
EffectsCatalog& EffectsCatalog::GetInstance() {
    static EffectsCatalog catalog;
    return catalog;
}

// The output is emptied first, so each early return leaves it null and a reused pointer drops its
// old algorithm before the new one is built. Several families receive the params pointer itself,
// so a direct caller should keep the record alive as long as the algorithm; CreateEffectAlgorithm
// takes care of that for effects.
void EffectsCatalog::CreateAlgorithm(std::shared_ptr<Algorithm>& out, int32_t id, AlgorithmListenter* listener,
                                     int32_t* pixels, int32_t width, int32_t height, int32_t level,
                                     const void* params) const {
    out.reset();
    const IdRow* row = FindRow(id);
    if (!row) return;
    // The tools read their own values (an angle, a turn mode); every effect
    // family indexes its tables by a level in -50..50.
    if (id >= 0) level = std::clamp(level, kMinEffectLevel, kMaxEffectLevel);
    // Only a failed allocation is turned into an empty result; another exception from a
    // constructor would pass on to the caller.
    try {
        out = Build(row->family, Request{id, listener, pixels, width, height, level, params});
    } catch (const std::bad_alloc&) {
        out.reset();
    }
}

void EffectsCatalog::CreateEffectAlgorithm(std::shared_ptr<Algorithm>& out, int32_t id,
                                           AlgorithmListenter* listener, int32_t* pixels, int32_t width,
                                           int32_t height, const EffectParams& params) const {
    out.reset();
    // Tools are refused because each reads its own kind of record, such as the four ints of crop,
    // and a level and flip pair is not one of those.
    if (id < 0) return;
    // The algorithm gets a copy of the pair that lives as long as it does,
    // with the level clamped there too: families that read the pair during
    // their run then neither outlive the caller's copy nor see a wild level.
    struct Held {
        // Members are destroyed in reverse order, so the algorithm goes before the parameters it
        // may point to. Keep the parameters declared first.
        EffectParams params;
        std::shared_ptr<Algorithm> algorithm;
    };
    try {
        auto held = std::make_shared<Held>();
        // The clamped level is stored and then also passed as the plain level below, so both ways
        // of reading it agree: a level of 80 is 50 in each.
        held->params = {std::clamp(params.level, kMinEffectLevel, kMaxEffectLevel), params.flip};
        // The address of the pair can be handed out because the holder sits on the heap and does
        // not move, even when its shared pointer does.
        CreateAlgorithm(held->algorithm, id, listener, pixels, width, height, held->params.level, &held->params);
        if (held->algorithm) {
            Algorithm* algorithm = held->algorithm.get();
            // This form of shared_ptr points at the algorithm but owns the whole holder, so
            // releasing the last copy frees the algorithm and the pair together. The raw pointer
            // is fetched beforehand because the holder is moved from in this call.
            out = std::shared_ptr<Algorithm>(std::move(held), algorithm);
        }
    } catch (const std::bad_alloc&) {
        out.reset();
    }
}

// Gives 1 for ids outside 1..1000 and for the listed ones, 0 for the rest: 72 and 114 give 1, 73
// and 14 give 0. The list is separate from the id table and does not tell whether an id has an
// algorithm: 52 gives 1 though no row names it. A new effect id up to 1000 gives 0 until it is
// added here.
int32_t EffectsCatalog::ClassifyId(int32_t id) {
    if (id < 1 || id > 1000) return 1;
    if (id <= 9 || id == 12 || id == 13 || (id >= 16 && id <= 22) || id == 33 || id == 46 || id == 52 ||
        id == 56 || (id >= 58 && id <= 62) || id == 72 || id == 77 || (id >= 86 && id <= 89) || id == 114 ||
        id == 130)
        return 1;
    return 0;
}

// Shifts the level to 0..100 and splits it into steps of 16: -50 gives 5, 0 gives 50 / 16 = 3 and
// so 11, 50 gives 100 / 16 = 6 and so 17. The clamp keeps the index within the seven entries;
// wider level limits would need a longer table.
int32_t OilPaintBaseRadius(int32_t level) {
    static const int32_t radii[7] = {5, 7, 9, 11, 13, 15, 17};
    return radii[(std::clamp(level, kMinEffectLevel, kMaxEffectLevel) + 50) / 16];
}

// Scales by the shorter side against 500 and only ever enlarges: at 500 or less the radius returns
// unchanged. A scaled value is cut to a whole number and an even one is raised by one, so 11 at
// 1000 by 1000 becomes 22 and then 23.
int32_t ScaleOilPaintRadius(int32_t width, int32_t height, int32_t radius) {
    const float factor = static_cast<float>(std::min(width, height)) / 500.0f;
    if (factor > 1.0f) {
        const float scaled = static_cast<float>(radius) * factor;
        // Casting a float beyond the int32_t range is undefined, so large values are capped first.
        // The cap is even and one below the maximum, which lets the step to odd that follows reach
        // 2147483647 without overflowing.
        int32_t r = scaled >= 2147483647.0f ? 2147483646 : static_cast<int32_t>(scaled);
        if (r % 2 == 0) r += 1;
        return r;
    }
    return radius;
}

}  // namespace morvex

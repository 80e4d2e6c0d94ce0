// Tone-curve looks (ids 101-132): a chain of stages, each a curves pass or a
// colour frame run with the effect as its listener, ended by an optional
// mask, toning or saturation step.
#pragma once

#include <cstdint>
#include <vector>

#include "imagecore/Algorithm.h"

namespace morvex {

// Applied to every pixel before a stage's curves.
enum class CurvesPreStep : int32_t { None, Contrast, Saturation, Grey };

struct CurvesStage {
    bool frame = false;
    CurvesPreStep pre = CurvesPreStep::None;
    int32_t preValue = 0;
    // Flat (x, y) lists per channel; an empty list leaves the channel alone.
    std::vector<int32_t> red, green, blue;
    int32_t frameColour = 0;
    float frameFactor = 0.0f;
};

// What follows the last stage before the finished report.
enum class CurvesTail : int32_t { Report, MaskMultiply, Toning, Saturation };

struct CurvesToning {
    float tone = 0.0f;   // fade of the toned grey over the picture
    float grey = 0.0f;   // fade of plain grey back over the result; 0: none
    int32_t red = 0, green = 0, blue = 0;  // colour change of the grey
};

struct CurvesMember {
    int32_t id = 0;
    std::vector<CurvesStage> stages;
    CurvesTail tail = CurvesTail::Report;
    int32_t tailValue = 0;  // saturation value of the Saturation tail
    CurvesToning toning;
    bool levelTables = false;  // curve tables passed through the signed-level tables
};

// The member table; null for an id outside it.
const CurvesMember* FindCurvesMember(int32_t id);
const std::vector<CurvesMember>& CurvesMembers();

// The paper mask of the mask and toning tails.
inline constexpr const char* kCurvesMask = "Assets\\masks\\r002.png";

class CurvesEffects : public TwoBaseAlgorithm {
public:
    CurvesEffects(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, int32_t value)
        : TwoBaseAlgorithm(l, p, w, h), value(value), effectId(id) {}

    void Run() override;
    void OnAlgorithmFinished(int32_t* buffer, int32_t w, int32_t h) override;

    int32_t value;  // read by id 114 only
    int32_t effectId;
    int32_t step = 0;

private:
    void RunStage(const CurvesStage& stage);
    void PreStep(CurvesPreStep pre, int32_t v);
    void Tail();
    void Finish();

    const CurvesMember* member_ = nullptr;
    const uint32_t* mask_ = nullptr;
    bool reported_ = false;
};

}  // namespace morvex

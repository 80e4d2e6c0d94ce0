// The members of the tone-curve looks: stages of curve points per channel.
#include <utility>

#include "effects/CurvesEffects.h"

namespace morvex {

namespace {

using Points = std::vector<int32_t>;
using Pre = CurvesPreStep;

// Takes the point lists by value and moves them in, so a list written at the call is not copied
// again. A list is flat, x then y, and needs an even count: {0, 58, 156, 151} puts input 0 at 58
// and input 156 at 151. The frame flag stays false.
CurvesStage Cv(Points r, Points g, Points b, Pre pre = Pre::None, int32_t v = 0) {
    CurvesStage s;
    s.pre = pre;
    s.preValue = v;
    s.red = std::move(r);
    s.green = std::move(g);
    s.blue = std::move(b);
    return s;
}

// One curve for red, green and blue.
CurvesStage Rgb(const Points& all, Pre pre = Pre::None, int32_t v = 0) { return Cv(all, all, all, pre, v); }

// The colour comes in unsigned because a literal such as 0xFF162A3B is above the int32_t maximum;
// the cast keeps its bits, so the stored value is negative. The curve lists stay empty and the
// pre-step stays at none.
CurvesStage Frame(uint32_t colour, float factor) {
    CurvesStage s;
    s.frame = true;
    s.frameColour = static_cast<int32_t>(colour);
    s.frameFactor = factor;
    return s;
}

// A plain member ends with the Report tail. Toned and Saturated take the result and replace that
// tail, so nesting one in the other would keep only the outer one's tail.
CurvesMember Member(int32_t id, std::vector<CurvesStage> stages) {
    CurvesMember m;
    m.id = id;
    m.stages = std::move(stages);
    return m;
}

CurvesMember Toned(CurvesMember m, float tone, float grey, int32_t r, int32_t g, int32_t b) {
    m.tail = CurvesTail::Toning;
    // Filled by position, so the order must follow the fields of CurvesToning. Both fades are
    // floats, and swapping them would still compile. For 101 this gives tone 0.35, grey 0.05 and a
    // colour change of 23, 0, -60.
    m.toning = {tone, grey, r, g, b};
    return m;
}

CurvesMember Saturated(CurvesMember m, int32_t v) {
    m.tail = CurvesTail::Saturation;
    m.tailValue = v;
    return m;
}

// 130's black point: lifts the curve's start past the deepest shadows.
constexpr int32_t k130BlackX = 16;

std::vector<CurvesMember> BuildMembers() {
    // Shared by 106, where it is the sole stage, and 119, where another curve follows; an edit
    // changes both looks. Red starts at (0, 58), which lifts it even in black.
    const CurvesStage first106 = Cv({0, 58, 156, 151, 255, 255}, {0, 0, 108, 109, 194, 190, 255, 214},
                                    {0, 0, 136, 116, 241, 147});
    // Shared by 113 and 126. The saturation pre-step of -40 belongs to the stage and goes along
    // with it, so 126 has it before its first curves and not before its second.
    const CurvesStage first113 = Cv({0, 0, 76, 65, 188, 208, 255, 255}, {0, 0, 73, 58, 208, 214, 255, 255},
                                    {33, 38, 255, 243}, Pre::Saturation, -40);
    std::vector<CurvesMember> m;
    // Toning mixes: the toned grey at the first fade over the picture, times the
    // paper, then plain grey at the second fade (104: none) to calm the colour.
    m.push_back(Toned(Member(101, {Cv({0, 0, 38, 29, 240, 255}, {0, 0, 61, 83, 182, 208, 255, 255},
                                      {0, 50, 106, 156, 133, 171, 255, 231}, Pre::Contrast, 10)}),
                      0.35f, 0.05f, 23, 0, -60));
    m.push_back(Toned(Member(102, {Rgb({0, 0, 58, 60, 219, 255}, Pre::Contrast, 10),
                                   Cv({}, {0, 0, 55, 70, 189, 205, 255, 255}, {0, 56, 255, 235})}),
                      0.1f, 0.05f, 35, 27, -39));
    {
        // Held in a local because no helper sets the mask tail: the member is completed first,
        // then moved into the list. 114 is built the same way for its table flag.
        CurvesMember m103 = Member(103, {Cv({0, 0, 97, 77, 223, 255}, {0, 0, 85, 84, 200, 221, 255, 255},
                                            {0, 23, 255, 235}, Pre::Contrast, 14)});
        m103.tail = CurvesTail::MaskMultiply;
        m.push_back(std::move(m103));
    }
    m.push_back(Toned(Member(104, {Cv({0, 0, 97, 77, 225, 255}, {0, 0, 84, 85, 186, 208, 255, 255},
                                      {0, 23, 255, 244}, Pre::Contrast, 13)}),
                      0.5f, 0.0f, 35, 27, -39));
    m.push_back(Toned(Member(105, {Cv({0, 0, 97, 77, 220, 255}, {0, 0, 85, 85, 186, 206, 255, 255},
                                      {0, 23, 255, 229}, Pre::Contrast, 13)}),
                      0.5f, 0.05f, 35, 27, -39));
    m.push_back(Member(106, {first106}));
    m.push_back(Member(107, {Cv({43, 3, 112, 94, 255, 226}, {0, 0, 134, 121, 255, 255},
                                {0, 45, 130, 121, 240, 167})}));
    m.push_back(Member(108, {Rgb({30, 29, 141, 114, 255, 255}),
                             Cv({0, 0, 139, 120, 200, 219, 255, 255}, {0, 0, 79, 68, 193, 205, 255, 255},
                                {0, 24, 122, 116, 253, 232})}));
    m.push_back(Member(109, {Cv({0, 97, 158, 147, 255, 255}, {0, 0, 85, 65, 179, 202, 255, 255},
                                {0, 0, 178, 162})}));
    m.push_back(Member(110, {Cv({33, 0, 152, 121, 222, 206, 255, 255},
                                {0, 0, 66, 58, 143, 116, 202, 197, 255, 255}, {0, 0, 135, 120, 252, 137})}));
    m.push_back(Member(111, {Cv({0, 0, 113, 134, 255, 255}, {14, 0, 127, 134, 255, 255},
                                {32, 0, 118, 137, 255, 255}),
                             Rgb({14, 0, 255, 255})}));
    m.push_back(Member(112, {Cv({0, 30, 68, 70, 180, 205, 255, 255}, {}, {0, 0, 129, 112, 255, 220})}));
    m.push_back(Member(113, {first113}));
    {
        CurvesMember m114 = Member(114, {Rgb({0, 0, 97, 148, 255, 255})});
        m114.levelTables = true;
        m.push_back(std::move(m114));
    }
    m.push_back(Member(115, {Cv({0, 0, 150, 115, 255, 255}, {}, {}), Rgb({0, 0, 127, 141, 255, 255})}));
    m.push_back(Member(116, {Cv({0, 0, 99, 46, 140, 122, 255, 255}, {}, {}), Rgb({0, 0, 135, 140, 224, 255})}));
    m.push_back(Member(117, {Cv({23, 0, 107, 163, 255, 255}, {0, 0, 23, 37, 127, 158, 255, 255}, {}),
                             Rgb({61, 0, 255, 255})}));
    m.push_back(Member(118, {Cv({33, 0, 105, 141, 255, 255}, {10, 0, 255, 255}, {0, 0, 207, 194}),
                             Rgb({0, 0, 110, 145, 255, 255}), Frame(0xFF162A3B, 3.0f)}));
    m.push_back(Member(119, {first106, Cv({0, 0, 120, 145, 255, 255}, {}, {})}));
    m.push_back(Member(120, {Cv({}, {}, {0, 0, 156, 120, 255, 255}), Rgb({23, 0, 120, 153, 255, 255})}));
    m.push_back(Member(121, {Cv({0, 0, 71, 43, 181, 212}, {0, 0, 82, 51, 176, 209}, {}),
                             Rgb({0, 0, 84, 115, 184, 209, 255, 255})}));
    m.push_back(Member(122, {Rgb({54, 0, 133, 135, 255, 255})}));
    m.push_back(Saturated(Member(123, {Cv({0, 0, 72, 44, 182, 212, 255, 255}, {0, 0, 81, 52, 175, 210, 255, 255}, {}),
                                       Rgb({0, 0, 98, 81, 183, 210, 255, 255})}),
                          -30));
    m.push_back(Saturated(Member(124, {Cv({0, 0, 150, 110, 255, 255}, {0, 0, 84, 41, 178, 217, 255, 255},
                                          {0, 0, 214, 180, 255, 255}),
                                       Rgb({0, 0, 79, 158, 255, 255})}),
                          -20));
    // The longest chain, six curve passes and a frame. Stage order matters: the saturation of -26
    // sits on the fifth stage, so it acts on what the first four made and not on the source
    // picture.
    m.push_back(Member(125, {Cv({0, 0, 57, 50, 134, 106, 232, 199, 255, 255}, {0, 44, 163, 152, 201, 220, 255, 255},
                                {0, 83, 115, 126, 255, 254}),
                             Cv({0, 0, 82, 53, 192, 211, 255, 255}, {0, 0, 73, 56, 192, 206, 255, 255},
                                {15, 22, 139, 126, 255, 226}),
                             Cv({11, 32, 133, 111, 255, 167}, {0, 0, 129, 127, 255, 211}, {24, 39, 136, 121, 212, 231}),
                             Rgb({20, 0, 114, 152, 255, 255}),
                             Cv({0, 0, 81, 75, 192, 234, 255, 255}, {}, {}, Pre::Saturation, -26),
                             Rgb({53, 0, 177, 170, 255, 255}), Frame(0xFF00042D, 3.0f)}));
    m.push_back(Member(126, {first113, Cv({0, 98, 158, 147, 255, 255}, {0, 0, 85, 65, 179, 202, 255, 255},
                                          {0, 0, 178, 162})}));
    m.push_back(Member(127, {Cv({0, 30, 68, 70, 180, 205, 255, 25}, {}, {0, 0, 139, 112, 255, 220},
                                Pre::Saturation, -50),
                             Frame(0xFF2B2925, 2.25f)}));
    // Close to first113 but not equal: blue has a further point at (0, 0) and ends at 242 instead
    // of 243. Using the shared stage here would change the look.
    m.push_back(Member(128, {Cv({0, 0, 76, 64, 189, 209}, {0, 0, 74, 59, 209, 214, 255, 255},
                                {0, 0, 33, 38, 255, 242}, Pre::Saturation, -40),
                             Cv({0, 0, 140, 115, 255, 255}, {}, {}), Rgb({0, 0, 178, 227, 255, 255})}));
    // 129 to 132 grey the pixel first and then use one curve for the three channels, which keeps
    // them equal; separate curves would tint the result.
    m.push_back(Member(129, {Rgb({9, 0, 135, 114, 191, 190, 255, 255}, Pre::Grey)}));
    m.push_back(Member(130, {Rgb({k130BlackX, 0, 129, 111, 229, 255}, Pre::Grey)}));
    m.push_back(Member(131, {Rgb({56, 44, 111, 137, 217, 255}, Pre::Grey), Frame(0xFF2C2C2C, 1.8f)}));
    m.push_back(Member(132, {Rgb({0, 0, 51, 94, 255, 255}, Pre::Grey)}));
    return m;
}

}  // namespace

// Built on the first call and kept until the program ends; the language runs that initialisation
// once even when several threads arrive together. The list is const afterwards, so pointers to its
// members stay valid.
const std::vector<CurvesMember>& CurvesMembers() {
    static const std::vector<CurvesMember> members = BuildMembers();
    return members;
}

// The result points into the static list, so callers must not delete it. The catalog routes 101 to
// 132 here; a new id needs an entry in this list and a row in the catalog's table.
const CurvesMember* FindCurvesMember(int32_t id) {
    for (const CurvesMember& m : CurvesMembers())
        if (m.id == id) return &m;
    return nullptr;
}

}  // namespace morvex

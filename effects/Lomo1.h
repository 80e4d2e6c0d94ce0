// Lomo looks (ids 56, 58, 59, 60, 61): a colour grade and the package
// vignette multiplied in.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class Lomo1 : public Algorithm {
public:
    Lomo1(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id) : Algorithm(l, p, w, h), effectId(id) {}
    // Reports finished only; an id outside the family does nothing and
    // reports nothing.
    void Run() override;

    int32_t effectId;

    static constexpr const char* kVignette = "Assets\\masks\\r004.jpg";

private:
    void RunContrastGrade(int32_t red, int32_t green, int32_t blue);
    void RunCrossGrade();
    void RunGreenLevels();
    void RunGreyLevels();
    void MultiplyVignette(const int32_t* tr, const int32_t* tg, const int32_t* tb);
};

}  // namespace morvex

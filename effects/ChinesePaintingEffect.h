// Chinese painting (id 24): an ink-wash look. A blur gives the washes; the
// picture keeps a trace of its colour, its tones are lightened like thinned
// ink, dark detail that stands out from the wash is drawn as ink strokes,
// and the result is laid on rice paper.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class ChinesePaintingEffect : public Algorithm {
public:
    using Algorithm::Algorithm;
    // Reports finished once. The level is not read (the filter wrapper applies its level pass).
    void Run() override;

    static constexpr const char* kPaper = "Assets\\masks\\ricepaper.jpg";
};

}  // namespace morvex

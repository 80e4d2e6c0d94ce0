#include "effects/CrossProcessingAlgorithm.h"

#include "effects/LookPass.h"

namespace morvex {

void CrossProcessingAlgorithm::Run() {
    // HS sat=15 ; CV R[(0,0),(64,40),(128,140),(192,222),(255,255)] G[(0,0),(64,52),(128,136),(192,212),(255,255)]
    // B[(0,48),(128,128),(255,196)]
    LookPass pass;
    pass.saturation = 15;
    ThenCurves(pass.tables, {{0, 0}, {64, 40}, {128, 140}, {192, 222}, {255, 255}},
               {{0, 0}, {64, 52}, {128, 136}, {192, 212}, {255, 255}}, {{0, 48}, {128, 128}, {255, 196}});
    RunLookPass(*this, pass);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex

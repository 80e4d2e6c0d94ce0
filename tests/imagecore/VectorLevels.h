// Runs a test body at each vector level (0 portable, 1 AVX2, 2 AVX-512);
// levels the CPU lacks fall back to the next narrower path.
#pragma once

#include <gtest/gtest.h>

#include "imagecore/CpuFeatures.h"

class VectorLevels : public testing::TestWithParam<int> {
protected:
    void SetUp() override { morvex::VectorLevel().store(GetParam()); }
    void TearDown() override { morvex::VectorLevel().store(2); }
};

#define ALL_VECTOR_LEVELS(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Paths, Suite, testing::Values(0, 1, 2),                            \
                             [](const testing::TestParamInfo<int>& i) {                         \
                                 return i.param == 0 ? "Portable" : (i.param == 1 ? "Avx2" : "Avx512"); \
                             })

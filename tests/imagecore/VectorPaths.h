// Runs a test body with the vector paths on (param true) or off.
#pragma once

#include <gtest/gtest.h>

#include "imagecore/CpuFeatures.h"

class BothPaths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { morvex::VectorPathsEnabled().store(GetParam()); }
    void TearDown() override { morvex::VectorPathsEnabled().store(true); }
};

#define BOTH_PATHS(Suite) \
    INSTANTIATE_TEST_SUITE_P(Paths, Suite, testing::Bool(), \
                             [](const testing::TestParamInfo<bool>& i) { return i.param ? "Vector" : "Portable"; })

// Gradient filters: 250-274 recolour the picture through a gradient map by
// grey level; 301-310 blend the picture with a gradient layer between fixed
// colour passes.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class GradientFilters : public Algorithm {
public:
    GradientFilters(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // GMAP with the gradient type = id, then finished. No started report.
    void Run() override;

    int32_t id;
};

class GradientFilters0416 : public Algorithm {
public:
    GradientFilters0416(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // Lays gradient type id - 250 as the second image unless one of the
    // image's size is there, runs the id's recipe, reports finished and
    // releases a layer it built.
    void Run() override;

    int32_t id;
};

}  // namespace morvex

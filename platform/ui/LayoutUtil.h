// Small numeric helpers shared by the layout code of the elements.
#pragma once

#include <algorithm>
#include <cmath>

namespace ui::layout {

inline double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }
inline double Finite0(double v) { return std::isfinite(v) ? v : 0; }

}  // namespace ui::layout

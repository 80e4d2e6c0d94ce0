/*
 * Computes masks that are 255 in a focus area, fall through a transition and end at 0, and writes
 * them into the alpha bytes of an image. Radial and Linear clamp the geometry once and store small
 * tables in the FocusMask: values by radius, by row, by column or by distance from a slanted line.
 * Row turns those tables into the bytes of one row, and Apply calls it row after row. The AVX2
 * kernels take groups of eight pixels and plain loops the remainder, so both must give identical
 * values or a row would show seams.
 */
#include "imagecore/FocusMasks.h"

#include "imagecore/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

// Band widths beyond this are cut to it (far wider than any image).
constexpr int64_t kMaxWidth = int64_t(1) << 22;

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Values of the transition rows k = 0 .. count - 1 going away from the band
// for a fall over t rows; rows past t stay 0.
std::vector<uint8_t> BuildFall(int64_t count, int64_t t) {
    // count sizes the result while t sets the slope, and the two may differ: Linear with widths 5
    // and 10 asks for 3 rows with t = 2 and gets 127, 0, 0.
    std::vector<uint8_t> fall(size_t(std::max<int64_t>(count, 0)), 0);
    if (count <= 0) return fall;
    if (t < 1) t = 1;
    if (t <= 256) {
        // Steps of floor(256 / t); the rem left over add one each in the middle.
        const int64_t base = 256 / t, rem = 256 - t * base, first = t / 2 - rem / 2;
        // For t = 100, base is 2 and rem is 56, so steps 22 to 77 drop by 3 and the others by 2.
        // The drops add up to 256 and take value from 255 to -1, hence the lower bound of 0 when
        // storing.
        int64_t value = 255;
        for (int64_t k = 0; k < count; ++k) {
            const int64_t j = std::min(k, t - 1);
            value -= base + ((j >= first && j < first + rem) ? 1 : 0);
            fall[size_t(k)] = static_cast<uint8_t>(std::max<int64_t>(value, 0));
        }
    } else {
        // 256 levels 254 .. -1 (shown as 0), each held for t / 256 rows, the
        // spare rows one each to the middle levels.
        const int64_t per = t / 256, spare = t - per * 256, first = 128 - spare / 2;
        // For t = 600, per is 2 and spare is 88, so levels 84 to 171 last three rows and the
        // others two, 600 rows in total. Testing k in both loops keeps the writes inside fall
        // should count be smaller than t.
        int64_t k = 0;
        for (int64_t level = 0; level < 256 && k < count; ++level) {
            const int64_t n = per + ((level >= first && level < first + spare) ? 1 : 0);
            const auto v = static_cast<uint8_t>(std::max<int64_t>(254 - level, 0));
            for (int64_t i = 0; i < n && k < count; ++i) fall[size_t(k++)] = v;
        }
    }
    return fall;
}

// Value by distance from the band's centre line: 255 up to half, then the fall.
std::vector<uint8_t> BuildProfile(int64_t half, int64_t transition, int64_t t) {
    const std::vector<uint8_t> fall = BuildFall(transition, t);
    // The extra element at the end stays 0, so a larger distance can be cut to the last index and
    // still read 0. With half = 2 and transition = 3, indices 0 to 2 hold 255, 3 to 5 the fall and
    // 6 the closing 0.
    std::vector<uint8_t> profile(size_t(half + 1 + int64_t(fall.size()) + 1), 0);
    std::fill(profile.begin(), profile.begin() + half + 1, uint8_t(255));
    std::copy(fall.begin(), fall.end(), profile.begin() + half + 1);
    return profile;
}

// Largest r with r * r <= n, for n >= 0. The double root is only a starting point; the integer
// loops correct it if rounding carried it across a whole number.
int64_t FloorSqrt(int64_t n) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (r > 0 && r * r > n) --r;
    while ((r + 1) * (r + 1) <= n) ++r;
    return r;
}

// Smallest r with r * r >= n: 9 gives 3 and 10 gives 4. Applied to a squared distance, it yields
// the radius of the smallest whole-number circle that holds the pixel, which is the index into
// value_.
int64_t ISqrtCeil(int64_t n) {
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r < n) ++r;
    while (r > 0 && (r - 1) * (r - 1) >= n) --r;
    return r;
}

}  // namespace

FocusMask FocusMask::Radial(int32_t width, int32_t height, int32_t cx, int32_t cy, int32_t inner, int32_t outer) {
    FocusMask m;
    m.kind_ = Kind::Radial;
    m.width_ = std::max(width, 0);
    m.height_ = std::max(height, 0);
    if (m.width_ == 0 || m.height_ == 0) return m;
    // With the centre held inside the image, no pixel lies farther from it than the diagonal, so a
    // table up to farthest covers them all.
    m.cx_ = std::clamp(cx, 0, width - 1);
    m.cy_ = std::clamp(cy, 0, height - 1);
    m.inner_ = inner;
    const int64_t d = int64_t(outer) - inner;
    // Circles drawn from the outside in; the smallest one holding a pixel wins.
    const int64_t lo = d == 256 ? int64_t(inner) + 1 : int64_t(inner);
    const int64_t hi = d == 256 ? int64_t(outer) : int64_t(outer) - 1;
    const int64_t farthest = ISqrtCeil(int64_t(width) * width + int64_t(height) * height);
    m.value_.assign(size_t(farthest + 2), 0);
    // When outer <= inner, step is 0 and hi lies below lo, so no radius passes the ring test and
    // the disc ends in a hard edge at inner.
    const float step = d > 0 ? 256.0f / static_cast<float>(d) : 0.0f;
    for (int64_t R = 0; R <= farthest; ++R) {
        int32_t v = 0;
        if (R <= inner) {
            v = 255;
        } else if (R >= lo && R <= hi) {
            if (d == 256) {
                // One level per pixel, from 255 at inner + 1 down to 0 at outer.
                v = static_cast<int32_t>(Clamp64(int64_t(outer) - R, 0, 255));
            } else {
                // With inner = 10 and outer = 138, step is 2: R = 11 gives 253 and R = 137 gives
                // 1. RadialRowAvx2 repeats this float arithmetic in the same order, so a change
                // here has to be made there too.
                const int64_t f = static_cast<int64_t>(255.0f - static_cast<float>(R - inner) * step);
                v = static_cast<int32_t>(Clamp64(f, 0, 255));
            }
        }
        m.value_[size_t(R)] = v;
    }
    // These bounds keep r - inner and outer - r within 32 bits in RadialRowAvx2; outside them Row
    // reads the table instead.
    m.ringVector_ = inner > -(int64_t(1) << 29) && outer < (int64_t(1) << 29);
    m.ring_ = Ring{inner, static_cast<int32_t>(Clamp64(lo, INT32_MIN, INT32_MAX)),
                        static_cast<int32_t>(Clamp64(hi, INT32_MIN, INT32_MAX)), outer, d == 256, step};
    // Ends as the first radius from which the table is 0 up to its end, which lets Row leave out
    // pixels beyond it.
    m.zeroFrom_ = int64_t(m.value_.size());
    while (m.zeroFrom_ > 0 && m.value_[size_t(m.zeroFrom_ - 1)] == 0) --m.zeroFrom_;
    return m;
}

FocusMask FocusMask::Linear(int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle, int32_t innerWidth,
                            int32_t outerWidth) {
    FocusMask m;
    m.width_ = std::max(columns, 0);
    m.height_ = std::max(rows, 0);
    if (m.width_ == 0 || m.height_ == 0) return m;
    // At most one turn is taken off here, so 400 becomes 40; the general branch folds whatever is
    // left.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    const int64_t iw = Clamp64(innerWidth, 0, kMaxWidth), ow = Clamp64(outerWidth, 0, kMaxWidth);
    const int64_t half = iw / 2;
    // An outer width below the inner one makes t negative, but transition is then 0 and BuildFall
    // returns before it uses t.
    const int64_t transition = std::max<int64_t>(ow / 2 - half, 0);
    const int64_t t = (ow - iw) / 2;
    x = std::clamp(x, 0, columns - 1);
    y = std::clamp(y, 0, rows - 1);

    if (angle == 0 || angle == 180 || angle == -180 || angle == 360 || angle == -360) {
        m.kind_ = Kind::Horizontal;
        const std::vector<uint8_t> fall = BuildFall(transition, t);
        // With y = 50 and half = 5, rows 45 to 55 are solid, and rows 44 and 56 both read fall[0].
        const int64_t upper = int64_t(y) - half, lower = int64_t(y) + half;
        // Near the top or bottom border that side has no transition.
        const bool upperFall = upper > 9, lowerFall = lower < int64_t(rows) - 10;
        m.line_.assign(size_t(rows), 0);
        for (int64_t r = 0; r < rows; ++r) {
            uint8_t v = 0;
            if (r >= upper && r <= lower) {
                v = 255;
            } else if (r < upper) {
                const int64_t k = upper - r - 1;
                if (upperFall && k < transition) v = fall[size_t(k)];
            } else {
                const int64_t k = r - lower - 1;
                if (lowerFall && k < transition) v = fall[size_t(k)];
            }
            m.line_[size_t(r)] = v;
        }
        return m;
    }
    if (angle == 90 || angle == -90 || angle == 270 || angle == -270) {
        m.kind_ = Kind::Vertical;
        const std::vector<uint8_t> profile = BuildProfile(half, transition, t);
        m.line_.assign(size_t(columns), 0);
        for (int64_t c = 0; c < columns; ++c) {
            // Distances past the profile read its closing 0. Unlike the horizontal case, closeness
            // to a border does not suppress the fall.
            const int64_t dist = std::min<int64_t>(std::llabs(c - x), int64_t(profile.size()) - 1);
            m.line_[size_t(c)] = profile[size_t(dist)];
        }
        return m;
    }

    // General band: the angle folded into (-90, 90); the slope is taken with
    // rows counted upwards, so a positive angle rises to the right.
    m.kind_ = Kind::Band;
    // Half a turn maps the band onto itself, so 135 can become -45. The folded angle has a
    // positive cosine, without which columnHalf would give negative widths.
    int32_t folded = angle;
    while (folded > 90) folded -= 180;
    while (folded < -90) folded += 180;
    const double radians = folded * 0.017444444444444446;
    const double cosine = std::cos(radians), slope = std::tan(radians);
    const auto columnHalf = [&](int64_t w) {
        // Distances are measured along a column, not across the band, so the half width grows by 1
        // / cosine: 10 pixels at 60 degrees span about 20 rows. The cap bounds the size of the
        // profile when the band is nearly upright.
        const double v = static_cast<double>(w / 2) / cosine;
        return static_cast<int64_t>(std::min(v, static_cast<double>(kMaxWidth)));
    };
    const int64_t innerHalf = columnHalf(iw);
    const int64_t bandTransition = std::max<int64_t>(columnHalf(ow) - innerHalf, 0);
    const std::vector<uint8_t> profile = BuildProfile(innerHalf, bandTransition, bandTransition);
    // The entries are widened to 32 bits because the gather in BandRowAvx2 loads 32 bits per
    // index.
    m.byDistance_.assign(profile.begin(), profile.end());
    // bandSharp_ becomes the largest distance whose value is 255, and bandNonZero_ the largest
    // with a value above 0. Row turns each of them into a range of columns.
    m.bandSharp_ = -1;
    while (m.bandSharp_ + 1 < int64_t(profile.size()) && profile[size_t(m.bandSharp_ + 1)] == 255) ++m.bandSharp_;
    m.bandNonZero_ = int64_t(profile.size()) - 1;
    while (m.bandNonZero_ >= 0 && profile[size_t(m.bandNonZero_)] == 0) --m.bandNonZero_;
    m.centreRow_.resize(size_t(columns));
    const double limit = 4.0 * kMaxWidth + rows;
    for (int64_t c = 0; c < columns; ++c) {
        const double centre = y - slope * static_cast<double>(c - x);
        // The limit lies far outside the reach of the profile, so a clamped centre still reads 0.
        // Clamping and rounding both preserve order, which the binary searches in Row depend on.
        m.centreRow_[size_t(c)] = static_cast<int32_t>(std::floor(std::clamp(centre, -limit, limit) + 0.5));
    }
    return m;
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
namespace {

// Writes exactly eight bytes from eight values in 0..255. The packs work within each 128-bit lane,
// so the low four bytes of either lane are stored separately.
MORVEX_AVX2 inline void Store8(uint8_t* out, __m256i v) {
    const __m256i p16 = _mm256_packs_epi32(v, v);  // lanes: 0-3 0-3 | 4-7 4-7
    const __m256i p8 = _mm256_packus_epi16(p16, p16);
    const uint32_t lo = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(p8)));
    const uint32_t hi = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(p8, 1)));
    std::memcpy(out, &lo, 4);
    std::memcpy(out + 4, &hi, 4);
}

// Band: value by |y - centre row| of each column.
MORVEX_AVX2 int32_t BandRowAvx2(int32_t y, const int32_t* centre, const int32_t* byDistance, int32_t last,
                                int32_t c0, int32_t c1, uint8_t* out) {
    const __m256i yy = _mm256_set1_epi32(y), top = _mm256_set1_epi32(last);
    int32_t c = c0;
    for (; c + 8 <= c1; c += 8) {
        const __m256i ce = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(centre + c));
        // Cutting the distance to last keeps the gather inside byDistance.
        const __m256i dist = _mm256_min_epi32(_mm256_abs_epi32(_mm256_sub_epi32(yy, ce)), top);
        Store8(out + c, _mm256_i32gather_epi32(byDistance, dist, 4));
    }
    // First column not yet written; fewer than eight remain, and the caller's plain loop finishes
    // them.
    return c;
}

// Radial: value of the smallest radius R with R * R >= dx * dx + dy * dy,
// computed as the table does.

MORVEX_AVX2 int32_t RadialRowAvx2(int32_t dy, int32_t cx, const FocusMask::Ring& ring, int32_t x0, int32_t x1,
                                  uint8_t* out) {
    const __m256i dy2 = _mm256_set1_epi32(dy * dy);
    const __m256i step = _mm256_set1_epi32(8), one = _mm256_set1_epi32(1), zero = _mm256_setzero_si256();
    const __m256i inner = _mm256_set1_epi32(ring.inner), lo = _mm256_set1_epi32(ring.lo),
                  hi = _mm256_set1_epi32(ring.hi), outer = _mm256_set1_epi32(ring.outer),
                  c255 = _mm256_set1_epi32(255);
    const __m256 fstep = _mm256_set1_ps(ring.step), f255 = _mm256_set1_ps(255.0f);
    // Lane i starts at x0 + i - cx, the signed column distance from the centre.
    __m256i dx = _mm256_sub_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(cx - x0));
    int32_t x = x0;
    for (; x + 8 <= x1; x += 8, dx = _mm256_add_epi32(dx, step)) {
        const __m256i n = _mm256_add_epi32(_mm256_mullo_epi32(dx, dx), dy2);
        __m256i r = _mm256_cvttps_epi32(_mm256_sqrt_ps(_mm256_cvtepi32_ps(n)));
        // The float root is within one of the exact one: step up, then down.
        r = _mm256_sub_epi32(r, _mm256_cmpgt_epi32(n, _mm256_mullo_epi32(r, r)));
        const __m256i below = _mm256_sub_epi32(r, one);
        const __m256i down = _mm256_andnot_si256(_mm256_cmpgt_epi32(n, _mm256_mullo_epi32(below, below)),
                                                 _mm256_cmpgt_epi32(r, zero));
        // A true comparison is -1, so subtracting the mask above steps up and adding this one
        // steps down. For n = 10 the root 3 becomes 4 and stays there; for n = 0 the r > 0 test
        // stops r from going to -1.
        r = _mm256_add_epi32(r, down);
        __m256i v = ring.byOne ? _mm256_sub_epi32(outer, r)
                               : _mm256_cvttps_epi32(_mm256_sub_ps(
                                     f255, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(r, inner)), fstep)));
        v = _mm256_min_epi32(_mm256_max_epi32(v, zero), c255);
        const __m256i inRing = _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi32(lo, r), _mm256_cmpgt_epi32(r, hi)),
                                                   _mm256_set1_epi32(-1));
        v = _mm256_and_si256(v, inRing);
        // Has to follow the ring mask, which clears radii below lo and would otherwise wipe out
        // the inner disc.
        v = _mm256_blendv_epi8(v, c255, _mm256_cmpgt_epi32(_mm256_add_epi32(inner, one), r));  // r <= inner
        Store8(out + x, v);
    }
    return x;
}

}  // namespace
#endif

// Expects y in 0..height_ - 1, which is not checked, and room for width_ bytes at out.
void FocusMask::Row(int32_t y, uint8_t* out) const {
    const int32_t w = width_;
#if defined(MORVEX_HAVE_AVX2_PATHS)
    const bool avx2 = CpuHasAvx2();
#endif
    switch (kind_) {
        case Kind::Horizontal:
            std::memset(out, line_[size_t(y)], size_t(w));
            return;
        case Kind::Vertical:
            std::memcpy(out, line_.data(), size_t(w));
            return;
        case Kind::Band: {
            const int64_t last = int64_t(byDistance_.size()) - 1;
            std::memset(out, 0, size_t(w));
            // Centre rows are monotone along the row, so the columns within a
            // distance of this row form one run; only the transition needs lookups.
            const int32_t* ci = centreRow_.data();
            // Comparing the two ends is enough because the centre rows never turn back. At 45
            // degrees they decrease from left to right, so the searches swap their bounds.
            const bool rising = ci[0] <= ci[w - 1];
            const auto within = [&](int64_t d) {
                const int64_t lo = int64_t(y) - d, hi = int64_t(y) + d;
                const int32_t* b = rising ? std::partition_point(ci, ci + w, [&](int32_t v) { return v < lo; })
                                          : std::partition_point(ci, ci + w, [&](int32_t v) { return v > hi; });
                const int32_t* e = rising ? std::partition_point(b, ci + w, [&](int32_t v) { return v <= hi; })
                                          : std::partition_point(b, ci + w, [&](int32_t v) { return v >= lo; });
                return std::pair<int32_t, int32_t>(static_cast<int32_t>(b - ci), static_cast<int32_t>(e - ci));
            };
            const auto [o0, o1] = within(bandNonZero_);
            const auto [i0, i1] = bandSharp_ >= 0 ? within(bandSharp_) : std::pair<int32_t, int32_t>(o1, o1);
            if (i0 < i1) std::memset(out + i0, 255, size_t(i1 - i0));
            // The columns on either side of the solid run. If the outer run is 10 to 49 and the
            // solid one 20 to 39, lookups cover 10 to 19 and 40 to 49; with an empty solid run the
            // two segments together span the whole outer run.
            const int32_t segments[2][2] = {{o0, std::max(o0, i0)}, {std::min(o1, std::max(i1, o0)), o1}};
            for (const auto& seg : segments) {
                int32_t c = seg[0];
#if defined(MORVEX_HAVE_AVX2_PATHS)
                if (avx2)
                    c = BandRowAvx2(y, ci, byDistance_.data(), static_cast<int32_t>(last), seg[0], seg[1], out);
#endif
                for (; c < seg[1]; ++c) {
                    const int64_t dist = std::min<int64_t>(std::llabs(int64_t(y) - ci[c]), last);
                    out[c] = static_cast<uint8_t>(byDistance_[size_t(dist)]);
                }
            }
            return;
        }
        case Kind::Radial: {
            const int64_t dy = int64_t(y) - cy_, dy2 = dy * dy;
            const int64_t last = int64_t(value_.size()) - 1;
            std::memset(out, 0, size_t(w));
            // Only |dx| <= reach can be inside a circle of non-zero value;
            // |dx| <= core lies in the inner disc.
            const int64_t z = zeroFrom_ - 1;
            // z is the largest radius with a non-zero value; a row farther than that from the
            // centre stays all 0.
            if (z < 0 || z * z < dy2) return;
            const int64_t reach = FloorSqrt(z * z - dy2);
            // With z = 13, inner_ = 5 and dy = 3, reach is 12 and core is 4: columns up to 4 from
            // the centre are filled with 255, and those 5 to 12 away are looked up. A core of -1
            // means that the row misses the disc.
            const int64_t core = (inner_ >= 0 && inner_ * inner_ >= dy2) ? FloorSqrt(inner_ * inner_ - dy2) : -1;
            const auto clip = [&](int64_t v) { return static_cast<int32_t>(Clamp64(v, 0, w)); };
            if (core >= 0) std::memset(out + clip(cx_ - core), 255, size_t(clip(cx_ + core + 1) - clip(cx_ - core)));
            // When core is -1 both segments include column cx_, which is then written twice with
            // the same value.
            const int32_t segments[2][2] = {{clip(cx_ - reach), clip(cx_ - core)}, {clip(cx_ + core + 1), clip(cx_ + reach + 1)}};
            for (const auto& seg : segments) {
                int32_t x = seg[0];
#if defined(MORVEX_HAVE_AVX2_PATHS)
                // Squared distances and radius differences must stay in 32 bits.
                if (avx2 && ringVector_ && int64_t(w) * w + int64_t(height_) * height_ < (int64_t(1) << 30))
                    x = RadialRowAvx2(static_cast<int32_t>(dy), cx_, ring_, x, seg[1], out);
#endif
                for (; x < seg[1]; ++x) {
                    const int64_t dx = int64_t(x) - cx_;
                    out[x] = static_cast<uint8_t>(value_[size_t(std::min(ISqrtCeil(dx * dx + dy2), last))]);
                }
            }
            return;
        }
    }
}

// Replaces the alpha byte and keeps the colour: 0x80123456 under a mask value of 200 becomes
// 0xC8123456. The buffer must hold width_ * height_ words without padding between rows.
void FocusMask::Apply(int32_t* buffer) const {
    std::vector<uint8_t> row(static_cast<size_t>(width_));
    for (int32_t y = 0; y < height_; ++y) {
        Row(y, row.data());
        uint32_t* p = reinterpret_cast<uint32_t*>(buffer) + size_t(y) * width_;
        for (int32_t x = 0; x < width_; ++x) p[x] = (p[x] & 0x00FFFFFFu) | (uint32_t(row[size_t(x)]) << 24);
    }
}

void BuildRadialMask(int32_t* buffer, int32_t width, int32_t height, int32_t cx, int32_t cy, int32_t inner,
                     int32_t outer) {
    if (!buffer) return;
    FocusMask::Radial(width, height, cx, cy, inner, outer).Apply(buffer);
}

// Takes rows before columns, whereas BuildRadialMask takes the width first; both are plain
// integers, so a swapped pair still compiles.
void BuildLinearMask(int32_t* buffer, int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle,
                     int32_t innerWidth, int32_t outerWidth) {
    if (!buffer) return;
    FocusMask::Linear(rows, columns, x, y, angle, innerWidth, outerWidth).Apply(buffer);
}

}  // namespace morvex

#include "imagecore/FocusMasks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace morvex {

namespace {

// Band widths beyond this are cut to it (far wider than any image).
constexpr int64_t kMaxWidth = int64_t(1) << 22;

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Values of the transition rows k = 0 .. count - 1 going away from the band
// for a fall over t rows; rows past t stay 0.
std::vector<uint8_t> BuildFall(int64_t count, int64_t t) {
    std::vector<uint8_t> fall(size_t(std::max<int64_t>(count, 0)), 0);
    if (count <= 0) return fall;
    if (t < 1) t = 1;
    if (t <= 256) {
        // Steps of floor(256 / t); the rem left over add one each in the middle.
        const int64_t base = 256 / t, rem = 256 - t * base, first = t / 2 - rem / 2;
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
    std::vector<uint8_t> profile(size_t(half + 1 + int64_t(fall.size()) + 1), 0);
    std::fill(profile.begin(), profile.begin() + half + 1, uint8_t(255));
    std::copy(fall.begin(), fall.end(), profile.begin() + half + 1);
    return profile;
}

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
    m.cx_ = std::clamp(cx, 0, width - 1);
    m.cy_ = std::clamp(cy, 0, height - 1);
    m.inner_ = inner;
    const int64_t d = int64_t(outer) - inner;
    // Circles drawn from the outside in; the smallest one holding a pixel wins.
    const int64_t lo = d == 256 ? int64_t(inner) + 1 : int64_t(inner);
    const int64_t hi = d == 256 ? int64_t(outer) : int64_t(outer) - 1;
    const int64_t farthest = ISqrtCeil(int64_t(width) * width + int64_t(height) * height);
    m.value_.assign(size_t(farthest + 2), 0);
    const float step = d > 0 ? 256.0f / static_cast<float>(d) : 0.0f;
    for (int64_t R = 0; R <= farthest; ++R) {
        uint8_t v = 0;
        if (R <= inner) {
            v = 255;
        } else if (R >= lo && R <= hi) {
            if (d == 256) {
                v = static_cast<uint8_t>(Clamp64(int64_t(outer) - R, 0, 255));
            } else {
                const int64_t f = static_cast<int64_t>(255.0f - static_cast<float>(R - inner) * step);
                v = static_cast<uint8_t>(Clamp64(f, 0, 255));
            }
        }
        m.value_[size_t(R)] = v;
    }
    return m;
}

FocusMask FocusMask::Linear(int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle, int32_t innerWidth,
                            int32_t outerWidth) {
    FocusMask m;
    m.width_ = std::max(columns, 0);
    m.height_ = std::max(rows, 0);
    if (m.width_ == 0 || m.height_ == 0) return m;
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    const int64_t iw = Clamp64(innerWidth, 0, kMaxWidth), ow = Clamp64(outerWidth, 0, kMaxWidth);
    const int64_t half = iw / 2;
    const int64_t transition = std::max<int64_t>(ow / 2 - half, 0);
    const int64_t t = (ow - iw) / 2;
    x = std::clamp(x, 0, columns - 1);
    y = std::clamp(y, 0, rows - 1);

    if (angle == 0 || angle == 180 || angle == -180 || angle == 360 || angle == -360) {
        m.kind_ = Kind::Horizontal;
        const std::vector<uint8_t> fall = BuildFall(transition, t);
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
            const int64_t dist = std::min<int64_t>(std::llabs(c - x), int64_t(profile.size()) - 1);
            m.line_[size_t(c)] = profile[size_t(dist)];
        }
        return m;
    }

    // General band: the angle folded into (-90, 90); the slope is taken with
    // rows counted upwards, so a positive angle rises to the right.
    m.kind_ = Kind::Band;
    int32_t folded = angle;
    while (folded > 90) folded -= 180;
    while (folded < -90) folded += 180;
    const double radians = folded * 0.017444444444444446;
    const double cosine = std::cos(radians), slope = std::tan(radians);
    const auto columnHalf = [&](int64_t w) {
        const double v = static_cast<double>(w / 2) / cosine;
        return static_cast<int64_t>(std::min(v, static_cast<double>(kMaxWidth)));
    };
    const int64_t innerHalf = columnHalf(iw);
    const int64_t bandTransition = std::max<int64_t>(columnHalf(ow) - innerHalf, 0);
    m.byDistance_ = BuildProfile(innerHalf, bandTransition, bandTransition);
    m.centreRow_.resize(size_t(columns));
    const double limit = 4.0 * kMaxWidth + rows;
    for (int64_t c = 0; c < columns; ++c) {
        const double centre = y - slope * static_cast<double>(c - x);
        m.centreRow_[size_t(c)] = static_cast<int64_t>(std::floor(std::clamp(centre, -limit, limit) + 0.5));
    }
    return m;
}

void FocusMask::Row(int32_t y, uint8_t* out) const {
    const int32_t w = width_;
    switch (kind_) {
        case Kind::Horizontal:
            std::memset(out, line_[size_t(y)], size_t(w));
            return;
        case Kind::Vertical:
            std::memcpy(out, line_.data(), size_t(w));
            return;
        case Kind::Band: {
            const int64_t last = int64_t(byDistance_.size()) - 1;
            for (int32_t c = 0; c < w; ++c) {
                const int64_t dist = std::min<int64_t>(std::llabs(int64_t(y) - centreRow_[size_t(c)]), last);
                out[c] = byDistance_[size_t(dist)];
            }
            return;
        }
        case Kind::Radial: {
            const int64_t dy = int64_t(y) - cy_;
            const int64_t last = int64_t(value_.size()) - 1;
            // Smallest circle radius holding (dx, dy): R * R >= dx * dx + dy * dy.
            int64_t R = std::llabs(dy);
            const int32_t reach = std::max(cx_, w - 1 - cx_);
            for (int32_t adx = 0; adx <= reach; ++adx) {
                const int64_t n = int64_t(adx) * adx + dy * dy;
                while (R * R < n) ++R;
                const uint8_t v = value_[size_t(std::min(R, last))];
                if (cx_ - adx >= 0) out[cx_ - adx] = v;
                if (cx_ + adx < w) out[cx_ + adx] = v;
            }
            return;
        }
    }
}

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

void BuildLinearMask(int32_t* buffer, int32_t rows, int32_t columns, int32_t x, int32_t y, int32_t angle,
                     int32_t innerWidth, int32_t outerWidth) {
    if (!buffer) return;
    FocusMask::Linear(rows, columns, x, y, angle, innerWidth, outerWidth).Apply(buffer);
}

}  // namespace morvex

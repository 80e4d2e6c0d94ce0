/*
 * Rotates, mirrors, crops, scales and resamples images of 32-bit pixels. The Run methods check
 * their input, allocate a buffer where the work is not done in place, and pass the result to
 * ReportFinished. Free rotation takes its zoom from FreeRotateScale and hands it to
 * FreeRotateSample, which looks up a source pixel for each destination pixel. Both affine
 * functions share AffineSampler, whose rows depend on the row number alone and can be split among
 * threads. The in-place one also plans, before changing the image, how long each source row must
 * survive.
 */
#include "imagecore/Geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cmath>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imagecore/Parallel.h"
#include "imagecore/PixelRect.h"
#include "imagecore/Scaling.h"

namespace morvex {

namespace {

// Must stay a multiple of 4: tile starts are then multiples of 4 too, which the aligned stores in
// Transpose4 rely on.
constexpr int32_t kTile = 64;

#if defined(__SSE2__)
// Transposes the 4 x 4 block at s (stride ss) to d (stride ds); reversed
// puts each source column into its destination row back to front.
template <bool reversed, bool stream>
inline void Transpose4(const int32_t* s, size_t ss, int32_t* d, ptrdiff_t ds) {
    __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + ss));
    __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * ss));
    __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * ss));
    // Interleaving rows, then halves, leaves source columns 0..3 in c0..c3: for rows 0123, 4567,
    // 89AB, CDEF, c0 becomes 0 4 8 C.
    const __m128i t0 = _mm_unpacklo_epi32(r0, r1);
    const __m128i t1 = _mm_unpacklo_epi32(r2, r3);
    const __m128i t2 = _mm_unpackhi_epi32(r0, r1);
    const __m128i t3 = _mm_unpackhi_epi32(r2, r3);
    __m128i c0 = _mm_unpacklo_epi64(t0, t1);
    __m128i c1 = _mm_unpackhi_epi64(t0, t1);
    __m128i c2 = _mm_unpacklo_epi64(t2, t3);
    __m128i c3 = _mm_unpackhi_epi64(t2, t3);
    if (reversed) {
        // 0x1B picks lanes 3, 2, 1, 0, so 0 4 8 C turns into C 8 4 0; in a clockwise turn the
        // lowest source row ends up leftmost.
        c0 = _mm_shuffle_epi32(c0, 0x1B);
        c1 = _mm_shuffle_epi32(c1, 0x1B);
        c2 = _mm_shuffle_epi32(c2, 0x1B);
        c3 = _mm_shuffle_epi32(c3, 0x1B);
    }
    if (stream) {
        // Streaming stores fault unless the address is 16-byte aligned, so this branch depends on
        // the test in QuarterTurn. A negative ds writes the four rows upwards.
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), c0);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + ds), c1);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 2 * ds), c2);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + 3 * ds), c3);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), c0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + ds), c1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * ds), c2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * ds), c3);
    }
}
#endif

// Quarter turn of a w x h image into dst (h x w), one tile at a time.
// Clockwise: (x, y) -> (h - 1 - y, x); counter-clockwise: (x, y) -> (y, w - 1 - x).
template <bool clockwise, bool stream>
void QuarterTurnTiles(const int32_t* src, int32_t w, int32_t h, int32_t* dst) {
    const size_t sw = size_t(w), dw = size_t(h);
    // Address in dst of source pixel (x, y). With w = 3 and h = 2, pixel (0, 0) goes to index 1
    // clockwise (row 0, column 1) and to index 4 counter-clockwise (row 2, column 0).
    auto target = [&](int32_t x, int32_t y) -> int32_t* {
        return clockwise ? dst + size_t(x) * dw + size_t(h - 1 - y) : dst + size_t(w - 1 - x) * dw + size_t(y);
    };
    for (int32_t ty = 0; ty < h; ty += kTile) {
        const int32_t ye = std::min(ty + kTile, h);
        for (int32_t tx = 0; tx < w; tx += kTile) {
            const int32_t xe = std::min(tx + kTile, w);
            int32_t y = ty;
#if defined(__SSE2__)
            // Down each 4-column strip, so every destination row is written
            // in consecutive 16-byte pieces.
            const int32_t ye4 = ty + (ye - ty) / 4 * 4;
            int32_t x = tx;
            for (; x + 4 <= xe; x += 4) {
                for (int32_t yy = ty; yy < ye4; yy += 4) {
                    const int32_t* s = src + size_t(yy) * sw + size_t(x);
                    if (clockwise) {
                        // Column x + c goes to row x + c, columns h - 4 - yy .. h - 1 - yy reversed.
                        Transpose4<true, stream>(s, sw, target(x, yy + 3), static_cast<ptrdiff_t>(dw));
                    } else {
                        // Column x + c goes to row w - 1 - x - c: rows run upwards.
                        Transpose4<false, stream>(s, sw, target(x, yy), -static_cast<ptrdiff_t>(dw));
                    }
                }
            }
            for (; x < xe; ++x)
                for (int32_t yy = ty; yy < ye4; ++yy) *target(x, yy) = src[size_t(yy) * sw + size_t(x)];
            // At most three rows of the tile remain for the plain loop: with h = 70 the second
            // tile covers rows 64..69, ye4 is 68, and rows 68 and 69 are copied there.
            y = ye4;
#endif
            for (; y < ye; ++y)
                for (int32_t x = tx; x < xe; ++x) *target(x, y) = src[size_t(y) * sw + size_t(x)];
        }
    }
}

// dst must not overlap src, because words are written while others are still unread. With h a
// multiple of 4, row stride and block columns are multiples of 16 bytes, so an aligned dst aligns
// every block.
template <bool clockwise>
void QuarterTurn(const int32_t* src, int32_t w, int32_t h, int32_t* dst) {
#if defined(__SSE2__)
    // The result is not read back here: when every 4 x 4 block lands on
    // 16-byte boundaries it is streamed past the cache.
    if (h % 4 == 0 && reinterpret_cast<uintptr_t>(dst) % 16 == 0) {
        QuarterTurnTiles<clockwise, true>(src, w, h, dst);
        // Streamed stores are weakly ordered; the fence makes them visible before later stores,
        // such as one handing the buffer to another thread.
        _mm_sfence();
        return;
    }
#endif
    QuarterTurnTiles<clockwise, false>(src, w, h, dst);
}

bool HasImage(const Algorithm& a) { return a.pixels != nullptr && a.width > 0 && a.height > 0; }

}  // namespace

// Quarter turns swap width and height and need a new buffer, so without a listener to receive it
// they return before allocating. Modes 2 and 3 change pixels directly, listener or not, and report
// that same pointer.
void RotateAlgorithm::Run() {
    switch (mode) {
        case 0:
        case 1: {
            if (!listener) return;
            if (!HasImage(*this)) {
                ReportFinished(nullptr, height, width);
                return;
            }
            int32_t* out = AllocatePixels(height, width);
            if (mode == 1)
                QuarterTurn<true>(pixels, width, height, out);
            else
                QuarterTurn<false>(pixels, width, height, out);
            ReportFinished(out, height, width);
            return;
        }
        case 2:
            if (HasImage(*this))
                for (int32_t y = 0; y < height; ++y) {
                    int32_t* row = pixels + size_t(y) * width;
                    std::reverse(row, row + width);
                }
            break;
        case 3:
            // Only the upper half is walked, or the rows would be swapped back; with height 5,
            // rows 0 and 4 and rows 1 and 3 trade places and row 2 stays.
            if (HasImage(*this))
                for (int32_t y = 0; y < height / 2; ++y)
                    std::swap_ranges(pixels + size_t(y) * width, pixels + size_t(y + 1) * width,
                                     pixels + size_t(height - 1 - y) * width);
            break;
        default:
            break;
    }
    ReportFinished(pixels, width, height);
}

void CropAlgorithm::Run() {
    if (!listener) return;
    if (cropWidth < 1 || cropHeight < 1) {
        ReportFinished(nullptr, cropWidth, cropHeight);
        return;
    }
    // Clamp the rectangle to the image so the copy never leaves either buffer
    // and every word of the result is written.
    const int64_t imageW = HasImage(*this) ? width : 0;
    const int64_t imageH = HasImage(*this) ? height : 0;
    // Since l is at most imageW, the bounds for r are in order and r - l cannot be negative. The
    // sums are 64-bit because left + cropWidth may exceed int32. For an image 100 wide, left = -10
    // and cropWidth = 30 give columns 0..19, while left = 120 gives l = r = 100, an empty crop.
    // The clamped rectangle then replaces the fields.
    const int64_t l = std::clamp<int64_t>(left, 0, imageW);
    const int64_t t = std::clamp<int64_t>(top, 0, imageH);
    const int64_t r = std::clamp<int64_t>(int64_t(left) + cropWidth, l, imageW);
    const int64_t b = std::clamp<int64_t>(int64_t(top) + cropHeight, t, imageH);
    left = static_cast<int32_t>(l);
    top = static_cast<int32_t>(t);
    cropWidth = static_cast<int32_t>(r - l);
    cropHeight = static_cast<int32_t>(b - t);
    if (cropWidth < 1 || cropHeight < 1) {
        ReportFinished(nullptr, cropWidth, cropHeight);
        return;
    }
    int32_t* out = AllocatePixels(cropWidth, cropHeight);
    CopyPixelRect(ImageBuffer{cropWidth, cropHeight, out}, 0, 0, ImageBuffer{width, height, pixels}, left, top,
                  cropWidth, cropHeight);
    ReportFinished(out, cropWidth, cropHeight);
}

// With an unusable size or no image, the source pointer itself is reported and the new size fields
// are reset to match, so a receiver cannot assume it was given a separate buffer.
void ResizeAlgorithm::Run() {
    if (newWidth < 1 || newHeight < 1 || !HasImage(*this)) {
        newWidth = width;
        newHeight = height;
        ReportFinished(pixels, width, height);
        return;
    }
    if (!listener) return;
    int32_t* out = AllocatePixels(newWidth, newHeight);
    if (!ScalePixels(pixels, width, height, out, newWidth, newHeight))
        ResampleBilinear(pixels, width, height, out, newWidth, newHeight);
    ReportFinished(out, newWidth, newHeight);
}

void FreeRotateAlgorithm::Run() {
    if (!listener) return;
    if (!HasImage(*this)) {
        ReportFinished(nullptr, width, height);
        return;
    }
    const float k = FreeRotateScale(width, height, angle);
    secondPixels = AllocatePixels(width, height);
    secondWidth = width;
    secondHeight = height;
    FreeRotateSample(angle, pixels, width, height, k, secondPixels);
    ReportFinished(secondPixels, width, height);
}

float FreeRotateScale(int32_t width, int32_t height, float angle) {
    if (width < 1 || height < 1) return 1.0f;
    const double w = width, h = height;
    const double diag = std::sqrt(w * w + h * h);
    const double t = std::atan(h / w);
    const double a = std::fabs(double(angle));
    // Expanded, s1 is cos a + (h / w) sin a and s2 is cos a + (w / h) sin a, the demands of width
    // and height; the larger one wins. For 400 x 300 at a quarter turn they are 0.75 and 1.33.
    const double s1 = std::cos(t - a) * diag / w;
    const double s2 = std::cos((std::numbers::pi / 2 - t) - a) * diag / h;
    return static_cast<float>(std::max(s1, s2));
}

// Works backwards from each destination pixel: its offset from the centre of the enlarged bigW x
// bigH frame is turned by -angle, then the position is divided by k. For 100 x 100, k = 1.5 and
// angle 0, bigW is 150, ox 25 and cx 75; x = 0 gives xx = -50, position 25 and source column
// int(16.67) = 16.
void FreeRotateSample(float angle, const int32_t* src, int32_t width, int32_t height, float k, int32_t* dst) {
    if (!src || !dst || width < 1 || height < 1) return;
    if (!std::isfinite(k) || std::fabs(k) < 1e-6f || std::fabs(k) > 1e6f) {
        std::fill(dst, dst + size_t(width) * size_t(height), 0);
        return;
    }
    const int32_t bigW = static_cast<int32_t>(float(width) * k);
    const int32_t bigH = static_cast<int32_t>(float(height) * k);
    const int32_t ox = (bigW - width) / 2, oy = (bigH - height) / 2;
    const int32_t cx = bigW / 2, cy = bigH / 2;
    const float c = std::cos(-angle), s = std::sin(-angle);
    const float inv = 1.0f / k;
    const float cxf = float(cx), cyf = float(cy);
    const float limX = float(width), limY = float(height);

    // Column terms cx + xx * c and xx * s do not change from row to row.
    std::vector<float> colX(width), colY(width);
    for (int32_t x = 0; x < width; ++x) {
        const float xx = float(ox + x - cx);
        colX[x] = cxf + xx * c;
        colY[x] = xx * s;
    }
    std::vector<int32_t> index(width);
    std::vector<int32_t> keep(width);
    for (int32_t y = 0; y < height; ++y) {
        const float yy = float(oy + y - cy);
        const float rowX = yy * s;
        const float rowY = cyf + yy * c;
        int32_t x = 0;
#if defined(__SSE2__)
        // Same single-precision steps, four columns at a time.
        const __m128 vRowX = _mm_set1_ps(rowX), vRowY = _mm_set1_ps(rowY), vInv = _mm_set1_ps(inv);
        const __m128 minusOne = _mm_set1_ps(-1.0f), vLimX = _mm_set1_ps(limX), vLimY = _mm_set1_ps(limY);
        const __m128i vWidth = _mm_set1_epi32(width);
        for (; x + 4 <= width; x += 4) {
            const __m128 fx = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&colX[x]), vRowX), vInv);
            const __m128 fy = _mm_mul_ps(_mm_add_ps(vRowY, _mm_loadu_ps(&colY[x])), vInv);
            const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(fx, minusOne), _mm_cmplt_ps(fx, vLimX)),
                                             _mm_and_ps(_mm_cmpgt_ps(fy, minusOne), _mm_cmplt_ps(fy, vLimY)));
            const __m128i mask = _mm_castps_si128(inside);
            // Lanes outside the source get position 0, so the lookup below reads src[0], which
            // exists, and keep then clears the value.
            const __m128i sx = _mm_and_si128(_mm_cvttps_epi32(fx), mask);
            const __m128i sy = _mm_and_si128(_mm_cvttps_epi32(fy), mask);
            // sy * width + sx; both factors are below 2^31 and non-negative.
            const __m128i even = _mm_mul_epu32(sy, vWidth);
            const __m128i odd = _mm_mul_epu32(_mm_srli_si128(sy, 4), vWidth);
            const __m128i prod = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                                    _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&index[x]), _mm_add_epi32(prod, sx));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&keep[x]), mask);
        }
#endif
        // Takes the columns left over, or the full row without SSE2. The order of operations must
        // match the vector loop, or rounding could differ between columns.
        for (; x < width; ++x) {
            const float fx = (colX[x] - rowX) * inv;
            const float fy = (rowY + colY[x]) * inv;
            // int() truncates toward zero, so -1 < f < limit is the inside test.
            const bool inside = fx > -1.0f && fx < limX && fy > -1.0f && fy < limY;
            const int32_t sx = inside ? static_cast<int32_t>(fx) : 0;
            const int32_t sy = inside ? static_cast<int32_t>(fy) : 0;
            index[x] = sy * width + sx;
            keep[x] = inside ? -1 : 0;
        }
        int32_t* out = dst + size_t(y) * width;
        for (int32_t x = 0; x < width; ++x) out[x] = src[index[x]] & keep[x];
    }
}

namespace {

// Round to nearest, ties to even, as a 16.16 fixed-point number.
int64_t ToFixed(double v) { return std::llrint(v * 65536.0); }

// (m int + round(m frac / 65536)) of a fixed-point coordinate, as the
// renderer transforms a point.
int64_t FixedProduct(int64_t m, int64_t v) {
    // The shift floors, so frac is non-negative for negative v as well: -0.25 splits into -1 and
    // 0.75. For m = 1.5 and v = 2.5, m * whole is 3.0 and the fraction adds 0.75, giving 3.75
    // (245760).
    const int64_t whole = v >> 16, frac = v & 0xFFFF;
    return m * whole + ((m * frac + 0x8000) >> 16);
}

}  // namespace

namespace {

// The fixed-point walk of BilinearAffine: one destination row at a time, into
// any row buffer.
class AffineSampler {
public:
    AffineSampler(const int32_t* src, int32_t width, int32_t height, const double m[6], int32_t dstWidth,
                  int32_t dstHeight)
        : s_(reinterpret_cast<const uint32_t*>(src)), width_(width), dstWidth_(dstWidth), lastX_(width - 1),
          lastY_(height - 1) {
        a_ = ToFixed(m[0]), b_ = ToFixed(m[1]), c_ = ToFixed(m[2]), d_ = ToFixed(m[3]);
        // Translations that make the fixed-point map agree with the exact one at
        // the middle of the destination.
        const double xc = dstWidth / 2.0, yc = dstHeight / 2.0;
        // Fixing the map at the middle halves the drift from rounded coefficients. a_ is off by at
        // most 1/131072 per column, so over 4000 columns it adds about 0.015 of a source pixel at
        // either end, not 0.03 at one.
        const int64_t fxc = ToFixed(xc), fyc = ToFixed(yc);
        e_ = ToFixed(m[0] * xc + m[2] * yc + m[4]) - (FixedProduct(a_, fxc) + FixedProduct(c_, fyc));
        f_ = ToFixed(m[1] * xc + m[3] * yc + m[5]) - (FixedProduct(b_, fxc) + FixedProduct(d_, fyc));
    }

    // Source rows destination row y reads, clamped to the image.
    void RowsRead(int32_t y, int64_t& first, int64_t& last) const {
        const int64_t py = (int64_t(y) << 16) + 0x8000, px = 0x8000;
        const int64_t u0 = FixedProduct(b_, px) + FixedProduct(d_, py) + f_;
        // The source y changes linearly along the row, so its extremes are at the two ends. This
        // must use the same arithmetic as Row, since the in-place planning trusts the range. An
        // identity map gives rows 5 and 6 for y = 5, although row 6 then has weight 0.
        const int64_t u1 = u0 + b_ * int64_t(dstWidth_ - 1);
        const int64_t r0 = (std::min(u0, u1) - 0x8000) >> 16, r1 = (std::max(u0, u1) - 0x8000) >> 16;
        first = std::clamp<int64_t>(r0, 0, lastY_);
        last = std::clamp<int64_t>(r1 + 1, 0, lastY_);
    }

    void Row(int32_t y, uint32_t* out) const {
        const uint32_t* s = s_;
        const int64_t width = width_, lastX = lastX_, lastY = lastY_, a = a_, b = b_;
        const int64_t py = (int64_t(y) << 16) + 0x8000, px = 0x8000;
        int64_t ux = FixedProduct(a_, px) + FixedProduct(c_, py) + e_;
        int64_t uy = FixedProduct(b_, px) + FixedProduct(d_, py) + f_;
        for (int32_t x = 0; x < dstWidth_; ++x, ux += a, uy += b) {
            // Subtracting half a pixel turns a position into the index of the left or upper
            // sample, and the top 7 fraction bits become the weight of its neighbour. ux = 3.75
            // gives x1 = 3 and wx = 32: 96/128 of column 3 and 32/128 of column 4.
            const int64_t x1 = (ux - 0x8000) >> 16, y1 = (uy - 0x8000) >> 16;
            const uint64_t wx = uint64_t((ux - 0x8000) >> 9) & 0x7F, wy = uint64_t((uy - 0x8000) >> 9) & 0x7F;
            uint32_t tl, tr, bl, br;
            // The unsigned comparison also rejects negative indices. Staying below lastX and lastY
            // guarantees that the right and lower neighbours exist; a one-pixel-wide image always
            // takes the clamped branch.
            if (uint64_t(x1) < uint64_t(lastX) && uint64_t(y1) < uint64_t(lastY)) {
                const uint32_t* p = s + size_t(y1) * width + size_t(x1);
                tl = p[0], tr = p[1], bl = p[width], br = p[width + 1];
            } else {
                const int64_t xa = std::clamp<int64_t>(x1, 0, lastX), xb = std::clamp<int64_t>(x1 + 1, 0, lastX);
                const uint32_t* ra = s + size_t(std::clamp<int64_t>(y1, 0, lastY)) * width;
                const uint32_t* rb = s + size_t(std::clamp<int64_t>(y1 + 1, 0, lastY)) * width;
                tl = ra[xa], tr = ra[xb], bl = rb[xa], br = rb[xb];
            }
#if defined(__SSE2__)
            // Channels of the left and right samples side by side in 16 bits.
            const __m128i zero = _mm_setzero_si128();
            const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(tl)), _mm_cvtsi32_si128(int(tr))), zero);
            const __m128i bottom =
                _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(bl)), _mm_cvtsi32_si128(int(br))), zero);
            // The two weights sum to 128, so a channel reaches at most 255 * 128 = 32640, which
            // still fits the signed 16-bit input of the madd below.
            const __m128i column = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(int16_t(128 - wy))),
                                                 _mm_mullo_epi16(bottom, _mm_set1_epi16(int16_t(wy))));
            // The low half of each pair weights the left sample, the high half the right one. Both
            // passes scale by 128 * 128 = 2^14, which the shift by 14 removes, so a uniform colour
            // comes out unchanged.
            const __m128i across = _mm_madd_epi16(column, _mm_set1_epi32(int32_t((wx << 16) | (128 - wx))));
            const __m128i packed = _mm_packs_epi32(_mm_srli_epi32(across, 14), zero);
            const uint32_t v = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(packed, zero)));
#else
            uint32_t v = 0;
            for (int k = 0; k < 32; k += 8) {
                const uint32_t left = ((tl >> k) & 0xFF) * uint32_t(128 - wy) + ((bl >> k) & 0xFF) * uint32_t(wy);
                const uint32_t right = ((tr >> k) & 0xFF) * uint32_t(128 - wy) + ((br >> k) & 0xFF) * uint32_t(wy);
                v |= ((left * uint32_t(128 - wx) + right * uint32_t(wx)) >> 14) << k;
            }
#endif
            out[x] = v;
        }
    }

private:
    const uint32_t* s_;
    int64_t width_;
    int32_t dstWidth_;
    int64_t lastX_, lastY_;
    int64_t a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0, f_ = 0;
};

// Rejects NaN, infinities and magnitudes above 32767, translations included; accepted coefficients
// stay below 2^31 in 16.16 form.
bool UsableMap(const double m[6]) {
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(m[i]) || std::fabs(m[i]) > 32767.0) return false;
    return true;
}

}  // namespace

void BilinearAffine(const int32_t* src, int32_t width, int32_t height, const double m[6], int32_t* dst,
                    int32_t dstWidth, int32_t dstHeight, unsigned threads) {
    if (!src || !dst || width < 1 || height < 1 || dstWidth < 1 || dstHeight < 1) return;
    // An unusable map clears dst here, whereas BilinearAffineInPlace returns false and leaves the
    // pixels alone.
    if (!UsableMap(m)) {
        std::fill(dst, dst + size_t(dstWidth) * size_t(dstHeight), 0);
        return;
    }
    const AffineSampler sampler(src, width, height, m, dstWidth, dstHeight);
    // The sampler is shared read-only and each row is written once, so the split into parts does
    // not affect the result. dst must not overlap src.
    ForEachPart(dstHeight, 64, threads, [&](int64_t y0, int64_t y1) {
        for (int64_t y = y0; y < y1; ++y)
            sampler.Row(int32_t(y), reinterpret_cast<uint32_t*>(dst) + size_t(y) * dstWidth);
    });
}

bool BilinearAffineInPlace(int32_t* pixels, int32_t width, int32_t height, const double m[6], size_t maxHeldBytes,
                           unsigned threads) {
    if (!pixels || width < 1 || height < 1 || !UsableMap(m)) return false;
    const AffineSampler sampler(pixels, width, height, m, width, height);
    // needed[r]: the last destination row that reads source row r (-1: none).
    std::vector<int32_t> needed(static_cast<size_t>(height), -1);
    for (int32_t y = 0; y < height; ++y) {
        int64_t first = 0, last = 0;
        sampler.RowsRead(y, first, last);
        // y rises, so the last assignment leaves the largest row number that reads r.
        for (int64_t r = first; r <= last; ++r) needed[size_t(r)] = y;
    }
    // Destination row q goes over source row q once rows 0..q have gone and
    // every row reading it is made: after row ready[q] (a running maximum).
    std::vector<int32_t> ready(static_cast<size_t>(height));
    int32_t lag = 0, running = -1;
    for (int32_t q = 0; q < height; ++q) {
        // Rows are written back in order, so row q also waits for whatever held up the rows before
        // it. If the map reads two rows higher (m[5] = -2), row 0 is last read by row 2, so
        // ready[0] = 2 and lag becomes 2.
        running = std::max({running, q, needed[size_t(q)]});
        ready[size_t(q)] = running;
        lag = std::max(lag, running - q);
    }
    const int32_t band = std::min<int32_t>(height, 128);
    // After a band at most lag finished rows still wait, and the next band adds up to band more.
    // With at least that many slots, y % slots cannot overwrite a row that is still waiting.
    const int64_t slots = int64_t(lag) + band + 1;
    // Tested before the first write to pixels, so a refusal leaves the image intact.
    if (uint64_t(slots) * uint64_t(width) * 4 > maxHeldBytes) return false;
    std::vector<uint32_t> held(size_t(slots) * size_t(width));
    auto slot = [&](int64_t y) { return held.data() + size_t(y % slots) * size_t(width); };
    int32_t written = 0;
    for (int32_t y0 = 0; y0 < height; y0 += band) {
        const int32_t y1 = std::min(height, y0 + band);
        ForEachPart(y1 - y0, 8, threads, [&](int64_t b0, int64_t b1) {
            for (int64_t y = y0 + b0; y < y0 + b1; ++y) sampler.Row(int32_t(y), slot(y));
        });
        // Copies back the rows whose last reader lies below y1. It must run after the whole band
        // is made, because the sampler reads its source from these same pixels.
        for (; written < y1 && ready[size_t(written)] < y1; ++written)
            std::memcpy(pixels + size_t(written) * width, slot(written), size_t(width) * 4);
    }
    for (; written < height; ++written) std::memcpy(pixels + size_t(written) * width, slot(written), size_t(width) * 4);
    return true;
}

}  // namespace morvex

#include "bridge/ImageEffects.h"

#include "imagecore/CpuFeatures.h"
#include "imagecore/Parallel.h"

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif


#include <algorithm>
#include <atomic>
#include <complex>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace Velmora_::effects {

std::atomic<bool>& BlurScratchFromHeap() {
    static std::atomic<bool> fromHeap{false};
    return fromHeap;
}

namespace {

// Runs fn(begin, end) over [0, n) on the threads the core allows.
template <class Fn>
void ParallelFor(int64_t n, int64_t minChunk, Fn fn) {
    morvex::ForEachPart(n, minChunk, 0, fn);
}

// Mirrored index: ... 2 1 0 | 0 1 2 ... n-1 | n-1 n-2 ...
inline int64_t Reflect(int64_t i, int64_t n) {
    const int64_t period = 2 * n;
    int64_t m = i % period;
    if (m < 0) m += period;
    return m < n ? m : period - 1 - m;
}

// A filter over one line of n pixels (4 floats each), in place.
struct LineFilter {
    virtual ~LineFilter() = default;
    virtual int Pad() const = 0;
    virtual void Run(float* line, int64_t n, float* ext, float* tmp) const = 0;
};

void Extend(const float* line, int64_t n, int pad, float* ext) {
    for (int64_t k = 0; k < n + 2 * pad; ++k) {
        const float* s = line + Reflect(k - pad, n) * 4;
        float* d = ext + k * 4;
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
    }
}

// The normalised sampled Gaussian of radius ceil(4 sd), at least 1.
std::vector<float> SampledGaussian(float sd) {
    const int radius = std::max(1, int(std::ceil(4.0 * sd)));
    std::vector<float> k(size_t(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i) total += k[size_t(i + radius)] = float(std::exp(-0.5 * i * i / (double(sd) * sd)));
    for (auto& v : k) v = float(v / total);
    return k;
}

struct ExactKernel final : LineFilter {
    std::vector<float> k;
    int radius = 0;
    explicit ExactKernel(float sd) : k(SampledGaussian(sd)), radius(int(k.size() / 2)) {}
    int Pad() const override { return radius; }
    void Run(float* line, int64_t n, float* ext, float*) const override {
        Extend(line, n, radius, ext);
        for (int64_t i = 0; i < n; ++i) {
            float s[4] = {0, 0, 0, 0};
            const float* e = ext + i * 4;
            for (int j = 0; j <= 2 * radius; ++j)
                for (int c = 0; c < 4; ++c) s[c] += k[size_t(j)] * e[j * 4 + c];
            for (int c = 0; c < 4; ++c) line[i * 4 + c] = s[c];
        }
    }
};

inline uint32_t PackClamped(const float* v) {
    int c[4];
    for (int i = 0; i < 4; ++i) c[i] = std::clamp(int(v[i] + 0.5f), 0, 255);
    const int a = c[3];
    return uint32_t(std::min(c[0], a)) | uint32_t(std::min(c[1], a)) << 8 | uint32_t(std::min(c[2], a)) << 16 |
           uint32_t(a) << 24;
}

// Filters rows, then columns, through a transposed 16-bit fixed-point copy.
void Separable(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, const LineFilter& f) {
    constexpr int kBlock = 8;
    const int pad = f.Pad();
    std::unique_ptr<uint16_t[]> t(new uint16_t[size_t(w) * h * 4]);
    // Rows: source row y becomes column y of t (t is w rows of h pixels).
    ParallelFor((h + kBlock - 1) / kBlock, 4, [&](int64_t b0, int64_t b1) {
        std::vector<float> lines(size_t(kBlock) * w * 4), ext(size_t(w + 2 * pad) * 4);
        for (int64_t b = b0; b < b1; ++b) {
            const int64_t y0 = b * kBlock, rows = std::min<int64_t>(kBlock, h - y0);
            for (int64_t r = 0; r < rows; ++r) {
                const uint32_t* s = src + (y0 + r) * w;
                float* l = lines.data() + r * w * 4;
                for (int64_t x = 0; x < w; ++x) {
                    const uint32_t p = s[x];
                    l[x * 4 + 0] = float(p & 0xFF), l[x * 4 + 1] = float(p >> 8 & 0xFF);
                    l[x * 4 + 2] = float(p >> 16 & 0xFF), l[x * 4 + 3] = float(p >> 24);
                }
                f.Run(l, w, ext.data(), nullptr);
            }
            for (int64_t x = 0; x < w; ++x) {
                uint16_t* d = t.get() + (x * h + y0) * 4;
                for (int64_t r = 0; r < rows; ++r) {
                    const float* l = lines.data() + (r * w + x) * 4;
                    for (int c = 0; c < 4; ++c) d[r * 4 + c] = uint16_t(std::clamp(l[c] * 256.0f + 0.5f, 0.0f, 65535.0f));
                }
            }
        }
    });
    // Columns: line x of t becomes column x of dst.
    ParallelFor((w + kBlock - 1) / kBlock, 4, [&](int64_t b0, int64_t b1) {
        std::vector<float> lines(size_t(kBlock) * h * 4), ext(size_t(h + 2 * pad) * 4);
        for (int64_t b = b0; b < b1; ++b) {
            const int64_t x0 = b * kBlock, cols = std::min<int64_t>(kBlock, w - x0);
            for (int64_t c = 0; c < cols; ++c) {
                const uint16_t* s = t.get() + (x0 + c) * h * 4;
                float* l = lines.data() + c * h * 4;
                for (int64_t i = 0; i < h * 4; ++i) l[i] = s[i] * (1.0f / 256.0f);
                f.Run(l, h, ext.data(), nullptr);
            }
            for (int64_t y = 0; y < h; ++y) {
                uint32_t* d = dst + y * w + x0;
                for (int64_t c = 0; c < cols; ++c) d[c] = PackClamped(lines.data() + (c * h + y) * 4);
            }
        }
    });
}

typedef float VF __attribute__((vector_size(16)));
typedef int32_t VI __attribute__((vector_size(16)));

// Deriche's fourth-order recursive Gaussian, as two second-order sections
// run forwards (causal) and backwards (anti-causal) over each line; the cost
// does not depend on the deviation.
struct Recursive {
    struct Section {
        float c0, c1;  // causal: c0 x[n] + c1 x[n-1]
        float a1, a2;  // anti-causal: a1 x[n+1] + a2 x[n+2]
        float d1, d2;  // minus d1 y[n -+ 1] + d2 y[n -+ 2]
        float gc, ga;  // gains on a flat line, for the start state
    };
    Section s[2];
    float norm = 1;
    int pad = 0;  // mirrored samples beyond each end

    explicit Recursive(double sd) {
        const std::complex<double> alpha[2] = {{0.84, 1.8675}, {-0.34015, -0.1299}};
        const std::complex<double> lambda[2] = {{1.783, 0.6318}, {1.723, 1.997}};
        double total = 0;
        for (int k = 0; k < 2; ++k) {
            const std::complex<double> b = std::exp(-lambda[k] / sd), a = alpha[k];
            const double d1 = -2 * b.real(), d2 = std::norm(b);
            const double c0 = 2 * a.real(), c1 = -2 * (a * std::conj(b)).real();
            const double a1 = 2 * (a * b).real(), a2 = -2 * std::norm(b) * a.real();
            Section& t = s[k];
            t.c0 = float(c0), t.c1 = float(c1), t.a1 = float(a1), t.a2 = float(a2), t.d1 = float(d1), t.d2 = float(d2);
            t.gc = float((c0 + c1) / (1 + d1 + d2));
            t.ga = float((a1 + a2) / (1 + d1 + d2));
            total += (c0 + c1 + a1 + a2) / (1 + d1 + d2);
        }
        norm = float(1.0 / total);
        pad = int(std::ceil(4.0 * sd)) + 2;
    }

    // Filters N samples of M interleaved vectors in place; acc is scratch of
    // the same size. Both directions start as if the line went on flat: at
    // its end values, or at its mean when the padding was too short for the
    // deviation. V is a vector of 4 or 8 floats; the arithmetic of each
    // float is the same for both.
    template <class V, int M>
    [[gnu::always_inline]] inline void Run(V* ext, int64_t N, V* acc, bool meanStart) const {
        // Locals, so that stores through ext and acc cannot be taken to change them.
        const float pc0 = s[0].c0, pc1 = s[0].c1, pa1 = s[0].a1, pa2 = s[0].a2, pd1 = s[0].d1, pd2 = s[0].d2;
        const float qc0 = s[1].c0, qc1 = s[1].c1, qa1 = s[1].a1, qa2 = s[1].a2, qd1 = s[1].d1, qd2 = s[1].d2;
        const float k = norm;
        V first[M], last[M];
        for (int c = 0; c < M; ++c) first[c] = ext[c], last[c] = ext[(N - 1) * M + c];
        if (meanStart) {
            for (int c = 0; c < M; ++c) first[c] = V{} * 0.0f;
            for (int64_t i = 0; i < N; ++i)
                for (int c = 0; c < M; ++c) first[c] += ext[i * M + c];
            for (int c = 0; c < M; ++c) first[c] = last[c] = first[c] / float(N);
        }
        {
            V px1[M], py1[M], py2[M], qy1[M], qy2[M];
            for (int c = 0; c < M; ++c)
                px1[c] = first[c], py1[c] = py2[c] = s[0].gc * first[c], qy1[c] = qy2[c] = s[1].gc * first[c];
            for (int64_t i = 0; i < N; ++i) {
                const V* x = ext + i * M;
                V* o = acc + i * M;
                for (int c = 0; c < M; ++c) {
                    const V xc = x[c];
                    const V yp = pc0 * xc + pc1 * px1[c] - pd1 * py1[c] - pd2 * py2[c];
                    const V yq = qc0 * xc + qc1 * px1[c] - qd1 * qy1[c] - qd2 * qy2[c];
                    py2[c] = py1[c], py1[c] = yp, qy2[c] = qy1[c], qy1[c] = yq, px1[c] = xc;
                    o[c] = yp + yq;
                }
            }
        }
        V x1[M], x2[M], py1[M], py2[M], qy1[M], qy2[M];
        for (int c = 0; c < M; ++c)
            x1[c] = x2[c] = last[c], py1[c] = py2[c] = s[0].ga * last[c], qy1[c] = qy2[c] = s[1].ga * last[c];
        for (int64_t i = N - 1; i >= 0; --i) {
            V* x = ext + i * M;
            const V* o = acc + i * M;
            for (int c = 0; c < M; ++c) {
                const V xc = x[c];
                const V yp = pa1 * x1[c] + pa2 * x2[c] - pd1 * py1[c] - pd2 * py2[c];
                const V yq = qa1 * x1[c] + qa2 * x2[c] - qd1 * qy1[c] - qd2 * qy2[c];
                py2[c] = py1[c], py1[c] = yp, qy2[c] = qy1[c], qy1[c] = yq, x2[c] = x1[c], x1[c] = xc;
                x[c] = (o[c] + yp + yq) * k;
            }
        }
    }
};

typedef float VF8 __attribute__((vector_size(32)));

// Runs the filter over N positions of P pixels (4 floats each) laid out
// position by position, on 8-wide vectors where the host has them.
template <int P>
void RunPortable(const Recursive& f, float* ext, int64_t N, float* acc, bool meanStart) {
    f.Run<VF, P>(reinterpret_cast<VF*>(ext), N, reinterpret_cast<VF*>(acc), meanStart);
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
template <int P>
MORVEX_AVX2 void RunWide(const Recursive& f, float* ext, int64_t N, float* acc, bool meanStart) {
    f.Run<VF8, P / 2>(reinterpret_cast<VF8*>(ext), N, reinterpret_cast<VF8*>(acc), meanStart);
}
#endif

template <int P>
void RunFilter(const Recursive& f, float* ext, int64_t N, float* acc, bool meanStart) {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (morvex::CpuHasAvx2()) {
        RunWide<P>(f, ext, N, acc, meanStart);
        return;
    }
#endif
    RunPortable<P>(f, ext, N, acc, meanStart);
}

// Scratch lines of floats aligned for the widest vectors. Mapped for
// themselves and unmapped when done, so that a blur's scratch leaves the
// process with it instead of staying in the threads' heaps; from the heap
// where the process keeps its blocks there (BlurScratchFromHeap).
struct Lines {
    explicit Lines(size_t floats)
        : bytes(std::max<size_t>(floats, 8) * sizeof(float)), heap(BlurScratchFromHeap().load()) {
        void* p = nullptr;
        if (heap) {
            p = std::aligned_alloc(kPage, (bytes + kPage - 1) / kPage * kPage);
            if (!p) throw std::bad_alloc();
        } else {
            p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
        }
        data = static_cast<float*>(p);
    }
    ~Lines() {
        if (heap) std::free(data);
        else munmap(data, bytes);
    }
    static constexpr size_t kPage = 4096;
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;
    float* get() { return data; }
    size_t bytes;
    bool heap;
    float* data = nullptr;
};

inline void Unpack8(uint32_t p, float* v) {
    v[0] = float(p & 0xFF), v[1] = float(p >> 8 & 0xFF), v[2] = float(p >> 16 & 0xFF), v[3] = float(p >> 24);
}

// Rounded to 0..255 per channel, alpha not applied.
inline uint32_t PackLevels(const float* v) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const float t = v[c] + 0.5f;
        const int32_t i = t <= 0.0f ? 0 : t >= 255.0f ? 255 : int32_t(t);
        out |= uint32_t(i) << (8 * c);
    }
    return out;
}

// Rounded, colours at most alpha (premultiplied).
inline uint32_t PackPremultiplied(const float* v) {
    int32_t c[4];
    for (int k = 0; k < 4; ++k) {
        const float t = v[k] + 0.5f;
        c[k] = t <= 0.0f ? 0 : t >= 255.0f ? 255 : int32_t(t);
    }
    const int32_t a = c[3];
    return uint32_t(std::min(c[0], a)) | uint32_t(std::min(c[1], a)) << 8 | uint32_t(std::min(c[2], a)) << 16 |
           uint32_t(a) << 24;
}

inline VF Load8(uint32_t p) {
    const VI i = {int32_t(p & 0xFF), int32_t(p >> 8 & 0xFF), int32_t(p >> 16 & 0xFF), int32_t(p >> 24)};
    return __builtin_convertvector(i, VF);
}
inline uint32_t PackVector(VF v) {
    v = v + 0.5f;
    v = v < 0.0f ? 0.0f : v;
    const VF a = {v[3], v[3], v[3], v[3]};
    v = v > 255.0f ? 255.0f : v;
    v = v > a ? a : v;
    const VI i = __builtin_convertvector(v, VI);
    return uint32_t(i[0]) | uint32_t(i[1]) << 8 | uint32_t(i[2]) << 16 | uint32_t(std::min(i[3], 255)) << 24;
}

// Pixel conversions of the blur's loads and stores (4 floats per pixel).
#if defined(__SSE2__)
__attribute__((always_inline)) inline void LoadPixel(uint32_t p, float* d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i b = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(p)), zero), zero);
    _mm_storeu_ps(d, _mm_cvtepi32_ps(b));
}
__attribute__((always_inline)) inline void LoadPixels2(const uint32_t* p, float* d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    _mm_storeu_ps(d, _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero)));
    _mm_storeu_ps(d + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero)));
}
// Rounded to 0..255 per channel.
__attribute__((always_inline)) inline __m128i RoundedLevels(const float* p) {
    __m128 v = _mm_add_ps(_mm_loadu_ps(p), _mm_set1_ps(0.5f));
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(v);
}
__attribute__((always_inline)) inline uint32_t PackBytes(__m128i i) {
    const __m128i w = _mm_packs_epi32(i, i);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}
// Alpha not applied.
__attribute__((always_inline)) inline uint32_t StoreLevels(const float* p) { return PackBytes(RoundedLevels(p)); }
// Colours at most alpha (premultiplied).
__attribute__((always_inline)) inline uint32_t StorePremultiplied(const float* p) {
    const __m128i i = RoundedLevels(p);
    const __m128i a = _mm_shuffle_epi32(i, 0xFF);
    const __m128i over = _mm_cmpgt_epi32(i, a);
    return PackBytes(_mm_or_si128(_mm_and_si128(over, a), _mm_andnot_si128(over, i)));
}
#else
inline void LoadPixel(uint32_t p, float* d) { Unpack8(p, d); }
inline void LoadPixels2(const uint32_t* p, float* d) { Unpack8(p[0], d), Unpack8(p[1], d + 4); }
inline uint32_t StoreLevels(const float* p) { return PackLevels(p); }
inline uint32_t StorePremultiplied(const float* p) { return PackPremultiplied(p); }
#endif

constexpr int kBlurRows = 4;     // rows filtered at once
constexpr int kBlurColumns = 8;  // columns filtered at once
constexpr size_t kBlurScratch = size_t(8) << 20;  // bytes of lines all parts hold together

// Rows [y0, y0 + kBlurRows) of src into dst as whole levels.
template <class V>
__attribute__((always_inline)) inline void BlurRows(const Recursive& f, const uint32_t* src, int32_t w, int32_t h,
                                                    uint32_t* dst, int64_t px, int64_t y0, float* e, float* acc) {
    constexpr int R = kBlurRows;
    const int64_t N = w + 2 * px;
    for (int r = 0; r < R; ++r) {
        const uint32_t* row = src + std::min<int64_t>(y0 + r, h - 1) * w;
        for (int64_t k = 0; k < px; ++k) LoadPixel(row[Reflect(k - px, w)], e + (k * R + r) * 4);
        float* out = e + (px * R + r) * 4;
        for (int64_t x = 0; x < w; ++x) LoadPixel(row[x], out + x * R * 4);
        for (int64_t k = px + w; k < N; ++k) LoadPixel(row[Reflect(k - px, w)], e + (k * R + r) * 4);
    }
    f.Run<V, R * 4 * sizeof(float) / sizeof(V)>(reinterpret_cast<V*>(e), N, reinterpret_cast<V*>(acc), px < f.pad);
    for (int r = 0; r < R && y0 + r < h; ++r) {
        uint32_t* d = dst + (y0 + r) * w;
        const float* in = e + (px * R + r) * 4;
        for (int64_t x = 0; x < w; ++x) d[x] = StoreLevels(in + x * R * 4);
    }
}

// Columns [x0, x0 + kBlurColumns) of dst in place.
template <class V>
__attribute__((always_inline)) inline void BlurColumns(const Recursive& f, int32_t w, int32_t h, uint32_t* dst,
                                                       int64_t py, int64_t x0, float* e, float* acc) {
    constexpr int S = kBlurColumns;
    const int64_t N = h + 2 * py;
    const int64_t cols = std::min<int64_t>(S, w - x0);
    for (int64_t k = 0; k < N; ++k) {
        const int64_t y = k < py || k >= py + h ? Reflect(k - py, h) : k - py;
        const uint32_t* s = dst + y * w + x0;
        float* line = e + k * S * 4;
        if (cols == S) {
            for (int c = 0; c < S; c += 2) LoadPixels2(s + c, line + c * 4);
        } else {
            for (int64_t c = 0; c < cols; ++c) LoadPixel(s[c], line + c * 4);
            for (int64_t c = cols * 4; c < S * 4; ++c) line[c] = 0.0f;
        }
    }
    f.Run<V, S * 4 * sizeof(float) / sizeof(V)>(reinterpret_cast<V*>(e), N, reinterpret_cast<V*>(acc), py < f.pad);
    for (int64_t y = 0; y < h; ++y) {
        const float* line = e + (y + py) * S * 4;
        uint32_t* d = dst + y * w + x0;
        for (int64_t c = 0; c < cols; ++c) d[c] = StorePremultiplied(line + c * 4);
    }
}

void BlurRowsPortable(const Recursive& f, const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, int64_t px,
                      int64_t y0, float* e, float* acc) {
    BlurRows<VF>(f, src, w, h, dst, px, y0, e, acc);
}
void BlurColumnsPortable(const Recursive& f, int32_t w, int32_t h, uint32_t* dst, int64_t py, int64_t x0, float* e,
                         float* acc) {
    BlurColumns<VF>(f, w, h, dst, py, x0, e, acc);
}
// Rows from src into dst as whole levels, then strips of columns of dst in
// place; src may be dst. No scratch beyond a few lines per thread.
void RecursiveBlurPortable(const Recursive& f, const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
    const int64_t px = std::min<int64_t>(f.pad, 4 * int64_t(w)), py = std::min<int64_t>(f.pad, 4 * int64_t(h));
    // Each part holds two scratch blocks of its lines; the parts together
    // hold at most kBlurScratch, so that a photo's blur stays near its size.
    const size_t rowFloats = size_t(w + 2 * px) * kBlurRows * 4, columnFloats = size_t(h + 2 * py) * kBlurColumns * 4;
    auto parts = [](size_t floats) { return unsigned(std::max<size_t>(1, kBlurScratch / (2 * 4 * floats))); };
    morvex::ForEachPart((h + kBlurRows - 1) / kBlurRows, 4, parts(rowFloats), [&](int64_t b0, int64_t b1) {
        Lines ext(rowFloats), acc(rowFloats);
        for (int64_t b = b0; b < b1; ++b) BlurRowsPortable(f, src, w, h, dst, px, b * kBlurRows, ext.get(), acc.get());
    });
    morvex::ForEachPart((w + kBlurColumns - 1) / kBlurColumns, 4, parts(columnFloats), [&](int64_t b0, int64_t b1) {
        Lines ext(columnFloats), acc(columnFloats);
        for (int64_t b = b0; b < b1; ++b) BlurColumnsPortable(f, w, h, dst, py, b * kBlurColumns, ext.get(), acc.get());
    });
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// The wide path filters strips of P pixels side by side (P / 2 vectors of 8
// floats at each position of a line). The samples are read as levels where
// they lie and the results written back in the backward pass, so that only
// the forward sums are kept as floats. Same arithmetic per float as
// Recursive::Run.

// A line of n positions of P words, position i at base + i * stride,
// mirrored pad positions beyond each end. head holds positions [0, min(n,
// pad)) as they were before the line was written, P words each.
template <int P>
struct Strip {
    uint32_t* base;
    int64_t stride, n, pad;
    uint32_t* head;

    // The words at extended position k (k - pad in the line).
    const uint32_t* At(int64_t k) const {
        const int64_t i = k - pad;
        if (i >= 0 && i < n) return base + i * stride;
        const int64_t r = Reflect(i, n);
        return i < 0 ? head + r * P : base + r * stride;
    }
};

template <int P>
[[gnu::always_inline]] MORVEX_AVX2 inline void LoadStrip(const uint32_t* p, VF8* x) {
    for (int j = 0; j < P / 2; ++j)
        x[j] = VF8(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 2 * j)))));
}

// Rounded to 0..255 per channel, colours at most alpha when premultiplied.
// The words are truncated before they are clamped: the packs saturate, and
// clamping commutes with truncation and with the minimum.
template <int P, bool Premultiplied>
[[gnu::always_inline]] MORVEX_AVX2 inline void StoreStrip(uint32_t* p, const VF8* y) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int j = 0; j < P / 2; j += 4) {
        __m256i q[4];
        for (int c = 0; c < 4; ++c) {
            q[c] = _mm256_cvttps_epi32(_mm256_add_ps(__m256(y[j + c]), half));
            if (Premultiplied) q[c] = _mm256_min_epi32(q[c], _mm256_shuffle_epi32(q[c], 0xFF));
        }
        const __m256i a = _mm256_packs_epi32(q[0], q[1]), b = _mm256_packs_epi32(q[2], q[3]);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 2 * j), bytes);
    }
}

// Filters the strip in place; acc holds n + 2 pad positions of P pixels.
// The samples go through a short block of floats, kChunk positions at a
// time, with the two positions before it (forwards) or after it
// (backwards), so that the previous samples are read from the block; each
// block is filtered two vectors at a time, so that their state stays in
// registers.
template <int P, bool Premultiplied>
MORVEX_AVX2 void FilterStrip(const Recursive& f, const Strip<P>& s, VF8* acc) {
    constexpr int M = P / 2, G = 2;
    constexpr int64_t kChunk = 64;
    const int64_t N = s.n + 2 * s.pad;
    const bool meanStart = s.pad < f.pad;
    for (int64_t i = 0; i < std::min(s.n, s.pad); ++i) std::memcpy(s.head + i * P, s.base + i * s.stride, P * 4);
    const float pc0 = f.s[0].c0, pc1 = f.s[0].c1, pa1 = f.s[0].a1, pa2 = f.s[0].a2, pd1 = f.s[0].d1, pd2 = f.s[0].d2;
    const float qc0 = f.s[1].c0, qc1 = f.s[1].c1, qa1 = f.s[1].a1, qa2 = f.s[1].a2, qd1 = f.s[1].d1, qd2 = f.s[1].d2;
    const float k = f.norm;
    alignas(32) VF8 block[(kChunk + 2) * M], out[kChunk * M];
    VF8 first[M], last[M];
    LoadStrip<P>(s.At(0), first);
    LoadStrip<P>(s.At(N - 1), last);
    if (meanStart) {
        for (int c = 0; c < M; ++c) first[c] = VF8{} * 0.0f;
        for (int64_t i = 0; i < N; ++i) {
            VF8 x[M];
            LoadStrip<P>(s.At(i), x);
            for (int c = 0; c < M; ++c) first[c] += x[c];
        }
        for (int c = 0; c < M; ++c) first[c] = last[c] = first[c] / float(N);
    }
    // Forwards: p1, p2, q1, q2 of every vector; block position 1 + j holds
    // sample c0 + j, position 0 the one before (first, before the line).
    VF8 state[4][M];
    for (int c = 0; c < M; ++c) {
        block[c] = first[c];
        state[0][c] = state[1][c] = f.s[0].gc * first[c];
        state[2][c] = state[3][c] = f.s[1].gc * first[c];
    }
    for (int64_t c0 = 0; c0 < N; c0 += kChunk) {
        const int64_t c1 = std::min(N, c0 + kChunk);
        if (c0 > 0) std::memcpy(block, block + kChunk * M, sizeof(VF8) * M);
        for (int64_t i = c0; i < c1; ++i) {
            // Rows of a column strip are far apart: the next block's are fetched ahead.
            if (s.stride > P && i + kChunk < N) _mm_prefetch(reinterpret_cast<const char*>(s.At(i + kChunk)), _MM_HINT_T0);
            LoadStrip<P>(s.At(i), block + (i - c0 + 1) * M);
        }
        for (int g = 0; g < M; g += G) {
            VF8 py1[G], py2[G], qy1[G], qy2[G];
#pragma GCC unroll 2
            for (int c = 0; c < G; ++c)
                py1[c] = state[0][g + c], py2[c] = state[1][g + c], qy1[c] = state[2][g + c], qy2[c] = state[3][g + c];
            for (int64_t i = c0; i < c1; ++i) {
                const VF8* x = block + (i - c0 + 1) * M + g;
                VF8* o = acc + i * M + g;
#pragma GCC unroll 2
                for (int c = 0; c < G; ++c) {
                    const VF8 xc = x[c], x1 = x[c - M];
                    const VF8 yp = pc0 * xc + pc1 * x1 - pd1 * py1[c] - pd2 * py2[c];
                    const VF8 yq = qc0 * xc + qc1 * x1 - qd1 * qy1[c] - qd2 * qy2[c];
                    py2[c] = py1[c], py1[c] = yp, qy2[c] = qy1[c], qy1[c] = yq;
                    o[c] = yp + yq;
                }
            }
#pragma GCC unroll 2
            for (int c = 0; c < G; ++c)
                state[0][g + c] = py1[c], state[1][g + c] = py2[c], state[2][g + c] = qy1[c], state[3][g + c] = qy2[c];
        }
    }
    // Backwards: block position j holds sample c0 + j, and the two positions
    // after the block's samples the next two (last, past the line).
    for (int c = 0; c < M; ++c) {
        state[0][c] = state[1][c] = f.s[0].ga * last[c];
        state[2][c] = state[3][c] = f.s[1].ga * last[c];
    }
    VF8 after[2 * M];
    for (int c = 0; c < M; ++c) after[c] = after[M + c] = last[c];
    for (int64_t c1 = N; c1 > 0; c1 -= kChunk) {
        const int64_t c0 = std::max<int64_t>(0, c1 - kChunk), n = c1 - c0;
        for (int64_t i = c0; i < c1; ++i) {
            if (s.stride > P && i >= kChunk) _mm_prefetch(reinterpret_cast<const char*>(s.At(i - kChunk)), _MM_HINT_T0);
            LoadStrip<P>(s.At(i), block + (i - c0) * M);
        }
        std::memcpy(block + n * M, after, sizeof after);
        std::memcpy(after, block, sizeof after);
        for (int g = 0; g < M; g += G) {
            VF8 py1[G], py2[G], qy1[G], qy2[G];
#pragma GCC unroll 2
            for (int c = 0; c < G; ++c)
                py1[c] = state[0][g + c], py2[c] = state[1][g + c], qy1[c] = state[2][g + c], qy2[c] = state[3][g + c];
            for (int64_t i = c1 - 1; i >= c0; --i) {
                const VF8* x = block + (i - c0) * M + g;
                const VF8* o = acc + i * M + g;
                VF8* y = out + (i - c0) * M + g;
#pragma GCC unroll 2
                for (int c = 0; c < G; ++c) {
                    const VF8 x1 = x[c + M], x2 = x[c + 2 * M];
                    const VF8 yp = pa1 * x1 + pa2 * x2 - pd1 * py1[c] - pd2 * py2[c];
                    const VF8 yq = qa1 * x1 + qa2 * x2 - qd1 * qy1[c] - qd2 * qy2[c];
                    py2[c] = py1[c], py1[c] = yp, qy2[c] = qy1[c], qy1[c] = yq;
                    y[c] = (o[c] + yp + yq) * k;
                }
            }
#pragma GCC unroll 2
            for (int c = 0; c < G; ++c)
                state[0][g + c] = py1[c], state[1][g + c] = py2[c], state[2][g + c] = qy1[c], state[3][g + c] = qy2[c];
        }
        // Written once the block's samples are read: the line may be the
        // strip's own pixels.
        const int64_t b0 = std::max(c0, s.pad), b1 = std::min(c1, s.pad + s.n);
        for (int64_t i = b0; i < b1; ++i)
            StoreStrip<P, Premultiplied>(s.base + (i - s.pad) * s.stride, out + (i - c0) * M);
    }
}

[[gnu::always_inline]] MORVEX_AVX2 inline __m256 LoadWords(const uint32_t* p) {
    return _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}
[[gnu::always_inline]] MORVEX_AVX2 inline void StoreWords(uint32_t* p, __m256 v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_castps_si256(v));
}

// The 8 x 8 words at a (rows ra apart) into b (rows rb apart), transposed.
[[gnu::always_inline]] MORVEX_AVX2 inline void Transpose8(const uint32_t* a, int64_t ra, uint32_t* b, int64_t rb) {
    const __m256 r0 = LoadWords(a), r1 = LoadWords(a + ra), r2 = LoadWords(a + 2 * ra), r3 = LoadWords(a + 3 * ra),
                 r4 = LoadWords(a + 4 * ra), r5 = LoadWords(a + 5 * ra), r6 = LoadWords(a + 6 * ra),
                 r7 = LoadWords(a + 7 * ra);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1), t2 = _mm256_unpacklo_ps(r2, r3),
                 t3 = _mm256_unpackhi_ps(r2, r3), t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5),
                 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
    // u0..u3: columns {0, 4}, {1, 5}, {2, 6}, {3, 7} of rows 0-3; v0..v3 of rows 4-7.
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE),
                 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 v0 = _mm256_shuffle_ps(t4, t6, 0x44), v1 = _mm256_shuffle_ps(t4, t6, 0xEE),
                 v2 = _mm256_shuffle_ps(t5, t7, 0x44), v3 = _mm256_shuffle_ps(t5, t7, 0xEE);
    StoreWords(b, _mm256_permute2f128_ps(u0, v0, 0x20));
    StoreWords(b + rb, _mm256_permute2f128_ps(u1, v1, 0x20));
    StoreWords(b + 2 * rb, _mm256_permute2f128_ps(u2, v2, 0x20));
    StoreWords(b + 3 * rb, _mm256_permute2f128_ps(u3, v3, 0x20));
    StoreWords(b + 4 * rb, _mm256_permute2f128_ps(u0, v0, 0x31));
    StoreWords(b + 5 * rb, _mm256_permute2f128_ps(u1, v1, 0x31));
    StoreWords(b + 6 * rb, _mm256_permute2f128_ps(u2, v2, 0x31));
    StoreWords(b + 7 * rb, _mm256_permute2f128_ps(u3, v3, 0x31));
}

// Rows [y0, y0 + R) of src into dst as whole levels, through t (w positions
// of R words): row r of the block is lane r of t.
template <int R>
MORVEX_AVX2 void BlurRowStrip(const Recursive& f, const uint32_t* src, int32_t w, int32_t h, uint32_t* dst,
                              int64_t px, int64_t y0, uint32_t* t, uint32_t* head, VF8* acc) {
    const int64_t rows = std::min<int64_t>(R, h - y0), whole = rows == R ? w / 8 * 8 : 0;
    const uint32_t* s = src + y0 * w;
    for (int64_t x = 0; x < whole; x += 8)
        for (int r = 0; r < R; r += 8) Transpose8(s + r * w + x, w, t + x * R + r, R);
    for (int64_t r = 0; r < R; ++r)
        for (int64_t x = whole; x < w; ++x) t[x * R + r] = r < rows ? s[r * w + x] : 0;
    FilterStrip<R, false>(f, Strip<R>{t, R, w, px, head}, acc);
    uint32_t* d = dst + y0 * w;
    for (int64_t x = 0; x < whole; x += 8)
        for (int r = 0; r < R; r += 8) Transpose8(t + x * R + r, R, d + r * w + x, w);
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t x = whole; x < w; ++x) d[r * w + x] = t[x * R + r];
}

// Columns [x0, x0 + C) of dst in place; a strip cut by the right edge goes
// through t (h positions of C words).
template <int C>
MORVEX_AVX2 void BlurColumnStrip(const Recursive& f, int32_t w, int32_t h, uint32_t* dst, int64_t py, int64_t x0,
                                 uint32_t* t, uint32_t* head, VF8* acc) {
    const int64_t cols = std::min<int64_t>(C, w - x0);
    if (cols == C) {
        FilterStrip<C, true>(f, Strip<C>{dst + x0, w, h, py, head}, acc);
        return;
    }
    for (int64_t y = 0; y < h; ++y)
        for (int64_t c = 0; c < C; ++c) t[y * C + c] = c < cols ? dst[y * w + x0 + c] : 0;
    FilterStrip<C, true>(f, Strip<C>{t, C, h, py, head}, acc);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t c = 0; c < cols; ++c) dst[y * w + x0 + c] = t[y * C + c];
}

// Rows filtered side by side (their forward sums stay within a core's
// cache) and columns (a cache line of each row).
constexpr int kRowStrip = 8;
constexpr int kColumnStrip = 16;

void RecursiveBlurWide(const Recursive& f, const uint32_t* src, int32_t w, int32_t h, uint32_t* dst) {
    const int64_t px = std::min<int64_t>(f.pad, 4 * int64_t(w)), py = std::min<int64_t>(f.pad, 4 * int64_t(h));
    // A part's scratch: the forward sums, one line of words and the head of
    // the line; the parts together hold at most kBlurScratch.
    auto run = [&](int64_t n, int64_t pad, int64_t width, int64_t strips, auto&& strip) {
        const size_t accFloats = size_t(n + 2 * pad) * width * 4, words = size_t(n + std::min(n, pad)) * width;
        const size_t bytes = (accFloats + words) * 4;
        morvex::ForEachPart(strips, 4, unsigned(std::max<size_t>(1, kBlurScratch / bytes)), [&](int64_t b0, int64_t b1) {
            Lines acc(accFloats), line(words);
            uint32_t* t = reinterpret_cast<uint32_t*>(line.get());
            for (int64_t b = b0; b < b1; ++b) strip(b * width, t, t + n * width, reinterpret_cast<VF8*>(acc.get()));
        });
    };
    run(w, px, kRowStrip, (h + kRowStrip - 1) / kRowStrip, [&](int64_t y0, uint32_t* t, uint32_t* head, VF8* acc) {
        BlurRowStrip<kRowStrip>(f, src, w, h, dst, px, y0, t, head, acc);
    });
    run(h, py, kColumnStrip, (w + kColumnStrip - 1) / kColumnStrip,
        [&](int64_t x0, uint32_t* t, uint32_t* head, VF8* acc) {
            BlurColumnStrip<kColumnStrip>(f, w, h, dst, py, x0, t, head, acc);
        });
}
#endif

void RecursiveBlur(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd) {
    const Recursive f(sd);
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (morvex::CpuHasAvx2()) {
        RecursiveBlurWide(f, src, w, h, dst);
        return;
    }
#endif
    RecursiveBlurPortable(f, src, w, h, dst);
}

// Directional Gaussian along lines of slope m = ub / ua (|m| <= 1) in a
// view where a runs along the lines: pixel (a, b) is at a * sa + b * sb of
// an A x B grid. Lines b = c + a m for whole c are sampled (linear in b),
// filtered recursively along a, and every pixel is the mix of the two lines
// around it. Samples beyond the edges are mirrored. A strip is L lines from
// line c0; its lines are L pixels (4 floats each) at each position.
struct LineBlurJob {
    static constexpr int L = 16, Owned = L - 1;  // the last lane is shared with the next strip
    static constexpr int kAhead = 16;
    const Recursive& f;
    const uint32_t* src;
    uint32_t* dst;
    int64_t A, B, sa, sb;
    double m;
    int64_t pad, cFirst;

    static int64_t Mirror(int64_t i, int64_t n) { return i >= 0 && i < n ? i : Reflect(i, n); }

    // Positions a whose pixels the strip writes: ceil(a m) within [lo, hi].
    void Written(int64_t c0, int64_t& aLo, int64_t& aHi) const {
        const double lo = double(-c0 - Owned + 1), hi = double(B - c0 - 1);
        double first = 0, last = double(A - 1);
        if (m > 0) first = std::floor((lo - 1) / m) - 1, last = std::ceil(hi / m) + 1;
        else if (m < 0) first = std::floor(hi / m) - 1, last = std::ceil((lo - 1) / m) + 1;
        else if (lo > 0 || hi < 0) first = 1, last = 0;
        aLo = int64_t(std::max(first, 0.0));
        aHi = int64_t(std::min(last, double(A - 1)));
    }

    // The L + 1 source pixels around the strip's lines at position k (a =
    // k - pad): lane j passes b = c0 + j + a m, and all lanes share the
    // fraction, which is returned.
    [[gnu::always_inline]] inline float Samples(int64_t c0, int64_t k, uint32_t* u) const {
        const int64_t a = k - pad;
        const double am = double(a) * m, fl = std::floor(am);
        const int64_t bFirst = c0 + int64_t(fl);
        const uint32_t* col = src + Mirror(a, A) * sa;
        if (bFirst >= 0 && bFirst + L < B) {
            const uint32_t* p = col + bFirst * sb;
            for (int j = 0; j <= L; ++j) u[j] = p[j * sb];
            // The samples a little further along, fetched ahead.
            const int64_t ahead = a + kAhead, bAhead = c0 + int64_t(std::floor(double(ahead) * m));
            if (ahead < A && bAhead >= 0 && bAhead + L < B) {
                const uint32_t* q = src + ahead * sa + bAhead * sb;
                for (int j = 0; j <= L; ++j) __builtin_prefetch(q + j * sb);
            }
        } else {
            for (int j = 0; j <= L; ++j) u[j] = col[Mirror(bFirst + j, B) * sb];
        }
        return float(am - fl);
    }

    // Where the pixels at position a lie: pixel b between lanes
    // floor(b - a m) - c0 and the next, at weight t of the second; lanes
    // [lane0, lane1) are written, the first to out.
    [[gnu::always_inline]] inline uint32_t* Pixels(int64_t c0, int64_t a, float& t, int64_t& lane0,
                                                   int64_t& lane1) const {
        const double am = double(a) * m, fl = std::floor(am), fr = am - fl;
        t = fr > 0.0 ? float(1.0 - fr) : 0.0f;
        const int64_t bStart = c0 + int64_t(fl) + (fr > 0.0 ? 1 : 0);
        lane0 = std::max<int64_t>(0, -bStart), lane1 = std::min<int64_t>(Owned, B - bStart);
        return dst + a * sa + bStart * sb;
    }
};

void SampleLinesPortable(const LineBlurJob& job, int64_t c0, int64_t k0, int64_t k1, float* ext) {
    constexpr int L = LineBlurJob::L;
    for (int64_t k = k0; k < k1; ++k) {
        uint32_t u[L + 1];
        const float fb = job.Samples(c0, k, u);
        VF samples[L + 1];
        for (int j = 0; j <= L; ++j) LoadPixel(u[j], reinterpret_cast<float*>(samples + j));
        VF* e = reinterpret_cast<VF*>(ext) + k * L;
        for (int j = 0; j < L; ++j) e[j] = samples[j] + fb * (samples[j + 1] - samples[j]);
    }
}

void StorePixelsPortable(const LineBlurJob& job, int64_t c0, int64_t aLo, int64_t aHi, const float* ext) {
    for (int64_t a = aLo; a <= aHi; ++a) {
        float t;
        int64_t lane0, lane1;
        uint32_t* d = job.Pixels(c0, a, t, lane0, lane1);
        const VF* line = reinterpret_cast<const VF*>(ext) + (a + job.pad) * LineBlurJob::L;
        for (int64_t lane = lane0; lane < lane1; ++lane) {
            const VF v = line[lane] + t * (line[lane + 1] - line[lane]);
            d[lane * job.sb] = StorePremultiplied(reinterpret_cast<const float*>(&v));
        }
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// Two pixels as 8 floats.
MORVEX_AVX2 inline __m256 LoadPair(uint32_t first, uint32_t second) {
    const __m128i bytes = _mm_cvtsi64_si128(int64_t(uint64_t(first) | uint64_t(second) << 32));
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

// The same arithmetic two pixels at a time.
MORVEX_AVX2 void SampleLinesWide(const LineBlurJob& job, int64_t c0, int64_t k0, int64_t k1, float* ext) {
    constexpr int L = LineBlurJob::L;
    for (int64_t k = k0; k < k1; ++k) {
        uint32_t u[L + 2];
        const __m256 fb = _mm256_set1_ps(job.Samples(c0, k, u));
        u[L + 1] = 0;
        float* e = ext + k * L * 4;
        __m256 s0 = LoadPair(u[0], u[1]);
        for (int j = 0; j < L; j += 2) {
            const __m256 next = LoadPair(u[j + 2], u[j + 3]);
            const __m256 s1 = _mm256_permute2f128_ps(s0, next, 0x21);
            _mm256_store_ps(e + j * 4, _mm256_add_ps(s0, _mm256_mul_ps(fb, _mm256_sub_ps(s1, s0))));
            s0 = next;
        }
    }
}

MORVEX_AVX2 void StorePixelsWide(const LineBlurJob& job, int64_t c0, int64_t aLo, int64_t aHi, const float* ext) {
    const __m256 half = _mm256_set1_ps(0.5f), top = _mm256_set1_ps(255.0f), zero = _mm256_setzero_ps();
    const int64_t sb = job.sb;
    for (int64_t a = aLo; a <= aHi; ++a) {
        float tf;
        int64_t lane0, lane1;
        uint32_t* d = job.Pixels(c0, a, tf, lane0, lane1);
        const float* line = ext + (a + job.pad) * LineBlurJob::L * 4;
        const __m256 t = _mm256_set1_ps(tf);
        int64_t lane = lane0;
        for (; lane + 2 <= lane1; lane += 2) {
            const __m256 l0 = _mm256_loadu_ps(line + lane * 4), l1 = _mm256_loadu_ps(line + lane * 4 + 4);
            __m256 v = _mm256_add_ps(_mm256_add_ps(l0, _mm256_mul_ps(t, _mm256_sub_ps(l1, l0))), half);
            __m256i i = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, zero), top));
            i = _mm256_min_epi32(i, _mm256_shuffle_epi32(i, 0xFF));
            const __m256i w = _mm256_packus_epi16(_mm256_packs_epi32(i, i), i);
            d[lane * sb] = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(w)));
            d[(lane + 1) * sb] = uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(w, 1)));
        }
        for (; lane < lane1; ++lane) {
            const VF* l = reinterpret_cast<const VF*>(line) + lane;
            const VF v = l[0] + t[0] * (l[1] - l[0]);
            d[lane * sb] = StorePremultiplied(reinterpret_cast<const float*>(&v));
        }
    }
}
#endif

// The parts' scratch lines take at most 1 / scratchShare of the image.
void LineBlur(const uint32_t* src, uint32_t* dst, int64_t A, int64_t B, int64_t sa, int64_t sb, double m, float sd,
              int64_t scratchShare) {
    const Recursive f(sd);
    const int64_t pad = std::min<int64_t>(f.pad, 4 * A);
    const double span = double(A - 1) * m;
    const int64_t cFirst = int64_t(std::floor(std::min(0.0, -span))) - 1;
    const int64_t cLast = B + int64_t(std::ceil(std::max(0.0, -span))) + 1;
    const LineBlurJob job{f, src, dst, A, B, sa, sb, m, pad, cFirst};
    constexpr int L = LineBlurJob::L, Owned = LineBlurJob::Owned;
    auto sample = SampleLinesPortable;
    auto store = StorePixelsPortable;
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (morvex::CpuHasAvx2()) sample = SampleLinesWide, store = StorePixelsWide;
#endif
    const int64_t N = A + 2 * pad;
    const bool meanStart = pad < f.pad;
    // Each part's lines take 2 N L pixels of floats.
    const int64_t partBytes = 2 * N * L * 4 * int64_t(sizeof(float));
    const unsigned parts =
        unsigned(std::clamp<int64_t>(A * B * 4 / scratchShare / partBytes, 1, morvex::WorkerThreads()));
    morvex::ForEachPart((cLast - cFirst + Owned) / Owned, 4, parts, [&](int64_t s0, int64_t s1) {
        Lines ext(size_t(N) * L * 4), acc(size_t(N) * L * 4);
        for (int64_t s = s0; s < s1; ++s) {
            const int64_t c0 = cFirst + s * Owned;
            int64_t aLo = 0, aHi = A - 1;
            job.Written(c0, aLo, aHi);
            if (aLo > aHi) continue;
            // The lines are filtered from pad before the first written pixel
            // to pad after the last; with short padding, over all of them.
            const int64_t k0 = meanStart ? 0 : aLo, k1 = meanStart ? N : std::min(N, aHi + 2 * pad + 1);
            sample(job, c0, k0, k1, ext.get());
            RunFilter<L>(f, ext.get() + k0 * L * 4, k1 - k0, acc.get(), meanStart);
            store(job, c0, aLo, aHi, ext.get());
        }
    });
}

// A deviation that blurs nothing (not above 0, or NaN) copies src to dst and gives true.
bool CopiedUnblurred(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd) {
    if (sd > 0) return false;
    std::memmove(dst, src, size_t(w) * h * 4);
    return true;
}

inline void Unpack(uint32_t p, float* v) {
    v[0] = float(p & 0xFF), v[1] = float(p >> 8 & 0xFF), v[2] = float(p >> 16 & 0xFF), v[3] = float(p >> 24);
}

}  // namespace

void GaussianBlurExact(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd) {
    if (w < 1 || h < 1 || CopiedUnblurred(src, w, h, dst, sd)) return;
    Separable(src, w, h, dst, ExactKernel(std::min(sd, kMaxStandardDeviation)));
}

void GaussianBlur(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd) {
    if (w < 1 || h < 1 || CopiedUnblurred(src, w, h, dst, sd)) return;
    sd = std::min(sd, kMaxStandardDeviation);
    if (sd < 3.0f) Separable(src, w, h, dst, ExactKernel(sd));
    else RecursiveBlur(src, w, h, dst, sd);
}

void DirectionalBlur(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd, float angle) {
    if (w < 1 || h < 1 || CopiedUnblurred(src, w, h, dst, sd)) return;
    sd = std::min(sd, kMaxStandardDeviation);
    if (!std::isfinite(angle)) angle = 0.0f;
    const double rad = double(angle) * std::numbers::pi / 180.0;
    const double cx = std::cos(rad), cy = -std::sin(rad);
    // Short kernels are sampled directly; long ones run as recursive filters
    // along sheared lines.
    if (sd * std::max(std::fabs(cx), std::fabs(cy)) < 3.0) {
        DirectionalBlurExact(src, w, h, dst, sd, angle);
        return;
    }
    std::unique_ptr<uint32_t[]> copy;
    uint32_t* out = dst;
    if (dst == src) {
        copy.reset(new uint32_t[size_t(w) * h]);
        out = copy.get();
    }
    // In place, the copy is the one extra image: the lines stay small beside it.
    const int64_t share = copy ? 8 : 2;
    if (std::fabs(cx) >= std::fabs(cy)) LineBlur(src, out, w, h, 1, w, cy / cx, sd * float(std::fabs(cx)), share);
    else LineBlur(src, out, h, w, w, 1, cx / cy, sd * float(std::fabs(cy)), share);
    if (copy) std::memcpy(dst, copy.get(), size_t(w) * h * 4);
}

void DirectionalBlurExact(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, float sd, float angle) {
    if (w < 1 || h < 1 || CopiedUnblurred(src, w, h, dst, sd)) return;
    sd = std::min(sd, kMaxStandardDeviation);
    if (!std::isfinite(angle)) angle = 0.0f;
    const std::vector<float> k = SampledGaussian(sd);
    const int radius = int(k.size() / 2);
    const double rad = double(angle) * std::numbers::pi / 180.0;
    const float ux = float(std::cos(rad)), uy = float(-std::sin(rad));
    // The taps' offsets and bilinear weights are the same for every pixel.
    struct Tap {
        int dx, dy;
        float w00, w10, w01, w11;
    };
    std::vector<Tap> taps;
    int reachX = 0, reachY = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float sx = ux * float(i), sy = uy * float(i);
        const float fx0 = std::floor(sx), fy0 = std::floor(sy);
        const float fx = sx - fx0, fy = sy - fy0, wk = k[size_t(i + radius)];
        Tap t{int(fx0), int(fy0), wk * (1 - fx) * (1 - fy), wk * fx * (1 - fy), wk * (1 - fx) * fy, wk * fx * fy};
        reachX = std::max({reachX, std::abs(t.dx), std::abs(t.dx + 1)});
        reachY = std::max({reachY, std::abs(t.dy), std::abs(t.dy + 1)});
        taps.push_back(t);
    }
    std::unique_ptr<uint32_t[]> out(new uint32_t[size_t(w) * h]);
    ParallelFor(h, 8, [&](int64_t y0, int64_t y1) {
        for (int64_t y = y0; y < y1; ++y) {
            const bool rowInside = y - reachY >= 0 && y + reachY < h;
            for (int64_t x = 0; x < w; ++x) {
                VF acc = {0, 0, 0, 0};
                if (rowInside && x - reachX >= 0 && x + reachX < w) {
                    const uint32_t* c = src + y * w + x;
                    for (const Tap& t : taps) {
                        const uint32_t* p = c + int64_t(t.dy) * w + t.dx;
                        acc += t.w00 * Load8(p[0]) + t.w10 * Load8(p[1]) + t.w01 * Load8(p[w]) + t.w11 * Load8(p[w + 1]);
                    }
                } else {
                    // Near the edges the samples are mirrored back inside.
                    for (const Tap& t : taps) {
                        const int64_t xa = Reflect(x + t.dx, w), xb = Reflect(x + t.dx + 1, w);
                        const int64_t ya = Reflect(y + t.dy, h) * w, yb = Reflect(y + t.dy + 1, h) * w;
                        acc += t.w00 * Load8(src[ya + xa]) + t.w10 * Load8(src[ya + xb]) + t.w01 * Load8(src[yb + xa]) +
                               t.w11 * Load8(src[yb + xb]);
                    }
                }
                out[size_t(y) * w + x] = PackVector(acc);
            }
        }
    });
    std::memcpy(dst, out.get(), size_t(w) * h * 4);
}

void Convolve3x3(const uint32_t* src, int32_t w, int32_t h, uint32_t* dst, const float kernel[9]) {
    if (w < 1 || h < 1) return;
    std::unique_ptr<uint32_t[]> out(new uint32_t[size_t(w) * h]);
    ParallelFor(h, 8, [&](int64_t y0, int64_t y1) {
        for (int64_t y = y0; y < y1; ++y)
            for (int64_t x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int j = -1; j <= 1; ++j) {
                    const int64_t yy = y + j;
                    if (yy < 0 || yy >= h) continue;
                    for (int i = -1; i <= 1; ++i) {
                        const int64_t xx = x + i;
                        if (xx < 0 || xx >= w) continue;
                        float p[4];
                        Unpack(src[yy * w + xx], p);
                        const float kv = kernel[(j + 1) * 3 + (i + 1)];
                        for (int c = 0; c < 4; ++c) acc[c] += kv * p[c];
                    }
                }
                out[size_t(y) * w + x] = PackClamped(acc);
            }
    });
    std::memcpy(dst, out.get(), size_t(w) * h * 4);
}

namespace {

// 12-bit fixed point; rows are r, g, b of the output, each clamped to the
// pixel's alpha (the words are premultiplied).
inline uint32_t MatrixPixel(uint32_t p, const int32_t q[3][3]) {
    const int32_t bl = int32_t(p & 0xFF), g = int32_t(p >> 8 & 0xFF), r = int32_t(p >> 16 & 0xFF);
    const int32_t a = int32_t(p >> 24);
    int32_t nr = (q[0][0] * r + q[0][1] * g + q[0][2] * bl + 2048) >> 12;
    int32_t ng = (q[1][0] * r + q[1][1] * g + q[1][2] * bl + 2048) >> 12;
    int32_t nb = (q[2][0] * r + q[2][1] * g + q[2][2] * bl + 2048) >> 12;
    nr = std::clamp(nr, 0, a), ng = std::clamp(ng, 0, a), nb = std::clamp(nb, 0, a);
    return uint32_t(nb) | uint32_t(ng) << 8 | uint32_t(nr) << 16 | uint32_t(a) << 24;
}

void MatrixPortable(const uint32_t* src, int64_t b, int64_t e, uint32_t* dst, const int32_t q[3][3]) {
    for (int64_t i = b; i < e; ++i) dst[i] = MatrixPixel(src[i], q);
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
MORVEX_AVX2 inline __m256i MatrixRow(const __m256i* c, __m256i r, __m256i g, __m256i bl, __m256i a, __m256i half,
                                     __m256i zero) {
    __m256i v = _mm256_add_epi32(_mm256_mullo_epi32(c[0], r), _mm256_mullo_epi32(c[1], g));
    v = _mm256_add_epi32(_mm256_add_epi32(v, _mm256_mullo_epi32(c[2], bl)), half);
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 12), zero), a);
}

// The same sums eight pixels at a time.
MORVEX_AVX2 void MatrixWide(const uint32_t* src, int64_t b, int64_t e, uint32_t* dst, const int32_t q[3][3]) {
    const __m256i low = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(2048), zero = _mm256_setzero_si256();
    __m256i c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = _mm256_set1_epi32(q[i][j]);
    int64_t i = b;
    for (; i + 8 <= e; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i bl = _mm256_and_si256(p, low), g = _mm256_and_si256(_mm256_srli_epi32(p, 8), low);
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), low), a = _mm256_srli_epi32(p, 24);
        const __m256i nr = MatrixRow(c[0], r, g, bl, a, half, zero), ng = MatrixRow(c[1], r, g, bl, a, half, zero),
                      nb = MatrixRow(c[2], r, g, bl, a, half, zero);
        const __m256i out = _mm256_or_si256(_mm256_or_si256(nb, _mm256_slli_epi32(ng, 8)),
                                            _mm256_or_si256(_mm256_slli_epi32(nr, 16), _mm256_slli_epi32(a, 24)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
    }
    MatrixPortable(src, i, e, dst, q);
}
#endif

}  // namespace

void ColorMatrix(const uint32_t* src, int64_t count, uint32_t* dst, const float m[3][3]) {
    int32_t q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q[i][j] = int32_t(std::lround(m[i][j] * 4096.0f));
    auto run = MatrixPortable;
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (morvex::CpuHasAvx2()) run = MatrixWide;
#endif
    ParallelFor(count, 1 << 16, [&](int64_t b, int64_t e) { run(src, b, e, dst, q); });
}

void HueRotationMatrix(float degrees, float m[3][3]) {
    const double rad = double(degrees) * std::numbers::pi / 180.0;
    const float c = float(std::cos(rad)), s = float(std::sin(rad));
    const float v[3][3] = {{0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f, 0.072f - c * 0.072f + s * 0.928f},
                           {0.213f - c * 0.213f + s * 0.143f, 0.715f + c * 0.285f + s * 0.140f, 0.072f - c * 0.072f - s * 0.283f},
                           {0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f, 0.072f + c * 0.928f + s * 0.072f}};
    std::memcpy(m, v, sizeof v);
}

void SaturationMatrix(float saturation, float m[3][3]) {
    const float s = std::isfinite(saturation) ? std::clamp(saturation, 0.0f, 1.0f) : 1.0f;
    const float v[3][3] = {{0.213f + 0.787f * s, 0.715f - 0.715f * s, 0.072f - 0.072f * s},
                           {0.213f - 0.213f * s, 0.715f + 0.285f * s, 0.072f - 0.072f * s},
                           {0.213f - 0.213f * s, 0.715f - 0.715f * s, 0.072f + 0.928f * s}};
    std::memcpy(m, v, sizeof v);
}

}  // namespace Velmora_::effects

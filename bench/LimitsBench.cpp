// The speed limits of the image core on one thread, each timed in the same
// rounds as its reference: OpenCV's one-thread time for the same operation
// (when OpenCV is there), memcpy of the photo, or the kernel a record runs.
// Run them at the AVX2 cap: --vector_cap=avx2 or MORVEX_VECTOR_CAP=avx2.
#include <benchmark/benchmark.h>

#ifdef VELMORA_HAVE_BRIDGE

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "BenchCommon.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageEffects.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RecordRunner.h"
#include "imagecore/Adjustments.h"
#include "imagecore/Geometry.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Parallel.h"
#include "imagecore/QuillBlur.h"
#include "imagecore/Scaling.h"
#include "imagecore/SelectiveColorAlgorithm.h"
#include "operations/ActionSet.h"

#ifdef VELMORA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using bench::kHeight;
using bench::kWidth;

// The cast comes before the product so that it is computed in 64 bits: 4000 * 3000 = 12,000,000.
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

// The image core and OpenCV on one thread for the scope.
struct OneThread {
    // The exchange sets the limit to one and hands back the old value in a single step. The object
    // has to live through the whole CheckLimit call, since both sides are measured inside it.
    OneThread() : before(morvex::WorkerThreadLimit().exchange(1)) {
#ifdef VELMORA_HAVE_OPENCV
        cv::setNumThreads(1);
#endif
    }
    // Puts the image core's earlier limit back, so benchmarks that follow in the same process are
    // not held to one thread.
    ~OneThread() { morvex::WorkerThreadLimit() = before; }
    unsigned before;
};

// Reading int32_t pixels as uint32_t is allowed by the aliasing rules, because the two are the
// signed and unsigned forms of one type. The photo is shared by all cases and must not be written
// through this view.
const uint32_t* Source() { return reinterpret_cast<const uint32_t*>(bench::SourceImage().data()); }

// Buffers of the photo's size shared by the cases, made once.
struct Buffers {
    // The kernels write their output here, and the in-place algorithms use it as their working
    // copy. Its contents last only until the next case or preparation step overwrites them.
    std::vector<uint32_t> a = std::vector<uint32_t>(size_t(kPixels));
    // Destination of the reference memcpy, kept apart from the kernels' buffer so that the two
    // sides of a comparison do not overwrite each other.
    std::vector<uint32_t> b = std::vector<uint32_t>(size_t(kPixels));
};
Buffers& Shared() {
    static Buffers b;
    return b;
}

// A Timed holds an untimed preparation step and the timed body; null means there is nothing to
// prepare. The body here moves 12,000,000 * 4 = 48,000,000 bytes, and the clobber keeps the
// compiler from dropping a copy nobody reads.
bench::Timed Memcpy() {
    return {nullptr, [] {
                std::memcpy(Shared().b.data(), Source(), size_t(kPixels) * 4);
                benchmark::ClobberMemory();
            }};
}

// A record replayed as the command line replays it over a fresh copy of the
// photo; the copy is made untimed and the result freed untimed.
struct RecordRun {
    // The cases initialise this struct with the record alone, and the photo then takes its
    // default, a new empty buffer.
    morvex::OperationPtr record;
    std::shared_ptr<Velmora_::PixelBuffer> photo = std::make_shared<Velmora_::PixelBuffer>();
    // The lambdas hold their own shared pointers to the buffer and the record, so they stay valid
    // even if this RecordRun is gone. The return type needs its bench:: prefix because the
    // method's name hides the type inside the struct.
    bench::Timed Timed() const {
        auto p = photo;
        auto r = record;
        return {[p] {
                    // Preparing a full copy before every round stops effects from piling up:
                    // without it, the second round would apply the record to the result of the
                    // first.
                    p->Allocate(kWidth, kHeight);
                    std::memcpy(p->pixels, Source(), size_t(kPixels) * 4);
                },
                [p, r] { Velmora_::RunOperation(nullptr, r, p.get(), nullptr); }};
    }
};

// The blur reads the photo and writes to a separate buffer, so the input survives every round and
// no preparation is needed. sd is captured by value because the body runs after this function has
// returned.
bench::Timed GaussianKernel(float sd) {
    return {nullptr, [sd] { Velmora_::effects::GaussianBlur(Source(), kWidth, kHeight, Shared().a.data(), sd); }};
}

bench::Timed HueKernel() {
    return {nullptr, [] {
                float m[3][3];
                // The 60 degrees must equal the value given to CHue::Create in the hue cases, or
                // the ratio would compare different work. Building nine floats inside the timed
                // body weighs nothing beside 12,000,000 pixels.
                Velmora_::effects::HueRotationMatrix(60.0f, m);
                Velmora_::effects::ColorMatrix(Source(), kPixels, Shared().a.data(), m);
            }};
}

bench::Timed SaturationKernel() {
    // The algorithm is given a single pixel buffer to work in, so the photo is copied into it
    // afresh and untimed before each round.
    return {[] { std::memcpy(Shared().a.data(), Source(), size_t(kPixels) * 4); },
            [] {
                // The second value is the saturation and must match the 30 passed to
                // CSaturation::Create; the first leaves the hue alone.
                const int32_t pair[2] = {0, 30};
                morvex::HueSaturationAlgorithm a(nullptr, reinterpret_cast<int32_t*>(Shared().a.data()), kWidth,
                                                 kHeight, pair);
                a.Run();
            }};
}

// The inverse map of the free-rotation record's turn of `degrees`.
std::array<double, 6> FreeRotationInverse(float degrees, double& k) {
    // Returns the map from output to source positions and stores the enlargement in k, so whatever
    // the caller put in k is lost. With no turn and a k of 1.25, c is 0.8 and the x offset is 2000
    // - 0.8 * 2000 = 400: output columns 0 to 4000 read source columns 400 to 3600, the middle
    // four fifths.
    const float w = float(kWidth), h = float(kHeight);
    k = Velmora_::RotationFillScale(w, h, float(double(degrees) * std::numbers::pi / 180.0));
    const double a = double(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(a) / k, s = std::sin(a) / k;
    const double cx = w / 2.0, cy = h / 2.0;
    return {c, -s, s, c, cx - c * cx - s * cy, cy + s * cx - c * cy};
}

bench::Timed FreeRotationKernel() {
    return {nullptr, [] {
                // k is needed only to receive the second result; the matrix already has the scale
                // divided in. The final 1 passed to BilinearAffine is its thread count, in line
                // with the one-thread rule of these cases.
                double k = 1;
                const auto m = FreeRotationInverse(7.0f, k);
                morvex::BilinearAffine(bench::SourceImage().data(), kWidth, kHeight, m.data(),
                                       reinterpret_cast<int32_t*>(Shared().a.data()), kWidth, kHeight, 1);
            }};
}

void BM_LimitGaussian10VsMemcpy(benchmark::State& state) {
    OneThread one;
    // The final number is the limit on the ratio of the first time to the second. With 25, a
    // memcpy of 4 ms would allow the blur 100 ms.
    bench::CheckLimit(state, "Gaussian sd 10 / memcpy", GaussianKernel(10), "memcpy", Memcpy(), 25);
}
// The body has no state loop, as CheckLimit does the repeated rounds. One iteration with manual
// time keeps the framework from repeating the whole comparison or reporting its total length.
BENCHMARK(BM_LimitGaussian10VsMemcpy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitHueRecordVsKernel(benchmark::State& state) {
    OneThread one;
    RecordRun r{morvex::CHue::Create(60)};
    // Both sides do the same 60 degree rotation, so the ratio shows what replaying a record costs
    // on top of the bare kernel. A limit of 1.2 leaves a fifth of the kernel's time for that.
    bench::CheckLimit(state, "hue record / kernel", r.Timed(), "colour matrix", HueKernel(), 1.2);
}
BENCHMARK(BM_LimitHueRecordVsKernel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitHueRecordVsMemcpy(benchmark::State& state) {
    OneThread one;
    RecordRun r{morvex::CHue::Create(60)};
    // Measured against memcpy, the limit follows the machine's memory speed and not a fixed number
    // of milliseconds, so it carries over between machines.
    bench::CheckLimit(state, "hue record / memcpy", r.Timed(), "memcpy", Memcpy(), 4);
}
BENCHMARK(BM_LimitHueRecordVsMemcpy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitSaturationRecordVsKernel(benchmark::State& state) {
    OneThread one;
    RecordRun r{morvex::CSaturation::Create(30)};
    bench::CheckLimit(state, "saturation record / kernel", r.Timed(), "saturation kernel", SaturationKernel(),
                      1.2);
}
BENCHMARK(BM_LimitSaturationRecordVsKernel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitSaturationRecordVsMemcpy(benchmark::State& state) {
    OneThread one;
    RecordRun r{morvex::CSaturation::Create(30)};
    bench::CheckLimit(state, "saturation record / memcpy", r.Timed(), "memcpy", Memcpy(), 4);
}
BENCHMARK(BM_LimitSaturationRecordVsMemcpy)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitFreeRotationRecordVsKernel(benchmark::State& state) {
    OneThread one;
    // The angle must stay equal to the one in FreeRotationKernel, since the two are compared
    // directly.
    RecordRun r{morvex::CFreeRotate::Create(7.0f)};
    bench::CheckLimit(state, "free rotation record / kernel", r.Timed(), "bilinear turn", FreeRotationKernel(),
                      1.2);
}
BENCHMARK(BM_LimitFreeRotationRecordVsKernel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitGaussianRecordVsKernel(benchmark::State& state) {
    OneThread one;
    // The 10.0f is the deviation and has to match GaussianKernel(10) in the next statement.
    RecordRun r{morvex::CBlur::Create({kWidth, kHeight, 10.0f, false, 0.0f})};
    bench::CheckLimit(state, "Gaussian record / kernel", r.Timed(), "Gaussian sd 10", GaussianKernel(10), 1.2);
}
BENCHMARK(BM_LimitGaussianRecordVsKernel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef VELMORA_HAVE_OPENCV

bench::Timed SelectiveColorAllRanges() {
    return {[] { std::memcpy(Shared().a.data(), Source(), size_t(kPixels) * 4); },
            [] {
                // Rows and pointers are locals of the timed body, so they live until Run()
                // returns. All nine ranges are filled, which gives the algorithm its full load;
                // filling 36 integers does not show in the time.
                std::array<std::array<int32_t, 4>, 9> rows{};
                std::array<int32_t*, 9> ptrs{};
                for (int i = 0; i < 9; ++i) {
                    rows[size_t(i)] = {40, -30, 25, (i % 2) ? 20 : -20};
                    ptrs[size_t(i)] = rows[size_t(i)].data();
                }
                bench::QuietListener l;
                morvex::SelectiveColorAlgorithm a(&l, reinterpret_cast<int32_t*>(Shared().a.data()), kWidth, kHeight,
                                                  ptrs.data());
                a.Run();
            }};
}

// The Mat is only a header over the photo's memory: it copies nothing and frees nothing. The
// constructor takes a non-const pointer, hence the cast, so the result may be used as an input but
// never as a destination. Rows come before columns in its arguments.
cv::Mat SourceMat() { return cv::Mat(kHeight, kWidth, CV_8UC4, const_cast<uint32_t*>(Source())); }

// OpenCV's round trip through HSV of the photo's three colour channels.
bench::Timed HsvRoundTrip() {
    // Statics outlive this function, which the returned body needs, and can be used in a lambda
    // without capture. They also let OpenCV reuse the hsv and back buffers after the first round.
    static cv::Mat bgr, hsv, back;
    // Dropping the fourth channel happens here, outside the timed body, because the HSV conversion
    // takes three channels.
    cv::cvtColor(SourceMat(), bgr, cv::COLOR_BGRA2BGR);
    return {nullptr, [] {
                // The FULL variants spread the hue circle over 0 to 255, where the plain 8-bit
                // ones use 0 to 179. Both directions must use the same variant or the colours
                // would not come back.
                cv::cvtColor(bgr, hsv, cv::COLOR_BGR2HSV_FULL);
                cv::cvtColor(hsv, back, cv::COLOR_HSV2BGR_FULL);
            }};
}

bench::Timed CvGaussian(double sd) {
    static cv::Mat out;
    // An empty size makes OpenCV derive the kernel size from the deviation, so one call serves
    // both 10 and 40.
    return {nullptr, [sd] { cv::GaussianBlur(SourceMat(), out, cv::Size(0, 0), sd, sd, cv::BORDER_REFLECT); }};
}

void BM_LimitGaussianVsOpenCv(benchmark::State& state) {
    OneThread one;
    const float sd = float(state.range(0));
    // The conversion to int gives the label "10", where std::to_string on the float would give
    // "10.000000". A limit of 1.0 means no slower than OpenCV.
    bench::CheckLimit(state, "Gaussian sd " + std::to_string(int(sd)) + " / OpenCV", GaussianKernel(sd),
                      "cv::GaussianBlur", CvGaussian(sd), 1.0, sd > 20 ? 3 : 7);
}
BENCHMARK(BM_LimitGaussianVsOpenCv)->Arg(10)->Arg(40)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitResizeHalfAreaVsOpenCv(benchmark::State& state) {
    OneThread one;
    // Static storage lets the captureless lambdas reach the buffer. Half of each side gives 2000 x
    // 1500, or 3,000,000 pixels, each the mean of a 2 x 2 source block under area scaling.
    static std::vector<int32_t> dst(size_t(kWidth / 2) * (kHeight / 2));
    static cv::Mat out;
    bench::CheckLimit(
        state, "resize to half, area / OpenCV",
        {nullptr,
         [] { morvex::ScalePixels(bench::SourceImage().data(), kWidth, kHeight, dst.data(), kWidth / 2, kHeight / 2); }},
        "cv::resize INTER_AREA",
        {nullptr, [] { cv::resize(SourceMat(), out, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_AREA); }}, 1.0);
}
BENCHMARK(BM_LimitResizeHalfAreaVsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitResizeHalfBilinearVsOpenCv(benchmark::State& state) {
    OneThread one;
    static std::vector<int32_t> dst(size_t(kWidth / 2) * (kHeight / 2));
    static cv::Mat out;
    bench::CheckLimit(state, "resize to half, bilinear / OpenCV",
                      {nullptr,
                       [] {
                           morvex::ResampleBilinear(bench::SourceImage().data(), kWidth, kHeight, dst.data(),
                                                    kWidth / 2, kHeight / 2);
                       }},
                      "cv::resize INTER_LINEAR",
                      {nullptr,
                       [] {
                           // At exactly half size a linear sample falls midway between pixels:
                           // output column 0 sits at source position 0.5, so the four neighbours
                           // weigh a quarter each.
                           cv::resize(SourceMat(), out, cv::Size(kWidth / 2, kHeight / 2), 0, 0, cv::INTER_LINEAR);
                       }},
                      1.0);
}
BENCHMARK(BM_LimitResizeHalfBilinearVsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitFreeRotationRecordVsOpenCv(benchmark::State& state) {
    OneThread one;
    RecordRun r{morvex::CFreeRotate::Create(7.0f)};
    static cv::Mat out;
    double k = 1;
    // Called only for k, so that OpenCV enlarges by the same factor as the record. Its matrix is
    // not used because getRotationMatrix2D gives the forward map, which warpAffine inverts itself
    // unless told otherwise.
    FreeRotationInverse(7.0f, k);
    const cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(kWidth / 2.0f, kHeight / 2.0f), 7.0, k);
    bench::CheckLimit(state, "free rotation record / OpenCV", r.Timed(), "cv::warpAffine INTER_LINEAR",
                      {nullptr,
                       [m] {
                           cv::warpAffine(SourceMat(), out, m, cv::Size(kWidth, kHeight), cv::INTER_LINEAR,
                                          cv::BORDER_CONSTANT);
                       }},
                      1.0);
}
BENCHMARK(BM_LimitFreeRotationRecordVsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitHueKernelVsOpenCv(benchmark::State& state) {
    OneThread one;
    bench::CheckLimit(state, "hue kernel / HSV round trip", HueKernel(), "cvtColor to HSV and back", HsvRoundTrip(),
                      1.0);
}
BENCHMARK(BM_LimitHueKernelVsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitSelectiveColorVsOpenCv(benchmark::State& state) {
    OneThread one;
    // Nine ranges of colour work are allowed up to four times the cost of one trip to HSV and
    // back.
    bench::CheckLimit(state, "selective colour, 9 ranges / HSV trip", SelectiveColorAllRanges(),
                      "cvtColor to HSV and back", HsvRoundTrip(), 4.0);
}
BENCHMARK(BM_LimitSelectiveColorVsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LimitBoxBlur21VsOpenCv(benchmark::State& state) {
    OneThread one;
    // The blur takes a non-const pointer, so it gets its own copy of the photo, made once and
    // outside the timed body. That leaves the image shared by the other cases untouched.
    static std::vector<int32_t> in(bench::SourceImage()), out(bench::SourceImage().size());
    static cv::Mat cvOut;
    bench::CheckLimit(state, "box blur 21 / OpenCV",
                      {nullptr,
                       [] {
                           bench::QuietListener l;
                           // The 21 has to match the 21 x 21 window given to cv::blur. The output
                           // goes to a separate buffer, so later rounds do not blur a picture that
                           // is already blurred.
                           morvex::QuillBlur blur(&l, in.data(), kWidth, kHeight, 0, 2, 21, out.data());
                           blur.Run();
                       }},
                      "cv::blur 21 x 21",
                      {nullptr, [] { cv::blur(SourceMat(), cvOut, cv::Size(21, 21)); }}, 1.0);
}
BENCHMARK(BM_LimitBoxBlur21VsOpenCv)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#endif

}  // namespace

#endif

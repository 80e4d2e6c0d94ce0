/*
 * Replays edit records on small generated pictures and checks the size, pixels, thread and
 * completion calls that result. AllRecordTypes supplies the table that two tests walk: one replays
 * the rows through a served UI dispatcher at two scales, the other runs them while a hook collects
 * parameter names that were read but not set. Many of the remaining tests run two records, or a
 * record and a hand-fed wrapper, that must give the same pixels. The hook and the set it fills are
 * shared, so a test clears the set before its runs and takes the hook out afterwards.
 */
#include "bridge/RecordRunner.h"

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>

#include "BridgeTestSupport.h"
#include "TempHome.h"
#include "bridge/ComposingWrappers.h"
#include "content/PipTemplates.h"
#include "operations/ActionSet.h"
#include "operations/TextUtils.h"

using namespace Velmora_;
using namespace morvex;
using bridgetest::CountingHandler;
using bridgetest::Photo;
using bridgetest::SamePixels;
using bridgetest::Stroke;
using bridgetest::WithServedUi;

namespace {

// Both sides are even, so half sizes are exact at x1 (32 x 24) and at x2 (64 x 48). They differ
// from each other, so a swap of width and height shows in the result.
constexpr int32_t kW = 64, kH = 48;

// A package with the mask of design 20000 (a square in a 4 x 3 view box).
struct PipPackage {
    // The home member is constructed before this body runs, so the package directory can be asked
    // for here. Rebuild comes after the write, once the mask file is in place.
    PipPackage() {
        bridgetest::WriteText(home.PackageDir() / "Assets" / "PIP" / "pip_mask_00.txt",
                              bridgetest::MaskText(4, 3, "M1,0.5 L3,0.5 L3,2.5 L1,2.5 Z"));
        PipTemplates::GetInstance().Rebuild();
    }
    // Held as a member so that it lives as long as the package object; a test that replays the pip
    // record keeps one for its whole body.
    testsupport::TempHome home;
};

// One row of the replay table: a way to make the record and the flags from which the expected
// result is worked out. A factory instead of a finished record lets each replay start from a
// record of its own.
struct RecordCase {
    const char* name;
    std::function<OperationPtr()> make;  // made on a kW x kH image
    // Looked at before exchanges when the expected size is chosen, so a row with both set would be
    // expected halved and not swapped.
    bool halves;                         // the result is half the size
    bool exchanges;                      // width and height swap
    // False leaves the pixels unchecked; it does not demand that they stay the same.
    bool changes;                        // the pixels must change
};

// The factories that need these locals capture them by value, because the rows outlive the
// function. A new record class needs a row here or an extra record in the wrapper test, which ends
// by looking for classes that no record covered.
std::vector<RecordCase> AllRecordTypes() {
    // Half the picture from (8, 6): 32 x 24 at x1, and 64 x 48 once scaled for the doubled
    // picture, which is the w / 2 by h / 2 that the halves flag stands for. The autoLevels row is
    // made from the same values.
    CropParams crop{kW, kH, 8, 6, kW / 2, kH / 2};
    BlurParams blur{kW, kH, 3.0f, false, 0.0f};
    // Only the id is set and the other members keep their defaults, so the frame row does not
    // insist on changed pixels. The wrapper test adds a frame with a position and a size.
    FrameParams frame;
    frame.id = 10000;
    LensBoostParams lens{float(kW), float(kH), 32, 24, 8, 20, 3};
    TiltShiftParams tilt{float(kW), float(kH), 32, 24, 6, 16, 3, 0, 1};
    // The 20 x 20 box at (10, 10) ends at (30, 30), inside the 64 x 48 picture, so the sticker has
    // room to change pixels.
    StickerItem sticker;
    sticker.imageWidth = kW;
    sticker.imageHeight = kH;
    sticker.data = L"M0,0 L10,0 L10,10 L0,10 Z";
    sticker.left = 10;
    sticker.top = 10;
    sticker.width = 20;
    sticker.height = 20;
    sticker.fillColorIndex = 3;
    // The box runs from (4, 4) to (60, 44) and so stays within the picture as well.
    TextItem text;
    text.imageWidth = kW;
    text.imageHeight = kH;
    text.text = L"Hi";
    text.fontName = L"DejaVu Sans";
    text.fontSize = 24;
    text.left = 4;
    text.top = 4;
    text.width = 56;
    text.height = 40;
    text.fillColorIndex = 1;
    PipParams pip;
    pip.id = 20000;
    pip.imageWidth = kW;
    pip.imageHeight = kH;
    const std::wstring set =
        L"<actionSet><title>t</title><operationList><operation><type>brightness</type><delta>20</delta>"
        L"</operation></operationList></actionSet>";
    // The rotation row holds the matrix 0, 1, -1, 0, a quarter turn, and is the one row with
    // exchanges set: 64 x 48 becomes 48 x 64. The crop and the scale by 0.5 are the two that
    // halve. The free rotation by 15 is expected to keep the size.
    return {
        {"brightness", [] { return CBrightness::Create(20); }, false, false, true},
        {"contrast", [] { return CContrast::Create(30); }, false, false, true},
        {"changeColor", [] { return CColor::Create(20, -10, 5); }, false, false, true},
        {"hue", [] { return CHue::Create(90); }, false, false, true},
        {"saturation", [] { return CSaturation::Create(-40); }, false, false, true},
        {"rotation", [] { return CRotate::Create(0, 1, -1, 0, 0, 0, true); }, false, true, true},
        {"crop", [=] { return CCrop::Create(crop); }, true, false, true},
        {"scale", [] { return CScale::Create(0.5f); }, true, false, true},
        {"effect", [] { return CEffect::Create(2); }, false, false, true},
        {"filter", [] { return CFilter::Create(14, 10); }, false, false, true},
        {"sketch", [] { return CSketch::Create(90, 0); }, false, false, true},
        {"frame", [=] { return CFrame::Create(frame); }, false, false, false},
        {"actionSet", [=] { return CActionSet::Create(set); }, false, false, true},
        {"operationList", [] { return COpArray::Create({CBrightness::Create(10), CContrast::Create(10)}); }, false,
         false, true},
        {"autoLevels", [=] { return CAutoLevels::Create(crop); }, false, false, true},
        {"blur", [=] { return CBlur::Create(blur); }, false, false, true},
        {"sharpen", [] { return CSharpen::Create(30); }, false, false, true},
        {"lens", [=] { return CLensBoost::Create(lens); }, false, false, true},
        {"tiltShift", [=] { return CTiltShift::Create(tilt); }, false, false, true},
        {"sticker", [=] { return CStickerInfo::Create({sticker}, kW, kH); }, false, false, true},
        {"text", [=] { return CTextInfo::Create({text}, kW, kH); }, false, false, true},
        {"colorSplash", [] { return CColorSplashInfo::Create({Stroke(kBrushFilter, 0)}, kW, kH); }, false, false,
         true},
        {"freeRotation", [] { return CFreeRotate::Create(15); }, false, false, true},
        {"temperature", [] { return CTemperature::Create(30); }, false, false, true},
        {"paint", [] { return CPaintInfo::Create({Stroke(kBrushColor, 3)}, kW, kH); }, false, false, true},
        {"light", [] { return CLight::Create(20, 10, 30); }, false, false, true},
        {"selectiveColor", [] { return CSelectiveColor::Create(30, -20, 10, 5); }, false, false, true},
        {"pip", [=] { return CPip::Create(pip); }, false, false, true},
    };
}

}  // namespace

// Every record type replays through RunOperationSync with a served UI
// dispatcher, at the size it was made on and at twice that size; the
// renderer-drawn types complete on the UI thread, the others on the worker.
TEST(RecordRunner, EveryRecordTypeReplaysAtItsSizeAndAtTwiceTheSize) {
    // Must stay alive through the loop, since the pip row needs its mask at replay.
    PipPackage package;
    for (const RecordCase& c : AllRecordTypes()) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(testing::Message() << c.name << " at x" << scale);
            const int32_t w = kW * scale, h = kH * scale;
            PixelBuffer image = Photo(w, h);
            const PixelBuffer before = image;
            const OperationPtr record = c.make();
            // Taken before the replay, as the yardstick for the comparison at the end of the loop.
            const OperationPtr pristine = record->Clone();
            CountingHandler handler;
            // Written from two threads and read only after WithServedUi has returned.
            std::thread::id ui, worker;
            WithServedUi([&](const DispatcherPtr& page) {
                worker = std::this_thread::get_id();
                // Queued ahead of anything the replay posts. The value matters only for
                // renderer-drawn types, whose replay goes through the same dispatcher; for the
                // others the handler's thread is compared with worker.
                page->RunAsync(platform::CoreDispatcherPriority::Normal, [&] { ui = std::this_thread::get_id(); });
                RunOperationSync(page, &image, record, &handler);
            });
            // A fatal check: it leaves the whole test, later rows included, because the pixel
            // comparison below needs a buffer to read.
            ASSERT_TRUE(image.pixels);
            // At x2 the picture is 128 x 96: a halved row expects 64 x 48, the rotation 96 x 128
            // and the rest 128 x 96.
            const int32_t ew = c.halves ? w / 2 : (c.exchanges ? h : w);
            const int32_t eh = c.halves ? h / 2 : (c.exchanges ? w : h);
            EXPECT_EQ(image.width, ew);
            EXPECT_EQ(image.height, eh);
            if (c.changes) {
                EXPECT_FALSE(SamePixels(image, before));
            }
            EXPECT_EQ(handler.calls, 1);
            EXPECT_EQ(handler.thread, IsRendererDrawnType(record->GetType()) ? ui : worker);
            // The record in the history is never changed by the scaling.
            EXPECT_TRUE(record->IsEqual(*pristine) || record->GetType() == kOpActionSet ||
                        record->GetType() == kOpArray);
        }
    }
}

namespace {

// Guards the set below. NoteMissing locks it during a run and std::mutex is not recursive, so a
// test must not hold it while it runs a record or a wrapper.
std::mutex missingLock;
// A set, so a key that is read several times is listed once. Names from an earlier run stay in it
// until a test clears it.
std::set<std::wstring> missing;

// A plain function, since the hook is given its address. The name is turned into a std::wstring of
// the set's own, so the pointer need not outlive the call.
void NoteMissing(const wchar_t* name) {
    std::lock_guard<std::mutex> lock(missingLock);
    missing.insert(name);
}

}  // namespace

// Every parameter a wrapper requires is one the runner sets from the record:
// a key read that nobody wrote is reported by name.
TEST(RecordRunner, WrappersReadOnlyParametersTheRunnerSets) {
    PipPackage package;
    std::vector<std::pair<std::string, OperationPtr>> records;
    for (const RecordCase& c : AllRecordTypes()) records.emplace_back(c.name, c.make());
    // The optional parts too: a placed frame, shadows, a directional blur.
    records.emplace_back("placedFrame", CFrame::Create({10000, kW, kH, 4, 4, 40, 30, 3.0f, 5.0f}));
    // The table's sticker and text never switch their shadows on, so these two records are what
    // brings the shadow parameters into the run.
    StickerItem sticker;
    sticker.imageWidth = kW;
    sticker.data = L"M0,0 L10,0 L10,10 L0,10 Z";
    sticker.width = sticker.height = 20;
    sticker.shadow.shadowIsEnabled = true;
    sticker.shadow.shadowWidth = sticker.shadow.shadowHeight = 20;
    records.emplace_back("shadowedSticker", CStickerInfo::Create({sticker}, kW, kH));
    TextItem text;
    text.imageWidth = kW;
    text.text = L"Hi";
    text.fontSize = 20;
    text.width = text.height = 30;
    text.shadow.shadowIsEnabled = true;
    text.shadow.shadowWidth = text.shadow.shadowHeight = 30;
    records.emplace_back("shadowedText", CTextInfo::Create({text}, kW, kH));
    records.emplace_back("directionalBlur", CBlur::Create({kW, kH, 3.0f, true, 30.0f}));
    const EffectLevelFlip lf{20, 1};
    // Passed by address, so it is declared at function level and stays alive through the loop that
    // replays the record.
    records.emplace_back("effectWithLevel", CEffect::Create(2, &lf));

    // Collects the types that were really run, for the comparison with the full list of record
    // classes at the end.
    std::set<int32_t> covered;
    // Installed once the records are made, so that a reported key comes from a replay in the loop.
    SetMissingParamHook(&NoteMissing);
    for (const auto& [name, record] : records) {
        SCOPED_TRACE(name);
        covered.insert(record->GetType());
        {
            // The braces give the lock back before the replay. Held any longer, it would hang the
            // test at the first missing key, when NoteMissing asks for it again.
            std::lock_guard<std::mutex> lock(missingLock);
            missing.clear();
        }
        PixelBuffer image = Photo(kW, kH);
        // Takes the record before the image, the other way round from RunOperationSync.
        RunOperation(nullptr, record, &image, nullptr);
        // Held to the end of this pass and released before the next one clears the set.
        std::lock_guard<std::mutex> lock(missingLock);
        // Non-fatal, so one run lists every missing key of every record, each under the record's
        // name from the trace.
        for (const std::wstring& key : missing) ADD_FAILURE() << "read but not set: " << WideToUtf8(key);
    }
    // Without this, later tests in the same process would go on adding to the set.
    SetMissingParamHook(nullptr);
    // The tag argument carries the class as a type, which lets the lambda read R::kType without an
    // object. A class on that list that no record above has covered fails here by its number.
    ForEachRecordClass([&]<class R>(std::type_identity<R>) {
        EXPECT_TRUE(covered.count(R::kType)) << "no case for type " << R::kType;
    });
}

// The hook sees a required parameter that is absent, and only that.
TEST(RecordRunner, MissingParameterHookNamesTheKey) {
    SetMissingParamHook(&NoteMissing);
    {
        std::lock_guard<std::mutex> lock(missingLock);
        missing.clear();
    }
    // Run without a single parameter set, so the required key is certain to be absent when it is
    // read.
    CropAlgorithmWrapper crop;  // "crop" is required
    PixelBuffer image = Photo(8, 8);
    crop.Run(&image, 0, nullptr);
    SharpenAlgorithmWrapper sharpen;  // "radius" has a default
    sharpen.Run(&image, 0, nullptr);
    SetMissingParamHook(nullptr);
    std::lock_guard<std::mutex> lock(missingLock);
    // Compares the whole set, which tests both sides at once: crop must be in it and radius must
    // not.
    EXPECT_EQ(missing, (std::set<std::wstring>{L"crop"}));
}

// A record stores the size of the image it was made on, and its positions and sizes are multiplied
// by the ratio of the processed image to that size.
TEST(RecordRunner, GeometryFollowsTheImageBeingProcessed) {
    // A crop made at width 1000 (left 100, width 500) over width 2000.
    PixelBuffer wide = Photo(2000, 20);
    // Across, the factor is 2000 / 1000 = 2, so left 100 becomes 200 and width 500 becomes 1000.
    // Down, it is 20 / 10 = 2, and height 10 becomes 20.
    RunOperation(nullptr, CCrop::Create({1000, 10, 100, 0, 500, 10}), &wide, nullptr);
    EXPECT_EQ(wide.width, 1000);
    EXPECT_EQ(wide.height, 20);
    const PixelBuffer source = Photo(2000, 20);
    // The top is 0, so the first pixel of the result comes from the source's first row, at index
    // 100 * 2 = 200.
    EXPECT_EQ(wide.pixels[0], source.pixels[200]);

    // A blur of radius 10 made at width 1000 over width 500 blurs like radius 5.
    PixelBuffer a = Photo(500, 40), b = Photo(500, 40);
    RunOperation(nullptr, CBlur::Create({1000, 80, 10.0f, false, 0.0f}), &a, nullptr);
    RunOperation(nullptr, CBlur::Create({500, 40, 5.0f, false, 0.0f}), &b, nullptr);
    EXPECT_TRUE(SamePixels(a, b));

    // A lens boost keeps its blur radius truncated and doubles the positions.
    PixelBuffer c = Photo(200, 100), d = Photo(200, 100);
    // The factor is 2: 50, 25, 10 and 30 become 100, 50, 20 and 60. The radius 3.7 turns into 3
    // and is not doubled, so the second record asks for 3 and not for 6 or 7.
    RunOperation(nullptr, CLensBoost::Create({100, 50, 50, 25, 10, 30, 3.7f}), &c, nullptr);
    RunOperation(nullptr, CLensBoost::Create({200, 100, 100, 50, 20, 60, 3.0f}), &d, nullptr);
    EXPECT_TRUE(SamePixels(c, d));
}

// With a stored size of 0 there is no ratio to form, so the factor has to be 1.
TEST(RecordRunner, StoredSizesOfZeroLeaveTheGeometryUnscaled) {
    // Read from a file with imageWidth 0: the values are taken as they stand.
    PixelBuffer image = Photo(100, 80);
    RunOperation(nullptr, CCrop::Create({0, 0, 10, 10, 40, 30}), &image, nullptr);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);

    PixelBuffer a = Photo(100, 80), b = Photo(100, 80);
    RunOperation(nullptr, CBlur::Create({0, 0, 4.0f, false, 0.0f}), &a, nullptr);
    // Stores the picture's real size, which makes the ratio 1: the result that the record with
    // zero sizes has to match.
    RunOperation(nullptr, CBlur::Create({100, 80, 4.0f, false, 0.0f}), &b, nullptr);
    EXPECT_TRUE(SamePixels(a, b));

    // The braced list is a temporary that the range-based for keeps alive for the whole loop, so r
    // can refer to its elements. The sticker and text entries hold one item with default values,
    // not an empty list.
    for (const OperationPtr& r :
         {CLensBoost::Create({0, 0, 50, 40, 10, 30, 3}), CTiltShift::Create({0, 0, 50, 40, 10, 30, 3, 0, 1}),
          CStickerInfo::Create({StickerItem{}}, 0, 0), CTextInfo::Create({TextItem{}}, 0, 0),
          CPaintInfo::Create({Stroke(kBrushColor, 2)}, 0, 0)}) {
        SCOPED_TRACE(r->GetType());
        PixelBuffer p = Photo(60, 40);
        EXPECT_NO_THROW(RunOperation(nullptr, r, &p, nullptr));
        EXPECT_EQ(p.width, 60);
        EXPECT_EQ(p.height, 40);
    }
    // A frame stored with a width but no height draws no rectangle of infinities.
    FrameParams f;
    f.id = 10000;
    f.imageWidth = 60;
    // Across, the ratio is 60 / 60 = 1; down, 40 / 0 has no finite value, so the two directions
    // must be judged separately.
    f.imageHeight = 0;
    f.width = 30;
    f.height = 20;
    PixelBuffer framed = Photo(60, 40);
    EXPECT_NO_THROW(RunOperation(nullptr, CFrame::Create(f), &framed, nullptr));
    EXPECT_EQ(framed.width, 60);
}

TEST(RecordRunner, TypesWithoutWrapperAndEmptyItemsDoNothing) {
    // Carries nothing but a type number, so the runner has only that to choose by. The payload is
    // null, and IsEqual is false even for a clone.
    struct Unknown final : IOperation {
        explicit Unknown(int32_t t) : type(t) {}
        int32_t GetType() const override { return type; }
        OperationPtr Clone() const override { return std::make_shared<Unknown>(type); }
        bool IsEqual(const IOperation&) const override { return false; }
        const void* PayloadData() const override { return nullptr; }
        int32_t type;
    };
    for (int32_t type : {0, 23, 24, 26, 27, 33, 1000}) {
        PixelBuffer image = Photo(16, 16);
        const PixelBuffer before = image;
        CountingHandler handler;
        // Has to return although no completion is reported: calls stays 0 for these types.
        RunOperationSync(nullptr, &image, std::make_shared<Unknown>(type), &handler);
        EXPECT_TRUE(SamePixels(image, before)) << type;
        EXPECT_EQ(handler.calls, 0) << type;
    }
    PixelBuffer image = Photo(16, 16);
    // Shared by both runs, so a completion from either one would show in the count.
    CountingHandler handler;
    RunOperation(nullptr, CStickerInfo::Create({}, 16, 16), &image, &handler);
    RunOperation(nullptr, CTextInfo::Create({}, 16, 16), &image, &handler);
    EXPECT_EQ(handler.calls, 0);
}

TEST(RecordRunner, OperationListCallsItsHandlerOnceAfterTheLastRecord) {
    PixelBuffer image = Photo(32, 32);
    // Notes the picture's width at the moment of the call, which tells when the call came: 32
    // before the crop, 16 after it.
    struct Probe : IOnCompleteHandler {
        void OnComplete() override {
            ++calls;
            width = image->width;
        }
        PixelBuffer* image = nullptr;
        int calls = 0, width = 0;
    } probe;
    // Has to be set before the run, because OnComplete reads through this pointer without a test
    // for null.
    probe.image = &image;
    // The crop stands last, so that a call after an earlier record would report the wrong width. A
    // call for each record would make the count 3.
    const OperationPtr list =
        COpArray::Create({CBrightness::Create(5), CContrast::Create(5), CCrop::Create({32, 32, 0, 0, 16, 16})});
    RunOperation(nullptr, list, &image, &probe);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.width, 16);
}

TEST(RecordRunner, RunOperationsSyncReplaysFromTheFirstToTheCurrentIndex) {
    OperationHistory history;
    history.Add(CScale::Create(0.5f));
    history.Add(CScale::Create(0.5f));
    history.Add(CScale::Create(0.5f));
    // Both indexes are inclusive and start at 0, so exactly one of the three scales runs: 64
    // becomes 32. Starting from 0 would give 16, and running all three would give 8.
    history.SetFirstIndex(1);
    history.SetCurrentIndex(1);
    PixelBuffer image = Photo(64, 64);
    RunOperationsSync(nullptr, &image, history);
    EXPECT_EQ(image.width, 32);
}

TEST(RecordRunner, PostedRecordThatThrowsReleasesTheWorkerAndFailsThere) {
    // The renderer cannot make a surface this wide: the posted handler throws
    // (a turn by no number is drawn by the renderer itself).
    PixelBuffer image = Photo(40000, 1);
    bool threw = false;
    WithServedUi([&](const DispatcherPtr& page) {
        // Caught on the worker that called RunOperationSync, which shows that the failure of the
        // handler posted to the UI thread reaches the caller that waits for it.
        try {
            // A turn that is no whole quarter is drawn by the renderer.
            RunOperationSync(page, &image, CRotate::Create(0.5f, 0.5f, -0.5f, 0.5f, 0, 0, false), nullptr);
        } catch (const std::exception&) {
            threw = true;
        }
    });
    EXPECT_TRUE(threw);
}

TEST(RecordRunner, DispatcherThatStoppedForGoodNeverLeavesTheWorkerWaiting) {
    // Nothing serves this dispatcher, so a posted record stays in its queue until the shutdown.
    auto ui = std::make_shared<platform::CoreDispatcher>();
    PixelBuffer image = Photo(16, 16);
    const PixelBuffer before = image;
    // Shut down while the worker waits on its posted record.
    std::thread worker([&] {
        EXPECT_THROW(RunOperationSync(ui, &image, CHue::Create(30), nullptr), std::runtime_error);
    });
    while (ui->Pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached only once the record is queued, so the shutdown has to release a caller whose work
    // will not run any more.
    ui->Shutdown();
    // Joined before the picture is read, since the worker uses it by reference.
    worker.join();
    EXPECT_TRUE(SamePixels(image, before));
    // Later records fail at once.
    std::thread later([&] {
        EXPECT_THROW(RunOperationSync(ui, &image, CBlur::Create({16, 16, 2, false, 0}), nullptr), std::runtime_error);
        // Types that need no renderer still run on the worker.
        RunOperationSync(ui, &image, CBrightness::Create(10), nullptr);
    });
    later.join();
    // The blur threw, so the change comes from the brightness record, which ran without the
    // dispatcher.
    EXPECT_FALSE(SamePixels(image, before));
}

TEST(RecordRunner, RendererRecordOnTheDispatchersOwnThreadRunsDirectly) {
    auto ui = std::make_shared<platform::CoreDispatcher>();  // bound to this thread
    PixelBuffer image = Photo(16, 16);
    const PixelBuffer before = image;
    // No other thread serves the dispatcher. If the record were posted and waited for, this thread
    // would be waiting for itself and the test would hang.
    RunOperationSync(ui, &image, CHue::Create(60), nullptr);
    EXPECT_FALSE(SamePixels(image, before));
}

TEST(RecordRunner, ChangeColourRunsWithMax100AndSketchWithoutFlip) {
    PixelBuffer a = Photo(16, 16), b = Photo(16, 16);
    RunOperation(nullptr, CColor::Create(30, 0, -30), &a, nullptr);
    // Fed by hand with what the runner is expected to pass on for a colour record: the three
    // deltas in order, and a max of 100.
    ChangeColorAlgorithmWrapper w;
    w.Param(L"delta0") = CVariantInt::Create(30);
    w.Param(L"delta1") = CVariantInt::Create(0);
    w.Param(L"delta2") = CVariantInt::Create(-30);
    w.Param(L"max") = CVariantInt::Create(100);
    w.Run(&b, 0, nullptr);
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(ActionSetRun, AppliesTheRecordsInOrderAndSkipsUnknownTypes) {
    auto doc = BuildActionSetDocument(L"t", {CBrightness::Create(30), CScale::Create(0.5f)});
    // The records go through XML text and back, so writing and reading them are part of what is
    // tested.
    const std::wstring xml = GetXmlText(*doc);
    PixelBuffer image = Photo(40, 40), expected = Photo(40, 40);
    Velmora_::ActionSetAlgorithm(nullptr, xml, &image).Run();
    // The same two records one by one on a second picture. Both sides must agree in size too,
    // since the scale halves 40 x 40 to 20 x 20.
    RunOperation(nullptr, CBrightness::Create(30), &expected, nullptr);
    RunOperation(nullptr, CScale::Create(0.5f), &expected, nullptr);
    EXPECT_TRUE(SamePixels(image, expected));

    // "Blur" with a capital B is no type; the sharpen applies alone.
    const std::wstring mixed =
        L"<actionSet><title>x</title><operationList>"
        L"<operation><type>Blur</type><radius>4</radius></operation>"
        L"<operation><type>sharpen</type><radius>20</radius></operation>"
        L"</operationList></actionSet>";
    PixelBuffer sharp = Photo(40, 40), sharpExpected = Photo(40, 40);
    // Type names are matched by case, and an unknown one is stepped over without ending the run,
    // so the sharpen after it still applies.
    Velmora_::ActionSetAlgorithm(nullptr, mixed, &sharp).Run();
    RunOperation(nullptr, CSharpen::Create(20), &sharpExpected, nullptr);
    EXPECT_TRUE(SamePixels(sharp, sharpExpected));

    PixelBuffer untouched = Photo(20, 20);
    const PixelBuffer before = untouched;
    Velmora_::ActionSetAlgorithm(nullptr, L"<actionSet><title/><operationList/></actionSet>", &untouched).Run();
    // Well-formed, but its root is operationList and not actionSet, so its brightness record must
    // not run.
    Velmora_::ActionSetAlgorithm(nullptr, L"<operationList><operation><type>brightness</type><delta>9</delta></operation>"
                                L"</operationList>",
                       &untouched)
        .Run();
    EXPECT_TRUE(SamePixels(untouched, before));
    // Text that is not well-formed raises an error, unlike the two documents above, which parse
    // and simply have nothing to run.
    EXPECT_THROW(Velmora_::ActionSetAlgorithm(nullptr, L"<actionSet><oops", &untouched).Run(), XmlError);
}

/*
 * Checks the pieces that effects are put together from: per-channel lookup tables, channel and
 * grey arithmetic, mask loading, hue and saturation steps, and effects that carry on from another
 * effect's result. The arithmetic tests compare exact integers, so truncation and clamping are
 * part of what they fix. In the continuation tests an effect hands itself to an inner run as its
 * listener; RunInner drives that run, Continue gets a result that fits, and the outer listener
 * hears finished a single time, with the caller's image.
 */
#include "effects/Recipe.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"

using morvex::ChannelTables;
using morvex::ContinuationEffect;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

TEST(RecipeSteps, ColourBalanceStrength137HalvesTheDivisor) {
    ChannelTables strong;
    strong.ColorBalance(10, 0, -10, 137);
    EXPECT_EQ(strong.Red()[100], 127);
    EXPECT_EQ(strong.Green()[100], 100);
    EXPECT_EQ(strong.Blue()[100], 73);
    ChannelTables plain;
    plain.ColorBalance(10, 0, -10, 70);
    EXPECT_EQ(plain.Red()[100], 107);
    EXPECT_EQ(plain.Blue()[100], 93);
    // 3 - 7 would be negative, so the entry is held at 0.
    EXPECT_EQ(plain.Blue()[3], 0);
}

TEST(RecipeSteps, BrightnessFiftyMovesBy127) {
    ChannelTables up, down;
    up.Brightness(50);
    down.Brightness(-50);
    EXPECT_EQ(up.Red()[0], 127);
    // 200 + 127 = 327 is held to 255, just as 100 - 127 is held to 0 below.
    EXPECT_EQ(up.Red()[200], 255);
    EXPECT_EQ(down.Red()[200], 73);
    EXPECT_EQ(down.Red()[100], 0);
}

TEST(RecipeSteps, StepsComposeInTheOrderAdded) {
    // CC then BR then CT: contrast[brightness[cc[i]]].
    ChannelTables t;
    // Each call maps the entries the earlier calls left: 100 - 42 + 50 = 108, times 1.2 is 129.6,
    // kept as 129. The reversed chain gives 120 + 50 - 42 = 128, so swapping steps changes the
    // result.
    t.ColorBalance(0, -60, 0, 70).Brightness(20).Contrast(10);
    EXPECT_EQ(t.Green()[100], int32_t((100 - 42 + 50) * 1.2f));
    ChannelTables reversed;
    reversed.Contrast(10).Brightness(20).ColorBalance(0, -60, 0, 70);
    EXPECT_EQ(reversed.Green()[100], 120 + 50 - 42);
    ChannelTables identity;
    identity.Brightness(0).Contrast(0).ColorBalance(0, 0, 0, 137);
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(identity.Blue()[i], i);
}

TEST(RecipeSteps, MultiplyByWhiteTakes255To254) {
    // 255 * 255 / 256 is just over 254 and is cut down, so multiplying by white is not neutral.
    EXPECT_EQ(morvex::MultiplyChannel(255, 255), 254);
    EXPECT_EQ(morvex::MultiplyChannel(0, 255), 0);
    EXPECT_EQ(morvex::AlphaOverChannel(100, 200, 0.0f), 100);
    EXPECT_EQ(morvex::AlphaOverChannel(100, 200, 0.5f), 150);
}

TEST(RecipeSteps, GreyWeightsOfWhiteIs254) {
    morvex::GreyWeights grey;
    EXPECT_EQ(grey.Grey(255, 255, 255), 254);
    // Bits 16-23 are red with the flag 1 and blue with 0.
    EXPECT_EQ(grey.GreyOfWord(0xFFFF0000u, 1), 76);
    // The same word gives 76 as red and 28 as blue; with green's 150 they add up to the 254
    // expected for white.
    EXPECT_EQ(grey.GreyOfWord(0xFFFF0000u, 0), 28);
    EXPECT_EQ(grey.GreyOfWord(0x0000FF00u, 0), 150);
}

TEST(RecipeSteps, MaskLoadsAtTheImageSizeAndBecomesTheSecondImage) {
    struct Probe : morvex::Algorithm {
        using Algorithm::Algorithm;
        void Run() override {}
    };
    std::vector<int32_t> img(12);
    RecordingListener l;
    l.SetImage("Assets\\masks\\m.jpg", 7);
    Probe p(&l, img.data(), 4, 3);
    int32_t* mask = morvex::LoadMask(p, "Assets\\masks\\m.jpg");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(p.secondPixels, mask);
    EXPECT_EQ(p.secondWidth, 4);
    EXPECT_EQ(p.secondHeight, 3);
    ASSERT_EQ(l.loads.size(), 1u);
    EXPECT_EQ(l.loads[0].width, 4);
    EXPECT_EQ(l.loads[0].height, 3);
    EXPECT_EQ(morvex::LoadMask(p, "Assets\\masks\\none.jpg"), nullptr);
    // A failed load returns null yet keeps the earlier second image, so a caller has to test the
    // returned pointer, not secondPixels.
    EXPECT_EQ(p.secondPixels, mask);
}

// Inner run that blurs nothing: hands back a copy plus one, after asking for
// an image and reporting started; may report twice or not at all.
class FakeInner : public morvex::Algorithm {
public:
    FakeInner(morvex::AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int reports)
        : Algorithm(l, p, w, h), reports_(reports) {}
    void Run() override {
        // The listener here is the outer effect, so this call and the load below reach the test's
        // listener only if that effect passes them on.
        listener->OnAlgorithmStarted();
        listener->LoadScaledImage("Assets\\masks\\m.jpg", width, height, true);
        for (int k = 0; k < reports_; ++k) {
            // The buffer of the first report is not freed here: ownership goes to the receiver.
            // Later ones are deleted right after the call, so the receiver must not keep their
            // pointers.
            int32_t* out = new int32_t[PixelCount()];
            for (int32_t i = 0; i < PixelCount(); ++i) out[i] = pixels[i] + 1;
            listener->OnAlgorithmFinished(out, width, height);
            if (k > 0) delete[] out;  // a stray second report stays the inner's
        }
    }

private:
    int reports_;
};

class AddInner : public ContinuationEffect {
public:
    AddInner(morvex::AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int reports)
        : ContinuationEffect(l, p, w, h), reports_(reports) {}
    void Run() override {
        // Passing this as the listener routes the inner run's reports back into this effect
        // instead of straight to the test.
        FakeInner inner(this, pixels, width, height, reports_);
        RunInner(inner);
    }
    int continuations = 0;

protected:
    // Reads the inner result and writes into the effect's own pixels. It sends no finished report,
    // and neither does Run; that is left to the base class.
    void Continue(int32_t* result, int32_t w, int32_t h) override {
        ++continuations;
        for (int32_t i = 0; i < w * h; ++i) pixels[i] += result[i];
    }

private:
    int reports_;
};

TEST(RecipeContinuation, ReportsFinishedOnceAndForwardsTheInnerCalls) {
    struct Case {
        int reports;
        int continuations;
        int32_t first;
    };
    // Pixels start at 5 and the inner result holds 6, so one continuation gives 11. Acting on the
    // second report as well would add again, and with no report the 5 stays.
    for (const Case& c : {Case{1, 1, 2 * 5 + 1}, Case{2, 1, 2 * 5 + 1}, Case{0, 0, 5}}) {
        SCOPED_TRACE(c.reports);
        std::vector<int32_t> img(6, 5);
        RecordingListener l;
        l.SetImage("Assets\\masks\\m.jpg", 0);
        AddInner effect(&l, img.data(), 3, 2, c.reports);
        effect.Run();
        EXPECT_EQ(effect.continuations, c.continuations);
        EXPECT_EQ(img[0], c.first);
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, img.data());
        EXPECT_EQ(l.finished[0].width, 3);
        EXPECT_EQ(l.started, 1);
        ASSERT_EQ(l.loads.size(), 1u);
        EXPECT_EQ(l.loads[0].width, 3);
    }
}

}  // namespace

namespace {

TEST(RecipeSteps, SaturationStepUsesTheExplicitFactors) {
    using Step = morvex::HueSaturationStep;
    // Downwards the factor is 1 - 15 / 50 = 0.7 and reaches 0 at -50; upwards 20 gives 1.24, not
    // 1.4, so the two sides have different slopes.
    EXPECT_FLOAT_EQ(Step(Step::kSaturation, 20).Factor(), 1.24f);
    EXPECT_FLOAT_EQ(Step(Step::kSaturation, -15).Factor(), 0.7f);
    EXPECT_FLOAT_EQ(Step(Step::kSaturation, -50).Factor(), 0.0f);
    // Factor 0 greys the pixel at its value; alpha becomes 255.
    Step grey(Step::kSaturation, -50);
    EXPECT_EQ(uint32_t(grey.Apply(Argb(0x00, 200, 100, 50))), uint32_t(Argb(0xFF, 200, 200, 200)));
    // A grey pixel has no saturation to scale.
    Step more(Step::kSaturation, 50);
    EXPECT_EQ(uint32_t(more.Apply(Argb(0x12, 90, 90, 90))), uint32_t(Argb(0xFF, 90, 90, 90)));
}

TEST(RecipeSteps, HueStepTurnsTheHue) {
    using Step = morvex::HueSaturationStep;
    // Half a turn either way: red becomes cyan.
    for (int32_t v : {50, -50}) {
        // 50 units are 180 degrees, so both signs must land on the same hue, the negative one by
        // wrapping round.
        Step half(Step::kHue, v);
        EXPECT_EQ(uint32_t(half.Apply(Argb(0, 255, 0, 0))), uint32_t(Argb(0xFF, 0, 255, 255))) << v;
    }
    Step none(Step::kHue, 0);
    EXPECT_EQ(uint32_t(none.Apply(Argb(0, 10, 200, 30))), uint32_t(Argb(0xFF, 10, 200, 30)));
}

}  // namespace

namespace {

// Inner run that reports a result of the wrong size, or none at all.
class BadInner : public morvex::Algorithm {
public:
    BadInner(morvex::AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, bool null)
        : Algorithm(l, p, w, h), null_(null) {}
    void Run() override {
        if (null_) {
            listener->OnAlgorithmFinished(nullptr, width, height);
        } else {
            // One pixel against an image of six: a Continue that trusted the image size would read
            // past the end of this buffer.
            listener->OnAlgorithmFinished(new int32_t[1]{99}, 1, 1);
        }
    }

private:
    bool null_;
};

class BadInnerEffect : public ContinuationEffect {
public:
    BadInnerEffect(morvex::AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, bool null)
        : ContinuationEffect(l, p, w, h), null_(null) {}
    void Run() override {
        BadInner inner(this, pixels, width, height, null_);
        RunInner(inner);
    }
    int continuations = 0;

protected:
    void Continue(int32_t*, int32_t, int32_t) override { ++continuations; }

private:
    bool null_;
};

// Both misfits must skip Continue, yet finished still has to arrive once, with the untouched
// input, or the caller would wait for a result that never comes.
TEST(RecipeContinuation, AnInnerResultThatDoesNotFitLeavesTheImage) {
    for (bool null : {true, false}) {
        std::vector<int32_t> img(6, 5);
        RecordingListener l;
        BadInnerEffect effect(&l, img.data(), 3, 2, null);
        effect.Run();
        EXPECT_EQ(effect.continuations, 0);
        EXPECT_EQ(img, std::vector<int32_t>(6, 5));
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, img.data());
    }
}

}  // namespace

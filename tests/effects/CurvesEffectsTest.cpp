/*
 * Checks the curve effects in two ways: as a table of data and as pictures. For the table, each
 * member is boiled down to a short text and compared with a list written by hand. For the
 * pictures, effects run in place over small images while a recording listener supplies the mask
 * and counts the reports. Where exact pixels are expected, they are rebuilt from the same curve
 * tables, so those tests check how the stages are chained and not the curve arithmetic itself.
 */
#include "effects/CurvesEffects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"
#include "imagecore/LookupTables.h"

using morvex::CurvesEffects;
using morvex::CurvesMember;
using morvex::CurvesPreStep;
using morvex::CurvesStage;
using morvex::CurvesTail;
using testsupport::RecordingListener;

namespace {

// "R<points>(first)(last)" per channel, "-" for an untouched channel.
std::string Channel(char name, const std::vector<int32_t>& p) {
    if (p.empty()) return std::string(1, name) + "-";
    char buf[64];
    // The list is flat, x then y, so it holds size / 2 points and its last two numbers are the
    // last point. {0,0, 97,148, 255,255} for red gives R3(0,0)(255,255); the middle point doesn't
    // show.
    std::snprintf(buf, sizeof buf, "%c%zu(%d,%d)(%d,%d)", name, p.size() / 2, p[0], p[1], p[p.size() - 2],
                  p[p.size() - 1]);
    return buf;
}

// Stages are joined with " > " in the order they are stored, and the tail follows after " | ". A
// pre-step stands before the curves of its own stage. The format has to match kExpected to the
// character, spaces included.
std::string Summary(const CurvesMember& m) {
    std::string s;
    for (const CurvesStage& st : m.stages) {
        if (!s.empty()) s += " > ";
        // A frame stage is described by its colour and factor alone; the continue keeps empty
        // curves out of the text.
        if (st.frame) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "F%08X/%.2f", uint32_t(st.frameColour), st.frameFactor);
            s += buf;
            continue;
        }
        switch (st.pre) {
            case CurvesPreStep::Contrast: s += "CT" + std::to_string(st.preValue) + " "; break;
            case CurvesPreStep::Saturation: s += "HS" + std::to_string(st.preValue) + " "; break;
            case CurvesPreStep::Grey: s += "GS "; break;
            case CurvesPreStep::None: break;
        }
        s += Channel('R', st.red) + " " + Channel('G', st.green) + " " + Channel('B', st.blue);
    }
    switch (m.tail) {
        case CurvesTail::MaskMultiply: s += " | mask"; break;
        case CurvesTail::Toning: {
            char buf[64];
            std::snprintf(buf, sizeof buf, " | T(%.2f,%d,%d,%d)", m.toning.tone, m.toning.red, m.toning.green,
                          m.toning.blue);
            s += buf;
            break;
        }
        case CurvesTail::Saturation: s += " | HS" + std::to_string(m.tailValue); break;
        // This tail adds no text, so a summary without a bar means the member ends after its
        // stages.
        case CurvesTail::Report: break;
    }
    return s;
}

// The member table written out by hand: point counts, first and last point
// of every curve, pre-steps, frames and tails. 130's first x is ours (16).
const std::map<int32_t, std::string> kExpected = {
    {101, "CT10 R3(0,0)(240,255) G4(0,0)(255,255) B4(0,50)(255,231) | T(0.35,23,0,-60)"},
    {102, "CT10 R3(0,0)(219,255) G3(0,0)(219,255) B3(0,0)(219,255) > R- G4(0,0)(255,255) B2(0,56)(255,235)"
          " | T(0.10,35,27,-39)"},
    {103, "CT14 R3(0,0)(223,255) G4(0,0)(255,255) B2(0,23)(255,235) | mask"},
    {104, "CT13 R3(0,0)(225,255) G4(0,0)(255,255) B2(0,23)(255,244) | T(0.50,35,27,-39)"},
    {105, "CT13 R3(0,0)(220,255) G4(0,0)(255,255) B2(0,23)(255,229) | T(0.50,35,27,-39)"},
    {106, "R3(0,58)(255,255) G4(0,0)(255,214) B3(0,0)(241,147)"},
    {107, "R3(43,3)(255,226) G3(0,0)(255,255) B3(0,45)(240,167)"},
    {108, "R3(30,29)(255,255) G3(30,29)(255,255) B3(30,29)(255,255) > R4(0,0)(255,255) G4(0,0)(255,255)"
          " B3(0,24)(253,232)"},
    {109, "R3(0,97)(255,255) G4(0,0)(255,255) B2(0,0)(178,162)"},
    {110, "R4(33,0)(255,255) G5(0,0)(255,255) B3(0,0)(252,137)"},
    {111, "R3(0,0)(255,255) G3(14,0)(255,255) B3(32,0)(255,255) > R2(14,0)(255,255) G2(14,0)(255,255)"
          " B2(14,0)(255,255)"},
    {112, "R4(0,30)(255,255) G- B3(0,0)(255,220)"},
    {113, "HS-40 R4(0,0)(255,255) G4(0,0)(255,255) B2(33,38)(255,243)"},
    {114, "R3(0,0)(255,255) G3(0,0)(255,255) B3(0,0)(255,255)"},
    {115, "R3(0,0)(255,255) G- B- > R3(0,0)(255,255) G3(0,0)(255,255) B3(0,0)(255,255)"},
    {116, "R4(0,0)(255,255) G- B- > R3(0,0)(224,255) G3(0,0)(224,255) B3(0,0)(224,255)"},
    {117, "R3(23,0)(255,255) G4(0,0)(255,255) B- > R2(61,0)(255,255) G2(61,0)(255,255) B2(61,0)(255,255)"},
    {118, "R3(33,0)(255,255) G2(10,0)(255,255) B2(0,0)(207,194) > R3(0,0)(255,255) G3(0,0)(255,255)"
          " B3(0,0)(255,255) > FFF162A3B/3.00"},
    {119, "R3(0,58)(255,255) G4(0,0)(255,214) B3(0,0)(241,147) > R3(0,0)(255,255) G- B-"},
    {120, "R- G- B3(0,0)(255,255) > R3(23,0)(255,255) G3(23,0)(255,255) B3(23,0)(255,255)"},
    {121, "R3(0,0)(181,212) G3(0,0)(176,209) B- > R4(0,0)(255,255) G4(0,0)(255,255) B4(0,0)(255,255)"},
    {122, "R3(54,0)(255,255) G3(54,0)(255,255) B3(54,0)(255,255)"},
    {123, "R4(0,0)(255,255) G4(0,0)(255,255) B- > R4(0,0)(255,255) G4(0,0)(255,255) B4(0,0)(255,255) | HS-30"},
    {124, "R3(0,0)(255,255) G4(0,0)(255,255) B3(0,0)(255,255) > R3(0,0)(255,255) G3(0,0)(255,255)"
          " B3(0,0)(255,255) | HS-20"},
    {125, "R5(0,0)(255,255) G4(0,44)(255,255) B3(0,83)(255,254) > R4(0,0)(255,255) G4(0,0)(255,255)"
          " B3(15,22)(255,226) > R3(11,32)(255,167) G3(0,0)(255,211) B3(24,39)(212,231) > R3(20,0)(255,255)"
          " G3(20,0)(255,255) B3(20,0)(255,255) > HS-26 R4(0,0)(255,255) G- B- > R3(53,0)(255,255)"
          " G3(53,0)(255,255) B3(53,0)(255,255) > FFF00042D/3.00"},
    {126, "HS-40 R4(0,0)(255,255) G4(0,0)(255,255) B2(33,38)(255,243) > R3(0,98)(255,255) G4(0,0)(255,255)"
          " B2(0,0)(178,162)"},
    {127, "HS-50 R4(0,30)(255,25) G- B3(0,0)(255,220) > FFF2B2925/2.25"},
    {128, "HS-40 R3(0,0)(189,209) G4(0,0)(255,255) B3(0,0)(255,242) > R3(0,0)(255,255) G- B- > R3(0,0)(255,255)"
          " G3(0,0)(255,255) B3(0,0)(255,255)"},
    {129, "GS R4(9,0)(255,255) G4(9,0)(255,255) B4(9,0)(255,255)"},
    {130, "GS R3(16,0)(229,255) G3(16,0)(229,255) B3(16,0)(229,255)"},
    {131, "GS R3(56,44)(217,255) G3(56,44)(217,255) B3(56,44)(217,255) > FFF2C2C2C/1.80"},
    {132, "GS R3(0,0)(255,255) G3(0,0)(255,255) B3(0,0)(255,255)"},
};

// Prints nothing while the table is whole.
TEST(CurvesEffectsTable, MatchesTheMemberListing) {
    // Equal sizes together with the lookup of each listed id below also catch a member that was
    // added but not listed.
    ASSERT_EQ(morvex::CurvesMembers().size(), kExpected.size());
    size_t points = 0;
    for (const auto& [id, expected] : kExpected) {
        const CurvesMember* m = morvex::FindCurvesMember(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(Summary(*m), expected) << "id " << id;
        for (const CurvesStage& st : m->stages) {
            // A curve shared by all three channels counts once, so a shared 3-point list adds 3
            // and not 9. This catches what Summary can't show: a middle point changed in just one
            // channel of a shared curve would raise the total by 6.
            const bool rgb = st.red == st.green && st.green == st.blue;
            points += (rgb ? st.red.size() : st.red.size() + st.green.size() + st.blue.size()) / 2;
        }
    }
    // 298 listed points, plus the first stages that 119 and 126 repeat (10 each).
    EXPECT_EQ(points, 318u);
    // Neither levelTables nor toning.grey appears in the summary text, so they are checked here on
    // their own.
    EXPECT_TRUE(morvex::FindCurvesMember(114)->levelTables);
    EXPECT_EQ(morvex::FindCurvesMember(101)->toning.grey, 0.05f);
    EXPECT_EQ(morvex::FindCurvesMember(104)->toning.grey, 0.0f) << "104 has no second fade";
    EXPECT_EQ(morvex::FindCurvesMember(133), nullptr);
}

// Runs one member to its end inside the constructor and keeps the picture and the reports for the
// test to look at. The effect works directly on img and is gone when the constructor returns. The
// listener records the address of img's pixels, so a copy of this struct would no longer match its
// own reports.
struct CurvesRun {
    std::vector<int32_t> img;
    RecordingListener listener;

    CurvesRun(int32_t id, int32_t w, int32_t h, std::vector<int32_t> start, int32_t value = 0) : img(std::move(start)) {
        // The mask is set for all ids, also for those that don't ask for it, so one constructor
        // serves the whole table.
        listener.SetImage(morvex::kCurvesMask, testsupport::Argb(255, 200, 180, 160));
        CurvesEffects effect(&listener, img.data(), w, h, id, value);
        effect.Run();
    }
};

TEST(CurvesEffects, EveryMemberReportsFinishedOnceWithItsOwnBuffer) {
    const int32_t w = 24, h = 16;
    for (int32_t id = 101; id <= 132; ++id) {
        SCOPED_TRACE(id);
        CurvesRun r(id, w, h, testsupport::MakePhoto(w, h));
        ASSERT_EQ(r.listener.finished.size(), 1u);
        EXPECT_EQ(r.listener.finished[0].pixels, r.img.data());
        // Ids 101 to 105 are the ones with a mask or toning tail in the table, and each loads the
        // mask once. The saturation tails of 123 and 124 need no image.
        const bool masked = id <= 105;
        EXPECT_EQ(r.listener.loads.size(), masked ? 1u : 0u);
    }
}

TEST(CurvesEffects, IdOutsideTheTableRunsNothing) {
    std::vector<int32_t> img = testsupport::MakePhoto(4, 4);
    const auto before = img;
    RecordingListener listener;
    CurvesEffects effect(&listener, img.data(), 4, 4, 133, 0);
    effect.Run();
    // An unknown id is not reported as finished, so a caller can't wait for that report.
    EXPECT_TRUE(listener.finished.empty());
    EXPECT_EQ(img, before);
}

TEST(CurvesEffects, Member112LeavesGreenUnchanged) {
    const int32_t w = 32, h = 20;
    const auto photo = testsupport::MakePhoto(w, h);
    CurvesRun r(112, w, h, photo);
    bool changed = false;
    for (size_t i = 0; i < photo.size(); ++i) {
        EXPECT_EQ((r.img[i] >> 8) & 0xFF, (photo[i] >> 8) & 0xFF);
        // Without this the test would also pass if the effect did nothing at all.
        changed |= r.img[i] != photo[i];
    }
    EXPECT_TRUE(changed);
}

TEST(CurvesEffects, Member118FramesTheCornersOfAWideImage) {
    const int32_t w = 1000, h = 800;
    // A flat picture leaves one colour outside the frame, so a pixel that differs from the frame
    // colour must lie outside the border.
    CurvesRun r(118, w, h, std::vector<int32_t>(size_t(w) * h, testsupport::Argb(255, 120, 130, 140)));
    const int32_t frame = int32_t(0xFF162A3Bu);
    EXPECT_EQ(r.img[0], frame);
    EXPECT_EQ(r.img[size_t(w) * h - 1], frame);
    EXPECT_EQ(r.img[w - 1], frame);
    // Border width int(800 * 3 / 100) = 24.
    EXPECT_EQ(r.img[size_t(23) * w + 500], frame);
    EXPECT_NE(r.img[size_t(24) * w + 500], frame);
    EXPECT_NE(r.img[size_t(400) * w + 500], frame);
    EXPECT_EQ(r.listener.finished.size(), 1u);
}

TEST(CurvesEffects, GreyMembersGiveGrey) {
    const int32_t w = 32, h = 20;
    for (int32_t id : {129, 130, 132}) {
        SCOPED_TRACE(id);
        CurvesRun r(id, w, h, testsupport::MakePhoto(w, h));
        for (int32_t v : r.img) {
            // The grey pre-step makes the channels equal, and they stay equal as long as the three
            // curves after it are the same.
            EXPECT_EQ((v >> 16) & 0xFF, v & 0xFF);
            EXPECT_EQ((v >> 8) & 0xFF, v & 0xFF);
        }
    }
}

// The members that share a first stage give the same picture after it; the
// longer one then runs its second curves over that picture.
TEST(CurvesEffects, SharedFirstStages) {
    struct Pair {
        int32_t base, longer;
    };
    const int32_t w = 24, h = 16;
    const auto photo = testsupport::MakePhoto(w, h);
    for (const Pair& p : {Pair{106, 119}, Pair{113, 126}}) {
        SCOPED_TRACE(p.longer);
        const CurvesMember* a = morvex::FindCurvesMember(p.base);
        const CurvesMember* b = morvex::FindCurvesMember(p.longer);
        // This one must stop the test, because stages[1] is read below.
        ASSERT_EQ(b->stages.size(), 2u);
        EXPECT_EQ(a->stages.size(), 1u);
        // The base member has no tail, so its whole summary must be the opening of the longer
        // one's.
        EXPECT_EQ(Summary(*a), Summary(*b).substr(0, Summary(*a).size()));

        const CurvesStage& second = b->stages[1];
        // Curves takes the points of all channels in one array, red first, then green and blue,
        // with the counts telling where each channel ends. The counts are numbers in the list, not
        // points: the second stage of 126 has 3, 4 and 2 points and so passes 6, 8 and 4.
        std::vector<int32_t> points = second.red;
        points.insert(points.end(), second.green.begin(), second.green.end());
        points.insert(points.end(), second.blue.begin(), second.blue.end());
        const int32_t counts[] = {int32_t(second.red.size()), int32_t(second.green.size()),
                                  int32_t(second.blue.size())};
        const morvex::Curves curves(points.data(), counts);
        // A channel without points passes its value through. In the second stage of 119 that holds
        // for green and blue, so just red goes through a table.
        auto map = [&](int c, int32_t v) { return counts[c] ? curves.tables[c][v] : v; };
        CurvesRun base(p.base, w, h, photo);
        CurvesRun longer(p.longer, w, h, photo);
        // The input of the expected value is the finished picture of the base member, not the
        // photo. That shows the second stage works on the first one's output.
        for (size_t i = 0; i < photo.size(); ++i) {
            const uint32_t v = uint32_t(base.img[i]);
            const int32_t expected =
                testsupport::Argb(255, map(0, (v >> 16) & 0xFF), map(1, (v >> 8) & 0xFF), map(2, v & 0xFF));
            ASSERT_EQ(longer.img[i], expected) << i;
        }
    }
}

TEST(CurvesEffects, Member114FollowsTheLevel) {
    const int32_t w = 24, h = 16;
    const auto photo = testsupport::MakePhoto(w, h);
    CurvesRun low(114, w, h, photo, -50), zero(114, w, h, photo, 0), high(114, w, h, photo, 50);
    EXPECT_NE(low.img, zero.img);
    EXPECT_NE(high.img, zero.img);
    // At level 0 the signed-level tables leave the curve alone.
    const int32_t points[] = {0, 0, 97, 148, 255, 255, 0, 0, 97, 148, 255, 255, 0, 0, 97, 148, 255, 255};
    const int32_t counts[] = {6, 6, 6};
    morvex::Curves curve(points, counts);
    int32_t t[3][256];
    // The curve's tables go into t as starting values for BuildLevelTables, and the expected
    // pixels are then read from t. The curve has to be applied before the level, as in the effect.
    for (int c = 0; c < 3; ++c) std::copy(curve.tables[c], curve.tables[c] + 256, t[c]);
    morvex::BuildLevelTables(t[0], t[1], t[2], 0, false);
    for (size_t i = 0; i < photo.size(); ++i) {
        const uint32_t v = uint32_t(photo[i]);
        ASSERT_EQ(zero.img[i], testsupport::Argb(255, t[0][(v >> 16) & 0xFF], t[1][(v >> 8) & 0xFF], t[2][v & 0xFF]));
    }
}

TEST(CurvesEffects, MaskTailsMultiplyTheMaskIn) {
    const int32_t w = 16, h = 8;
    const auto photo = testsupport::MakePhoto(w, h);
    // A black paper turns the mask and toning members black.
    for (int32_t id : {101, 103, 104}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = photo;
        RecordingListener listener;
        listener.SetImage(morvex::kCurvesMask, testsupport::Argb(255, 0, 0, 0));
        CurvesEffects effect(&listener, img.data(), w, h, id, 0);
        effect.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        if (id == 101) {
            // Toning with a second fade keeps 5 % of the grey.
            for (int32_t v : img) EXPECT_LE(v & 0xFF, 13);
        } else {
            for (int32_t v : img) EXPECT_EQ(uint32_t(v), 0xFF000000u);
        }
    }
}

TEST(CurvesEffects, MissingPaperLeavesThePictureAndReportsOnce) {
    const int32_t w = 16, h = 8;
    const auto photo = testsupport::MakePhoto(w, h);
    for (int32_t id = 101; id <= 105; ++id) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = photo;
        // No mask is set on this listener. The curves stand before the tail in the table, yet the
        // picture must come back equal to the photo, so their result must not be left in it
        // either. The finished report still has to arrive, once.
        RecordingListener listener;
        CurvesEffects effect(&listener, img.data(), w, h, id, 0);
        effect.Run();
        ASSERT_EQ(listener.finished.size(), 1u);
        EXPECT_EQ(img, photo);
    }
}

// Reports that arrive after the chain has ended go nowhere.
TEST(CurvesEffects, LateReportsAreIgnored) {
    const int32_t w = 8, h = 8;
    std::vector<int32_t> img = testsupport::MakePhoto(w, h);
    RecordingListener listener;
    CurvesEffects effect(&listener, img.data(), w, h, 125, 0);
    effect.Run();
    // Member 125 has seven stages, the longest chain in the table, and step ends at 6, the index
    // of the last one counted from 0.
    EXPECT_EQ(effect.step, 6);
    const auto after = img;
    // Imitates one more report from an inner step. It must neither start another stage nor be
    // passed on, so both the report count and the pixels stay as they were.
    effect.OnAlgorithmFinished(img.data(), w, h);
    EXPECT_EQ(listener.finished.size(), 1u);
    EXPECT_EQ(img, after);
}

}  // namespace

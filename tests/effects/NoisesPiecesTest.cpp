/*
 * Checks how overlay pieces are requested, placed, mirrored, clipped and mixed into a picture,
 * first through direct DrawPieceAt and BlendPieceAt calls and then through whole runs selected by
 * id. A test prepares a PatternListener with the files it should serve, hands it to a
 * NoisesAlgorithm together with a pixel buffer, and then compares the recorded requests and the
 * buffer, which is changed in place. A path with no word, pattern or default stands for a missing
 * file. Where a params array is passed, it holds the strength first and the mirror bits second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoisesTestSupport.h"
#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/NoisesAlgorithm.h"
#include "imagecore/BlendOperation.h"

using morvex::NoisesAlgorithm;
using Place = morvex::NoisesAlgorithm::Place;
using testsupport::Argb;
using testsupport::PatternListener;
namespace blendf = morvex::blendf;

namespace {

// Pixels with alpha 0xFF are negative as int32_t, so they are made unsigned before being shifted
// or compared with an unsigned expectation.
uint32_t U(int32_t v) { return uint32_t(v); }
const int32_t kRed = Argb(0xFF, 255, 0, 0);
const int32_t kBack = Argb(0xFF, 10, 20, 30);

// The rectangle of changed pixels, or {-1, ...} when none changed.
struct Rect {
    // Both corners are inclusive: a 4 x 3 piece at the origin gives {0, 0, 3, 2}.
    int32_t x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    bool operator==(const Rect&) const = default;
};
// Finds the bounds by comparing every pixel with back, so a piece pixel equal to back would go
// unseen. The callers' piece has to be a solid colour that differs from the background.
Rect Changed(const std::vector<int32_t>& img, int32_t w, int32_t h, int32_t back) {
    Rect r;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (img[y * w + x] != back) {
                // A later row may begin further left than the first changed one, so x0 can still
                // shrink after it is set.
                if (r.x0 < 0 || x < r.x0) r.x0 = x;
                if (r.y0 < 0 || y < r.y0) r.y0 = y;
                r.x1 = std::max(r.x1, x);
                r.y1 = std::max(r.y1, y);
            }
    return r;
}

// Each place with each pair of mirror bits: the request and where the
// delivered piece lands. Picture 20 x 12; the loader delivers 4 x 3.
TEST(NoisesPieces, PlacementTable) {
    const int32_t W = 20, H = 12, w = 4, h = 3;
    struct Case {
        // One row per place. The request must not depend on the mirror bits, so it is held once,
        // while the landing position is listed for each of the four flip values.
        Place place;
        int32_t reqW, reqH;  // p = -683
        int32_t x[4], y[4];  // by flip bits 0, 1, 2, 3
    };
    // The offsets that put a piece flush with the right and bottom borders, here 16 and 9. A
    // centred piece starts at 16 >> 1 = 8, which mirroring leaves alone, and only bit 2 moves it
    // from y = 9 to y = 0.
    const int32_t fx = W - w, fy = H - h;
    const Case cases[] = {
        {Place::Top, W, -1, {0, fx, 0, fx}, {0, 0, fy, fy}},
        {Place::Bottom, W, -1, {0, fx, 0, fx}, {fy, fy, 0, 0}},
        {Place::Left, -1, H, {0, fx, 0, fx}, {0, 0, fy, fy}},
        {Place::Right, -1, H, {fx, 0, fx, 0}, {0, 0, fy, fy}},
        {Place::TopLeft, H, -683, {0, fx, 0, fx}, {0, 0, fy, fy}},
        {Place::TopRight, H, -683, {fx, 0, fx, 0}, {0, 0, fy, fy}},
        {Place::BottomLeft, H, -683, {0, fx, 0, fx}, {fy, fy, 0, 0}},
        {Place::BottomRight, H, -683, {fx, 0, fx, 0}, {fy, fy, 0, 0}},
        {Place::BottomCentre, H, -683, {fx >> 1, fx >> 1, fx >> 1, fx >> 1}, {fy, fy, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int32_t flip = 0; flip < 4; ++flip) {
            SCOPED_TRACE(testing::Message() << "place " << int(c.place) << " flip " << flip);
            std::vector<int32_t> img(W * H, kBack);
            PatternListener l;
            l.SetWord("piece", kRed);
            l.SetSize("piece", w, h);
            const int32_t params[2] = {50, flip};
            // Run is not called here, so the single request and the changed pixels come from
            // DrawPieceAt alone.
            NoisesAlgorithm a(&l, img.data(), W, H, 1107, params);
            EXPECT_TRUE(a.DrawPieceAt(c.place, "piece"));
            ASSERT_EQ(l.requests.size(), 1u);
            EXPECT_TRUE(l.requests[0].fitted);
            EXPECT_TRUE(l.requests[0].flag);
            EXPECT_EQ(l.requests[0].width, c.reqW);
            EXPECT_EQ(l.requests[0].height, c.reqH);
            // The delivered size sets the rectangle, not the size asked for. Top right with flip 1
            // lands at x = 0, giving {0, 0, 3, 2}.
            const Rect want{c.x[flip], c.y[flip], c.x[flip] + w - 1, c.y[flip] + h - 1};
            EXPECT_EQ(Changed(img, W, H, kBack), want);
        }
    }
}

// Flip bit 1 moves a top-left corner to the top-right and draws it mirrored.
TEST(NoisesPieces, MirroredPictureGetsAMirroredPiece) {
    const int32_t W = 10, H = 6, w = 3, h = 2;
    std::vector<int32_t> img(W * H, kBack);
    PatternListener l;
    // A pattern that varies by position is needed here, since a solid word would look the same
    // mirrored or not. The piece covers x = 7..9, and column 7 must show the piece's column 2.
    l.Set("c", testsupport::Texel);
    l.SetSize("c", w, h);
    const int32_t params[2] = {50, 1};
    NoisesAlgorithm a(&l, img.data(), W, H, 1107, params);
    a.DrawPieceAt(Place::TopLeft, "c");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            EXPECT_EQ(U(img[y * W + W - w + x]), U(testsupport::Texel(w - 1 - x, y, w, h)));
}

// The weight of a drawn pixel is its own alpha times the strength, where -50..50 maps to 0..1.
// Four pixels cover the cases: transparent, opaque, half transparent and a second opaque one that
// must vanish at strength -50.
TEST(NoisesPieces, AlphaRuleByStrength) {
    const int32_t p = Argb(0xFF, 200, 100, 0);
    const int32_t pieces[4] = {Argb(0, 1, 2, 3), Argb(255, 0, 50, 250), Argb(128, 0, 50, 250), Argb(255, 9, 9, 9)};
    for (int32_t s : {50, 0, -50}) {
        SCOPED_TRACE(s);
        std::vector<int32_t> img(4, p);
        PatternListener l;
        l.Set("p", [&](int32_t x, int32_t, int32_t, int32_t) { return pieces[x]; });
        l.SetSize("p", 4, 1);
        const int32_t params[2] = {s, 0};
        NoisesAlgorithm a(&l, img.data(), 4, 1, 1107, params);
        a.DrawPieceAt(Place::TopLeft, "p");
        // Strength 0 gives 0.5, so the opaque piece pixel (0, 50, 250) over (200, 100, 0) becomes
        // (100, 75, 125).
        const float k = s == 50 ? 1.0f : float(s + 50) / 100.0f;
        // Each channel is truncated after the two float products are added, and the result is
        // opaque whatever the piece's alpha. The expectation is compared exactly, so rounding
        // instead would break it.
        const auto mix = [&](int32_t t, float weight) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8)
                out |= uint32_t(int32_t(float((U(t) >> shift) & 0xFF) * weight + float((U(p) >> shift) & 0xFF) * (1.0f - weight)))
                       << shift;
            return out;
        };
        // Alpha 0 leaves the picture's pixel as it was at every strength, even though the piece
        // carries colour there.
        EXPECT_EQ(U(img[0]), U(p));
        EXPECT_EQ(U(img[1]), s == 50 ? U(pieces[1]) : mix(pieces[1], k));
        // Alpha 128 weighs 128 / 255, about 0.502, at full strength and about 0.251 at strength 0.
        // The order of the float operations matters because the truncated results must agree
        // exactly.
        const float a128 = s == 50 ? 128 / 255.0f : float(s + 50) * (128 / 255.0f) / 100.0f;
        EXPECT_EQ(U(img[2]), mix(pieces[2], a128));
        if (s == -50) {
            EXPECT_EQ(U(img[3]), U(p));
        }
    }
}

// The piece has alpha 0 and must still be blended in full at strength 50, unlike in DrawPieceAt,
// where such a pixel is skipped. At strength 0 the Screen result and the old channel are mixed
// half and half through the OpacityHelper tables.
TEST(NoisesPieces, BlendPieceIgnoresAlphaAndFadesByStrength) {
    const int32_t p = Argb(0xFF, 200, 100, 0), t = Argb(0, 40, 140, 240);
    for (int32_t s : {50, 0}) {
        int32_t img[1] = {p};
        PatternListener l;
        l.SetWord("p", t);
        l.SetSize("p", 1, 1);
        const int32_t params[2] = {s, 0};
        NoisesAlgorithm a(&l, img, 1, 1, 1184, params);
        morvex::ScreenHelper screen;
        a.BlendPieceAt(Place::BottomRight, "p", &screen);
        morvex::OpacityHelper half(0.5f);
        uint32_t want = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int32_t pc = (U(p) >> shift) & 0xFF, b = blendf::Screen(pc, (U(t) >> shift) & 0xFF);
            want |= uint32_t(s == 50 ? b : half.mixed[b] + half.unmixed[pc]) << shift;
        }
        EXPECT_EQ(U(img[0]), want) << s;
    }
}

// A piece larger than the picture is clipped at the border on every side.
TEST(NoisesPieces, LargePiecesAreClipped) {
    const int32_t W = 5, H = 4;
    for (Place place : {Place::TopLeft, Place::BottomRight, Place::BottomCentre, Place::Right}) {
        for (int32_t flip : {0, 3}) {
            // Eight words before and after the 20 picture pixels catch a write that runs past
            // either end. A 9 x 7 piece set flush right and bottom starts at (-4, -3), so the
            // overhang falls on the left and top as well.
            std::vector<int32_t> canvas(W * H + 16, kBack);
            int32_t* img = canvas.data() + 8;  // guard words either side
            PatternListener l;
            l.SetWord("big", kRed);
            l.SetSize("big", 9, 7);
            const int32_t params[2] = {50, flip};
            NoisesAlgorithm a(&l, img, W, H, 1107, params);
            a.DrawPieceAt(place, "big");
            morvex::MultiplyHelper m;
            // The bottom centre is drawn only.
            const bool blended = place != Place::BottomCentre;
            // This blends over the red that DrawPieceAt has just laid, so the red channel becomes
            // Multiply(255, 255) and the others stay 0. For the bottom centre the call returns
            // false and the plain red must remain.
            EXPECT_EQ(a.BlendPieceAt(place, "big", &m), blended);
            for (int32_t i = 0; i < 8; ++i) {
                EXPECT_EQ(canvas[i], kBack);
                EXPECT_EQ(canvas[8 + W * H + i], kBack);
            }
            const uint32_t want = blended ? 0xFF000000u | uint32_t(blendf::Multiply(255, 255)) << 16 : U(kRed);
            for (int32_t i = 0; i < W * H; ++i) EXPECT_EQ(U(img[i]), want);
        }
    }
}

// The listener serves nothing, so every load fails. Requiring at least one request shows that the
// picture stayed the same because of the failed loads and not because the id asks for nothing.
TEST(NoisesPieces, MissingPiecesDrawNothingAndTheRunFinishesOnce) {
    for (int32_t id : {1105, 1108, 1116, 1129, 1141, 1146, 1048, 1060, 1061, 1062, 1067, 1179, 1184, 1185, 1186, 1188,
                       1021, 1038, 1040}) {
        SCOPED_TRACE(id);
        std::vector<int32_t> img = testsupport::MakePhoto(12, 9);
        const auto before = img;
        PatternListener l;
        NoisesAlgorithm a(&l, img.data(), 12, 9, id, nullptr);
        a.Run();
        EXPECT_EQ(img, before);
        EXPECT_EQ(l.finished, 1);
        EXPECT_FALSE(l.requests.empty());
    }
}

// Compares the paths in request order, so swapping two pieces of an id fails even if the picture
// would look the same.
TEST(NoisesPieces, PieceListsAskForTheirFiles) {
    struct Case {
        int32_t id;
        std::vector<std::string> paths;
        int32_t cornerSize;  // height asked for corners, 0 when none
    };
    const Case cases[] = {
        {1105, {"Addons/seffects4/1105-down.png", "Addons/seffects4/1105-top.png"}, 0},
        {1116, {"Addons/seffects4/1116-down-left.png", "Addons/seffects4/1116-right-top.png"}, -683},
        {1146, {"Addons/seffects5/1146.jpg", "Addons/seffects5/1146-down-left.png", "Addons/seffects5/1146-down-right.png"},
         -683},
        {1048, {"Addons/seffects2/1048.png"}, -720},
        {1060, {"Addons/seffects2/1060-1.png", "Addons/seffects2/1060-2.png", "Addons/seffects2/1060-3.png"}, -720},
        {1062, {"Addons/seffects2/1062.png"}, -720},
        {1179, {"Addons/seffects7/1179-down-center.png"}, -683},
        {1184, {"Assets\\masks\\noise1184_1.jpg"}, -683},
        {1185, {"Assets\\masks\\noise1185_1.png", "Assets\\masks\\noise1185_2.png", "Assets\\masks\\noise1185_3.png"},
         -683},
        {1188, {"Assets\\masks\\noise1188_2.png", "Assets\\masks\\noise1188_1.png"}, 0},
        {1021,
         {"Addons/seffects1/1021-1-1.jpg", "Addons/seffects1/1021-2-1.jpg", "Addons/seffects1/1021-1-2.jpg",
          "Addons/seffects1/1021-2-2.jpg"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img = testsupport::MakePhoto(16, 10);
        PatternListener l;
        // Every load has to succeed, because an id such as 1060 stops asking once a piece is
        // missing.
        l.SetDefault(Argb(0x80, 200, 200, 200));
        NoisesAlgorithm(&l, img.data(), 16, 10, c.id, nullptr).Run();
        ASSERT_EQ(l.requests.size(), c.paths.size());
        for (size_t i = 0; i < c.paths.size(); ++i) {
            EXPECT_EQ(l.requests[i].path, c.paths[i]);
            // Layers covering the whole picture, such as 1146.jpg, are not fitted requests and are
            // left out of the size check. Corners are asked at the short side, 10 of 16 x 10.
            if (l.requests[i].fitted && c.cornerSize) {
                EXPECT_EQ(l.requests[i].width, 10);
                EXPECT_EQ(l.requests[i].height, c.cornerSize);
            }
        }
    }
}

// 1060 lays each later piece only when the earlier one loaded.
TEST(NoisesPieces, Id1060StopsAtTheFirstMissingPiece) {
    std::vector<int32_t> img = testsupport::MakePhoto(16, 10);
    PatternListener l;
    l.SetWord("Addons/seffects2/1060-1.png", kRed);
    NoisesAlgorithm(&l, img.data(), 16, 10, 1060, nullptr).Run();
    // The second request is the one that fails, and the third file is never asked for.
    ASSERT_EQ(l.requests.size(), 2u);
    EXPECT_EQ(l.requests[1].path, "Addons/seffects2/1060-2.png");
}

// Even with every file available as solid red, these two ids must not touch a pixel in either
// orientation, and the run must still report its end once.
TEST(NoisesPieces, BuiltFramesLeaveThePictureUnchanged) {
    for (int32_t id : {1057, 1059}) {
        for (auto [w, h] : {std::pair{12, 8}, std::pair{8, 12}}) {
            std::vector<int32_t> img = testsupport::MakePhoto(w, h);
            const auto before = img;
            PatternListener l;
            l.SetDefault(kRed);
            NoisesAlgorithm(&l, img.data(), w, h, id, nullptr).Run();
            EXPECT_EQ(img, before);
            EXPECT_EQ(l.finished, 1);
        }
    }
    // A null first argument makes BuildFrame return null.
    morvex::FramesHelper helper;
    EXPECT_EQ(helper.BuildFrame(nullptr, 4, 4, "a", "b", "c"), nullptr);
}

// Four-piece frames: strips at the picture's height, shaded by Multiply on
// the left and lit by Screen on the right.
TEST(NoisesPieces, FourPieceFrameBlendsStripsAtTheSides) {
    const int32_t W = 12, H = 6;
    std::vector<int32_t> img(W * H, Argb(0xFF, 100, 100, 100));
    PatternListener l;
    const std::string base = "Addons/seffects1/1038-";
    l.SetWord(base + "1_1.jpg", Argb(0xFF, 128, 128, 128));
    l.SetWord(base + "2_1.jpg", Argb(0xFF, 255, 255, 255));
    l.SetWord(base + "1_2.jpg", Argb(0xFF, 0, 0, 0));
    l.SetWord(base + "2_2.jpg", Argb(0xFF, 64, 64, 64));
    // Strips two pixels wide leave the middle of the 12 pixel row free, which the check at column
    // 5 relies on.
    for (const char* f : {"1_1.jpg", "2_1.jpg", "1_2.jpg", "2_2.jpg"}) l.SetSize(base + f, 2, H);
    NoisesAlgorithm(&l, img.data(), W, H, 1038, nullptr).Run();
    ASSERT_EQ(l.requests.size(), 4u);
    for (const auto& r : l.requests) {
        EXPECT_EQ(r.width, -1);
        EXPECT_EQ(r.height, H);
    }
    // Both sides get a Multiply strip and then a Screen strip. The left pair is 128 and 0, the
    // right pair 255 and 64, so mixing up sides or files changes the result.
    const int32_t left = blendf::Screen(blendf::Multiply(100, 128), 0);
    const int32_t right = blendf::Screen(blendf::Multiply(100, 255), 64);
    for (int32_t y = 0; y < H; ++y) {
        EXPECT_EQ(U(img[y * W]) & 0xFF, U(left));
        EXPECT_EQ(U(img[y * W + W - 1]) & 0xFF, U(right));
        EXPECT_EQ(U(img[y * W + 5]) & 0xFF, 100u);
    }
}

// 1067 lays its side strips upright along left and right on a landscape
// picture and transposed along top and bottom on a portrait one.
TEST(NoisesPieces, Id1067SidePiecesFollowTheOrientation) {
    const int32_t kBlue = Argb(0xFF, 0, 0, 255);
    for (auto [W, H] : {std::pair{12, 8}, std::pair{8, 12}}) {
        SCOPED_TRACE(W);
        const int32_t shortSide = std::min(W, H);
        std::vector<int32_t> img(W * H, kBack);
        PatternListener l;
        l.SetWord("Addons/seffects2/1067.jpg", Argb(0xFF, 128, 128, 128));
        l.SetWord("Addons/seffects2/1067-2.png", kRed);
        l.SetWord("Addons/seffects2/1067-3.png", kBlue);
        // The strips differ in width and colour, so an exchange of the two is noticed. On the 8 x
        // 12 picture the 2 x 8 red strip is turned to cover rows 0 and 1, and the 3 x 8 blue one
        // rows 9 to 11.
        l.SetSize("Addons/seffects2/1067-2.png", 2, shortSide);
        l.SetSize("Addons/seffects2/1067-3.png", 3, W < H ? W : H);
        const int32_t params[2] = {50, 3};  // the side pieces are not mirrored
        NoisesAlgorithm(&l, img.data(), W, H, 1067, params).Run();
        ASSERT_EQ(l.requests.size(), 3u);
        EXPECT_EQ(l.requests[0].width, W < H ? H : W);  // the soft-light layer, swapped on portrait
        EXPECT_EQ(l.requests[1].width, -1);
        EXPECT_EQ(l.requests[1].height, shortSide);
        EXPECT_EQ(l.requests[2].width, -1);
        EXPECT_EQ(l.requests[2].height, W < H ? W : H);
        for (int32_t y = 0; y < H; ++y)
            for (int32_t x = 0; x < W; ++x) {
                const bool red = W > H ? x < 2 : y < 2;
                const bool blue = W > H ? x >= W - 3 : y >= H - 3;
                const int32_t v = img[y * W + x];
                // Only the presence of the strip colours is tested, so whatever the soft-light
                // layer does to the pixels between them does not matter.
                EXPECT_EQ(v == kRed, red) << x << "," << y;
                EXPECT_EQ(v == kBlue, blue) << x << "," << y;
            }
    }
}

}  // namespace

/*
 * Checks the frame designs from three sides: which piece paths a design id puts into the numbered
 * slots, how the assemblers lay those pieces around a picture, and what a complete run reports.
 * The layout tests fill the slots by hand with solid pieces, call one assembler and read single
 * pixels back. The listener answers the algorithm's loads from memory, logs the paths asked for
 * and remembers what was reported as finished. Portrait layouts need their slots relabelled before
 * assembly. A result that is not the caller's own buffer has to be handed to the listener, which
 * frees it.
 */
#include "effects/FramesAlgorithm.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RecordingListener.h"

using morvex::FrameEnding;
using morvex::FramesAlgorithm;
using testsupport::Argb;

namespace {

// Serves pieces at their natural size (requests of 0 x 0), each filled with one word.
class PieceListener : public morvex::AlgorithmListenter {
public:
    struct Piece {
        int32_t w, h, word;
    };
    // Frees the canvases the tests handed over in results, so only buffers made with new[] may go
    // in there. A picture held by a vector would be freed twice.
    ~PieceListener() override {
        for (int32_t* p : results) delete[] p;
    }
    void Set(const std::string& path, int32_t w, int32_t h, int32_t word) { pieces[path] = {w, h, word}; }
    void OnAlgorithmStarted() override { ++started; }
    // Keeps the reported pointer and size without taking ownership; a test that receives a new
    // buffer pushes it into results itself.
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        ++finished;
        last = p;
        lastW = w;
        lastH = h;
    }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t, int32_t, bool) override { return nullptr; }
    // Logs the path before looking it up, so a test can also see requests for pieces that do not
    // exist. A piece is served only when both sizes come in as 0, and its own size is written
    // back. An unknown path or a preset size gives null and leaves w and h as they were.
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool) override {
        requested.push_back(path);
        auto it = pieces.find(path);
        if (it == pieces.end() || *w != 0 || *h != 0) return nullptr;
        auto buf = std::make_unique<int32_t[]>(size_t(it->second.w) * it->second.h);
        std::fill_n(buf.get(), size_t(it->second.w) * it->second.h, it->second.word);
        *w = it->second.w;
        *h = it->second.h;
        // The buffer stays owned here, so the pointer handed out is good until the listener dies.
        // Growth of the vector moves the owners but not the pixels, and a repeated request gets a
        // fresh buffer.
        served.push_back(std::move(buf));
        return served.back().get();
    }

    std::map<std::string, Piece> pieces;
    std::vector<std::string> requested;
    std::vector<std::unique_ptr<int32_t[]>> served;
    std::vector<int32_t*> results;
    int started = 0, finished = 0;
    int32_t* last = nullptr;
    int32_t lastW = 0, lastH = 0;
};

TEST(FramesSlots, TellingDesignsFillTheirSlots) {
    // The state expected after SetSlotsForId. The map lists only filled slots; an index absent
    // from it must hold an empty string.
    struct Case {
        int32_t id;
        bool portraitFiles;
        std::map<int, std::string> slots;
        FrameEnding ending;
        bool inPlace;
    };
    const std::string pkg = "Assets\\images\\frames\\";
    // File numbers do not follow slot numbers: in 10000 file 03_d goes to slot 6, a tile, and file
    // 05 to slot 1, the right side. A new row needs its mapping worked out piece by piece.
    const Case cases[] = {
        {10000, false,
         {{0, pkg + "3/3_01.jpg"}, {2, pkg + "3/3_02.jpg"}, {6, pkg + "3/3_03_d.jpg"}, {3, pkg + "3/3_04.jpg"},
          {1, pkg + "3/3_05.jpg"}, {5, pkg + "3/3_06.jpg"}, {7, pkg + "3/3_07_d.jpg"}, {4, pkg + "3/3_08.jpg"}},
         FrameEnding::AByOrientation, false},
        {10159, true,
         {{0, pkg + "1241/1241_01.png"}, {6, pkg + "1241/1241_02_d.png"}, {1, pkg + "1241/1241_03.png"},
          {7, pkg + "1241/1241_04_d.png"}},
         FrameEnding::BByOrientation, true},
        {10172, false,
         {{0, "Addons/artframes5_1/1_1.png"}, {6, "Addons/artframes5_1/1_2_d.png"}, {1, "Addons/artframes5_1/1_3.png"},
          {7, "Addons/artframes5_1/1_4_d.png"}},
         FrameEnding::BByOrientation, true},
        {10244, false,
         {{0, "Addons/frames13_4/01_01.jpg"}, {2, "Addons/frames13_4/01_02.jpg"}, {6, "Addons/frames13_4/01_03.jpg"},
          {3, "Addons/frames13_4/01_04.jpg"}, {1, "Addons/frames13_4/01_05.jpg"}, {4, "Addons/frames13_4/01_08.jpg"},
          {7, "Addons/frames13_4/01_09.jpg"}, {5, "Addons/frames13_4/01_10.jpg"}, {8, "Addons/frames13_4/01_06.png"},
          {9, "Addons/frames13_4/01_07.png"}},
         FrameEnding::ALandscape, false},
        // Portrait files: only the marked decorations take the suffix.
        {10244, true,
         {{0, "Addons/frames13_4/01_01.jpg"}, {2, "Addons/frames13_4/01_02.jpg"}, {6, "Addons/frames13_4/01_03.jpg"},
          {3, "Addons/frames13_4/01_04.jpg"}, {1, "Addons/frames13_4/01_05.jpg"}, {4, "Addons/frames13_4/01_08.jpg"},
          {7, "Addons/frames13_4/01_09.jpg"}, {5, "Addons/frames13_4/01_10.jpg"},
          {8, "Addons/frames13_4/01_06_v.png"}, {9, "Addons/frames13_4/01_07_v.png"}},
         FrameEnding::ALandscape, false},
        {10276, true,
         {{0, "Addons/frames15_2/06_01.jpg"}, {2, "Addons/frames15_2/06_02.jpg"}, {6, "Addons/frames15_2/06_03_d.jpg"},
          {3, "Addons/frames15_2/06_04.jpg"}, {1, "Addons/frames15_2/06_05.jpg"}, {5, "Addons/frames15_2/06_06.jpg"},
          {7, "Addons/frames15_2/06_07_d.jpg"}, {4, "Addons/frames15_2/06_08.jpg"},
          {13, "Addons/frames15_2/06_10_V.png"}, {10, "Addons/frames15_2/06_09_V.png"},
          {12, "Addons/frames15_2/06_11_V.png"}},
         FrameEnding::ALandscape, false},
        {10017, true,
         {{0, "Addons/aframes3/3_01_v.jpg"}, {2, "Addons/aframes3/3_02_v.jpg"}, {6, "Addons/aframes3/3_03_d_v.jpg"},
          {3, "Addons/aframes3/3_04_v.jpg"}, {1, "Addons/aframes3/3_05_v.jpg"}, {5, "Addons/aframes3/3_06_v.jpg"},
          {7, "Addons/aframes3/3_07_d_v.jpg"}, {4, "Addons/aframes3/3_08_v.jpg"}},
         FrameEnding::ALandscape, false},
        {10079, false,
         {{0, "Addons/aframes1_1/01-1.jpg"}, {2, "Addons/aframes1_1/01-2.jpg"}, {6, "Addons/aframes1_1/01-3.jpg"},
          {3, "Addons/aframes1_1/01-4.jpg"}, {1, "Addons/aframes1_1/01-5.jpg"}, {5, "Addons/aframes1_1/01-6.jpg"},
          {7, "Addons/aframes1_1/01-7.jpg"}, {4, "Addons/aframes1_1/01-8.jpg"}},
         FrameEnding::AByOrientation, false},
        {10117, false,
         {{0, "Addons/artframes2/1229_01.jpg"}, {2, "Addons/artframes2/1229_02.jpg"},
          {6, "Addons/artframes2/1229_03_d.jpg"}, {1, "Addons/artframes2/1229_04.jpg"},
          {5, "Addons/artframes2/1229_06.jpg"}, {7, "Addons/artframes2/1229_05_d.jpg"}},
         FrameEnding::BByOrientation, false},
        {10240, false, {}, FrameEnding::BByOrientation, true},
        {10011, false, {}, FrameEnding::AByOrientation, false},
        {10200, true, {}, FrameEnding::AByOrientation, false},
        {9999, false, {}, FrameEnding::AByOrientation, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.portraitFiles ? " portrait" : " landscape"));
        // Filling the slots takes only the id and the orientation flag, so a null listener and an
        // empty picture are enough.
        FramesAlgorithm f(nullptr, nullptr, 0, 0, c.id);
        f.SetSlotsForId(c.portraitFiles);
        EXPECT_EQ(f.ending, c.ending);
        EXPECT_EQ(f.inPlace, c.inPlace);
        // The table gives no slots for 10240 although the design fills them. It is checked by its
        // first path alone and has to skip the loop below, which would demand an empty slot 0.
        if (c.id == 10240) {
            EXPECT_EQ(f.slots[0], "Addons/frames12/09_01.jpg");
            continue;
        }
        // Walks the whole slot range rather than the map, so a path in the wrong slot fails as
        // surely as a missing one. For 10011, 10200 and 9999 this demands that every slot is
        // empty.
        for (int s = 0; s < FramesAlgorithm::kSlotCount; ++s) {
            auto it = c.slots.find(s);
            EXPECT_EQ(f.slots[s], it == c.slots.end() ? "" : it->second) << "slot " << s;
        }
    }
}

TEST(FramesSlots, ConstructorHoldsThePictureAsSecondImageAndNoPieces) {
    int32_t picture[6] = {};
    FramesAlgorithm f(nullptr, picture, 3, 2, 10001);
    // The picture arrives as the second image, but its 3 x 2 size is not taken over as the second
    // size, which stays 0.
    EXPECT_EQ(f.secondPixels, picture);
    EXPECT_EQ(f.secondWidth, 0);
    EXPECT_EQ(f.secondHeight, 0);
    EXPECT_EQ(f.swapRedBlue, 1);
    EXPECT_EQ(f.swapRedBlueSecond, 1);
    EXPECT_EQ(f.frameId, 10001);
    for (const std::string& s : f.slots) EXPECT_TRUE(s.empty());
}

// The two numbers are padded to two digits, so 7 and 3 give 07_03. In these calls _d comes with
// the first flag, .png with the second and _v with the third, written _V when the fourth is set as
// well. The fourth flag alone adds nothing, as the third path shows.
TEST(FramesSlots, BuildPiecePathForms) {
    FramesAlgorithm f(nullptr, nullptr, 0, 0, 10000);
    f.BuildPiecePath(3, "frames14", 7, 3, true, false, true);
    EXPECT_EQ(f.slots[3], "Addons/frames14/07_03_d_v.jpg");
    f.BuildPiecePath(3, "frames12", 12, 10, false, true, true, true);
    EXPECT_EQ(f.slots[3], "Addons/frames12/12_10_V.png");
    f.BuildPiecePath(3, "frames12", 2, 1, false, false, false, true);
    EXPECT_EQ(f.slots[3], "Addons/frames12/02_01.jpg");
    f.BuildPiecePath(20, "frames12", 2, 1, false, false, false);  // no such slot: ignored
}

TEST(FramesSlots, PortraitRelabelling) {
    FramesAlgorithm f(nullptr, nullptr, 0, 0, 10000);
    // Each slot from 0 to 13 holds its own number, so the result shows which old slot a path came
    // from. The ends go round in a cycle: slot 2 takes 4, 4 takes 5, 5 takes 3 and 3 takes 2.
    // Slots 10 to 13 cycle in the same way. Slots 14 to 19 start empty and receive copies of 0, 1,
    // 7, 6, 8 and 9.
    for (int s = 0; s < 14; ++s) f.slots[s] = std::to_string(s);
    f.RelabelForPortrait();
    const char* expected[20] = {"0", "1", "4", "2", "5", "3", "6", "7", "8", "9",
                                "11", "13", "10", "12", "0", "1", "7", "6", "8", "9"};
    for (int s = 0; s < 20; ++s) EXPECT_EQ(f.slots[s], expected[s]) << s;
}

// A design of solid pieces at the scale fixed by the left side (5 x 30 on a
// picture 60 high: scale 2).
const int32_t kLeft = Argb(255, 200, 0, 0), kRight = Argb(255, 0, 200, 0), kTopL = Argb(255, 0, 0, 200),
                  kTopR = Argb(255, 200, 200, 0), kBotL = Argb(255, 0, 200, 200), kBotR = Argb(255, 200, 0, 200),
                  kTileT = Argb(255, 90, 90, 90), kTileB = Argb(255, 30, 30, 30), kPicture = Argb(255, 10, 120, 250);

// Fills slots 0 to 7 and registers a piece for each: sides 5 x 30, ends endWidth x 5, tiles
// tileWidth x 5. The listener finds pieces by path, so each colour stays with its piece when
// RelabelForPortrait moves the paths to other slots.
void SetDesign(FramesAlgorithm& f, PieceListener& l, int32_t endWidth, int32_t tileWidth) {
    const std::pair<int, int32_t> slots[] = {{0, kLeft}, {1, kRight}, {2, kTopL}, {3, kTopR},
                                             {4, kBotL}, {5, kBotR}, {6, kTileT}, {7, kTileB}};
    for (auto [slot, word] : slots) {
        f.slots[slot] = "piece" + std::to_string(slot);
        const bool side = slot < 2, tile = slot >= 6;
        l.Set(f.slots[slot], side ? 5 : (tile ? tileWidth : endWidth), side ? 30 : 5, word);
    }
}

// A view over pixels it does not own, stored row by row. At checks no bounds, so w must be the
// true row length and the buffer must outlive the view.
struct Canvas {
    const int32_t* p;
    int32_t w;
    uint32_t At(int32_t x, int32_t y) const { return uint32_t(p[size_t(y) * w + x]); }
};

TEST(FramesAssembly, LandscapeANewCanvasWithStretchedRemainder) {
    const int32_t W = 100, H = 60;
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10000);
    SetDesign(f, l, 7, 6);  // ends 14 x 10, tiles 12 x 10: gap 52 = 4 tiles + 4 stretched
    // With false the frame goes onto a new canvas and f.pixels points to it afterwards; with true,
    // as in the next test, it is drawn into the caller's buffer and there is nothing to free.
    ASSERT_EQ(f.AssembleBorder(false), 1);
    // Must end the test on failure: if this were still the vector's storage, the listener would
    // call delete[] on it.
    ASSERT_NE(f.pixels, img.data());
    l.results.push_back(f.pixels);
    const Canvas c{f.pixels, W};
    EXPECT_EQ(c.At(0, 30), uint32_t(kLeft));
    // At scale 2 the left side covers columns 0 to 9 and rows 0 to 59, so this is its last pixel.
    // The top left end follows in columns 10 to 23, rows 0 to 9.
    EXPECT_EQ(c.At(9, 59), uint32_t(kLeft));
    EXPECT_EQ(c.At(90, 0), uint32_t(kRight));
    EXPECT_EQ(c.At(10, 0), uint32_t(kTopL));
    EXPECT_EQ(c.At(23, 9), uint32_t(kTopL));
    // Four tiles of 12 fill 48 of the 52 columns and a stretched one covers the other 4, so no
    // column between the ends may show anything but tile.
    for (int32_t x = 24; x < 76; ++x) EXPECT_EQ(c.At(x, 5), uint32_t(kTileT)) << x;
    EXPECT_EQ(c.At(76, 5), uint32_t(kTopR));
    EXPECT_EQ(c.At(89, 9), uint32_t(kTopR));
    EXPECT_EQ(c.At(10, 50), uint32_t(kBotL));
    EXPECT_EQ(c.At(50, 55), uint32_t(kTileB));
    EXPECT_EQ(c.At(89, 59), uint32_t(kBotR));
    // The inner box 80 x 40 at (10, 10) holds the picture.
    for (int32_t y = 10; y < 50; ++y)
        for (int32_t x = 10; x < 90; ++x) ASSERT_EQ(c.At(x, y), uint32_t(kPicture)) << x << "," << y;
    for (int32_t v : img) ASSERT_EQ(v, kPicture);  // the caller's buffer is not drawn on
}

TEST(FramesAssembly, GapNarrowerThanATileStretchesOneTile) {
    const int32_t W = 65, H = 60;
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10000);
    SetDesign(f, l, 10, 6);  // ends 20 wide: gap 65 - 40 - 20 = 5, tile 12
    ASSERT_EQ(f.AssembleBorder(true), 1);
    EXPECT_EQ(f.pixels, img.data());
    const Canvas c{img.data(), W};
    // The left end covers columns 10 to 29 and the right end starts at 35. Less than one tile fits
    // between them, yet all five columns have to be filled.
    for (int32_t x = 30; x < 35; ++x) EXPECT_EQ(c.At(x, 2), uint32_t(kTileT)) << x;
    EXPECT_EQ(c.At(35, 2), uint32_t(kTopR));
    EXPECT_EQ(c.At(32, 30), uint32_t(kPicture));  // in place: the picture stays inside
}

TEST(FramesAssembly, NoGapDrawsNoTileAndEndsNeverCrossEachOther) {
    const int32_t W = 40, H = 60;  // sides 10 + 10, ends 20 + 20: no room
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10000);
    // Counted back from the right side, the right end would start at 40 - 10 - 20 = 10, exactly on
    // top of the left end. It goes after the left end instead, at 10 + 20 = 30, and loses the half
    // that lies beyond column 39.
    SetDesign(f, l, 10, 6);
    ASSERT_EQ(f.AssembleBorder(true), 1);
    // An empty gap must skip the load of the top tile as well as its drawing.
    for (const std::string& p : l.requested) EXPECT_NE(p, "piece6");
    const Canvas c{img.data(), W};
    EXPECT_EQ(c.At(10, 2), uint32_t(kTopL));
    // Placed at 30, right of the left end rather than over it, and clipped.
    EXPECT_EQ(c.At(30, 2), uint32_t(kTopR));
    // The right side and the right end both cover this pixel. The end shows, so it is drawn after
    // the side; further down, at row 30, the side is visible again.
    EXPECT_EQ(c.At(39, 2), uint32_t(kTopR));
    EXPECT_EQ(c.At(39, 30), uint32_t(kRight));
}

TEST(FramesAssembly, PortraitATurnsThePieces) {
    const int32_t W = 60, H = 100;
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10000);
    SetDesign(f, l, 7, 6);
    // Has to come before the portrait assembler. It puts the bottom left end into slot 2 and the
    // top left end into slot 3, which agrees with the colours expected at the top of the left and
    // right edges.
    f.RelabelForPortrait();
    ASSERT_EQ(f.AssembleBorderPortrait(true), 1);
    const Canvas c{img.data(), W};
    // The whole frame is turned a quarter clockwise. The scale now comes from the width, 60 / 30 =
    // 2, so the 5 x 30 left side becomes a band 60 wide and 10 high.
    EXPECT_EQ(c.At(30, 0), uint32_t(kLeft));   // the left side runs along the top
    EXPECT_EQ(c.At(30, 9), uint32_t(kLeft));
    EXPECT_EQ(c.At(30, 99), uint32_t(kRight));  // the right side along the bottom
    // An end of 14 x 10 turns into 10 x 14. The upper ends therefore cover rows 10 to 23 and the
    // lower ones rows 76 to 89.
    EXPECT_EQ(c.At(2, 12), uint32_t(kBotL));    // bottom-left end turned to the top of the left edge
    EXPECT_EQ(c.At(57, 12), uint32_t(kTopL));   // top-left end to the top of the right edge
    EXPECT_EQ(c.At(2, 88), uint32_t(kBotR));
    EXPECT_EQ(c.At(57, 88), uint32_t(kTopR));
    EXPECT_EQ(c.At(2, 50), uint32_t(kTileB));   // tiles stacked down the sides
    EXPECT_EQ(c.At(57, 50), uint32_t(kTileT));
    EXPECT_EQ(c.At(30, 50), uint32_t(kPicture));
}

TEST(FramesAssembly, DecorationsNeedRoomAndBlendOverThePicture) {
    const int32_t W = 100, H = 60;
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10000);
    SetDesign(f, l, 7, 6);
    f.slots[8] = "square";
    l.Set("square", 4, 4, Argb(0, 255, 255, 255));  // clear: the picture shows
    f.slots[13] = "corner";
    l.Set("corner", 2, 2, Argb(255, 1, 2, 3));
    ASSERT_EQ(f.AssembleBorder(false), 1);
    l.results.push_back(f.pixels);
    const Canvas c{f.pixels, W};
    // White here would mean that the clear piece was copied instead of blended.
    EXPECT_EQ(c.At(10, 10), uint32_t(kPicture));
    EXPECT_EQ(c.At(89, 49), uint32_t(Argb(255, 1, 2, 3)));
    // The 2 x 2 corner is drawn 4 x 4 into the bottom right of the inner box, whose last pixel is
    // (89, 49). It covers columns 86 to 89 and rows 46 to 49, so (85, 45) lies just outside.
    EXPECT_EQ(c.At(86, 46), uint32_t(Argb(255, 1, 2, 3)));
    EXPECT_EQ(c.At(85, 45), uint32_t(kPicture));

    // Ends taller than the side leave no square: the square piece is never asked for.
    PieceListener tall;
    FramesAlgorithm g(&tall, img.data(), W, H, 10000);
    SetDesign(g, tall, 7, 6);
    // Setting a path again replaces its piece. At scale 2 an end of 16 becomes 32 high, and two of
    // them need 64 rows where the side has only 60.
    for (int slot : {2, 3, 4, 5}) tall.Set(g.slots[slot], 7, 16, kTopL);
    g.slots[8] = "square";
    tall.Set("square", 4, 4, Argb(255, 9, 9, 9));
    ASSERT_EQ(g.AssembleBorder(false), 1);
    tall.results.push_back(g.pixels);
    for (const std::string& p : tall.requested) EXPECT_NE(p, "square");
}

TEST(FramesAssembly, BNeedsItsFirstPieceAndDrawsOnThePicture) {
    const int32_t W = 80, H = 60;
    std::vector<int32_t> img(size_t(W) * H, kPicture);
    PieceListener l;
    FramesAlgorithm f(&l, img.data(), W, H, 10129);
    f.slots[6] = "tile";
    l.Set("tile", 6, 5, kTileT);
    // Slot 0 is still empty, so the assembler returns 0 before drawing the tile. The picture has
    // to be unchanged, as the second attempt uses the same object and buffer.
    EXPECT_EQ(f.AssembleBorderB(true), 0);
    for (int32_t v : img) ASSERT_EQ(v, kPicture);

    f.slots[0] = "left";
    l.Set("left", 5, 30, Argb(128, 255, 255, 255));
    // Slots 0 and 6 are enough for success; the other slots are empty and are passed over.
    EXPECT_EQ(f.AssembleBorderB(true), 1);
    EXPECT_EQ(f.pixels, img.data());
    // For red the blend is (10 * 127 + 255 * 128) / 255 = 33910 / 255, cut to 132. Green gives 187
    // and blue 252.
    const Canvas c{img.data(), W};
    // Half-clear white blended over the picture, alpha kept.
    EXPECT_EQ(c.At(3, 30), uint32_t(Argb(255, (10 * 127 + 255 * 128) / 255, (120 * 127 + 255 * 128) / 255,
                                       (250 * 127 + 255 * 128) / 255)));
    EXPECT_EQ(c.At(40, 3), uint32_t(kTileT));
    EXPECT_EQ(c.At(40, 30), uint32_t(kPicture));
}

TEST(FramesRun, ReportsFinishedOnceWhateverThePicture) {
    // Empty picture: nothing loaded, the pointer reported as it was.
    PieceListener l;
    FramesAlgorithm empty(&l, nullptr, 0, 0, 10000);
    empty.Run();
    EXPECT_EQ(l.finished, 1);
    EXPECT_EQ(l.started, 0);
    EXPECT_EQ(l.last, nullptr);
    EXPECT_TRUE(l.requested.empty());

    // A design without pieces: a new buffer holding an equal copy.
    for (auto [w, h] : {std::pair{7, 5}, std::pair{5, 7}}) {
        std::vector<int32_t> img(size_t(w) * h);
        // There are 35 pixels, so i * 7 reaches at most 238 and each pixel has its own red value.
        // A shifted or turned copy cannot pass as equal.
        for (size_t i = 0; i < img.size(); ++i) img[i] = Argb(255, int(i * 7 % 256), int(i * 3 % 256), 9);
        PieceListener none;
        FramesAlgorithm f(&none, img.data(), w, h, 10084);
        f.Run();
        ASSERT_EQ(none.finished, 1);
        ASSERT_NE(none.last, img.data());
        none.results.push_back(none.last);
        EXPECT_EQ(std::vector<int32_t>(none.last, none.last + img.size()), img);
    }
}

}  // namespace

namespace {

// A square picture takes the landscape assembler but, where a design picks
// files by orientation, the portrait files.
TEST(FramesRun, SquarePictureTakesPortraitFilesAndTheLandscapeLayout) {
    // The two ids show both kinds of naming: 10017 must load files ending in _v, while 10016 keeps
    // the plain names.
    for (int32_t id : {10017, 10016}) {
        SCOPED_TRACE(id);
        const int32_t n = 40;
        std::vector<int32_t> img(size_t(n) * n, kPicture);
        PieceListener l;
        const std::string stem = id == 10017 ? "Addons/aframes3/3" : "Addons/aframes3/2";
        const std::string v = id == 10017 ? "_v" : "";
        // Only files 01 and 05, the two sides, are registered. The other pieces come back null and
        // the frame has to be made without them. A request for a wrong side file would get null
        // too, and its colour would be missing below.
        l.Set(stem + "_01" + v + ".jpg", 5, 30, kLeft);
        l.Set(stem + "_05" + v + ".jpg", 5, 30, kRight);
        // Unlike the assembly tests, nothing fills the slots here; Run has to choose the files and
        // the layout from the id and the picture's size.
        FramesAlgorithm f(&l, img.data(), n, n, id);
        f.Run();
        ASSERT_EQ(l.finished, 1);
        ASSERT_NE(l.last, img.data());
        l.results.push_back(l.last);
        const Canvas c{l.last, n};
        EXPECT_EQ(c.At(0, 20), uint32_t(kLeft));  // the left side stands at the left
        EXPECT_EQ(c.At(39, 20), uint32_t(kRight));
        EXPECT_EQ(c.At(20, 20), uint32_t(kPicture));
    }
}

}  // namespace

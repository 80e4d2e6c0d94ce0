// Frame designs end to end: the factory's frame algorithm run with the app's
// listener over the generated package frames and the frame packs installed
// in the local folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PackTestSupport.h"
#include "effects/FramesAlgorithm.h"

using packtest::CheckedListener;
using packtest::Photo;

namespace fs = std::filesystem;

namespace {

const char* const kFramePacks[] = {"aframes1_1", "aframes2_1", "aframes3",   "aframes4",     "aframes5",
                                   "aframes10_2", "aframes11_2", "artframes2", "artframes3",   "artframes4",
                                   "artframes5_1", "frames12",   "frames13_4", "frames14",     "frames15_2"};

bool HasNoPieces(int32_t id) {
    for (int32_t x : {10011, 10012, 10084, 10087, 10174, 10182, 10183, 10191, 10192, 10194, 10200})
        if (x == id) return true;
    return false;
}

struct Result {
    bool built = false;
    bool newBuffer = false;
    std::vector<int32_t> pixels;
    std::vector<std::string> loaded, missing;
};

Result Frame(int32_t id, const std::vector<int32_t>& photo, int32_t w, int32_t h) {
    Result out;
    std::vector<int32_t> img = photo;
    std::shared_ptr<morvex::Algorithm> algorithm;
    CheckedListener listener;
    morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(algorithm, id, &listener, img.data(), w, h,
                                                                morvex::EffectParams{0, 0});
    if (!algorithm) return out;
    out.built = true;
    algorithm->Run();
    std::unique_ptr<int32_t[]> adopted;
    int32_t* result = listener.GetResultPixels();
    if (result && result != img.data()) {
        adopted.reset(result);
        out.newBuffer = true;
    }
    EXPECT_EQ(listener.GetResultWidth(), w);
    EXPECT_EQ(listener.GetResultHeight(), h);
    if (result && listener.GetResultWidth() == w && listener.GetResultHeight() == h)
        out.pixels.assign(result, result + size_t(w) * h);
    out.loaded = listener.loaded;
    out.missing = listener.missing;
    return out;
}

class Frames : public packtest::PackTest {
protected:
    Frames() : PackTest(fs::path("images") / "frames") {}
    void InstallAll() {
        for (const char* key : kFramePacks) Install(key);
    }
};

TEST_F(Frames, EveryIdFramesALandscapeAndAPortraitPhoto) {
    InstallAll();
    for (int32_t id = morvex::kFirstFrameId; id <= morvex::kLastFrameId; ++id) {
        for (auto [w, h] : {std::pair{180, 120}, std::pair{120, 180}}) {
            SCOPED_TRACE(testing::Message() << "id " << id << " " << w << "x" << h);
            const std::vector<int32_t> photo = Photo(w, h);
            const Result r = Frame(id, photo, w, h);
            if (id == 10011 || id == 10012) {
                EXPECT_FALSE(r.built);
                continue;
            }
            ASSERT_TRUE(r.built);
            ASSERT_EQ(r.pixels.size(), photo.size());
            // Every file a design names is generated.
            EXPECT_TRUE(r.missing.empty()) << r.missing.front();
            if (HasNoPieces(id)) {
                EXPECT_TRUE(r.loaded.empty());
                EXPECT_EQ(r.pixels, photo);
            } else {
                EXPECT_FALSE(r.loaded.empty());
                EXPECT_NE(r.pixels, photo);
                // The border shows frame, not picture, at the middle of the left edge.
                EXPECT_NE(r.pixels[size_t(h / 2) * w], photo[size_t(h / 2) * w]);
            }
            for (int32_t v : r.pixels) ASSERT_EQ(uint32_t(v) >> 24, 0xFFu);
        }
    }
}

// Without the packs (or without the package frames) a design leaves the
// picture as it was, whether it copies into a new canvas or draws in place.
TEST_F(Frames, MissingPiecesLeaveThePicture) {
    const int32_t w = 90, h = 60;
    const std::vector<int32_t> photo = Photo(w, h);
    for (int32_t id : {10016, 10047, 10096, 10129, 10172, 10202, 10244, 10274}) {
        SCOPED_TRACE(id);
        const Result r = Frame(id, photo, w, h);
        EXPECT_FALSE(r.missing.empty());
        EXPECT_EQ(r.pixels, photo);
    }
    // One pack installed with its side piece gone: the frame is drawn without it.
    Install("aframes3");
    fs::remove(platform::DataRoot() / "LocalState" / "Addons" / "aframes3" / "2_01.jpg");
    const Result partial = Frame(10016, photo, w, h);
    EXPECT_EQ(partial.missing.size(), 1u);
    EXPECT_NE(partial.pixels, photo);
    // A four-piece design whose first piece is missing draws nothing.
    Install("artframes3");
    fs::remove(platform::DataRoot() / "LocalState" / "Addons" / "artframes3" / "1217_01.png");
    EXPECT_EQ(Frame(10129, photo, w, h).pixels, photo);
    // A package without its frame folders.
    setenv("VELMORA_PACKAGE_DIR", home_.PackageDir().c_str(), 1);
    for (int32_t id : {10000, 10015, 10159, 10171}) {
        SCOPED_TRACE(id);
        const Result r = Frame(id, photo, w, h);
        EXPECT_EQ(r.loaded.size(), 0u);
        EXPECT_EQ(r.pixels, photo);
    }
}

// Thumbnails smaller than the pieces, a square picture and a one-pixel
// picture: every id still reports the picture's size and writes inside it.
TEST_F(Frames, TinyAndSquarePictures) {
    InstallAll();
    for (auto [w, h] : {std::pair{64, 48}, std::pair{48, 64}, std::pair{50, 50}, std::pair{1, 1}, std::pair{3, 40}}) {
        const std::vector<int32_t> photo = Photo(w, h);
        for (int32_t id = morvex::kFirstFrameId; id <= morvex::kLastFrameId; id += (w == 64 ? 1 : 7)) {
            SCOPED_TRACE(testing::Message() << "id " << id << " " << w << "x" << h);
            const Result r = Frame(id, photo, w, h);
            if (!r.built) continue;
            EXPECT_EQ(r.pixels.size(), photo.size());
            EXPECT_TRUE(r.missing.empty()) << r.missing.front();
        }
    }
}

}  // namespace

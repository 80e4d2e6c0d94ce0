/*
 * Drives AlgorithmWrapper::Run with small algorithms and checks what becomes of their pixels, the
 * parameters and the images loaded on the way. Run passes the image and a listener to Process; an
 * algorithm reports its result to that listener, and afterwards the caller's buffer holds it and
 * the completion handler has been called. The fixture puts bitmaps in the package, in the add-ons
 * folder and outside both, so that the loading tests can show which names are reachable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImageFixtures.h"
#include "TempHome.h"
#include "bridge/AlgorithmW.h"
#include "bridge/ImageSaving.h"

using namespace Velmora_;
namespace fs = std::filesystem;

namespace {

struct Count : IOnCompleteHandler {
    void OnComplete() override { ++calls; }
    int calls = 0;
};

// Brightens in place.
class InPlace : public morvex::Algorithm {
public:
    using Algorithm::Algorithm;
    // Reports the very block it was given. The receiver has to tell this from a new block, or it
    // would free the pixels it is meant to keep.
    void Run() override {
        for (int32_t i = 0; i < PixelCount(); ++i) pixels[i] += 1;
        ReportFinished(pixels, width, height);
    }
};

// Keeps the left half in a new block.
class LeftHalf : public morvex::Algorithm {
public:
    using Algorithm::Algorithm;
    void Run() override {
        const int32_t w = width / 2;
        // Not freed here: ReportFinished passes the block on. With width 4, w is 2, so row 1
        // starts at out[2] and is read from pixels[4].
        auto* out = new int32_t[size_t(w) * height];
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < w; ++x) out[y * w + x] = pixels[y * width + x];
        ReportFinished(out, w, height);
    }
};

template <class A>
class Wrapper : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer* image) override {
        A a(listener, image->pixels, image->width, image->height);
        a.Run();
    }
};

// Loads the names it is given, one after another, and records what came back.
class Loader : public AlgorithmWrapper {
public:
    std::vector<std::string> names;
    int32_t w = 0, h = 0;
    bool flag = true;
    std::vector<bool> loaded;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    size_t keptAfterLast = 0;
    void Process(AlgorithmDefaultListenter* listener, PixelBuffer*) override {
        for (const auto& n : names) {
            // Copies, because the load writes the size it settled on back through these pointers;
            // each name starts again from the size asked for.
            int32_t ww = w, hh = h;
            loaded.push_back(listener->LoadFittedImage(n.c_str(), &ww, &hh, flag) != nullptr);
            sizes.emplace_back(ww, hh);
        }
        // The listener is at hand only during Process, so its count is taken before returning.
        keptAfterLast = listener->LoadedImageCount();
    }
};

class Throwing : public AlgorithmWrapper {
public:
    void Process(AlgorithmDefaultListenter*, PixelBuffer*) override { throw std::runtime_error("render failed"); }
};

PixelBuffer Filled(int w, int h) {
    PixelBuffer b;
    b.Allocate(w, h);
    // Each pixel holds its own index, so a value found later tells where it came from.
    for (int i = 0; i < w * h; ++i) b.pixels[i] = i;
    return b;
}

}  // namespace

TEST(AlgorithmWrapper, InPlaceKeepsTheBlockAndNewBlocksAreAdopted) {
    PixelBuffer img = Filled(4, 2);
    int32_t* block = img.pixels;
    Wrapper<InPlace> brighten;
    Count done;
    EXPECT_EQ(brighten.Run(&img, 0, &done), 1);
    EXPECT_EQ(img.pixels, block);
    EXPECT_EQ(img.pixels[0], 1);
    EXPECT_EQ(done.calls, 1);

    Wrapper<LeftHalf> crop;
    EXPECT_EQ(crop.Run(&img, 0, nullptr), 1);  // no handler: no callback, no crash
    EXPECT_NE(img.pixels, block);
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.height, 2);
    // Pixel 2 of the 2 x 2 result starts row 1. It was index 4 with value 4, and the brightening
    // before added 1.
    EXPECT_EQ(img.pixels[2], 5);

    Throwing failing;
    Count never;
    // An exception from Process reaches the caller of Run, and the handler isn't told of a
    // completion.
    EXPECT_THROW(failing.Run(&img, 0, &never), std::runtime_error);
    EXPECT_EQ(never.calls, 0);
}

TEST(AlgorithmWrapper, ParametersReadEmptyUntilSet) {
    Wrapper<InPlace> w;
    EXPECT_EQ(w.Param(L"delta"), nullptr);
    // Still false after the read above: looking at an unset name doesn't set it.
    EXPECT_FALSE(w.HasParam(L"delta"));
    w.Param(L"delta") = morvex::CVariantInt::Create(7);
    EXPECT_EQ(w.Param(L"delta")->GetInt(), 7);
    w.Param(L"delta") = morvex::CVariantFloat::Create(0.5f);
    // The new value replaces the old one together with its type: the 7 is gone, and 0.5 reads as
    // 0.
    EXPECT_EQ(w.Param(L"delta")->GetInt(), 0);
}

class ListenerLoads : public ::testing::Test {
protected:
    void SetUp() override {
        const auto px = testsupport::BlockPattern(64, 32);
        fs::create_directories(home.PackageDir() / "Assets" / "masks");
        std::vector<uint8_t> bytes;
        codecs::EncodeBmp(px.data(), 64, 32, {}, bytes);
        testsupport::WriteBytes(home.PackageDir() / "Assets" / "masks" / "m.bmp", bytes);
        codecs::EncodeBmp(px.data(), 32, 16, {}, bytes);
        fs::create_directories(home.Home() / "LocalState" / "Addons" / "pack");
        testsupport::WriteBytes(home.Home() / "LocalState" / "Addons" / "pack" / "t.bmp", bytes);
        fs::create_directories(home.Root() / "secret");
        testsupport::WriteBytes(home.Root() / "secret" / "s.bmp", bytes);
        // The link sits inside Addons but leads out of it, so comparing the text of the path
        // wouldn't be enough to tell that its target lies elsewhere.
        fs::create_directory_symlink(home.Root() / "secret", home.Home() / "LocalState" / "Addons" / "link");
    }
    testsupport::TempHome home;
};

TEST_F(ListenerLoads, PackageAndLocalNamesEitherSeparatorAndContainment) {
    struct Case {
        std::string name;
        bool loads;
    };
    const Case cases[] = {
        {"Assets\\masks\\m.bmp", true},
        {"Assets/masks/m.bmp", true},
        {"Addons/pack/t.bmp", true},
        {"Addons\\pack\\t.bmp", true},
        {"Assets/masks/missing.bmp", false},
        {"Assets/../../secret/s.bmp", false},
        {"Addons/../../secret/s.bmp", false},
        {"/etc/passwd", false},
        {"Addons/link/s.bmp", false},
        {"masks/m.bmp", false},  // not under "Assets\": looked for in the local folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        loader.names = {c.name};
        // Zero leaves both sides open, so the size is whatever the load reports back.
        loader.w = loader.h = 0;
        PixelBuffer img = Filled(2, 2);
        Count done;
        loader.Run(&img, 0, &done);
        // A name that can't be loaded isn't a failed run: the handler is called once in either
        // case.
        EXPECT_EQ(done.calls, 1);
        ASSERT_EQ(loader.loaded.size(), 1u);
        EXPECT_EQ(loader.loaded[0], c.loads);
        EXPECT_EQ(loader.keptAfterLast, c.loads ? 1u : 0u);
        if (c.loads) {
            EXPECT_GT(loader.loadedWidth, 0);
            EXPECT_EQ(loader.sizes[0].first, loader.loadedWidth);
        }
    }
}

TEST_F(ListenerLoads, OnlyTheLatestImageIsKeptAndSizesComeBack) {
    Loader loader;
    loader.names = {"Assets/masks/m.bmp", "Addons/pack/t.bmp"};
    loader.w = 20;
    // A height of -1 is worked out from the width: the 64 x 32 mask at width 20 gets 20 * 32 / 64
    // = 10. The second bitmap is 32 x 16, the same shape, so it ends at 20 x 10 too.
    loader.h = -1;
    loader.flag = true;
    PixelBuffer img = Filled(2, 2);
    loader.Run(&img, 0, nullptr);
    ASSERT_EQ(loader.loaded, (std::vector<bool>{true, true}));
    // Both loads worked but one image is left, so a pointer from an earlier load must not be used
    // after the next.
    EXPECT_EQ(loader.keptAfterLast, 1u);
    EXPECT_EQ(loader.sizes[0], (std::pair<int32_t, int32_t>{20, 10}));
    EXPECT_EQ(loader.loadedWidth, 20);
    EXPECT_EQ(loader.loadedHeight, 10);
}

TEST_F(ListenerLoads, LoadsFromManyPoolItemsAtOnceDoNotDeadlock) {
    std::vector<platform::AsyncAction> runs;
    std::atomic<int> ok{0};
    // If a load waited for work queued in this same pool, enough runs at once could hold every
    // thread with none left to serve them. The time limit below turns such a hang into a failure.
    for (int i = 0; i < 32; ++i)
        runs.push_back(ThreadPoolRunAsync([&] {
            Loader loader;
            loader.names = {"Assets/masks/m.bmp", "Assets/masks/m.bmp"};
            PixelBuffer img = Filled(2, 2);
            loader.Run(&img, 0, nullptr);
            if (loader.loaded == std::vector<bool>{true, true}) ++ok;
        }));
    for (auto& r : runs) ASSERT_TRUE(r.WaitFor(std::chrono::seconds(60)));
    EXPECT_EQ(ok.load(), 32);
}

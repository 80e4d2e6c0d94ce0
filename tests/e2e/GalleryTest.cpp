// The gallery of the app's pages (docs/pages/): with VELMORA_GALLERY_OUT
// naming a folder, a journey through every page at 480 x 800, 800 x 480 and
// 1280 x 800 writes each page's screen there as <page>-<width>x<height>.jpg
// (JPEG keeps the folder small; the photos and thumbnails are most of it).
#include <fstream>
#include <string>
#include <vector>

#include "Journeys.h"
#include "Photos.h"

namespace e2e {
namespace {

struct ToolShot {
    const char* group;  // the hub's button that opens the tool's flyout
    const char* tool;
    const char* name;   // of the picture
};

const ToolShot kTools[] = {
    {"TuneTools", "Brightness", "brightness"},   {"TuneTools", "Contrast", "contrast"},
    {"TuneTools", "Saturation", "saturation"},   {"TuneTools", "Hue", "hue"},
    {"TuneTools", "ChangeColors", "colours"},    {"TuneTools", "Temperature", "temperature"},
    {"TuneTools", "Light", "light"},             {"TransformTools", "Crop", "crop"},
    {"TransformTools", "Scale", "resize"},       {"TransformTools", "FreeRotate", "free-rotation"},
    {"TransformTools", "Rotate", "orientation"}, {"BeautyTools", "Filters", "filters"},
    {"BeautyTools", "Effects", "effects"},       {"BeautyTools", "Sketch", "sketch"},
    {"BeautyTools", "Frames", "frames"},         {"BeautyTools", "ActionSet", "action-sets"},
    {"BeautyTools", "StickerTool", "sticker"},   {"BeautyTools", "TextTool", "text"},
    {"BeautyTools", "PaintTool", "paint"},       {"BeautyTools", "ColorSplashTool", "colour-splash"},
    {"MagicTools", "LensBoost", "lens-boost"},   {"MagicTools", "TiltShift", "tilt-shift"},
    {"MagicTools", "AutoLevels", "auto-levels"}, {"MagicTools", "BlurDir", "blur"},
    {"MagicTools", "Sharpen", "sharpen"},
};

// Home from a page that may ask whether to save: without saving.
void GoHome(App& app) {
    if (!app.Click("homeButton")) return;
    const Scene s = app.WaitFor(
        [](const Scene& sc) { return sc.page == "Velmora_.StartPage" || sc.Has("messageSaveWindow"); }, 20s,
        "the way home");
    if (s.Has("messageSaveWindow") && app.Click("secondButton")) app.WaitForPage("Velmora_.StartPage");
}

class Gallery {
public:
    Gallery(App& app, const DataRoot& root, fs::path folder, int w, int h)
        : app_(app), root_(root), folder_(std::move(folder)), w_(w), h_(h) {}

    // The screen as <name>-<w>x<h>.jpg, once the page has settled.
    void Shot(const std::string& name) {
        app_.Sync();
        const fs::path png = root_.Root() / "screen.png";
        const fs::path file = folder_ / (name + "-" + std::to_string(w_) + "x" + std::to_string(h_) + ".jpg");
        ASSERT_TRUE(app_.Screenshot(png)) << png;
        Velmora_::PixelBuffer screen;
        ASSERT_TRUE(DecodeFile(png, screen)) << png;
        Velmora_::codecs::EncodeOptions options;
        options.quality = 0.85f;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Velmora_::codecs::EncodeJpeg(screen.pixels, screen.width, screen.height, options, bytes));
        const fs::path part = file.string() + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            ASSERT_TRUE(out.good()) << part;
        }
        fs::rename(part, file);
    }
    // Waits for a page other than the one given; false when none came.
    bool Left(const std::string& page) {
        const Scene s = app_.WaitFor([&](const Scene& sc) { return !sc.page.empty() && sc.page != page; }, 20s,
                                     "a page after " + page);
        return s.page != page;
    }

private:
    App& app_;
    const DataRoot& root_;
    fs::path folder_;
    int w_, h_;
};

// Sets the window's size through the X server, as a window manager does.
bool SizeWindow(App& app, int w, int h) {
    app.Xdotool({"search", "--sync", "--name", "Velmora", "windowsize", "%@", std::to_string(w), std::to_string(h)});
    const Scene s = app.WaitFor([&](const Scene& sc) { return sc.width == w && sc.height == h; }, 10s,
                                "the window at " + std::to_string(w) + " x " + std::to_string(h));
    return s.width == w && s.height == h;
}

TEST(Gallery, EveryPageAtThreeSizes) {
    const char* out = std::getenv("VELMORA_GALLERY_OUT");
    if (!out || !*out) GTEST_SKIP() << "VELMORA_GALLERY_OUT names the folder the gallery is written to";
    const fs::path folder = out;
    fs::create_directories(folder);
    const int sizes[][2] = {{480, 800}, {800, 480}, {1280, 800}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        DataRoot root;
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(WritePhoto(root.CameraRoll() / ("photo" + std::to_string(i + 1) + ".jpg"), 1200, 800, i + 3));
        App app(root);
        app.WaitForPage("Velmora_.StartPage");
        ASSERT_TRUE(SizeWindow(app, w, h));
        Gallery gallery(app, root, folder, w, h);
        gallery.Shot("start");

        // The hub, each tool page from its flyout, then the save page.
        OpenFromCameraRoll(app, "photo1.jpg");
        app.WaitForElement("selectedImage1");
        gallery.Shot("hub");
        for (const ToolShot& t : kTools) {
            SCOPED_TRACE(t.name);
            if (!app.Click(t.group) || !app.Click(t.tool) || !gallery.Left("Velmora_.MainPage")) continue;
            gallery.Shot(t.name);
            // Home leaves the tool without a change.
            if (app.Click("homeButton")) app.WaitForPage("Velmora_.MainPage");
        }
        ASSERT_TRUE(app.Click("okButton"));
        app.WaitForPage("Velmora_.FinalPage");
        gallery.Shot("save");
        // Back to the hub, and from the hub's Home to the start page.
        ASSERT_TRUE(app.Click("homeButton"));
        if (gallery.Left("Velmora_.FinalPage") && app.Sync().page == "Velmora_.MainPage") app.Click("homeButton");
        app.WaitForPage("Velmora_.StartPage");

        // The collage of two photos and the mirror of one, from the start page's tiles.
        auto tile = [&](int index) {
            const Scene s = app.WaitFor([](const Scene& sc) { return sc.WithValue("Collage") != nullptr; }, 20s,
                                        "the collage tiles");
            const Element* header = s.WithValue("Collage");
            if (!header) return false;
            app.Click(header->x + 100 * index + 50, header->y + header->h + 50);
            const Scene picker = app.WaitFor([](const Scene& sc) { return sc.Has("folderEntry") || sc.Has("fileEntry"); },
                                             10s, "the picker");
            for (const Element* e : picker.All("folderEntry"))
                if (e->value == "\u25B8 Camera Roll") {
                    app.Click(*e);
                    break;
                }
            app.WaitFor([](const Scene& sc) { return sc.All("fileEntry").size() == 2; }, 10s, "two photos");
            return true;
        };
        if (tile(0)) {
            app.Click("fileEntry", 0);
            app.Click("fileEntry", 1);
            app.Click("openButton");
            app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.PicFramesPage" && sc.Has("imageBorder1"); },
                        20s, "the collage");
            gallery.Shot("collage");
            GoHome(app);
        }
        if (tile(2)) {
            app.Click("fileEntry", 0);
            app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.MirrorPage" && sc.Has("imageBorder1"); }, 20s,
                        "the mirror");
            gallery.Shot("mirror");
            GoHome(app);
        }
        EXPECT_EQ(app.Close(), 0) << app.Log();
    }
}

}  // namespace
}  // namespace e2e

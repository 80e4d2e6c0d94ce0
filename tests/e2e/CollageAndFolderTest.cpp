// Compositions from the start page (a collage of three photos, a mirror of
// one) and a folder of photos edited from the save page, each as a person
// does it, checked on the screen and in the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/Codecs.h"
#include "bridge/PixelBuffer.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
using e2e::OpenPickerFolder;
using Velmora_::PixelBuffer;

// ---- files ----

// A photo in the format its extension names.
bool WritePhotoAs(const fs::path& path, int w, int h, int seed) {
    namespace c = Velmora_::codecs;
    const std::vector<int32_t> px = e2e::PhotoPixels(w, h, seed);
    c::EncodeOptions options;
    std::vector<uint8_t> bytes;
    const std::string ext = path.extension().string();
    bool ok = false;
    if (ext == ".png") ok = c::EncodePng(px.data(), w, h, options, bytes);
    else if (ext == ".bmp") ok = c::EncodeBmp(px.data(), w, h, options, bytes);
    else if (ext == ".tif" || ext == ".tiff") ok = c::EncodeTiff(px.data(), w, h, options, bytes);
    else ok = c::EncodeJpeg(px.data(), w, h, options, bytes);
    if (!ok) return false;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

int Channel(int32_t px, int shift) { return (static_cast<uint32_t>(px) >> shift) & 0xFF; }

// Mean difference per channel of two same-sized buffers (-1 when the sizes differ).
double MeanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height || !a.pixels || !b.pixels) return -1;
    double sum = 0;
    const size_t n = static_cast<size_t>(a.width) * a.height;
    for (size_t i = 0; i < n; ++i)
        for (int shift : {0, 8, 16}) sum += std::abs(Channel(a.pixels[i], shift) - Channel(b.pixels[i], shift));
    return sum / (3.0 * static_cast<double>(n));
}

// Mean difference over a rectangle of two same-sized buffers.
double MeanDifferenceIn(const PixelBuffer& a, const PixelBuffer& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(0, y0); y < std::min({y1, a.height, b.height}); ++y)
        for (int x = std::max(0, x0); x < std::min({x1, a.width, b.width}); ++x) {
            const int32_t p = a.pixels[static_cast<size_t>(y) * a.width + x];
            const int32_t q = b.pixels[static_cast<size_t>(y) * b.width + x];
            for (int shift : {0, 8, 16}) sum += std::abs(Channel(p, shift) - Channel(q, shift));
            ++n;
        }
    return n ? sum / (3.0 * static_cast<double>(n)) : -1;
}

bool NearWhite(int32_t px) { return Channel(px, 0) > 235 && Channel(px, 8) > 235 && Channel(px, 16) > 235; }

// The photos' blue checks are 64 pixels wide: the mean length of a run of
// light or dark blue along a row tells the zoom of the photo there.
double MeanCheckRun(const PixelBuffer& img, int y, int x0, int x1) {
    int flips = 0;
    bool light = Channel(img.pixels[static_cast<size_t>(y) * img.width + x0], 0) > 130;
    for (int x = x0 + 1; x < x1; ++x) {
        const bool l = Channel(img.pixels[static_cast<size_t>(y) * img.width + x], 0) > 130;
        if (l != light) ++flips;
        light = l;
    }
    return static_cast<double>(x1 - x0) / std::max(1, flips);
}

// The history part of the hub's kept work in progress, as an edit list.
std::string KeptHistory(const DataRoot& root) {
    const std::string text = e2e::ReadText(root.Home() / "TempState" / "tempImage.xml");
    const auto begin = text.find("<history>"), end = text.find("</history>");
    if (begin == std::string::npos || end == std::string::npos) return "";
    return "<?xml version=\"1.0\"?>\n" + text.substr(begin, end + 10 - begin) + "\n";
}

std::string Magic(const fs::path& path) {
    const std::string b = e2e::ReadText(path).substr(0, 4);
    if (b.rfind("\xFF\xD8", 0) == 0) return "jpeg";
    if (b == "\x89PNG") return "png";
    if (b.rfind("BM", 0) == 0) return "bmp";
    if (b == std::string("II*\0", 4) || b == std::string("MM\0*", 4)) return "tiff";
    return "?";
}

// ---- the screen ----

// The tile at index of the start page group whose header shows title.
bool ClickStartTile(App& app, const std::string& title, int index) {
    const Scene s = app.WaitFor([&](const Scene& sc) { return sc.WithValue(title) != nullptr; }, 20s, title);
    const Element* header = s.WithValue(title);
    if (!header) return false;
    app.Click(header->x + 100 * index + 50, header->y + header->h + 50);
    return true;
}

// The items of a list shown inside its bounds, in tree order.
std::vector<Element> ItemsInside(const Scene& s, const Element& list) {
    std::vector<Element> out;
    for (const auto& e : s.elements)
        if (e.type == "GridViewItem" && e.x >= list.x && e.y >= list.y && e.x + e.w <= list.x + list.w &&
            e.y + e.h <= list.y + list.h)
            out.push_back(e);
    return out;
}

Element Cell(const Scene& s, int i) {
    const Element* e = s.Find("imageBorder" + std::to_string(i));
    return e ? *e : Element{};
}

// The shown separator handle that runs up and down.
const Element* UprightSeparator(const Scene& s) {
    for (int i = 0; i < 16; ++i)
        if (const Element* e = s.Find("separatorThumb" + std::to_string(i)); e && e->h > e->w) return e;
    return nullptr;
}

bool Shot(App& app, const DataRoot& root, const std::string& name, PixelBuffer& out) {
    const fs::path path = root.Root() / name;
    return app.Screenshot(path) && e2e::DecodeFile(path, out);
}

std::string RecentsXml(const DataRoot& root) {
    return e2e::ReadText(root.Home() / "LocalState" / "Recents" / "recents.xml");
}

// Saves the shown result at its original size from the save page (a result
// that has one size only saves at once); the path the page reports.
std::string SaveAtOriginalSize(App& app) {
    auto savedPath = [](const Scene& sc) {
        const Element* label = sc.Find("pathLabelText");
        return label && !label->value.empty();
    };
    if (!app.Click("saveButton")) return "";
    Scene s = app.WaitFor([&](const Scene& sc) { return sc.Has("originalMenuItem") || savedPath(sc); }, 20s,
                          "the size menu or the save");
    if (s.Has("originalMenuItem") && !app.Click("originalMenuItem")) return "";
    s = app.WaitFor(savedPath, 30s, "the saved path");
    const Element* label = s.Find("pathLabelText");
    return label ? label->value : "";
}

// OK on a collage or mirror page, then a save at the original size on the
// save page (which offers no folder processing for a composition): the
// composed picture, 2500 pixels a side, lands at output.
void SaveComposition(App& app, const fs::path& output, PixelBuffer& composed) {
    ASSERT_TRUE(app.Click("okButton"));
    const Scene s = app.WaitForPage("Velmora_.FinalPage", 30s);
    EXPECT_FALSE(s.Has("applyFolderButton"));
    ASSERT_EQ(SaveAtOriginalSize(app), output.string());
    ASSERT_TRUE(e2e::DecodeFile(output, composed));
    EXPECT_EQ(composed.width, 2500);
    EXPECT_EQ(composed.height, 2500);
}

// A composition is a recent work while it is being made and saved; once it
// is left, the start page shows no tile for it.
void ExpectNoRecentWorks(App& app, const DataRoot& root) {
    app.WaitForPage("Velmora_.StartPage");
    app.WaitFor([](const Scene& sc) { return sc.Has("headerButton") && sc.WithValue("Recent Works") == nullptr; },
                10s, "no recent works");
    EXPECT_EQ(RecentsXml(root).find("<recent>"), std::string::npos) << RecentsXml(root);
}

TEST(CollageAndFolder, ACollageOfThreePhotosIsReshapedZoomedAndSaved) {
    DataRoot root;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / ("photo" + std::to_string(i + 1) + ".jpg"), 800, 600, i + 1));
    App app(root);
    app.WaitForPage("Velmora_.StartPage");

    // The collage tile asks for several photos.
    ASSERT_TRUE(ClickStartTile(app, "Collage", 0));
    ASSERT_TRUE(e2e::OpenPickerFolder(app, "Camera Roll"));
    Scene s = app.WaitFor([](const Scene& sc) { return sc.All("fileEntry").size() == 3; }, 10s, "three photos");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.Click("fileEntry", i));
    s = app.Sync();
    for (const Element* e : s.All("fileEntry")) EXPECT_EQ(e->value, "checked");
    ASSERT_NE(s.Find("openButton"), nullptr);
    EXPECT_EQ(s.Find("openButton")->value, "Open 3");
    ASSERT_TRUE(app.Click("openButton"));
    s = app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.PicFramesPage" && sc.Has("imageBorder2"); },
                    20s, "three cells");
    EXPECT_FALSE(s.Has("imageBorder3"));

    // Another three-cell template: one tall cell on the left, two on the right.
    // The template list shows one row; the wheel brings the next.
    ASSERT_TRUE(app.Click("Collage"));
    s = app.WaitForElement("framesGridView");
    const Element list = *s.Find("framesGridView");
    app.Xdotool({"mousemove", "--sync", std::to_string(list.CentreX()), std::to_string(list.CentreY())});
    app.Xdotool({"click", "5"});
    app.Xdotool({"click", "5"});
    s = app.Sync();
    std::vector<Element> items = ItemsInside(s, list);
    ASSERT_GE(items.size(), 2u);
    app.Click(items[1]);
    s = app.WaitFor(
        [](const Scene& sc) {
            const Element c0 = Cell(sc, 0), c1 = Cell(sc, 1), c2 = Cell(sc, 2);
            return c0.h > c0.w * 3 / 2 && c1.x > c0.x && c2.x == c1.x && c2.y > c1.y;
        },
        10s, "the tall-left template");

    // The separator between the tall cell and the others, dragged left.
    const Element* sep = UprightSeparator(s);
    ASSERT_NE(sep, nullptr);
    const Element before0 = Cell(s, 0), before1 = Cell(s, 1);
    const int grabY = sep->y + sep->h / 4;
    app.Drag(sep->CentreX(), grabY, sep->CentreX() - 60, grabY);
    s = app.WaitFor([&](const Scene& sc) { return Cell(sc, 0).w < before0.w - 40; }, 10s, "the separator to move");
    EXPECT_GT(Cell(s, 1).w, before1.w + 40);
    EXPECT_EQ(Cell(s, 1).w, Cell(s, 2).w);
    const Element canvas = *s.Find("mainPicframeImage");
    sep = UprightSeparator(s);
    ASSERT_NE(sep, nullptr);
    const double separatorShare = (sep->CentreX() - canvas.x) / static_cast<double>(canvas.w);

    // Two fingers spread over the top right photo zoom it in; the others stay.
    const Element zoomed = Cell(s, 1), other = Cell(s, 2);
    PixelBuffer unpinched, pinched;
    ASSERT_TRUE(Shot(app, root, "before-pinch.png", unpinched));
    app.Pinch(zoomed.CentreX(), zoomed.CentreY(), 60, 120);
    s = app.Sync();
    ASSERT_TRUE(Shot(app, root, "after-pinch.png", pinched));
    EXPECT_GT(MeanDifferenceIn(unpinched, pinched, zoomed.x + 4, zoomed.y + 4, zoomed.x + zoomed.w - 4,
                               zoomed.y + zoomed.h - 4),
              8.0);
    EXPECT_LT(MeanDifferenceIn(unpinched, pinched, other.x + 4, other.y + 4, other.x + other.w - 4,
                               other.y + other.h - 4),
              2.0);

    const fs::path output = root.Home() / "Pictures" / "Velmora+" / "collage.jpg";
    PixelBuffer collage;
    SaveComposition(app, output, collage);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // The white gap between the cells lies where the separator was left.
    const int row = collage.height / 4;
    int gapFirst = -1, gapLast = -1;
    for (int x = collage.width / 10; x < collage.width * 9 / 10; ++x)
        if (NearWhite(collage.pixels[static_cast<size_t>(row) * collage.width + x])) {
            if (gapFirst < 0) gapFirst = x;
            gapLast = x;
        }
    ASSERT_GE(gapFirst, 0);
    EXPECT_NEAR((gapFirst + gapLast) / 2.0 / collage.width, separatorShare, 0.02);
    // The pinched photo's checks are about twice as large as its neighbour's.
    const int x0 = gapLast + collage.width / 20, x1 = collage.width * 19 / 20;
    const double zoomedRun = MeanCheckRun(collage, collage.height / 4, x0, x1);
    const double otherRun = MeanCheckRun(collage, collage.height * 3 / 4, x0, x1);
    EXPECT_GT(zoomedRun, otherRun * 1.6) << zoomedRun << " vs " << otherRun;
    EXPECT_LT(zoomedRun, otherRun * 2.5) << zoomedRun << " vs " << otherRun;

    // Among the recent works, with its own copy.
    const std::string recents = RecentsXml(root);
    EXPECT_NE(recents.find("<savedImagePath>" + output.string() + "</savedImagePath>"), std::string::npos) << recents;
    EXPECT_NE(recents.find("<isCollageImage>1</isCollageImage>"), std::string::npos) << recents;
    const auto nameAt = recents.find("<localImageFileName>");
    ASSERT_NE(nameAt, std::string::npos);
    const auto nameEnd = recents.find("</localImageFileName>", nameAt);
    const std::string copy = recents.substr(nameAt + 20, nameEnd - nameAt - 20);
    EXPECT_TRUE(fs::exists(root.Home() / "LocalState" / "Recents" / copy)) << copy;

    // Back to the collage, kept as it was; home from there ends the
    // composition: its recent entry goes and the start page keeps no tile
    // for it. The saved file stays.
    ASSERT_TRUE(app.Click("homeButton"));
    s = app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.PicFramesPage" && sc.Has("imageBorder2"); },
                    20s, "the collage again");
    EXPECT_EQ(Cell(s, 0).w, zoomed.x - Cell(s, 0).x - 4);
    ASSERT_TRUE(app.Click("homeButton"));
    s = app.WaitFor(
        [](const Scene& sc) { return sc.page == "Velmora_.StartPage" || sc.Has("messageSaveWindow"); }, 20s,
        "the way home");
    if (s.Has("messageSaveWindow")) {
        ASSERT_TRUE(app.Click("secondButton"));
    }
    ExpectNoRecentWorks(app, root);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(CollageAndFolder, AMirrorOfOnePhotoIsStackedAndSaved) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "lake.jpg", 800, 600, 2));
    App app(root);
    app.WaitForPage("Velmora_.StartPage");

    // The third collage tile makes a mirror of one photo.
    ASSERT_TRUE(ClickStartTile(app, "Collage", 2));
    ASSERT_TRUE(e2e::OpenPickerFolder(app, "Camera Roll"));
    ASSERT_TRUE(app.Click("fileEntry"));
    Scene s = app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.MirrorPage" && sc.Has("imageBorder1"); },
                          20s, "the mirror page");
    EXPECT_GT(Cell(s, 0).h, Cell(s, 0).w);
    EXPECT_GT(Cell(s, 1).x, Cell(s, 0).x);

    // Stacked instead of side by side.
    ASSERT_TRUE(app.Click("MirrorTemplate"));
    ASSERT_TRUE(app.Click("vTemplateRadioButton"));
    s = app.WaitFor(
        [](const Scene& sc) { return Cell(sc, 0).w > Cell(sc, 0).h && Cell(sc, 1).y > Cell(sc, 0).y; }, 10s,
        "stacked cells");

    const fs::path output = root.Home() / "Pictures" / "Velmora+" / "collage.jpg";
    PixelBuffer mirror;
    SaveComposition(app, output, mirror);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The lower half is the upper half upside down; the photo itself is not.
    PixelBuffer flipped(mirror);
    for (int y = 0; y < mirror.height; ++y)
        std::copy_n(mirror.pixels + static_cast<size_t>(mirror.height - 1 - y) * mirror.width, mirror.width,
                    flipped.pixels + static_cast<size_t>(y) * mirror.width);
    const int w = mirror.width, h = mirror.height;
    EXPECT_LT(MeanDifferenceIn(mirror, flipped, w / 10, h / 10, w * 9 / 10, h * 4 / 10), 4.0);
    PixelBuffer shifted(mirror);
    for (int y = 0; y < h / 2; ++y)
        std::copy_n(mirror.pixels + static_cast<size_t>(y + h / 2) * w, w, shifted.pixels + static_cast<size_t>(y) * w);
    EXPECT_GT(MeanDifferenceIn(mirror, shifted, w / 10, h / 10, w * 9 / 10, h * 4 / 10), 20.0);

    const std::string recents = RecentsXml(root);
    EXPECT_NE(recents.find("<savedImagePath>" + output.string() + "</savedImagePath>"), std::string::npos) << recents;

    // Done ends the composition in the same way.
    ASSERT_TRUE(app.Click("okButton"));
    ExpectNoRecentWorks(app, root);
    EXPECT_TRUE(fs::exists(output));
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(CollageAndFolder, TheSavePageEditsAFolderOfFivePhotosInTheirOwnFormats) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "first.jpg", 800, 600, 1));
    const fs::path batch = root.Home() / "Pictures" / "batch";
    const std::vector<std::pair<std::string, std::string>> photos = {
        {"a.jpg", "jpeg"}, {"b.png", "png"}, {"c.bmp", "bmp"}, {"d.tif", "tiff"}, {"e.jpeg", "jpeg"}};
    int seed = 2;
    for (const auto& [name, format] : photos) ASSERT_TRUE(WritePhotoAs(batch / name, 640, 480, seed++)) << name;
    // Not a photo: left alone.
    std::ofstream(batch / "notes.txt") << "not a photo";
    // The save format chosen is PNG; the folder's results keep their own.
    fs::create_directories(root.Home() / "Settings");
    std::ofstream(root.Home() / "Settings" / "localSettings.txt") << "format\t1\n";

    App app(root);
    app.WaitForPage("Velmora_.StartPage");
    // The camera roll's photo, after its browse and camera tiles.
    ASSERT_TRUE(ClickStartTile(app, "Camera Roll", 2));
    app.WaitForPage("Velmora_.MainPage");

    // Two edits: a quarter turn and more light.
    ASSERT_TRUE(app.Click("TransformTools"));
    ASSERT_TRUE(app.Click("Rotate"));
    app.WaitForPage("Velmora_.OrientationPage");
    ASSERT_TRUE(app.Click("rotateRightButton"));
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.MainPage");
    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    Scene s = app.WaitForElement("brightnessSlider");
    const Element slider = *s.Find("brightnessSlider");
    app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 5, slider.CentreY());
    ASSERT_TRUE(app.Click("okButton"));
    s = app.WaitForPage("Velmora_.MainPage");
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");
    // A plain save follows the format setting.
    const fs::path saved = root.Home() / "Pictures" / "Velmora+" / "first.png";
    EXPECT_EQ(SaveAtOriginalSize(app), saved.string());
    EXPECT_EQ(Magic(saved), "png");

    // The folder road: the folder picker's "Use this folder" starts the run.
    ASSERT_TRUE(app.Click("applyFolderButton"));
    ASSERT_TRUE(e2e::OpenPickerFolder(app, "batch"));
    s = app.WaitFor(
        [](const Scene& sc) {
            const Element* open = sc.Find("openButton");
            return open && open->value == "Use this folder";
        },
        10s, "the folder picker");
    ASSERT_TRUE(app.Click("openButton"));
    const fs::path results = root.Home() / "Pictures" / "Velmora+" / "batch";
    s = app.WaitFor(
        [&](const Scene& sc) {
            const Element* button = sc.Find("applyFolderButton");
            return !sc.Has("folderInProgPageWindow") && button && button->value == "unchecked";
        },
        40s, "the end of the run");

    // Every photo edited under its own name, in its own format.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(results)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "b.png", "c.bmp", "d.tif", "e.jpeg"}));

    const std::string history = KeptHistory(root);
    ASSERT_NE(history.find("<type>brightness</type>"), std::string::npos) << history;
    ASSERT_NE(history.find("<type>rotation</type>"), std::string::npos) << history;
    const fs::path edits = root.Root() / "edits.xml";
    std::ofstream(edits) << history;
    for (const auto& [name, format] : photos) {
        SCOPED_TRACE(name);
        const fs::path result = results / name;
        EXPECT_EQ(Magic(result), format);
        PixelBuffer got, want;
        ASSERT_TRUE(e2e::DecodeFile(result, got));
        EXPECT_EQ(got.width, 480);
        EXPECT_EQ(got.height, 640);
        // The command line's replay of the same edits, kept lossless.
        const fs::path expected = root.Root() / (name + ".expected.png");
        ASSERT_EQ(e2e::Run({VELMORA_CLI_BINARY, "apply", edits.string(), (batch / name).string(), expected.string()}), 0);
        ASSERT_TRUE(e2e::DecodeFile(expected, want));
        EXPECT_LT(MeanDifference(got, want), format == "jpeg" ? 3.0 : 0.5);
    }
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace

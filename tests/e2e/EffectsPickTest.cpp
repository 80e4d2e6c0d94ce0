// An effect picked on the effects page by its thumbnail, then saved: the
// saved file is what the command line makes of the saved history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/Codecs.h"

namespace {

// Drives the real app to apply one effect and save the photo, then replays the saved history
// through the command line and compares the two results pixel by pixel. The journey runs on Scene
// snapshots: a wait hands back the scene in which the next step finds its elements. Decode brings
// screenshots and saved photos into the same Picture form, so both kinds of check read pixels
// alike. RecentHistoryOf joins the two halves by finding the history stored for the saved path.
// The app is closed before the saved file and the history are read.
auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Owns a copy of its pixels, row after row with no padding. When ok is false the size stays 0 and
// pixels is empty, so check ok before calling At.
struct Picture {
    bool ok = false;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Drops the top byte, so two pixels that differ only there count as equal. In a picture 480
    // wide, At(10, 2) reads index 970. There is no range check: x and y must lie inside the
    // picture.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
};

Picture Decode(const fs::path& path) {
    Picture p;
    Velmora_::PixelBuffer out;
    p.ok = e2e::DecodeFile(path, out);
    if (!p.ok) return p;
    p.width = out.width;
    p.height = out.height;
    // Reads four bytes a pixel and copies them, so the Picture does not depend on the local
    // buffer.
    const auto* px = reinterpret_cast<const uint32_t*>(out.pixels);
    p.pixels.assign(px, px + size_t(out.width) * out.height);
    return p;
}

// The thumbnails shown in the effects grid, in tree order.
std::vector<Element> Thumbnails(const Scene& s) {
    std::vector<Element> out;
    // The grid goes by one of two names. With neither in the scene the list is empty, which the
    // waits in the test take as "not there yet".
    const Element* grid = s.Find("filtersGridViewP");
    if (!grid) grid = s.Find("filtersGridViewL");
    if (!grid) return out;
    // A thumbnail counts when it lies wholly inside the grid. With a grid from x 0 to 480, one at
    // x 400 that is 100 wide ends at 500 and is left out.
    for (const Element& e : s.elements)
        if (e.name == "thumbImage" && e.w > 8 && e.h > 8 && e.x >= grid->x && e.y >= grid->y &&
            e.x + e.w <= grid->x + grid->w && e.y + e.h <= grid->y + grid->h)
            out.push_back(e);
    return out;
}

// How many sample points of the element's area on the screen are not one flat colour.
size_t Varied(const Picture& screen, const Element& e) {
    size_t varied = 0;
    // The centre pixel is the colour to compare with, so it must be on the screen. Every third
    // pixel is sampled, 2 in from the edges: a 100 x 100 thumbnail gives 32 x 32 = 1024 points.
    const uint32_t first = screen.At(e.x + e.w / 2, e.y + e.h / 2);
    for (int y = e.y + 2; y < e.y + e.h - 2 && y < screen.height; y += 3)
        for (int x = e.x + 2; x < e.x + e.w - 2 && x < screen.width; x += 3) varied += screen.At(x, y) != first;
    return varied;
}

fs::path RecentHistoryOf(const DataRoot& root, const fs::path& saved) {
    const fs::path recents = root.Home() / "LocalState" / "Recents";
    const std::string list = e2e::ReadText(recents / "recents.xml");
    // Searching again from at + 1 moves on to the next entry. An entry with the right path but no
    // local name is passed over, and an empty path means that nothing matched.
    for (size_t at = list.find("<recent>"); at != std::string::npos; at = list.find("<recent>", at + 1)) {
        if (e2e::XmlText(list, "savedImagePath", at) != saved.string()) continue;
        const std::string local = e2e::XmlText(list, "localImageFileName", at);
        if (!local.empty()) return recents / (local + ".xml");
    }
    return {};
}

TEST(EffectsPick, AnEffectPickedByItsThumbnailIsSavedAsTheCommandLineAppliesIt) {
    DataRoot root;
    const fs::path photo = root.CameraRoll() / "meadow.jpg";
    ASSERT_TRUE(e2e::WriteLandscape(photo, 1200, 900));
    fs::path saved;
    {
        App app(root);
        Scene s = e2e::OpenFromCameraRoll(app, "meadow.jpg");
        ASSERT_EQ(s.page, "Velmora_.MainPage");
        s = app.WaitFor([](const Scene& sc) { return sc.Has("undoButton") && !sc.Has("inProgPage"); }, 20s, "the hub");

        ASSERT_TRUE(app.Click("BeautyTools"));
        ASSERT_TRUE(app.Click("Effects"));
        app.WaitForPage("Velmora_.FiltersPage");
        s = app.WaitFor([](const Scene& sc) { return !Thumbnails(sc).empty() && !sc.Has("inProgPage"); }, 30s,
                        "the effects' thumbnails");
        // The thumbnails are drawn: each shows a picture, not an empty cell.
        const fs::path shot = root.Root() / "effects.png";
        ASSERT_TRUE(app.Screenshot(shot));
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"); dir && *dir)
            fs::copy_file(shot, fs::path(dir) / "effects-page.png", fs::copy_options::overwrite_existing);
        const Picture screen = Decode(shot);
        ASSERT_TRUE(screen.ok);
        const Element thumb = Thumbnails(s).front();
        EXPECT_GT(Varied(screen, thumb), 10u) << "the first thumbnail shows its picture";

        // Turned on its side, the page keeps a whole thumbnail in view.
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"); dir && *dir) {
            App::Xdotool({"search", "--sync", "--name", "Velmora", "windowsize", "800", "480"});
            Scene wide = app.WaitFor([](const Scene& sc) { return sc.width == 800 && !Thumbnails(sc).empty(); }, 20s,
                                     "the page on its side");
            const fs::path side = fs::path(dir) / "effects-page-landscape.png";
            app.Screenshot(side);
            App::Xdotool({"search", "--sync", "--name", "Velmora", "windowsize", "480", "800"});
            // The scene is taken anew because the click below uses its positions; those from
            // before the window was resized may no longer hold.
            s = app.WaitFor([](const Scene& sc) { return sc.width == 480 && !Thumbnails(sc).empty(); }, 20s,
                            "the page upright again");
        }
        app.Click(Thumbnails(s).front());
        s = app.WaitFor([](const Scene& sc) {
            return sc.Has("okButton") && sc.Has("filterLevelSlider") && !sc.Has("inProgPage");
        }, 30s, "the effect's controls");
        ASSERT_TRUE(app.Click("okButton"));
        s = app.WaitFor([](const Scene& sc) {
            return sc.page == "Velmora_.MainPage" && sc.Has("undoButton") && !sc.Has("inProgPage");
        }, 30s, "the hub again");
        EXPECT_TRUE(s.Find("undoButton")->enabled);

        ASSERT_TRUE(app.Click("okButton"));
        app.WaitForPage("Velmora_.FinalPage");
        ASSERT_TRUE(app.Click("saveButton"));
        s = app.WaitForElement("originalMenuItem");
        ASSERT_TRUE(app.Click("originalMenuItem"));
        // Waits for either outcome, so a failed save is reported as one at once instead of as a
        // wait that ran out.
        s = app.WaitFor([](const Scene& sc) { return sc.Has("pathLabelText") || sc.Has("messageSaveErrorWindow"); },
                        30s, "the save");
        ASSERT_FALSE(s.Has("messageSaveErrorWindow")) << "the save failed";
        saved = s.Find("pathLabelText")->value;
        EXPECT_EQ(app.Close(), 0) << app.Log();
    }
    const Picture file = Decode(saved);
    ASSERT_TRUE(file.ok) << saved;
    const fs::path history = RecentHistoryOf(root, saved);
    ASSERT_FALSE(history.empty()) << "the saved work is among the recent works";
    const std::string text = e2e::ReadText(history);
    static const std::regex type("<type>([^<]*)</type>");
    std::vector<std::string> types;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), type); it != std::sregex_iterator(); ++it)
        types.push_back((*it)[1]);
    // Exactly one record is expected: a second one, or one of another type, would mean that the
    // journey left more in the history than the picked effect.
    EXPECT_EQ(types, std::vector<std::string>{"effect"}) << text;

    const fs::path out = root.Root() / "replayed.jpg";
    // The replay starts from the untouched camera roll photo, the same input the app opened.
    ASSERT_EQ(e2e::Run({VELMORA_CLI_BINARY, "apply", history.string(), photo.string(), out.string()}), 0);
    const Picture replayed = Decode(out);
    ASSERT_TRUE(replayed.ok);
    ASSERT_EQ(file.width, replayed.width);
    ASSERT_EQ(file.height, replayed.height);
    size_t differing = 0;
    // The sizes were asserted equal above, so index i is the same place in both pictures. The
    // whole 32-bit value is compared here, without a mask.
    for (size_t i = 0; i < file.pixels.size(); ++i) differing += file.pixels[i] != replayed.pixels[i];
    EXPECT_EQ(differing, 0u) << "of " << file.pixels.size() << " pixels";
    const Picture original = Decode(photo);
    ASSERT_TRUE(original.ok);
    size_t changed = 0;
    for (size_t i = 0; i < file.pixels.size() && i < original.pixels.size(); ++i)
        changed += (file.pixels[i] & 0xFFFFFF) != (original.pixels[i] & 0xFFFFFF);
    // Guards against a match that proves nothing, such as both outputs being the plain photo. For
    // a 1200 x 900 result, more than 108,000 of the 1,080,000 pixels must differ from the
    // original.
    EXPECT_GT(changed, file.pixels.size() / 10) << "the effect changed the picture";
}

}  // namespace

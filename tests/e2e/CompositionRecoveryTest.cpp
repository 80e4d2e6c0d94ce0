// A collage and a mirror killed on their pages come back, after the next
// launch, as the person left them.
#include <gtest/gtest.h>

#include <string>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"

namespace {

// Each test drives the app through xdotool-free page steps on a DataRoot, notes where the two
// cells lie, kills the app and starts a second one on the same root. Recovery is judged by
// geometry: the new launch has to reach the same page, with both cells at the recorded boxes,
// within 20 seconds. The root outlives both App objects, so whatever the first run left on disk is
// there for the second.
auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
using e2e::OpenPickerFolder;

// Finds the tile by position under the header titled so, taking tiles as 100 pixels apart: index 2
// is clicked 250 pixels right of the header's left edge and 50 below its bottom.
bool ClickStartTile(App& app, const std::string& title, int index) {
    const Scene s = app.WaitFor([&](const Scene& sc) { return sc.WithValue(title) != nullptr; }, 20s, title);
    const Element* header = s.WithValue(title);
    if (!header) return false;
    app.Click(header->x + 100 * index + 50, header->y + header->h + 50);
    return true;
}

// Returns a copy, and a default Element when the cell is absent, so the wait conditions can
// compare cells without a null check.
Element Cell(const Scene& s, int i) {
    const Element* e = s.Find("imageBorder" + std::to_string(i));
    return e ? *e : Element{};
}

bool SameBox(const Element& a, const Element& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(CompositionRecovery, AKilledCollageComesBackWithItsCellsAndRatio) {
    DataRoot root;
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / ("photo" + std::to_string(i + 1) + ".jpg"), 800, 600, i + 1));
    // Declared outside the block so the boxes outlive the first App and can be compared with the
    // second one's.
    Element cells[2];
    {
        App app(root);
        app.WaitForPage("Velmora_.StartPage");
        ASSERT_TRUE(ClickStartTile(app, "Collage", 0));
        ASSERT_TRUE(e2e::OpenPickerFolder(app, "Camera Roll"));
        // Both entries must be listed before they are clicked by index.
        app.WaitFor([](const Scene& sc) { return sc.All("fileEntry").size() == 2; }, 10s, "two photos");
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(app.Click("fileEntry", i));
        ASSERT_TRUE(app.Click("openButton"));
        app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.PicFramesPage" && sc.Has("imageBorder1"); },
                    20s, "two cells");
        ASSERT_TRUE(app.Click("Ratio"));
        app.WaitForElement("ratio169RadioButton");
        ASSERT_TRUE(app.Click("ratio169RadioButton"));
        // The cells are read from the scene that already satisfies this condition; boxes taken
        // right after the click could still be those of the old ratio.
        const Scene s = app.WaitFor([](const Scene& sc) { return Cell(sc, 0).w > Cell(sc, 0).h; }, 10s,
                                    "the wide canvas");
        cells[0] = Cell(s, 0);
        cells[1] = Cell(s, 1);
        app.Screenshot(root.Root() / "collage-before.png");
        // Kill comes last, after the boxes and the screenshot are taken from the running app, and
        // stands in place of the Close that ends the second run.
        app.Kill();
    }
    App again(root);
    const Scene s = again.WaitFor(
        [&](const Scene& sc) {
            // Page and both boxes must match in one and the same scene, to the exact pixel.
            return sc.page == "Velmora_.PicFramesPage" && SameBox(Cell(sc, 0), cells[0]) && SameBox(Cell(sc, 1), cells[1]);
        },
        20s, "the collage as it was");
    again.Screenshot(root.Root() / "collage-after.png");
    ASSERT_NE(s.Find("Ratio"), nullptr);
    EXPECT_EQ(again.Close(), 0) << again.Log();
}

TEST(CompositionRecovery, AKilledMirrorComesBackStacked) {
    DataRoot root;
    ASSERT_TRUE(e2e::WritePhoto(root.CameraRoll() / "lake.jpg", 800, 600, 2));
    Element cells[2];
    {
        App app(root);
        app.WaitForPage("Velmora_.StartPage");
        ASSERT_TRUE(ClickStartTile(app, "Collage", 2));
        ASSERT_TRUE(e2e::OpenPickerFolder(app, "Camera Roll"));
        // One click on the photo is enough here; unlike the collage, no openButton follows.
        ASSERT_TRUE(app.Click("fileEntry"));
        app.WaitFor([](const Scene& sc) { return sc.page == "Velmora_.MirrorPage" && sc.Has("imageBorder1"); }, 20s,
                    "the mirror page");
        ASSERT_TRUE(app.Click("MirrorTemplate"));
        ASSERT_TRUE(app.Click("vTemplateRadioButton"));
        // Stacked means the first cell is wider than tall and the second starts lower, which tells
        // the chosen template from a side-by-side pair.
        const Scene s = app.WaitFor(
            [](const Scene& sc) { return Cell(sc, 0).w > Cell(sc, 0).h && Cell(sc, 1).y > Cell(sc, 0).y; }, 10s,
            "stacked cells");
        cells[0] = Cell(s, 0);
        cells[1] = Cell(s, 1);
        app.Screenshot(root.Root() / "mirror-before.png");
        app.Kill();
    }
    App again(root);
    again.WaitFor(
        [&](const Scene& sc) {
            return sc.page == "Velmora_.MirrorPage" && SameBox(Cell(sc, 0), cells[0]) && SameBox(Cell(sc, 1), cells[1]);
        },
        20s, "the mirror as it was");
    again.Screenshot(root.Root() / "mirror-after.png");
    EXPECT_EQ(again.Close(), 0) << again.Log();
}

}  // namespace

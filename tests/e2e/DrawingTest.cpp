// Drawing on a photo: a text placed, moved, stretched and styled; a sticker
// picked, pinched and turned by its corner; a few paint strokes with a colour
// and a filter brush, one undone. Each work is saved and the saved pixels
// are those the command line draws from the saved history.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

namespace fs = std::filesystem;
using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
using namespace std::chrono_literals;

// The list items shown inside the named list, in order.
std::vector<Element> ItemsOf(const Scene& s, const std::string& list) {
    std::vector<Element> out;
    const Element* l = s.Find(list);
    if (!l) return out;
    for (const auto& e : s.elements)
        if (e.name == "-" && e.w > 0 && e.h > 0 && e.CentreX() >= l->x && e.CentreX() < l->x + l->w &&
            e.CentreY() >= l->y && e.CentreY() < l->y + l->h)
            out.push_back(e);
    return out;
}

Scene WaitForItems(App& app, const std::string& list, size_t count = 1) {
    return app.WaitFor([&](const Scene& s) { return ItemsOf(s, list).size() >= count; }, 20s, "items of " + list);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Starts the app on a fresh root with one photo and opens it in the hub.
struct Session {
    DataRoot root;
    fs::path photo;
    std::unique_ptr<App> app;

    Session() {
        photo = root.CameraRoll() / "beach.jpg";
        EXPECT_TRUE(e2e::WritePhoto(photo, 800, 600, 3));
        app = std::make_unique<App>(root);
        e2e::OpenFromCameraRoll(*app, "beach.jpg");
    }

    Scene OpenTool(const std::string& button, const std::string& page) {
        app->Click("BeautyTools");
        app->Click(button);
        return app->WaitForPage(page);
    }

    // Saves at the original size from the hub; the saved file's path.
    fs::path SaveOriginal() {
        app->WaitForPage("Velmora_.MainPage");
        app->Click("okButton");
        app->WaitForPage("Velmora_.FinalPage");
        app->Click("saveButton");
        app->Click("originalMenuItem");
        const Scene s = app->WaitFor([](const Scene& sc) {
            const Element* label = sc.Find("pathLabelText");
            return label && !label->value.empty();
        }, 30s, "the saved path");
        const Element* label = s.Find("pathLabelText");
        return label ? fs::path(label->value) : fs::path();
    }

    // The history the save recorded for the file saved, as XML text.
    std::string SavedHistory() {
        const fs::path recents = root.Home() / "LocalState" / "Recents";
        const std::string list = e2e::ReadText(recents / "recents.xml");
        EXPECT_EQ(e2e::XmlText(list, "savedImagePath"), saved.string()) << list;
        EXPECT_EQ(e2e::XmlText(list, "origImagePath"), photo.string());
        const std::string local = e2e::XmlText(list, "localImageFileName");
        EXPECT_FALSE(local.empty()) << list;
        historyFile = recents / (local + ".xml");
        return e2e::ReadText(historyFile);
    }

    // Leaves the tool page by its OK button and saves from the hub; the
    // saved history, which holds the tool's one record.
    std::string OkAndSave(const std::string& ok, const std::string& type) {
        app->Click(ok);
        const Scene s = app->WaitForPage("Velmora_.MainPage");
        const Element* undo = s.Find("undoButton");
        EXPECT_TRUE(undo && undo->enabled) << "the work is in the history";
        saved = SaveOriginal();
        const std::string history = SavedHistory();
        EXPECT_EQ(Count(history, "<operation>"), 1u) << history;
        EXPECT_EQ(e2e::XmlText(history, "type"), type) << history;
        return history;
    }

    // The saved file decodes to the pixels the command line draws from the
    // saved history on the same photo, give or take JPEG noise.
    void ExpectSavedEqualsReplay() {
        ASSERT_TRUE(fs::exists(saved)) << saved;
        ASSERT_TRUE(fs::exists(historyFile));
        const fs::path replay = root.Root() / "replay.jpg";
        ASSERT_EQ(e2e::Run({VELMORA_CLI_BINARY, "apply", historyFile.string(), photo.string(), replay.string()}), 0);
        Velmora_::PixelBuffer a, b;
        ASSERT_TRUE(e2e::DecodeFile(saved, a));
        ASSERT_TRUE(e2e::DecodeFile(replay, b));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        EXPECT_EQ(a.width, 800) << "saved at the original size";
        int worst = 0;
        size_t off = 0;
        for (size_t i = 0; i < size_t(a.width) * a.height; ++i)
            for (int shift : {0, 8, 16}) {
                const int d = std::abs(int((uint32_t(a.pixels[i]) >> shift) & 0xFF) -
                                       int((uint32_t(b.pixels[i]) >> shift) & 0xFF));
                worst = std::max(worst, d);
                if (d > 3) ++off;
            }
        // Beyond JPEG noise, a few antialiased edge pixels of a drawn shape
        // may differ by some levels.
        EXPECT_LE(worst, 24);
        EXPECT_LE(off, size_t(a.width) * a.height * 3 / 10000) << off << " channel values differ by more than 3";
    }

    fs::path saved, historyFile;
};

// A drag that starts well inside an element, clear of its handles.
void DragFrom(App& app, const Element& e, int fx, int fy, int dx, int dy) {
    const int x = e.x + e.w * fx / 100, y = e.y + e.h * fy / 100;
    app.Drag(x, y, x + dx, y + dy, 10);
}

// The share of channel values that differ by more than a few levels inside
// a window rectangle of two screenshots; -1 when either does not decode.
double ShareChanged(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
    Velmora_::PixelBuffer pa, pb;
    if (!e2e::DecodeFile(a, pa) || !e2e::DecodeFile(b, pb) || pa.width != pb.width || pa.height != pb.height) return -1;
    size_t changed = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(pa.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(pa.width, x1); ++x) {
            const size_t i = size_t(y) * pa.width + x;
            for (int shift : {0, 8, 16}) {
                ++all;
                if (std::abs(int((uint32_t(pa.pixels[i]) >> shift) & 0xFF) - int((uint32_t(pb.pixels[i]) >> shift) & 0xFF)) > 8)
                    ++changed;
            }
        }
    return all ? double(changed) / all : -1;
}

TEST(Drawing, ATextPlacedMovedStretchedAndStyledIsSavedAsDrawn) {
    Session session;
    App& app = *session.app;
    Scene s = session.OpenTool("TextTool", "Velmora_.TextPage");
    s = app.WaitForElement("TextBox");
    ASSERT_NE(s.Find("TextBox"), nullptr);
    EXPECT_FALSE(s.Find("TextBox")->value.empty()) << "a new text is placed on the picture";

    // A tap on the text opens its entry; what is typed there shows in the box.
    app.Click(*s.Find("TextBox"));
    s = app.WaitForElement("userText");
    app.Click(*s.Find("userText"));
    app.Key("End");
    App::Xdotool({"key", "--repeat", "30", "BackSpace"});
    app.Type("Velmora");
    s = app.Sync();
    ASSERT_EQ(s.Find("userText")->value, "Velmora");
    EXPECT_EQ(s.Find("TextBox")->value, "Velmora");
    const Element picture = *s.Find("selectedImage1");
    auto pressBesidePanels = [&] { app.Click(picture.CentreX(), picture.y + picture.h + 60); };
    pressBesidePanels();
    s = app.WaitFor([](const Scene& sc) { return !sc.Has("userText"); }, 10s, "the entry to close");

    // Moved by the box, stretched by a corner along its diagonal.
    const Element before = *s.Find("textTool");
    DragFrom(app, *s.Find("TextBox"), 40, 40, -40, -60);
    s = app.Sync();
    const Element moved = *s.Find("textTool");
    EXPECT_NEAR(moved.x - before.x, -40, 6);
    EXPECT_NEAR(moved.y - before.y, -60, 6);
    EXPECT_EQ(moved.w, before.w);
    const Element corner = *s.Find("rightBottomCornerImage");
    // Along the box's diagonal: the box is as wide as its text needs.
    const int along = int(std::lround(60.0 * before.h / before.w));
    app.Drag(corner.CentreX(), corner.CentreY(), corner.CentreX() + 60, corner.CentreY() + along, 10);
    s = app.Sync();
    const Element stretched = *s.Find("textTool");
    EXPECT_GT(stretched.w, before.w + 60) << "the corner scales the box";
    EXPECT_NEAR(double(stretched.h) / stretched.w, double(before.h) / before.w, 0.05);
    EXPECT_NEAR(stretched.CentreX(), moved.CentreX(), 3) << "about its centre";

    // A font from the fonts panel, a colour from the colour panel.
    const fs::path plain = session.root.Root() / "plain.png", styled = session.root.Root() / "styled.png";
    ASSERT_TRUE(app.Screenshot(plain));
    app.Click("Fonts");
    s = WaitForItems(app, "fontGridView", 2);
    std::vector<Element> fonts = ItemsOf(s, "fontGridView");
    ASSERT_GE(fonts.size(), 2u);
    Element font = fonts[1];
    for (const auto& f : fonts)
        if (f.value == "DejaVu Serif") font = f;
    app.Click(font);
    s = app.WaitFor([](const Scene& sc) { return !sc.Has("fontsFlyout"); }, 10s, "the fonts panel to close");
    app.Click("fillColorButton");
    s = WaitForItems(app, "colorsGridView", 4);
    app.Click(ItemsOf(s, "colorsGridView")[3]);
    s = app.Sync();
    pressBesidePanels();
    s = app.WaitFor([](const Scene& sc) { return !sc.Has("colorsFlyout"); }, 10s, "the colour panel to close");
    ASSERT_TRUE(app.Screenshot(styled));
    const Element shown = *s.Find("TextBox");
    EXPECT_GT(ShareChanged(plain, styled, shown.x, shown.y, shown.x + shown.w, shown.y + shown.h), 0.01)
        << "the box shows the new font and colour";

    const std::string history = session.OkAndSave("okButton", "text");
    EXPECT_EQ(e2e::XmlText(history, "text"), "Velmora");
    EXPECT_EQ(e2e::XmlText(history, "fontName"), font.value);
    EXPECT_EQ(e2e::XmlText(history, "fillColorIndex"), "3");
    EXPECT_GT(std::stod(e2e::XmlText(history, "width")), before.w + 60);
    session.ExpectSavedEqualsReplay();
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(Drawing, AStickerPickedPinchedAndTurnedByItsCornerIsSavedAsDrawn) {
    Session session;
    App& app = *session.app;
    Scene s = session.OpenTool("StickerTool", "Velmora_.StickerPage");
    // The sticker panel opens with the page: a group, then one of its stickers.
    s = WaitForItems(app, "stickerGroupsGridView");
    app.Click(ItemsOf(s, "stickerGroupsGridView")[0]);
    s = WaitForItems(app, "stickerGridView", 2);
    const Element placed = *s.Find("shapeTool");
    app.Click(ItemsOf(s, "stickerGridView")[1]);
    s = app.WaitFor([&](const Scene& sc) {
        const Element* box = sc.Find("shapeTool");
        return box && (box->w != placed.w || box->h != placed.h);
    }, 10s, "the picked sticker to take its own shape");
    const Element picked = *s.Find("shapeTool");
    const Element picture = *s.Find("selectedImage1");
    EXPECT_NEAR(picked.CentreX(), picture.CentreX(), 2) << "fitted into the picture";
    EXPECT_NEAR(picked.CentreY(), picture.CentreY(), 2);

    // Two fingers about the sticker's centre: the box keeps its place.
    app.Pinch(picked.CentreX(), picked.CentreY(), 80, 160, 30);
    s = app.Sync();
    const Element pinched = *s.Find("shapeTool");
    EXPECT_NEAR(pinched.CentreX(), picked.CentreX(), 3);
    EXPECT_NEAR(pinched.CentreY(), picked.CentreY(), 3);

    // One finger on the corner handle, swept toward the centre and round it:
    // the box shrinks and turns about its centre.
    const Element corner = *s.Find("rightBottomCornerImage");
    const double cx = pinched.x + pinched.w / 2.0, cy = pinched.y + pinched.h / 2.0;
    const double px = corner.CentreX(), py = corner.CentreY();
    constexpr double kTurn = 25, kScale = 0.7;
    app.Touch("down", 1, px, py);
    app.Sync();
    double x = px, y = py;
    for (int i = 1; i <= 10; ++i) {
        const double a = kTurn * i / 10 * M_PI / 180, k = 1 - (1 - kScale) * i / 10;
        x = cx + k * ((px - cx) * std::cos(a) - (py - cy) * std::sin(a));
        y = cy + k * ((px - cx) * std::sin(a) + (py - cy) * std::cos(a));
        app.Touch("move", 1, x, y);
        app.Sync();
    }
    app.Touch("up", 1, x, y);
    s = app.Sync();
    const Element turned = *s.Find("shapeTool");
    EXPECT_NEAR(turned.CentreX(), pinched.CentreX(), 3) << "about its centre";
    EXPECT_NEAR(turned.CentreY(), pinched.CentreY(), 3);

    const std::string history = session.OkAndSave("okButton", "sticker");
    // The handle's own corner, not the finger, turns about the centre.
    const double angle = std::stod(e2e::XmlText(history, "angle"));
    EXPECT_GT(angle, kTurn * 0.5) << history;
    EXPECT_LT(angle, kTurn * 1.5);
    EXPECT_NEAR(std::stod(e2e::XmlText(history, "width")), kScale * pinched.w, 0.06 * pinched.w);
    session.ExpectSavedEqualsReplay();
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

TEST(Drawing, PaintStrokesWithAColourAndAFilterBrushOneUndoneAreSavedAsDrawn) {
    Session session;
    App& app = *session.app;
    Scene s = session.OpenTool("PaintTool", "Velmora_.PaintPage");
    s = app.WaitForElement("selectedImage1");
    const Element picture = *s.Find("selectedImage1");
    auto notBusy = [](const Scene& sc) { return !sc.Has("inProgPage"); };
    auto stroke = [&](int fy) {
        const int y = picture.y + picture.h * fy / 100;
        app.Drag(picture.x + 30, y, picture.x + picture.w - 30, y + 10, 24);
        app.Sync();
    };

    // A colour brush.
    app.Click("colorButton");
    s = WaitForItems(app, "colorsGridView", 3);
    app.Click(ItemsOf(s, "colorsGridView")[2]);
    app.WaitFor(notBusy, 20s, "the colour brush");
    stroke(20);

    // A filter brush: two strokes, the second undone.
    app.Click("filterButton");
    s = WaitForItems(app, "filtersGridViewP", 4);
    app.Click(ItemsOf(s, "filtersGridViewP")[3]);
    app.WaitFor(notBusy, 20s, "the filter brush");
    stroke(50);
    const fs::path before = session.root.Root() / "before.png", after = session.root.Root() / "after.png",
                   undone = session.root.Root() / "undone.png";
    ASSERT_TRUE(app.Screenshot(before));
    stroke(80);
    ASSERT_TRUE(app.Screenshot(after));
    app.Click("undoButton");
    app.WaitFor(notBusy, 20s, "the undo");
    ASSERT_TRUE(app.Screenshot(undone));
    const int band0 = picture.y + picture.h * 80 / 100 - 25, band1 = band0 + 60;
    EXPECT_GT(ShareChanged(before, after, picture.x, band0, picture.x + picture.w, band1), 0.02)
        << "the last stroke shows";
    EXPECT_LT(ShareChanged(before, undone, picture.x, band0, picture.x + picture.w, band1), 0.002)
        << "and is gone after the undo";
    EXPECT_LT(ShareChanged(before, undone, picture.x, picture.y, picture.x + picture.w, band0), 0.002)
        << "the other strokes stay";

    const std::string history = session.OkAndSave("applyButton", "paint");
    EXPECT_EQ(Count(history, "<brushStroke>"), 2u) << "two strokes, the third undone, no dabs from the buttons";
    EXPECT_EQ(Count(history, "<pointList />"), 0u);
    EXPECT_EQ(Count(history, "<effectId>1</effectId>"), 1u) << "one colour stroke";
    session.ExpectSavedEqualsReplay();
    EXPECT_EQ(app.Close(), 0) << app.Log();
}

}  // namespace

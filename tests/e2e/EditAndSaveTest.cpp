// A photo browsed to from the start page, edited in the hub and its tools,
// then saved; the saved file is what the command line makes of the saved
// history, and the work is found again among the recent works.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "AppDriver.h"
#include "Journeys.h"
#include "Photos.h"
#include "Xvfb.h"
#include "bridge/Codecs.h"

namespace {

auto* const kXvfb = ::testing::AddGlobalTestEnvironment(new testsupport::XvfbEnvironment);

using e2e::App;
using e2e::DataRoot;
using e2e::Element;
using e2e::Scene;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Decoded {
    bool ok = false;
    Velmora_::codecs::ImageFormat format = Velmora_::codecs::ImageFormat::Unknown;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Decoded Decode(const fs::path& path) {
    Decoded d;
    Velmora_::PixelBuffer out;
    Velmora_::codecs::FrameInfo info;
    d.ok = e2e::DecodeFile(path, out, &info);
    if (!d.ok) return d;
    d.format = info.format;
    d.width = out.width;
    d.height = out.height;
    const auto* px = reinterpret_cast<const uint32_t*>(out.pixels);
    d.pixels.assign(px, px + static_cast<size_t>(out.width) * out.height);
    return d;
}

// The record types of a history file, in order.
std::vector<std::string> RecordTypes(const std::string& history) {
    std::vector<std::string> types;
    static const std::regex type("<type>([^<]*)</type>");
    for (auto it = std::sregex_iterator(history.begin(), history.end(), type); it != std::sregex_iterator(); ++it)
        types.push_back((*it)[1]);
    return types;
}

// The recent work whose saved output is that path: its history file (empty when there is none).
fs::path RecentHistoryOf(const DataRoot& root, const fs::path& saved) {
    const fs::path recents = root.Home() / "LocalState" / "Recents";
    const std::string list = e2e::ReadText(recents / "recents.xml");
    for (size_t at = list.find("<recent>"); at != std::string::npos; at = list.find("<recent>", at + 1)) {
        if (e2e::XmlText(list, "savedImagePath", at) != saved.string()) continue;
        const std::string local = e2e::XmlText(list, "localImageFileName", at);
        if (!local.empty()) return recents / (local + ".xml");
    }
    return {};
}

// The command line's result of the history on the photo, decoded.
Decoded Replay(const DataRoot& root, const fs::path& history, const fs::path& photo, const std::string& name) {
    const fs::path out = root.Root() / name;
    EXPECT_EQ(e2e::Run({VELMORA_CLI_BINARY, "apply", history.string(), photo.string(), out.string()}), 0);
    return Decode(out);
}

void ExpectSamePixels(const Decoded& saved, const Decoded& replayed) {
    ASSERT_TRUE(saved.ok);
    ASSERT_TRUE(replayed.ok);
    ASSERT_EQ(saved.width, replayed.width);
    ASSERT_EQ(saved.height, replayed.height);
    size_t differing = 0;
    for (size_t i = 0; i < saved.pixels.size(); ++i) differing += saved.pixels[i] != replayed.pixels[i];
    EXPECT_EQ(differing, 0u) << "of " << saved.pixels.size() << " pixels";
}

struct SavedWork {
    Decoded file;
    std::string history;  // the history file of its recent work
};

// Checks a saved file: it decodes in that format, its work is among the recent
// works with a history of those record types, and the command line's replay of
// that history on the photo gives the same pixels.
SavedWork ReplayedSavedWork(const DataRoot& root, const fs::path& saved, const fs::path& photo,
                            Velmora_::codecs::ImageFormat format, const std::vector<std::string>& types) {
    SavedWork work;
    work.file = Decode(saved);
    EXPECT_TRUE(work.file.ok) << saved;
    EXPECT_EQ(work.file.format, format);
    const fs::path history = RecentHistoryOf(root, saved);
    if (history.empty()) {
        ADD_FAILURE() << "the saved work is not among the recent works";
        return work;
    }
    work.history = e2e::ReadText(history);
    EXPECT_EQ(RecordTypes(work.history), types) << work.history;
    ExpectSamePixels(work.file, Replay(root, history, photo, "replayed" + saved.extension().string()));
    return work;
}

// The shown list items lying inside the named element, in tree order.
std::vector<Element> ItemsIn(const Scene& s, const std::string& container) {
    std::vector<Element> out;
    const Element* c = s.Find(container);
    if (!c) return out;
    for (const Element& e : s.elements)
        if (e.name == "-" && e.w > 0 && e.h > 0 && e.x >= c->x && e.y >= c->y && e.x + e.w <= c->x + c->w &&
            e.y + e.h <= c->y + c->h)
            out.push_back(e);
    return out;
}

// The records' titles in the operation list, once the hub is not busy.
std::vector<std::string> OperationTitles(const Scene& s) {
    std::vector<std::string> titles;
    if (s.Has("inProgPage")) return titles;
    for (const Element& e : ItemsIn(s, "operationListView")) titles.push_back(e.value);
    return titles;
}

const Element* OperationItem(const Scene& s, const std::string& title) {
    for (const Element& e : s.elements)
        if (e.name == "-" && e.type == "ListViewItem" && e.value == title && e.w > 0) return &e;
    return nullptr;
}

// Opens the combo box and clicks the entry of its list whose text starts
// with prefix; the entry's text (empty when there was none).
std::string ChooseInComboBox(App& app, const std::string& combo, const std::string& prefix) {
    if (!app.Click(combo)) return {};
    const Scene s = app.WaitFor([](const Scene& sc) {
        return std::any_of(sc.elements.begin(), sc.elements.end(),
                           [](const Element& e) { return e.name == "-" && e.type == "Button"; });
    }, 10s, "the list of " + combo);
    for (const Element& e : s.elements)
        if (e.name == "-" && e.type == "Button" && e.value.rfind(prefix, 0) == 0) {
            app.Click(e);
            app.WaitFor([&](const Scene& sc) { return sc.Has(combo) && sc.Find(combo)->value == e.value; }, 10s,
                        e.value + " chosen");
            return e.value;
        }
    ADD_FAILURE() << "no entry " << prefix << " in " << combo;
    return {};
}

// Opens the photo in the hub, which starts with nothing to undo.
void OpenInTheHub(App& app, const std::string& file) {
    const Scene s = e2e::OpenFromCameraRoll(app, file);
    ASSERT_EQ(s.page, "Velmora_.MainPage");
    ASSERT_TRUE(s.Has("undoButton"));
    EXPECT_FALSE(s.Find("undoButton")->enabled);
}

// Back in the hub with a tool's work done: the hub is idle again.
Scene BackInTheHub(App& app) {
    return app.WaitFor(
        [](const Scene& sc) { return sc.page == "Velmora_.MainPage" && sc.Has("undoButton") && !sc.Has("inProgPage"); },
        20s, "the hub");
}

// Brightness up, the first filter of the filters page, and a crop whose left
// edge moves in (so the picture's shape changes).
void BrightenFilterAndCrop(App& app) {
    ASSERT_TRUE(app.Click("TuneTools"));
    ASSERT_TRUE(app.Click("Brightness"));
    Scene s = app.WaitForElement("brightnessSlider");
    const Element slider = *s.Find("brightnessSlider");
    app.Drag(slider.CentreX(), slider.CentreY(), slider.CentreX() + slider.w / 5, slider.CentreY());
    s = app.Sync();
    EXPECT_GT(std::stod(s.Find("brightnessSlider")->value), 0.0);
    ASSERT_TRUE(app.Click("okButton"));
    s = BackInTheHub(app);
    EXPECT_TRUE(s.Find("undoButton")->enabled);

    ASSERT_TRUE(app.Click("BeautyTools"));
    ASSERT_TRUE(app.Click("Filters"));
    s = app.WaitFor([](const Scene& sc) { return !ItemsIn(sc, "filtersGridViewP").empty(); }, 20s, "the filters");
    const Element filter = ItemsIn(s, "filtersGridViewP").front();
    app.Click(filter);
    s = app.WaitFor([](const Scene& sc) { return sc.Has("okButton") && sc.Has("filterLevelSlider"); }, 10s,
                    "the filter's controls");
    ASSERT_TRUE(app.Click("okButton"));
    BackInTheHub(app);

    ASSERT_TRUE(app.Click("TransformTools"));
    ASSERT_TRUE(app.Click("Crop"));
    s = app.WaitForElement("cropBoxLeftTop");
    const Element handle = *s.Find("cropBoxLeftTop");
    const Element box = *s.Find("cropBoxWhite");
    app.Drag(handle.CentreX(), handle.CentreY(), handle.CentreX() + box.w / 4, handle.CentreY() + box.h / 10);
    s = app.Sync();
    EXPECT_LT(s.Find("cropBoxWhite")->w, box.w);
    ASSERT_TRUE(app.Click("okButton"));
    s = BackInTheHub(app);
}

// The save page's result: the path it shows once the file is written.
fs::path SavedPath(App& app) {
    const Scene s = app.WaitFor([](const Scene& sc) { return sc.Has("pathLabelText") || sc.Has("messageSaveErrorWindow"); },
                                30s, "the save");
    EXPECT_FALSE(s.Has("messageSaveErrorWindow")) << "the save failed";
    const Element* label = s.Find("pathLabelText");
    return label ? fs::path(label->value) : fs::path();
}

TEST(EditAndSave, EditsAPhotoUndoesAndRedoesAndSavesItAtOriginalSize) {
    DataRoot root;
    const fs::path photo = root.CameraRoll() / "beach.jpg";
    ASSERT_TRUE(e2e::WriteLandscape(photo, 1600, 1200));
    fs::path saved;
    double shownAspect = 0;
    {
        App app(root);
        OpenInTheHub(app, "beach.jpg");
        Scene s = app.Sync();
        const Element plain = *s.Find("selectedImage1");
        BrightenFilterAndCrop(app);
        s = app.Sync();
        const Element edited = *s.Find("selectedImage1");
        EXPECT_NE(edited.w * 1000 / edited.h, plain.w * 1000 / plain.h) << "the crop changes the picture's shape";
        shownAspect = double(edited.w) / edited.h;

        // Undo takes the crop away, redo brings it back.
        ASSERT_TRUE(app.Click("undoButton"));
        s = app.WaitFor([](const Scene& sc) { return sc.Has("redoButton") && sc.Find("redoButton")->enabled; }, 20s,
                        "redo");
        s = app.WaitFor([&](const Scene& sc) { return sc.Find("selectedImage1")->h == plain.h; }, 20s,
                        "the picture without the crop");
        ASSERT_TRUE(app.Click("redoButton"));
        s = app.WaitFor([&](const Scene& sc) {
            return !sc.Find("redoButton")->enabled && sc.Find("selectedImage1")->h == edited.h;
        }, 20s, "the crop again");
        EXPECT_TRUE(s.Find("undoButton")->enabled);
        // The hub's screen (the README's screenshot when VELMORA_SCREENSHOT_OUT names a file).
        const char* out = std::getenv("VELMORA_SCREENSHOT_OUT");
        const fs::path shot = out && *out ? fs::path(out) : root.Root() / "hub.png";
        ASSERT_TRUE(app.Screenshot(shot)) << shot;
        const Decoded screen = Decode(shot);
        ASSERT_TRUE(screen.ok);
        size_t lit = 0, inside = 0;
        for (int y = edited.y + 2; y < edited.y + edited.h - 2 && y < screen.height; y += 4)
            for (int x = edited.x + 2; x < edited.x + edited.w - 2 && x < screen.width; x += 4, ++inside)
                lit += (screen.pixels[size_t(y) * screen.width + x] & 0xFFFFFF) != 0x101010;
        EXPECT_GT(lit, inside * 9 / 10) << "the picture is drawn where the scene says it is";

        // The hub's Save -> the save page -> Save -> Original.
        ASSERT_TRUE(app.Click("okButton"));
        app.WaitForPage("Velmora_.FinalPage");
        ASSERT_TRUE(app.Click("saveButton"));
        s = app.WaitForElement("originalMenuItem");
        EXPECT_TRUE(s.Has("smallMenuItem")) << "a large photo offers its size classes";
        ASSERT_TRUE(app.Click("originalMenuItem"));
        saved = SavedPath(app);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.filename(), "beach.jpg");
        EXPECT_EQ(app.Close(), 0) << app.Log();
    }

    // The file is the command line's replay of the history kept with the recent work.
    const SavedWork work = ReplayedSavedWork(root, saved, photo, Velmora_::codecs::ImageFormat::Jpeg,
                                             {"brightness", "filter", "crop"});
    EXPECT_EQ(e2e::XmlText(work.history, "imageWidth"), "1600") << "the crop is in the photo's own pixels";
    EXPECT_GT(work.file.width, 800) << "the original size, not a smaller class";
    EXPECT_LT(work.file.width, 1600);
    if (work.file.height > 0) {
        EXPECT_NEAR(double(work.file.width) / work.file.height, shownAspect, 0.02) << "the hub showed the saved picture";
    }

    // Launched again, the start page shows the work among its recent works.
    App again(root);
    again.WaitForPage("Velmora_.StartPage");
    const Scene s = again.WaitFor([](const Scene& sc) { return sc.WithValue("Recent Works") != nullptr; }, 20s,
                                  "the recent works");
    const Element* header = s.WithValue("Recent Works");
    ASSERT_NE(header, nullptr);
    bool tile = false;
    for (const Element& e : s.elements)
        tile |= e.name == "-" && e.w > 0 && e.y >= header->y + header->h && e.y < header->y + header->h + 10;
    EXPECT_TRUE(tile) << "a tile under the recent works' header";
    EXPECT_EQ(again.Close(), 0) << again.Log();
}

TEST(EditAndSave, ReEditsReordersAndDeletesFromTheOperationListAndSavesAsPng) {
    DataRoot root;
    const fs::path photo = root.CameraRoll() / "harbour.jpg";
    ASSERT_TRUE(e2e::WritePhoto(photo, 1200, 900, 2));
    App app(root);
    OpenInTheHub(app, "harbour.jpg");
    BrightenFilterAndCrop(app);
    auto openList = [&] {
        Scene s = app.Sync();
        if (!s.Has("operationListView")) {
            EXPECT_TRUE(app.Click("opListButton"));
            s = app.WaitForElement("operationListView");
        }
        return app.WaitFor([](const Scene& sc) { return OperationTitles(sc).size() >= 3; }, 20s, "the records");
    };
    Scene s = openList();
    ASSERT_EQ(OperationTitles(s), (std::vector<std::string>{"Original", "Brightness", "Filter", "Crop"}));

    // The crop again, from its record: its box comes back and the right-bottom corner moves in.
    app.Click(*OperationItem(s, "Crop"));
    ASSERT_TRUE(app.Click("editCurOpButton"));
    s = app.WaitForPage("Velmora_.CropPage");
    s = app.WaitForElement("cropBoxRightBottom");
    const Element box = *s.Find("cropBoxWhite");
    const Element corner = *s.Find("cropBoxRightBottom");
    EXPECT_GT(box.x, s.Find("selectedImage1")->x + 5) << "the record's box, not the whole picture";
    app.Drag(corner.CentreX(), corner.CentreY(), corner.CentreX() - box.w / 5, corner.CentreY() - box.h / 5);
    s = app.Sync();
    EXPECT_LT(s.Find("cropBoxWhite")->w, box.w);
    ASSERT_TRUE(app.Click("okButton"));
    BackInTheHub(app);
    s = openList();
    ASSERT_EQ(OperationTitles(s), (std::vector<std::string>{"Original", "Brightness", "Filter", "Crop"}))
        << "the re-edited crop keeps its place";

    // Brightness dragged onto the filter's place.
    const Element brightness = *OperationItem(s, "Brightness");
    const Element filter = *OperationItem(s, "Filter");
    app.Drag(brightness.CentreX(), brightness.CentreY(), filter.CentreX(), filter.CentreY());
    s = app.WaitFor([](const Scene& sc) {
        return OperationTitles(sc) == std::vector<std::string>{"Original", "Filter", "Brightness", "Crop"};
    }, 20s, "the filter first");

    // The filter deleted through its record's menu.
    app.Click(*OperationItem(s, "Filter"));
    ASSERT_TRUE(app.Click("deleteCurOpButton"));
    s = app.WaitFor([](const Scene& sc) {
        return OperationTitles(sc) == std::vector<std::string>{"Original", "Brightness", "Crop"};
    }, 20s, "the filter gone");
    // The crop chosen again as the last applied record.
    app.Click(*OperationItem(s, "Crop"));
    s = app.WaitFor([](const Scene& sc) {
        return sc.Has("redoButton") && !sc.Find("redoButton")->enabled && !sc.Has("inProgPage");
    }, 20s, "every record applied");

    // Save as "holiday", PNG.
    ASSERT_TRUE(app.Click("okButton"));
    app.WaitForPage("Velmora_.FinalPage");
    ASSERT_TRUE(app.Click("saveAsButton"));
    s = app.WaitForElement("newFileNameEditCtrl");
    EXPECT_EQ(s.Find("newFileNameEditCtrl")->value, "harbour");
    app.Click(*s.Find("newFileNameEditCtrl"));
    app.Key("End");
    for (int i = 0; i < 10; ++i) app.Key("BackSpace");
    app.Type("holiday");
    s = app.WaitFor([](const Scene& sc) { return sc.Find("newFileNameEditCtrl")->value == "holiday"; }, 10s, "the name");
    EXPECT_EQ(s.Find("newFileFormatCombo")->value, "JPEG");
    EXPECT_EQ(ChooseInComboBox(app, "newFileFormatCombo", "PNG"), "PNG");
    EXPECT_EQ(ChooseInComboBox(app, "newFileSizeCombo", "Original").rfind("Original (", 0), 0u);
    ASSERT_TRUE(app.Click("saveAsOkButton"));
    const fs::path saved = SavedPath(app);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.filename(), "holiday.png");
    EXPECT_EQ(app.Close(), 0) << app.Log();

    ASSERT_TRUE(fs::is_regular_file(saved));
    EXPECT_EQ(e2e::ReadText(saved).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ReplayedSavedWork(root, saved, photo, Velmora_::codecs::ImageFormat::Png, {"brightness", "crop"});
}

}  // namespace

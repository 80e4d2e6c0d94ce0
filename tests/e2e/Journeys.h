// Steps and file checks every journey shares: opening a photo from the
// camera roll, decoding what the app wrote and reading its XML.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AppDriver.h"
#include "bridge/Codecs.h"
#include "bridge/PixelBuffer.h"

namespace e2e {

// Decodes an image file by its extension; false when it does not decode.
inline bool DecodeFile(const fs::path& path, Velmora_::PixelBuffer& out, Velmora_::codecs::FrameInfo* info = nullptr) {
    const std::string bytes = ReadText(path);
    if (bytes.empty()) return false;
    Velmora_::codecs::FrameInfo frame;
    int32_t code = 0;
    const bool ok = Velmora_::codecs::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                 path.extension().wstring(), nullptr, out, frame, code);
    if (info) *info = frame;
    return ok && out.pixels;
}

// The text of the first element of that name in an XML text, from `from` on;
// empty when there is none.
inline std::string XmlText(const std::string& xml, const std::string& element, size_t from = 0) {
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const size_t a = xml.find(open, from);
    if (a == std::string::npos) return {};
    const size_t b = xml.find(close, a);
    return b == std::string::npos ? std::string() : xml.substr(a + open.size(), b - a - open.size());
}

// The items of a grid, in order, each with the texts shown inside it.
struct Item {
    Element element;
    std::map<std::string, std::string> texts;
};
inline std::vector<Item> GridItems(const Scene& s, const std::string& grid) {
    std::vector<Item> items;
    const Element* g = s.Find(grid);
    if (!g) return items;
    bool inside = false;
    for (const auto& e : s.elements) {
        if (e.type == "GridViewItem") {
            inside = e.CentreX() >= g->x && e.CentreX() < g->x + g->w && e.CentreY() >= g->y &&
                     e.CentreY() < g->y + g->h && e.w > 0 && e.h > 0;
            if (inside) items.push_back({e, {}});
        } else if (inside && e.w > 0 && e.h > 0) {
            items.back().texts[e.name] = e.value;
        } else if (e.name == grid) {
            inside = false;
        }
    }
    return items;
}

// Whether a shown text is the full text, whole or cut short with an ellipsis.
inline bool ShowsText(const std::string& shown, const std::string& full) {
    static const std::string kEllipsis = "\xE2\x80\xA6";
    if (shown == full) return true;
    if (shown.size() <= kEllipsis.size() || shown.compare(shown.size() - kEllipsis.size(), kEllipsis.size(), kEllipsis) != 0)
        return false;
    return full.rfind(shown.substr(0, shown.size() - kEllipsis.size()), 0) == 0;
}

// The first pack group offered in the group strip (its offer text shows).
inline std::optional<Item> OfferedPack(const Scene& s) {
    for (const auto& item : GridItems(s, "filterGroupsGridViewP"))
        if (!item.texts.count("packProgress") && item.texts.count("packOffer") && !item.texts.at("packOffer").empty() &&
            !item.element.value.empty())
            return item;
    return std::nullopt;
}

inline std::optional<Item> GroupTitled(const Scene& s, const std::string& title) {
    for (const auto& item : GridItems(s, "filterGroupsGridViewP"))
        if (item.element.value == title) return item;
    return std::nullopt;
}

// In the on-screen picker: into the folder of that name, in the folder shown
// or in one above it (the picker opens where the person last picked, else in
// the camera roll). True once the picker shows that folder.
inline bool OpenPickerFolder(App& app, const std::string& folder) {
    const std::string label = "\u25B8 " + folder;
    auto shown = [](const Scene& sc) {
        const Element* t = sc.Find("folderText");
        return t ? t->value : std::string();
    };
    for (int climbs = 0; climbs < 4; ++climbs) {
        const Scene s = app.WaitFor([&](const Scene& sc) { return !shown(sc).empty(); }, std::chrono::seconds(10),
                                    "the picker's folder");
        const std::string where = shown(s);
        if (where.empty()) return false;
        if (fs::path(where).filename() == folder) return true;
        for (const Element* e : s.All("folderEntry"))
            if (e->value == label) {
                app.Click(*e);
                app.WaitFor([&](const Scene& sc) { return fs::path(shown(sc)).filename() == folder; },
                            std::chrono::seconds(10), "the folder " + folder);
                return true;
            }
        if (!s.Has("upButton")) break;
        app.Click("upButton");
        app.WaitFor([&](const Scene& sc) { return !shown(sc).empty() && shown(sc) != where; }, std::chrono::seconds(10),
                    "the folder above " + where);
    }
    ADD_FAILURE() << "no folder " << folder << " in the picker";
    return false;
}

// The start page tile at index of the group whose header shows title
// (tiles are 100 pixels apart under their header).
inline bool TapStartTile(App& app, const std::string& title, int index) {
    const Scene s = app.WaitFor([&](const Scene& sc) { return sc.WithValue(title) != nullptr; },
                                std::chrono::seconds(20), title);
    const Element* header = s.WithValue(title);
    if (!header) return false;
    app.Click(header->x + 100 * index + 50, header->y + header->h + 50);
    return true;
}

// Start page -> the camera roll's first tile (it browses) -> the picker, into
// "Camera Roll" -> the photo of that name -> the hub. The hub's scene.
inline Scene OpenFromCameraRoll(App& app, const std::string& file) {
    app.WaitForPage("Velmora_.StartPage");
    Scene s = app.WaitFor([](const Scene& sc) { return sc.WithValue("Camera Roll") != nullptr; },
                          std::chrono::seconds(20), "the camera roll group");
    const Element* header = s.WithValue("Camera Roll");
    if (!header) return s;
    app.Click(header->x + 50, header->y + header->h + 50);
    s = app.WaitFor([](const Scene& sc) { return sc.Has("folderEntry") || sc.Has("fileEntry"); },
                    std::chrono::seconds(10), "the picker");
    if (!s.Has("fileEntry")) app.Click("folderEntry");
    s = app.WaitFor([&](const Scene& sc) { return sc.WithValue(file) != nullptr; }, std::chrono::seconds(10),
                    "the photo " + file + " in the picker");
    const Element* entry = s.WithValue(file);
    if (!entry) return s;
    EXPECT_EQ(entry->name, "fileEntry");
    app.Click(*entry);
    return app.WaitForPage("Velmora_.MainPage");
}

}  // namespace e2e

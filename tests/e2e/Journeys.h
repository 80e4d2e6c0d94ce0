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

// In the on-screen picker: into the folder of that name among the pictures
// folder's. The picker opens where the last pick was made (at first the
// camera roll), so it goes up until the folder is listed.
inline bool OpenPickerFolder(App& app, const std::string& folder) {
    const std::string label = "\u25B8 " + folder;
    for (int ups = 0; ups < 4; ++ups) {
        const Scene s = app.WaitFor([](const Scene& sc) { return sc.Has("upButton") && sc.Has("folderText"); },
                                    std::chrono::seconds(10), "the picker");
        for (const Element* e : s.All("folderEntry"))
            if (e->value == label) {
                app.Click(*e);
                const std::string from = s.Find("folderText")->value;
                app.WaitFor([&](const Scene& sc) { return sc.Has("folderText") && sc.Find("folderText")->value != from; },
                            std::chrono::seconds(10), "the folder " + folder);
                return true;
            }
        const std::string here = s.Has("folderText") ? s.Find("folderText")->value : "";
        if (fs::path(here).filename() == folder) return true;  // already in it
        app.Click("upButton");
        app.WaitFor([&](const Scene& sc) { return sc.Has("folderText") && sc.Find("folderText")->value != here; },
                    std::chrono::seconds(10), "the folder above " + here);
    }
    ADD_FAILURE() << "no folder " << folder << " in the picker";
    return false;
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

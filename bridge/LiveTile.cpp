/*
 * Puts a before and an after picture on the app tile: it builds both notifications, writes both
 * pictures as JPEGs into the local folder, then hands the notifications to the updater. The XML
 * refers to the pictures by file name, so the names given to TileXml and SaveTileImage must agree.
 */
#include "bridge/LiveTile.h"

#include <pugixml.hpp>

#include "bridge/ImageSaving.h"
#include "platform/Errors.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace {

// One picture serves all three tile sizes. The name is relative to the app's local folder.
std::wstring TileXml(const std::wstring& picture) {
    const std::wstring src = L"ms-appdata:///local/" + picture;
    return L"<tile><visual><binding template=\"TileSquare150x150Image\"><image id=\"1\" src=\"" + src +
           L"\"/></binding><binding template=\"TileSquare310x310Image\"><image id=\"1\" src=\"" + src +
           L"\"/></binding><binding template=\"TileWide310x150Image\"><image id=\"1\" src=\"" + src +
           L"\"/></binding></visual></tile>";
}

PixelBuffer FitTile(const PixelBuffer& source) {
    int32_t w = 0, h = 0;
    // Passing false lets small pictures grow to the tile. A 620 x 310 source becomes 310 x 155.
    FitSize(source.width, source.height, kTileSize, kTileSize, &w, &h, false);
    PixelBuffer tile;
    tile.Allocate(w, h);
    PixelBuffer::CopyScaledTo(source, tile);
    return tile;
}

}  // namespace

std::shared_ptr<platform::TileNotification> CreateTileNotification(const std::wstring& xml) {
    pugi::xml_document doc;
    // The parsed document is only a check and is dropped. The notification is made from the
    // original text.
    if (!doc.load_string(platform::ToUtf8(xml).c_str()))
        platform::Throw(platform::E_INVALIDARG_CODE, "tile XML is not well-formed");
    return std::make_shared<platform::TileNotification>(xml);
}

void SaveTileImage(const std::wstring& name, const PixelBuffer& buffer) {
    // Replacing keeps the name fixed, so the path in the XML leads to the newest picture.
    auto file = platform::ApplicationData::Current().LocalFolder()->CreateFile(
        name, platform::CreationCollisionOption::ReplaceExisting);
    if (!file) return;
    if (!EncodeToFile(*file, platform::BitmapEncoder::JpegEncoderId, buffer.pixels, buffer.width, buffer.height, 1.0f,
                      72.0, 72.0, nullptr))
        platform::Throw(platform::E_FAIL_CODE, "cannot write the tile picture");
}

void UpdateLiveTile(const PixelBuffer& before, const PixelBuffer& after) {
    // Both notifications are made before any file or the tile changes, so malformed XML throws
    // with nothing altered.
    auto beforeNote = CreateTileNotification(TileXml(L"beforeTile.jpg"));
    auto afterNote = CreateTileNotification(TileXml(L"afterTile.jpg"));
    {
        // The inner block frees both fitted copies before the updater is called.
        const PixelBuffer beforeTile = FitTile(before);
        const PixelBuffer afterTile = FitTile(after);
        SaveTileImage(L"beforeTile.jpg", beforeTile);
        SaveTileImage(L"afterTile.jpg", afterTile);
    }
    auto& updater = platform::TileUpdater::ForApplication();
    updater.Clear();
    // With the queue on, the second Update joins the first instead of taking its place, so the
    // tile can show both.
    updater.EnableNotificationQueue(true);
    updater.Update(*beforeNote);
    updater.Update(*afterNote);
}

}  // namespace Velmora_

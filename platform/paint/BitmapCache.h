// Decoded bitmaps as cairo surfaces, one per image source object: a package
// or local file is decoded once for the object that names it (again when it
// is given another address); a writeable bitmap is converted again after
// each Invalidate.
#pragma once

#include <cairo.h>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Media.h"

namespace ui::paint {

class BitmapCache {
public:
    BitmapCache() = default;
    ~BitmapCache();
    BitmapCache(const BitmapCache&) = delete;
    BitmapCache& operator=(const BitmapCache&) = delete;

    // Premultiplied ARGB32 pixels of the source; null when it has none or
    // cannot be decoded. Owned by the cache.
    cairo_surface_t* Surface(const ImageSource& source);
    // Files decoded and bitmaps converted so far.
    int Conversions() const { return conversions_; }
    // Drops the entries of sources that no longer exist.
    void Trim();

private:
    struct Entry {
        std::weak_ptr<const Object> owner;
        long version = -1;
        cairo_surface_t* surface = nullptr;
    };
    std::map<const ImageSource*, Entry> entries_;
    int conversions_ = 0;
};

// Decodes a PNG or JPEG file; a JPEG larger than maxSide is decoded scaled
// down by a power of two (up to 8) toward it. Null when it is neither.
cairo_surface_t* DecodeImageFile(const std::string& path, int maxSide = 4096);

}  // namespace ui::paint

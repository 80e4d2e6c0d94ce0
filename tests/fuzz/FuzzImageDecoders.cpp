// Every decoder on arbitrary bytes: the first byte picks the extension (for
// RAW and the orientation lookups) and the size asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/Codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte is read as the selector below, so an empty input has to stop here.
    if (size < 1) return 0;
    static const wchar_t* const kExtensions[] = {L"jpg", L"png", L"tif", L"bmp", L"dng", L""};
    const std::wstring ext = kExtensions[data[0] % 6];
    // The same byte drives both choices: 255 gives 255 % 6 = 3, bmp, and 16 << 7 = 2048.
    const int32_t bound = 16 << (data[0] >> 5);  // 16 .. 2048
    ++data;
    --size;
    const auto choose = [bound](int32_t w, int32_t h, int32_t& tw, int32_t& th) {
        tw = th = 0;
        if (w > bound || h > bound) {
            // With bound 1024, a 4000x1000 frame becomes 1024x256. The 64-bit product avoids
            // overflow on huge claimed sizes, and the minimum of 1 keeps very thin pictures from
            // getting a zero side.
            tw = w >= h ? bound : std::max<int32_t>(1, int32_t(int64_t(w) * bound / h));
            th = h >= w ? bound : std::max<int32_t>(1, int32_t(int64_t(h) * bound / w));
        }
    };
    Velmora_::PixelBuffer out;
    Velmora_::codecs::FrameInfo info;
    int32_t hr = 0;
    Velmora_::codecs::DecodeImage(data, size, ext, choose, out, info, hr);
    int32_t w = 0, h = 0;
    // These lookups run whether or not the decode succeeded, so they also meet damaged data.
    Velmora_::codecs::PeekFrameSize(data, size, ext, w, h);
    Velmora_::codecs::ReadJpegOrientation(data, size);
    Velmora_::codecs::ReadTiffOrientation(data, size);
    Velmora_::codecs::ReadPhotoProperties(data, size);
    return 0;
}

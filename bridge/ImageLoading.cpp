#include "bridge/ImageLoading.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "bridge/AlgorithmW.h"
#include "bridge/Codecs.h"
#include "bridge/Orientation.h"
#include "bridge/WrapperParams.h"
#include "imagecore/Geometry.h"

namespace Velmora_ {

namespace {

constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 31;

std::once_flag gProbeOnce;
std::atomic<int32_t> gProbedCap{-1};
constexpr int32_t kNoOverride = INT32_MIN;
std::atomic<int32_t> gCapOverride{kNoOverride};

int32_t ProbeMaxBitmapSize() {
    const char* env = std::getenv("VELMORA_MAX_BITMAP_SIZE");
    if (!env) return kRendererMaxBitmapSize;
    char* end = nullptr;
    const long v = std::strtol(env, &end, 10);
    if (end == env || *end != '\0' || v <= 0 || v > INT32_MAX) return -1;
    return static_cast<int32_t>(v);
}

bool ReadWhole(const std::shared_ptr<platform::RandomAccessStream>& stream, std::vector<uint8_t>& bytes) {
    if (!stream || stream->Size() == 0 || stream->Size() > kMaxImageFileBytes) return false;
    return platform::ReadStreamWhole(*stream, bytes);
}

// Decodes a photo bounded by bound (-1: no bound) and turns it upright.
bool DecodeOriented(const std::vector<uint8_t>& bytes, const std::wstring& ext, int32_t bound, PixelBuffer& out,
                    ImageResolution* resolution, int32_t& hr) {
    codecs::FrameInfo info;
    const auto choose = [bound](int32_t w, int32_t h, int32_t& tw, int32_t& th) {
        tw = th = 0;
        if (bound > 0 && (w > bound || h > bound)) FitSize(w, h, bound, bound, &tw, &th, true);
    };
    if (!codecs::DecodeImage(bytes.data(), bytes.size(), ext, choose, out, info, hr)) return false;
    if (resolution) {
        resolution->dpiX = static_cast<int32_t>(info.dpiX);
        resolution->dpiY = static_cast<int32_t>(info.dpiY);
    }
    int32_t orientation = 1;
    if (codecs::EqualsNoCase(ext, L"jpg") || codecs::EqualsNoCase(ext, L"jpeg"))
        orientation = codecs::ReadJpegOrientation(bytes.data(), bytes.size());
    else if (codecs::EqualsNoCase(ext, L"tif") || codecs::EqualsNoCase(ext, L"tiff"))
        orientation = codecs::ReadTiffOrientation(bytes.data(), bytes.size());
    if (orientation != 1) {
        try {
            ExifOrientationAlgorithm upright;
            SetParam(upright, keys::kOrientation, orientation);
            upright.Run(&out, 0, nullptr);
        } catch (...) {
            // The pixels stay as decoded.
        }
    }
    return true;
}

bool ReadFileBytes(const std::shared_ptr<platform::StorageFile>& file, std::vector<uint8_t>& bytes) {
    try {
        return ReadWhole(file->OpenRead(), bytes);
    } catch (...) {
        return false;
    }
}

}  // namespace

int32_t GetMaxBitmapSize() {
    const int32_t forced = gCapOverride.load();
    if (forced != kNoOverride) return forced;
    std::call_once(gProbeOnce, [] { gProbedCap = ProbeMaxBitmapSize(); });
    return gProbedCap.load();
}

void SetMaxBitmapSizeForTesting(int32_t cap) { gCapOverride = cap < -1 ? kNoOverride : cap; }

std::wstring FileExtensionOf(const std::wstring& name) {
    const auto dot = name.rfind(L'.');
    return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

bool DecodeOrientedImageStream(const std::shared_ptr<platform::RandomAccessStream>& stream,
                               const std::wstring& extension, PixelBuffer& out, ImageResolution* resolution,
                               int32_t* hresult) {
    if (!stream) return false;
    int32_t local = 0;
    int32_t& hr = hresult ? *hresult : local;
    std::vector<uint8_t> bytes;
    try {
        if (!ReadWhole(stream, bytes)) return false;
        return DecodeOriented(bytes, extension, GetMaxBitmapSize(), out, resolution, hr);
    } catch (...) {
        return false;
    }
}

bool LoadImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, ImageResolution* resolution,
                   int32_t* hresult) {
    if (!file) return false;
    std::shared_ptr<platform::RandomAccessStream> stream;
    try {
        stream = file->OpenRead();
    } catch (...) {
        return false;
    }
    return DecodeOrientedImageStream(stream, FileExtensionOf(file->Name()), out, resolution, hresult);
}

bool LoadOrientedImage(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t maxSide) {
    if (!file) return false;
    const int32_t cap = GetMaxBitmapSize();
    // A caller without a bound of its own (-1 or 0) still gets the cap.
    int32_t bound = cap;
    if (maxSide > 0) bound = cap > 0 ? std::min(maxSide, cap) : maxSide;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    int32_t hr = 0;
    try {
        return DecodeOriented(bytes, FileExtensionOf(file->Name()), bound, out, nullptr, hr);
    } catch (...) {
        return false;
    }
}

bool DecodeImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t* width,
                     int32_t* height, bool stretch) {
    if (!file || !width || !height) return false;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    const int32_t reqW = *width, reqH = *height;
    bool sizeOk = true;
    const auto choose = [&](int32_t W, int32_t H, int32_t& tw, int32_t& th) {
        const float fW = float(W), fH = float(H);
        int32_t w = reqW, h = reqH;
        if (w == 0 && h == 0) {
            w = W;
            h = H;
        } else if (stretch) {
            if (w == -1) {
                w = static_cast<int32_t>(fW * (float(h) / fH));
            } else if (h == -1) {
                h = static_cast<int32_t>(fH * (float(w) / fW));
            } else if (h < 0) {
                const float k = float(-h);
                h = static_cast<int32_t>((fH / k) * float(w));
                w = static_cast<int32_t>(fW * (float(h) / fH));
            }
        } else if (w > 0 && h > 0) {
            const float sW = float(w) / fW, sH = float(h) / fH;
            const float s = sW >= sH ? sW : sH;
            w = std::max(static_cast<int32_t>(fW * s), reqW);
            h = std::max(static_cast<int32_t>(fH * s), reqH);
        } else {
            w = h = 0;
        }
        if (w <= 0 || h <= 0 || !codecs::FrameSizeAllowed(w, h)) {
            sizeOk = false;
            w = h = 1;
        }
        tw = w;
        th = h;
    };
    codecs::FrameInfo info;
    int32_t hr = 0;
    try {
        if (!codecs::DecodeImage(bytes.data(), bytes.size(), FileExtensionOf(file->Name()), choose, out, info, hr))
            return false;
    } catch (...) {
        return false;
    }
    if (!sizeOk) return false;
    if ((reqW == 0 && reqH == 0) || stretch) {
        *width = out.width;
        *height = out.height;
        return true;
    }
    // Cover, then crop the middle to the requested size.
    const int32_t x = static_cast<int32_t>(std::round((out.width - reqW) * 0.5));
    const int32_t y = static_cast<int32_t>(std::round((out.height - reqH) * 0.5));
    if (reqW != out.width || reqH != out.height) {
        AlgorithmDefaultListenter listener(nullptr);
        morvex::CropAlgorithm crop(&listener, out.pixels, out.width, out.height, x, y, reqW, reqH);
        crop.Run();
        int32_t* result = listener.GetResultPixels();
        if (!result || result == out.pixels) return false;
        out.Adopt(result, listener.GetResultWidth(), listener.GetResultHeight());
    }
    return true;
}

}  // namespace Velmora_

/*
 * Turns photo and asset files into PixelBuffers, or streams their rows to a consumer, and records
 * why that failed. Decoding starts from the whole file in memory. The codec then calls back for a
 * target size and, on the photo paths, for a placement that folds the EXIF orientation and the
 * leading edit records into one step. The photo paths share a process-wide cap on the sides, taken
 * from a single probe or a test override. Exceptions caught on the way become an ImageOutcome or a
 * plain false.
 */
#include "bridge/ImageLoading.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "bridge/AlgorithmW.h"
#include "bridge/Codecs.h"
#include "bridge/LeadingGeometry.h"
#include "platform/Errors.h"
#include "bridge/Orientation.h"
#include "bridge/WrapperParams.h"
#include "imagecore/Geometry.h"

namespace Velmora_ {

namespace {

// 2 GiB. The comparisons against it let a file of exactly this size through.
constexpr uint64_t kMaxImageFileBytes = uint64_t(1) << 31;

// Guards a single probe per process, so a later change of the environment variable goes unseen.
std::once_flag gProbeOnce;
std::atomic<int32_t> gProbedCap{-1};
// Lies outside the values a caller can force, because -1 is itself a valid override meaning "cap
// unknown".
constexpr int32_t kNoOverride = INT32_MIN;
std::atomic<int32_t> gCapOverride{kNoOverride};

int32_t ProbeMaxBitmapSize() {
    const char* env = std::getenv("VELMORA_MAX_BITMAP_SIZE");
    if (!env) return kRendererMaxBitmapSize;
    char* end = nullptr;
    const long v = std::strtol(env, &end, 10);
    // The whole text must be one positive number: "8192" gives 8192, while "8192px", "abc" and "0"
    // give -1. A rejected value does not fall back to kRendererMaxBitmapSize; the -1 reaches
    // BoundChooser, which then sets no bound.
    if (end == env || *end != '\0' || v <= 0 || v > INT32_MAX) return -1;
    return static_cast<int32_t>(v);
}

bool ReadWhole(const std::shared_ptr<platform::RandomAccessStream>& stream, std::vector<uint8_t>& bytes,
               ImageOutcome& outcome) {
    // A null stream gives false and leaves outcome as it was, unlike the failures below, which
    // each name a reason.
    if (!stream) return false;
    if (stream->Size() == 0) {
        outcome.failure = ImageFailure::Empty;
        return false;
    }
    // The size is checked before reading, so an oversized file is turned away before a buffer is
    // allocated for it.
    if (stream->Size() > kMaxImageFileBytes) {
        outcome.failure = ImageFailure::TooLarge;
        return false;
    }
    if (!platform::ReadStreamWhole(*stream, bytes)) {
        outcome.failure = ImageFailure::Truncated;
        return false;
    }
    return true;
}

const char* FormatName(codecs::ImageFormat f) {
    switch (f) {
    case codecs::ImageFormat::Jpeg: return "JPEG";
    case codecs::ImageFormat::Png: return "PNG";
    case codecs::ImageFormat::Tiff: return "TIFF";
    case codecs::ImageFormat::Bmp: return "BMP";
    case codecs::ImageFormat::Raw: return "RAW";
    case codecs::ImageFormat::Unknown: break;
    }
    // The empty name makes Describe fall back to general words such as "corrupt file".
    return "";
}

void NoteDecodeFailure(int32_t hr, const codecs::FrameInfo& info, ImageOutcome& outcome) {
    outcome.format = FormatName(info.format);
    outcome.failure = FailureOfCode(hr);
    // The decode has already failed here, so a code of 0 must not end up as None, which reads as
    // success, and a write error makes no sense for a read. Both become Corrupt; the other
    // failures stand.
    if (outcome.failure == ImageFailure::None || outcome.failure == ImageFailure::WriteFailed)
        outcome.failure = ImageFailure::Corrupt;
}

void NoteDecoded(const codecs::FrameInfo& info, ImageOutcome& outcome, ImageResolution* resolution) {
    outcome.format = FormatName(info.format);
    if (resolution) {
        // The cast drops the fraction: 299.9 dpi is reported as 299.
        resolution->dpiX = static_cast<int32_t>(info.dpiX);
        resolution->dpiY = static_cast<int32_t>(info.dpiY);
    }
}

// Call this from inside a catch block: it rethrows the exception being handled to sort it by type,
// and with none in flight the bare throw would end the process.
void NoteOpenFailure(ImageOutcome& outcome) {
    try {
        throw;
    } catch (const platform::PlatformException& e) {
        outcome.failure = FailureOfCode(e.HResult());
        if (outcome.failure == ImageFailure::None || outcome.failure == ImageFailure::WriteFailed)
            outcome.failure = ImageFailure::NotFound;
    } catch (const std::bad_alloc&) {
        outcome.failure = ImageFailure::OutOfMemory;
    } catch (...) {
        outcome.failure = ImageFailure::NotFound;
    }
}

// Fits a frame under bound (-1 or 0: no bound).
codecs::SizeChooser BoundChooser(int32_t bound) {
    // The bound is captured by value because the chooser outlives this call. A target of 0 x 0
    // means the stored size is kept: with a bound of 4096, a 4096 x 3000 frame gives 0 x 0, and a
    // 6000 x 4000 frame goes to FitSize.
    return [bound](int32_t w, int32_t h, int32_t& tw, int32_t& th) {
        tw = th = 0;
        if (bound > 0 && (w > bound || h > bound)) FitSize(w, h, bound, bound, &tw, &th, true);
    };
}

// The EXIF orientation of a JPEG or TIFF by its extension; 1 for the others.
int32_t OrientationOf(const std::vector<uint8_t>& bytes, const std::wstring& ext) {
    // The content is not consulted for the choice, so a JPEG stored under the name "a.png" counts
    // as upright. Case does not matter.
    if (codecs::EqualsNoCase(ext, L"jpg") || codecs::EqualsNoCase(ext, L"jpeg"))
        return codecs::ReadJpegOrientation(bytes.data(), bytes.size());
    if (codecs::EqualsNoCase(ext, L"tif") || codecs::EqualsNoCase(ext, L"tiff"))
        return codecs::ReadTiffOrientation(bytes.data(), bytes.size());
    return 1;
}

// Decodes a photo bounded by bound (-1: no bound), turned upright and with
// the leading records that only cut, turn or mirror it (*applied says how
// many) placed while it is decoded.
bool DecodeOriented(const std::vector<uint8_t>& bytes, const std::wstring& ext, int32_t bound, PixelBuffer& out,
                    ImageResolution* resolution, int32_t& hr, ImageOutcome& outcome,
                    const morvex::OperationList* leading = nullptr, std::size_t* applied = nullptr) {
    if (applied) *applied = 0;
    codecs::FrameInfo info;
    const codecs::SizeChooser choose = BoundChooser(bound);
    const int32_t orientation = OrientationOf(bytes, ext);
    // Stands in for a missing list, so the lambda below can refer to records either way. It must
    // live until DecodeImage returns.
    const morvex::OperationList none;
    const morvex::OperationList& records = leading ? *leading : none;
    codecs::Placer place;
    // For an upright photo without records, place stays empty and the decoder gets no placement to
    // carry out.
    if (orientation != 1 || !records.empty())
        place = [&](int32_t w, int32_t h, codecs::Placement& p) {
            // Folding waits for the callback because the result depends on the frame size, which
            // is known once the decoder has it.
            const LeadingGeometry g = FoldLeadingGeometry(records, orientation, w, h);
            p = g.placement;
            if (applied) *applied = g.records;
            return true;
        };
    if (!codecs::DecodeImage(bytes.data(), bytes.size(), ext, choose, out, info, hr, place)) {
        // The placer may have stored a count before the decode failed; without a picture no record
        // has been applied.
        if (applied) *applied = 0;
        NoteDecodeFailure(hr, info, outcome);
        return false;
    }
    NoteDecoded(info, outcome, resolution);
    return true;
}

// For callers that report just true or false: the reason ReadWhole finds is dropped, and
// exceptions from opening or reading become false.
bool ReadFileBytes(const std::shared_ptr<platform::StorageFile>& file, std::vector<uint8_t>& bytes) {
    ImageOutcome ignored;
    try {
        return ReadWhole(file->OpenRead(), bytes, ignored);
    } catch (...) {
        return false;
    }
}

}  // namespace

ImageFailure FailureOfCode(int32_t code) {
    switch (code) {
    case 0: return ImageFailure::None;
    case platform::E_FILE_NOT_FOUND_CODE:
    case platform::E_PATH_NOT_FOUND_CODE: return ImageFailure::NotFound;
    case platform::E_ACCESSDENIED_CODE: return ImageFailure::PermissionDenied;
    case platform::E_OUTOFMEMORY_CODE: return ImageFailure::OutOfMemory;
    case platform::E_DISK_FULL_CODE: return ImageFailure::DiskFull;
    case platform::E_WRITE_FAULT_CODE: return ImageFailure::WriteFailed;
    case platform::E_BAD_FORMAT_CODE: return ImageFailure::NotAPhoto;
    case codecs::kCodecTruncatedCode: return ImageFailure::Truncated;
    case codecs::kCodecUnsupportedCode: return ImageFailure::Unsupported;
    case codecs::kCodecTooLargeCode: return ImageFailure::TooLarge;
    // Unlisted codes count as Corrupt, which suits reading. WriteEncoded turns that answer into
    // WriteFailed for its own use.
    default: return ImageFailure::Corrupt;
    }
}

std::string ImageOutcome::Describe() const {
    // Carries its own leading space, so "truncated" + of gives "truncated JPEG". When it is empty,
    // the cases below supply " file" or " image" instead.
    const std::string of = format.empty() ? "" : " " + format;
    switch (failure) {
    case ImageFailure::None: return {};
    case ImageFailure::NotFound: return "no such file";
    case ImageFailure::PermissionDenied: return "permission denied";
    case ImageFailure::NotAFile: return "not a regular file";
    case ImageFailure::Empty: return "empty file";
    case ImageFailure::NotAPhoto: return "not a photo";
    case ImageFailure::Truncated: return "truncated" + (of.empty() ? std::string(" file") : of);
    case ImageFailure::Corrupt: return "corrupt" + (of.empty() ? std::string(" file") : of);
    case ImageFailure::Unsupported: return "unsupported kind of" + (of.empty() ? std::string(" image") : of);
    case ImageFailure::TooLarge: return format.empty() ? "too large" : format + " too large";
    case ImageFailure::OutOfMemory: return "not enough memory";
    case ImageFailure::DiskFull: return "disk full";
    case ImageFailure::WriteFailed: return "write failed";
    }
    return {};
}

int32_t GetMaxBitmapSize() {
    // The override is looked at first, so a forced cap neither runs the probe nor depends on it.
    const int32_t forced = gCapOverride.load();
    if (forced != kNoOverride) return forced;
    // Threads arriving during the first probe wait here until the result is stored, so none of
    // them takes the initial -1 for an answer.
    std::call_once(gProbeOnce, [] { gProbedCap = ProbeMaxBitmapSize(); });
    return gProbedCap.load();
}

// Here -1 is kept as a forced "unknown", while -2 and below return to the probe.
void SetMaxBitmapSizeForTesting(int32_t cap) { gCapOverride = cap < -1 ? kNoOverride : cap; }

bool PeekPhotoSize(const std::shared_ptr<platform::StorageFile>& file, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!file) return false;
    try {
        const auto stream = file->OpenRead();
        const std::wstring ext = FileExtensionOf(file->Name());
        // Most headers lie in the first 64 KiB; a larger one (a big EXIF
        // thumbnail or colour profile first) within the first MiB.
        std::vector<uint8_t> head;
        bool known = false;
        // Each pass extends head and keeps the bytes already read. A 100 KiB file gives 64 KiB
        // first and the other 36 KiB on the second pass; a 40 KiB file is complete after the
        // first, and the check on want ends the loop.
        for (const std::size_t size : {std::size_t(64) << 10, std::size_t(1) << 20}) {
            const std::size_t want = std::min<uint64_t>(stream->Size(), size);
            if (want <= head.size()) break;
            std::size_t got = head.size();
            head.resize(want);
            // ReadAt may deliver less than asked, so it is repeated until the range is full or it
            // returns 0.
            while (got < head.size()) {
                const std::size_t n = stream->ReadAt(got, head.data() + got, head.size() - got);
                if (n == 0) break;
                got += n;
            }
            // Cuts off the zero-filled tail after a short read, so the header parser sees just
            // bytes from the file.
            head.resize(got);
            known = codecs::PeekFrameSize(head.data(), head.size(), ext, width, height);
            // got < want means the stream ended early, and a larger request would bring nothing
            // new.
            if (known || got < want) break;
        }
        // A TIFF's directory may lie anywhere in the file.
        if (!known && codecs::DetectFormat(head.data(), head.size(), ext) == codecs::ImageFormat::Tiff &&
            stream->Size() > head.size() && stream->Size() <= kMaxImageFileBytes) {
            std::vector<uint8_t> whole;
            known = platform::ReadStreamWhole(*stream, whole) &&
                    codecs::PeekFrameSize(whole.data(), whole.size(), ext, width, height);
        }
        if (!known) return false;
        const int32_t cap = GetMaxBitmapSize();
        // The same condition and FitSize call as in BoundChooser, so the size announced here
        // agrees with the target that a load under the cap asks for.
        if (cap > 0 && (width > cap || height > cap)) {
            int32_t fw = 0, fh = 0;
            FitSize(width, height, cap, cap, &fw, &fh, true);
            width = fw;
            height = fh;
        }
        return width > 0 && height > 0;
    } catch (...) {
        return false;
    }
}

std::wstring FileExtensionOf(const std::wstring& name) {
    const auto dot = name.rfind(L'.');
    // "a.tar.gz" gives "gz" and "photo." gives an empty string. A file called just "jpg" gives
    // "jpg" and is therefore treated as a JPEG by OrientationOf.
    return dot == std::wstring::npos ? name : name.substr(dot + 1);
}

bool DecodeOrientedImageStream(const std::shared_ptr<platform::RandomAccessStream>& stream,
                               const std::wstring& extension, PixelBuffer& out, ImageResolution* resolution,
                               int32_t* hresult, ImageOutcome* outcome) {
    return DecodeOrientedImageStream(stream, extension, out, resolution, hresult, outcome, nullptr, nullptr);
}

bool DecodeOrientedImageStream(const std::shared_ptr<platform::RandomAccessStream>& stream,
                               const std::wstring& extension, PixelBuffer& out, ImageResolution* resolution,
                               int32_t* hresult, ImageOutcome* outcome, const morvex::OperationList* leading,
                               std::size_t* applied) {
    if (applied) *applied = 0;
    ImageOutcome localOutcome;
    ImageOutcome& why = outcome ? *outcome : localOutcome;
    // Cleared at the start so that a reused outcome does not carry an old failure into a
    // successful load.
    why = {};
    if (!stream) {
        why.failure = ImageFailure::NotFound;
        return false;
    }
    int32_t local = 0;
    // The exits before decoding leave *hresult at the caller's value, so the outcome is the place
    // to look for the reason.
    int32_t& hr = hresult ? *hresult : local;
    std::vector<uint8_t> bytes;
    try {
        if (!ReadWhole(stream, bytes, why)) return false;
        return DecodeOriented(bytes, extension, GetMaxBitmapSize(), out, resolution, hr, why, leading, applied);
    } catch (const std::bad_alloc&) {
        why.failure = ImageFailure::OutOfMemory;
        return false;
    } catch (...) {
        why.failure = ImageFailure::Corrupt;
        return false;
    }
}

bool LoadImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, ImageResolution* resolution,
                   int32_t* hresult, ImageOutcome* outcome) {
    std::size_t applied = 0;
    // With an empty list just the EXIF orientation is left to place, and the count of applied
    // records is of no interest.
    return LoadImageFileApplying(file, morvex::OperationList{}, applied, out, resolution, hresult, outcome);
}

bool LoadImageFileApplying(const std::shared_ptr<platform::StorageFile>& file, const morvex::OperationList& records,
                           std::size_t& applied, PixelBuffer& out, ImageResolution* resolution, int32_t* hresult,
                           ImageOutcome* outcome) {
    applied = 0;
    if (outcome) *outcome = {};
    if (!file) {
        if (outcome) outcome->failure = ImageFailure::NotFound;
        return false;
    }
    std::shared_ptr<platform::RandomAccessStream> stream;
    // Opening has its own try block so that an unknown error here is reported as NotFound, where
    // the same error during decoding would be Corrupt.
    try {
        stream = file->OpenRead();
    } catch (...) {
        if (outcome) NoteOpenFailure(*outcome);
        return false;
    }
    return DecodeOrientedImageStream(stream, FileExtensionOf(file->Name()), out, resolution, hresult, outcome,
                                     &records, &applied);
}

// Works in two stages. The header first tells whether all records can be folded into the decode,
// then the frame as decoded confirms it before the consumer sees anything. A false with `all`
// false and no failure set asks the caller to take the ordinary load and edit path; a failure that
// is set means the photo itself could not be read.
bool StreamImageFileApplying(const std::shared_ptr<platform::StorageFile>& file, const morvex::OperationList& records,
                             codecs::RowConsumer& consumer, bool& all, ImageResolution* resolution, int32_t* hresult,
                             ImageOutcome* outcome) {
    all = false;
    ImageOutcome localOutcome;
    ImageOutcome& why = outcome ? *outcome : localOutcome;
    why = {};
    int32_t localCode = 0;
    int32_t& hr = hresult ? *hresult : localCode;
    // Tested before the file is opened, so a list with other kinds of edits costs no reading.
    if (!OnlyCutsAndTurns(records)) return false;
    if (!file) {
        why.failure = ImageFailure::NotFound;
        return false;
    }
    std::shared_ptr<platform::RandomAccessStream> stream;
    try {
        stream = file->OpenRead();
    } catch (...) {
        NoteOpenFailure(why);
        return false;
    }
    try {
        std::vector<uint8_t> bytes;
        if (!ReadWhole(stream, bytes, why)) return false;
        const std::wstring ext = FileExtensionOf(file->Name());
        const int32_t orientation = OrientationOf(bytes, ext);
        const int32_t bound = GetMaxBitmapSize();
        const codecs::SizeChooser choose = BoundChooser(bound);
        // Whether every record applies while decoding, from the header.
        int32_t w = 0, h = 0;
        // No failure is set for an unreadable header: the ordinary load that follows can find and
        // name the reason.
        if (!codecs::PeekFrameSize(bytes.data(), bytes.size(), ext, w, h)) return false;
        int32_t tw = 0, th = 0;
        choose(w, h, tw, th);
        // The fold has to see the size the decoder is asked for, not the stored one. A 0 x 0
        // target keeps the stored size.
        if (tw > 0 && th > 0) w = tw, h = th;
        if (FoldLeadingGeometry(records, orientation, w, h).records != records.size()) return false;
        // From here on a false normally means a failed decode, not a request to fall back; the one
        // exception resets this below.
        all = true;
        // The frame as decoded decides; one that leaves records over is not consumed.
        bool remains = false;
        const codecs::Placer place = [&](int32_t fw, int32_t fh, codecs::Placement& p) {
            const LeadingGeometry g = FoldLeadingGeometry(records, orientation, fw, fh);
            p = g.placement;
            remains = g.records != records.size();
            return true;
        };
        // Stands between the decoder and the caller's consumer. It holds a reference to remains,
        // not a copy, because the placer sets the flag during DecodeImage, after this object is
        // built. Begin refuses when records are left over, so the inner consumer gets neither
        // Begin nor rows.
        struct Unless final : codecs::RowConsumer {
            codecs::RowConsumer& inner;
            const bool& remains;
            Unless(codecs::RowConsumer& inner, const bool& remains) : inner(inner), remains(remains) {}
            bool Begin(int32_t bw, int32_t bh, const codecs::FrameInfo& info) override {
                return !remains && inner.Begin(bw, bh, info);
            }
            bool Row(const uint32_t* row) override { return inner.Row(row); }
        } unless(consumer, remains);
        codecs::FrameInfo info;
        // The rows go to the consumer; this just fills the output parameter of DecodeImage.
        PixelBuffer unused;
        if (!codecs::DecodeImage(bytes.data(), bytes.size(), ext, choose, unused, info, hr, place, &unless)) {
            // Checked before NoteDecodeFailure, or the refusal from Begin would be reported as a
            // damaged photo.
            if (remains) {
                all = false;
                return false;
            }
            NoteDecodeFailure(hr, info, why);
            return false;
        }
        NoteDecoded(info, why, resolution);
        return true;
    } catch (const std::bad_alloc&) {
        why.failure = ImageFailure::OutOfMemory;
        return false;
    } catch (...) {
        why.failure = ImageFailure::Corrupt;
        return false;
    }
}

bool LoadOrientedImage(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t maxSide) {
    if (!file) return false;
    const int32_t cap = GetMaxBitmapSize();
    // A caller without a bound of its own (-1 or 0) still gets the cap.
    int32_t bound = cap;
    // The smaller bound wins: maxSide 2000 under a cap of 16384 gives 2000, and 20000 gives 16384.
    // With the cap unknown (-1), maxSide counts alone.
    if (maxSide > 0) bound = cap > 0 ? std::min(maxSide, cap) : maxSide;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    int32_t hr = 0;
    ImageOutcome ignored;
    try {
        return DecodeOriented(bytes, FileExtensionOf(file->Name()), bound, out, nullptr, hr, ignored);
    } catch (...) {
        return false;
    }
}

// *width and *height are the request on entry and the size of out on success. 0 x 0 asks for the
// stored size. With stretch, one side may be -1 to follow from the other, and a height below -1
// sets a scale. Without stretch both must be positive, and the picture is scaled to cover them and
// then cropped.
bool DecodeImageFile(const std::shared_ptr<platform::StorageFile>& file, PixelBuffer& out, int32_t* width,
                     int32_t* height, bool stretch) {
    if (!file || !width || !height) return false;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    const int32_t reqW = *width, reqH = *height;
    bool sizeOk = true;
    // Runs inside DecodeImage and cannot return an error, so a bad size is remembered in sizeOk
    // and acted on afterwards.
    const auto choose = [&](int32_t W, int32_t H, int32_t& tw, int32_t& th) {
        const float fW = float(W), fH = float(H);
        int32_t w = reqW, h = reqH;
        if (w == 0 && h == 0) {
            w = W;
            h = H;
        } else if (stretch) {
            if (w == -1) {
                // Keeps the proportions: a 400 x 200 frame with h = 100 gives w = 400 * 0.5 = 200.
                w = static_cast<int32_t>(fW * (float(h) / fH));
            } else if (h == -1) {
                h = static_cast<int32_t>(fH * (float(w) / fW));
            } else if (h < 0) {
                // A negative height -k means that k frame pixels become w output pixels. For a 400
                // x 200 frame with w = 25 and h = -50, h becomes 200 / 50 * 25 = 100, and w then
                // follows as 400 * 0.5 = 200.
                const float k = float(-h);
                h = static_cast<int32_t>((fH / k) * float(w));
                w = static_cast<int32_t>(fW * (float(h) / fH));
            }
        } else if (w > 0 && h > 0) {
            const float sW = float(w) / fW, sH = float(h) / fH;
            // The larger scale makes both sides reach the request: 400 x 200 asked for as 100 x
            // 100 has scales 0.25 and 0.5, so it is decoded at 200 x 100.
            const float s = sW >= sH ? sW : sH;
            // The cast cuts off fractions, so rounding in s could leave a side one pixel short.
            // The max keeps the crop window inside the picture.
            w = std::max(static_cast<int32_t>(fW * s), reqW);
            h = std::max(static_cast<int32_t>(fH * s), reqH);
        } else {
            w = h = 0;
        }
        if (w <= 0 || h <= 0 || !codecs::FrameSizeAllowed(w, h)) {
            sizeOk = false;
            // A harmless 1 x 1 target lets the decoder finish cheaply; its result is thrown away
            // at the sizeOk check.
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
        // The crop has to deliver an array of its own: if it hands back the source pixels, there
        // is nothing new for out to adopt.
        if (!result || result == out.pixels) return false;
        out.Adopt(result, listener.GetResultWidth(), listener.GetResultHeight());
    }
    // *width and *height need no update here, as the crop was made to the size they already hold.
    return true;
}

}  // namespace Velmora_

/*
 * Finds out an image's format, runs the decoder for it and brings the pixels to the caller at the
 * wanted size, cropped, mirrored or turned. DecodeImage is the way in. A RowSink takes rows top to
 * bottom: Begin picks one route (streamed to a consumer, placed, scaled or straight into the
 * buffer), then Row and Commit alternate until Done. Whatever info.placed and info.streamed say
 * was not done on the way, DecodeImage does afterwards on the whole frame. PeekFrameSize shares
 * the format detection but reads headers alone.
 */
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
    const size_t n = std::wcslen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

// The extension is expected without its dot: "NEF" matches, ".nef" does not.
bool IsRawExtension(const std::wstring& ext) {
    static const wchar_t* const kRaw[] = {L"nef", L"nrw", L"cr2", L"crw", L"rw2", L"orf", L"dng", L"arw", L"raf", L"pef"};
    for (const wchar_t* r : kRaw)
        if (EqualsNoCase(ext, r)) return true;
    return false;
}

ImageFormat DetectFormat(const uint8_t* d, std::size_t n, const std::wstring& ext) {
    if (!d) return ImageFormat::Unknown;
    // This goes before the signatures because several raw formats, such as NEF, CR2 and DNG, are
    // built on TIFF and would otherwise be taken for plain TIFF files.
    if (IsRawExtension(ext)) return ImageFormat::Raw;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageFormat::Jpeg;
    if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFormat::Png;
    if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0)) return ImageFormat::Tiff;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}

void ChooseSize(const SizeChooser& choose, int32_t w, int32_t h, int32_t& tw, int32_t& th) {
    tw = w;
    th = h;
    if (choose) {
        int32_t cw = 0, ch = 0;
        choose(w, h, cw, ch);
        // The choice counts only as a pair: an answer of 200 x 0 keeps the frame's own width as
        // well as its height.
        if (cw > 0 && ch > 0) {
            tw = cw;
            th = ch;
        }
    }
}

// Equal sizes hand the buffer over by move; otherwise full is freed only once out is filled, so
// both are held for a while. No error code is set here, so a caller must supply its own when this
// returns false.
bool DeliverScaled(PixelBuffer& full, int32_t tw, int32_t th, PixelBuffer& out) {
    if (!full.pixels) return false;
    if (tw == full.width && th == full.height) {
        out = std::move(full);
        return true;
    }
    if (!FrameSizeAllowed(tw, th)) return false;
    out.Allocate(tw, th);
    if (!out.pixels) return false;
    // Resample is the fallback for when CopyPixels reports that it did not do the job.
    if (!CopyPixels(full.pixels, full.width, full.height, out.pixels, tw, th))
        PixelBuffer::Resample(full.pixels, full.width, full.height, out.pixels, tw, th);
    full.Free();
    return true;
}

bool PlacementFits(const Placement& p, int32_t w, int32_t h) {
    // The sums are made in 64 bits, so a left or top near INT32_MAX cannot wrap round and pass the
    // test.
    return p.left >= 0 && p.top >= 0 && p.width >= 1 && p.height >= 1 && int64_t(p.left) + p.width <= w &&
           int64_t(p.top) + p.height <= h && FrameSizeAllowed(p.width, p.height);
}

// Copies the part of a band of source rows that lies in the rectangle. rows points at source row
// first, not row 0, and stride counts pixels; out is the start of the whole result on each call,
// so bands can be placed one after another.
void PlaceRows(const uint32_t* rows, std::size_t stride, int32_t first, int32_t count, const Placement& p,
               uint32_t* out) {
    // Clips the band to the rectangle. With first 16, count 16, top 20 and height 5, rows 20 to 24
    // are used; a band wholly outside ends at the next test.
    const int32_t from = std::max(first, p.top), to = std::min(first + count, p.top + p.height);
    if (from >= to) return;
    const std::size_t outW = std::size_t(p.OutWidth());
    const int32_t outH = p.OutHeight();
    const auto source = [&](int32_t y) { return rows + std::size_t(y - first) * stride + std::size_t(p.left); };
    if (!p.transpose) {
        // Row y of the rectangle is a whole row of the result.
        for (int32_t y = from; y < to; ++y) {
            const int32_t ry = y - p.top;
            uint32_t* dst = out + std::size_t(p.mirrorY ? outH - 1 - ry : ry) * outW;
            const uint32_t* src = source(y);
            if (p.mirrorX) std::reverse_copy(src, src + p.width, dst);
            else std::memcpy(dst, src, std::size_t(p.width) * 4);
        }
        return;
    }
    // Row y of the rectangle is a column of the result: a band of rows at a
    // time, so each result row takes a run of neighbouring words.
    constexpr int32_t kBand = 16;
    for (int32_t y0 = from; y0 < to; y0 += kBand) {
        const int32_t y1 = std::min(y0 + kBand, to);
        for (int32_t x = 0; x < p.width; ++x) {
            uint32_t* dst = out + std::size_t(p.mirrorY ? outH - 1 - x : x) * outW;
            for (int32_t y = y0; y < y1; ++y) {
                const int32_t ry = y - p.top;
                // Source row ry turns into column ry, and source column x into row x. With mirrorX
                // and a result 100 wide, the top row lands in column 99, which is a quarter turn
                // clockwise.
                dst[p.mirrorX ? int32_t(outW) - 1 - ry : ry] = source(y)[x];
            }
        }
    }
}

bool RowSink::Begin(int32_t sw, int32_t sh, int32_t tw, int32_t th, PixelBuffer& out, int32_t& hr,
                    const RowTarget& target) {
    // The sink keeps pointers to out and to the consumer, so both must outlive it.
    out_ = &out;
    sw_ = sw;
    sh_ = sh;
    committed_ = 0;
    // A scaled frame skips both the placer and the consumer below, leaving placed_ and streamed_
    // false.
    scaling_ = tw != sw || th != sh;
    placed_ = streamed_ = consumerFailed_ = false;
    consumer_ = nullptr;
    if (!FrameSizeAllowed(tw, th)) {
        hr = kCodecTooLarge;
        return false;
    }
    const Placer& place = target.place;
    if (!scaling_ && target.consumer && target.info) {
        // Rows in their own order go on as they come.
        Placement p;
        p.width = sw;
        p.height = sh;
        // A placer that declines may still have written to p, hence the reset to the full frame.
        if (place && !place(sw, sh, p)) p = Placement{0, 0, sw, sh};
        // A transposed or upside-down result needs late source rows first, so it cannot stream. It
        // falls through to the buffered route, where the placer is called a second time.
        if (!p.transpose && !p.mirrorY) {
            if (!PlacementFits(p, sw, sh)) {
                hr = platform::E_FAIL_CODE;
                return false;
            }
            if (!target.consumer->Begin(p.OutWidth(), p.OutHeight(), *target.info)) {
                hr = platform::E_FAIL_CODE;
                return false;
            }
            placed_ = streamed_ = true;
            placement_ = p;
            consumer_ = target.consumer;
            // The row spans the full source width even when the rectangle is narrower, because a
            // decoder fills whole rows; Commit cuts out the part to pass on.
            row_.assign(std::size_t(sw), 0);
            if (p.mirrorX) mirrored_.assign(std::size_t(p.width), 0);
            return true;
        }
    }
    if (!scaling_ && place) {
        Placement p;
        if (place(sw, sh, p) && !p.IsIdentity(sw, sh)) {
            if (!PlacementFits(p, sw, sh)) {
                hr = platform::E_FAIL_CODE;
                return false;
            }
            out.Allocate(p.OutWidth(), p.OutHeight());
            if (!out.pixels) {
                hr = platform::E_OUTOFMEMORY_CODE;
                return false;
            }
            placed_ = true;
            placement_ = p;
            bandFirst_ = 0;
            // Sixteen rows match the band of PlaceRows, so a turned frame is written in runs of 16
            // pixels. Without a turn, a single row can go out at once.
            bandRows_ = p.transpose ? 16 : 1;
            row_.assign(std::size_t(sw) * std::size_t(bandRows_), 0);
            tw_ = tw;
            th_ = th;
            whole_ = false;
            return true;
        }
    }
    out.Allocate(tw, th);
    if (!out.pixels) {
        hr = platform::E_OUTOFMEMORY_CODE;
        return false;
    }
    tw_ = tw;
    th_ = th;
    whole_ = false;
    if (scaling_) {
        if (!scaler_.Begin(sw, sh, reinterpret_cast<uint32_t*>(out.pixels), tw, th)) {
            out.Free();
            hr = kCodecTooLarge;
            return false;
        }
        // The target must have at least 16 times the source's area: 100 x 100 to 400 x 400 is held
        // whole (160000 <= 160000), while 100 x 100 to 399 x 400 streams.
        whole_ = int64_t(sw) * sh * 16 <= int64_t(tw) * th;
        row_.assign(whole_ ? size_t(sw) * sh : size_t(sw), 0);
    }
    return true;
}

// Only the direct route at the end uses y. The others go by committed_, so rows must be filled in
// order with one Commit after each.
uint32_t* RowSink::Row(int32_t y) {
    if (streamed_) return row_.data();
    if (placed_) return row_.data() + std::size_t(committed_ - bandFirst_) * sw_;
    // The clamp keeps the pointer inside row_ if a row is asked for after the last Commit.
    if (whole_) return row_.data() + size_t(std::min(committed_, sh_ - 1)) * sw_;
    if (scaling_) return row_.data();
    return reinterpret_cast<uint32_t*>(out_->pixels) + size_t(y) * sw_;
}

void RowSink::Commit() {
    if (streamed_) {
        const Placement& p = placement_;
        // Rows outside the rectangle, or after a refusal, are still counted, so Done is reached as
        // usual and the refusal shows only through ConsumerFailed.
        if (committed_ >= p.top && committed_ < p.top + p.height && !consumerFailed_) {
            const uint32_t* row = row_.data() + p.left;
            if (p.mirrorX) {
                std::reverse_copy(row, row + p.width, mirrored_.data());
                row = mirrored_.data();
            }
            if (!consumer_->Row(row)) consumerFailed_ = true;
        }
        ++committed_;
        return;
    }
    if (placed_) {
        ++committed_;
        // The second test flushes a short last band: 40 rows in bands of 16 go out as 16, 16 and
        // 8.
        if (committed_ - bandFirst_ == bandRows_ || committed_ >= sh_) {
            PlaceRows(row_.data(), std::size_t(sw_), bandFirst_, committed_ - bandFirst_, placement_,
                      reinterpret_cast<uint32_t*>(out_->pixels));
            bandFirst_ = committed_;
        }
        return;
    }
    if (whole_) {
        if (committed_ + 1 == sh_)
            platform::ScaleBgraRows(row_.data(), sw_, sh_, reinterpret_cast<uint32_t*>(out_->pixels), tw_, th_);
    } else if (scaling_) {
        scaler_.PushRow(row_.data());
    }
    ++committed_;
}

bool PeekFrameSize(const uint8_t* d, std::size_t n, const std::wstring& ext, int32_t& w, int32_t& h) {
    w = h = 0;
    switch (DetectFormat(d, n, ext)) {
    case ImageFormat::Png:
        if (n < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
        // Clamping keeps a side above INT32_MAX from turning negative in the cast; 0xFFFFFFFF
        // becomes 2147483647.
        w = static_cast<int32_t>(std::min<uint32_t>(Rd32Be(d + 16), INT32_MAX));
        h = static_cast<int32_t>(std::min<uint32_t>(Rd32Be(d + 20), INT32_MAX));
        break;
    case ImageFormat::Jpeg: {
        // The first start-of-frame marker.
        std::size_t pos = 2;
        while (pos + 4 <= n) {
            if (d[pos] != 0xFF) return false;
            const uint8_t marker = d[pos + 1];
            // Any number of 0xFF fill bytes may precede a marker, so step one byte and look again.
            if (marker == 0xFF) {
                ++pos;
                continue;
            }
            const std::size_t len = (std::size_t(d[pos + 2]) << 8) | d[pos + 3];
            // C4, C8 and CC fall in the range of frame markers but do not start a frame; C4, for
            // one, holds Huffman tables.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (pos + 9 > n) return false;
                h = (int32_t(d[pos + 5]) << 8) | d[pos + 6];
                w = (int32_t(d[pos + 7]) << 8) | d[pos + 8];
                // This leaves the loop only. If the loop runs out without a frame marker, both
                // sides stay 0 and the final test returns false.
                break;
            }
            if (len < 2) return false;
            // The length counts its own two bytes but not the marker's: a segment at 2 with length
            // 16 puts the next marker at 20.
            pos += 2 + len;
        }
        break;
    }
    case ImageFormat::Bmp: {
        if (n < 26) return false;
        const auto le32 = [d](std::size_t at) {
            return uint32_t(d[at]) | (uint32_t(d[at + 1]) << 8) | (uint32_t(d[at + 2]) << 16) | (uint32_t(d[at + 3]) << 24);
        };
        // A header of 12 bytes is the old core header, whose sides are 16 bits wide.
        if (le32(14) == 12) {
            w = d[18] | (d[19] << 8);
            h = int16_t(d[20] | (d[21] << 8));
        } else {
            w = static_cast<int32_t>(le32(18));
            h = static_cast<int32_t>(le32(22));
        }
        // A negative height marks a top-down bitmap. INT32_MIN has no positive counterpart, so it
        // stays negative and fails the final test.
        if (h < 0 && h != INT32_MIN) h = -h;
        break;
    }
    case ImageFormat::Tiff: return PeekTiffSize(d, n, w, h);
    case ImageFormat::Raw:
    case ImageFormat::Unknown: return false;
    }
    return w > 0 && h > 0;
}

namespace {

// A frame its decoder delivered whole, placed afterwards.
bool PlaceWhole(const Placer& place, PixelBuffer& out, int32_t& hr) {
    Placement p;
    // Declining or asking for the identity counts as success and leaves out untouched.
    if (!place(out.width, out.height, p) || p.IsIdentity(out.width, out.height)) return true;
    if (!PlacementFits(p, out.width, out.height)) {
        out.Free();
        hr = platform::E_FAIL_CODE;
        return false;
    }
    // A second buffer is needed because mirrored or turned pixels would overwrite source pixels
    // not yet read. On either failure out is freed.
    PixelBuffer placed;
    placed.Allocate(p.OutWidth(), p.OutHeight());
    if (!placed.pixels) {
        out.Free();
        hr = platform::E_OUTOFMEMORY_CODE;
        return false;
    }
    PlaceRows(reinterpret_cast<const uint32_t*>(out.pixels), std::size_t(out.width), 0, out.height, p,
              reinterpret_cast<uint32_t*>(placed.pixels));
    out = std::move(placed);
    return true;
}

// A frame decoded whole handed to the consumer row by row.
bool ConsumeWhole(const PixelBuffer& frame, const FrameInfo& info, RowConsumer& consumer, int32_t& hr) {
    bool ok = consumer.Begin(frame.width, frame.height, info);
    for (int32_t y = 0; ok && y < frame.height; ++y)
        ok = consumer.Row(reinterpret_cast<const uint32_t*>(frame.pixels) + std::size_t(y) * frame.width);
    if (!ok) hr = platform::E_FAIL_CODE;
    return ok;
}

}  // namespace

// On success the image is in out, or, when a consumer is given, it has been handed over as rows.
// Exceptions do not leave this function; they turn into an error in hr.
bool DecodeImage(const uint8_t* data, std::size_t size, const std::wstring& ext, const SizeChooser& choose,
                 PixelBuffer& out, FrameInfo& info, int32_t& hr, const Placer& place, RowConsumer* consumer) {
    info = FrameInfo{};
    info.format = DetectFormat(data, size, ext);
    // Remembers a consumer's refusal, which fails the decoding.
    struct Watch final : RowConsumer {
        // Stays null without a consumer, which is harmless because the target then carries a null
        // pointer instead of the watch.
        RowConsumer* inner = nullptr;
        bool failed = false;
        bool Begin(int32_t w, int32_t h, const FrameInfo& i) override { return Note(inner->Begin(w, h, i)); }
        bool Row(const uint32_t* row) override { return Note(inner->Row(row)); }
        bool Note(bool ok) {
            failed = failed || !ok;
            return ok;
        }
    } watch;
    watch.inner = consumer;
    const RowTarget target{place, consumer ? &watch : nullptr, &info};
    try {
        bool ok = false;
        switch (info.format) {
        case ImageFormat::Jpeg: ok = DecodeJpeg(data, size, choose, out, info, hr, target); break;
        case ImageFormat::Png: ok = DecodePng(data, size, choose, out, info, hr, target); break;
        case ImageFormat::Tiff: ok = DecodeTiff(data, size, choose, out, info, hr, target); break;
        case ImageFormat::Bmp: ok = DecodeBmp(data, size, choose, out, info, hr, target); break;
        // DecodeRaw takes no target, so placing and handing over rows are left to the steps below.
        case ImageFormat::Raw: ok = DecodeRaw(data, size, choose, out, info, hr); break;
        case ImageFormat::Unknown:
            hr = size == 0 ? kCodecTruncated : kCodecUnknownFormat;
            return false;
        }
        // Placing has to come first, so that the consumer receives the finished rectangle.
        if (ok && place && !info.placed) ok = PlaceWhole(place, out, hr);
        if (ok && consumer && !info.streamed) {
            ok = ConsumeWhole(out, info, watch, hr);
            out.Free();
        }
        // Catches a refusal that a decoder did not report as its own failure.
        if (ok && watch.failed) {
            hr = platform::E_FAIL_CODE;
            ok = false;
        }
        return ok;
    } catch (const std::bad_alloc&) {
        hr = platform::E_OUTOFMEMORY_CODE;
    } catch (...) {
        hr = platform::E_FAIL_CODE;
    }
    return false;
}

}  // namespace Velmora_::codecs

/*
 * Moves photo properties between named property sets and EXIF data, and reads orientation and
 * resolution from it. Reading goes through libexif: a JPEG is loaded directly, while the first
 * directory of a TIFF is rebuilt by CopyIfd as a small EXIF block and then loaded. The kTags table
 * drives both WriteProperties and ReadProperties. For writing, BuildExifBlock serialises a
 * complete block, and AppendTiffExifIfd serialises one and lifts its EXIF directory into a
 * finished TIFF. Directory offsets count from the TIFF header, which is 6 bytes into an EXIF block
 * but at the very start of a TIFF file.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>
#include <tiffio.h>

#include "bridge/codecs/CodecCommon.h"

namespace Velmora_::codecs {

namespace {

struct ExifDeleter {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
using ExifPtr = std::unique_ptr<ExifData, ExifDeleter>;

// EXIF of a JPEG, read as stored (no fixing of formats or unknown tags).
ExifPtr LoadExif(const uint8_t* data, std::size_t size) {
    // libexif takes the length as an unsigned int, so a larger size would be cut short by the
    // cast.
    if (!data || size < 4 || size > 0xFFFFFFFFu) return nullptr;
    ExifPtr ed(exif_data_new());
    if (!ed) return nullptr;
    // Both options are on in a new ExifData and act during loading, so they have to be cleared
    // before the data goes in.
    exif_data_unset_option(ed.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(ed.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(ed.get(), data, static_cast<unsigned int>(size));
    // A non-null result does not mean that EXIF was found: loading reports nothing, and data
    // without any simply gives empty directories.
    return ed;
}

// How a property is stored in its tag. A fraction takes two properties that share one tag: the Num
// kinds write the entry, and the Den kinds merely supply the lower half.
enum class Kind { Ascii, DateTime, XpText, Version, Short, RatioNum, RatioDen, SRatioNum, SRatioDen, ShortNum, ShortDen, Long };

struct PropertyTag {
    const wchar_t* name;
    platform::PropertyType type;
    ExifIfd ifd;
    // Held as a plain number and cast to ExifTag at each libexif call, which lets the table list
    // tags by value, such as 0xA431.
    uint16_t tag;
    Kind kind;
};

using platform::PropertyType;

// Property names and the EXIF tags that hold them. Names of the table with
// no EXIF tag (event, flash maker and model, tag aggregate) are not here and
// are skipped; the orientation is never copied.
const PropertyTag kTags[] = {
    {L"System.Photo.DateTaken", PropertyType::DateTime, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, Kind::DateTime},
    {L"System.Subject", PropertyType::String, EXIF_IFD_0, EXIF_TAG_XP_SUBJECT, Kind::XpText},
    {L"System.Photo.CameraManufacturer", PropertyType::String, EXIF_IFD_0, EXIF_TAG_MAKE, Kind::Ascii},
    {L"System.Photo.CameraModel", PropertyType::String, EXIF_IFD_0, EXIF_TAG_MODEL, Kind::Ascii},
    {L"System.Photo.CameraSerialNumber", PropertyType::String, EXIF_IFD_EXIF, 0xA431, Kind::Ascii},
    {L"System.Photo.EXIFVersion", PropertyType::String, EXIF_IFD_EXIF, EXIF_TAG_EXIF_VERSION, Kind::Version},
    {L"System.Photo.LensManufacturer", PropertyType::String, EXIF_IFD_EXIF, 0xA433, Kind::Ascii},
    {L"System.Photo.LensModel", PropertyType::String, EXIF_IFD_EXIF, 0xA434, Kind::Ascii},
    {L"System.Photo.RelatedSoundFile", PropertyType::String, EXIF_IFD_EXIF, EXIF_TAG_RELATED_SOUND_FILE, Kind::Ascii},
    {L"System.Photo.Flash", PropertyType::UInt8, EXIF_IFD_EXIF, EXIF_TAG_FLASH, Kind::Short},
    {L"System.Photo.FocalLengthInFilm", PropertyType::UInt16, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH_IN_35MM_FILM, Kind::Short},
    {L"System.Photo.ISOSpeed", PropertyType::UInt16, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, Kind::Short},
    {L"System.Photo.MeteringMode", PropertyType::UInt16, EXIF_IFD_EXIF, EXIF_TAG_METERING_MODE, Kind::Short},
    {L"System.Photo.PhotometricInterpretation", PropertyType::UInt16, EXIF_IFD_0, EXIF_TAG_PHOTOMETRIC_INTERPRETATION, Kind::Short},
    {L"System.Photo.ExposureBiasDenominator", PropertyType::Int32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE, Kind::SRatioDen},
    {L"System.Photo.ExposureBiasNumerator", PropertyType::Int32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_BIAS_VALUE, Kind::SRatioNum},
    {L"System.Rating", PropertyType::UInt32, EXIF_IFD_0, 0x4746, Kind::Short},
    {L"System.Photo.ApertureDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_APERTURE_VALUE, Kind::RatioDen},
    {L"System.Photo.ApertureNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_APERTURE_VALUE, Kind::RatioNum},
    {L"System.Photo.BrightnessDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_BRIGHTNESS_VALUE, Kind::SRatioDen},
    {L"System.Photo.BrightnessNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_BRIGHTNESS_VALUE, Kind::SRatioNum},
    {L"System.Photo.Contrast", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_CONTRAST, Kind::Short},
    {L"System.Photo.DigitalZoomDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_DIGITAL_ZOOM_RATIO, Kind::RatioDen},
    {L"System.Photo.DigitalZoomNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_DIGITAL_ZOOM_RATIO, Kind::RatioNum},
    {L"System.Photo.ExposureIndexDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_INDEX, Kind::RatioDen},
    {L"System.Photo.ExposureIndexNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_INDEX, Kind::RatioNum},
    {L"System.Photo.ExposureProgram", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_PROGRAM, Kind::Short},
    {L"System.Photo.ExposureTimeDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, Kind::RatioDen},
    {L"System.Photo.ExposureTimeNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, Kind::RatioNum},
    {L"System.Photo.FlashEnergyDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FLASH_ENERGY, Kind::RatioDen},
    {L"System.Photo.FlashEnergyNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FLASH_ENERGY, Kind::RatioNum},
    {L"System.Photo.FNumberDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, Kind::RatioDen},
    {L"System.Photo.FNumberNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, Kind::RatioNum},
    {L"System.Photo.FocalLengthDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, Kind::RatioDen},
    {L"System.Photo.FocalLengthNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, Kind::RatioNum},
    {L"System.Photo.FocalPlaneXResolutionDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_PLANE_X_RESOLUTION, Kind::RatioDen},
    {L"System.Photo.FocalPlaneXResolutionNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_PLANE_X_RESOLUTION, Kind::RatioNum},
    {L"System.Photo.FocalPlaneYResolutionDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_PLANE_Y_RESOLUTION, Kind::RatioDen},
    {L"System.Photo.FocalPlaneYResolutionNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_PLANE_Y_RESOLUTION, Kind::RatioNum},
    {L"System.Photo.GainControlDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_GAIN_CONTROL, Kind::ShortDen},
    {L"System.Photo.GainControlNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_GAIN_CONTROL, Kind::ShortNum},
    {L"System.Photo.LightSource", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_LIGHT_SOURCE, Kind::Short},
    {L"System.Photo.MaxApertureDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_MAX_APERTURE_VALUE, Kind::RatioDen},
    {L"System.Photo.MaxApertureNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_MAX_APERTURE_VALUE, Kind::RatioNum},
    {L"System.Photo.ProgramMode", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_PROGRAM, Kind::Short},
    {L"System.Photo.Saturation", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SATURATION, Kind::Short},
    {L"System.Photo.Sharpness", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SHARPNESS, Kind::Short},
    {L"System.Photo.ShutterSpeedDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SHUTTER_SPEED_VALUE, Kind::SRatioDen},
    {L"System.Photo.ShutterSpeedNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SHUTTER_SPEED_VALUE, Kind::SRatioNum},
    {L"System.Photo.SubjectDistanceDenominator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SUBJECT_DISTANCE, Kind::RatioDen},
    {L"System.Photo.SubjectDistanceNumerator", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_SUBJECT_DISTANCE, Kind::RatioNum},
    {L"System.Photo.WhiteBalance", PropertyType::UInt32, EXIF_IFD_EXIF, EXIF_TAG_WHITE_BALANCE, Kind::Short},
};

std::wstring Widen(const char* s, std::size_t n) {
    std::wstring out;
    // Stops at n or at the first NUL, so a value without a terminator is fine. Going through
    // unsigned char keeps high bytes from being sign-extended: 0xE9 becomes U+00E9.
    for (std::size_t i = 0; i < n && s[i]; ++i) out += static_cast<wchar_t>(static_cast<unsigned char>(s[i]));
    return out;
}

// Replaces (or makes) the entry of tag in ifd with room for components values.
ExifEntry* MakeEntry(ExifData* ed, ExifIfd ifd, uint16_t tag, ExifFormat format, unsigned long components) {
    ExifContent* content = ed->ifd[ifd];
    // libexif accepts a tag once per directory and would ignore the new entry while the old one is
    // there.
    if (ExifEntry* old = exif_content_get_entry(content, static_cast<ExifTag>(tag)))
        exif_content_remove_entry(content, old);
    ExifMem* mem = exif_mem_new_default();
    ExifEntry* e = exif_entry_new_mem(mem);
    const unsigned int size = exif_format_get_size(format) * static_cast<unsigned int>(components);
    e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, size));
    if (!e->data) {
        exif_entry_unref(e);
        exif_mem_unref(mem);
        return nullptr;
    }
    // The zero fill matters to callers: the text kinds rely on it or write their own terminator.
    std::memset(e->data, 0, size);
    e->size = size;
    // The tag has to be set before the entry is added, because the directory checks for duplicates
    // by tag.
    e->tag = static_cast<ExifTag>(tag);
    e->components = components;
    e->format = format;
    exif_content_add_entry(content, e);
    // The directory now holds its own reference, so dropping this one leaves e alive. The returned
    // pointer is borrowed and lasts as long as the entry stays in ed.
    exif_entry_unref(e);
    exif_mem_unref(mem);
    return e;
}

void SetRational(ExifData* ed, ExifIfd ifd, uint16_t tag, double value) {
    ExifEntry* e = MakeEntry(ed, ifd, tag, EXIF_FORMAT_RATIONAL, 1);
    if (!e) return;
    ExifRational r{static_cast<ExifLong>(std::lround(value * 100.0)), 100};
    // Whole numbers are stored exactly and others in hundredths: 96 becomes 96/1, 72.5 becomes
    // 7250/100. The upper bound keeps the value within 32 bits.
    if (std::fmod(value, 1.0) == 0.0 && value >= 0 && value < 4e9) r = {static_cast<ExifLong>(value), 1};
    exif_set_rational(e->data, exif_data_get_byte_order(ed), r);
}

// Floats are cut towards zero, so 2.8 gives 2. A value that is neither an integer nor a float,
// such as text, gives 0.
int64_t IntOf(const platform::BitmapTypedValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v.value)) return *i;
    if (const auto* f = std::get_if<float>(&v.value)) return static_cast<int64_t>(*f);
    return 0;
}

// Writes in table order and replaces what is there. Where two names share a tag and both are
// present, the later row wins: ProgramMode overrides ExposureProgram. With exifIfdOnly, properties
// that live in IFD0 are passed over.
void WriteProperties(ExifData* ed, const platform::BitmapPropertySet& props, bool exifIfdOnly = false) {
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    for (const PropertyTag& t : kTags) {
        if (exifIfdOnly && t.ifd != EXIF_IFD_EXIF) continue;
        auto it = props.find(t.name);
        if (it == props.end()) continue;
        const auto& value = it->second;
        const std::wstring* text = std::get_if<std::wstring>(&value.value);
        switch (t.kind) {
        case Kind::Ascii:
        case Kind::DateTime: {
            // A text kind whose value is not text is skipped, leaving any entry already there.
            if (!text) break;
            const std::string s = NarrowAscii(*text);
            // The count includes the terminating NUL, which belongs to an ASCII value.
            if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_ASCII, s.size() + 1)) std::memcpy(e->data, s.c_str(), s.size() + 1);
            break;
        }
        case Kind::XpText: {
            if (!text) break;
            // Stored as little-endian 16-bit units whatever the block's byte order. The extra unit
            // stays zero and ends the text: "Hi" becomes 48 00 69 00 00 00.
            if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_BYTE, (text->size() + 1) * 2)) {
                for (std::size_t i = 0; i < text->size(); ++i) {
                    // A character above 0xFFFF, possible where wchar_t has 32 bits, does not fit
                    // one unit and becomes the replacement character U+FFFD.
                    const uint32_t c = static_cast<uint32_t>((*text)[i]) > 0xFFFF ? 0xFFFD : static_cast<uint32_t>((*text)[i]);
                    e->data[i * 2] = c & 0xFF;
                    e->data[i * 2 + 1] = (c >> 8) & 0xFF;
                }
            }
            break;
        }
        case Kind::Version: {
            // The version is exactly four characters with no terminator, for example "0230"; any
            // other length is skipped.
            if (!text || text->size() != 4) break;
            if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_UNDEFINED, 4))
                for (int i = 0; i < 4; ++i) e->data[i] = static_cast<unsigned char>((*text)[i]);
            break;
        }
        case Kind::Short:
            if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_SHORT, 1))
                exif_set_short(e->data, order, static_cast<ExifShort>(IntOf(value)));
            break;
        case Kind::Long:
            if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_LONG, 1))
                exif_set_long(e->data, order, static_cast<ExifLong>(IntOf(value)));
            break;
        case Kind::RatioNum:
        case Kind::SRatioNum:
        case Kind::ShortNum: {
            // The numerator entry writes the pair; a missing denominator is 1.
            int64_t den = 1;
            // The partner is found by tag, not by name. FNumberNumerator 28 with
            // FNumberDenominator 10 is written as 28/10.
            for (const PropertyTag& d : kTags)
                if (d.tag == t.tag && (d.kind == Kind::RatioDen || d.kind == Kind::SRatioDen || d.kind == Kind::ShortDen)) {
                    auto di = props.find(d.name);
                    if (di != props.end()) den = IntOf(di->second);
                }
            const int64_t num = IntOf(value);
            if (t.kind == Kind::RatioNum) {
                if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_RATIONAL, 1))
                    exif_set_rational(e->data, order, {static_cast<ExifLong>(num), static_cast<ExifLong>(den)});
            } else if (t.kind == Kind::SRatioNum) {
                if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_SRATIONAL, 1))
                    exif_set_srational(e->data, order, {static_cast<ExifSLong>(num), static_cast<ExifSLong>(den)});
            } else if (ExifEntry* e = MakeEntry(ed, t.ifd, t.tag, EXIF_FORMAT_SHORT, 1)) {
                // The tag holds one plain number here, so the fraction is reduced to its quotient:
                // 4 over 2 is stored as 2. A zero denominator stores the numerator alone and
                // avoids the division.
                exif_set_short(e->data, order, static_cast<ExifShort>(den != 0 ? num / den : num));
            }
            break;
        }
        // Nothing is written for these: the numerator's case has already looked them up, and a
        // denominator with no numerator is left out.
        case Kind::RatioDen:
        case Kind::SRatioDen:
        case Kind::ShortDen:
            break;
        }
    }
}

// Numbers are kept as int64_t whatever the property's declared type, which is the form IntOf reads
// back.
platform::BitmapTypedValue Typed(platform::PropertyType type, int64_t v) { return {type, v}; }
platform::BitmapTypedValue Typed(platform::PropertyType type, std::wstring v) { return {type, std::move(v)}; }

// The counterpart of WriteProperties. A property whose entry is missing, or stored in a format its
// kind does not expect, is left out of the set rather than reported.
void ReadProperties(ExifData* ed, platform::BitmapPropertySet& out) {
    const ExifByteOrder order = exif_data_get_byte_order(ed);
    for (const PropertyTag& t : kTags) {
        ExifEntry* e = exif_content_get_entry(ed->ifd[t.ifd], static_cast<ExifTag>(t.tag));
        if (!e || !e->data || e->components < 1) continue;
        const unsigned int unit = exif_format_get_size(e->format);
        // At least one whole element must be present, since the libexif getters below read that
        // many bytes without checking.
        if (unit == 0 || e->size < unit) continue;
        switch (t.kind) {
        case Kind::Ascii:
        case Kind::DateTime:
            if (e->format == EXIF_FORMAT_ASCII) out[t.name] = Typed(t.type, Widen(reinterpret_cast<const char*>(e->data), e->size));
            break;
        case Kind::XpText:
            if (e->format == EXIF_FORMAT_BYTE) {
                std::wstring s;
                // Needing a full pair drops an odd last byte: a value of 5 bytes yields at most
                // two characters.
                for (unsigned i = 0; i + 1 < e->size; i += 2) {
                    const wchar_t c = static_cast<wchar_t>(e->data[i] | (e->data[i + 1] << 8));
                    if (!c) break;
                    s += c;
                }
                out[t.name] = Typed(t.type, s);
            }
            break;
        case Kind::Version:
            // The length alone is checked here, not the format.
            if (e->size >= 4) out[t.name] = Typed(t.type, Widen(reinterpret_cast<const char*>(e->data), 4));
            break;
        case Kind::Short:
            // Either integer width is accepted, although writing uses SHORT.
            if (e->format == EXIF_FORMAT_SHORT) out[t.name] = Typed(t.type, exif_get_short(e->data, order));
            else if (e->format == EXIF_FORMAT_LONG) out[t.name] = Typed(t.type, exif_get_long(e->data, order));
            break;
        case Kind::Long:
            if (e->format == EXIF_FORMAT_LONG) out[t.name] = Typed(t.type, exif_get_long(e->data, order));
            break;
        case Kind::ShortNum:
        case Kind::ShortDen:
            if (e->format == EXIF_FORMAT_SHORT)
                out[t.name] = Typed(t.type, t.kind == Kind::ShortNum ? int64_t(exif_get_short(e->data, order)) : int64_t(1));
            break;
        case Kind::RatioNum:
        case Kind::RatioDen:
        case Kind::SRatioNum:
        case Kind::SRatioDen:
            // The stored format, not the kind, decides the sign: a signed exposure bias of -1/3
            // gives -1 and 3, while an unsigned one is read as unsigned.
            if (e->format == EXIF_FORMAT_RATIONAL) {
                const ExifRational r = exif_get_rational(e->data, order);
                const bool num = t.kind == Kind::RatioNum || t.kind == Kind::SRatioNum;
                out[t.name] = Typed(t.type, int64_t(num ? r.numerator : r.denominator));
            } else if (e->format == EXIF_FORMAT_SRATIONAL) {
                const ExifSRational r = exif_get_srational(e->data, order);
                const bool num = t.kind == Kind::RatioNum || t.kind == Kind::SRatioNum;
                out[t.name] = Typed(t.type, int64_t(num ? r.numerator : r.denominator));
            }
            break;
        }
    }
}


// ---- TIFF directories moved between a file and an EXIF block ----

struct ByteOrder {
    // True for "II" data, false for "MM". The accessors work byte by byte, so pointers need no
    // alignment, but the caller must have checked that the bytes exist.
    bool le;
    uint32_t U16(const uint8_t* p) const { return le ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]; }
    uint32_t U32(const uint8_t* p) const {
        return le ? uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24)
                  : (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
    void Put16(uint8_t* p, uint32_t v) const {
        if (le) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; }
        else { p[0] = (v >> 8) & 0xFF; p[1] = v & 0xFF; }
    }
    void Put32(uint8_t* p, uint32_t v) const {
        if (le) { p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; p[3] = v >> 24; }
        else { p[0] = v >> 24; p[1] = (v >> 16) & 0xFF; p[2] = (v >> 8) & 0xFF; p[3] = v & 0xFF; }
    }
};

// Bytes per element of a TIFF type. Zero stands for a type not known here, and CopyIfd drops such
// entries because it cannot tell how long they are.
uint32_t TypeSize(uint32_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE ASCII SBYTE UNDEFINED
    case 3: case 8: return 2;                   // SHORT SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG SLONG FLOAT IFD
    case 5: case 10: case 12: return 8;         // RATIONAL SRATIONAL DOUBLE
    default: return 0;
    }
}

// The values of these tags are offsets to further directories (EXIF, GPS, interoperability), so
// copying them unchanged would leave them pointing into the old layout.
bool IsSubIfdTag(uint32_t tag) { return tag == 0x8769 || tag == 0x8825 || tag == 0xA005; }

constexpr uint32_t kMaxCopiedValue = 8192;  // strip tables, profiles and the like are left behind

// Copies the directory at src[srcBase + ifd] with its values (and the EXIF,
// GPS and interoperability directories it points to) to the end of dst,
// whose offsets count from dstBase. Returns the new offset, 0 on failure.
uint32_t CopyIfd(const uint8_t* src, std::size_t srcSize, std::size_t srcBase, uint32_t ifd, const ByteOrder& bo,
                 std::vector<uint8_t>& dst, std::size_t dstBase, int depth) {
    // The depth limit ends the recursion when directories point at themselves or at each other.
    // The sum is made in 64 bits so that a huge offset cannot wrap.
    if (depth > 3 || srcBase + uint64_t(ifd) + 2 > srcSize) return 0;
    const uint8_t* base = src + srcBase;
    const std::size_t avail = srcSize - srcBase;
    const uint32_t count = bo.U16(base + ifd);
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte offset to the next one; all
    // of it must lie inside the source.
    if (count == 0 || count > 1000 || uint64_t(ifd) + 2 + uint64_t(count) * 12 + 4 > avail) return 0;
    struct Entry {
        uint32_t tag, type, n;
        uint8_t value[4];
        const uint8_t* data;  // out-of-line value, or null
        uint32_t size;
        bool subIfd;
    };
    std::vector<Entry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = base + ifd + 2 + std::size_t(i) * 12;
        Entry en{bo.U16(e), bo.U16(e + 2), bo.U32(e + 4), {e[8], e[9], e[10], e[11]}, nullptr, 0, false};
        const uint32_t unit = TypeSize(en.type);
        // Dropped entries leave no gap, as the new directory is sized from those kept. Capping n
        // here also keeps the product below from overflowing: at most 8 * 8192.
        if (unit == 0 || en.n == 0 || en.n > kMaxCopiedValue) continue;
        en.size = unit * en.n;
        en.subIfd = IsSubIfdTag(en.tag) && en.n == 1 && (en.type == 4 || en.type == 13);
        // Up to 4 bytes sit in the entry itself, so two SHORTs stay inline; a RATIONAL of 8 bytes
        // lies elsewhere and is found by its offset.
        if (en.size > 4) {
            if (en.size > kMaxCopiedValue) continue;
            const uint32_t off = bo.U32(e + 8);
            if (uint64_t(off) + en.size > avail) continue;
            en.data = base + off;
        }
        entries.push_back(en);
    }
    if (entries.empty()) return 0;
    // TIFF wants directories and values to begin at even offsets, hence the padding here and
    // before each value.
    if (dst.size() % 2) dst.push_back(0);
    const std::size_t at = dst.size();
    // The whole directory is reserved before any value, so values and subdirectories land behind
    // it. The last 4 bytes stay zero, which says that no further directory follows.
    dst.resize(at + 2 + entries.size() * 12 + 4, 0);
    bo.Put16(dst.data() + at, static_cast<uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& en = entries[i];
        uint8_t value[4] = {en.value[0], en.value[1], en.value[2], en.value[3]};
        if (en.subIfd) {
            // The subdirectory goes to the current end of dst, and its new offset replaces the old
            // one in this entry.
            const uint32_t moved = CopyIfd(src, srcSize, srcBase, bo.U32(en.value), bo, dst, dstBase, depth + 1);
            if (moved == 0) continue;
            bo.Put32(value, moved);
        } else if (en.data) {
            if (dst.size() % 2) dst.push_back(0);
            const std::size_t valueAt = dst.size();
            // The bytes are copied without swapping, which works because source and copy share one
            // byte order. en.data points into src, so src must not be the storage of dst, which
            // may move as it grows.
            dst.insert(dst.end(), en.data, en.data + en.size);
            bo.Put32(value, static_cast<uint32_t>(valueAt - dstBase));
        }
        // Taken only now, because the insertion or the recursive call above may have moved the
        // storage of dst.
        uint8_t* out = dst.data() + at + 2 + i * 12;
        bo.Put16(out, en.tag);
        bo.Put16(out + 2, en.type);
        bo.Put32(out + 4, en.n);
        std::memcpy(out + 8, value, 4);
    }
    return static_cast<uint32_t>(at - dstBase);
}

// The first directory of a classic TIFF file as an EXIF block libexif reads.
ExifPtr LoadTiffExif(const uint8_t* data, std::size_t size) {
    if (!data || size < 8) return nullptr;
    const bool le = data[0] == 'I' && data[1] == 'I';
    if (!le && !(data[0] == 'M' && data[1] == 'M')) return nullptr;
    const ByteOrder bo{le};
    // 42 marks classic TIFF; BigTIFF carries 43 and is turned away.
    if (bo.U16(data + 2) != 42) return nullptr;
    // Six bytes of "Exif\0\0" and an 8-byte TIFF header that takes over the file's own byte order,
    // 14 bytes in all.
    std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0, data[0], data[1], 0, 0, 0, 0, 0, 0};
    bo.Put16(block.data() + 8, 42);
    bo.Put32(block.data() + 10, 8);
    // The directory is appended at 14, which is 8 when counted from the header at 6, the offset
    // just written into that header. A result of 0 means that the copy failed.
    if (CopyIfd(data, size, 0, bo.U32(data + 4), bo, block, 6, 0) != 8) return nullptr;
    if (block.size() > 0xFFF0) return nullptr;
    return LoadExif(block.data(), block.size());
}

}  // namespace

namespace {

// A missing block, a missing tag or an unexpected format gives 1, the upright orientation. A
// stored number is returned as it is, so it may lie outside 1 to 8.
int32_t OrientationOf(const ExifPtr& ed) {
    if (!ed) return 1;
    ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (!e || e->format != EXIF_FORMAT_SHORT || e->components < 1 || e->size < 2) return 1;
    return exif_get_short(e->data, exif_data_get_byte_order(ed.get()));
}

}  // namespace

int32_t ReadJpegOrientation(const uint8_t* data, std::size_t size) { return OrientationOf(LoadExif(data, size)); }

int32_t ReadTiffOrientation(const uint8_t* data, std::size_t size) { return OrientationOf(LoadTiffExif(data, size)); }

// Looks at names alone; whether a value has a type that can be written is not checked.
bool HasExifIfdProperties(const platform::BitmapPropertySet& properties) {
    for (const PropertyTag& t : kTags)
        if (t.ifd == EXIF_IFD_EXIF && properties.count(t.name)) return true;
    return false;
}

bool AppendTiffExifIfd(const platform::BitmapPropertySet& properties, std::vector<uint8_t>& tiff) {
    // Little-endian files only, because the directory is built and copied in that order.
    if (tiff.size() < 8 || tiff[0] != 'I' || tiff[1] != 'I') return false;
    const ByteOrder bo{true};
    ExifPtr ed(exif_data_new());
    if (!ed) return false;
    exif_data_unset_option(ed.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // Has to agree with bo and with the file, as CopyIfd moves values without swapping their
    // bytes.
    exif_data_set_byte_order(ed.get(), EXIF_BYTE_ORDER_INTEL);
    WriteProperties(ed.get(), properties, true);
    unsigned char* buffer = nullptr;
    unsigned int length = 0;
    exif_data_save_data(ed.get(), &buffer, &length);
    if (!buffer) return false;
    // Copied into a vector so that the libexif buffer can be freed at once and the returns below
    // need no cleanup.
    const std::vector<uint8_t> block(buffer, buffer + length);
    std::free(buffer);
    // block: "Exif\0\0", TIFF header, IFD0 holding the EXIF pointer, ...
    if (block.size() < 14) return false;
    // The offset of IFD0 sits 4 bytes into the TIFF header, at 6 + 4 = 10 in the block.
    const uint32_t ifd0 = bo.U32(block.data() + 10);
    if (6 + uint64_t(ifd0) + 2 > block.size()) return false;
    uint32_t exifIfd = 0;
    const uint32_t n0 = bo.U16(block.data() + 6 + ifd0);
    // The loop checks that each entry ends within the block as well as following the count.
    for (uint32_t i = 0; i < n0 && 6 + uint64_t(ifd0) + 2 + (i + 1) * 12 <= block.size(); ++i) {
        const uint8_t* e = block.data() + 6 + ifd0 + 2 + i * 12;
        if (bo.U16(e) == 0x8769) exifIfd = bo.U32(e + 8);
    }
    if (exifIfd == 0) return false;
    // Block offsets count from its header at 6 and file offsets from 0. Depth starts at 1 since
    // this directory already hangs below IFD0.
    const uint32_t moved = CopyIfd(block.data(), block.size(), 6, exifIfd, bo, tiff, 0, 1);
    if (moved == 0) return false;
    // Point the placeholder of the image directory at it.
    const uint32_t ifd = bo.U32(tiff.data() + 4);
    // From here on a failure leaves the copied directory at the end of tiff, with no tag pointing
    // to it.
    if (uint64_t(ifd) + 2 > tiff.size()) return false;
    const uint32_t count = bo.U16(tiff.data() + ifd);
    for (uint32_t i = 0; i < count && uint64_t(ifd) + 2 + (i + 1) * 12 <= tiff.size(); ++i) {
        uint8_t* e = tiff.data() + ifd + 2 + i * 12;
        // The tag must already be in the first directory: its value is overwritten in place and no
        // entry is inserted.
        if (bo.U16(e) == 0x8769) {
            bo.Put32(e + 8, moved);
            return true;
        }
    }
    return false;
}

// Both axes are needed. On false, dpiX and dpiY keep what the caller had in them.
bool ReadJpegExifResolution(const uint8_t* data, std::size_t size, double& dpiX, double& dpiY) {
    ExifPtr ed = LoadExif(data, size);
    if (!ed) return false;
    const ExifByteOrder order = exif_data_get_byte_order(ed.get());
    auto rational = [&](ExifTag tag, double& v) {
        ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_0], tag);
        if (!e || e->format != EXIF_FORMAT_RATIONAL || e->size < 8) return false;
        const ExifRational r = exif_get_rational(e->data, order);
        // A zero on either side is treated as no resolution, which also avoids dividing by zero.
        if (r.denominator == 0 || r.numerator == 0) return false;
        v = double(r.numerator) / r.denominator;
        return true;
    };
    double x = 0, y = 0;
    if (!rational(EXIF_TAG_X_RESOLUTION, x) || !rational(EXIF_TAG_Y_RESOLUTION, y)) return false;
    // 2 means inches and is what EXIF assumes when the unit is missing.
    int unit = 2;
    if (ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_RESOLUTION_UNIT);
        e && e->format == EXIF_FORMAT_SHORT && e->size >= 2)
        unit = exif_get_short(e->data, order);
    // Unit 1 gives just an aspect ratio, so there is no resolution to report.
    if (unit == 1) return false;
    // Unit 3 is per centimetre: 118 becomes 118 * 2.54 = 299.72 per inch.
    const double f = unit == 3 ? 2.54 : 1.0;
    dpiX = x * f;
    dpiY = y * f;
    return true;
}

bool BuildExifBlock(const EncodeOptions& options, std::vector<uint8_t>& block) {
    // Cleared first, so a failure leaves the block empty rather than holding old bytes.
    block.clear();
    ExifPtr ed(exif_data_new());
    if (!ed) return false;
    exif_data_unset_option(ed.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_byte_order(ed.get(), EXIF_BYTE_ORDER_INTEL);
    exif_data_set_data_type(ed.get(), EXIF_DATA_TYPE_COMPRESSED);
    if (options.properties) WriteProperties(ed.get(), *options.properties);
    // A missing or negative resolution becomes 96, stored as 96/1.
    SetRational(ed.get(), EXIF_IFD_0, EXIF_TAG_X_RESOLUTION, options.dpiX > 0 ? options.dpiX : 96.0);
    SetRational(ed.get(), EXIF_IFD_0, EXIF_TAG_Y_RESOLUTION, options.dpiY > 0 ? options.dpiY : 96.0);
    // Unit 2 goes with the two values above, which are per inch.
    if (ExifEntry* e = MakeEntry(ed.get(), EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT, EXIF_FORMAT_SHORT, 1))
        exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL, 2);
    unsigned char* buffer = nullptr;
    unsigned int length = 0;
    exif_data_save_data(ed.get(), &buffer, &length);
    if (!buffer) return false;
    block.assign(buffer, buffer + length);
    std::free(buffer);
    return !block.empty();
}

// An empty set is the answer for formats other than JPEG and TIFF, and for files whose EXIF cannot
// be loaded, so a caller cannot tell these cases from a photo without properties.
platform::BitmapPropertySet ReadPhotoProperties(const uint8_t* data, std::size_t size) {
    platform::BitmapPropertySet out;
    switch (DetectFormat(data, size, L"")) {
    case ImageFormat::Jpeg:
        if (ExifPtr ed = LoadExif(data, size)) ReadProperties(ed.get(), out);
        break;
    case ImageFormat::Tiff:
        if (ExifPtr ed = LoadTiffExif(data, size)) ReadProperties(ed.get(), out);
        break;
    default:
        break;
    }
    return out;
}

}  // namespace Velmora_::codecs

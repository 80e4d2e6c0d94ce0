/*
 * Turns colour text and boxed values into colours, brushes and images, computes transform
 * matrices, and works out image sizes and pixel access, describing its classes to the property
 * system as it goes. A bitmap image draws on either a URI or bytes read from a stream. Its setters
 * drop the cached size and send change notices, and the next size query reads the file header
 * again. Writeable bitmaps instead wrap a platform bitmap whose pixels are copied in and out as
 * 32-bit values. Each type description is built on first use and pulls in its base's description,
 * so initialisation order takes care of itself.
 */
#include "platform/ui/Media.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/Storage.h"
#include "platform/Text.h"

namespace ui {

// Accepts a name from the table, matched case-sensitively, or # followed by 3, 4, 6 or 8 hex
// digits with alpha first when present. Anything else, empty text and a lone # included, throws
// ValueError.
Color ParseColor(const std::string& text) {
    static const std::map<std::string, uint32_t> names = {
        {"Transparent", 0x00FFFFFF}, {"White", 0xFFFFFFFF}, {"Black", 0xFF000000}, {"Red", 0xFFFF0000},
        {"Green", 0xFF008000},       {"Lime", 0xFF00FF00},  {"Blue", 0xFF0000FF},  {"Yellow", 0xFFFFFF00},
        {"Gray", 0xFF808080},        {"Grey", 0xFF808080},  {"Orange", 0xFFFFA500}, {"Cyan", 0xFF00FFFF},
        {"Magenta", 0xFFFF00FF},     {"DarkGray", 0xFFA9A9A9}, {"LightGray", 0xFFD3D3D3}};
    uint32_t argb = 0;
    if (!text.empty() && text[0] == '#') {
        std::string h = text.substr(1);
        // Checking every digit first matters because std::stoul would stop quietly at the first
        // bad character, or throw a different exception type if there were no digit at all.
        for (char c : h)
            if (!std::isxdigit(static_cast<unsigned char>(c))) throw ValueError("not a colour: \"" + text + "\"");
        // Short forms gain an opaque alpha digit if they lack one, then each digit is doubled:
        // #F80 becomes FF80, then FFFF8800, which is alpha FF, red FF, green 88, blue 00.
        if (h.size() == 3 || h.size() == 4) {
            std::string e;
            if (h.size() == 3) e = "F";
            for (char c : h) e += c;
            h.clear();
            for (char c : e) {
                h += c;
                h += c;
            }
        }
        if (h.size() == 6) h = "FF" + h;
        if (h.size() != 8) throw ValueError("not a colour: \"" + text + "\"");
        argb = static_cast<uint32_t>(std::stoul(h, nullptr, 16));
    } else {
        auto it = names.find(text);
        if (it == names.end()) throw ValueError("not a colour: \"" + text + "\"");
        argb = it->second;
    }
    // Each cast keeps only the low eight bits, so the shifts need no masks. The order is alpha,
    // red, green, blue.
    return Color{static_cast<uint8_t>(argb >> 24), static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                 static_cast<uint8_t>(argb)};
}

// A solid brush is accepted where a colour is wanted, and gives its own colour; other brush kinds
// throw.
Color ValueTraits<Color>::FromObject(const Inspectable& o) {
    if (auto c = Unbox<Color>(o)) return *c;
    if (auto b = std::dynamic_pointer_cast<SolidColorBrush>(o)) return b->GetColor();
    throw ValueError("not a colour");
}

template <>
std::shared_ptr<Brush> ValueTraits<std::shared_ptr<Brush>>::Parse(const std::string& s) {
    return std::make_shared<SolidColorBrush>(ParseColor(s));
}
// More lenient than Parse: a null object or unusable colour text gives no brush instead of an
// error. Only an object that is neither a brush nor text throws.
template <>
std::shared_ptr<Brush> ValueTraits<std::shared_ptr<Brush>>::FromObject(const Inspectable& o) {
    if (!o) return nullptr;
    if (auto p = std::dynamic_pointer_cast<Brush>(o)) return p;
    if (auto s = Unbox<std::wstring>(o)) {
        // Text that names no colour paints nothing, as an empty one does.
        try {
            return s->empty() ? nullptr : Parse(platform::ToUtf8(*s));
        } catch (const ValueError&) {
            return nullptr;
        }
    }
    throw ValueError("value of the wrong type");
}
template <>
std::shared_ptr<ImageSource> ValueTraits<std::shared_ptr<ImageSource>>::Parse(const std::string& s) {
    return std::make_shared<BitmapImage>(platform::FromUtf8(s));
}
template <>
std::shared_ptr<ImageSource> ValueTraits<std::shared_ptr<ImageSource>>::FromObject(const Inspectable& o) {
    if (!o) return nullptr;
    if (auto p = std::dynamic_pointer_cast<ImageSource>(o)) return p;
    if (auto s = Unbox<std::wstring>(o)) return s->empty() ? nullptr : std::make_shared<BitmapImage>(*s);
    throw ValueError("value of the wrong type");
}

// Registered without a factory, unlike the concrete brushes derived from it. The inner t is a
// local that the lambda fills in completely before it initialises the static, so callers never see
// a half-built description.
const TypeInfo& Brush::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("Brush", &DependencyObject::StaticType());
        AddProperty(t, "Opacity", &Brush::Opacity, &Brush::SetOpacity);
        return t;
    }();
    return t;
}

const TypeInfo& SolidColorBrush::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("SolidColorBrush", &Brush::StaticType(), [] { return std::make_shared<SolidColorBrush>(); });
        AddProperty(t, "Color", &SolidColorBrush::GetColor, &SolidColorBrush::SetColor);
        return t;
    }();
    return t;
}

const TypeInfo& Transform::StaticType() {
    static TypeInfo t("Transform", &DependencyObject::StaticType());
    return t;
}

namespace {
// Moves the centre to the origin, applies m, then moves back, so the centre itself stays put.
// Factors act from left to right: a 180 degree rotation about (10, 0) takes (12, 0) to (2, 0),
// then (-2, 0), then (8, 0).
Matrix AboutCentre(const Matrix& m, double cx, double cy) {
    return Matrix::Translation(-cx, -cy) * m * Matrix::Translation(cx, cy);
}
}  // namespace

// Scale comes first, then skew, then rotation, all about the centre. Translation stays outside
// that so it is neither scaled nor turned: with ScaleX 2, CenterX 10 and TranslateX 5, x = 12 goes
// to 14 and then 19.
Matrix CompositeTransform::Value() const {
    Matrix m = Matrix::Scaling(ScaleX, ScaleY) * Matrix::Skew(SkewX, SkewY) * Matrix::Rotation(Rotation);
    return AboutCentre(m, CenterX, CenterY) * Matrix::Translation(TranslateX, TranslateY);
}

const TypeInfo& CompositeTransform::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("CompositeTransform", &Transform::StaticType(), [] { return std::make_shared<CompositeTransform>(); });
        AddProperty(t, "ScaleX", &CompositeTransform::ScaleX);
        AddProperty(t, "ScaleY", &CompositeTransform::ScaleY);
        AddProperty(t, "SkewX", &CompositeTransform::SkewX);
        AddProperty(t, "SkewY", &CompositeTransform::SkewY);
        AddProperty(t, "Rotation", &CompositeTransform::Rotation);
        AddProperty(t, "TranslateX", &CompositeTransform::TranslateX);
        AddProperty(t, "TranslateY", &CompositeTransform::TranslateY);
        AddProperty(t, "CenterX", &CompositeTransform::CenterX);
        AddProperty(t, "CenterY", &CompositeTransform::CenterY);
        return t;
    }();
    return t;
}

Matrix RotateTransform::Value() const { return AboutCentre(Matrix::Rotation(Angle), CenterX, CenterY); }

const TypeInfo& RotateTransform::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("RotateTransform", &Transform::StaticType(), [] { return std::make_shared<RotateTransform>(); });
        AddProperty(t, "Angle", &RotateTransform::Angle);
        AddProperty(t, "CenterX", &RotateTransform::CenterX);
        AddProperty(t, "CenterY", &RotateTransform::CenterY);
        return t;
    }();
    return t;
}

Matrix ScaleTransform::Value() const { return AboutCentre(Matrix::Scaling(ScaleX, ScaleY), CenterX, CenterY); }

const TypeInfo& ScaleTransform::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ScaleTransform", &Transform::StaticType(), [] { return std::make_shared<ScaleTransform>(); });
        AddProperty(t, "ScaleX", &ScaleTransform::ScaleX);
        AddProperty(t, "ScaleY", &ScaleTransform::ScaleY);
        AddProperty(t, "CenterX", &ScaleTransform::CenterX);
        AddProperty(t, "CenterY", &ScaleTransform::CenterY);
        return t;
    }();
    return t;
}

const TypeInfo& TranslateTransform::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("TranslateTransform", &Transform::StaticType(), [] { return std::make_shared<TranslateTransform>(); });
        AddProperty(t, "X", &TranslateTransform::X);
        AddProperty(t, "Y", &TranslateTransform::Y);
        return t;
    }();
    return t;
}

const TypeInfo& MatrixTransform::StaticType() {
    static TypeInfo t("MatrixTransform", &Transform::StaticType(), [] { return std::make_shared<MatrixTransform>(); });
    return t;
}

// Rather than transforming the rectangle, which may stop being axis-aligned, this maps the point
// back into the rectangle's own space. Under a plain scale of 2, the point (30, 0) is tested as
// (15, 0).
bool RectangleGeometry::Contains(Point p) const {
    Point q = p;
    if (transform) {
        const Matrix m = transform->Value();
        // A transform that cannot be inverted, such as a scale of zero, flattens the rectangle, so
        // no point counts as inside.
        if (!m.HasInverse()) return false;
        q = m.Inverse().Transform(p);
    }
    return rect.Contains(q);
}

const TypeInfo& RectangleGeometry::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("RectangleGeometry", &DependencyObject::StaticType(), [] { return std::make_shared<RectangleGeometry>(); });
        AddProperty(t, "Rect", &RectangleGeometry::rect);
        AddProperty(t, "Transform", &RectangleGeometry::transform);
        return t;
    }();
    return t;
}

const TypeInfo& ImageSource::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ImageSource", &DependencyObject::StaticType());
        // The empty last argument leaves the size properties with a getter and no setter.
        AddProperty<ImageSource, int32_t>(t, "PixelWidth", [](ImageSource& s) { return s.PixelWidth(); }, {});
        AddProperty<ImageSource, int32_t>(t, "PixelHeight", [](ImageSource& s) { return s.PixelHeight(); }, {});
        return t;
    }();
    return t;
}

std::wstring BitmapImage::ResolvedPath() const {
    if (bytes_ || uri_.empty()) return L"";
    static const std::wstring package = L"ms-appx:///", local = L"ms-appdata:///local/";
    std::wstring rel = uri_;
    std::filesystem::path root;
    // The local-folder prefix has to be tested before the general scheme check below, which would
    // otherwise reject it. Both prefixes are matched case-sensitively.
    if (rel.compare(0, local.size(), local) == 0) {
        rel = rel.substr(local.size());
        root = platform::ApplicationData::Current().LocalFolder()->FsPath();
    } else {
        if (rel.compare(0, package.size(), package) == 0)
            rel = rel.substr(package.size());
        else if (rel.find(L"://") != std::wstring::npos || rel.find(L":///") != std::wstring::npos)
            return L"";  // another scheme (another ms-appdata folder, a web address)
        root = platform::Package::Current().InstalledLocation()->FsPath();
    }
    auto p = platform::ResolveInside(root, rel);
    if (!p) return L"";
    return platform::FromUtf8(p->string());
}

void BitmapImage::SetUriSource(const std::wstring& uri) {
    // The bytes_ test is needed because SetSource clears uri_. Without it, setting an empty URI
    // after a stream was loaded would look like no change and leave the stream's image in place.
    if (uri == uri_ && !bytes_) return;
    uri_ = uri;
    bytes_.reset();
    // State is fully updated before the notice goes out, so a listener that asks for the size gets
    // that of the new source.
    sizeRead_ = false;
    NotifyValueChanged("UriSource");
}

// Replaces any URI with the stream's contents. The result tells whether the stream was read whole.
bool BitmapImage::SetSource(platform::RandomAccessStream& stream) {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    const bool ok = platform::ReadStreamWhole(stream, *bytes);
    uri_.clear();
    // A failed read stores an empty buffer, not null and not partial data. The image then still
    // counts as stream-backed, but its size is 0 by 0.
    bytes_ = ok ? std::move(bytes) : std::make_shared<std::vector<uint8_t>>();
    sizeRead_ = false;
    NotifyValueChanged("UriSource");
    return ok;
}

void BitmapImage::SetDecodePixelWidth(int32_t w) {
    // Cleared before SetField so that anything reacting to the change measures again. Negative
    // values are stored as 0, which means no requested width.
    sizeRead_ = false;
    SetField(decodeWidth_, std::max(0, w), "DecodePixelWidth");
}

void BitmapImage::SetDecodePixelHeight(int32_t h) {
    sizeRead_ = false;
    SetField(decodeHeight_, std::max(0, h), "DecodePixelHeight");
}

namespace {
// Width and height from a PNG's IHDR or a JPEG's first frame header.
bool ImageHeaderSize(const std::vector<uint8_t>& b, int32_t& w, int32_t& h) {
    // Both formats store numbers with the high byte first. Callers must make sure that i + 1 lies
    // within the buffer.
    auto be16 = [&b](std::size_t i) { return static_cast<int32_t>(b[i] << 8 | b[i + 1]); };
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (b.size() >= 24 && std::memcmp(b.data(), png, 8) == 0 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        // Width sits at bytes 16 to 19 and height at 20 to 23, each joined from two halves: 00 00
        // 01 40 gives 0 and 320, so 320. The 64-bit type keeps a large upper half from overflowing
        // before the range check.
        const int64_t pw = int64_t{be16(16)} << 16 | be16(18), ph = int64_t{be16(20)} << 16 | be16(22);
        if (pw <= 0 || ph <= 0 || pw > INT32_MAX || ph > INT32_MAX) return false;
        w = static_cast<int32_t>(pw);
        h = static_cast<int32_t>(ph);
        return true;
    }
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    std::size_t i = 2;
    // Walks the JPEG segments from just after the start marker. Four bytes are needed for each
    // step: the two marker bytes and the two length bytes.
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        // Extra FF bytes may pad the space before a marker, so advance by one and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone with no length field, so reading one would misinterpret the
        // bytes that follow.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const std::size_t len = static_cast<std::size_t>(be16(i + 2));
        if (len < 2) return false;
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding settings), which share the range but hold no size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > b.size()) return false;
            // Marker, length and the one-byte sample precision take up five bytes, then height
            // comes before width.
            h = be16(i + 5);
            w = be16(i + 7);
            return w > 0 && h > 0;
        }
        // The length counts its own two bytes but not the marker's. A segment at offset 2 with
        // length 16 is therefore followed by one at offset 20.
        i += 2 + len;
    }
    return false;
}
}  // namespace

void BitmapImage::ReadSize() const {
    if (sizeRead_) return;
    // Set before the work so that failure is remembered too: an unreadable image reports 0 by 0
    // without reopening the file on each query, until a setter clears the flag.
    sizeRead_ = true;
    width_ = height_ = 0;
    int32_t w = 0, h = 0;
    if (bytes_) {
        if (!ImageHeaderSize(*bytes_, w, h)) return;
    } else {
        const std::wstring path = ResolvedPath();
        if (path.empty()) return;
        // The headers sit near the start (after at most a 64 KB metadata block).
        std::ifstream in(std::filesystem::path(platform::ToUtf8(path)), std::ios::binary);
        if (!in) return;
        std::vector<uint8_t> bytes(256 * 1024);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A file shorter than the buffer puts the stream in a failed state, yet gcount still tells
        // how many bytes arrived, so the header is parsed from just those.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
        if (!ImageHeaderSize(bytes, w, h)) return;
    }
    // Requested decode sizes replace the real ones. With only one given, the other keeps the
    // proportions: 400 by 300 with width 100 gives 100 by 75. The floor of 1 stops very thin
    // images from rounding to nothing, and the missing side must be computed before w or h is
    // overwritten.
    if (decodeWidth_ > 0 && decodeHeight_ > 0) {
        w = decodeWidth_, h = decodeHeight_;
    } else if (decodeWidth_ > 0) {
        h = std::max<int32_t>(1, static_cast<int32_t>(std::llround(double(h) * decodeWidth_ / w)));
        w = decodeWidth_;
    } else if (decodeHeight_ > 0) {
        w = std::max<int32_t>(1, static_cast<int32_t>(std::llround(double(w) * decodeHeight_ / h)));
        h = decodeHeight_;
    }
    width_ = w;
    height_ = h;
}

int32_t BitmapImage::PixelWidth() const {
    ReadSize();
    return width_;
}

int32_t BitmapImage::PixelHeight() const {
    ReadSize();
    return height_;
}

const TypeInfo& BitmapImage::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("BitmapImage", &ImageSource::StaticType(), [] { return std::make_shared<BitmapImage>(); });
        AddProperty(t, "UriSource", &BitmapImage::UriSource, &BitmapImage::SetUriSource);
        AddProperty(t, "DecodePixelWidth", &BitmapImage::DecodePixelWidth, &BitmapImage::SetDecodePixelWidth);
        AddProperty(t, "DecodePixelHeight", &BitmapImage::DecodePixelHeight, &BitmapImage::SetDecodePixelHeight);
        return t;
    }();
    return t;
}

namespace {
std::shared_ptr<platform::WriteableBitmap> NewBitmap(int32_t width, int32_t height) {
    // Negative sizes must be refused before the unsigned casts below, which would turn them into
    // huge numbers. Zero is allowed through.
    if (width < 0 || height < 0) throw ValueError("negative bitmap size");
    // Multiplying in 64 bits cannot overflow here. The limit is inclusive: 65536 by 32768 is
    // exactly 2^31 pixels and passes.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > (uint64_t{1} << 31))
        throw ValueError("bitmap too large");
    return std::make_shared<platform::WriteableBitmap>(width, height);
}
}  // namespace

WriteableBitmap::WriteableBitmap(int32_t width, int32_t height) : bitmap_(NewBitmap(width, height)) {}

// Pixels are given row by row from the top left, one 32-bit value each. NewBitmap runs before the
// body, so width and height are known not to be negative when they are cast.
WriteableBitmap::WriteableBitmap(int32_t width, int32_t height, const std::vector<uint32_t>& pixels)
    : bitmap_(NewBitmap(width, height)) {
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw ValueError("bitmap pixel count does not match its size");
    if (!pixels.empty()) std::memcpy(bitmap_->PixelBuffer().data(), pixels.data(), pixels.size() * 4);
}

// The caller must supply at least width times height values, since a bare pointer gives no way to
// check. Null is accepted only when that product is zero.
WriteableBitmap::WriteableBitmap(const uint32_t* pixels, int32_t width, int32_t height)
    : bitmap_(NewBitmap(width, height)) {
    const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (n && !pixels) throw ValueError("no pixels");
    if (n) std::memcpy(bitmap_->PixelBuffer().data(), pixels, n * 4);
}

WriteableBitmap::WriteableBitmap(std::shared_ptr<platform::WriteableBitmap> bitmap) : bitmap_(std::move(bitmap)) {
    if (!bitmap_) throw ValueError("no bitmap");
}

// Passes null through as null, where the constructor would throw. The result holds the given
// platform bitmap itself and does not copy its pixels.
std::shared_ptr<WriteableBitmap> WriteableBitmap::Wrap(std::shared_ptr<platform::WriteableBitmap> bitmap) {
    if (!bitmap) return nullptr;
    return std::make_shared<WriteableBitmap>(std::move(bitmap));
}

uint32_t WriteableBitmap::PixelAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) throw std::out_of_range("WriteableBitmap::PixelAt");
    uint32_t v;
    // Rows are packed without padding, four bytes a pixel: x = 3, y = 2 in a bitmap 10 wide starts
    // at byte (2 * 10 + 3) * 4 = 92. Widening y first keeps the product out of 32-bit arithmetic,
    // and memcpy avoids relying on the buffer's alignment.
    std::memcpy(&v, PixelBuffer().data() + (static_cast<std::size_t>(y) * PixelWidth() + x) * 4, 4);
    return v;
}

// Writes straight into the pixel buffer and raises no change notice itself.
void WriteableBitmap::SetPixelAt(int32_t x, int32_t y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= PixelWidth() || y >= PixelHeight()) throw std::out_of_range("WriteableBitmap::SetPixelAt");
    std::memcpy(PixelBuffer().data() + (static_cast<std::size_t>(y) * PixelWidth() + x) * 4, &argb, 4);
}

// Returns an independent copy in the same row order that the pixel constructors take, so it can be
// passed back to them with the same size.
std::vector<uint32_t> WriteableBitmap::CopyPixels() const {
    std::vector<uint32_t> out(PixelBuffer().size() / 4);
    if (!out.empty()) std::memcpy(out.data(), PixelBuffer().data(), out.size() * 4);
    return out;
}

const TypeInfo& WriteableBitmap::StaticType() {
    static TypeInfo t("WriteableBitmap", &ImageSource::StaticType());
    return t;
}

const std::vector<std::pair<Stretch, std::string>>& EnumNames<Stretch>::Get() {
    static const std::vector<std::pair<Stretch, std::string>> v = {
        {Stretch::None, "None"}, {Stretch::Fill, "Fill"}, {Stretch::Uniform, "Uniform"}, {Stretch::UniformToFill, "UniformToFill"}};
    return v;
}

const TypeInfo& ImageBrush::StaticType() {
    static TypeInfo t = [] {
        TypeInfo t("ImageBrush", &Brush::StaticType(), [] { return std::make_shared<ImageBrush>(); });
        AddProperty(t, "ImageSource", &ImageBrush::imageSource);
        AddProperty(t, "Stretch", &ImageBrush::stretch);
        AddProperty(t, "Transform", &ImageBrush::transform);
        return t;
    }();
    return t;
}

}  // namespace ui

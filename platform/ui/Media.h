// Brushes, transforms, clip geometry and bitmaps: plain values a renderer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Imaging.h"
#include "platform/Runtime.h"
#include "platform/ui/Core.h"

namespace platform {
class RandomAccessStream;
}

namespace ui {

using Color = platform::Color;

// "#AARRGGBB", "#RRGGBB", "#ARGB", "#RGB" or a colour name ("White", "Transparent" ...).
Color ParseColor(const std::string& text);

// A font family by name; font properties take it (or its name) as text.
class FontFamily : public Object {
public:
    explicit FontFamily(std::wstring source) : source_(std::move(source)) {}
    const std::wstring& Source() const { return source_; }
    std::wstring ToString() const override { return source_; }

private:
    std::wstring source_;
};
using FontFamilyPtr = std::shared_ptr<FontFamily>;

class Brush : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    double Opacity() const { return opacity_; }
    void SetOpacity(double v) { opacity_ = v; }

private:
    double opacity_ = 1.0;
};
using BrushPtr = std::shared_ptr<Brush>;

class SolidColorBrush : public Brush {
public:
    SolidColorBrush() = default;
    explicit SolidColorBrush(Color c) : color_(c) {}
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }

private:
    Color color_;
};

class Transform : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    virtual Matrix Value() const { return {}; }
};
using TransformPtr = std::shared_ptr<Transform>;

// Scale, skew, rotation (clockwise degrees) and translation about a centre,
// applied in that order.
class CompositeTransform : public Transform {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Matrix Value() const override;
    double ScaleX = 1, ScaleY = 1, SkewX = 0, SkewY = 0, Rotation = 0;
    double TranslateX = 0, TranslateY = 0, CenterX = 0, CenterY = 0;
};

class RotateTransform : public Transform {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Matrix Value() const override;
    double Angle = 0, CenterX = 0, CenterY = 0;
};

class ScaleTransform : public Transform {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Matrix Value() const override;
    double ScaleX = 1, ScaleY = 1, CenterX = 0, CenterY = 0;
};

class TranslateTransform : public Transform {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Matrix Value() const override { return Matrix::Translation(X, Y); }
    double X = 0, Y = 0;
};

class MatrixTransform : public Transform {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Matrix Value() const override { return matrix; }
    Matrix matrix;
};

// A clip: the rectangle, in the element's coordinates, through its transform.
class RectangleGeometry : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    Rect rect;
    TransformPtr transform;
    bool Contains(Point p) const;
};
using RectangleGeometryPtr = std::shared_ptr<RectangleGeometry>;

class ImageSource : public DependencyObject {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    virtual int32_t PixelWidth() const { return 0; }
    virtual int32_t PixelHeight() const { return 0; }
};
using ImageSourcePtr = std::shared_ptr<ImageSource>;

// A bitmap named by a package path ("ms-appx:///Assets/x.png" or "Assets/x.png").
class BitmapImage : public ImageSource {
public:
    BitmapImage() = default;
    explicit BitmapImage(std::wstring uri) : uri_(std::move(uri)) {}
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    const std::wstring& UriSource() const { return uri_; }
    // Drops a stream set before.
    void SetUriSource(const std::wstring& uri);
    // The image's file: "ms-appx:///" addresses and plain relative paths
    // inside the package folder, "ms-appdata:///local/" ones inside the local
    // data folder; empty when the path leads outside its folder, for other
    // schemes and for a bitmap set from a stream.
    std::wstring ResolvedPath() const;
    // Reads the encoded image from the stream (replacing the address);
    // false, with no image, when the stream cannot be read whole.
    bool SetSource(platform::RandomAccessStream& stream);
    // The encoded bytes of a bitmap set from a stream; null otherwise.
    std::shared_ptr<const std::vector<uint8_t>> StreamBytes() const { return bytes_; }
    // Decode the image to this width or height (0: the file's own); with one
    // of them given, the other keeps the image's aspect.
    int32_t DecodePixelWidth() const { return decodeWidth_; }
    void SetDecodePixelWidth(int32_t w);
    int32_t DecodePixelHeight() const { return decodeHeight_; }
    void SetDecodePixelHeight(int32_t h);
    // The size of the image as decoded: the header's PNG or JPEG size, or
    // the decode size; 0 when it cannot be read.
    int32_t PixelWidth() const override;
    int32_t PixelHeight() const override;

private:
    void ReadSize() const;
    std::wstring uri_;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    int32_t decodeWidth_ = 0, decodeHeight_ = 0;
    mutable bool sizeRead_ = false;
    mutable int32_t width_ = 0, height_ = 0;
};

// 32-bit BGRA pixels (0xAARRGGBB words, bytes B, G, R, A) the app writes and
// then invalidates. The pixels live in a platform bitmap, so one made by the
// imaging code can be shown without a copy.
class WriteableBitmap : public ImageSource {
public:
    WriteableBitmap(int32_t width, int32_t height);
    // Throws ValueError when the pixel count is not width * height.
    WriteableBitmap(int32_t width, int32_t height, const std::vector<uint32_t>& pixels);
    // Copies width * height words; throws ValueError for a null pointer or a negative size.
    WriteableBitmap(const uint32_t* pixels, int32_t width, int32_t height);
    // Shares the platform bitmap's pixels; throws ValueError for null.
    explicit WriteableBitmap(std::shared_ptr<platform::WriteableBitmap> bitmap);
    // Null for a null bitmap.
    static std::shared_ptr<WriteableBitmap> Wrap(std::shared_ptr<platform::WriteableBitmap> bitmap);
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    int32_t PixelWidth() const override { return bitmap_->PixelWidth(); }
    int32_t PixelHeight() const override { return bitmap_->PixelHeight(); }
    // The pixel bytes, 4 per pixel, rows tightly packed.
    std::vector<uint8_t>& PixelBuffer() { return bitmap_->PixelBuffer(); }
    const std::vector<uint8_t>& PixelBuffer() const { return bitmap_->PixelBuffer(); }
    uint32_t PixelAt(int32_t x, int32_t y) const;
    void SetPixelAt(int32_t x, int32_t y, uint32_t argb);
    // The pixels as words.
    std::vector<uint32_t> CopyPixels() const;
    const std::shared_ptr<platform::WriteableBitmap>& Bitmap() const { return bitmap_; }
    // Tells viewers the pixels changed.
    void Invalidate() {
        bitmap_->Invalidate();
        Invalidated(*this);
    }
    int InvalidateCount() const { return bitmap_->Invalidations(); }
    Event<WriteableBitmap&> Invalidated;

private:
    std::shared_ptr<platform::WriteableBitmap> bitmap_;
};
using WriteableBitmapPtr = std::shared_ptr<WriteableBitmap>;

enum class Stretch { None, Fill, Uniform, UniformToFill };
template <>
struct EnumNames<Stretch> {
    static const std::vector<std::pair<Stretch, std::string>>& Get();
};

class ImageBrush : public Brush {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    ImageSourcePtr imageSource;
    ui::Stretch stretch = ui::Stretch::Fill;
    TransformPtr transform;
};

template <>
struct ValueTraits<Color> {
    static Inspectable ToObject(Color v) { return Box(v); }
    static Color FromObject(const Inspectable& o);
    static Color Parse(const std::string& s) { return ParseColor(s); }
};

// A colour names a solid brush; a path names a package bitmap.
template <>
std::shared_ptr<Brush> ValueTraits<std::shared_ptr<Brush>>::Parse(const std::string& s);
template <>
std::shared_ptr<ImageSource> ValueTraits<std::shared_ptr<ImageSource>>::Parse(const std::string& s);
// A path string (a bound item's image path) names a package bitmap too.
template <>
std::shared_ptr<ImageSource> ValueTraits<std::shared_ptr<ImageSource>>::FromObject(const Inspectable& o);
// A colour string ("#aarrggbb", a bound item's colour text) names a solid
// brush too; text that names no colour gives no brush.
template <>
std::shared_ptr<Brush> ValueTraits<std::shared_ptr<Brush>>::FromObject(const Inspectable& o);

}  // namespace ui

// Brushes, transforms, clip geometry and bitmaps: plain values a renderer reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/ui/Core.h"

namespace ui {

using Color = platform::Color;

// "#AARRGGBB", "#RRGGBB", "#ARGB", "#RGB" or a colour name ("White", "Transparent" ...).
Color ParseColor(const std::string& text);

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
    void SetUriSource(const std::wstring& uri) { uri_ = uri; }
    // The file inside the package folder, empty when the path leads outside.
    std::wstring ResolvedPath() const;

private:
    std::wstring uri_;
};

// 32-bit BGRA pixels (0xAARRGGBB words) the app writes and then invalidates.
class WriteableBitmap : public ImageSource {
public:
    WriteableBitmap(int32_t width, int32_t height);
    // Throws ValueError when the pixel count is not width * height.
    WriteableBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels);
    static const TypeInfo& StaticType();
    const TypeInfo& Type() const override { return StaticType(); }
    int32_t PixelWidth() const override { return width_; }
    int32_t PixelHeight() const override { return height_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    // Tells viewers the pixels changed.
    void Invalidate() {
        ++invalidations_;
        Invalidated(*this);
    }
    int InvalidateCount() const { return invalidations_; }
    Event<WriteableBitmap&> Invalidated;

private:
    int32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    int invalidations_ = 0;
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

}  // namespace ui

// The app's renderer: draws shapes, text, stickers, images, effects and brush
// strokes on a premultiplied BGRA surface of a fixed size and reads the
// result back into a pixel buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/PathGeometry.h"
#include "bridge/BridgeServices.h"
#include "bridge/PixelBuffer.h"
#include "operations/OperationParams.h"
#include "platform/Runtime.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform {
class CoreDispatcher;
}

namespace Velmora_ {

class IOnCompleteHandler;

// The runtime's rectangle.
struct Rect {
    float X = 0.0f, Y = 0.0f, Width = 0.0f, Height = 0.0f;
};

// Filter layers and the sticker page's shape data come from the installed
// BridgeServices; without a filter-layer runner the filter layers of paint
// strokes and the grey layer of colour splash are missing (nothing drawn).

// Device-lost codes of the surface's BeginDraw.
constexpr int32_t kDeviceRemoved = static_cast<int32_t>(0x887A0005u);
constexpr int32_t kDeviceReset = static_cast<int32_t>(0x887A0007u);

class DXImageSource : public std::enable_shared_from_this<DXImageSource> {
public:
    // drawIntoSurface: draw into the shown surface (update rectangle offsets
    // apply) rather than an offscreen target that is only read back.
    DXImageSource(int32_t width, int32_t height, bool isOpaque, bool drawIntoSurface);
    ~DXImageSource();
    DXImageSource(const DXImageSource&) = delete;
    DXImageSource& operator=(const DXImageSource&) = delete;

    static std::shared_ptr<DXImageSource> Create(int32_t width, int32_t height, bool isOpaque, bool drawIntoSurface) {
        return std::make_shared<DXImageSource>(width, height, isOpaque, drawIntoSurface);
    }

    // 1-4: bracket and clear.
    void BeginDraw(Rect updateRect);
    void BeginDrawWhole();
    // Reads the target back into pixels. Throws when the drawing failed;
    // pixels then keeps its previous contents.
    void EndDraw();
    void Clear(platform::Color color);
    // 5-8: fills.
    void FillRectangle(platform::Color color, Rect rect);
    void FillRoundedRectangle(platform::Color color, Rect rect, float radius);
    void FillOutsideRectangle(platform::Color color, Rect outer, Rect inner);
    void FillOutsideRoundedRectangle(platform::Color color, Rect outer, Rect inner, float radius);
    // 9-10: text and stickers.
    void DrawText(const std::wstring& text, const std::wstring& fontFilePath, const std::wstring& fontFamily, Rect box,
                  float angle, float opacity, int32_t fontSize, uint32_t color, int32_t spare, int32_t alignment,
                  bool bold, bool italic, bool flipHorizontal, bool flipVertical, bool fillBox);
    void DrawSticker(const std::wstring& pathData, int32_t fillColorIndex, int32_t strokeColorIndex, float x, float y,
                     float width, float height, float angle, float fillOpacity, float strokeOpacity,
                     bool flipHorizontal, bool flipVertical, bool invert);
    // 11-15: brush strokes.
    void DrawSplashStrokes(const std::vector<morvex::BrushStroke>& strokes);
    void DrawSplashStroke(const morvex::BrushStroke& stroke, PixelBuffer* layer);
    void DrawPaintStrokes(const std::vector<morvex::BrushStroke>& strokes);
    // Layers are prepared on a work item, every drawing step runs on the
    // dispatcher's thread; the renderer must be owned by a shared pointer
    // and its bracket stay open until handler's OnComplete.
    void DrawPaintStrokesAsync(const std::vector<morvex::BrushStroke>& strokes, IOnCompleteHandler* handler,
                               std::shared_ptr<platform::CoreDispatcher> page);
    void DrawPaintStroke(const morvex::BrushStroke& stroke, PixelBuffer* layer);
    // 16-27: images.
    void DrawRotated(float angle);
    void DrawTiled(const std::wstring& assetPath, float x, float y, float scaleX, float scaleY, float angle,
                   float scale);
    void DrawTiled2(const std::wstring& assetPath, float x, float y, float scaleX, float scaleY, float angle,
                    float unused, float scale);
    void DrawImageFitted(PixelBuffer* image, float inset, float radius);
    void DrawImagePannedRounded(Rect box, float radius, float panX, float panY);
    void DrawImageWithLayer(Rect destination, Rect source, float radius, float angle);
    void DrawImageInRoundedClip(Rect destination, Rect source, Rect clip, float radius, float angle);
    void DrawWithTransform(float m11, float m12, float m21, float m22, float dx, float dy);
    void DrawPictureInShape(const std::wstring& pathData, int32_t templateWidth, int32_t templateHeight, Rect area,
                            Rect source, int32_t* fittedWidth, int32_t* fittedHeight);
    void DrawPictureInShapeWithLayers(const std::wstring& pathData, int32_t templateWidth, int32_t templateHeight,
                                      Rect area, Rect source, PixelBuffer* layer1, PixelBuffer* layer2);
    void DrawImageInRect(PixelBuffer* image, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void BlendPicture(PixelBuffer* destination, PixelBuffer* source);
    // 28-32: effects of the source image.
    void GaussianBlur(float standardDeviation);
    void DirectionalBlur(float standardDeviation, float angle);
    void ConvolveMatrix();
    void HueRotation(float angle);
    void Saturation(float saturation);
    // 33-40.
    void FillRoundedRectangleRotated(uint32_t color, Rect rect, float radius, float angle);
    void DrawBitmap();
    void DrawSoftBrushDab(PixelBuffer* image, float x, float y, float size);
    void SetSource(PixelBuffer* image) { source_ = image; }
    void SetPixels(PixelBuffer* image);
    float GetShapeAspectRatio();
    void ReleaseDabBitmap();
    // One soft dab of layer (uploaded once and kept until ReleaseDabBitmap,
    // unless cacheLayer is false) drawn straight into image; only the dab's
    // square is touched. The same compositing as a stroke's dabs.
    void DrawDabInto(PixelBuffer& image, const PixelBuffer* layer, float cx, float cy, float r, bool cacheLayer);
    // The layer a brush stroke reveals over photo, as a replay builds it;
    // false when none results (the cleaner, a missing picture or filter).
    static bool BuildBrushLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);
    // A brush picture at its own size. The path resolves only inside the
    // package ("Assets\\...") or the add-ons folder ("Addons\\..."); it is
    // decoded on the calling thread.
    static bool LoadBrushPicture(const std::wstring& path, PixelBuffer& out);
    void ClearToPaletteColor(int32_t colorIndex);

    static void GetSystemFontNames(std::vector<std::wstring>& names);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool IsDrawing() const { return cr_ != nullptr; }
    const Matrix3x2& Transform() const { return transform_; }
    PixelBuffer* Source() const { return source_; }

    // Read-back of the last EndDraw: width x height premultiplied BGRA words.
    PixelBuffer pixels;

    // Test seams: the next BeginDraw meets `count` device losses; the next
    // EndDraw finds the drawing failed.
    void SimulateDeviceLossForTesting(int count) { simulatedLosses_ = count; }
    void FailNextDrawForTesting() { failNextDraw_ = true; }
    int DeviceCreations() const { return deviceCreations_; }
    int LayerBuildsForTesting() const { return layerBuilds_; }

    using Bitmap = std::shared_ptr<cairo_surface_t>;

private:
    void CreateDeviceResources();
    int32_t BeginSurfaceDraw(int left, int top, int right, int bottom, int& offX, int& offY);
    bool SetCairoMatrix(const Matrix3x2& m);
    void SetSourceColor(uint32_t argb);
    void PushLayer(const PathGeometry& mask, const Matrix3x2& maskTransform);
    void PopLayer();
    void FillGeometry(const PathGeometry& g, uint32_t argb, bool evenOdd);
    // Draws the src part of bitmap into dst under the current transform.
    void DrawBitmapRect(const Bitmap& bitmap, RectF src, RectF dst);
    void DrawBitmapAtOrigin(const Bitmap& bitmap);
    Bitmap SourceBitmap() const;
    void DrawEffectOutput(const PixelBuffer& output);

    // Brush strokes.
    bool UpdateDab(float cx, float cy, float r);
    void DrawStroke(const Bitmap& brushImage, const morvex::BrushStroke& stroke);
    // The layer image of stroke s over photo; false when none results.
    bool BuildLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);
    static bool FilterLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);
    static bool TextureLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);
    static bool PatternLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);
    static bool ColorLayer(const morvex::BrushStroke& s, const PixelBuffer& photo, PixelBuffer& out);

    int32_t width_;
    int32_t height_;
    bool isOpaque_;
    bool drawIntoSurface_;

    cairo_surface_t* surface_ = nullptr;  // the shown surface
    cairo_surface_t* target_ = nullptr;
    cairo_t* cr_ = nullptr;
    Matrix3x2 transform_;
    int layerDepth_ = 0;

    // Dab cache.
    cairo_pattern_t* dabBrush_ = nullptr;
    float dabRadius_ = -1.0f, dabX_ = 0.0f, dabY_ = 0.0f;
    Bitmap dabBitmap_;
    Bitmap layerBitmap_;

    PixelBuffer* source_ = nullptr;

    int simulatedLosses_ = 0;
    bool failNextDraw_ = false;
    int deviceCreations_ = 0;
    std::atomic<int> layerBuilds_{0};
};

// Bitmap over a premultiplied buffer: a copy, or the buffer itself when
// shared (it must then outlive the bitmap). Null for an empty buffer.
DXImageSource::Bitmap CreateBitmapFromPixels(const PixelBuffer* image, bool copy = true);

// Zoom at which an image rotated by theta (radians) still covers its frame.
float RotationFillScale(float w, float h, float theta);

}  // namespace Velmora_

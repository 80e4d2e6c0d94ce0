// The frame of the pages that paint whole strokes over the picture (paint,
// colour splash): the stroke list with its undo position, pointer input
// turned into dabs, the magnifier under the finger, pan and zoom, OK, and
// the picture rebuilt after window size changes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "bridge/DXImageSource.h"
#include "operations/OperationParams.h"
#include "pages/ToolPage.h"

namespace Velmora_ {

class BrushStrokePage : public ToolPage {
public:
    // Zoom of the magnifier.
    static constexpr float kLensZoom = 2.0f;

    const std::vector<morvex::BrushStroke>& Strokes() const { return strokes_; }
    const PixelBuffer& ShownImage() const { return renderer_->pixels; }
    // A brush of filter 1 at level 0: the grey copy of the photo.
    static morvex::BrushStroke GreyFilterBrush();
    // The magnifier moves out from under the finger at point (window coordinates).
    void PlaceLens(ui::Point point);

protected:
    explicit BrushStrokePage(const std::string& markupPath);

    // A new dab at (x, y) in the picture viewer's coordinates.
    virtual void DrawDabAt(float x, float y) = 0;
    // The finger came down where no control took it: true starts a stroke.
    virtual bool BeginStroke() = 0;
    // The finger lifted at the end of a stroke.
    virtual void EndStroke() = 0;
    virtual void LayoutPreview(int32_t w, int32_t h) = 0;
    virtual void ClosePanels() = 0;
    virtual bool InPanMode() const = 0;

    void OnLayoutChanged() override;
    void OnLeaving() override;

    // The stroke after the last visible one is dropped with all after it, then s is the last.
    void AddStroke(const morvex::BrushStroke& s);
    std::vector<morvex::BrushStroke> VisibleStrokes() const;
    bool CanRedo() const;
    static void ScaleStrokes(std::vector<morvex::BrushStroke>& strokes, float scale);
    // The strokes' records scaled from the width they were made for to the shown one.
    void TakeRecordStrokes(const std::vector<morvex::BrushStroke>& strokes, float recordWidth);
    // The pointer handlers of the root grid and the magnifier of the size slider.
    void HookStrokePointers();
    // The magnifier looks at (x, y); the dab lands there less the picture's offset.
    void FollowWithLens(float x, float y);
    void SizeLensFinger(double brushSize);
    // Pan and zoom of the picture viewer, on or off.
    void SetPanZoom(bool on);
    // Every dab of the stroke drawn again, showing layer.
    void RedrawStroke(const morvex::BrushStroke& s, const PixelBuffer* layer, bool soft);
    void ShowDabs();
    // The picture at w x h in its viewer placed over the fit area; the lens picture sized alike.
    void LayoutViewer(int32_t w, int32_t h);
    // The tool bar along the window's bottom: its rows side by side when
    // they fit the window's width (rowWidth for all in one), else one over the other.
    void PlaceToolBar(const char* bar, double rowWidth, int32_t rows);
    // The picture and its three drop-shadow images shown.
    void ShowPicture();
    // The picture of the records before the page fitted into the box, on the
    // pool, then step on the UI thread; unlessSameSize keeps a picture that
    // already has that size.
    void ReplayFitted(int32_t boxWidth, int32_t boxHeight, std::function<void(BrushStrokePage&, PixelBuffer)> step,
                      bool unlessSameSize);
    virtual void OnResizeTimerTick() = 0;
    // OK: a page that leaves strokes marks the picture changed.
    void KeepStrokes();

    std::shared_ptr<DXImageSource> renderer_;
    PixelBuffer workImage_;
    std::vector<morvex::BrushStroke> strokes_;
    int32_t lastVisible_ = -1;
    bool firstDab_ = true;
    bool strokeActive_ = false;

private:
    class OnCompleteReplay;
    void SampleStep(ui::PointerRoutedEventArgs& e);

    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    ui::EventToken tickToken_;
    ui::Point lastPoint_{0, 0};
};

}  // namespace Velmora_

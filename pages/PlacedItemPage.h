// The frame of the pages that place one item over the picture (a sticker, a
// text): its box with eight handles, the lamp and the shadow it casts, the
// panels over the tool bar, the record's placement fields and the picture
// reworked after window size changes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Data/PlacedItemSettings.h"
#include "app/Common/AppState.h"
#include "bridge/DXImageSource.h"
#include "operations/OperationParams.h"
#include "pages/BoxManipulator.h"
#include "pages/ToolPage.h"

namespace Data {
class BrushDataSource;
}

namespace Velmora_ {

namespace placed {

constexpr double kShadowMargin = 20;

double Left(const ui::UIElementPtr& e);
double Top(const ui::UIElementPtr& e);
void SetLeft(const ui::UIElementPtr& e, double v);
void SetTop(const ui::UIElementPtr& e, double v);
void Show(const ui::UIElementPtr& e, bool on);
// The scale from a record's picture width to the shown one; 1 when the record has none.
double ScaleFor(double shownWidth, float storedWidth);
ui::Color PaletteRgb(int32_t index, uint8_t alpha);
std::shared_ptr<ui::SolidColorBrush> PaletteBrush(int32_t index);
// The app's brush catalogue; null when the app has none.
std::shared_ptr<::Data::BrushDataSource> Brushes();
// The catalogue's brush of the palette colour, else one made from the palette.
std::shared_ptr<ui::SolidColorBrush> ColorBrushAt(int32_t index);

}  // namespace placed

// The room the tool row and the home and OK row take along the window's bottom.
constexpr int32_t kBarsRoom = 160;

class PlacedItemPage : public ToolPage {
public:
    void PlaceHandles();
    void PlaceShadowFromLamp();
    // Closes every open panel but the named one (none: all).
    void CloseFlyoutsExcept(const std::string& keep);
    // Back to the editor at once when nothing changed, else the question.
    void OnLeaveRequested();
    // Renders of the shadow so far (each one draw and one blur).
    int32_t ShadowRenders() const { return shadowRenders_; }
    // History replays after window size changes so far.
    int32_t ResizeReplays() const { return resizeReplays_; }
    virtual void RenderShadowPreview() = 0;

    // The resized picture's replay is done: it is shown on the UI thread.
    class OnCompleteApplyChangesAndSetupAfterResizeWindow : public IOnCompleteHandler {
    public:
        OnCompleteApplyChangesAndSetupAfterResizeWindow(ui::WindowPtr window, std::shared_ptr<PixelBuffer> image,
                                                        std::weak_ptr<PlacedItemPage> page)
            : window_(std::move(window)), image_(std::move(image)), page_(std::move(page)) {}
        void OnComplete() override;

    private:
        ui::WindowPtr window_;
        std::shared_ptr<PixelBuffer> image_;
        std::weak_ptr<PlacedItemPage> page_;
    };

protected:
    // box: the placed box; shadow: its shadow image; flyouts: the page's panels.
    PlacedItemPage(const std::string& markupPath, const char* box, const char* shadow,
                   std::vector<std::string> flyouts);

    virtual Data::PlacedItemSettings& Look() = 0;
    // The single way a change reaches the history.
    virtual void Commit() = 0;
    // The picture (and what lies over it) laid out at w x h.
    virtual void LayoutItemImage(int32_t w, int32_t h) = 0;
    // The page's own newest record re-placed at the scale after a size change.
    virtual void ReplaceFromNewest(int32_t shownWidth) = 0;
    // After a corner or edge step changed the box.
    virtual void OnBoxResized() = 0;
    virtual void OnItemMoved() {}
    virtual void OnResizeBegins() {}
    virtual void OnHandlesPlaced() {}
    virtual void OnFlyoutsClosed(const std::string& /*keep*/) {}

    void OnLayoutChanged() override;
    void OnLeaving() override;

    PlacedBox ItemBox();
    void SetItemBox(const PlacedBox& box);
    double ItemAngle();
    void SetItemAngle(double angle);
    ui::Point ImageOrigin();
    void ShowShadowState(bool on);
    // Turns the shadow on (false when it was on); with placeLamp the lamp is
    // centred on the picture's centre moved by (ox, oy).
    bool TurnShadowOn(double ox, double oy, bool placeLamp);
    // A new item: the box centred on the picture at angle 0, the lamp above-left of it.
    void CentreNewItem();
    // The lamp put where it casts the stored shadow onto the box.
    void LampFromShadow(const ui::Point& origin, const PlacedBox& box, double e, const morvex::ShadowParams& s);
    // The working image shown at no more than the fit area, then laid out and shown.
    void ArriveWithImage();
    // The placement box's pixels drawn by draw, blurred into the shadow image.
    void RenderBlurredShadow(double blurRadius, const std::function<void(DXImageSource&, int32_t, int32_t)>& draw);
    // The popup's own size, else its content's.
    static std::pair<double, double> PopupSize(const std::shared_ptr<ui::Popup>& popup);
    // Over the anchor (clamped to the window), or centred without one.
    void PlaceOverAnchor(const std::shared_ptr<ui::Popup>& popup, const ui::UIElementPtr& anchor);
    // The picture's scroll viewer over the fit area (the picture at its offset inside).
    void PlaceViewer();
    // What the element shows is cut to the picture; frame is the element's
    // unrotated rectangle on the canvas and its turn about its centre.
    void ClipToPicture(const std::string& name, const PlacedBox& frame);
    // The tool bar and the home and OK buttons along the window's bottom.
    void PlaceBars(const char* controls);
    void SetViewSource(const char* name, const ui::Inspectable& source);
    void BeginStoryboard(const char* name, const char* slide = nullptr, double from = 0);
    void OnHandleDelta(BoxManipulator::Handle h, const ui::ManipulationDelta& d);
    void MoveItem(const ui::ManipulationDelta& d);
    void MoveLamp(const ui::ManipulationDelta& d);
    void ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image);

    // The box, angle and shadow fields of a sticker or text item, relative to the picture.
    template <class Item>
    void FillPlacement(Item& item) {
        auto box = Named(boxName_), shadow = Named(shadowName_);
        const ui::Point origin = ImageOrigin();
        Data::PlacedItemSettings& look = Look();
        item.imageWidth = float(AppState::Instance().renderedImage.width);
        item.imageHeight = float(AppState::Instance().renderedImage.height);
        item.angle = float(ItemAngle());
        item.left = float(placed::Left(box) - origin.X);
        item.top = float(placed::Top(box) - origin.Y);
        item.width = float(box->Width());
        item.height = float(box->Height());
        item.shadow.shadowIsValid = true;
        item.shadow.shadowIsEnabled = look.ShadowIsEnabled();
        item.shadow.shadowLeft = float(placed::Left(shadow) - origin.X);
        item.shadow.shadowTop = float(placed::Top(shadow) - origin.Y);
        item.shadow.shadowWidth = float(shadow->Width());
        item.shadow.shadowHeight = float(shadow->Height());
        item.shadow.shadowColorIndex = look.SelectedShadowColorIndex();
        item.shadow.shadowTransparency = float(look.ShadowOpacity());
        item.shadow.shadowBlurRadius = float(look.ShadowBlurRadius());
    }

    // The box and the shadow of a stored item at scale e; the shadow's look
    // too when withShadowLook; the blur scaled when scaleBlur.
    template <class Item>
    void RestorePlacement(const Item& item, double e, bool withShadowLook, bool scaleBlur) {
        UpdateLayout();
        const ui::Point origin = ImageOrigin();
        const PlacedBox box{origin.X + e * item.left, origin.Y + e * item.top, e * item.width, e * item.height,
                            item.angle};
        SetItemBox(box);
        Data::PlacedItemSettings& look = Look();
        look.SetShadowIsEnabled(false);
        const auto& s = item.shadow;
        if (!s.shadowIsValid) return;
        look.SetShadowBlurRadius(scaleBlur ? e * s.shadowBlurRadius : s.shadowBlurRadius);
        if (withShadowLook) {
            look.SetSelectedShadowColorIndex(s.shadowColorIndex);
            look.SetSelectedShadowColor(placed::PaletteBrush(s.shadowColorIndex));
            look.SetShadowOpacity(s.shadowTransparency);
        }
        LampFromShadow(origin, box, e, s);
        look.SetShadowIsEnabled(s.shadowIsEnabled);
    }

    BoxManipulator manipulator_;
    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    int32_t shadowRenders_ = 0;
    bool isChanged_ = false;
    bool arrived_ = false;

private:
    void OnResizeTimerTick();

    std::string boxName_;
    std::string shadowName_;
    std::vector<std::string> flyouts_;
    int32_t resizeReplays_ = 0;
};

}  // namespace Velmora_

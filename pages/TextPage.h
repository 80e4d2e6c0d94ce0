// Text: one text laid over the picture, shown live by the page's text box
// and written as one text record on every change; its drop shadow cast by a
// lamp the user drags, drawn through the renderer and blurred.
#pragma once

#include "pages/BoxManipulator.h"
#include "pages/ToolPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace Data {
class TextPageDataSource;
class TextPageDataGroup;
class TextPageDataItem;
}

class TextPage : public ToolPage {
public:
    TextPage();

    // The single way a change reaches the history.
    void CommitText();

    void ToggleShadow();
    // With hasPoint, the lamp is centred on (x, y) taken from the picture's centre.
    void EnableShadow(bool hasPoint = false, double x = 0, double y = 0);
    void RenderShadowPreview();
    void PlaceShadowFromLamp();
    void PlaceHandles();

    double GetTextAngle();
    void SetTextAngle(double angle);
    PlacedBox TextBox();
    int32_t ColorTarget() const { return colorTarget_; }
    // The stroke tools: the colour panel and the transparency slider then set the stroke.
    void OpenStrokeTools();
    void SetInvert(bool invert);
    // A font group chosen: a pack not installed is downloaded (with internet
    // access, else the no-internet message opens); the group is shown.
    void OnFontGroupPicked(const std::shared_ptr<Data::TextPageDataGroup>& group);
    // The texture groups and the chosen group's textures, as wide as the window, over the style button.
    void OpenTexturesPanel();
    // Closes every open panel but the named one (none: all).
    void CloseFlyoutsExcept(const std::string& keep);
    // The text entry, placed for the text box.
    void OpenTextEditor();
    // Places the panel over the anchor (none: centred in the window) and opens it.
    void PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& popup);
    // Back to the editor at once when nothing changed, else the question.
    void OnLeaveRequested();
    // The selected font of the list becomes the text's font; the panel stays open.
    void OnFontSelected(const std::shared_ptr<ui::ListViewBase>& list);
    // Closes the text entry, the attributes, fonts, colours or textures panel.
    void CloseFlyout(const std::string& name);
    void OnFontStyleChanged(const std::wstring& name);
    void OnFontWeightChanged(const std::wstring& name);
    void OnFontStretchChanged(const std::wstring& name);
    // Renders of the shadow so far (each one draw and one blur).
    int32_t ShadowRenders() const { return shadowRenders_; }
    // History replays after window size changes so far.
    int32_t ResizeReplays() const { return resizeReplays_; }

    // The resized picture's replay is done: it is shown on the UI thread.
    class OnCompleteApplyChangesAndSetupAfterResizeWindow : public IOnCompleteHandler {
    public:
        OnCompleteApplyChangesAndSetupAfterResizeWindow(ui::WindowPtr window, std::shared_ptr<PixelBuffer> image,
                                                        std::weak_ptr<TextPage> page)
            : window_(std::move(window)), image_(std::move(image)), page_(std::move(page)) {}
        void OnComplete() override;

    private:
        ui::WindowPtr window_;
        std::shared_ptr<PixelBuffer> image_;
        std::weak_ptr<TextPage> page_;
    };

protected:
    void OnArrived() override;
    void OnLayoutChanged() override;
    void OnLeaving() override;

private:
    static std::shared_ptr<Data::TextPageDataSource> Text();
    void SetTextBox(const PlacedBox& box);
    void PlaceNewText();
    // Applies the text item with the scale factor; restores fonts and colours when full.
    void RestoreFromItem(const morvex::TextItem& t, double scale, bool full, bool scaleBlur);
    void LampFromShadow(double originX, double originY, const PlacedBox& text, const PlacedBox& shadow);
    void ShowShadowState(bool on);
    // The entry, size, bold, italic, flip and alignment controls as the text has them.
    void ShowTextControls();
    // A corner or edge handle step.
    void OnHandleDelta(BoxManipulator::Handle h, const ui::ManipulationDelta& d);
    void OnTextChangedByUser();
    void OnColorPicked(int32_t index);
    void TakeFont(const Data::TextPageDataItem& item);
    void OpenFlyout(const std::string& name);
    void BeginStoryboard(const char* name, const char* slide = nullptr, double from = 0);
    void SizeElement(const char* name, double width, double height);
    void OnResizeTimerTick();
    void ApplyResizedImage(const std::shared_ptr<PixelBuffer>& image);

    BoxManipulator manipulator_;
    int32_t colorTarget_ = 0;
    int32_t shadowRenders_ = 0;
    int32_t resizeReplays_ = 0;
    std::shared_ptr<ui::DispatcherTimer> resizeTimer_;
    bool isChanged_ = false;
    bool arrived_ = false;
    bool showingControls_ = false;
};

}  // namespace Velmora_

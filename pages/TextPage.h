// Text: one text laid over the picture, shown live by the page's text box
// and written as one text record on every change; its drop shadow cast by a
// lamp the user drags, drawn through the renderer and blurred.
//
// The page's files: TextPage.cpp (opening, the record, window sizes,
// leaving), TextPageShadow.cpp (the shadow and its lamp),
// TextPagePlacement.cpp (the box by touch and the typed text),
// TextPageStyling.cpp (the panels, fonts, colours and attributes).
#pragma once

#include "pages/PlacedItemPage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace Data {
class TextPageDataSource;
class TextPageDataGroup;
class TextPageDataItem;
}

class TextPage : public PlacedItemPage {
public:
    TextPage();

    // The single way a change reaches the history.
    void CommitText();

    void ToggleShadow();
    // With hasPoint, the lamp is centred on (x, y) taken from the picture's centre.
    void EnableShadow(bool hasPoint = false, double x = 0, double y = 0);
    void RenderShadowPreview() override;

    double GetTextAngle() { return ItemAngle(); }
    void SetTextAngle(double angle) { SetItemAngle(angle); }
    PlacedBox TextBox() { return ItemBox(); }
    int32_t ColorTarget() const { return colorTarget_; }
    // The stroke tools: the colour panel and the transparency slider then set the stroke.
    void OpenStrokeTools();
    void SetInvert(bool invert);
    // A font group chosen: a pack not installed is downloaded (with internet
    // access, else the no-internet message opens); the group is shown.
    void OnFontGroupPicked(const std::shared_ptr<Data::TextPageDataGroup>& group);
    // The texture groups and the chosen group's textures, as wide as the window, over the style button.
    void OpenTexturesPanel();
    // The text entry, placed for the text box.
    void OpenTextEditor();
    // Places the panel over the anchor (none: centred in the window) and opens it.
    void PlaceFlyout(const ui::UIElementPtr& anchor, const std::string& popup);
    // The selected font of the list becomes the text's font; the panel stays open.
    void OnFontSelected(const std::shared_ptr<ui::ListViewBase>& list);
    // Closes the text entry, the attributes, fonts, colours or textures panel.
    void CloseFlyout(const std::string& name);
    void OnFontStyleChanged(const std::wstring& name);
    void OnFontWeightChanged(const std::wstring& name);
    void OnFontStretchChanged(const std::wstring& name);

protected:
    void OnArrived() override;

    Data::PlacedItemSettings& Look() override;
    void Commit() override { CommitText(); }
    void LayoutItemImage(int32_t w, int32_t h) override {
        LayoutImage(w, h);
        PlaceViewer();
        PlaceBars("textControls");
    }
    void ReplaceFromNewest(int32_t shownWidth) override;
    void OnBoxResized() override {
        RenderTextPreview();
        RenderShadowPreview();
    }
    void RenderTextPreview();
    void OnFlyoutsClosed(const std::string& keep) override;

private:
    static std::shared_ptr<Data::TextPageDataSource> Text();
    // Record alignment: Left 0, Right 1, Center 2, anything else 0.
    static int32_t AlignmentCode(ui::TextAlignment a);
    void PlaceNewText();
    // Applies the text item with the scale factor; restores fonts and colours when full.
    void RestoreFromItem(const morvex::TextItem& t, double scale, bool full, bool scaleBlur);
    // The entry, size, bold, italic, flip and alignment controls as the text has them.
    void ShowTextControls();
    void OnTextChangedByUser();
    // The box made large enough for its whole text (never smaller).
    void FitBoxToText();
    void OnColorPicked(int32_t index);
    void OnFontPicked(const ui::Inspectable& item);
    void OnTextureGroupPicked(const ui::Inspectable& item);
    void OpenFillTools();
    void OpenShadowTools();
    void OnFillTransparencyChanged(double value);
    // A change the shadow shows: it is drawn again, then committed.
    void Redraw(const std::function<void()>& change);
    void TakeFont(const Data::TextPageDataItem& item);
    void OpenFlyout(const std::string& name);
    void SizeElement(const char* name, double width, double height);

    int32_t colorTarget_ = 0;
    bool showingControls_ = false;
};

}  // namespace Velmora_

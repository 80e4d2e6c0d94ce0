// The settings of the sticker or text being placed that both pages share:
// colours with their palette indexes, transparencies, rotation, shadow and
// invert. Every setter stores and raises, also for an unchanged value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Data/CatalogItemBase.h"
#include "platform/ui/Media.h"

namespace Velmora_::Data {

// Each value lives in three places that must agree: a private field, a getter and setter pair, and
// a string name that the constructor gives to Expose and the setter gives to Store. A binding
// finds the value through that string and hears of changes under it, so a renamed property needs
// both strings changed together. No setter touches a second field, so a brush and its palette
// index stay in step only if the caller sets both.
class PlacedItemSettings : public Common::BindableBase {
public:
    // Stroke and shadow both start black but get separate brush objects, so recolouring one brush
    // in place leaves the other alone. The three brushes are non-null from here until a setter
    // stores a null one.
    PlacedItemSettings()
        : selectedFillColor_(std::make_shared<ui::SolidColorBrush>(ui::ParseColor("White"))),
          selectedStrokeColor_(std::make_shared<ui::SolidColorBrush>(ui::ParseColor("Black"))),
          selectedShadowColor_(std::make_shared<ui::SolidColorBrush>(ui::ParseColor("Black"))) {
        // The lambdas capture this and read the field when called, so a binding gets the current
        // value, not the one at construction. They are valid only while this object lives.
        Expose("IsBusy", [this] { return ui::Box(isBusy_); });
        Expose("SelectedFillColor", [this] { return ui::Inspectable(selectedFillColor_); });
        Expose("SelectedStrokeColor", [this] { return ui::Inspectable(selectedStrokeColor_); });
        Expose("SelectedShadowColor", [this] { return ui::Inspectable(selectedShadowColor_); });
        Expose("SelectedFillColorIndex", [this] { return ui::Box(selectedFillColorIndex_); });
        Expose("SelectedStrokeColorIndex", [this] { return ui::Box(selectedStrokeColorIndex_); });
        Expose("SelectedShadowColorIndex", [this] { return ui::Box(selectedShadowColorIndex_); });
        Expose("FillTransparency", [this] { return ui::Box(fillTransparency_); });
        Expose("StrokeTransparency", [this] { return ui::Box(strokeTransparency_); });
        Expose("Rotation", [this] { return ui::Box(rotation_); });
        Expose("ShadowIsEnabled", [this] { return ui::Box(shadowIsEnabled_); });
        Expose("ShadowSizeMultiplier", [this] { return ui::Box(shadowSizeMultiplier_); });
        Expose("ShadowBlurRadius", [this] { return ui::Box(shadowBlurRadius_); });
        Expose("ShadowOpacity", [this] { return ui::Box(shadowOpacity_); });
        Expose("Invert", [this] { return ui::Box(invert_); });
    }

    bool IsBusy() const { return isBusy_; }
    void SetIsBusy(bool v) { Store(isBusy_, v, "IsBusy"); }
    std::shared_ptr<ui::SolidColorBrush> SelectedFillColor() const { return selectedFillColor_; }
    // Keeps the caller's brush by shared pointer, not a copy of its colour. The palette index is
    // left as it was: storing another brush at the start still leaves SelectedFillColorIndex at 0.
    void SetSelectedFillColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedFillColor_, v, "SelectedFillColor");
    }
    std::shared_ptr<ui::SolidColorBrush> SelectedStrokeColor() const { return selectedStrokeColor_; }
    void SetSelectedStrokeColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedStrokeColor_, v, "SelectedStrokeColor");
    }
    std::shared_ptr<ui::SolidColorBrush> SelectedShadowColor() const { return selectedShadowColor_; }
    void SetSelectedShadowColor(const std::shared_ptr<ui::SolidColorBrush>& v) {
        Store(selectedShadowColor_, v, "SelectedShadowColor");
    }
    int32_t SelectedFillColorIndex() const { return selectedFillColorIndex_; }
    // Stores the index unchecked, negative values included, and does not look up a brush for it.
    void SetSelectedFillColorIndex(int32_t v) { Store(selectedFillColorIndex_, v, "SelectedFillColorIndex"); }
    int32_t SelectedStrokeColorIndex() const { return selectedStrokeColorIndex_; }
    void SetSelectedStrokeColorIndex(int32_t v) { Store(selectedStrokeColorIndex_, v, "SelectedStrokeColorIndex"); }
    int32_t SelectedShadowColorIndex() const { return selectedShadowColorIndex_; }
    void SetSelectedShadowColorIndex(int32_t v) { Store(selectedShadowColorIndex_, v, "SelectedShadowColorIndex"); }
    double FillTransparency() const { return fillTransparency_; }
    void SetFillTransparency(double v) { Store(fillTransparency_, v, "FillTransparency"); }
    double StrokeTransparency() const { return strokeTransparency_; }
    void SetStrokeTransparency(double v) { Store(strokeTransparency_, v, "StrokeTransparency"); }
    double Rotation() const { return rotation_; }
    void SetRotation(double v) { Store(rotation_, v, "Rotation"); }
    bool ShadowIsEnabled() const { return shadowIsEnabled_; }
    // Switching the shadow off keeps its size, blur, opacity and colour, so switching it on again
    // brings back the same shadow.
    void SetShadowIsEnabled(bool v) { Store(shadowIsEnabled_, v, "ShadowIsEnabled"); }
    double ShadowSizeMultiplier() const { return shadowSizeMultiplier_; }
    void SetShadowSizeMultiplier(double v) { Store(shadowSizeMultiplier_, v, "ShadowSizeMultiplier"); }
    double ShadowBlurRadius() const { return shadowBlurRadius_; }
    void SetShadowBlurRadius(double v) { Store(shadowBlurRadius_, v, "ShadowBlurRadius"); }
    double ShadowOpacity() const { return shadowOpacity_; }
    void SetShadowOpacity(double v) { Store(shadowOpacity_, v, "ShadowOpacity"); }
    bool Invert() const { return invert_; }
    void SetInvert(bool v) { Store(invert_, v, "Invert"); }

private:
    bool isBusy_ = false;
    std::shared_ptr<ui::SolidColorBrush> selectedFillColor_, selectedStrokeColor_, selectedShadowColor_;
    // These starting indexes go with the brushes made in the constructor: 0 with White for the
    // fill, 1 with Black for stroke and shadow. Change a default brush and its index together.
    int32_t selectedFillColorIndex_ = 0, selectedStrokeColorIndex_ = 1, selectedShadowColorIndex_ = 1;
    double fillTransparency_ = 1.0, strokeTransparency_ = 1.0, rotation_ = 0;
    bool shadowIsEnabled_ = false;
    double shadowSizeMultiplier_ = 1.0, shadowBlurRadius_ = 2.0, shadowOpacity_ = 0.7;
    bool invert_ = false;
};

}  // namespace Velmora_::Data

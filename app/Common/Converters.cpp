/*
 * Turns bound values into the booleans and visibilities that markup shows. The boolean converters
 * share the small helpers below, so null or a value of another type takes the false path in each
 * of them. The null converters ask just whether an object is there, and throw when asked to
 * convert back. RegisterCommonMarkupTypes ties each markup name to a factory that makes a new
 * object per call.
 */
#include "app/Common/Converters.h"

#include "app/Common/RichTextColumns.h"
#include "platform/Errors.h"
#include "platform/ui/Markup.h"

namespace Common {

namespace {
// Unboxing null or another type yields an empty result, which value_or turns into false instead of
// failing.
bool IsTrue(const ui::Inspectable& v) { return ui::Unbox<bool>(v).value_or(false); }
// An empty unboxing result never equals Visible, so null and foreign types read as not visible.
bool IsVisible(const ui::Inspectable& v) { return ui::Unbox<ui::Visibility>(v) == ui::Visibility::Visible; }
ui::Inspectable Visibility(bool visible) {
    return ui::Box(visible ? ui::Visibility::Visible : ui::Visibility::Collapsed);
}
}  // namespace

ui::Inspectable BooleanNegationConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                  const ui::Inspectable&, const std::wstring&) {
    // Null counts as false and therefore comes out as true.
    return ui::Box(!IsTrue(value));
}
ui::Inspectable BooleanNegationConverter::ConvertBack(const ui::Inspectable& value, const std::string& t,
                                                      const ui::Inspectable& p, const std::wstring& l) {
    // Negation is its own inverse, so both directions take one path. A value that was no boolean
    // does not survive the round trip: null gives true, and true goes back as false.
    return Convert(value, t, p, l);
}

ui::Inspectable BooleanToVisibilityConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                      const ui::Inspectable&, const std::wstring&) {
    return Visibility(IsTrue(value));
}
ui::Inspectable BooleanToVisibilityConverter::ConvertBack(const ui::Inspectable& value, const std::string&,
                                                          const ui::Inspectable&, const std::wstring&) {
    return ui::Box(IsVisible(value));
}

ui::Inspectable InverseBooleanToVisibilityConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                             const ui::Inspectable&, const std::wstring&) {
    // Null gives Visible here, the opposite of what BooleanToVisibilityConverter gives for it.
    return Visibility(!IsTrue(value));
}
ui::Inspectable InverseBooleanToVisibilityConverter::ConvertBack(const ui::Inspectable& value, const std::string&,
                                                                 const ui::Inspectable&, const std::wstring&) {
    // Whatever is not Visible gives true, null included.
    return ui::Box(!IsVisible(value));
}

}  // namespace Common

namespace Velmora_ {

ui::Inspectable NullToVisibilityConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                   const ui::Inspectable&, const std::wstring&) {
    // Presence alone decides, not the content: a boxed false is still an object and gives Visible.
    return ui::Box(value ? ui::Visibility::Visible : ui::Visibility::Collapsed);
}
ui::Inspectable NullToVisibilityConverter::ConvertBack(const ui::Inspectable&, const std::string&,
                                                       const ui::Inspectable&, const std::wstring&) {
    // A visibility cannot tell which object it came from, so bindings through this converter have
    // to be one-way. No return follows, so the function relies on Throw not coming back.
    platform::Throw(kNotImplementedCode, "NullToVisibilityConverter cannot convert back");
}

ui::Inspectable NullToBooleanConverter::Convert(const ui::Inspectable& value, const std::string&,
                                                const ui::Inspectable&, const std::wstring&) {
    // A boxed false gives true as well, since the box is not null.
    return ui::Box(value != nullptr);
}
ui::Inspectable NullToBooleanConverter::ConvertBack(const ui::Inspectable&, const std::string&,
                                                    const ui::Inspectable&, const std::wstring&) {
    platform::Throw(kNotImplementedCode, "NullToBooleanConverter cannot convert back");
}

std::wstring ObjectToString(const ui::Inspectable& value) { return ui::ToDisplayString(value); }

void RegisterCommonMarkupTypes() {
    using ui::MarkupLoader;
    MarkupLoader::RegisterType("BooleanNegationConverter",
                               [] { return std::make_shared<Common::BooleanNegationConverter>(); });
    MarkupLoader::RegisterType("BooleanToVisibilityConverter",
                               [] { return std::make_shared<Common::BooleanToVisibilityConverter>(); });
    MarkupLoader::RegisterType("InverseBooleanToVisibilityConverter",
                               [] { return std::make_shared<Common::InverseBooleanToVisibilityConverter>(); });
    MarkupLoader::RegisterType("NullToVisibilityConverter", [] { return std::make_shared<NullToVisibilityConverter>(); });
    MarkupLoader::RegisterType("NullToBooleanConverter", [] { return std::make_shared<NullToBooleanConverter>(); });
    MarkupLoader::RegisterType("RichTextColumns", [] { return std::make_shared<Common::RichTextColumns>(); });
}

}  // namespace Velmora_

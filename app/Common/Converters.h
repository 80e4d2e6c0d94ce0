// Value converters the pages' markup uses, and the object-to-text form.
#pragma once

#include <string>

#include "platform/ui/Binding.h"
#include "platform/ui/Elements.h"

namespace Common {

// Boxed bool b gives !b; anything else counts as false. Back: the same.
class BooleanNegationConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

// true gives Visible, anything else Collapsed. Back: Visible gives true.
class BooleanToVisibilityConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

// true gives Collapsed, anything else Visible. Back: Visible gives false.
class InverseBooleanToVisibilityConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

}  // namespace Common

namespace Velmora_ {

// null gives Collapsed, any object Visible; converting back is not implemented.
class NullToVisibilityConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

// null gives false, any object true; converting back is not implemented.
class NullToBooleanConverter : public ui::IValueConverter {
public:
    ui::Inspectable Convert(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                            const std::wstring&) override;
    ui::Inspectable ConvertBack(const ui::Inspectable& value, const std::string&, const ui::Inspectable&,
                                const std::wstring&) override;
};

// HRESULT of a conversion that is not implemented.
constexpr int32_t kNotImplementedCode = static_cast<int32_t>(0x80004001u);

// The object's string form, for items that show a value as text.
std::wstring ObjectToString(const ui::Inspectable& value);

// Makes the five converters and the column panel known to markup.
void RegisterCommonMarkupTypes();

}  // namespace Velmora_

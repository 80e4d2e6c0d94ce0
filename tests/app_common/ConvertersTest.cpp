/*
 * Runs the value converters directly through one helper, then by name from markup, and checks the
 * panel that holds rich text. The direct tests feed boxed values, nulls and values of the wrong
 * type to both directions. The markup test needs the common types registered before the text is
 * loaded.
 */
#include <gtest/gtest.h>

#include "app/Common/Converters.h"
#include "app/Common/RichTextColumns.h"
#include "platform/Errors.h"
#include "platform/ui/Markup.h"

namespace {

using ui::Box;
using ui::Inspectable;
using ui::Visibility;

// Leaves target type, parameter and language empty, so the results depend on the value alone.
Inspectable Apply(ui::IValueConverter& c, const Inspectable& v, bool back = false) {
    return back ? c.ConvertBack(v, "", nullptr, L"") : c.Convert(v, "", nullptr, L"");
}

TEST(Converters, BooleanConvertersTable) {
    Common::BooleanNegationConverter negate;
    Common::BooleanToVisibilityConverter toVis;
    Common::InverseBooleanToVisibilityConverter inverse;
    // The three arrays run in parallel. Only a boxed bool that is true counts as true; null, the
    // text true and the integer 1 are all treated as false, so negation gives true for them.
    const Inspectable values[] = {Box(true), Box(false), nullptr, Box(std::wstring(L"true")), Box(1)};
    const bool negated[] = {false, true, true, true, true};
    const Visibility shown[] = {Visibility::Visible, Visibility::Collapsed, Visibility::Collapsed,
                                Visibility::Collapsed, Visibility::Collapsed};
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ui::Unbox<bool>(Apply(negate, values[i])), negated[i]);
        // Negation is its own inverse, so the way back shares the expected column.
        EXPECT_EQ(ui::Unbox<bool>(Apply(negate, values[i], true)), negated[i]);
        EXPECT_EQ(ui::Unbox<Visibility>(Apply(toVis, values[i])), shown[i]);
        EXPECT_EQ(ui::Unbox<Visibility>(Apply(inverse, values[i])),
                  shown[i] == Visibility::Visible ? Visibility::Collapsed : Visibility::Visible);
    }
    EXPECT_EQ(ui::Unbox<bool>(Apply(toVis, Box(Visibility::Visible), true)), true);
    EXPECT_EQ(ui::Unbox<bool>(Apply(toVis, Box(Visibility::Collapsed), true)), false);
    // Null converts back as not visible: false here, and true for the inverse converter below.
    EXPECT_EQ(ui::Unbox<bool>(Apply(toVis, nullptr, true)), false);
    EXPECT_EQ(ui::Unbox<bool>(Apply(inverse, Box(Visibility::Visible), true)), false);
    EXPECT_EQ(ui::Unbox<bool>(Apply(inverse, nullptr, true)), true);
}

TEST(Converters, NullConvertersAndTheirMissingWayBack) {
    Velmora_::NullToVisibilityConverter toVis;
    Velmora_::NullToBooleanConverter toBool;
    EXPECT_EQ(ui::Unbox<Visibility>(Apply(toVis, nullptr)), Visibility::Collapsed);
    // The test is for null, not for truth, so a boxed false is Visible and a boxed 0 gives true
    // below.
    EXPECT_EQ(ui::Unbox<Visibility>(Apply(toVis, Box(false))), Visibility::Visible);
    EXPECT_EQ(ui::Unbox<bool>(Apply(toBool, nullptr)), false);
    EXPECT_EQ(ui::Unbox<bool>(Apply(toBool, Box(0))), true);
    // The casts give both pointers one type, which the braced list needs.
    for (ui::IValueConverter* c : {static_cast<ui::IValueConverter*>(&toVis), static_cast<ui::IValueConverter*>(&toBool)}) {
        try {
            Apply(*c, Box(true), true);
            ADD_FAILURE() << "converted back";
        } catch (const platform::PlatformException& e) {
            EXPECT_EQ(e.HResult(), Velmora_::kNotImplementedCode);
        }
    }
    EXPECT_EQ(Velmora_::ObjectToString(Box(42)), L"42");
    EXPECT_EQ(Velmora_::ObjectToString(nullptr), L"");
}

TEST(Converters, MarkupUsesThemByName) {
    // Must come before the load, which has to turn the element names into these classes; one
    // converter is written with the prefix and one without.
    Velmora_::RegisterCommonMarkupTypes();
    auto root = ui::MarkupLoader::LoadFromString(R"(
<Grid xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
      xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" xmlns:common="using:Velmora_.Common">
  <Grid.Resources>
    <common:BooleanToVisibilityConverter x:Key="boolToVis"/>
    <NullToBooleanConverter x:Key="nullToBool"/>
  </Grid.Resources>
  <common:RichTextColumns x:Name="columns"/>
</Grid>)");
    EXPECT_TRUE(std::dynamic_pointer_cast<Common::BooleanToVisibilityConverter>(root->FindResource("boolToVis")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Velmora_::NullToBooleanConverter>(root->FindResource("nullToBool")));
    EXPECT_TRUE(root->FindName<Common::RichTextColumns>("columns"));
}

TEST(RichTextColumns, HoldsItsContentAndDropsOverflowOnChange) {
    auto panel = std::make_shared<Common::RichTextColumns>();
    auto text = std::make_shared<ui::TextBlock>();
    text->SetText(L"Long text");
    panel->SetRichTextContent(text);
    ASSERT_EQ(panel->Children().size(), 1u);
    EXPECT_EQ(panel->Children()[0], text);
    panel->SetColumnTemplate(std::make_shared<ui::DataTemplate>([] { return std::make_shared<ui::TextBlock>(); }));
    // Setting a template adds no column by itself.
    EXPECT_EQ(panel->OverflowColumnCount(), 0u);
    panel->Measure({300, 200});
    panel->Arrange({0, 0, 300, 200});
    // With no overflow columns the panel asks for just the size of its text.
    EXPECT_EQ(panel->DesiredSize(), text->DesiredSize());
    auto other = std::make_shared<ui::TextBlock>();
    panel->SetRichTextContent(other);
    // New content takes the place of the old child instead of joining it.
    ASSERT_EQ(panel->Children().size(), 1u);
    EXPECT_EQ(panel->Children()[0], other);
    EXPECT_EQ(panel->RichTextContent(), other);
}

}  // namespace

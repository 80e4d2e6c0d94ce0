/*
 * Small element trees are changed through one property after another, and the tests compare
 * validity flags and pass counters before and after to see how much layout each change costs. A
 * setter marks elements invalid at once, while the layout itself waits until a result such as
 * LayoutRect is read. For that reason the flags have to be checked before any geometry, since
 * reading geometry settles the tree. The last two tests watch change notices instead, first on a
 * single object and then through its window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/App.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

// A grid holding a stack panel with n borders, each 10 high, laid out before the constructor
// returns. Tests thus start from a valid tree, and counts taken afterwards contain no first-time
// work.
struct Stack {
    std::shared_ptr<Grid> root = std::make_shared<Grid>();
    std::shared_ptr<StackPanel> panel = std::make_shared<StackPanel>();
    std::vector<std::shared_ptr<Border>> kids;
    explicit Stack(int n) {
        root->ChildrenCollection().Append(panel);
        for (int i = 0; i < n; ++i) {
            auto b = std::make_shared<Border>();
            b->SetHeight(10);
            panel->ChildrenCollection().Append(b);
            kids.push_back(b);
        }
        root->UpdateLayout();
    }
    // Adds the measure and arrange counters of every element in the tree, so one extra pass
    // anywhere changes the sum.
    uint64_t Passes() const {
        uint64_t n = root->MeasurePasses() + root->ArrangePasses() + panel->MeasurePasses() + panel->ArrangePasses();
        for (auto& k : kids) n += k->MeasurePasses() + k->ArrangePasses();
        return n;
    }
};

}  // namespace

TEST(Invalidation, PropertiesThatOnlyPaintLayOutNothing) {
    Stack s(5);
    const uint64_t before = s.Passes();
    auto& k = s.kids[2];
    k->SetOpacity(0.3);
    k->SetBackground(std::make_shared<SolidColorBrush>(Color{255, 1, 2, 3}));
    k->SetRenderTransform(std::make_shared<TranslateTransform>());
    k->SetValueFromString("Canvas.ZIndex", "3");
    k->SetBorderBrush(std::make_shared<SolidColorBrush>(Color{255, 1, 2, 3}));
    EXPECT_TRUE(s.root->IsMeasureValid());
    EXPECT_TRUE(s.root->IsArrangeValid());
    // This read would run a pending layout, so work a setter had merely postponed shows up in the
    // comparison below.
    EXPECT_DOUBLE_EQ(k->ActualHeight(), 10);
    EXPECT_EQ(s.Passes(), before);
}

TEST(Invalidation, ASizeChangeMeasuresTheElementAndItsAncestorsOnly) {
    Stack s(5);
    const uint64_t sibling = s.kids[0]->MeasurePasses(), panel = s.panel->MeasurePasses();
    s.kids[2]->SetHeight(30);
    EXPECT_FALSE(s.kids[2]->IsMeasureValid());
    EXPECT_FALSE(s.panel->IsMeasureValid());
    EXPECT_FALSE(s.root->IsMeasureValid());
    EXPECT_TRUE(s.kids[0]->IsMeasureValid());
    // Reading the slot runs the pending layout. Children 0 to 2 are now 10, 10 and 30 high, so
    // child 3 starts at 50.
    EXPECT_DOUBLE_EQ(s.kids[3]->LayoutRect().Y, 50);
    EXPECT_EQ(s.kids[0]->MeasurePasses(), sibling);
    EXPECT_EQ(s.panel->MeasurePasses(), panel + 1);
    // The same value again changes nothing.
    s.kids[2]->SetHeight(30);
    EXPECT_TRUE(s.root->IsMeasureValid());
}

TEST(Invalidation, AnUnrelatedTreeIsLeftAlone) {
    Stack a(3), b(3);
    const uint64_t before = b.Passes();
    a.kids[1]->SetWidth(40);
    EXPECT_DOUBLE_EQ(a.kids[1]->ActualWidth(), 40);
    // Reading b's geometry gives a wrongly scheduled pass its chance to run before the counters
    // are compared.
    EXPECT_DOUBLE_EQ(b.kids[1]->ActualHeight(), 10);
    EXPECT_EQ(b.Passes(), before);
    EXPECT_TRUE(b.root->IsMeasureValid());
}

TEST(Invalidation, AttachedValuesInvalidateTheParent) {
    auto grid = std::dynamic_pointer_cast<Grid>(MarkupLoader::LoadFromString(R"(<Grid Width="100" Height="100">
      <Grid.RowDefinitions><RowDefinition Height="20"/><RowDefinition Height="*"/></Grid.RowDefinitions>
      <Border x:Name="b"/>
      <Canvas x:Name="c" Grid.Row="1"><Border x:Name="d" Width="5" Height="5"/></Canvas>
    </Grid>)"));
    auto b = grid->FindName<Border>("b");
    auto d = grid->FindName<Border>("d");
    EXPECT_DOUBLE_EQ(b->LayoutRect().Y, 0);
    // The row is stored on the border, but the grid uses it to place its children, so the grid
    // itself must measure again; row 1 starts below the fixed 20.
    b->SetGridRow(1);
    EXPECT_FALSE(grid->IsMeasureValid());
    EXPECT_DOUBLE_EQ(b->LayoutRect().Y, 20);
    d->SetCanvasLeft(7);
    EXPECT_TRUE(grid->IsMeasureValid());
    // Canvas.Left moves a child without altering a desired size, so the canvas needs a new arrange
    // and the outer grid keeps its measure.
    EXPECT_FALSE(grid->FindName("c")->IsArrangeValid());
    EXPECT_DOUBLE_EQ(d->LayoutRect().X, 7);
    // Values live only on the elements that were given one, coerced as the panel wants.
    auto fresh = std::make_shared<Border>();
    EXPECT_FALSE(fresh->AttachedValue(&Grid::RowProperty()));
    EXPECT_EQ(fresh->GridRowSpan(), 1);
    fresh->SetGridRow(0);  // the default: nothing stored
    EXPECT_FALSE(fresh->AttachedValue(&Grid::RowProperty()));
    fresh->SetValueFromString("Grid.Row", "-4");
    EXPECT_EQ(fresh->GridRow(), 0);
    fresh->SetGridRowSpan(3);
    EXPECT_EQ(ValueTraits<int32_t>::FromObject(fresh->GetValue("Grid.RowSpan")), 3);
}

TEST(Invalidation, RegisteredPropertiesAnnounceTheirChangesOnce) {
    auto text = std::make_shared<TextBlock>();
    std::vector<std::string> seen;
    text->DependencyPropertyChanged += [&](DependencyObject&, const DependencyPropertyChangedEventArgs& e) {
        seen.push_back(e.Property->name);
    };
    text->SetText(L"a");
    text->SetValueFromString("FontSize", "20");
    text->SetValueFromString("FontSize", "20");  // unchanged: no notice
    text->SetValueFromString("Tag", "x");        // a property without a notifying setter
    text->SetOpacity(0.5);
    // Five setter calls give four names, in call order, whichever way the value was set.
    EXPECT_EQ(seen, (std::vector<std::string>{"Text", "FontSize", "Tag", "Opacity"}));
    EXPECT_THROW(text->NotifyValueChanged("NoSuchProperty"), std::logic_error);
}

TEST(Invalidation, APainterLearnsWhatChangedInItsWindow) {
    auto window = std::make_shared<Window>();
    auto root = std::make_shared<Grid>();
    auto box = std::make_shared<Border>();
    root->ChildrenCollection().Append(box);
    window->SetContent(root);
    std::vector<std::string> drawn;
    window->VisualChanged += [&](UIElement& e, const PropertyInfo& p) {
        EXPECT_EQ(&e, box.get());
        drawn.push_back(p.name);
    };
    box->SetOpacity(0.5);
    box->SetTag(Box(1));  // no visual effect
    box->SetWidth(30);
    EXPECT_EQ(drawn, (std::vector<std::string>{"Opacity", "Width"}));
    // Once removed, the box no longer reaches the window's event. The count staying at 2 also
    // shows that the removal itself raised no notice here.
    root->ChildrenCollection().Remove(box);
    box->SetOpacity(0.7);  // out of the window: nobody to tell
    EXPECT_EQ(drawn.size(), 2u);
}

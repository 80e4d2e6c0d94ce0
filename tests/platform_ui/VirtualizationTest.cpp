/*
 * Checks which rows of a list view get containers as the list is laid out, scrolled and its source
 * changed. The fixture binds 1000 photos in 40-pixel rows to a list in a 480 x 800 window, so row
 * n starts at 40 * n and the expected offsets are plain arithmetic. Tests call UpdateLayout
 * themselves, then look up containers by index or by item; some checks leave that call out on
 * purpose. Read counters in the photos show which items the bindings have touched. The last test
 * puts a list inside a scroll viewer, which then does the scrolling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

class Photo : public BindableBase {
public:
    explicit Photo(int n) : title(L"photo " + std::to_wstring(n)) {
        // The getter counts its calls, so a read through the binding shows up in reads, while a
        // test that looks at title directly leaves the count alone.
        Expose("Title", [this] {
            ++reads;
            return Box(title);
        });
    }
    std::wstring title;
    int reads = 0;
};

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<Window>();
        window->SetBounds({0, 0, 480, 800});
        root = MarkupLoader::LoadFromString(R"(<Grid>
          <Grid.Resources>
            <DataTemplate x:Key="tile"><Border Height="40"><TextBlock x:Name="label" Text="{Binding Title}"/></Border></DataTemplate>
          </Grid.Resources>
          <ListView x:Name="list" ItemTemplate="{StaticResource tile}"/>
        </Grid>)");
        window->SetContent(root);
        list = root->FindName<ListView>("list");
        // The source is full before it is bound: 1000 rows of 40 pixels make 40000 pixels of
        // content for an 800-pixel view.
        for (int i = 0; i < 1000; ++i) items->Append(std::make_shared<Photo>(i));
        list->SetItemsSource(items);
    }
    std::wstring LabelOf(const UIElementPtr& container) {
        return std::dynamic_pointer_cast<TextBlock>(container->FindName("label"))->Text();
    }
    std::shared_ptr<Window> window;
    UIElementPtr root;
    std::shared_ptr<ListView> list;
    std::shared_ptr<ObservableVector<Photo>> items = std::make_shared<ObservableVector<Photo>>();
};

// 800 pixels of view and half a view either side, in 40-pixel rows.
constexpr std::size_t kMostRealized = (800 + 800) / 40 + 1;

}  // namespace

TEST_F(ListFixture, OnlyTheItemsInViewAndTheMarginAreMade) {
    EXPECT_EQ(list->RealizedCount(), 0u);  // nothing is made at bind time
    window->UpdateLayout();
    // Exactly 20 rows fill the view, so a count above 20 shows that the margin is made too; the
    // upper bound works out as 1600 / 40 + 1 = 41.
    EXPECT_GT(list->RealizedCount(), 800u / 40);
    EXPECT_LE(list->RealizedCount(), kMostRealized);
    EXPECT_GT(items->GetAt(0)->reads, 0);
    // Row 100 starts at 4000, far below the end of view and margin at 800 + 400 = 1200.
    EXPECT_EQ(items->GetAt(100)->reads, 0);  // thumbnails further down are not read yet
    EXPECT_FALSE(list->ContainerFromIndex(100));
    EXPECT_EQ(LabelOf(list->ContainerFromIndex(3)), L"photo 3");
    EXPECT_DOUBLE_EQ(list->ContainerFromIndex(3)->LayoutRect().Y, 120);
}

TEST_F(ListFixture, ScrollingRecyclesContainersForTheItemsComingIntoView) {
    window->UpdateLayout();
    // Holding this pointer lets the test follow the container after index 0 has lost it.
    const auto firstContainer = list->ContainerFromIndex(0);
    list->ScrollToVerticalOffset(20000);
    window->UpdateLayout();
    EXPECT_DOUBLE_EQ(list->VerticalOffset(), 20000);
    EXPECT_FALSE(list->ContainerFromIndex(0));
    // The view now covers 20000 to 20800, which is rows 500 to 519, so row 510 must have a
    // container.
    ASSERT_TRUE(list->ContainerFromIndex(510));
    EXPECT_GT(items->GetAt(510)->reads, 0);
    EXPECT_EQ(items->GetAt(300)->reads, 0);  // scrolled past without layout in between: never made
    EXPECT_LE(list->RealizedCount(), kMostRealized);
    // The first item's container now shows another item and reads its properties.
    auto reused = std::dynamic_pointer_cast<ListViewItem>(firstContainer);
    // A parent shows that the container is still in the tree, taken over by another item and not
    // dropped.
    ASSERT_TRUE(reused->ParentRaw());
    const auto shown = std::dynamic_pointer_cast<Photo>(reused->Item());
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, items->GetAt(0));
    EXPECT_EQ(LabelOf(reused), shown->title);
    // A container in view is where the window shows it.
    const Rect r = list->ContainerFromIndex(500)->BoundsInWindow();
    EXPECT_DOUBLE_EQ(r.Y, 500 * 40 - 20000);
    // Beyond the end the offset stops at the last view.
    list->ScrollToVerticalOffset(1e9);
    // 40000 - 800 = 39200. The clamp must hold right after the call, since no layout is run in
    // between.
    EXPECT_DOUBLE_EQ(list->VerticalOffset(), 1000 * 40 - 800);
    EXPECT_TRUE(list->ContainerFromIndex(999));
}

TEST_F(ListFixture, ScrollIntoViewBringsTheItemsContainerIn) {
    window->UpdateLayout();
    list->ScrollIntoView(items->GetAt(700));
    EXPECT_EQ(list->LastScrolledIntoView(), items->GetAt(700));
    // The test runs no layout after ScrollIntoView, so the container must be made and placed
    // without one.
    auto c = list->ContainerFromItem(items->GetAt(700));
    ASSERT_TRUE(c);
    const Rect r = c->BoundsInWindow();
    EXPECT_GE(r.Y, 0);
    EXPECT_LE(r.Y + r.Height, 800);
    // Back up: the item comes in at the top.
    list->ScrollIntoView(items->GetAt(10));
    // Row 10 starts at 10 * 40 = 400 and lies above the view, so the list stops with it on the top
    // edge.
    EXPECT_DOUBLE_EQ(list->VerticalOffset(), 400);
    EXPECT_DOUBLE_EQ(list->ContainerFromItem(items->GetAt(10))->BoundsInWindow().Y, 0);
}

TEST_F(ListFixture, ChangesOfTheSourceKeepTheMadeContainers) {
    window->UpdateLayout();
    const auto second = list->ContainerFromIndex(1);
    items->RemoveAt(0);
    // Comparing pointers before any layout shows that the container moved from index 1 to 0 and
    // was not made anew.
    EXPECT_EQ(list->ContainerFromIndex(0), second);
    EXPECT_DOUBLE_EQ(second->LayoutRect().Y, 0);
    items->Clear();
    window->UpdateLayout();
    EXPECT_EQ(list->RealizedCount(), 0u);
}

TEST_F(ListFixture, ItemsAppendedOneAtATimeShowInOrderAfterTheOthers) {
    items->Clear();
    window->UpdateLayout();
    for (int i = 0; i < 3; ++i) items->Append(std::make_shared<Photo>(i));
    // This layout matters: it gives the first three items containers, so the next two appends meet
    // a list that is already partly made.
    window->UpdateLayout();
    auto last = std::make_shared<Photo>(3);
    items->Append(last);  // after layout made the others
    items->Append(std::make_shared<Photo>(4));
    window->UpdateLayout();
    ASSERT_EQ(list->ShownItems().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto container = list->ContainerFromIndex(i);
        ASSERT_TRUE(container);
        EXPECT_EQ(LabelOf(container), L"photo " + std::to_wstring(i));
        EXPECT_DOUBLE_EQ(container->LayoutRect().Y, 40.0 * double(i));
    }
    // Looking up by item and by index must agree, or the appended item is tied to the wrong row.
    EXPECT_EQ(list->ContainerFromItem(last), list->ContainerFromIndex(3));
    // A change elsewhere still rebuilds around what was appended.
    items->InsertAt(0, std::make_shared<Photo>(9));
    window->UpdateLayout();
    EXPECT_EQ(LabelOf(list->ContainerFromIndex(0)), L"photo 9");
    EXPECT_EQ(list->ContainerFromItem(last), list->ContainerFromIndex(4));
}

TEST(Lists, AListThatShowsEveryItemScrollsTheViewerAroundIt) {
    auto window = std::make_shared<Window>();
    window->SetBounds({0, 0, 480, 800});
    auto root = MarkupLoader::LoadFromString(R"(<ScrollViewer x:Name="viewer">
      <ListView x:Name="list">
        <ListView.ItemTemplate><DataTemplate><Border Height="50"/></DataTemplate></ListView.ItemTemplate>
      </ListView></ScrollViewer>)");
    window->SetContent(root);
    auto list = root->FindName<ListView>("list");
    auto viewer = root->FindName<ScrollViewer>("viewer");
    auto items = std::make_shared<ObservableVector<Object>>();
    for (int i = 0; i < 60; ++i) items->Append(Box(i));
    list->SetItemsSource(items);
    window->UpdateLayout();
    EXPECT_EQ(list->RealizedCount(), 60u);  // unbounded: every container is made
    list->ScrollIntoView(items->GetAt(40));
    // Row 40 ends at 41 * 50 = 2050, below the view, so the viewer scrolls to 2050 - 800 = 1250
    // and the row's bottom meets the lower edge.
    EXPECT_DOUBLE_EQ(viewer->VerticalOffset(), 41 * 50 - 800);
    const Rect r = list->ContainerFromIndex(40)->BoundsInWindow();
    EXPECT_DOUBLE_EQ(r.Y + r.Height, 800);
}

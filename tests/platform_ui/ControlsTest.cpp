/*
 * Checks how controls react to code and to simulated user input, and which events they raise on
 * the way. Small tests set a property and count events. Larger ones load markup into a current
 * window, fill lists from observable vectors and send presses, taps or drags at points computed
 * from the layout. The current window is global state: tests that need it set it first, and
 * several reset it to null at the end. Containers, and the positions taken from them, depend on
 * layout and on the order of items at that moment.
 */
#include <gtest/gtest.h>

#include "platform/ui/App.h"
#include "platform/ui/Items.h"
#include "platform/ui/Markup.h"

using namespace ui;

namespace {

// Counts checked and unchecked events of a toggle button. The handlers keep a pointer to the
// counter, so it must stay at its address for as long as the button can raise events.
struct Counter {
    int checked = 0, unchecked = 0;
    void Watch(const std::shared_ptr<ToggleButton>& b) {
        b->Checked += [this](const Inspectable&, RoutedEventArgs&) { ++checked; };
        b->Unchecked += [this](const Inspectable&, RoutedEventArgs&) { ++unchecked; };
    }
};

// A bindable item whose title is read through an exposed getter. The getter counts its calls,
// which lets a test see when a list or binding really reads the item.
class Item : public BindableBase {
public:
    explicit Item(std::wstring title) : title_(std::move(title)) {
        Expose("Title", [this] {
            ++reads;
            return Box(title_);
        });
    }
    // The field is set before the notification, because a binding reads the title again when it is
    // notified. There is no comparison with the old value, so setting an equal title notifies as
    // well.
    void SetTitle(const std::wstring& t) {
        title_ = t;
        OnPropertyChanged("Title");
    }
    int reads = 0;

private:
    std::wstring title_;
};

}  // namespace

// Repeats assignments on four kinds of control and expects events only for real changes. Values
// that the control corrects itself are reported as corrected, not as requested.
TEST(Controls, ChangeEventsFireOnlyWhenTheValueChanges) {
    auto slider = std::make_shared<Slider>();
    std::vector<std::pair<double, double>> changes;
    slider->ValueChanged += [&](const Inspectable&, RangeBaseValueChangedEventArgs& e) { changes.push_back({e.OldValue, e.NewValue}); };
    slider->SetValue(30.0);
    slider->SetValue(30.0);
    slider->SetValue(130.0);  // clamped to the maximum
    slider->SetMaximum(50);   // coerces the value
    slider->SetMaximum(60);   // nothing to coerce
    // Five calls give three events. 30 is set once and repeated silently, 130 arrives as 100, the
    // new maximum of 50 pulls 100 down to 50, and raising the maximum to 60 leaves 50 alone.
    EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{0, 30}, {30, 100}, {100, 50}}));

    auto toggle = std::make_shared<ToggleButton>();
    Counter c;
    c.Watch(toggle);
    toggle->SetIsChecked(true);
    toggle->SetIsChecked(true);
    toggle->SetIsChecked(false);
    toggle->SetIsChecked(false);
    EXPECT_EQ(c.checked, 1);
    EXPECT_EQ(c.unchecked, 1);

    auto text = std::make_shared<TextBox>();
    int textChanges = 0;
    text->TextChanged += [&](const Inspectable&, TextChangedEventArgs&) { ++textChanges; };
    text->SetText(L"12");
    text->SetText(L"12");
    text->SetText(L"");
    // From empty to "12" and back to empty; the repeated "12" does not count.
    EXPECT_EQ(textChanges, 2);

    auto combo = std::make_shared<ComboBox>();
    combo->Items() = {Box(L"a"), Box(L"b")};
    int selections = 0;
    combo->SelectionChanged += [&](const Inspectable&, SelectionChangedEventArgs&) { ++selections; };
    combo->SetSelectedIndex(1);
    combo->SetSelectedIndex(1);
    combo->SetSelectedIndex(7);  // out of range: nothing selected
    // One event for index 1 and one for index 7, which is turned into -1. The repeated 1 raises
    // none.
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(combo->SelectedIndex(), -1);
}

// Buttons without a group name are grouped by their parent, and named ones by name across parents.
// So a and b exclude each other, x and y do too, and z stands alone although it shares a panel
// with y.
TEST(Controls, RadioGroupsAreExclusiveAndRecheckingFiresNothing) {
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <StackPanel x:Name="byParent">
        <RadioButton x:Name="a" IsChecked="True"/>
        <RadioButton x:Name="b"/>
      </StackPanel>
      <StackPanel>
        <RadioButton x:Name="x" GroupName="shape"/>
      </StackPanel>
      <StackPanel>
        <RadioButton x:Name="y" GroupName="shape"/>
        <RadioButton x:Name="z"/>
      </StackPanel>
    </Grid>)");
    auto r = [&](const char* n) { return root->FindName<RadioButton>(n); };
    Counter ca, cb, cx, cy, cz;
    ca.Watch(r("a"));
    cb.Watch(r("b"));
    cx.Watch(r("x"));
    cy.Watch(r("y"));
    cz.Watch(r("z"));
    // OnClick takes the user's path and SetIsChecked the one from code. Both are used here, and
    // both have to keep the group exclusive.
    r("b")->OnClick();
    EXPECT_EQ(r("a")->IsChecked(), false);
    EXPECT_EQ(ca.unchecked, 1);
    EXPECT_EQ(cb.checked, 1);
    r("b")->OnClick();  // clicking the checked one changes nothing
    EXPECT_EQ(r("b")->IsChecked(), true);
    EXPECT_EQ(cb.checked, 1);
    EXPECT_EQ(cb.unchecked, 0);
    r("x")->SetIsChecked(true);
    r("z")->SetIsChecked(true);  // other group, other parent
    r("y")->OnClick();           // same name, other parent
    // Checking y reached x in another panel through the shared name, but left z beside it and b in
    // the unnamed group checked.
    EXPECT_EQ(r("x")->IsChecked(), false);
    EXPECT_EQ(r("z")->IsChecked(), true);
    EXPECT_EQ(r("b")->IsChecked(), true);
    EXPECT_EQ(cx.unchecked, 1);
}

// The state is an optional bool, with nullopt as the third state. Clicks go from false to true, to
// nullopt and back to false, passing the indeterminate state once in three clicks.
TEST(Controls, ThreeStateCheckBoxCycles) {
    auto b = std::make_shared<CheckBox>();
    b->SetIsThreeState(true);
    int indeterminate = 0;
    b->Indeterminate += [&](const Inspectable&, RoutedEventArgs&) { ++indeterminate; };
    b->OnClick();
    EXPECT_EQ(b->IsChecked(), true);
    b->OnClick();
    EXPECT_EQ(b->IsChecked(), std::nullopt);
    b->OnClick();
    EXPECT_EQ(b->IsChecked(), false);
    EXPECT_EQ(indeterminate, 1);
}

TEST(Controls, SliderSnapsUserValuesToTheStep) {
    auto s = std::make_shared<Slider>();
    s->SetMinimum(-1);
    s->SetMaximum(1);
    s->SetStepFrequency(0.25);
    // 0.3 lies between the steps 0.25 and 0.5 and goes to the nearer one.
    s->SetValueByUser(0.3);
    EXPECT_DOUBLE_EQ(s->Value(), 0.25);
    s->SetValue(0.3);  // code sets the value as given
    EXPECT_DOUBLE_EQ(s->Value(), 0.3);
}

// The limit applies to text entered by the user: five characters become the first three. Text set
// from code may be longer than the limit.
TEST(Controls, TextBoxCutsTypedTextToMaxLength) {
    auto t = std::make_shared<TextBox>();
    t->SetMaxLength(3);
    t->SetTextByUser(L"12345");
    EXPECT_EQ(t->Text(), L"123");
    t->SetText(L"12345");  // code is not cut
    EXPECT_EQ(t->Text(), L"12345");
}

// Takes one item through its life in a list: container made by layout, label bound to the title,
// click reported, container gone after removal.
TEST(Controls, ListFollowsItsObservableVectorAndReadsShownItems) {
    Window::SetCurrent(std::make_shared<Window>());
    auto root = MarkupLoader::LoadFromString(R"(<Grid>
      <Grid.Resources>
        <DataTemplate x:Key="tile"><TextBlock x:Name="label" Text="{Binding Title}"/></DataTemplate>
      </Grid.Resources>
      <ListView x:Name="list" ItemTemplate="{StaticResource tile}" IsItemClickEnabled="True"/>
    </Grid>)");
    Window::Current()->SetContent(root);
    auto list = root->FindName<ListView>("list");
    auto items = std::make_shared<ObservableVector<Item>>();
    auto first = std::make_shared<Item>(L"one");
    items->Append(first);
    list->SetItemsSource(items);
    EXPECT_EQ(first->reads, 0);  // read when layout makes the item's container
    list->UpdateLayout();
    // At least one read, not exactly one, so the test does not depend on how often layout or the
    // binding asks.
    EXPECT_GE(first->reads, 1);  // shown items are read, as a binding does
    items->Append(std::make_shared<Item>(L"two"));
    items->InsertAt(0, std::make_shared<Item>(L"zero"));
    ASSERT_EQ(list->ShownItems().size(), 3u);
    // After "zero" was inserted in front, this item sits at index 1. Lookup by item is unaffected
    // by the shift.
    auto container = list->ContainerFromItem(first);
    ASSERT_TRUE(container);
    auto label = container->FindName<TextBlock>("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Text(), L"one");
    first->SetTitle(L"uno");
    // No layout pass is run in between: the change notification alone updates the label in the
    // existing container.
    EXPECT_EQ(label->Text(), L"uno");
    EXPECT_EQ(list->ItemFromContainer(container), first);
    // Containers are laid out one under another.
    EXPECT_GT(container->LayoutRect().Y, 0);

    Inspectable clicked;
    list->ItemClick += [&](const Inspectable&, ItemClickEventArgs& e) { clicked = e.ClickedItem; };
    // A point just inside the container, converted to window coordinates, since a null target
    // means the window's root and Tap expects window coordinates.
    const Point p = container->TransformToVisual(nullptr).TransformPoint({2, 2});
    Window::Current()->Tap(p);
    EXPECT_EQ(clicked, first);

    // Index 1 is the item called first, because "zero" was inserted ahead of it.
    items->RemoveAt(1);
    EXPECT_FALSE(list->ContainerFromItem(first));
}

// Selects by activation and then reorders by drag, checking that the selection follows the item
// and not its index, and that a cancelled drag leaves the order alone.
TEST(Controls, ListSelectionAndReorderByDrag) {
    auto list = std::make_shared<GridView>();
    auto items = std::make_shared<ObservableVector<Item>>();
    for (auto t : {L"a", L"b", L"c"}) items->Append(std::make_shared<Item>(t));
    list->SetItemsSource(items);
    int selections = 0;
    list->SelectionChanged += [&](const Inspectable&, SelectionChangedEventArgs&) { ++selections; };
    list->ActivateItem(1);
    EXPECT_EQ(list->SelectedItem(), items->GetAt(1));
    // Item 1 is already selected by the activation above, so this raises no second event.
    list->SetSelectedIndex(1);
    EXPECT_EQ(selections, 1);

    list->SetCanDragItems(true);
    list->SetCanReorderItems(true);
    std::vector<std::string> log;
    list->DragItemsStarting += [&](const Inspectable&, DragItemsStartingEventArgs& e) {
        log.push_back("start");
        EXPECT_EQ(e.Items.front(), items->GetAt(0));
    };
    // The list takes a reordering drop itself: only handlers that take
    // handled events see it.
    list->Drop += [&](const Inspectable&, DragEventArgs&) { log.push_back("plain drop"); };
    // The last argument asks for events that are already handled. Without it this handler would
    // miss the reordering drop just as the plain one does.
    list->AddHandler(list->Drop, [&](const Inspectable&, DragEventArgs& e) { log.push_back(e.Handled ? "handled drop" : "drop"); }, true);
    auto moved = items->GetAt(0);
    // Moving index 0 to index 2 turns a, b, c into b, c, a. The selected "b" thereby goes from
    // index 1 to index 0.
    EXPECT_TRUE(list->DragItem(0, 2));
    EXPECT_EQ(items->GetAt(2), moved);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "handled drop"}));
    EXPECT_EQ(list->SelectedItem(), items->GetAt(0));  // "b" stays selected

    // Added next to the first handler, which still runs. Setting Cancel in one of them is enough
    // to make DragItem return false and keep the order.
    list->DragItemsStarting += [](const Inspectable&, DragItemsStartingEventArgs& e) { e.Cancel = true; };
    EXPECT_FALSE(list->DragItem(0, 1));
    EXPECT_EQ(items->GetAt(2), moved);
}

// Data attached when the drag starts has to reach the drop handlers. Three drops are tried: inside
// the list, outside it on the page, and where nothing allows dropping.
TEST(Controls, DraggedItemsCarryTheirDataToWhereTheyAreDropped) {
    Window::SetCurrent(std::make_shared<Window>());
    auto root = MarkupLoader::LoadFromString(R"(<Grid x:Name="page" AllowDrop="True" Background="Black">
      <Grid.ColumnDefinitions><ColumnDefinition Width="200"/><ColumnDefinition Width="*"/></Grid.ColumnDefinitions>
      <Grid.Resources>
        <DataTemplate x:Key="tile"><TextBlock Text="{Binding Title}" Height="40"/></DataTemplate>
      </Grid.Resources>
      <ListView x:Name="list" ItemTemplate="{StaticResource tile}" CanDragItems="True" CanReorderItems="True" AllowDrop="True"/>
      <Border x:Name="bin" Grid.Column="1" Background="Red" Width="100" Height="100"/>
    </Grid>)");
    Window::Current()->SetContent(root);
    auto list = root->FindName<ListView>("list");
    auto items = std::make_shared<ObservableVector<Item>>();
    for (auto t : {L"a", L"b", L"c"}) items->Append(std::make_shared<Item>(t));
    list->SetItemsSource(items);
    list->DragItemsStarting += [&](const Inspectable&, DragItemsStartingEventArgs& e) {
        // The item travels in the package's properties under a key of the test's own choosing. The
        // drop handlers read it back under the same key.
        e.Data->Properties["item"] = e.Items.front();
    };
    std::vector<std::pair<std::string, Inspectable>> drops;
    for (auto name : {"list", "page"}) {
        auto e = root->FindName(name);
        // The name is captured by copy because the loop variable is gone when a drop arrives,
        // while drops outlives the loop and is captured by reference. Handled events are requested
        // since the list marks its own reordering drop as handled.
        e->AddHandler(e->Drop, [&drops, name](const Inspectable&, DragEventArgs& a) {
            drops.push_back({name, a.Data->Properties["item"]});
        }, true);
    }
    // Onto the third item: the list reorders and the drop bubbles to the page.
    auto a = items->GetAt(0);
    const Point third = list->ContainerFromIndex(2)->TransformToVisual(nullptr).TransformPoint({5, 5});
    EXPECT_TRUE(list->DragItemTo(0, third));
    EXPECT_EQ(items->GetAt(2), a);
    // Two entries for one drop, list first and page second, because the event bubbles from the
    // inner element outwards.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0], (std::pair<std::string, Inspectable>{"list", a}));
    EXPECT_EQ(drops[1].first, "page");
    // Outside the list: the page takes it, the list's order stays.
    drops.clear();
    // The first drag left b, c, a, so index 0 is now "b".
    auto b = items->GetAt(0);
    // The centre of the 100 by 100 border. The border does not set AllowDrop itself; the grid
    // around it does and receives the drop.
    const Point bin = root->FindName("bin")->TransformToVisual(nullptr).TransformPoint({50, 50});
    EXPECT_TRUE(list->DragItemTo(0, bin));
    EXPECT_EQ(items->GetAt(0), b);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], (std::pair<std::string, Inspectable>{"page", b}));
    // Nothing allows the drop: nothing happens.
    root->SetAllowDrop(false);
    drops.clear();
    EXPECT_FALSE(list->DragItemTo(0, bin));
    EXPECT_TRUE(drops.empty());
    Window::SetCurrent(nullptr);
}

// Sends raw pointer events through the window, so the list itself has to tell a click from a drag.
// The same press is tried with dragging off, with slight jitter and with a real move.
TEST(Controls, APointerPressThatMovesDragsTheItemAndOneThatStaysClicksIt) {
    Window::SetCurrent(std::make_shared<Window>());
    auto window = Window::Current();
    auto root = MarkupLoader::LoadFromString(R"(<Grid Background="Black">
      <Grid.Resources>
        <DataTemplate x:Key="tile"><TextBlock Text="{Binding Title}" Height="40"/></DataTemplate>
      </Grid.Resources>
      <ListView x:Name="list" ItemTemplate="{StaticResource tile}" IsItemClickEnabled="True" VerticalAlignment="Top"/>
    </Grid>)");
    window->SetContent(root);
    auto list = root->FindName<ListView>("list");
    auto items = std::make_shared<ObservableVector<Item>>();
    for (auto t : {L"a", L"b", L"c"}) items->Append(std::make_shared<Item>(t));
    list->SetItemsSource(items);
    int clicks = 0, drags = 0;
    list->ItemClick += [&](const Inspectable&, ItemClickEventArgs&) { ++clicks; };
    list->DragItemsStarting += [&](const Inspectable&, DragItemsStartingEventArgs&) { ++drags; };
    // Computed anew on each call, because a reorder changes which container stands at an index.
    auto at = [&](std::size_t i) { return list->ContainerFromIndex(i)->TransformToVisual(nullptr).TransformPoint({5, 5}); };
    auto press = [&](Point from, Point to) {
        window->PointerPressed(from);
        // Moves in four equal steps instead of one jump, as a real pointer would. A distance of 80
        // pixels, for instance, is covered in steps of 20, and the last step lands exactly on the
        // target.
        for (int step = 1; step <= 4; ++step)
            window->PointerMoved({from.X + (to.X - from.X) * step / 4, from.Y + (to.Y - from.Y) * step / 4});
        window->PointerReleased(to);
    };
    auto a = items->GetAt(0);
    // A list that does not drag items: a moved press ends in nothing.
    press(at(0), at(2));
    // Without CanDragItems the movement starts no drag, yet it still spoils the click, so both
    // counts stay at 0.
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(items->GetAt(0), a);
    list->SetCanDragItems(true);
    list->SetCanReorderItems(true);
    // A few pixels of jitter is still a click.
    press(at(0), {at(0).X + 3, at(0).Y + 2});
    // A shift of 3 by 2 pixels stays below the distance at which a drag starts, even though
    // dragging is now enabled.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drags, 0);
    // Moved onto the third item: dragged there, no click.
    press(at(0), at(2));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(items->GetAt(2), a);
    Window::SetCurrent(nullptr);
}

// Opens the list with a press, picks a row by its position, then dismisses it from outside and
// finally tries a disabled box.
TEST(Controls, AComboBoxOpensItsListOnAPressAndAChoiceSelectsAndCloses) {
    Window::SetCurrent(std::make_shared<Window>());
    auto window = Window::Current();
    auto root = MarkupLoader::LoadFromString(R"(<Grid Background="Black">
      <ComboBox x:Name="format" Width="200" Height="40" SelectedIndex="0" HorizontalAlignment="Left" VerticalAlignment="Top">
        <ComboBoxItem Content="JPEG"/>
        <ComboBoxItem Content="PNG"/>
        <ComboBoxItem Content="TIFF"/>
      </ComboBox>
    </Grid>)");
    window->SetContent(root);
    auto combo = root->FindName<ComboBox>("format");
    std::vector<int32_t> changes;
    // Hooked after loading, so the index 0 set in the markup is not recorded. The handler reads
    // the index from the box, which shows that it is already updated when the event fires.
    combo->SelectionChanged += [&](const Inspectable&, SelectionChangedEventArgs&) {
        changes.push_back(combo->SelectedIndex());
    };
    auto click = [&](Point p) {
        window->PointerPressed(p);
        window->PointerReleased(p);
    };
    click({100, 20});
    ASSERT_TRUE(combo->IsDropDownOpen());
    // The list lies below the box, one row per item, as tall as the box.
    click({100, 40 + 40 + 20});
    EXPECT_FALSE(combo->IsDropDownOpen());
    // The box covers 0 to 40 and the first row 40 to 80, so the click at 100 falls in the middle
    // of the second row, which is index 1.
    EXPECT_EQ(combo->SelectedIndex(), 1);
    EXPECT_EQ(changes, std::vector<int32_t>{1});
    // A press outside the open list closes it and chooses nothing.
    click({100, 20});
    ASSERT_TRUE(combo->IsDropDownOpen());
    // Well outside the box and its three rows, which end at 40 + 3 * 40 = 160.
    click({400, 400});
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_EQ(combo->SelectedIndex(), 1);
    // A disabled box does not open.
    combo->SetIsEnabled(false);
    click({100, 20});
    EXPECT_FALSE(combo->IsDropDownOpen());
    Window::SetCurrent(nullptr);
}

// Binds a list to a grouped view and expects one flat sequence. A later change inside a group has
// to show up as well, not just changes to the vector of groups.
TEST(Controls, GroupedSourceShowsTheGroupsItemsInOrder) {
    class Group : public BindableBase {
    public:
        Group() {
            // The vector is handed out as an object, not copied, so the view can listen to it for
            // changes.
            Expose("Items", [this] { return Inspectable(items); });
        }
        std::shared_ptr<ObservableVector<Item>> items = std::make_shared<ObservableVector<Item>>();
    };
    auto groups = std::make_shared<ObservableVector<Group>>();
    auto g1 = std::make_shared<Group>(), g2 = std::make_shared<Group>();
    g1->items->Append(std::make_shared<Item>(L"1a"));
    g2->items->Append(std::make_shared<Item>(L"2a"));
    groups->Append(g1);
    groups->Append(g2);
    auto cvs = std::make_shared<CollectionViewSource>();
    cvs->SetSource(groups);
    cvs->IsSourceGrouped = true;
    auto list = std::make_shared<ListView>();
    list->SetItemsSource(cvs);
    EXPECT_EQ(list->ShownItems().size(), 2u);
    g1->items->Append(std::make_shared<Item>(L"1b"));
    auto shown = list->ShownItems();
    ASSERT_EQ(shown.size(), 3u);
    // "1b" was appended to the first group and therefore lands before "2a" of the second: 1a, 1b,
    // 2a.
    EXPECT_EQ(shown[1], g1->items->GetAt(1));
}

// Runs the same scenario twice, with the content handler attached before and after the source is
// set, since code must be able to reach headers in both cases. It then checks layout, a click on a
// header and the removal of a group.
TEST(Controls, GroupHeadersComeBeforeTheirItemsAndReachCode) {
    class Group : public Item {
    public:
        explicit Group(std::wstring title) : Item(std::move(title)) {
            Expose("Items", [this] { return Inspectable(items); });
        }
        std::shared_ptr<ObservableVector<Item>> items = std::make_shared<ObservableVector<Item>>();
    };
    for (bool hookFirst : {true, false}) {
        // Adds the current round to a failure message, which would otherwise look the same for
        // both.
        SCOPED_TRACE(hookFirst ? "hooked before the source" : "hooked after the source");
        Window::SetCurrent(std::make_shared<Window>());
        auto root = MarkupLoader::LoadFromString(R"(<Grid>
          <Grid.Resources>
            <CollectionViewSource x:Key="groups" IsSourceGrouped="True" ItemsPath="Items"/>
          </Grid.Resources>
          <GridView x:Name="grid" ItemsSource="{Binding Source={StaticResource groups}}" Width="200">
            <GridView.ItemTemplate>
              <DataTemplate><Border Width="100" Height="50"><TextBlock Text="{Binding Title}"/></Border></DataTemplate>
            </GridView.ItemTemplate>
            <GridView.GroupStyle>
              <GroupStyle>
                <GroupStyle.HeaderTemplate>
                  <DataTemplate><Button x:Name="headerButton" Tag="{Binding Title}" Content="{Binding Title}" Height="30"/></DataTemplate>
                </GroupStyle.HeaderTemplate>
              </GroupStyle>
            </GridView.GroupStyle>
          </GridView>
        </Grid>)");
        Window::Current()->SetContent(root);
        auto grid = root->FindName<GridView>("grid");
        std::vector<std::wstring> clickedTags;
        int itemsMade = 0;
        auto hook = [&] {
            grid->ContainerContentChanging += [&](const Inspectable&, ContainerContentChangingEventArgs& e) {
                // The event is raised for headers as well as items. Items are counted and left at
                // once, because their template has no header button to find.
                if (!e.IsGroupHeader) {
                    ++itemsMade;
                    return;
                }
                auto button = e.ItemContainer->FindName<Button>("headerButton");
                // A failed assertion returns from this handler, not from the test, which is enough
                // to keep the null button from being used below.
                ASSERT_TRUE(button);
                // The tag is bound to the group's title, so the recorded text tells which header
                // was clicked.
                button->Click += [&clickedTags](const Inspectable& sender, RoutedEventArgs&) {
                    clickedTags.push_back(ToDisplayString(std::dynamic_pointer_cast<Button>(sender)->Tag()));
                };
            };
        };
        auto groups = std::make_shared<ObservableVector<Group>>();
        auto recent = std::make_shared<Group>(L"Recent"), pictures = std::make_shared<Group>(L"Pictures");
        for (auto t : {L"r1", L"r2", L"r3"}) recent->items->Append(std::make_shared<Item>(t));
        pictures->items->Append(std::make_shared<Item>(L"p1"));
        groups->Append(recent);
        groups->Append(pictures);
        // The view's source is set after the list was bound to the view; code
        // may hook the list before or after that (a page hooks it after).
        if (hookFirst) hook();
        std::dynamic_pointer_cast<CollectionViewSource>(root->FindResource("groups"))->SetSource(groups);
        if (!hookFirst) hook();
        ASSERT_EQ(grid->ShownItems().size(), 4u);
        grid->UpdateLayout();
        // Four in both rounds: item containers are made by the layout pass above, after both
        // possible places for the hook. The two headers are not in this count.
        EXPECT_EQ(itemsMade, 4);
        auto recentHeader = grid->HeaderFromGroup(recent), picturesHeader = grid->HeaderFromGroup(pictures);
        ASSERT_TRUE(recentHeader && picturesHeader);
        // Header row, two items a row, a new row for the next group's header.
        EXPECT_EQ(recentHeader->LayoutRect(), (Rect{0, 0, 200, 30}));
        // Indices count items and skip headers. With 100 wide items in a width of 200, r1 and r2
        // share the row at 30 and r3 starts the next at 80.
        EXPECT_EQ(grid->ContainerFromIndex(1)->LayoutRect(), (Rect{100, 30, 100, 50}));
        EXPECT_EQ(grid->ContainerFromIndex(2)->LayoutRect(), (Rect{0, 80, 100, 50}));
        // The header of 30 and two rows of 50 put the next one at 130, even though the row of r3
        // is half empty. Its item p1 follows at 130 + 30 = 160.
        EXPECT_EQ(picturesHeader->LayoutRect(), (Rect{0, 130, 200, 30}));
        EXPECT_EQ(grid->ContainerFromIndex(3)->LayoutRect(), (Rect{0, 160, 100, 50}));
        Window::Current()->Tap(picturesHeader->TransformToVisual(nullptr).TransformPoint({5, 5}));
        EXPECT_EQ(clickedTags, std::vector<std::wstring>{L"Pictures"});
        // A group that goes takes its header along; kept headers are not made again.
        groups->RemoveAt(0);
        EXPECT_FALSE(grid->HeaderFromGroup(recent));
        // Compares pointers: the remaining header must be the same object, so the click handler
        // attached to its button stays in place.
        EXPECT_EQ(grid->HeaderFromGroup(pictures), picturesHeader);
        EXPECT_EQ(grid->ShownItems().size(), 1u);
        Window::SetCurrent(nullptr);
    }
}

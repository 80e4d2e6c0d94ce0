/*
 * Exercises property change notification, grouped items and typed resource lookup through small
 * types derived from BindableBase. Item raises changes, TileItem supplies the id that a group
 * takes over, and Source is the type asked for in the lookup.
 */
#include <gtest/gtest.h>

#include "app/Common/BindableBase.h"

namespace {

class Item : public Common::BindableBase {
public:
    void SetTitle(const std::wstring& v) { SetProperty(title_, v, "Title"); }

private:
    std::wstring title_;
};

class Source : public Common::BindableBase {};

class TileItem : public Common::BindableBase {
public:
    explicit TileItem(std::wstring id) : id_(std::move(id)) {}
    const std::wstring& UniqueId() const { return id_; }

private:
    std::wstring id_;
};

TEST(BindableBase, GroupIsAnItemWithItsOwnEmptyList) {
    auto group = std::make_shared<Common::DataGroup<TileItem>>(L"Tools");
    // A second group shows that the item list belongs to each group and is not shared.
    auto other = std::make_shared<Common::DataGroup<TileItem>>(L"Examples");
    EXPECT_EQ(group->UniqueId(), L"Tools");
    ASSERT_TRUE(group->Items());
    EXPECT_EQ(group->Items()->Size(), 0u);
    group->Items()->Append(std::make_shared<TileItem>(L"crop"));
    EXPECT_EQ(group->Items()->Size(), 1u);
    EXPECT_EQ(other->Items()->Size(), 0u);
}

TEST(BindableBase, RaisesOnlyWhenTheValueChanges) {
    auto item = std::make_shared<Item>();
    std::vector<std::string> raised;
    item->PropertyChanged += [&](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
        raised.push_back(e.PropertyName);
    };
    // The title starts out empty, so this raises nothing; a raises, the repeated a does not, and b
    // raises again, which makes two events.
    item->SetTitle(L"");
    item->SetTitle(L"a");
    item->SetTitle(L"a");
    item->SetTitle(L"b");
    EXPECT_EQ(raised, (std::vector<std::string>{"Title", "Title"}));
}

TEST(BindableBase, ResourceLookupReturnsTheOneInstanceOrFails) {
    auto app = std::make_shared<ui::Application>();
    ui::Application::Start(app);
    auto src = std::make_shared<Source>();
    app->Resources()["Source"] = src;
    EXPECT_EQ(Common::GetResourceInstance<Source>("Source"), src);
    EXPECT_EQ(Common::GetResourceInstance<Source>("Source"), Common::GetResourceInstance<Source>("Source"));
    EXPECT_THROW(Common::GetResourceInstance<Source>("Missing"), std::out_of_range);
    app->Resources()["Other"] = std::make_shared<Item>();
    // An entry of another type fails differently from a missing key: std::out_of_range is not a
    // std::runtime_error, so callers can tell them apart.
    EXPECT_THROW(Common::GetResourceInstance<Source>("Other"), std::runtime_error);
    ui::Application::Reset();
}

}  // namespace

/*
 * Exercises event subscriptions, lookups by name and the link from an element to its window. The
 * subscription tests end a token, an event or a handler's owner in different orders and count
 * which handlers still run. The window tests move one small tree between two windows and check
 * that ownership, focus and open popups follow it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/App.h"
#include "platform/ui/Markup.h"

using namespace ui;

TEST(Subscriptions, AHandlerGoesWithItsToken) {
    Event<int> plain;
    RoutedEvent<RoutedEventArgs> routed;
    int seenPlain = 0, seenRouted = 0;
    {
        // The bag is the sole holder of both tokens, so its end at the closing brace removes both
        // handlers.
        EventSubscriptions bag;
        bag += plain.Subscribe([&](int v) { seenPlain += v; });
        bag += routed.Subscribe([&](const Inspectable&, RoutedEventArgs&) { ++seenRouted; });
        plain(2);
        RoutedEventArgs e;
        routed.Invoke(nullptr, e);
        EXPECT_EQ(plain.Count(), 1u);
        EXPECT_EQ(routed.Count(), 1u);
    }
    // Sent after the bag is gone: the sum stays 2 instead of reaching 7.
    plain(5);
    RoutedEventArgs e;
    routed.Invoke(nullptr, e);
    EXPECT_EQ(seenPlain, 2);
    EXPECT_EQ(seenRouted, 1);
    EXPECT_EQ(plain.Count(), 0u);
    EXPECT_EQ(routed.Count(), 0u);

    // Moved tokens keep the handler; Reset ends it.
    EventSubscription moved;
    {
        // The local token ends at the brace, but by then it has been moved from, so its
        // destruction leaves the handler in place.
        auto s = plain.Subscribe([&](int v) { seenPlain += v; });
        moved = std::move(s);
    }
    plain(1);
    EXPECT_EQ(seenPlain, 3);
    moved.Reset();
    plain(1);
    EXPECT_EQ(seenPlain, 3);
}

TEST(Subscriptions, ATokenMayOutliveItsEvent) {
    EventSubscription s;
    {
        // The box and its event end at the brace, while the token outside still refers to them.
        auto text = std::make_shared<TextBox>();
        s = text->TextChanged.Subscribe([](const Inspectable&, TextChangedEventArgs&) {});
    }
    s.Reset();  // nothing left to remove, and no crash
    EXPECT_FALSE(s);
}

TEST(Subscriptions, AWeakHandlerNeitherKeepsNorCallsAGoneOwner) {
    struct Owner {
        int calls = 0;
    };
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    Event<int> ev;
    // The handler gets its owner as an argument. Capturing the shared pointer instead would keep
    // the owner alive, and the watch below would not expire.
    ev += Weakly(owner, [](Owner& o, int) { ++o.calls; });
    ev(1);
    EXPECT_EQ(owner->calls, 1);
    owner.reset();
    EXPECT_TRUE(watch.expired());
    ev(1);  // the owner is gone: nothing runs
}

namespace {
// Builds its content in code, so the name comes from SetName and not from markup.
class NamedPage : public Page {
public:
    NamedPage() {
        auto grid = std::make_shared<Grid>();
        auto text = std::make_shared<TextBlock>();
        text->SetName("title");
        grid->ChildrenCollection().Append(text);
        SetContent(grid);
    }
};
}  // namespace

TEST(Subscriptions, APagesTypedFindNameFailsWithTheName) {
    auto page = std::make_shared<NamedPage>();
    EXPECT_TRUE(page->FindName<TextBlock>("title"));
    EXPECT_TRUE(page->FindName("title"));  // the untyped lookup still answers null for a miss
    EXPECT_FALSE(page->FindName("missing"));
    // Gives the exception's text, or an empty string if nothing was thrown. An empty string
    // contains no quoted name, so a lookup that does not throw fails the checks below.
    auto message = [&](auto f) {
        try {
            f();
        } catch (const std::logic_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(message([&] { page->FindName<TextBlock>("missing"); }).find("\"missing\""), std::string::npos);
    // Here the name exists but belongs to a TextBlock, so it is the type that fails.
    EXPECT_NE(message([&] { page->FindName<Button>("title"); }).find("\"title\""), std::string::npos);
}

TEST(OwnerWindow, ElementsLearnTheirWindowFromTheTree) {
    auto a = std::make_shared<Window>(), b = std::make_shared<Window>();
    auto root = std::make_shared<Grid>();
    auto popup = std::make_shared<Popup>();
    auto box = std::make_shared<TextBox>();
    // The box hangs below the popup and not directly in the grid's children, so its window has to
    // be passed on through the popup.
    popup->SetChild(box);
    root->ChildrenCollection().Append(popup);
    EXPECT_FALSE(box->OwnerWindow());
    EXPECT_FALSE(box->Focus(FocusState::Programmatic));  // outside a window nothing takes focus

    b->SetContent(root);
    EXPECT_EQ(box->OwnerWindow(), b);
    popup->SetIsOpen(true);
    EXPECT_EQ(b->OpenPopups().size(), 1u);
    EXPECT_TRUE(a->OpenPopups().empty());
    EXPECT_TRUE(box->Focus(FocusState::Programmatic));
    EXPECT_EQ(b->FocusedElement(), box);

    // A child added later takes its parent's window; one taken out loses it.
    auto late = std::make_shared<Border>();
    root->ChildrenCollection().Append(late);
    EXPECT_EQ(late->OwnerWindow(), b);
    root->ChildrenCollection().Remove(late);
    EXPECT_FALSE(late->OwnerWindow());

    // An open popup moved into another window registers there.
    b->SetContent(nullptr);
    EXPECT_FALSE(box->OwnerWindow());
    // The popup was not closed; taking the tree out of the window is what ends its registration.
    EXPECT_TRUE(b->OpenPopups().empty());
    a->SetContent(root);
    // IsOpen is not set again: attaching the tree is enough to register the popup that stayed
    // open.
    EXPECT_EQ(a->OpenPopups().size(), 1u);
}

// Editing in a text box as a person does it: the caret where pressed,
// selecting by dragging and with Shift, the editing keys, the clipboard,
// typing over a selection and boxes that take only digits.
#include <gtest/gtest.h>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

using namespace ui;

namespace {

constexpr auto kShift = VirtualKeyModifiers::Shift;
constexpr auto kCtrl = VirtualKeyModifiers::Control;

class TextEditing : public ::testing::Test {
protected:
    void SetUp() override {
        root = MarkupLoader::LoadFromString(R"(<Canvas>
          <TextBox x:Name="box" Canvas.Left="20" Canvas.Top="20" Width="200" Height="40" Text="1030"/>
          <TextBox x:Name="number" Canvas.Left="20" Canvas.Top="80" Width="200" Height="40" InputScope="Number" MaxLength="5"/>
          <TextBox x:Name="fixed" Canvas.Left="20" Canvas.Top="140" Width="200" Height="40" Text="read me" IsReadOnly="True"/>
        </Canvas>)");
        driver.Window()->SetContent(root);
        driver.Window()->UpdateLayout();
        box = root->FindName<TextBox>("box");
    }
    // The window point of a character boundary of the box.
    Point At(const std::shared_ptr<TextBox>& b, int32_t index) const {
        return b->TransformToVisual(nullptr).TransformPoint({b->OffsetOf(index), 20});
    }
    void Key(VirtualKey k, VirtualKeyModifiers m = VirtualKeyModifiers::None) {
        ASSERT_TRUE(driver.PressKey("box", k, m));
    }
    std::wstring Selected() const { return box->SelectedText(); }

    TestDriver driver;
    UIElementPtr root;
    std::shared_ptr<TextBox> box;
};

}  // namespace

TEST_F(TextEditing, APressPlacesTheCaretAtTheNearestBoundary) {
    ASSERT_GT(box->OffsetOf(1), box->OffsetOf(0));
    struct Case {
        double x;  // window x
        int32_t caret;
    } cases[] = {
        {At(box, 2).X + 1, 2},
        {At(box, 3).X - 1, 3},
        {At(box, 0).X - 5, 0},  // before the text
        {At(box, 4).X + 60, 4},  // past its end
        {(At(box, 1).X * 3 + At(box, 2).X) / 4, 1},  // nearer the first of two
    };
    for (const auto& c : cases) {
        driver.Tap({c.x, 40});
        EXPECT_EQ(box->CaretIndex(), c.caret) << c.x;
        EXPECT_EQ(box->SelectionLength(), 0);
        EXPECT_EQ(driver.Window()->FocusedElement(), box);
    }
    // Typing goes in where the caret was put, not at the start.
    driver.Tap({At(box, 2).X, 40});
    ASSERT_TRUE(driver.TypeText("box", L"5"));
    EXPECT_EQ(box->Text(), L"10530");
    EXPECT_EQ(box->CaretIndex(), 3);
}

TEST_F(TextEditing, DraggingAndShiftSelect) {
    driver.Press(At(box, 1));
    driver.Move(At(box, 2));
    driver.Move(At(box, 3));
    driver.Release(At(box, 3));
    EXPECT_EQ(box->SelectionStart(), 1);
    EXPECT_EQ(Selected(), L"03");
    // Dragging backwards selects the same way.
    driver.Press(At(box, 4));
    driver.Move(At(box, 2));
    driver.Release(At(box, 2));
    EXPECT_EQ(Selected(), L"30");
    EXPECT_EQ(box->CaretIndex(), 2);
    // A shifted press extends from where the selection began.
    driver.Window()->SetKeyModifiers(kShift);
    driver.Press(At(box, 0));
    driver.Release(At(box, 0));
    driver.Window()->SetKeyModifiers(VirtualKeyModifiers::None);
    EXPECT_EQ(Selected(), L"1030");

    struct Step {
        VirtualKey key;
        VirtualKeyModifiers mods;
        int32_t start, length, caret;
    } steps[] = {
        {VirtualKey::End, VirtualKeyModifiers::None, 4, 0, 4},
        {VirtualKey::Left, kShift, 3, 1, 3},
        {VirtualKey::Left, kShift, 2, 2, 2},
        {VirtualKey::Right, kShift, 3, 1, 3},
        {VirtualKey::Left, VirtualKeyModifiers::None, 3, 0, 3},  // to the selection's start
        {VirtualKey::Home, kShift, 0, 3, 0},
        {VirtualKey::Right, VirtualKeyModifiers::None, 3, 0, 3},  // to the selection's end
        {VirtualKey::Home, VirtualKeyModifiers::None, 0, 0, 0},
        {VirtualKey::Left, VirtualKeyModifiers::None, 0, 0, 0},  // stays at the start
        {VirtualKey::End, kShift, 0, 4, 4},
        {VirtualKey::Right, VirtualKeyModifiers::None, 4, 0, 4},
        {VirtualKey::Right, VirtualKeyModifiers::None, 4, 0, 4},
        {VirtualKey::A, kCtrl, 0, 4, 4},
    };
    for (const auto& s : steps) {
        Key(s.key, s.mods);
        EXPECT_EQ(box->SelectionStart(), s.start) << static_cast<int>(s.key);
        EXPECT_EQ(box->SelectionLength(), s.length) << static_cast<int>(s.key);
        EXPECT_EQ(box->CaretIndex(), s.caret) << static_cast<int>(s.key);
    }
}

TEST_F(TextEditing, TypingReplacesTheSelection) {
    int changes = 0;
    box->TextChanged += [&](const Inspectable&, TextChangedEventArgs&) { ++changes; };
    driver.Tap({At(box, 4).X, 40});
    Key(VirtualKey::A, kCtrl);
    ASSERT_TRUE(driver.TypeText("box", L"2000"));
    EXPECT_EQ(box->Text(), L"2000");
    EXPECT_EQ(changes, 1);
    // A plain A is no command: the box leaves it to the page.
    int seen = 0;
    box->KeyDown += [&](const Inspectable&, KeyRoutedEventArgs&) { ++seen; };
    Key(VirtualKey::A);
    Key(VirtualKey::Enter);
    EXPECT_EQ(seen, 2);
    // Keys the box uses go no further.
    Key(VirtualKey::Home);
    Key(VirtualKey::Back);
    EXPECT_EQ(seen, 2);
}

TEST_F(TextEditing, BackspaceAndDeleteTakeTheSelectionOrOneCharacter) {
    struct Case {
        int32_t start, length;
        VirtualKey key;
        const wchar_t* text;
        int32_t caret;
    } cases[] = {
        {2, 0, VirtualKey::Back, L"130", 1},
        {2, 0, VirtualKey::Delete, L"100", 2},
        {0, 0, VirtualKey::Back, L"1030", 0},
        {4, 0, VirtualKey::Delete, L"1030", 4},
        {1, 2, VirtualKey::Back, L"10", 1},
        {1, 2, VirtualKey::Delete, L"10", 1},
        {0, 4, VirtualKey::Delete, L"", 0},
    };
    for (const auto& c : cases) {
        box->SetText(L"1030");
        box->Select(c.start, c.length);
        Key(c.key);
        EXPECT_EQ(box->Text(), c.text) << c.start << "+" << c.length;
        EXPECT_EQ(box->CaretIndex(), c.caret) << c.start << "+" << c.length;
    }
}

TEST_F(TextEditing, CutCopyAndPasteGoThroughTheClipboard) {
    box->Select(1, 2);
    Key(VirtualKey::C, kCtrl);
    EXPECT_EQ(Clipboard::GetText(), std::optional<std::wstring>(L"03"));
    EXPECT_EQ(box->Text(), L"1030");
    Key(VirtualKey::X, kCtrl);
    EXPECT_EQ(box->Text(), L"10");
    EXPECT_EQ(box->CaretIndex(), 1);
    Key(VirtualKey::End);
    Key(VirtualKey::V, kCtrl);
    EXPECT_EQ(box->Text(), L"1003");
    // Pasting over a selection replaces it.
    Key(VirtualKey::A, kCtrl);
    Key(VirtualKey::V, kCtrl);
    EXPECT_EQ(box->Text(), L"03");
    // Nothing selected: copying keeps what the clipboard held.
    Key(VirtualKey::Home);
    Key(VirtualKey::C, kCtrl);
    Key(VirtualKey::X, kCtrl);
    EXPECT_EQ(Clipboard::GetText(), std::optional<std::wstring>(L"03"));
    EXPECT_EQ(box->Text(), L"03");

    // A read-only box copies but neither cuts nor takes a paste.
    auto fixed = root->FindName<TextBox>("fixed");
    fixed->Focus(FocusState::Keyboard);
    fixed->Select(0, 4);
    driver.Window()->KeyDown(VirtualKey::X, kCtrl);
    EXPECT_EQ(Clipboard::GetText(), std::optional<std::wstring>(L"read"));
    EXPECT_EQ(fixed->Text(), L"read me");
    Clipboard::SetText(L"other");
    driver.Window()->KeyDown(VirtualKey::V, kCtrl);
    driver.Window()->KeyDown(VirtualKey::Back);
    fixed->TypeText(L"x");
    EXPECT_EQ(fixed->Text(), L"read me");
}

TEST_F(TextEditing, ANumberBoxTakesOnlyDigitsWithinItsLength) {
    auto number = root->FindName<TextBox>("number");
    ASSERT_TRUE(driver.TypeText("number", L"1a2.-3 "));
    EXPECT_EQ(number->Text(), L"123");
    Clipboard::SetText(L"x45678");
    ASSERT_TRUE(driver.PressKey("number", VirtualKey::V, kCtrl));
    // Only what fits of the paste goes in; the caret follows it.
    EXPECT_EQ(number->Text(), L"12345");
    EXPECT_EQ(number->CaretIndex(), 5);
    ASSERT_TRUE(driver.TypeText("number", L"9"));
    EXPECT_EQ(number->Text(), L"12345");
    // Over a selection the new digits fit again.
    number->Select(1, 3);
    ASSERT_TRUE(driver.TypeText("number", L"0"));
    EXPECT_EQ(number->Text(), L"105");
    EXPECT_EQ(number->CaretIndex(), 2);
}

TEST_F(TextEditing, TheSelectionFollowsTextSetByCode) {
    box->SelectAll();
    box->SetText(L"12");
    EXPECT_EQ(box->SelectionStart(), 0);
    EXPECT_EQ(box->SelectionLength(), 2);
    box->Select(5, 3);
    EXPECT_EQ(box->SelectionStart(), 2);
    EXPECT_EQ(box->SelectionLength(), 0);
    box->SetSelectionStart(1);
    EXPECT_EQ(box->CaretIndex(), 1);
}

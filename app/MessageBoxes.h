// The app's question, notice and busy boxes. Each is hosted as the child of
// a popup its page declares, fills the window, keeps the user's answer and
// closes its popup itself; the host reads the answer when the popup closes.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/App.h"

namespace Velmora_ {

// Sizes the control's "rootPanel" to the current window's bounds.
void FitControlToWindow(ui::UIElement& control);
// The element's parent (the hosting popup of a box).
ui::UIElementPtr GetParentElement(const ui::UIElement& element);
// Closes the popup that hosts the box.
void CloseHostPopup(const ui::UIElement& box);

// Store review page of the app's own package.
std::wstring ReviewUri();

class MessageBoxBase : public ui::Page {
public:
    void FitToWindow() { FitControlToWindow(*this); }

protected:
    explicit MessageBoxBase(const std::string& markup);
    void Close() { CloseHostPopup(*this); }
    void OnClick(const std::string& button, std::function<void()> action);
};

// A question with two answers: the first sets the result, the second clears it.
class MessageQuestion : public MessageBoxBase {
public:
    void Accept();
    void Decline();
    bool GetResult() const { return result_; }

protected:
    explicit MessageQuestion(const std::string& markup);

private:
    bool result_ = false;
};

class MessageSave : public MessageQuestion {
public:
    MessageSave();
};

class MessageDeleteAll : public MessageQuestion {
public:
    MessageDeleteAll();
};

class MessageYesNo : public MessageQuestion {
public:
    MessageYesNo();
    void Yes() { Accept(); }
    void No() { Decline(); }
    void SetText(const std::wstring& text);
};

class MessageSimple : public MessageBoxBase {
public:
    MessageSimple();
    void Close() { MessageBoxBase::Close(); }
    void SetText(const std::wstring& text);
};

class MessageCheckInternetAccess : public MessageBoxBase {
public:
    MessageCheckInternetAccess();
    void Close() { MessageBoxBase::Close(); }
};

class MessageWriteReview : public MessageBoxBase {
public:
    MessageWriteReview();
    // Opens the store's review page and ends the invitation.
    void Review();
    // Ends the invitation when "checkBox" is ticked, keeps it otherwise.
    void Later();
};

class InProgressPage : public MessageBoxBase {
public:
    InProgressPage();
};

class FolderInProgressPage : public MessageBoxBase {
public:
    FolderInProgressPage();
    void SetSourcePath(const std::wstring& text);
    void SetDestinationPath(const std::wstring& text);
    // Clears the app's folder-busy flag; the host stops its run.
    void Cancel();
};

// Makes the boxes known to markup under their class names.
void RegisterMessageBoxes();

}  // namespace Velmora_

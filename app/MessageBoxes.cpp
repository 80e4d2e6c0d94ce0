/*
 * Builds the message and busy boxes from their markup, wires their buttons and hands the outcome
 * back. Each constructor loads the markup first, because wiring and sizing look elements up by
 * name. A question stores its answer and then closes its host popup. The review box writes its
 * outcome to AppSettings, and the folder box's cancel button sets a flag on a data source shared
 * through the application's resources.
 */
#include "app/MessageBoxes.h"

#include "app/Common/AppSettings.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Services.h"

#ifndef VELMORA_PACKAGE_FAMILY_NAME
// Used only when the build does not define its own package family name.
#define VELMORA_PACKAGE_FAMILY_NAME "Velmora.PhotoEditor"
#endif

namespace Velmora_ {

// Measures once, so a window resized later needs another call. Without a window or a "rootPanel"
// the size stays as it was.
void FitControlToWindow(ui::UIElement& control) {
    auto window = ui::Window::Current();
    auto root = control.FindName("rootPanel");
    if (!window || !root) return;
    const auto bounds = window->Bounds();
    root->SetWidth(bounds.Width);
    root->SetHeight(bounds.Height);
}

ui::UIElementPtr GetParentElement(const ui::UIElement& element) { return element.Parent(); }

// Looks at the direct parent only. If the box sits inside another element within the popup, the
// cast gives null and nothing closes.
void CloseHostPopup(const ui::UIElement& box) {
    if (auto popup = std::dynamic_pointer_cast<ui::Popup>(GetParentElement(box))) popup->SetIsOpen(false);
}

// Widens the name character by character, which holds for ASCII names; nothing is escaped for the
// URI.
std::wstring ReviewUri() {
    const std::string pfn = VELMORA_PACKAGE_FAMILY_NAME;
    return L"ms-windows-store:REVIEW?PFN=" + std::wstring(pfn.begin(), pfn.end());
}

MessageBoxBase::MessageBoxBase(const std::string& markup) { InitializeComponent(markup); }

// The named button must exist in the loaded markup. The actions passed in this file capture the
// box itself, which has to live as long as its button can be clicked.
void MessageBoxBase::OnClick(const std::string& button, std::function<void()> action) {
    FindName<ui::Button>(button)->Click += [action = std::move(action)](const ui::Inspectable&, ui::RoutedEventArgs&) {
        action();
    };
}

// The markup of every question must name its buttons "firstButton" and "secondButton", whatever
// their captions say.
MessageQuestion::MessageQuestion(const std::string& markup) : MessageBoxBase(markup) {
    OnClick("firstButton", [this] { Accept(); });
    OnClick("secondButton", [this] { Decline(); });
    FitToWindow();
}

// The result is set before closing, because the host reads it once the popup closes. A popup
// closed without either button leaves the previous value, which is false for a new box.
void MessageQuestion::Accept() {
    result_ = true;
    Close();
}

void MessageQuestion::Decline() {
    result_ = false;
    Close();
}

MessageSave::MessageSave() : MessageQuestion("app/MessageSave.xaml") {}

MessageDeleteAll::MessageDeleteAll() : MessageQuestion("app/MessageDeleteAll.xaml") {}

MessageYesNo::MessageYesNo() : MessageQuestion("app/MessageYesNo.xaml") {}

void MessageYesNo::SetText(const std::wstring& text) { FindName<ui::TextBlock>("messageText")->SetText(text); }

MessageSimple::MessageSimple() : MessageBoxBase("app/MessageSimple.xaml") {
    OnClick("closeButton", [this] { Close(); });
    FitToWindow();
}

// "messageText" is a Run in this box but a TextBlock in MessageYesNo, so the two markups are not
// interchangeable.
void MessageSimple::SetText(const std::wstring& text) { FindName<ui::Run>("messageText")->SetText(text); }

MessageCheckInternetAccess::MessageCheckInternetAccess() : MessageBoxBase("app/MessageCheckInternetAccess.xaml") {
    OnClick("closeButton", [this] { Close(); });
    FitToWindow();
    FindName<ui::TextBlock>("messageText")
        ->SetText(ui::GetLocalizedString(L"Resources/sCheckInternetAccess",
                                         L"Please check internet connection and try again."));
}

MessageWriteReview::MessageWriteReview() : MessageBoxBase("app/MessageWriteReview.xaml") {
    OnClick("laterButton", [this] { Later(); });
    OnClick("reviewButton", [this] { Review(); });
    FitToWindow();
}

// A ticked box stores 0, an unticked one 1, and an indeterminate one leaves the setting untouched.
// The lock covers both the change and the save, so no other holder of the lock can alter the
// settings in between.
void MessageWriteReview::Later() {
    auto checked = FindName<ui::CheckBox>("checkBox")->IsChecked();
    if (checked.has_value()) {
        auto& settings = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        settings.SetAskWriteForReview(*checked ? 0 : 1);
        settings.Save();
    }
    Close();
}

// Stores 0 whatever the check box says. The inner scope gives up the settings lock before the
// store is launched and the popup closes.
void MessageWriteReview::Review() {
    {
        auto& settings = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        settings.SetAskWriteForReview(0);
        settings.Save();
    }
    ui::Launcher::LaunchUriAsync(ReviewUri());
    Close();
}

InProgressPage::InProgressPage() : MessageBoxBase("app/InProgressPage.xaml") { FitToWindow(); }

FolderInProgressPage::FolderInProgressPage() : MessageBoxBase("app/FolderInProgressPage.xaml") {
    OnClick("cancelButton", [this] { Cancel(); });
    FitToWindow();
}

void FolderInProgressPage::SetSourcePath(const std::wstring& text) {
    FindName<ui::TextBlock>("currentSourceFilePath")->SetText(text);
}

void FolderInProgressPage::SetDestinationPath(const std::wstring& text) {
    FindName<ui::TextBlock>("currentDestinationFilePath")->SetText(text);
}

// Does not close the box. The flag is set through the bindable property on the shared data source,
// and nothing happens when there is no application, no such resource or one of another type.
void FolderInProgressPage::Cancel() {
    auto app = ui::Application::Current();
    if (!app) return;
    auto it = app->Resources().find("EffectsPageDataSource");
    if (it == app->Resources().end()) return;
    if (auto source = std::dynamic_pointer_cast<ui::BindableBase>(it->second))
        source->SetPropertyValue("IsFolderBusy", ui::Box(false));
}

// Has to run before markup that names these boxes is loaded. Each factory call makes a new box, so
// answers are not shared between hosts.
void RegisterMessageBoxes() {
    ui::MarkupLoader::RegisterType("MessageSave", [] { return std::make_shared<MessageSave>(); });
    ui::MarkupLoader::RegisterType("MessageDeleteAll", [] { return std::make_shared<MessageDeleteAll>(); });
    ui::MarkupLoader::RegisterType("MessageYesNo", [] { return std::make_shared<MessageYesNo>(); });
    ui::MarkupLoader::RegisterType("MessageSimple", [] { return std::make_shared<MessageSimple>(); });
    ui::MarkupLoader::RegisterType("MessageCheckInternetAccess",
                                   [] { return std::make_shared<MessageCheckInternetAccess>(); });
    ui::MarkupLoader::RegisterType("MessageWriteReview", [] { return std::make_shared<MessageWriteReview>(); });
    ui::MarkupLoader::RegisterType("InProgressPage", [] { return std::make_shared<InProgressPage>(); });
    ui::MarkupLoader::RegisterType("FolderInProgressPage", [] { return std::make_shared<FolderInProgressPage>(); });
}

}  // namespace Velmora_

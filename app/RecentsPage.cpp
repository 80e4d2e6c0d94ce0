/*
 * Lists either recent works or examples, depending on the navigation parameter, and opens the
 * chosen one in the main page. OnNavigatedTo fills the list from a shared data source and
 * subscribes to app and window events; OnNavigatedFrom drops those subscriptions. Opening looks
 * the image file up on a worker, then returns to the UI dispatcher, where shown_ decides whether
 * to navigate. Deleting all works goes through a popup, and the deletion itself waits for the
 * popup to close.
 */
#include "app/RecentsPage.h"

#include <cmath>

#include "Data/RecentPageDataSource.h"
#include "app/Common/AppSettings.h"
#include "app/Common/NavigationArgs.h"
#include "app/MessageBoxes.h"
#include "app/Navigation.h"
#include "app/UiAccessors.h"
#include "bridge/AlgorithmW.h"
#include "bridge/RuntimeAccessors.h"
#include "bridge/StorageLocations.h"

namespace Velmora_ {

namespace {

// A failure to get the data source becomes null, so callers test the result and leave the list
// alone instead of failing. It is asked for anew at each use, not stored in the page.
std::shared_ptr<Data::RecentPageDataSource> Recents() {
    try {
        return Data::RecentPageDataSource::GetInstance();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

RecentsPage::RecentsPage() {
    InitializeComponent("app/RecentsPage.xaml");
    title_ = FindName<ui::TextBlock>("titleText");
    list_ = FindName<ui::ListViewBase>("worksList");
    commands_ = FindName<ui::UIElement>("deleteCommands");
    popup_ = FindName<ui::Popup>("messageDeleteAll");
    popupBox_ = FindName<ui::UIElement>("messageDeleteAllWindow");
    // Binds a button to a member function. The inner handler copies the page pointer and action,
    // not this helper, so it stays valid after the constructor returns. Self() would not work
    // here, as no shared_ptr owns the page yet.
    auto on = [this](const char* name, void (RecentsPage::*action)()) {
        FindName<ui::Button>(name)->Click += [this, action](const ui::Inspectable&, ui::RoutedEventArgs&) {
            (this->*action)();
        };
    };
    FindName<ui::Button>("backButton")->Click += [](const ui::Inspectable&, ui::RoutedEventArgs&) {
        Velmora_::NavigateTo(PageNames::StartPage);
    };
    FindName<ui::Button>("openButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        OpenWork(std::dynamic_pointer_cast<Data::RecentsPageDataItem>(list_->SelectedItem()));
    };
    on("deleteButton", &RecentsPage::DeleteSelected);
    on("deleteAllButton", &RecentsPage::DeleteAll);
    list_->ItemClick += [this](const ui::Inspectable&, ui::ItemClickEventArgs& e) {
        OpenWork(std::dynamic_pointer_cast<Data::RecentsPageDataItem>(e.ClickedItem));
    };
    popup_->Opened += [this](const ui::Inspectable&, ui::EventArgs&) { FitControlToWindow(*popupBox_); };
    popup_->Closed += [this](const ui::Inspectable&, ui::EventArgs&) { OnPopupClosed(); };
}

std::shared_ptr<RecentsPage> RecentsPage::Self() { return std::static_pointer_cast<RecentsPage>(shared_from_this()); }

void RecentsPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    shown_ = true;
    {
        auto& settings = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        settings.SetPage(2);
        settings.Save();
    }
    if (auto app = ui::Application::Current()) {
        // The token is kept because OnNavigatedFrom needs it to remove exactly this handler.
        resumingToken_ = app->Resuming += [](const ui::Inspectable&, ui::EventArgs&) {
            if (auto recents = Recents()) recents->UpdateItems();
        };
    }
    if (auto window = ui::Window::Peek()) {
        sizeToken_ = window->SizeChanged += [this](const ui::Inspectable&, ui::WindowSizeChangedEventArgs&) {
            if (popup_->IsOpen()) FitControlToWindow(*popupBox_);
        };
    }
    // A parameter that is absent or of another type casts to null and shows the recent works.
    auto package = std::dynamic_pointer_cast<FileOpenPackage>(e.Parameter);
    examples_ = package && package->IsSample;
    auto recents = Recents();
    if (examples_) {
        title_->SetText(ui::GetLocalizedString(L"Resources/sSamplesTitle", L"Examples"));
        if (recents) list_->SetItemsSource(recents->AllSamples());
        // Examples are opened by a click and cannot be selected, so the hidden delete command has
        // no item to act on.
        list_->SetSelectionMode(ui::ListViewSelectionMode::None);
        commands_->SetVisibility(ui::Visibility::Collapsed);
    } else {
        title_->SetText(ui::GetLocalizedString(L"Resources/sRecentWorksTitle", L"Recent Works"));
        if (recents) list_->SetItemsSource(recents->AllRecent());
        list_->SetSelectionMode(ui::ListViewSelectionMode::Single);
        commands_->SetVisibility(ui::Visibility::Visible);
    }
}

void RecentsPage::OnNavigatedFrom(ui::NavigationEventArgs&) {
    shown_ = false;
    if (auto app = ui::Application::Current()) app->Resuming -= resumingToken_;
    if (auto window = ui::Window::Peek()) window->SizeChanged -= sizeToken_;
}

// Takes what it needs from the item before leaving this thread. self keeps the page alive until
// the posted step has run. A file that is missing or fails to open ends the attempt silently.
void RecentsPage::OpenWork(const std::shared_ptr<Data::RecentsPageDataItem>& item) {
    if (!item) return;
    const bool sample = item->IsSample();
    const std::wstring name = item->Title();  // the work's local image file name
    auto self = Self();
    auto dispatcher = GetUIDispatcher();
    ThreadPoolRunAsync([self, dispatcher, sample, name] {
        std::shared_ptr<platform::StorageFile> file;
        try {
            if (auto found = FindStorageItemByName(sample ? GetSamplesFolder() : GetRecentsFolder(), name))
                file = found->file;
        } catch (const std::exception&) {
            file = nullptr;
        }
        if (!file || !dispatcher) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [self, file, sample] {
            // Checked on the dispatcher, after the search: if the user left the page meanwhile, a
            // late result must not pull them to the main page.
            if (!self->shown_) return;
            auto package = std::make_shared<FileOpenPackage>();
            package->File = file;
            package->IsSample = sample;
            package->IsRecent = !sample;
            Velmora_::NavigateTo(PageNames::MainPage, package);
        });
    });
}

void RecentsPage::DeleteSelected() {
    auto item = std::dynamic_pointer_cast<Data::RecentsPageDataItem>(list_->SelectedItem());
    if (!item) return;
    if (auto recents = Recents()) recents->DeleteRecent(item);
}

void RecentsPage::DeleteAll() {
    auto recents = Recents();
    if (!recents || recents->AllRecent()->Size() == 0) return;
    popup_->SetIsOpen(true);
}

// Runs however the popup was closed; without a positive result nothing is deleted.
void RecentsPage::OnPopupClosed() {
    auto box = std::dynamic_pointer_cast<MessageQuestion>(popupBox_);
    if (!box || !box->GetResult()) return;
    if (auto recents = Recents()) recents->DeleteAllRecents();
}

RecentSettings::RecentSettings() {
    InitializeComponent("app/RecentSettings.xaml");
    auto slider = FindName<ui::Slider>("recentMaxSlider");
    auto& settings = AppSettings::Instance();
    settings.Load();
    {
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        slider->SetValue(static_cast<double>(settings.RecentMaxIndex()));
    }
    // Attached after SetValue so that showing the stored index does not save the settings again.
    // The cast drops a fraction: 1.9 is passed on as 1.
    slider->ValueChanged += [](const ui::Inspectable&, ui::RangeBaseValueChangedEventArgs& e) {
        auto& s = AppSettings::Instance();
        std::lock_guard<std::recursive_mutex> g(s.Lock());
        s.SetRecentMax(static_cast<int32_t>(e.NewValue));
        s.Save();
    };
}

}  // namespace Velmora_

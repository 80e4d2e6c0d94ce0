/*
 * Lets the user see and change the folder that photos are saved to. The picker and the background
 * lookup both deliver their text through a callback. TextSetter makes that callback hold its text
 * block weakly, so an answer that arrives after the flyout is gone is dropped. The chosen folder
 * is kept in the future access list under kOutputPathToken.
 */
#include "app/OutputFlyout.h"

#include "platform/Diagnostics.h"

#include "app/Common/AppSettings.h"
#include "bridge/StorageLocations.h"
#include "operations/FileNames.h"
#include "platform/Threading.h"
#include "platform/ui/Services.h"

namespace Velmora_ {

// Falls back to the name for a folder that has no path; a null folder gives empty text.
std::wstring OutputFolderText(const std::shared_ptr<platform::StorageFolder>& folder) {
    if (!folder) return {};
    const std::wstring path = folder->Path();
    return path.empty() ? folder->Name() : path;
}

void ChooseOutputFolder(std::function<void(const std::wstring&)> show) {
    ui::FolderPicker picker;
    picker.SuggestedStartLocation = ui::PickerLocationId::PicturesLibrary;
    picker.ViewMode = ui::PickerViewMode::Thumbnail;
    morvex::GetOpenFileTypes(picker.FileTypeFilter);
    picker.PickSingleFolderAsync([show = std::move(show)](std::shared_ptr<platform::StorageFolder> folder) {
        // No folder means nothing was picked, so both the kept folder and the text stay.
        if (!folder) return;
        try {
            // Kept before it is shown, so the text changes only once the choice is stored. The
            // fixed token means a new choice replaces the last.
            platform::FutureAccessList()->AddOrReplace(kOutputPathToken, folder->FsPath());
        } catch (const std::exception& e) {
            // Nothing was kept: the output folder stays the one shown before.
            platform::LogDiagnostic(std::string("output folder not kept: ") + e.what());
            platform::PostNotice(L"The chosen output folder could not be kept; photos go to the folder shown.");
            return;
        }
        if (show) show(OutputFolderText(folder));
    });
}

void ShowOutputFolderAsync(std::function<void(const std::wstring&)> show) {
    // Taken on the calling thread, since the pool thread needs it to get back to this window.
    // Without a window the lookup runs but shows nothing.
    auto window = ui::Window::Peek();
    auto dispatcher = window ? window->Dispatcher() : nullptr;
    platform::RunOnThreadPool([dispatcher, show = std::move(show)] {
        FolderPtr folder;
        try {
            folder = GetOutputFolderSync();
        } catch (const std::exception& e) {
            // The text stays as it was; a save reports its own failure to reach the folder.
            platform::LogDiagnostic(std::string("output folder not found: ") + e.what());
        }
        if (!folder || !dispatcher) return;
        const std::wstring text = OutputFolderText(folder);
        // Text blocks belong to the UI thread, so the update is sent there. Here show is called
        // untested and must hold a function.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [show, text] { show(text); });
    });
}

std::function<void(const std::wstring&)> TextSetter(const std::shared_ptr<ui::TextBlock>& text) {
    std::weak_ptr<ui::TextBlock> weak = text;
    return [weak](const std::wstring& value) {
        if (auto t = weak.lock()) t->SetText(value);
    };
}

// The folder text arrives later, when the lookup is done; until then the block shows what the
// markup gave it.
OutputFlyout::OutputFlyout() {
    InitializeComponent("app/OutputFlyout.xaml");
    AppSettings::Instance().Load();
    FindName<ui::Button>("chooseFolderButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        ChooseFolder();
    };
    FindName<ui::Button>("resetFolderButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) {
        ResetFolder();
    };
    ShowOutputFolderAsync(TextSetter(FindName<ui::TextBlock>("folderPath")));
}

void OutputFlyout::ChooseFolder() { ChooseOutputFolder(TextSetter(FindName<ui::TextBlock>("folderPath"))); }

void OutputFlyout::ResetFolder() { ResetOutputFolder(TextSetter(FindName<ui::TextBlock>("folderPath"))); }

}  // namespace Velmora_

/*
 * Puts a panel over the window for the files of a share request and reports how the share ended.
 * The service fetches the files asynchronously, keeps those that exist as regular files and opens
 * a pane in a popup. The pane stays until a save or a path copy succeeds or it is cancelled;
 * Finish then uses up its callback, whose target name becomes a ShareCompleted event, or
 * ShareCanceled when empty. The popup is owned by a state object that pending deliveries share
 * with the service, and it is released through the dispatcher after the pane ends.
 */
#include "platform/host/SharePane.h"

#include <algorithm>

#include "platform/Storage.h"
#include "platform/Text.h"
#include "platform/Threading.h"
#include "platform/host/PickerPage.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Markup.h"
#include "platform/ui/Media.h"

namespace fs = std::filesystem;

namespace ui::host {

namespace {

// The x:Name values are looked up by the constructor, Fit and ShowStatus, and have to change
// together with them. The status line starts collapsed and takes no room until there is an error
// to show.
const char* kMarkup = R"(<UserControl>
  <Grid x:Name="shareRoot" Background="#CC000000">
    <Border x:Name="sharePanel" Background="#FF1E1E1E" BorderBrush="#FF2C2C2C" BorderThickness="1" Padding="12"
            HorizontalAlignment="Center" VerticalAlignment="Center">
      <StackPanel>
        <TextBlock x:Name="shareTitle" FontSize="20" FontWeight="SemiBold" TextTrimming="CharacterEllipsis"/>
        <TextBlock x:Name="shareDescription" FontSize="14" Foreground="#FFB0B0B0" TextWrapping="Wrap" Margin="0,4,0,12"/>
        <Image x:Name="shareThumbnail" Height="180" Stretch="Uniform" Margin="0,0,0,8"/>
        <TextBlock x:Name="shareFileName" FontSize="12" Foreground="#FFB0B0B0" TextTrimming="CharacterEllipsis"
                   Margin="0,0,0,12"/>
        <TextBlock x:Name="shareStatus" FontSize="12" Foreground="#FFFF6B6B" TextWrapping="Wrap" Visibility="Collapsed"
                   Margin="0,0,0,8"/>
        <Grid>
          <Grid.ColumnDefinitions>
            <ColumnDefinition Width="*"/>
            <ColumnDefinition Width="*"/>
            <ColumnDefinition Width="*"/>
          </Grid.ColumnDefinitions>
          <Button x:Name="shareSaveButton" Content="Save a copy" Height="44" HorizontalAlignment="Stretch" Margin="0,0,4,0"/>
          <Button x:Name="shareCopyPathButton" Grid.Column="1" Content="Copy path" Height="44"
                  HorizontalAlignment="Stretch" Margin="4,0,4,0"/>
          <Button x:Name="shareCancelButton" Grid.Column="2" Content="Cancel" Height="44" HorizontalAlignment="Stretch"
                  Margin="4,0,0,0"/>
        </Grid>
      </StackPanel>
    </Border>
  </Grid>
</UserControl>)";

// Twice the 180 units that Fit allows the image in height.
constexpr int kThumbnailSide = 360;

// Falls back to the main dispatcher when there is no window yet or the window has none.
std::shared_ptr<platform::CoreDispatcher> UiDispatcher() {
    if (auto w = Window::Peek())
        if (w->Dispatcher()) return w->Dispatcher();
    return platform::CoreDispatcher::Main();
}

}  // namespace

SharePane::SharePane(DataPackagePropertySet properties, std::vector<StorageFilePtr> files,
                     std::function<void(const std::wstring&)> done)
    : files_(std::move(files)), done_(std::move(done)) {
    MarkupLoader::LoadComponentFromString(*this, kMarkup, "SharePane");
    FindName<TextBlock>("shareTitle")->SetText(properties.Title.empty() ? std::wstring(L"Share") : properties.Title);
    FindName<TextBlock>("shareDescription")->SetText(properties.Description);
    std::wstring names;
    // Joins the names with a comma between them, as in "a.jpg, b.jpg"; the separator is left out
    // while the string is still empty.
    for (const auto& f : files_) names += (names.empty() ? L"" : L", ") + f->Name();
    FindName<TextBlock>("shareFileName")->SetText(names);
    FindName<Button>("shareSaveButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { SaveCopy(); };
    FindName<Button>("shareCopyPathButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { CopyPath(); };
    FindName<Button>("shareCancelButton")->Click += [this](const Inspectable&, RoutedEventArgs&) { Cancel(); };
    // The first file's thumbnail, made off the UI thread.
    if (files_.empty()) return;
    const fs::path first = files_.front()->FsPath();
    // The worker gets a weak image and copies, never the pane itself, so the pane may be destroyed
    // while the file is being decoded.
    std::weak_ptr<Image> image = FindName<Image>("shareThumbnail");
    auto dispatcher = UiDispatcher();
    platform::ThreadPool::Instance().RunAsync([first, image, dispatcher] {
        auto bitmap = ImageThumbnail(first, kThumbnailSide);
        if (!bitmap) return;
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Low, [bitmap, image] {
            if (auto i = image.lock()) i->SetSource(bitmap);
        });
    });
}

void SharePane::Fit(Size window) {
    SetWidth(window.Width);
    SetHeight(window.Height);
    // At most 420 wide, otherwise 16 short of the window on either side: a window 400 wide gives
    // 368. The lower bound keeps a window narrower than 32 from giving a negative width.
    FindName<UIElement>("sharePanel")->SetWidth(std::max(0.0, std::min(420.0, window.Width - 32)));
    // Leaves 300 units for the rest of the panel: a window 400 high gives an image of 100, one of
    // 600 the full 180, and one of 320 the minimum of 60.
    FindName<UIElement>("shareThumbnail")->SetHeight(std::clamp(window.Height - 300, 60.0, 180.0));
}

void SharePane::ShowStatus(const std::wstring& text) {
    auto status = FindName<TextBlock>("shareStatus");
    status->SetText(text);
    status->SetVisibility(text.empty() ? Visibility::Collapsed : Visibility::Visible);
}

void SharePane::SaveCopy() {
    // picking_ stays set from the request until its answer is handled, so repeated clicks do not
    // ask for a second folder.
    if (!done_ || picking_) return;
    picking_ = true;
    PickRequest request;
    request.folder = true;
    std::weak_ptr<void> alive = AliveToken();
    auto dispatcher = UiDispatcher();
    Services::Pickers().PickAsync(request, [this, alive, dispatcher](PickResult r) {
        auto folder = r.folder;
        // The answer is always posted, even when the service replies within PickAsync itself, so
        // it is handled after SaveCopy has returned. The alive token has to be tested before any
        // member is used.
        dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal, [this, alive, folder] {
            if (alive.expired()) return;
            // Cleared for a cancelled pick too, or the button would stay dead. done_ is tested
            // again below because the pane may have ended while the picker was open.
            picking_ = false;
            // No folder: the person stays on the pane.
            if (folder && done_ && SaveInto(folder)) Finish(L"Save a copy");
        });
    });
}

// Copies one file after another and stops at the first exception. If the third of five fails, the
// first two stay in the folder and in saved_, the reason is shown, and the pane remains open for
// another try.
bool SharePane::SaveInto(const StorageFolderPtr& folder) {
    saved_.clear();
    if (!folder) return false;
    try {
        for (const auto& f : files_) {
            auto copy = f->CopyTo(*folder, f->Name(), platform::CreationCollisionOption::GenerateUniqueName);
            // The path is taken from the copy, whose name can differ from the original's when that
            // was already in use.
            saved_.push_back(copy->FsPath());
        }
    } catch (const std::exception& e) {
        ShowStatus(L"The copy could not be saved: " + platform::FromUtf8(e.what()));
        return false;
    }
    return true;
}

void SharePane::CopyPath() {
    if (!done_) return;
    std::wstring paths;
    for (const auto& f : files_) paths += (paths.empty() ? L"" : L"\n") + f->Path();
    Clipboard::SetText(paths);
    // The name has to be non-empty, since an empty target is what reports a cancelled share.
    Finish(L"Copy path");
}

void SharePane::Cancel() { Finish(L""); }

void SharePane::Finish(const std::wstring& target) {
    if (!done_) return;
    // Emptied before the popup closes and the callback runs, so the share is reported once even if
    // either leads back here.
    auto done = std::move(done_);
    done_ = nullptr;
    if (auto popup = std::dynamic_pointer_cast<Popup>(Parent())) popup->SetIsOpen(false);
    // Called through a local and as the last step, because releasing the popup can destroy this
    // pane.
    done(target);
}

void ScreenShareService::Share(const std::shared_ptr<DataRequest>& request) {
    // Only copies the pointer here, so it may be created before the null check; it must be called
    // only when the request has data.
    auto cancel = [request] {
        EventArgs e;
        request->Data->ShareCanceled(request->Data, e);
    };
    if (!request || !request->Failure().empty() || !request->Data ||
        !request->Data->HasFormat(StandardDataFormats::StorageItems)) {
        // Without data there is no object to raise the event on, so the request is dropped
        // silently.
        if (request && request->Data) cancel();
        return;
    }
    // The delivery may come after the service is gone, so it captures the shared state instead of
    // this.
    auto state = state_;
    request->Data->GetStorageItemsAsync([state, request, cancel](std::vector<StorageFilePtr> items) {
        std::vector<StorageFilePtr> files;
        std::error_code ec;
        // A null item, a folder or a file that no longer exists is left out; the error code keeps
        // a failed lookup from throwing.
        for (auto& f : items)
            if (f && fs::is_regular_file(f->FsPath(), ec)) files.push_back(f);
        if (files.empty()) {
            cancel();
            return;
        }
        Show(state, request, std::move(files));
    });
}

void ScreenShareService::Show(const std::shared_ptr<State>& state, const std::shared_ptr<DataRequest>& request,
                              std::vector<StorageFilePtr> files) {
    auto window = state->window.lock();
    auto data = request->Data;
    auto end = [data](const std::wstring& target) {
        if (target.empty()) {
            EventArgs e;
            data->ShareCanceled(data, e);
        } else {
            ShareCompletedEventArgs e{target};
            data->ShareCompleted(data, e);
        }
    };
    // One share at a time: a second one while a pane is shown is cancelled.
    if (auto open = state->current.lock(); !window || (open && !open->IsDone())) {
        end(L"");
        return;
    }
    auto popup = std::make_shared<Popup>();
    // Keeps the popup, and through it the pane, alive after this function returns.
    state->shown = popup;
    std::weak_ptr<State> weakState = state;
    std::weak_ptr<Popup> weakPopup = popup;
    auto dispatcher = window->Dispatcher();
    std::weak_ptr<Window> weakWindow = window;
    // Created empty because the pane's callback needs the token before the subscription exists,
    // and the subscription needs the pane. It is filled in once both are there.
    auto sizeToken = std::make_shared<EventToken>();
    auto pane = std::make_shared<SharePane>(
        data->Properties, std::move(files),
        [end, weakState, weakPopup, dispatcher, weakWindow, sizeToken](const std::wstring& target) {
            if (auto w = weakWindow.lock()) w->SizeChanged -= *sizeToken;
            // Let go once the click that ended it has been handled.
            auto release = [weakState, weakPopup] {
                auto s = weakState.lock();
                // A new share may have stored its own popup between the end of this one and the
                // queued release, so only the popup this pane was shown in is let go.
                if (s && s->shown == weakPopup.lock()) s->shown.reset();
            };
            if (dispatcher)
                dispatcher->RunAsync(platform::CoreDispatcherPriority::Low, release);
            else
                release();
            end(target);
        });
    std::weak_ptr<SharePane> weakPane = pane;
    *sizeToken = window->SizeChanged += [weakPane](const Inspectable&, WindowSizeChangedEventArgs& e) {
        if (auto p = weakPane.lock()) p->Fit(e.NewSize);
    };
    const Rect b = window->Bounds();
    // The first layout; later ones come from the SizeChanged handler above.
    pane->Fit({b.Width, b.Height});
    popup->SetChild(pane);
    state->current = pane;
    popup->SetOwnerWindow(window);
    popup->SetIsOpen(true);
}

}  // namespace ui::host

// Sharing on this desktop: when a share request delivers files, a panel of
// ours over the window shows the title, the description and a thumbnail of
// the first file, and offers to save a copy into a folder the person picks
// or to copy the file's path. Cancel ends the share with nothing done.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"

namespace ui::host {

class SharePane : public UserControl {
public:
    // done runs once, with the target's name, or empty when cancelled.
    SharePane(DataPackagePropertySet properties, std::vector<StorageFilePtr> files,
              std::function<void(const std::wstring& target)> done);
    const std::vector<StorageFilePtr>& Files() const { return files_; }
    // Asks for a folder (the pickers service), then copies the files into
    // it under names not yet taken there ("name (2).ext").
    void SaveCopy();
    // Copies into the folder now; false, with the reason shown, on failure.
    bool SaveInto(const StorageFolderPtr& folder);
    // Puts the files' paths on the clipboard, one a line.
    void CopyPath();
    void Cancel();
    bool IsDone() const { return !done_; }
    // The copies made by the last save.
    const std::vector<std::filesystem::path>& Saved() const { return saved_; }
    // Lays the panel out for the window's size.
    void Fit(Size window);

private:
    void Finish(const std::wstring& target);
    void ShowStatus(const std::wstring& text);

    std::vector<StorageFilePtr> files_;
    std::function<void(const std::wstring&)> done_;
    std::vector<std::filesystem::path> saved_;
    bool picking_ = false;
};

class ScreenShareService : public IShareService {
public:
    explicit ScreenShareService(std::weak_ptr<ui::Window> window) : state_(std::make_shared<State>()) {
        state_->window = std::move(window);
    }
    // Asks the request's data for its files and shows the pane; a request
    // that failed or delivers no file is cancelled at once.
    void Share(const std::shared_ptr<DataRequest>& request) override;
    // The pane on screen now, or null.
    std::shared_ptr<SharePane> Current() const { return state_->current.lock(); }

private:
    // Held by the deliveries still to come, which may outlive the service.
    struct State {
        std::weak_ptr<ui::Window> window;
        std::weak_ptr<SharePane> current;
        // The shown pane's popup, held until the pane ends (the pane holds
        // this state only weakly, so nothing keeps itself alive).
        std::shared_ptr<ui::Popup> shown;
    };
    static void Show(const std::shared_ptr<State>& state, const std::shared_ptr<DataRequest>& request,
                     std::vector<StorageFilePtr> files);
    std::shared_ptr<State> state_;
};

}  // namespace ui::host

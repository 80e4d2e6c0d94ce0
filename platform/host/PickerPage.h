// File and folder pickers on screen: a page of ours over the whole window
// that browses folders and shows the image files as thumbnails. Cancel
// delivers the empty result.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "platform/ui/Controls.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"

namespace ui::host {

class PickerPage : public UserControl {
public:
    PickerPage(PickRequest request, std::function<void(PickResult)> done);
    // Shows the folder's subfolders and the files the request accepts.
    void Browse(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return folder_; }
    // Entries shown, folders first, by name.
    const std::vector<std::filesystem::path>& Entries() const { return entries_; }
    // Opens a folder entry, or picks (single) or selects (multiple) a file entry.
    void Choose(std::size_t index);
    const std::set<std::filesystem::path>& Selected() const { return selected_; }
    void Up();
    // Delivers the selection (the current folder for a folder pick).
    void Accept();
    void Cancel();
    bool IsDone() const { return !done_; }

private:
    bool Accepts(const std::filesystem::path& file) const;
    void Finish(PickResult result);
    void LoadThumbnail(const std::filesystem::path& file, const std::shared_ptr<Image>& image);
    void UpdateOpenButton();

    PickRequest request_;
    std::function<void(PickResult)> done_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> entries_;
    std::set<std::filesystem::path> selected_;
    std::vector<std::shared_ptr<ToggleButton>> toggles_;
    uint64_t generation_ = 0;
};

class ScreenPickerService : public IPickerService {
public:
    explicit ScreenPickerService(std::weak_ptr<ui::Window> window) : window_(std::move(window)) {}
    // A blocking pick cannot be shown: it cancels.
    PickResult Pick(const PickRequest&) override { return {}; }
    void PickAsync(const PickRequest& request, std::function<void(PickResult)> done) override;
    // The picker on screen now, or null.
    std::shared_ptr<PickerPage> Current() const { return current_.lock(); }

private:
    std::weak_ptr<ui::Window> window_;
    std::weak_ptr<PickerPage> current_;
};

}  // namespace ui::host

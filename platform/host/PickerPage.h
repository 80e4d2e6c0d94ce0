// File and folder pickers on screen: a page of ours over the whole window
// that browses folders and shows the image files as thumbnails. Cancel
// delivers the empty result.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "platform/ui/Controls.h"
#include "platform/ui/Media.h"
#include "platform/ui/Services.h"
#include "platform/ui/Window.h"

namespace ui::host {

// The pixels of an image file scaled to fit maxSide (straight alpha); null
// when the file does not decode.
std::shared_ptr<WriteableBitmap> ImageThumbnail(const std::filesystem::path& file, int maxSide);

class PickerPage : public UserControl {
public:
    // Opens in startFolder when it is a folder, else in the pictures folder.
    PickerPage(PickRequest request, std::function<void(PickResult)> done,
               const std::filesystem::path& startFolder = {});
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
    // Where a picker opens before anything was picked (the app's input
    // folder); after a pick it opens where the person last picked from.
    void SetDefaultFolder(std::function<std::filesystem::path()> folder) { defaultFolder_ = std::move(folder); }
    // The folder the next picker opens in.
    std::filesystem::path StartFolder() const;
    // A blocking pick cannot be shown: it cancels.
    PickResult Pick(const PickRequest&) override { return {}; }
    void PickAsync(const PickRequest& request, std::function<void(PickResult)> done) override;
    // The picker on screen now, or null.
    std::shared_ptr<PickerPage> Current() const { return current_.lock(); }

private:
    std::weak_ptr<ui::Window> window_;
    std::weak_ptr<PickerPage> current_;
    std::function<std::filesystem::path()> defaultFolder_;
    std::shared_ptr<std::filesystem::path> lastFolder_ = std::make_shared<std::filesystem::path>();
};

}  // namespace ui::host

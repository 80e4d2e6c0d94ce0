// The first page: tool tiles, the pictures folder's photos, the recent works
// or examples, and a background picture cycled through a few effects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/ContinuationManager.h"
#include "bridge/PixelBuffer.h"
#include "platform/Storage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/App.h"
#include "platform/ui/Items.h"

namespace Velmora_ {

namespace Data {
class StartPageDataItem;
}

// Picks a tile's template from what the tile shows.
class StartItemSelector : public ui::DataTemplateSelector {
public:
    static const ui::TypeInfo& StaticType();
    const ui::TypeInfo& Type() const override { return StaticType(); }
    ui::DataTemplatePtr SelectTemplate(const ui::Inspectable& item, const ui::UIElementPtr& container) override;

    ui::DataTemplatePtr PicframesTemplate, RecentTemplateAnimationFade, RecentTemplate, EmptyTemplate,
        PlaceholderTemplate;
};

// Which template the selector gives a tile: 0 picframes, 1 recent with the
// fade, 2 recent, 3 empty, 4 placeholder.
int StartTemplateIndexFor(const Data::StartPageDataItem& item);

// The background effect cycle: the effect ids in turn, 0 for the photo
// unfiltered; the 1078 entry is skipped without the "seffects3" pack.
inline constexpr std::array<int32_t, 6> kBackgroundCycle{105, 120, 60, 1182, 1078, 0};
// The next entry from the process-wide position, advancing it.
int32_t NextBackgroundEffect(bool seffects3Installed);
void ResetBackgroundCycleForTesting();

// Every file at the top level of the pictures library, as listed.
class PhotoFilesProvider : public ui::Object {
public:
    static std::shared_ptr<PhotoFilesProvider> GetInstance();
    // The listing runs on the pool; done gets it on the UI thread.
    void GetPhotoFilesAsync(std::function<void(std::vector<std::shared_ptr<platform::StorageFile>>)> done);
};

class StartPage : public ui::Page, public IFileOpenPickerContinuable, public IFolderPickerContinuable {
public:
    StartPage();
    ~StartPage() override;

    void OnNavigatedTo(ui::NavigationEventArgs& e) override;
    void OnNavigatedFrom(ui::NavigationEventArgs& e) override;
    void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) override;
    void ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& args) override;

    // What a tap on a tile or a group header does.
    void OnTileClick(const std::shared_ptr<Data::StartPageDataItem>& item);
    void OnGroupHeaderClick(const std::wstring& tag);

    bool IsPicking() const;
    bool ShowsOriginalBackground() const { return showsOriginalBackground_; }
    // The effect of each background frame shown so far (0: unfiltered).
    const std::vector<int32_t>& BackgroundFramesShown() const { return framesShown_; }
    const ui::DispatcherTimerPtr& SlideTimer() const { return slideTimer_; }

private:
    enum class Pick { Photo, Collage, FreeCollage, Mirror, Folder };
    std::shared_ptr<StartPage> Self();
    void ApplyWindowLayout();
    void OpenPicker(Pick pick);
    void ClearPicking();
    void OnSlideTimerTick();
    void RenderNextBackgroundFrame();
    void ShowBackgroundFrame(std::shared_ptr<PixelBuffer> frame, int32_t effect);
    void SetItemSelector(const std::string& key);
    void SetBusy(bool busy);
    // Opens the notice box with the notices queued so far, if any.
    void ShowNotices();
    // Looks name up in folder on the pool; opens it in the editor when found.
    void OpenFoundFile(std::function<std::shared_ptr<platform::StorageFolder>()> folder, std::wstring name,
                       bool isSample, bool isRecent);
    void WireList(const std::shared_ptr<ui::ListViewBase>& list);

    bool pickingCollage_ = false, pickingFreeCollage_ = false, pickingMirror_ = false, pickingFolder_ = false,
         pickingPhoto_ = false;
    std::mutex backgroundLock_;
    PixelBuffer backgroundImage_;
    bool showsOriginalBackground_ = true;
    bool animatedTemplates_ = true;
    bool shown_ = false;
    ui::DispatcherTimerPtr slideTimer_;
    ui::EventToken sizeToken_, tickToken_;
    std::vector<int32_t> framesShown_;
};

}  // namespace Velmora_

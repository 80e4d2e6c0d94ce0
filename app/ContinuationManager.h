// Hands picker results that arrive as an activation to the page that asked.
#pragma once

#include <memory>

#include "platform/ui/App.h"

namespace Velmora_ {

class IFileOpenPickerContinuable {
public:
    virtual ~IFileOpenPickerContinuable() = default;
    virtual void ContinueFileOpenPicker(ui::FileOpenPickerContinuationEventArgs& args) = 0;
};

class IFolderPickerContinuable {
public:
    virtual ~IFolderPickerContinuable() = default;
    virtual void ContinueFolderPicker(ui::FolderPickerContinuationEventArgs& args) = 0;
};

class ContinuationManager {
public:
    // File-open continuations go to a current page that takes files, folder
    // continuations to one that takes folders; anything else is dropped.
    void Continue(ui::IActivatedEventArgs& args, const ui::FramePtr& rootFrame);
    ui::IActivatedEventArgs* Arguments() const { return args_; }

private:
    ui::IActivatedEventArgs* args_ = nullptr;
};

}  // namespace Velmora_

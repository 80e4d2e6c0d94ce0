/*
 * Routes an activation to the frame's current page when that page implements the interface
 * matching the activation's kind.
 */
#include "app/ContinuationManager.h"

namespace Velmora_ {

void ContinuationManager::Continue(ui::IActivatedEventArgs& args, const ui::FramePtr& rootFrame) {
    // Stored before the checks, so Arguments() reports an activation that no page took as well.
    // The pointer does not own the arguments; the caller's object has to outlive its use.
    args_ = &args;
    if (!rootFrame) return;
    auto page = rootFrame->CurrentPage();
    if (!page) return;
    switch (args.Kind()) {
        case ui::ActivationKind::PickFileContinuation:
            // Both the page and the arguments must have the matching type, otherwise nothing is
            // called.
            if (auto target = std::dynamic_pointer_cast<IFileOpenPickerContinuable>(page))
                if (auto* a = dynamic_cast<ui::FileOpenPickerContinuationEventArgs*>(&args))
                    target->ContinueFileOpenPicker(*a);
            break;
        case ui::ActivationKind::PickFolderContinuation:
            if (auto target = std::dynamic_pointer_cast<IFolderPickerContinuable>(page))
                if (auto* a = dynamic_cast<ui::FolderPickerContinuationEventArgs*>(&args))
                    target->ContinueFolderPicker(*a);
            break;
        default:
            break;
    }
}

}  // namespace Velmora_

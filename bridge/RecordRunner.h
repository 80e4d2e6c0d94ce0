// Replays operation records over an image through the tool wrappers, with
// every geometric value rescaled from the size the record was made on.
#pragma once

#include <string>

#include "bridge/ToolWrappers.h"
#include "operations/ActionSet.h"
#include "operations/OperationHistory.h"

namespace Velmora_ {

// Applies record to image through its wrapper on the calling thread. Types
// without a wrapper do nothing (handler not called). Wrapper failures
// propagate.
void RunOperation(const DispatcherPtr& page, morvex::OperationPtr record, PixelBuffer* image, IOnCompleteHandler* handler);

// As RunOperation, returning once the record is applied. With a page, the
// renderer-drawn types run on the page's dispatcher while this thread waits;
// a failure there is rethrown here, and a dispatcher that no longer runs
// work fails the record instead of leaving the wait open.
void RunOperationSync(const DispatcherPtr& page, PixelBuffer* image, morvex::OperationPtr record,
                      IOnCompleteHandler* handler);

// Applies clones of the history's records from its first to its current index.
void RunOperationsSync(const DispatcherPtr& page, PixelBuffer* image, const morvex::OperationHistory& history);

// The rectangle a crop record asks of an image `width` wide: the stored one
// scaled from the width the record was made on.
morvex::IntRect CropRectFor(const morvex::CropParams& crop, int32_t width);

// Whether RunOperationSync with a page moves records of this type to the
// page's dispatcher.
bool IsRendererDrawnType(int32_t type);

// An action set applied to an image, record after record.
class ActionSetAlgorithm : public morvex::ActionSetAlgorithm {
public:
    ActionSetAlgorithm(DispatcherPtr page, std::wstring xml, PixelBuffer* image)
        : page(std::move(page)), xml(std::move(xml)), image(image) {}
    virtual ~ActionSetAlgorithm() = default;
    // Throws morvex::XmlError when the text is not well-formed; nothing is
    // applied then.
    virtual void Run();

    DispatcherPtr page;
    std::wstring xml;
    PixelBuffer* image;
};

}  // namespace Velmora_

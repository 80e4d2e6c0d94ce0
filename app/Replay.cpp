/*
 * Runs a history's records in order over one buffer, then reports completion to the handler, even
 * when there were no records to run.
 */
#include "app/Replay.h"

#include "bridge/RecordRunner.h"

namespace Velmora_ {

void ReplayOperations(const PagePtr& dispatcher, PixelBuffer* image, IOnCompleteHandler* handler,
                      const morvex::OperationHistory& history) {
    morvex::OperationList records;
    history.GetOperationsFromFirst(records);
    for (auto& record : records) RunOperationSync(dispatcher, image, record, nullptr);
    if (handler) handler->OnComplete();
}

}  // namespace Velmora_

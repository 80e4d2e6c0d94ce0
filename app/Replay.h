// Replays a history over a buffer on the calling thread.
#pragma once

#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "bridge/ToolWrappers.h"
#include "operations/OperationHistory.h"

namespace Velmora_ {

// Applies clones of the history's records from its first to its current
// index over image, each through RunOperationSync with the dispatcher, then
// calls handler (when given).
void ReplayOperations(const PagePtr& dispatcher, PixelBuffer* image, IOnCompleteHandler* handler,
                      const morvex::OperationHistory& history);

}  // namespace Velmora_

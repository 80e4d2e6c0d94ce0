// The records at the head of an edit list that only cut, turn or mirror the
// photo, folded with its EXIF orientation into one placement of the decoded
// frame: the photo is then decoded straight into its cut and turned form,
// without a second full copy.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bridge/Codecs.h"
#include "operations/Operation.h"

namespace Velmora_ {

struct LeadingGeometry {
    codecs::Placement placement;
    std::size_t records = 0;  // leading records the placement stands for
};

// For a decoded frame of w x h under the EXIF orientation (1..8; others
// leave it as stored): the placement that turns it upright and then applies
// the leading crops and whole quarter turns and mirrors of records exactly
// as replaying them would. Folding stops at the first other record.
LeadingGeometry FoldLeadingGeometry(const morvex::OperationList& records, int32_t orientation, int32_t w, int32_t h);

// Whether every record is a crop or a turn, so that decoding may take them
// all (it does unless a turn is not made of whole quarter turns).
bool OnlyCutsAndTurns(const morvex::OperationList& records);

}  // namespace Velmora_

// What the applicability test of a history asks about installed content.
#pragma once

#include <cstdint>
#include <string>

namespace morvex {

// The catalogs implement this. The defaults answer as empty catalogs would.
class IInstalledContent {
public:
    virtual ~IInstalledContent() = default;

    // Whether an effect, filter, sketch, frame or design id is listed; -13 always is.
    virtual bool IsKnownEffectId(int32_t id) const { return id == -13; }

    // Availability flag of the first shape whose path contains filePath; a
    // path that no shape matches counts as available.
    virtual bool HasStickerShape(const std::wstring& filePath) const {
        (void)filePath;
        return true;
    }
};

// Shared instance with the empty-catalog answers.
const IInstalledContent& NoInstalledContent();

}  // namespace morvex

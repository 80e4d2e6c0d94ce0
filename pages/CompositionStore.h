// The collage or mirror composition kept on disk while it changes, so that
// a relaunch after the process was killed shows it as it was.
//
// The store is "Compositions/composition.txt" in the local folder (a text of
// "key value" lines, numbers in the classic locale), with the picture of a
// background picked from a file beside it as "background.png". Both are
// written to a temporary file and renamed into place.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Common/AppState.h"
#include "bridge/PixelBuffer.h"

namespace Velmora_ {

enum class CompositionKind { Collage, Mirror };

// What is kept of one slot: its photo's file and how the user placed it. The
// cell box is that of a free-collage photo (left, top, width, height, z-index).
struct StoredSlot {
    std::wstring source;
    double scale = 1.0, panX = 0, panY = 0, rotation = 0;
    double left = 0, top = 0, width = 0, height = 0;
    int32_t z = 0;
};

struct StoredComposition {
    CompositionKind kind = CompositionKind::Collage;
    // The settings and template of the composition; its slots and
    // background picture stay empty here (they come from the files).
    CollageState settings;
    std::array<StoredSlot, kCollageSlotCount> slots;
    // The background picture came from a file and is kept beside the store.
    bool ownBackground = false;
};

// Stores larger than these are refused unread.
inline constexpr std::uintmax_t kMaxCompositionBytes = 1u << 20;
inline constexpr std::uintmax_t kMaxBackgroundBytes = 64u << 20;

std::filesystem::path CompositionFolder();

// Writes the composition, and the background picture when one is given;
// false with a reason when it cannot be written (the previous store then
// stays whole).
bool SaveComposition(const StoredComposition& composition, const PixelBuffer* picture, std::string* reason);
// Reads the store; nullopt with a reason when there is none, it is too
// large or it does not parse.
std::optional<StoredComposition> LoadComposition(std::string* reason);
// Reads the kept background picture; false when there is none or it is not
// a picture.
bool LoadStoredBackground(PixelBuffer& out);
// Drops the store (the composition was abandoned).
void ForgetComposition();

// The page that shows a stored composition, empty when none can be read.
std::string StoredCompositionPage();

// The composition the page shows: the slots' files and poses, a free
// photo's box from its cell element.
StoredComposition CaptureComposition(CompositionKind kind);
// Stores the shown composition once the current handler has returned
// (changes of one pass are stored once). A failed store is reported once
// on the diagnostic output; the page goes on.
void NoteCompositionChanged(CompositionKind kind);
// Takes the stored settings and template into the state (slots untouched).
void TakeStoredSettings(CollageState& c, const CollageState& stored);

}  // namespace Velmora_

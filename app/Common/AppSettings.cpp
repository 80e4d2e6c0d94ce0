/*
 * Holds the settings in memory behind one recursive lock and moves them to and from the local
 * settings container as strings. Getters and setters take the lock and load the stored values on
 * first use; setters change memory only, and Save writes all keys together. For format, quality,
 * resolution and recent count the table index is what gets stored, and the Apply methods derive
 * the working value from it on loading and on setting.
 */
#include "app/Common/AppSettings.h"

#include <map>
#include <optional>

#include "operations/TextUtils.h"
#include "bridge/RuntimeAccessors.h"
#include "platform/Diagnostics.h"
#include "platform/Storage.h"
#include "platform/Text.h"

namespace Velmora_ {

namespace {

std::shared_ptr<platform::ApplicationDataContainer> Store() {
    return GetCurrentApplicationData().LocalSettings();
}

// A stored non-empty value as an integer; nothing for a missing or empty one.
std::optional<int32_t> ReadInt(platform::ApplicationDataContainer& store, const wchar_t* key) {
    // Returning nothing lets Load keep the default for that setting.
    auto v = store.Lookup(key);
    if (!v || v->empty()) return std::nullopt;
    return morvex::WideTextToInt(*v);
}

}  // namespace

AppSettings& AppSettings::Instance() {
    static AppSettings instance;
    return instance;
}

// Each index here must agree with its value in the Apply tables, because Load skips missing keys:
// quality index 2 goes with 1.0, dpi index 2 with -1, recent index 0 with 25.
void AppSettings::Defaults() {
    version_ = L"1.0";
    page_ = 0;
    quality_ = 1.0f;
    dpi_ = -1;
    encoderId_ = platform::BitmapEncoder::JpegEncoderId;
    recentMaxIndex_ = 0;
    formatIndex_ = 0;
    qualityIndex_ = 2;
    dpiIndex_ = 2;
    recentMax_ = 25;
    saveCount_ = 0;
    askWriteForReview_ = 1;
    showExamples_ = true;
    enableAnimations_ = true;
    // Clearing this makes the next getter or setter after ResetForTesting read the container
    // again.
    isLoaded_ = false;
    loading_ = false;
    failureReported_ = false;
    lastSaveError_.clear();
}

void AppSettings::ResetForTesting() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    Defaults();
}

// The index is stored before the lookup, so an unknown one is kept and saved too: 7 after 1 leaves
// formatIndex_ at 7 and the PNG encoder in force.
void AppSettings::ApplyFormat(int32_t index) {
    formatIndex_ = index;
    switch (index) {
        case 0: encoderId_ = platform::BitmapEncoder::JpegEncoderId; break;
        case 1: encoderId_ = platform::BitmapEncoder::PngEncoderId; break;
        case 2: encoderId_ = platform::BitmapEncoder::TiffEncoderId; break;
        case 3: encoderId_ = platform::BitmapEncoder::BmpEncoderId; break;
        default: break;
    }
}

void AppSettings::ApplyQuality(int32_t index) {
    qualityIndex_ = index;
    switch (index) {
        case 0: quality_ = 0.85f; break;
        case 1: quality_ = 0.9f; break;
        case 2: quality_ = 1.0f; break;
        default: break;
    }
}

void AppSettings::ApplyDpi(int32_t index) {
    dpiIndex_ = index;
    switch (index) {
        case 0: dpi_ = 72; break;
        case 1: dpi_ = 300; break;
        case 2: dpi_ = -1; break;
        default: break;
    }
}

void AppSettings::ApplyRecentMax(int32_t index) {
    recentMaxIndex_ = index;
    switch (index) {
        case 0: recentMax_ = 25; break;
        case 1: recentMax_ = 50; break;
        case 2: recentMax_ = 100; break;
        default: break;
    }
}

// The lock makes other threads wait for a load in progress; loading_ stops a nested call on the
// same thread, which the recursive lock would let through.
void AppSettings::Load() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (isLoaded_ || loading_) return;
    loading_ = true;
    auto store = Store();
    if (auto v = store->Lookup(L"version"); v && !v->empty()) version_ = *v;
    if (auto v = ReadInt(*store, L"format")) ApplyFormat(*v);
    // The stored number is a table index, not the quality itself: "1" gives 0.9.
    if (auto v = ReadInt(*store, L"quality")) ApplyQuality(*v);
    if (auto v = ReadInt(*store, L"dpi")) ApplyDpi(*v);
    if (auto v = ReadInt(*store, L"page")) page_ = *v;
    if (auto v = ReadInt(*store, L"recentMax")) ApplyRecentMax(*v);
    if (auto v = ReadInt(*store, L"saveCount")) saveCount_ = *v;
    if (auto v = ReadInt(*store, L"askWriteForReview")) askWriteForReview_ = *v;
    // Only 1 counts as true; any other stored number turns the setting off.
    if (auto v = ReadInt(*store, L"ssShowExamples")) showExamples_ = *v == 1;
    if (auto v = ReadInt(*store, L"ssEnableAnimations")) enableAnimations_ = *v == 1;
    loading_ = false;
    // Set last, once every key has been read.
    isLoaded_ = true;
}

void AppSettings::EnsureLoaded() {
    // Callers already hold lock_, which guards this test; Load then locks it a second time, so the
    // mutex has to be recursive.
    if (!isLoaded_) Load();
}

bool AppSettings::Save() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    EnsureLoaded();
    using morvex::FormatInt;
    // The version is written as a constant, whatever Load read. The derived quality, dpi, encoder
    // and recent count are left out, as their indexes restore them.
    const std::map<std::wstring, std::wstring> values = {
        {L"version", L"1.0"},
        {L"format", FormatInt(formatIndex_)},
        {L"quality", FormatInt(qualityIndex_)},
        {L"dpi", FormatInt(dpiIndex_)},
        {L"page", FormatInt(page_)},
        {L"recentMax", FormatInt(recentMaxIndex_)},
        {L"saveCount", FormatInt(saveCount_)},
        {L"askWriteForReview", FormatInt(askWriteForReview_)},
        {L"ssShowExamples", showExamples_ ? L"1" : L"0"},
        {L"ssEnableAnimations", enableAnimations_ ? L"1" : L"0"},
    };
    try {
        // Everything that may throw on writing stays inside the try; the catch turns a failure
        // into a stored reason and a false result.
        Store()->InsertAll(values);
        lastSaveError_.clear();
        return true;
    } catch (const std::exception& e) {
        lastSaveError_ = e.what();
    }
    // Later failures still update lastSaveError_ and return false, but the user isn't told again,
    // even if a save succeeded in between.
    if (!failureReported_) {
        failureReported_ = true;
        platform::LogDiagnostic("settings not saved: " + lastSaveError_);
        platform::PostNotice(L"Your settings could not be saved (" + platform::FromUtf8(lastSaveError_) +
                             L"). They stay in force until the app is closed.");
    }
    return false;
}

std::string AppSettings::LastSaveError() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    return lastSaveError_;
}

// Returns a copy made under the lock, so a caller's string or Guid isn't affected by a later
// setter.
#define VELMORA_SETTING_GETTER(Type, Name, member) \
    Type AppSettings::Name() {                     \
        std::lock_guard<std::recursive_mutex> g(lock_); \
        EnsureLoaded();                            \
        return member;                             \
    }

VELMORA_SETTING_GETTER(std::wstring, Version, version_)
VELMORA_SETTING_GETTER(int32_t, Page, page_)
VELMORA_SETTING_GETTER(float, Quality, quality_)
VELMORA_SETTING_GETTER(int32_t, Dpi, dpi_)
VELMORA_SETTING_GETTER(platform::Guid, EncoderId, encoderId_)
VELMORA_SETTING_GETTER(int32_t, RecentMaxIndex, recentMaxIndex_)
VELMORA_SETTING_GETTER(int32_t, FormatIndex, formatIndex_)
VELMORA_SETTING_GETTER(int32_t, QualityIndex, qualityIndex_)
VELMORA_SETTING_GETTER(int32_t, DpiIndex, dpiIndex_)
VELMORA_SETTING_GETTER(int32_t, RecentMax, recentMax_)
VELMORA_SETTING_GETTER(int32_t, SaveCount, saveCount_)
VELMORA_SETTING_GETTER(int32_t, AskWriteForReview, askWriteForReview_)
VELMORA_SETTING_GETTER(bool, GetShowExamples, showExamples_)
VELMORA_SETTING_GETTER(bool, GetEnableAnimations, enableAnimations_)
#undef VELMORA_SETTING_GETTER

bool AppSettings::IsLoaded() {
    // Reports without loading, unlike the getters above.
    std::lock_guard<std::recursive_mutex> g(lock_);
    return isLoaded_;
}

// Loading comes first because a Load running later would replace the value just set with the
// stored one. The body refers to the parameter by the name value.
#define VELMORA_SETTING_SETTER(Name, body)         \
    void AppSettings::Name(int32_t value) {        \
        std::lock_guard<std::recursive_mutex> g(lock_); \
        EnsureLoaded();                            \
        body;                                      \
    }

VELMORA_SETTING_SETTER(SetPage, page_ = value)
VELMORA_SETTING_SETTER(SetFormat, ApplyFormat(value))
VELMORA_SETTING_SETTER(SetQuality, ApplyQuality(value))
VELMORA_SETTING_SETTER(SetDpi, ApplyDpi(value))
VELMORA_SETTING_SETTER(SetRecentMax, ApplyRecentMax(value))
VELMORA_SETTING_SETTER(SetSaveCount, saveCount_ = value)
VELMORA_SETTING_SETTER(SetAskWriteForReview, askWriteForReview_ = value)
#undef VELMORA_SETTING_SETTER

}  // namespace Velmora_

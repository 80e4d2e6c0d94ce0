// The settings singleton, kept as strings in the local settings container.
// The stored values are read once per process; every accessor reads them
// first when that has not happened yet, so nothing is written over stored
// values that were never read.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/Imaging.h"

namespace Velmora_ {

class AppSettings {
public:
    static AppSettings& Instance();

    // Reads every key once per process; later calls do nothing.
    void Load();
    // Writes every key (after loading, when nothing was loaded yet). Never
    // throws: on failure the values stay in force in memory, the first
    // failure of the process is logged and posted as a notice, and the
    // result is false.
    bool Save();
    // The reason of the last failed save; empty after a good one.
    std::string LastSaveError();

    // Re-entrant lock for callers that combine several steps.
    std::recursive_mutex& Lock() { return lock_; }

    std::wstring Version();
    int32_t Page();
    float Quality();
    int32_t Dpi();  // -1: the photo's own resolution
    platform::Guid EncoderId();
    int32_t RecentMaxIndex();
    int32_t FormatIndex();
    int32_t QualityIndex();
    int32_t DpiIndex();
    int32_t RecentMax();
    int32_t SaveCount();
    int32_t AskWriteForReview();
    bool GetShowExamples();
    bool GetEnableAnimations();
    bool IsLoaded();

    // Setters store the value; the caller then saves. An index outside a
    // table is kept while the value it maps to stays unchanged.
    void SetPage(int32_t page);
    void SetFormat(int32_t index);
    void SetQuality(int32_t index);
    void SetDpi(int32_t index);
    void SetRecentMax(int32_t index);
    void SetSaveCount(int32_t count);
    void SetAskWriteForReview(int32_t value);

    // Forgets everything read or set, as a new process would.
    void ResetForTesting();

private:
    AppSettings() { Defaults(); }
    void Defaults();
    void EnsureLoaded();
    void ApplyFormat(int32_t index);
    void ApplyQuality(int32_t index);
    void ApplyDpi(int32_t index);
    void ApplyRecentMax(int32_t index);

    std::recursive_mutex lock_;
    std::wstring version_;
    int32_t page_ = 0;
    float quality_ = 1.0f;
    int32_t dpi_ = -1;
    platform::Guid encoderId_;
    int32_t recentMaxIndex_ = 0;
    int32_t formatIndex_ = 0;
    int32_t qualityIndex_ = 2;
    int32_t dpiIndex_ = 2;
    int32_t recentMax_ = 25;
    int32_t saveCount_ = 0;
    int32_t askWriteForReview_ = 1;
    bool showExamples_ = true;
    bool enableAnimations_ = true;
    bool isLoaded_ = false;
    bool loading_ = false;
    bool failureReported_ = false;
    std::string lastSaveError_;
};

}  // namespace Velmora_

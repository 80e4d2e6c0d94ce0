// The data sources that show pack groups (effects, brushes, texts,
// stickers) register here by pack kind; a pack's installation tells them of
// its progress, its installation and its failure, on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Data {

class IPackGroupListener {
public:
    virtual ~IPackGroupListener() = default;
    // Transfer, then split, progress in whole percent: the pack's group shows
    // PackProgressText and ProgressVisible.
    virtual void ShowPackProgress(const std::wstring& key, int percent) = 0;
    // The pack is installed and its library catalog rebuilt: mark the pack's
    // group installed, then append its items.
    virtual void ShowPackInstalled(const std::wstring& key) = 0;
    // The download or installation failed: hide the progress and offer the
    // pack again.
    virtual void ShowPackFailed(const std::wstring& key) = 0;
};

// The kind that decides which sources show a pack: the first of the effect,
// frame, picture-in-picture, texture, background, font and sticker tests
// that holds (a morvex::AddonPackKind value); -1 for any other key.
int32_t PackListKindOf(const std::string& key);

void RegisterPackGroupListener(int32_t kind, std::shared_ptr<IPackGroupListener> listener);
void UnregisterPackGroupListener(const IPackGroupListener* listener);
// The listeners of the kind, in registration order.
std::vector<std::shared_ptr<IPackGroupListener>> PackGroupListeners(int32_t kind);

// The percent and "%": the effects page's groups put a blank before it
// ("40 %"), the brush, sticker and text pages' groups none ("40%").
std::wstring PackProgressText(int percent, bool blankBeforeSign);

}  // namespace Data

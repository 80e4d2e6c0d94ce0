/*
 * Keeps one process-wide list of listeners with their pack kinds, and answers which kind a pack
 * key belongs to. Every access to the list is made under the registry's mutex, while the listeners
 * themselves are called by whoever asked for them, outside that lock.
 */
#include "Data/PackListeners.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "content/AddonsMgr.h"

namespace Data {

namespace {

struct Registry {
    // Not recursive, so no listener may be called while it is held: one that registered or
    // unregistered in response would deadlock.
    std::mutex mutex;
    // Shared ownership keeps a listener alive until it is unregistered.
    std::vector<std::pair<int32_t, std::shared_ptr<IPackGroupListener>>> listeners;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

int32_t PackListKindOf(const std::string& key) {
    morvex::CAddonsMgr& mgr = morvex::CAddonsMgr::GetInstance();
    if (mgr.IsEffectPack(key)) return morvex::kAddonEffects;
    if (mgr.IsFramePack(key)) return morvex::kAddonFrames;
    if (mgr.IsPipPack(key)) return morvex::kAddonPip;
    if (mgr.IsTexturePack(key)) return morvex::kAddonTextures;
    if (mgr.IsBackgroundPack(key)) return morvex::kAddonBackgrounds;
    if (mgr.IsFontPack(key)) return morvex::kAddonFonts;
    if (mgr.IsStickerPack(key)) return morvex::kAddonStickers;
    return -1;
}

void RegisterPackGroupListener(int32_t kind, std::shared_ptr<IPackGroupListener> listener) {
    if (!listener) return;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    r.listeners.emplace_back(kind, std::move(listener));
}

// Compares by address and removes every entry of the listener, whatever kinds it was registered
// under.
void UnregisterPackGroupListener(const IPackGroupListener* listener) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    std::erase_if(r.listeners, [listener](const auto& entry) { return entry.second.get() == listener; });
}

std::vector<std::shared_ptr<IPackGroupListener>> PackGroupListeners(int32_t kind) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.mutex);
    // The caller gets its own copy, so a listener unregistered meanwhile stays alive and may still
    // be notified once more.
    std::vector<std::shared_ptr<IPackGroupListener>> out;
    for (const auto& [k, listener] : r.listeners)
        if (k == kind) out.push_back(listener);
    return out;
}

std::wstring PackProgressText(int percent, bool blankBeforeSign) {
    return std::to_wstring(percent) + (blankBeforeSign ? L" %" : L"%");
}

}  // namespace Data

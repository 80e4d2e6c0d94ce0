// For the benchmarks that run the app's pages.
#pragma once

#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "bridge/RecentsStore.h"
#include "platform/ui/Markup.h"

namespace bench {

// The app's settings, state, recents and page table as at start-up.
inline void ResetApp() {
    Velmora_::AppSettings::Instance().ResetForTesting();
    Velmora_::AppState::Instance().ResetForTesting();
    Velmora_::RecentsStore::Instance().ResetForTesting();
    Velmora_::App::ResetForTesting();
    ui::PageRegistry::Clear();
}

}  // namespace bench

// The data sources keep their one instance for the process; tests that
// launch the app again start them with empty lists.
#pragma once

#include "Data/RecentPageDataSource.h"
#include "Data/StartPageDataSource.h"

namespace apptest {

inline void EmptyKeptDataSources() {
    try {
        Velmora_::Data::StartPageDataSource::GetInstance()->AllItems()->Clear();
        auto recents = Velmora_::Data::RecentPageDataSource::GetInstance();
        recents->AllRecent()->Clear();
        recents->AllSamples()->Clear();
    } catch (const std::exception&) {
        // None made yet in this process.
    }
}

}  // namespace apptest

// The catalog data sources at start-up: made and kept as application
// resources, loaded on the pool, and told of pack installations.
#pragma once

#include <memory>

#include "app/App.h"

namespace Data {
class IPackGroupListener;
}

namespace Velmora_ {

// What start-up does with the nine data sources of Data/.
CatalogStartup DataSourceStartup();

// Puts each data source among the application's resources under its markup
// key: the one already kept by this process, else a new one.
void DeclareAppDataSources();
// Fetches them in start-up order and registers the pack listeners once.
void CreateAppDataSources();

// Shows a font pack's download, installation and failure on its group of the
// text page's data source (start-up registers it for font packs).
std::shared_ptr<::Data::IPackGroupListener> FontPackGroupPresenter();

// The loaders, on the pool, with the UI dispatcher.
void LoadAppDataSources(const std::shared_ptr<platform::CoreDispatcher>& dispatcher);

}  // namespace Velmora_

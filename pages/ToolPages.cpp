#include "app/Navigation.h"
#include "pages/ToolPage.h"
#include "pages/CropPage.h"
#include "pages/TuneSimplePage.h"

namespace Velmora_ {

void RegisterToolPages() {
    RegisterPage(PageNames::CropPage, [] { return std::make_shared<CropPage>(); });
    RegisterPage(PageNames::TuneSimplePage, [] { return std::make_shared<TuneSimplePage>(); });
}

}  // namespace Velmora_

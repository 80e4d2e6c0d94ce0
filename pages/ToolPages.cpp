#include "app/Navigation.h"
#include "pages/ToolPage.h"
#include "pages/AutoLevelsPage.h"
#include "pages/CropPage.h"
#include "pages/OrientationPage.h"
#include "pages/PaintPage.h"
#include "pages/ResizePage.h"
#include "pages/RotationPage.h"
#include "pages/TuneSimplePage.h"

namespace Velmora_ {

void RegisterToolPages() {
    RegisterPage(PageNames::AutoLevelsPage, [] { return std::make_shared<AutoLevelsPage>(); });
    RegisterPage(PageNames::CropPage, [] { return std::make_shared<CropPage>(); });
    RegisterPage(PageNames::OrientationPage, [] { return std::make_shared<OrientationPage>(); });
    RegisterPage(PageNames::PaintPage, [] { return std::make_shared<PaintPage>(); });
    RegisterPage(PageNames::ResizePage, [] { return std::make_shared<ResizePage>(); });
    RegisterPage(PageNames::RotationPage, [] { return std::make_shared<RotationPage>(); });
    RegisterPage(PageNames::TuneSimplePage, [] { return std::make_shared<TuneSimplePage>(); });
}

}  // namespace Velmora_

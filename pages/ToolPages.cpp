/*
 * Fills the app's page table by pairing each tool page's name with a lambda that builds the page.
 * Registering constructs no page; a lambda makes a new object every time it is called, so no
 * slider or preview state carries over between the objects it returns.
 */
#include "app/Navigation.h"
#include "pages/ToolPage.h"
#include "pages/AutoLevelsPage.h"
#include "pages/CatalogTitles.h"
#include "pages/ColorSplashPage.h"
#include "pages/CropPage.h"
#include "pages/FiltersPage.h"
#include "pages/FramesPage.h"
#include "pages/LensBoostPage.h"
#include "pages/OrientationPage.h"
#include "pages/PipPage.h"
#include "pages/PaintPage.h"
#include "pages/ResizePage.h"
#include "pages/RotationPage.h"
#include "pages/StickerPage.h"
#include "pages/TextPage.h"
#include "pages/TiltShiftPage.h"
#include "pages/TuneSimplePage.h"

namespace Velmora_ {

// A new tool page needs its header included above and an entry here under its own PageNames
// constant. The factories use make_shared because ToolPage::Self calls shared_from_this and the
// render completion handler holds the page weakly; both need the page to be owned by a shared_ptr.
void RegisterToolPages() {
    RegisterCatalogTitleTypes();
    RegisterPage(PageNames::AutoLevelsPage, [] { return std::make_shared<AutoLevelsPage>(); });
    RegisterPage(PageNames::ColorSplashPage, [] { return std::make_shared<ColorSplashPage>(); });
    RegisterPage(PageNames::CropPage, [] { return std::make_shared<CropPage>(); });
    RegisterPage(PageNames::FiltersPage, [] { return std::make_shared<FiltersPage>(); });
    RegisterPage(PageNames::FramesPage, [] { return std::make_shared<FramesPage>(); });
    RegisterPage(PageNames::LensBoostPage, [] { return std::make_shared<LensBoostPage>(); });
    RegisterPage(PageNames::OrientationPage, [] { return std::make_shared<OrientationPage>(); });
    RegisterPage(PageNames::PipPage, [] { return std::make_shared<PipPage>(); });
    RegisterPage(PageNames::PaintPage, [] { return std::make_shared<PaintPage>(); });
    RegisterPage(PageNames::ResizePage, [] { return std::make_shared<ResizePage>(); });
    RegisterPage(PageNames::RotationPage, [] { return std::make_shared<RotationPage>(); });
    RegisterPage(PageNames::StickerPage, [] { return std::make_shared<StickerPage>(); });
    RegisterPage(PageNames::TextPage, [] { return std::make_shared<TextPage>(); });
    RegisterPage(PageNames::TiltShiftPage, [] { return std::make_shared<TiltShiftPage>(); });
    RegisterPage(PageNames::TuneSimplePage, [] { return std::make_shared<TuneSimplePage>(); });
}

}  // namespace Velmora_

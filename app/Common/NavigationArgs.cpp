/*
 * Lists the page type names and maps tool ids to the page that edits them; both use the constants
 * in PageNames, so a renamed page changes in one place.
 */
#include "app/Common/NavigationArgs.h"

namespace Velmora_ {

const std::array<const char*, 24>& AllPageNames() {
    using namespace PageNames;
    // The size is fixed: one name too many does not compile, but one too few leaves a null pointer
    // at the end. Change the count here and in the header together with the list.
    static const std::array<const char*, 24> names = {
        StartPage,     MainPage,        FinalPage,     RecentsPage,   CameraPage,     ShareTargetPage, AboutPage,
        PicFramesPage, MirrorPage,      CropPage,      ResizePage,    RotationPage,   OrientationPage,
        TuneSimplePage, AutoLevelsPage, LensBoostPage, TiltShiftPage, FiltersPage,    FramesPage,
        PipPage,       ColorSplashPage, PaintPage,     StickerPage,   TextPage};
    return names;
}

const char* ToolPageForId(int32_t toolId) {
    using namespace PageNames;
    switch (toolId) {
        // Several tools share a page, so the page name alone does not identify the tool.
        case 1: case 2: case 3: case 4: case 5: case 16: case 17: case 28: case 30: return TuneSimplePage;
        case 6: return OrientationPage;
        case 7: return CropPage;
        case 8: return ResizePage;
        case 9: case 10: case 11: case 13: return FiltersPage;
        case 12: return FramesPage;
        case 15: return AutoLevelsPage;
        case 18: return LensBoostPage;
        case 19: return TiltShiftPage;
        case 20: return StickerPage;
        case 21: return TextPage;
        case 22: return ColorSplashPage;
        case 25: return RotationPage;
        case 29: return PaintPage;
        case 32: return PipPage;
        // Ids in the gaps, such as 14 or 23, land here, so callers need to test for null before
        // navigating.
        default: return nullptr;
    }
}

}  // namespace Velmora_

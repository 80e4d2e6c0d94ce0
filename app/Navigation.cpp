/*
 * Fills the table of pages and moves frames between them by type name. RegisterAppPages must run
 * before navigation to the pages it lists, since NavigateFrame throws for a type without an entry.
 * NavigateTo finds the current window's frame and hands over to NavigateFrame, so both apply the
 * same check.
 */
#include "app/Navigation.h"

#include <cstring>

#include "app/AboutPage.h"
#include "app/Common/NavigationArgs.h"
#include "app/FinalPage.h"
#include "app/FormatSettingsFlyout.h"
#include "app/MainPage.h"
#include "app/OutputFlyout.h"
#include "app/ShareTargetPage.h"
#include "app/MessageBoxes.h"
#include "app/CameraPage.h"
#include "app/RecentsPage.h"
#include "app/StartPage.h"
#include "platform/ui/Markup.h"

namespace Velmora_ {

// Compares the name with the app's own list first, so a mistyped name fails here at registration
// instead of later as PageNotRegistered. The factory is stored only after that check.
void RegisterPage(const std::string& typeName, PageFactory factory) {
    bool known = false;
    for (const char* n : AllPageNames()) known = known || typeName == n;
    if (!known) throw std::invalid_argument("not a page type of the app: " + typeName);
    ui::PageRegistry::Register(typeName, std::move(factory));
}

bool IsPageRegistered(const std::string& typeName) { return ui::PageRegistry::IsRegistered(typeName); }

bool NavigateFrame(ui::Frame& frame, const std::string& typeName, const ui::Inspectable& parameter) {
    // Checked before the frame is touched, so the current page stays in place when this throws.
    if (!ui::PageRegistry::IsRegistered(typeName)) throw PageNotRegistered(typeName);
    return frame.Navigate(typeName, parameter);
}

// Drops the frame's result, so a caller that must know whether the move happened needs another
// sign, as MainPage::NavigateToTool does with its flag. PageNotRegistered passes through to the
// caller.
void NavigateTo(const std::string& typeName, const ui::Inspectable& parameter) {
    auto window = ui::Window::Peek();
    if (!window) return;
    auto frame = std::dynamic_pointer_cast<ui::Frame>(window->Content());
    if (!frame) return;
    NavigateFrame(*frame, typeName, parameter);
}

// Pages go into the page registry, while flyouts, the converter and the selector go to the markup
// loader, which creates them by name. Every factory makes a new object per call.
void RegisterAppPages() {
    RegisterPage(PageNames::AboutPage, [] { return std::make_shared<AboutPage>(); });
    RegisterPage(PageNames::MainPage, [] { return std::make_shared<MainPage>(); });
    RegisterPage(PageNames::StartPage, [] { return std::make_shared<StartPage>(); });
    RegisterPage(PageNames::CameraPage, [] { return std::make_shared<CameraPage>(); });
    ui::MarkupLoader::RegisterType("TransformCameraCenterConverter",
                                   [] { return std::make_shared<TransformCameraCenterConverter>(); });
    RegisterPage(PageNames::RecentsPage, [] { return std::make_shared<RecentsPage>(); });
    ui::MarkupLoader::RegisterType("RecentSettings", [] { return std::make_shared<RecentSettings>(); });
    ui::MarkupLoader::RegisterType("StartItemSelector", [] { return std::make_shared<StartItemSelector>(); });
    ui::MarkupLoader::RegisterType("AboutFlyout", [] { return std::make_shared<AboutFlyout>(); });
    ui::MarkupLoader::RegisterType("PrivacyPolicyFlyout", [] { return std::make_shared<PrivacyPolicyFlyout>(); });
    RegisterPage(PageNames::FinalPage, [] { return std::make_shared<FinalPage>(); });
    RegisterPage(PageNames::ShareTargetPage, [] { return std::make_shared<ShareTargetPage>(); });
    ui::MarkupLoader::RegisterType("OutputFlyout", [] { return std::make_shared<OutputFlyout>(); });
    ui::MarkupLoader::RegisterType("FormatSettingsFlyout", [] { return std::make_shared<FormatSettingsFlyout>(); });
    RegisterMessageBoxes();
}

}  // namespace Velmora_

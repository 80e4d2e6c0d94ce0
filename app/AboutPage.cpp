#include "app/AboutPage.h"

#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"

namespace Velmora_ {

AboutPage::AboutPage() {
    InitializeComponent("app/AboutPage.xaml");
    FindName<ui::Button>("likeButton")->Click += [](const ui::Inspectable&, ui::RoutedEventArgs&) {
        Velmora_::NavigateTo(PageNames::StartPage);
    };
}

AboutFlyout::AboutFlyout() { InitializeComponent("app/AboutFlyout.xaml"); }

PrivacyPolicyFlyout::PrivacyPolicyFlyout() { InitializeComponent("app/PrivacyPolicyFlyout.xaml"); }

}  // namespace Velmora_

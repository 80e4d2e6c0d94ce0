// The about page and its two informational flyouts.
#pragma once

#include "platform/ui/App.h"

namespace Velmora_ {

class AboutPage : public ui::Page {
public:
    AboutPage();
};

class AboutFlyout : public ui::UserControl {
public:
    AboutFlyout();
};

class PrivacyPolicyFlyout : public ui::UserControl {
public:
    PrivacyPolicyFlyout();
};

}  // namespace Velmora_

// A fresh data root, an application holding the data sources and the
// brushes they look up, and the UI dispatcher of the test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "TempHome.h"
#include "platform/Threading.h"
#include "platform/ui/App.h"
#include "platform/ui/Media.h"
#include "platform/ui/Window.h"

namespace datatest {

class AppFixture {
public:
    AppFixture() {
        app = std::make_shared<ui::Application>();
        ui::Application::Start(app);
        ui::Window::SetCurrent(std::make_shared<ui::Window>());
        for (const char* key : {"transparentBackgroundColor", "transparentSelectedBackgroundColor",
                                "popupBackgroundColor", "textBoxErrorColor", "cropBoxEnteredColor"})
            app->Resources()[key] = std::make_shared<ui::SolidColorBrush>(ui::Color{255, 1, 2, 3});
    }
    ~AppFixture() {
        Pump();
        ui::Window::SetCurrent(nullptr);
        ui::Application::Reset();
    }
    static std::shared_ptr<platform::CoreDispatcher> Dispatcher() { return platform::CoreDispatcher::Main(); }
    // Serves the UI queue until it and the thread pool are idle.
    static void Pump() { ASSERT_TRUE(Dispatcher()->RunUntilIdle(std::chrono::seconds(60))); }

    testsupport::TempHome home;
    std::shared_ptr<ui::Application> app;
};

}  // namespace datatest

// velmora-app [PHOTO]: the editor in a window. A photo given on the command
// line opens as a file activation; otherwise the app launches.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/Common/FileNaming.h"
#include "pages/MirrorPage.h"
#include "pages/PicFramesPage.h"
#include "pages/ToolPage.h"
#include "platform/Storage.h"
#include "platform/host/Automation.h"
#include "platform/host/LastSession.h"
#include "platform/host/PickerPage.h"
#include "platform/host/SharePane.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/Animation.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(stderr, "usage: velmora-app [PHOTO]\n");
        return argc > 2 ? 2 : 0;
    }
    std::filesystem::path photo;
    if (argc == 2) {
        std::error_code ec;
        photo = std::filesystem::absolute(argv[1], ec);
        if (ec || !std::filesystem::is_regular_file(photo, ec)) {
            std::fprintf(stderr, "velmora-app: no such photo: %s\n", argv[1]);
            return 1;
        }
    }

    auto window = std::make_shared<ui::Window>();
    window->Dispatcher()->BindToCurrentThread();
    ui::Window::SetCurrent(window);
    ui::host::WindowHost host(window);
    std::string error;
    if (!host.Open(&error)) {
        std::fprintf(stderr,
                     "velmora-app needs a display (%s).\n"
                     "Without one, the command line edits photos: velmora apply EDITS PHOTO OUTPUT\n",
                     error.c_str());
        return 1;
    }

    // A run that was killed or crashed left its marker: this launch recovers its work.
    ui::host::LastSession session(platform::DataRoot());

    auto pickers = std::make_shared<ui::host::ScreenPickerService>(window);
    // Until the person picks somewhere, pickers open in the app's input folder.
    pickers->SetDefaultFolder([] {
        auto folder = Velmora_::GetInputFolder();
        return folder ? folder->FsPath() : std::filesystem::path();
    });
    ui::Services::SetPickers(pickers);
    ui::Services::SetShare(std::make_shared<ui::host::ScreenShareService>(window));
    auto app = std::make_shared<Velmora_::App>();
    ui::Application::Start(app);
    // The pages above the app library join its page table.
    Velmora_::RegisterToolPages();
    Velmora_::RegisterPicFramesPage();
    Velmora_::RegisterMirrorPage();
    if (photo.empty()) {
        ui::LaunchActivatedEventArgs args;
        args.PreviousExecutionState = session.Previous();
        app->Activate(args);
    } else {
        ui::FileActivatedEventArgs args;
        args.Files.push_back(std::make_shared<platform::StorageFile>(photo, photo.parent_path(), true));
        app->Activate(args);
    }
    if (auto automation = ui::host::Automation::FromEnvironment()) {
        while (host.PumpOnce(16)) automation->Serve(host);
        host.Close();
    } else {
        host.Run();
    }
    session.EndCleanly();
    ui::Application::Reset();
    ui::Window::SetCurrent(nullptr);
    return 0;
}

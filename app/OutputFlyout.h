// Shows the folder results are saved into; the user picks another one or
// goes back to the default.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Storage.h"
#include "platform/ui/App.h"

namespace Velmora_ {

// The text shown for a folder: its path, else its display name.
std::wstring OutputFolderText(const std::shared_ptr<platform::StorageFolder>& folder);

// Asks for a folder; a chosen one is stored as the output folder and its
// text handed to show. A cancelled picker changes nothing.
void ChooseOutputFolder(std::function<void(const std::wstring&)> show);

// Opens the output folder on a worker and hands its text to show on the
// window's dispatcher.
void ShowOutputFolderAsync(std::function<void(const std::wstring&)> show);

// A setter that writes into the text block while it lives.
std::function<void(const std::wstring&)> TextSetter(const std::shared_ptr<ui::TextBlock>& text);

class OutputFlyout : public ui::UserControl {
public:
    OutputFlyout();
    void ChooseFolder();
    void ResetFolder();
};

}  // namespace Velmora_

// The resolution, JPEG quality and file format of saved images, as three
// groups of radio buttons that write straight into the settings.
#pragma once

#include "platform/ui/App.h"

namespace Velmora_ {

class FormatSettingsFlyout : public ui::UserControl {
public:
    FormatSettingsFlyout();

    void SetFormatJpeg() { SetFormat(0); }
    void SetFormatPng() { SetFormat(1); }
    void SetFormatTiff() { SetFormat(2); }
    void SetFormatBmp() { SetFormat(3); }
    void SetQualityLow() { SetQuality(0); }
    void SetQualityNormal() { SetQuality(1); }
    void SetQualityHigh() { SetQuality(2); }
    void SetDpi72() { SetDpi(0); }
    void SetDpi300() { SetDpi(1); }
    void SetDpiOriginal() { SetDpi(2); }

private:
    static void SetFormat(int32_t index);
    static void SetQuality(int32_t index);
    static void SetDpi(int32_t index);
    // Checks the group's button of the stored index, then wires the group.
    void InitGroup(const char* const (&names)[4], int32_t count, int32_t stored, void (*set)(int32_t));
};

}  // namespace Velmora_

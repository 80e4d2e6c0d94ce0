/*
 * Shows the stored resolution, quality and format as checked radio buttons and saves each new
 * choice at once. The constructor loads the settings and passes each stored index to InitGroup,
 * whose handlers call the static setters, and these all go through Store.
 */
#include "app/FormatSettingsFlyout.h"

#include "app/Common/AppSettings.h"

namespace Velmora_ {

namespace {

// A button's position is its stored index, so the order matters. The null entries pad groups of
// three to the array size InitGroup takes, and count keeps the loops off them.
const char* const kDpi[4] = {"dpi72", "dpi300", "dpiOriginal", nullptr};
const char* const kQuality[4] = {"qualityLow", "qualityNormal", "qualityHigh", nullptr};
const char* const kFormat[4] = {"formatJpeg", "formatPng", "formatTiff", "formatBmp"};

// Holds the lock across both the change and the save, so no other holder gets in between.
template <class Setter>
void Store(Setter set) {
    auto& settings = AppSettings::Instance();
    std::lock_guard<std::recursive_mutex> g(settings.Lock());
    set(settings);
    settings.Save();
}

}  // namespace

void FormatSettingsFlyout::SetFormat(int32_t index) { Store([index](AppSettings& s) { s.SetFormat(index); }); }
void FormatSettingsFlyout::SetQuality(int32_t index) { Store([index](AppSettings& s) { s.SetQuality(index); }); }
void FormatSettingsFlyout::SetDpi(int32_t index) { Store([index](AppSettings& s) { s.SetDpi(index); }); }

FormatSettingsFlyout::FormatSettingsFlyout() {
    InitializeComponent("app/FormatSettingsFlyout.xaml");
    auto& settings = AppSettings::Instance();
    settings.Load();
    int32_t format, quality, dpi;
    {
        std::lock_guard<std::recursive_mutex> g(settings.Lock());
        format = settings.FormatIndex();
        quality = settings.QualityIndex();
        dpi = settings.DpiIndex();
    }
    InitGroup(kDpi, 3, dpi, &FormatSettingsFlyout::SetDpi);
    InitGroup(kQuality, 3, quality, &FormatSettingsFlyout::SetQuality);
    InitGroup(kFormat, 4, format, &FormatSettingsFlyout::SetFormat);
}

void FormatSettingsFlyout::InitGroup(const char* const (&names)[4], int32_t count, int32_t stored,
                                     void (*set)(int32_t)) {
    // Checking comes before wiring, so showing the stored choice doesn't write it back. A stored
    // quality of 1 checks qualityNormal; an index outside the group checks nothing.
    for (int32_t i = 0; i < count; ++i)
        if (i == stored) FindName<ui::RadioButton>(names[i])->SetIsChecked(true);
    for (int32_t i = 0; i < count; ++i)
        FindName<ui::RadioButton>(names[i])->Checked += [set, i](const ui::Inspectable&, ui::RoutedEventArgs&) {
            set(i);
        };
}

}  // namespace Velmora_

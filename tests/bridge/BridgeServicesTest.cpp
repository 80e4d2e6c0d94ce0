/*
 * Checks that bridge services can be installed and taken away again, and that a member left unset
 * falls back to its default by itself while the set ones are used.
 */
#include <gtest/gtest.h>

#include "bridge/BridgeServices.h"
#include "content/ColorPalette.h"

using namespace Velmora_;

TEST(BridgeServices, EmptyMembersAndNoServicesFallBackToTheDefaults) {
    InstallBridgeServices(nullptr);
    auto defaults = GetBridgeServices();
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->CurrentSaveSettings().quality, SaveSettings{}.quality);
    EXPECT_EQ(defaults->PaletteColor(0), morvex::ColorPalette::GetInstance().GetColor(0));
    // An index outside the palette gives 0, not a neighbouring colour.
    EXPECT_EQ(defaults->PaletteColor(-3), 0u);
    EXPECT_EQ(defaults->ShapeData(), L"");

    auto app = std::make_shared<BridgeServices>();
    SaveSettings s;
    s.quality = 0.25f;
    app->saveSettings = [s] { return s; };
    app->shapeData = [] { return std::wstring(L"M0,0H1V1Z"); };
    InstallBridgeServices(app);
    EXPECT_EQ(GetBridgeServices(), app);
    EXPECT_EQ(GetBridgeServices()->CurrentSaveSettings().quality, 0.25f);
    EXPECT_EQ(GetBridgeServices()->ShapeData(), L"M0,0H1V1Z");
    // An unset member still falls back.
    EXPECT_EQ(GetBridgeServices()->PaletteColor(0), morvex::ColorPalette::GetInstance().GetColor(0));
    // Installing null brings the defaults back, so the next test doesn't see these services.
    InstallBridgeServices(nullptr);
    EXPECT_NE(GetBridgeServices(), app);
}

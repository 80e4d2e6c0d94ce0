// The fill behind the cells (texture, catalogue and file backgrounds) and
// the borders of a free collage.
#include "CollageTestSupport.h"

#include <algorithm>
#include <functional>

#include "Data/BrushDataSource.h"

namespace collagetest {
namespace {

// Exercises the fill behind the cells and the border sliders through the page's own panels, then
// reads the collage state and the bitmap painted on the canvas. Pictures are written into the
// package folder, listed in a grid by hand and picked by position, while file backgrounds come
// through the queued picker. Each picture has a single colour, so one sampled pixel tells which
// one is showing. The page must be open before a list is filled, because the grid is looked up on
// it.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

class CollageFill : public CollageFixture {
protected:
    // A one-colour PNG inside the package folder, named by its package path.
    std::wstring PackagePicture(const std::string& relative, uint32_t colour) {
        // Writes 16 by 16 = 256 equal pixels and returns the path with backslashes, so
        // "Assets/textures/red.png" comes back as "Assets\textures\red.png". The collage is
        // expected to store that same form.
        Velmora_::PixelBuffer image;
        image.Allocate(16, 16);
        for (int i = 0; i < 256; ++i) image.pixels[i] = static_cast<int32_t>(colour);
        const fs::path p = home.PackageDir() / relative;
        fs::create_directories(p.parent_path());
        testsupport::WritePng(p, image);
        std::wstring w = Velmora_::NarrowToWide(relative);
        std::replace(w.begin(), w.end(), L'/', L'\\');
        return w;
    }
    // Replaces whatever the list shows. The position of a title in the vector is the index to
    // click later.
    void ShowItems(const std::string& list, const std::vector<std::wstring>& titles) {
        auto items = std::make_shared<ui::ObservableVector<::Data::BrushDataItem>>();
        for (const auto& t : titles) items->Append(std::make_shared<::Data::BrushDataItem>(t, t, L"", L"", L"", L""));
        driver->Find<ui::GridView>(list)->SetItemsSource(items);
    }
    // Returns 0 when there is no image brush or no writable bitmap. The test colours are opaque,
    // so 0 can't be mistaken for one of them.
    uint32_t FillColourAt(int x, int y) {
        auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(driver->Find("backTextureImage")->Background());
        if (!brush) return 0;
        auto bitmap = std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource);
        return bitmap ? bitmap->PixelAt(x, y) : 0;
    }
    // Fill, then the panel button, then an action inside the panel.
    void FromFillTools(const std::string& button, const std::function<bool()>& action) {
        // Each step runs until idle because the next one needs the panel that the last one opened.
        // An empty action means that the button alone does the work, as for the background file.
        ASSERT_TRUE(driver->Check("Fill", true));
        ASSERT_TRUE(driver->RunUntilIdle());
        ASSERT_TRUE(driver->Click(button));
        ASSERT_TRUE(driver->RunUntilIdle());
        if (action) {
            ASSERT_TRUE(action());
        }
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    void PickCatalogueBackground() {
        FromFillTools("Backgrounds", [this] { return driver->ClickItem("backgroundGridView", 0); });
    }
    void PickBackgroundFile(const std::shared_ptr<platform::StorageFile>& file) {
        // Queued first, since the click on the button already asks the picker for a file.
        driver->Pickers().QueueFiles({file->FsPath()});
        FromFillTools("BackgroundFile", nullptr);
    }
    std::shared_ptr<ui::WriteableBitmap> FillBitmap() {
        auto brush = std::dynamic_pointer_cast<ui::ImageBrush>(driver->Find("backTextureImage")->Background());
        return brush ? std::dynamic_pointer_cast<ui::WriteableBitmap>(brush->imageSource) : nullptr;
    }
};

TEST_F(CollageFill, ATextureFromTheListTilesTheCanvas) {
    const auto red = PackagePicture("Assets/textures/red.png", kRed);
    Open(nullptr);
    ShowItems("textureGridView", {red});
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("FillTextures"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->IsPopupOpen("texturesFlyout"));
    EXPECT_EQ(driver->Find("texturesPanel")->Height(), 239);
    ASSERT_TRUE(driver->ClickItem("textureGridView", 0));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Collage().fillKind, 1);
    EXPECT_EQ(Collage().texturePath, red);
    EXPECT_TRUE(Visible("backTextureImage"));
    EXPECT_FALSE(Visible("colorRect"));
    auto bitmap = FillBitmap();
    ASSERT_TRUE(bitmap);
    // The bitmap has the size of the canvas, not of the 16 pixel picture, and the point sampled
    // below lies far outside the first tile. Both show that the texture was repeated.
    EXPECT_EQ(bitmap->PixelWidth(), 440);
    EXPECT_EQ(bitmap->PixelHeight(), 440);
    EXPECT_EQ(FillColourAt(100, 300), kRed);

    // The fill tools are wider while the fill is a texture.
    ASSERT_TRUE(driver->Check("Fill", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Find("fillToolsPanel")->Width(), 484);
    EXPECT_TRUE(Visible("FillTextureTransform"));
    ASSERT_TRUE(driver->Click("FillTextureTransform"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // The slider counts in percent, so 150 gives a factor of 1.5 on both axes. The angle is stored
    // as it is set.
    ASSERT_TRUE(driver->SetSlider("textureScaleSlider", 150));
    EXPECT_FLOAT_EQ(Collage().textureScaleX, 1.5f);
    EXPECT_FLOAT_EQ(Collage().textureScaleY, 1.5f);
    ASSERT_TRUE(driver->SetSlider("textureAngleSlider", 30));
    EXPECT_FLOAT_EQ(Collage().textureAngle, 30.0f);
}

TEST_F(CollageFill, ABackgroundFromAFileForgetsTheCatalogueBackground) {
    const auto blue = PackagePicture("Assets/backgrounds/blue.png", kBlue);
    Open(nullptr);
    ShowItems("backgroundGridView", {blue});
    PickCatalogueBackground();
    EXPECT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(Collage().backgroundPath, blue);
    EXPECT_EQ(FillColourAt(220, 220), kBlue);

    PickBackgroundFile(Photo("green.png", 30, 20, kGreen));
    // The width of 30 tells the file from the catalogue picture, which is 16 wide. The catalogue
    // path must be empty now, because the picture no longer comes from there.
    EXPECT_EQ(Collage().backgroundImage.width, 30);
    EXPECT_TRUE(Collage().backgroundPath.empty());
    EXPECT_EQ(FillColourAt(220, 220), kGreen);
    EXPECT_FALSE(templates->IsBusy());

    // Picking the catalogue picture again shows it.
    PickCatalogueBackground();
    // The same catalogue entry was used before the file, and picking it a second time still has to
    // repaint the fill.
    EXPECT_EQ(FillColourAt(220, 220), kBlue);
}

TEST_F(CollageFill, ABackgroundFileThatCannotBeDecodedKeepsThePicture) {
    const auto blue = PackagePicture("Assets/backgrounds/blue.png", kBlue);
    Open(nullptr);
    ShowItems("backgroundGridView", {blue});
    PickCatalogueBackground();
    PickBackgroundFile(Broken("bad.png"));
    // Unlike a broken photo, which empties its cell, a broken background leaves the old picture,
    // still 16 wide, and the fill kind as they were.
    EXPECT_EQ(Collage().backgroundImage.width, 16);
    EXPECT_EQ(Collage().fillKind, 2);
    EXPECT_EQ(FillColourAt(220, 220), kBlue);
    EXPECT_FALSE(templates->IsBusy());
}

TEST_F(CollageFill, APackGroupWithoutInternetAccessTellsSoAndIsStillSelected) {
    auto brushes = std::make_shared<::Data::BrushDataSource>();
    // Must be registered before the page opens, because the first group is selected on arrival.
    app->Resources()["BrushDataSource"] = brushes;
    auto pack = std::make_shared<::Data::BrushDataGroup>(L"texpack9", L"Pack", L"", L"", L"", L"");
    pack->Items()->Append(std::make_shared<::Data::BrushDataItem>(L"x", L"Addons\\texpack9\\x.jpg", L"", L"", L"", L""));
    brushes->AllTextures()->Append(pack);
    Open(nullptr);
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack);  // the first group is shown on arrival
    // Clears the automatic selection, so that finding the pack selected later proves that the
    // click did it.
    brushes->SetSelectedTextureGroup(nullptr);
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    FromFillTools("FillTextures", [this] { return driver->ClickItem("textureGroupsGridView", 0); });
    // The connectivity level is static and would carry over into other tests, so it is restored
    // before any check. A fatal failure inside the helper returns only from there, so this line
    // still runs.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    EXPECT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    EXPECT_EQ(brushes->SelectedTextureGroup(), pack);
    EXPECT_EQ(pack->InstallStatusVisibility(), ui::Visibility::Collapsed);
    // The one item shown is the pack's own, so its contents are listed even without a connection.
    EXPECT_EQ(driver->Find<ui::GridView>("textureGridView")->ShownItems().size(), 1u);
}

TEST_F(CollageFill, FreeCollageBordersKeepThePhotosInPlace) {
    BuildCatalogue({Velmora_::Data::kTemplate1Xml, kTwoCells});
    auto p = PackageWith({Photo("a.png", 200, 100, kRed), Photo("b.png", 100, 200, kGreen)});
    p->IsFreeCollage = true;
    Open(p);
    ASSERT_TRUE(Collage().isFreeCollage);
    auto cell = driver->Find<ui::Border>("imageBorder0");
    // Measured before the slider moves, as the expected values are differences from these.
    const double w = cell->Width(), h = cell->Height(), x = cell->CanvasLeft(), y = cell->CanvasTop();
    ASSERT_TRUE(driver->Check("Border", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->Click("BorderSize"));
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_TRUE(driver->SetSlider("borderSlider", 9));
    // The border goes from 5 to 9, which is 4 more on each side: the cell grows by 8 and its
    // corner moves back by 4. The photo inside therefore keeps its size and place.
    EXPECT_EQ(cell->Width(), w + 8);
    EXPECT_EQ(cell->Height(), h + 8);
    EXPECT_EQ(cell->CanvasLeft(), x - 4);
    EXPECT_EQ(cell->CanvasTop(), y - 4);
    EXPECT_EQ(cell->BorderThickness(), ui::Thickness(9));

    EXPECT_TRUE(Visible("externalBorderRect"));
    // An outer border of 5 on each side leaves 440 - 10 = 430 for the fill. At 0 the fill takes
    // the whole canvas and the border element is hidden.
    EXPECT_EQ(Box("colorRect"), (Velmora_::PixelRect{5, 5, 430, 430}));
    ASSERT_TRUE(driver->SetSlider("externalBorderSlider", 0));
    EXPECT_FALSE(Visible("externalBorderRect"));
    EXPECT_EQ(Box("colorRect"), (Velmora_::PixelRect{0, 0, 440, 440}));
    EXPECT_EQ(Box("backTextureImage"), (Velmora_::PixelRect{0, 0, 440, 440}));
}

}  // namespace
}  // namespace collagetest

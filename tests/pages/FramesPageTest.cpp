// The frames page: a design picked from the catalogue, its box moved, scaled
// and turned by touch.
#include <cmath>

#include "PagesTestSupport.h"
#include "pages/FramesPage.h"
#include "pages/PipPage.h"
#include "platform/Runtime.h"

using namespace pagestest;

namespace {

class FramesPageTest : public ToolPageFixture {
protected:
    std::shared_ptr<Velmora_::FramesPage> OpenFrames(morvex::OperationPtr record = nullptr) {
        driver->Resize(1280, 800);
        SetPicture(600, 400);
        const bool reEdit = record != nullptr;
        if (reEdit) Velmora_::AppState::Instance().history.Add(record->Clone());
        return Open<Velmora_::FramesPage>(Velmora_::PageNames::FramesPage, morvex::kOpFrame, record, reEdit);
    }
    static morvex::FrameParams Frame() { return PayloadOf<morvex::CFrame>(Records().back()); }
    ui::Rect Box() const {
        auto s = driver->Find("shapeTool");
        return {s->CanvasLeft(), s->CanvasTop(), s->Width(), s->Height()};
    }
    // Taps on the catalogue groups: the built-in group and a pack that is not
    // installed, offline, online, and again while its download runs.
    void CheckPackGroupTaps(const std::shared_ptr<Data::EffectsGroupVector>& catalog) {
        using platform::NetworkConnectivityLevel;
        ASSERT_GT(catalog->Size(), 0u);
        auto builtIn = catalog->GetAt(0);
        ASSERT_EQ(builtIn->UniqueId(), L"categoryGeneral");
        auto pack = std::make_shared<Data::EffectsPageDataGroup>(L"framepack9", L"", L"Pack", L"", L"", L"offer", L"");
        pack->SetIsAddonItem(true);
        catalog->Append(pack);
        const std::size_t packIndex = catalog->Size() - 1;
        auto message = driver->Find<ui::Popup>("messageCheckInternetAccess");
        struct Tap {
            const char* what;
            std::size_t index;
            NetworkConnectivityLevel level;
            bool messageOpens;
            const wchar_t* description;
            ui::Visibility status;
        };
        const Tap taps[] = {
            {"the built-in group, offline", 0, NetworkConnectivityLevel::None, false, L"offer", ui::Visibility::Collapsed},
            {"the pack, offline", packIndex, NetworkConnectivityLevel::None, true, L"offer", ui::Visibility::Collapsed},
            {"the pack, online", packIndex, NetworkConnectivityLevel::InternetAccess, false, L"Downloading...",
             ui::Visibility::Visible},
            {"the pack while it downloads, offline", packIndex, NetworkConnectivityLevel::None, false,
             L"Downloading...", ui::Visibility::Visible},
        };
        for (const Tap& tap : taps) {
            SCOPED_TRACE(tap.what);
            message->SetIsOpen(false);
            platform::NetworkInformation::SetConnectivityLevel(tap.level);
            ASSERT_TRUE(driver->ClickItem("frameGroupsGridViewL", tap.index));
            Settle();
            platform::NetworkInformation::SetConnectivityLevel(NetworkConnectivityLevel::InternetAccess);
            EXPECT_EQ(message->IsOpen(), tap.messageOpens);
            EXPECT_TRUE(std::dynamic_pointer_cast<Velmora_::MessageCheckInternetAccess>(
                driver->FindObject("messageCheckInternetAccessWindow")))
                << "the internet message, not the save question";
            EXPECT_EQ(pack->Description(), tap.description);
            EXPECT_EQ(pack->InstallStatusVisibility(), tap.status);
            EXPECT_EQ(pack->ProgressVisible(), tap.status == ui::Visibility::Visible);
            EXPECT_EQ(effects->SelectedGroup(), catalog->GetAt(tap.index)) << "the tapped group is chosen";
        }
        message->SetIsOpen(false);
        // The page stays usable: the built-in designs are picked as before.
        ASSERT_TRUE(driver->ClickItem("frameGroupsGridViewL", 0));
        ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
        Settle();
        EXPECT_FALSE(Records().empty());
        EXPECT_EQ(driver->Find("frameControls")->Visibility(), ui::Visibility::Visible);
    }
    void Corner(const char* name, double dx, double dy) {
        ui::ManipulationDelta d;
        d.Translation = {dx, dy};
        ASSERT_TRUE(driver->ManipulateElement(name, d));
        Settle();
    }
};

TEST_F(FramesPageTest, PickingAFramePutsTheBoxOverThePicture) {
    auto page = OpenFrames();
    ASSERT_TRUE(page);
    EXPECT_EQ(driver->Find("frameControls")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(Records().size(), 0u);
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    EXPECT_NE(page->FrameId(), 0);
    ASSERT_EQ(Records().size(), 1u);
    const auto p = Frame();
    EXPECT_EQ(p.id, page->FrameId());
    EXPECT_EQ(p.left, 0);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.width, p.imageWidth);
    EXPECT_EQ(p.height, p.imageHeight);
    EXPECT_GT(p.imageWidth, 0);
    EXPECT_EQ(driver->Find("shapeTool")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("frameControls")->Visibility(), ui::Visibility::Visible);
    auto frames = driver->Find<ui::ListViewBase>("framesGridViewL");
    EXPECT_EQ(frames->SelectedItem(), frames->ShownItems().front()) << "the picked frame is marked";
    EXPECT_EQ(driver->Find<ui::ListViewBase>("frameGroupsGridViewL")->SelectedItem(),
              ui::Inspectable(effects->SelectedGroup()))
        << "the chosen group is marked";
    // A second pick keeps the box.
    ASSERT_TRUE(driver->ManipulateElement("shapeTool", ui::ManipulationDelta{{15, 7}}));
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 1));
    Settle();
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Frame().left, 15);
    EXPECT_EQ(Frame().top, 7);
    // The record made from the box is the one in the history, and its push
    // replaces it.
    EXPECT_TRUE(page->MakeFrameOperation()->IsEqual(*Records().back()));
    page->PushFrameOperation();
    ASSERT_EQ(Records().size(), 1u);
}

TEST_F(FramesPageTest, HomeAndOkShareOneBarBesideTheCatalogueEitherWayUp) {
    auto apart = [](const ui::Rect& a, const ui::Rect& b) {
        return a.X + a.Width <= b.X || b.X + b.Width <= a.X || a.Y + a.Height <= b.Y || b.Y + b.Height <= a.Y;
    };
    for (const auto& size : {std::pair<double, double>{480, 800}, std::pair<double, double>{800, 480}}) {
        const double w = size.first, h = size.second;
        const bool upright = w < h;
        SCOPED_TRACE(upright ? "upright" : "on its side");
        Velmora_::AppState::Instance().history.Clear();
        driver->Resize(w, h);
        SetPicture(600, 400);
        ASSERT_TRUE(Open<Velmora_::FramesPage>(Velmora_::PageNames::FramesPage, morvex::kOpFrame));
        ASSERT_TRUE(driver->ClickItem(upright ? "framesGridViewP" : "framesGridViewL", 0));
        Settle();
        const ui::Rect home = driver->Find("homeButton")->BoundsInWindow();
        const ui::Rect ok = driver->Find("okButton")->BoundsInWindow();
        const ui::Rect strip = driver->Find(upright ? "framesStackPanelP" : "framesStackPanelL")->BoundsInWindow();
        const ui::Rect picture = driver->Find("selectedImage1")->BoundsInWindow();
        EXPECT_NEAR(home.Y + home.Height / 2, ok.Y + ok.Height / 2, 1) << "one row";
        EXPECT_LT(home.X, ok.X) << "Home left of OK";
        EXPECT_GT(ok.X + ok.Width, w - 80) << "OK at the right end of the bar";
        for (const auto& [name, r] : {std::pair<const char*, ui::Rect>{"homeButton", home}, {"okButton", ok}}) {
            EXPECT_GE(r.X, 0) << name;
            EXPECT_GE(r.Y, 0) << name;
            EXPECT_LE(r.X + r.Width, w + 0.5) << name;
            EXPECT_LE(r.Y + r.Height, h + 0.5) << name;
            EXPECT_TRUE(apart(r, strip)) << name << " over the catalogue";
            EXPECT_TRUE(apart(r, picture)) << name << " over the picture";
        }
        EXPECT_TRUE(apart(picture, strip)) << "the picture beside the catalogue";
        ASSERT_TRUE(driver->Click("homeButton"));
        Settle();
    }
}

TEST_F(FramesPageTest, APackGroupTapStartsItsDownloadOrOpensTheInternetMessage) {
    ASSERT_TRUE(OpenFrames());
    CheckPackGroupTaps(effects->AllFrames());
}

TEST_F(FramesPageTest, CornerStepsKeepTheCentreAndTheMinimumSide) {
    OpenFrames();
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    const ui::Rect before = Box();
    // Outwards along the diagonal: larger about the same centre, no turn.
    const double k = 1.5;
    Corner("rightBottomCornerImage", (before.Width / 2 - 20) * (k - 1), (before.Height / 2 - 20) * (k - 1));
    ui::Rect after = Box();
    EXPECT_NEAR(after.Width, before.Width * k, 1e-6);
    EXPECT_NEAR(after.X + after.Width / 2, before.X + before.Width / 2, 1e-6);
    EXPECT_NEAR(after.Y + after.Height / 2, before.Y + before.Height / 2, 1e-6);
    EXPECT_NEAR(driver->Find<ui::CompositeTransform>("textToolTransform")->Rotation, 0, 1e-4);
    EXPECT_EQ(Frame().width, static_cast<int32_t>(after.Width));
    // Almost onto the centre: the box would be under 50, so the size stays.
    const ui::Rect big = Box();
    Corner("rightBottomCornerImage", -(big.Width / 2 - 21), -(big.Height / 2 - 21));
    EXPECT_NEAR(Box().Width, big.Width, 1e-6);
    EXPECT_NEAR(Box().Height, big.Height, 1e-6);
}

TEST_F(FramesPageTest, TheRecordTakesTheUnturnedBoxAndItsAngle) {
    auto page = OpenFrames(morvex::CFrame::Make({7, 300, 200, 30, 20, 150, 100, 10.0f, 30.0f}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->FrameId(), 7);
    auto picture = driver->Find("selectedImage1");
    const double sx = picture->Width() / 300, sy = picture->Height() / 200;
    const ui::Rect box = Box();
    EXPECT_NEAR(box.X, 30 * sx + picture->CanvasLeft(), 1e-6);
    EXPECT_NEAR(box.Width, 150 * sx, 1e-6);
    EXPECT_NEAR(box.Height, 100 * sy, 1e-6);
    EXPECT_EQ(driver->Find<ui::CompositeTransform>("textToolTransform")->Rotation, 30);
    ASSERT_TRUE(driver->ManipulateElement("shapeTool", ui::ManipulationDelta{{10, 5}}));
    Settle();
    const auto p = Frame();
    EXPECT_EQ(p.pictureAngle, 30);
    EXPECT_EQ(p.left, static_cast<int32_t>(30 * sx + 10));
    EXPECT_EQ(p.top, static_cast<int32_t>(20 * sy + 5));
    EXPECT_EQ(p.imageWidth, static_cast<int32_t>(picture->Width()));
    ASSERT_EQ(Records().size(), 1u) << "the edited record is replaced";
}

TEST_F(FramesPageTest, AHandleOnTheCentreIsIgnored) {
    // A 40 x 40 box puts the lower right handle on the box centre.
    OpenFrames(morvex::CFrame::Make({7, 600, 400, 100, 100, 40, 40, 10.0f, 0.0f}));
    const ui::Rect before = Box();
    ASSERT_NEAR(before.Width, 40, 1e-6);
    Corner("rightBottomCornerImage", 30, 30);
    EXPECT_TRUE(std::isfinite(Box().Width));
    EXPECT_NEAR(Box().Width, 40, 1e-6);
}

TEST_F(FramesPageTest, ARecordWithoutRectangleRestoresOnlyTheFrame) {
    auto page = OpenFrames(morvex::CFrame::Make({7, 0, 0, 0, 0, 0, 0, 10.0f, 0.0f}));
    EXPECT_EQ(page->FrameId(), 7);
    EXPECT_EQ(driver->Find("shapeTool")->Visibility(), ui::Visibility::Collapsed);
}

TEST_F(FramesPageTest, OkLeavesThePictureOfTheHistoryAndHomeTheOldHistory) {
    OpenFrames();
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    Corner("leftTopCornerImage", 40, 10);
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_TRUE(Velmora_::AppState::Instance().isChanged);
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());

    Velmora_::AppState::Instance().history.Clear();
    OpenFrames();
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(Records().size(), 0u);
}

TEST_F(FramesPageTest, OkWithoutAFrameRecordsNothing) {
    auto page = OpenFrames();
    Velmora_::AppState::Instance().isChanged = false;
    EXPECT_EQ(driver->Find("frameControls")->Visibility(), ui::Visibility::Collapsed);
    page->OnOkClick();
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(Records().size(), 0u);
    EXPECT_FALSE(Velmora_::AppState::Instance().isChanged);
}

TEST_F(FramesPageTest, AWindowTurnedUprightMovesThePanelAndKeepsTheBox) {
    OpenFrames();
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    const ui::Rect box = Box();
    driver->Resize(800, 1280);
    Settle();
    EXPECT_EQ(driver->Find("framesStackPanelP")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("framesStackPanelL")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(driver->Find("frameControls")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(Box().X, box.X);
    EXPECT_EQ(Box().Width, box.Width);
    EXPECT_LE(driver->Find("selectedImage1")->Width(), 760);
}

class PipPageTest : public FramesPageTest {
protected:
    std::shared_ptr<Velmora_::PipPage> OpenPip() {
        driver->Resize(1280, 800);
        SetPicture(600, 400);
        morvex::PipParams edited;
        edited.id = 20001;
        edited.imageWidth = 300;
        edited.imageHeight = 200;
        edited.mask = {10, 10, 100, 100, 1, 15, false, false};
        auto record = morvex::CPip::Make(edited);
        auto& state = Velmora_::AppState::Instance();
        state.history.Add(morvex::CSharpen::Create(2));
        Velmora_::RunOperationsSync(nullptr, &state.renderedImage, state.history);
        state.history.Add(record->Clone());
        return Open<Velmora_::PipPage>(Velmora_::PageNames::PipPage, morvex::kOpPip, record, true);
    }
    static morvex::PipParams Pip() { return PayloadOf<morvex::CPip>(Records().back()); }
};

TEST_F(PipPageTest, APackGroupTapStartsItsDownloadOrOpensTheInternetMessage) {
    ASSERT_TRUE(OpenPip());
    CheckPackGroupTaps(effects->AllPip());
}

TEST_F(PipPageTest, OkAtOnceLeavesHistoryAndPictureAsTheyWere) {
    auto page = OpenPip();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->FrameId(), 0) << "nothing of the edited record is taken over";
    const auto before = Records();
    Velmora_::AppState::Instance().isChanged = false;
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), before.size());
    EXPECT_TRUE(Records().back()->IsEqual(*before.back()));
    EXPECT_FALSE(Velmora_::AppState::Instance().isChanged);
}

TEST_F(PipPageTest, PickingADesignReplacesTheRecordWithTheBoxAsMask) {
    auto page = OpenPip();
    ASSERT_TRUE(driver->ClickItem("framesGridViewL", 0));
    Settle();
    ASSERT_EQ(Records().size(), 2u);
    const auto p = Pip();
    EXPECT_EQ(p.id, page->FrameId());
    EXPECT_GE(p.id, 20000);
    EXPECT_LE(p.id, 20192);
    EXPECT_EQ(p.imageWidth, static_cast<int32_t>(driver->Find("selectedImage1")->Width()));
    EXPECT_EQ(p.mask.left, 0);
    EXPECT_EQ(p.mask.top, 0);
    EXPECT_EQ(p.mask.width, driver->Find("selectedImage1")->Width());
    EXPECT_EQ(p.mask.angle, 0);
    // The rest of the design table are the payload's defaults.
    EXPECT_EQ(p.background, morvex::PipPlacement{});
    EXPECT_EQ(p.picture, morvex::PipPlacement{});
    EXPECT_EQ(p.mask.scale, 1.0f);
    EXPECT_TRUE(p.backgroundPath.empty());
    EXPECT_EQ(p.blurRadius, 10.0f);
    // Moved by a fraction of a unit: the mask is not truncated.
    ASSERT_TRUE(driver->ManipulateElement("shapeTool", ui::ManipulationDelta{{12.5, 3.25}}));
    Settle();
    EXPECT_FLOAT_EQ(Pip().mask.left, 12.5f);
    EXPECT_FLOAT_EQ(Pip().mask.top, 3.25f);
    EXPECT_TRUE(page->MakePipOperation()->IsEqual(*Records().back()));
    page->PushPipOperation();
    ASSERT_EQ(Records().size(), 2u) << "the push replaces the edited record";
    ASSERT_TRUE(driver->Click("okButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    EXPECT_TRUE(Velmora_::AppState::Instance().isChanged);
    EXPECT_EQ(effects->SelectedImage1()->CopyPixels(), Replayed());
}

}  // namespace

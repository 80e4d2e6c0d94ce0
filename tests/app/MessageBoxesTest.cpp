/*
 * Drives the popup boxes and the About page through a UI driver and checks what each action leaves
 * behind: an answer, a text, a closed popup, a setting or a launched address. The fixture
 * publishes a busy model in the app resources, launches, and navigates to a host page whose markup
 * gives every box a named popup. A test finds a box by name, opens its popup, clicks a button by
 * name and reads the state back.
 */
#include "AppTestSupport.h"

#include "app/AboutPage.h"
#include "app/MessageBoxes.h"

namespace {

using namespace apptest;
using namespace Velmora_;

// A page that hosts every box in a popup of its own, as the app's pages do.
class HostPage : public ui::Page {
public:
    // The popup and box names are the lookup keys of the tests: messageSave is the popup,
    // messageSaveWindow the box inside it. Renaming one here means renaming it in the tests too.
    HostPage() {
        ui::MarkupLoader::LoadComponentFromString(*this, R"(
<Page xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
      xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" xmlns:local="using:Velmora_">
  <Grid x:Name="hostRoot">
    <Popup x:Name="messageSave"><local:MessageSave x:Name="messageSaveWindow"/></Popup>
    <Popup x:Name="messageDeleteAll"><local:MessageDeleteAll x:Name="messageDeleteAllWindow"/></Popup>
    <Popup x:Name="messageYesNo"><local:MessageYesNo x:Name="messageYesNoWindow"/></Popup>
    <Popup x:Name="messageSimple"><local:MessageSimple x:Name="messageSimpleWindow"/></Popup>
    <Popup x:Name="messageCheckInternetAccess"><local:MessageCheckInternetAccess x:Name="internetWindow"/></Popup>
    <Popup x:Name="messageWriteReview"><local:MessageWriteReview x:Name="reviewWindow"/></Popup>
    <Popup x:Name="inProgPage"><local:InProgressPage x:Name="inProgPageWindow"/></Popup>
    <Popup x:Name="folderInProgPage"><local:FolderInProgressPage x:Name="folderWindow"/></Popup>
  </Grid>
</Page>)", "Host.xaml");
    }
};

// Stands in for the app-wide view model's folder-busy flag.
class BusyModel : public ui::BindableBase {
public:
    BusyModel() {
        // The setter treats a value that holds no bool as false. Both lambdas capture this, so
        // they work on the live field of this object.
        Expose("IsFolderBusy", [this] { return ui::Box(folderBusy); },
               [this](const ui::Inspectable& v) { folderBusy = ui::Unbox<bool>(v).value_or(false); });
    }
    // Starts as true so that the cancel test can see the click turn it to false.
    bool folderBusy = true;
};

class Boxes : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        ui::PageRegistry::Register("Velmora_.HostPage", [] { return std::make_shared<HostPage>(); });
        model = std::make_shared<BusyModel>();
        // Set before Launch, so the model is already in the resources when pages and boxes are
        // built. The fixture keeps its own pointer to read the flag afterwards.
        app->Resources()["EffectsPageDataSource"] = model;
        driver->Launch();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // window that failed to settle.
        ASSERT_TRUE(driver->RunUntilIdle());
        driver->RootFrame()->Navigate("Velmora_.HostPage");
    }
    // The name must belong to a popup of HostPage, since the result of the lookup is used at once.
    // The popup is returned so that a test can check later whether it closed.
    std::shared_ptr<ui::Popup> Open(const std::string& popup) {
        auto p = driver->Find<ui::Popup>(popup);
        p->SetIsOpen(true);
        return p;
    }
    std::shared_ptr<BusyModel> model;
};

TEST_F(Boxes, QuestionsKeepTheLatestAnswerAndCloseTheirPopup) {
    struct Case {
        const char* popup;
        const char* box;
    };
    for (const Case& c : std::vector<Case>{{"messageSave", "messageSaveWindow"},
                                           {"messageDeleteAll", "messageDeleteAllWindow"},
                                           {"messageYesNo", "messageYesNoWindow"}}) {
        SCOPED_TRACE(c.popup);
        // All three boxes are reached through MessageQuestion, so one sequence of steps covers
        // them.
        auto box = driver->Find<MessageQuestion>(c.box);
        EXPECT_FALSE(box->GetResult());
        std::vector<bool> answers;
        auto popup = Open(c.popup);
        // Reads the result while the popup is closing, which proves the answer is stored before
        // Closed is raised. The first click adds true and the second false, giving {true, false};
        // an answer left over from the first round would give {true, true}.
        popup->Closed += [&](const ui::Inspectable&, ui::EventArgs&) { answers.push_back(box->GetResult()); };
        EXPECT_TRUE(driver->Click("firstButton"));
        EXPECT_FALSE(popup->IsOpen());
        Open(c.popup);
        EXPECT_TRUE(driver->Click("secondButton"));
        EXPECT_FALSE(popup->IsOpen());
        EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    }
    auto yesNo = driver->Find<MessageYesNo>("messageYesNoWindow");
    yesNo->SetText(L"Replace the photo?");
    EXPECT_EQ(yesNo->FindName<ui::TextBlock>("messageText")->Text(), L"Replace the photo?");
}

TEST_F(Boxes, NoticesShowTheirTextAndClose) {
    // This box shows its text in a Run, while the internet box below uses a TextBlock with a fixed
    // message.
    auto simple = driver->Find<MessageSimple>("messageSimpleWindow");
    simple->SetText(L"The clipboard is empty.");
    EXPECT_EQ(simple->FindName<ui::Run>("messageText")->Text(), L"The clipboard is empty.");
    auto popup = Open("messageSimple");
    EXPECT_TRUE(driver->Click("closeButton"));
    EXPECT_FALSE(popup->IsOpen());

    auto internet = driver->Find<MessageCheckInternetAccess>("internetWindow");
    EXPECT_EQ(internet->FindName<ui::TextBlock>("messageText")->Text(),
              L"Please check internet connection and try again.");
    // Both notices call their button closeButton and Click gets only that name, so the first popup
    // is closed before this one opens.
    popup = Open("messageCheckInternetAccess");
    EXPECT_TRUE(driver->Click("closeButton"));
    EXPECT_FALSE(popup->IsOpen());
}

// A setting of 1 keeps the invitation coming and 0 ends it. Later with the box unticked leaves 1,
// Later with it ticked stores 0, and going to the review stores 0 as well.
TEST_F(Boxes, ReviewInvitationEndsOnlyWhenAskedTo) {
    auto& settings = AppSettings::Instance();
    auto popup = Open("messageWriteReview");
    EXPECT_TRUE(driver->Check("checkBox", false));
    EXPECT_TRUE(driver->Click("laterButton"));
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(settings.AskWriteForReview(), 1);

    Open("messageWriteReview");
    EXPECT_TRUE(driver->Check("checkBox", true));
    EXPECT_TRUE(driver->Click("laterButton"));
    EXPECT_EQ(settings.AskWriteForReview(), 0);
    // The setting is persisted as text, and a missing key becomes an empty string, which fails the
    // comparison.
    EXPECT_EQ(platform::ApplicationData::Current().LocalSettings()->Lookup(L"askWriteForReview").value_or(L""), L"0");
    EXPECT_TRUE(driver->Launches().Launched().empty());

    // Back to 1, because the 0 left by the previous step would satisfy the last check without the
    // review button doing anything.
    settings.SetAskWriteForReview(1);
    Open("messageWriteReview");
    EXPECT_TRUE(driver->Click("reviewButton"));
    // Lets pending work finish before the popup, the setting and the launches are read.
    driver->RunUntilIdle();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(settings.AskWriteForReview(), 0);
    ASSERT_EQ(driver->Launches().Launched().size(), 1u);
    EXPECT_EQ(driver->Launches().Launched()[0], ReviewUri());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the address open.
    EXPECT_EQ(ReviewUri().rfind(L"ms-windows-store:REVIEW?PFN=", 0), 0u);
}

TEST_F(Boxes, FolderProgressShowsPathsAndCancels) {
    auto box = driver->Find<FolderInProgressPage>("folderWindow");
    box->SetSourcePath(L"in/a.jpg");
    box->SetDestinationPath(L"out/a.jpg");
    Open("folderInProgPage");
    EXPECT_EQ(driver->Find<ui::TextBlock>("currentSourceFilePath")->Text(), L"in/a.jpg");
    EXPECT_EQ(driver->Find<ui::TextBlock>("currentDestinationFilePath")->Text(), L"out/a.jpg");
    EXPECT_TRUE(driver->Click("cancelButton"));
    // The click has to reach the model in the app resources, as the test never hands it to the
    // box.
    EXPECT_FALSE(model->folderBusy);
}

TEST_F(Boxes, BoxesFillTheWindowAndAreRefittedOnResize) {
    for (const char* name : {"messageSaveWindow", "inProgPageWindow", "folderWindow", "reviewWindow"}) {
        auto root = driver->Find<ui::UIElement>(name)->FindName("rootPanel");
        EXPECT_EQ(root->Width(), 480);
        EXPECT_EQ(root->Height(), 800);
    }
    // Swaps the sides from 480 by 800, so neither the old width nor the old height can pass the
    // checks below.
    driver->Resize(800, 480);
    auto box = driver->Find<InProgressPage>("inProgPageWindow");
    box->FitToWindow();
    EXPECT_EQ(box->FindName("rootPanel")->Width(), 800);
    EXPECT_EQ(box->FindName("rootPanel")->Height(), 480);
    // The parent of a box is the popup itself, with no element in between.
    EXPECT_EQ(GetParentElement(*box), driver->Find<ui::Popup>("inProgPage"));
}

TEST_F(Boxes, AboutPageGoesBackToTheStartPage) {
    Velmora_::NavigateTo("Velmora_.AboutPage");
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.AboutPage");
    EXPECT_TRUE(driver->Click("likeButton"));
    // The page shown before AboutPage was HostPage, so landing here is not a plain step back.
    EXPECT_EQ(driver->CurrentPageType(), "Velmora_.StartPage");
    EXPECT_FALSE(driver->CurrentParameter());
    // The flyouts are markup of their own.
    auto flyout = std::make_shared<AboutFlyout>();
    // Built directly, with no popup or page around it; finding the root panel shows that its
    // markup was loaded.
    EXPECT_TRUE(flyout->FindName("rootPanel"));
    auto privacy = std::make_shared<PrivacyPolicyFlyout>();
    EXPECT_TRUE(privacy->FindName("rootPanel"));
}

}  // namespace

// The frame's preview renders when they finish out of order.
#include <chrono>
#include <thread>

#include "PagesTestSupport.h"
#include "platform/Threading.h"

using namespace pagestest;

namespace {

// A record no wrapper takes; the slow one holds its render until released.
class ProbeRecord final : public morvex::IOperation {
public:
    // A null gate makes a record that never waits.
    explicit ProbeRecord(std::shared_ptr<platform::Event> gate) : gate_(std::move(gate)) {}
    // This blocks whichever thread asks for the type while the gate is closed. The tests open the
    // gate from their own thread, so a call made there before Set would hang.
    int32_t GetType() const override {
        if (gate_) gate_->Wait();
        return 900;
    }
    // The clone shares the gate, so one Set releases the original and its copies alike.
    morvex::OperationPtr Clone() const override { return std::make_shared<ProbeRecord>(gate_); }
    bool IsEqual(const IOperation&) const override { return false; }
    const void* PayloadData() const override { return nullptr; }

private:
    std::shared_ptr<platform::Event> gate_;
};

class ProbePage : public Velmora_::ToolPage {
public:
    // The probe borrows the resize page's markup, which supplies the homeButton looked up here.
    // The handler captures a plain this, so the button does not keep the page alive, which the
    // expiry test below relies on.
    ProbePage() : ToolPage("pages/ResizePage.xaml") {
        Named<ui::Button>("homeButton")->Click += [this](const ui::Inspectable&, ui::RoutedEventArgs&) { StandardHome(); };
    }
    using ToolPage::PushRecord;
    using ToolPage::RenderPreview;

protected:
    void OnArrived() override {}
    void OnLayoutChanged() override {}
};

class ToolPageFrame : public ToolPageFixture {};

TEST_F(ToolPageFrame, ALateOlderRenderNeverReplacesTheNewerPictureAndBusyEndsWithTheNewest) {
    const char* name = Velmora_::PageNames::LensBoostPage;
    // Registration has to come before Open, so that the page name produces a probe.
    Velmora_::RegisterPage(name, [] { return std::make_shared<ProbePage>(); });
    SetPicture(40, 30);
    auto page = Open<ProbePage>(name, 0);
    ASSERT_TRUE(page);
    auto gate = std::make_shared<platform::Event>();
    // Busy is switched on by hand so that the newest render can be seen to clear it.
    effects->SetIsBusy(true);
    page->RenderPreview(std::make_shared<ProbeRecord>(gate));  // older, held back
    page->RenderPreview(std::make_shared<ProbeRecord>(nullptr));
    auto dispatcher = platform::CoreDispatcher::Main();
    const auto shownBefore = effects->SelectedImage1();
    // The wait ends as soon as the picture changes, or after 500 turns of 5 ms, about 2.5 seconds
    // plus event handling. The older render is still held here, so running until idle has to wait
    // for the gate.
    for (int i = 0; i < 500 && effects->SelectedImage1() == shownBefore; ++i) {
        dispatcher->ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto newer = effects->SelectedImage1();
    ASSERT_NE(newer, shownBefore);
    EXPECT_FALSE(effects->IsBusy()) << "the newest render is done";
    // Busy was cleared by the newer render, so it is set again. Otherwise a wrong clear by the
    // late one would go unnoticed.
    effects->SetIsBusy(true);
    gate->Set();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(effects->SelectedImage1(), newer) << "the older picture arrived late and was dropped";
    EXPECT_TRUE(effects->IsBusy()) << "a late older render does not end the busy state";
}

TEST_F(ToolPageFrame, ARenderStillRunningWhenThePageIsLeftNeitherKeepsItNorShowsLate) {
    const char* name = Velmora_::PageNames::LensBoostPage;
    Velmora_::RegisterPage(name, [] { return std::make_shared<ProbePage>(); });
    SetPicture(40, 30);
    // Only a weak pointer is kept, and the temporary from lock() below ends with its statement, so
    // the test itself never holds the page.
    std::weak_ptr<ProbePage> weak = Open<ProbePage>(name, 0);
    auto gate = std::make_shared<platform::Event>();
    weak.lock()->RenderPreview(std::make_shared<ProbeRecord>(gate));
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage);
    ASSERT_TRUE(OnEditor());
    const auto shown = effects->SelectedImage1();
    // Expiry must be checked while the gate is still closed. Once the render has finished, its
    // work item could have let go of the page anyway and the check would prove nothing.
    EXPECT_TRUE(weak.expired()) << "the work item does not keep the page";
    gate->Set();
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(effects->SelectedImage1(), shown);
}

TEST_F(ToolPageFrame, HomeAfterSeveralPushesRestoresBothIndexes) {
    const char* name = Velmora_::PageNames::LensBoostPage;
    Velmora_::RegisterPage(name, [] { return std::make_shared<ProbePage>(); });
    SetPicture(40, 30);
    auto& history = Velmora_::AppState::Instance().history;
    // The records hold 1, 2 and 3. Undo steps the current index from 2 back to 1, leaving the
    // record with 3 ahead of it at index 2, where the pushes will land.
    for (int i = 1; i <= 3; ++i) history.Add(morvex::CSharpen::Create(i));
    history.SetFirstIndex(1);
    history.Undo();
    auto page = Open<ProbePage>(name, morvex::kOpSharpen);
    // The values run from 10 to 19 and each push replaces the one before, so index 2 ends up
    // holding 19 and the count stays at 3.
    for (int i = 0; i < 10; ++i) page->PushRecord(morvex::CSharpen::Create(10 + i));
    EXPECT_EQ(history.GetCount(), 3u) << "one record of the tool however often it is pushed";
    EXPECT_EQ(PayloadOf<morvex::CSharpen>(Records()[2]).value, 19);
    // Navigating directly bypasses the Home button and its StandardHome call, so nothing is rolled
    // back.
    Velmora_::NavigateTo(Velmora_::PageNames::MainPage);
    Settle();
    EXPECT_EQ(PayloadOf<morvex::CSharpen>(Records()[2]).value, 19) << "leaving another way keeps the pushed record";

    // The first half left 19 at index 2, so the same starting history is built again for the Home
    // case.
    history.Clear();
    for (int i = 1; i <= 3; ++i) history.Add(morvex::CSharpen::Create(i));
    history.SetFirstIndex(1);
    history.Undo();
    page = Open<ProbePage>(name, morvex::kOpSharpen);
    // This push overwrites the 3 at index 2. Home must bring that value back along with both
    // indexes, even though the record lay ahead of the current position.
    page->PushRecord(morvex::CSharpen::Create(7));
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_TRUE(OnEditor());
    ASSERT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_EQ(history.GetFirstIndex(), 1);
    EXPECT_EQ(PayloadOf<morvex::CSharpen>(Records()[2]).value, 3);
}

TEST_F(ToolPageFrame, TheShownPageOffersTheWorkForSharingUntilItIsLeft) {
    const char* name = Velmora_::PageNames::LensBoostPage;
    Velmora_::RegisterPage(name, [] { return std::make_shared<ProbePage>(); });
    SetPicture(40, 30);
    auto manager = ui::DataTransferManager::GetForCurrentView();
    // Counting from a baseline keeps handlers registered elsewhere from affecting the result.
    const auto before = manager->DataRequested.Count();
    Open<ProbePage>(name, morvex::kOpSharpen);
    EXPECT_EQ(manager->DataRequested.Count(), before + 1);
    ASSERT_TRUE(driver->Click("homeButton"));
    Settle();
    EXPECT_EQ(manager->DataRequested.Count(), before);
}

TEST_F(ToolPageFrame, ReEditWithAnEmptyHistoryStoresNothing) {
    const char* name = Velmora_::PageNames::LensBoostPage;
    Velmora_::RegisterPage(name, [] { return std::make_shared<ProbePage>(); });
    SetPicture(40, 30);
    // The page is opened to edit an existing record with value 2, but the history holds none to
    // replace. The push of 5 must therefore add nothing.
    auto page = Open<ProbePage>(name, morvex::kOpSharpen, morvex::CSharpen::Create(2), true);
    page->PushRecord(morvex::CSharpen::Create(5));
    EXPECT_TRUE(Records().empty());
}

}  // namespace

/*
 * Tests saving from the final page: which sizes are offered, what is written, and how the work,
 * the recents and the save counter change. A test sets up a work with OpenWork, opens the page,
 * drives its controls, and compares the decoded file with pixels it computes itself by replaying
 * the history over the source. The work lives in AppState, which the page reads and updates, so
 * success and failure can be told from its fields. Saves run on the driver's loop and are finished
 * once it is idle.
 */
#include "SavePageSupport.h"

#include "Data/RecentPageDataSource.h"

namespace {

using namespace savetest;
using Velmora_::SizeClass;

// The level is the width of the full result over the rendered width, rounded to the nearest whole
// number: 3000 / 750 is 4, 3000 / 2100 is 1.43 and becomes 1, 1529 / 330 is 4.63 and becomes 5.
// From 4 up four classes are offered, at 3 three, at 2 two, and below that just the full size. A
// resize record leaves one entry whatever the level.
TEST(SizeClasses, LevelsAndSizes) {
    struct Case {
        const char* what;
        int32_t sw, sh, rw, rh;
        morvex::OperationHistory history;
        int32_t level;
        std::vector<std::pair<int32_t, int32_t>> results;  // offered classes, smallest first
        std::vector<std::pair<int32_t, int32_t>> sources;
    };
    morvex::OperationHistory none, halfCrop, resize, oddResize;
    // Cuts the 3000 x 2000 picture to its left half, so the full result is 1500 x 2000. The level
    // is then 1500 / 375 = 4, counted from the cropped width and not from the source.
    halfCrop.Add(morvex::CCrop::Create({3000, 2000, 0, 0, 1500, 2000}));
    resize.Add(morvex::CScale::Create(0.5f));
    oddResize.Add(morvex::CScale::Create(0.5f));
    // results is the size of the written picture, sources the size the source is scaled to before
    // the history is replayed. With the crop, 750 x 1000 comes from a source of 1500 x 1000. The
    // smallest class is the exception: its source size equals the rendered size, 375 x 500. For
    // the odd resize, 3059 and 4001 halve to 1529.5 and 2000.5, and the fractions are dropped.
    const std::vector<Case> cases = {
        {"3000 x 2000 over 750 x 500", 3000, 2000, 750, 500, none, 4,
         {{750, 500}, {1500, 1000}, {2250, 1500}, {3000, 2000}},
         {{750, 500}, {1500, 1000}, {2250, 1500}, {3000, 2000}}},
        {"W 3000 over 1000: Normal halfway", 3000, 2000, 1000, 667, none, 3,
         {{1000, 667}, {2000, 1333}, {3000, 2000}},
         {{1000, 667}, {2000, 1333}, {3000, 2000}}},
        {"level 2: Small and Original", 3000, 2000, 1500, 1000, none, 2, {{1500, 1000}, {3000, 2000}},
         {{1500, 1000}, {3000, 2000}}},
        {"a crop halving the width", 3000, 2000, 375, 500, halfCrop, 4,
         {{375, 500}, {750, 1000}, {1125, 1500}, {1500, 2000}},
         {{375, 500}, {1500, 1000}, {2250, 1500}, {3000, 2000}}},
        {"a resize record: one entry at full size", 3000, 2000, 750, 500, resize, 2, {{1500, 1000}},
         {{3000, 2000}}},
        {"level below 2", 3000, 2000, 2100, 1400, none, 1, {{3000, 2000}}, {{3000, 2000}}},
        {"a resize of an odd width lists the width it writes", 3059, 4001, 330, 431, oddResize, 5, {{1529, 2000}},
         {{3059, 4001}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = Velmora_::ComputeSizeClasses(c.history, c.sw, c.sh, c.rw, c.rh);
        EXPECT_EQ(s.level, c.level);
        const auto offered = s.Offered();
        // This has to stop the test on a mismatch, because the loop below uses the same index for
        // the offered classes and for the expected lists.
        ASSERT_EQ(offered.size(), c.results.size());
        for (size_t i = 0; i < offered.size(); ++i) {
            EXPECT_EQ(s.ResultSize(offered[i]), c.results[i]) << i;
            EXPECT_EQ(s.SourceSize(offered[i]), c.sources[i]) << i;
        }
    }
    // The leading space belongs to the tag, as the tag follows the name of the class.
    EXPECT_EQ(Velmora_::SizeTag({1500, 1000}), L" (1500 x 1000)");
}

class FinalPageTest : public SaveFixture {};

TEST_F(FinalPageTest, SaveMenuTagsAndANormalSaveMatchTheCommandLine) {
    const auto history = ThreeRecords();
    OpenWork(800, 600, history, 200);  // full 600 x 600 over 150 x 150: level 4
    OpenSavePage();
    // With several sizes to choose from, the button opens the menu and saves nothing yet.
    ASSERT_TRUE(driver->Check("saveButton", true));
    EXPECT_TRUE(driver->IsPopupOpen("saveSize"));
    // At level 4 the steps are quarters of the full 600 pixels: 150, 300, 450 and 600.
    const std::vector<std::pair<std::string, std::wstring>> tags = {{"smallMenuItem", L" (150 x 150)"},
                                                                    {"normalMenuItem", L" (300 x 300)"},
                                                                    {"largeMenuItem", L" (450 x 450)"},
                                                                    {"originalMenuItem", L" (600 x 600)"}};
    for (const auto& [item, tag] : tags) {
        EXPECT_EQ(ui::Unbox<std::wstring>(driver->Find(item)->Tag()).value_or(L""), tag) << item;
        EXPECT_TRUE(Visible(item)) << item;
    }
    EXPECT_EQ(driver->Find("saveSizePanel")->Height(), 202);
    ASSERT_TRUE(driver->Click("normalMenuItem"));
    ASSERT_TRUE(driver->RunUntilIdle());

    const fs::path saved = OutputDir() / "photo.png";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(Magic(saved), "png");
    // Normal is 300 of 600, half the full size, so the 800 x 600 source is first reduced to 400 x
    // 300 and the history is replayed on that. Replaying first and shrinking afterwards would give
    // other pixels.
    const PixelBuffer expected = Replayed(Resampled(AppState::Instance().sourceImage, 400, 300), history);
    EXPECT_TRUE(SamePixels(Decode(saved), expected));
    auto& st = AppState::Instance();
    // A successful save records the path, marks the work as present in the recents and clears the
    // changed flag. Later saves and the question on leaving depend on these fields.
    EXPECT_EQ(st.savedImagePath, saved.wstring());
    EXPECT_TRUE(st.hasRecentsCopy);
    EXPECT_FALSE(st.isChanged);
    EXPECT_FALSE(source->IsBusy());
    EXPECT_FALSE(driver->IsPopupOpen("saveSize"));
    EXPECT_TRUE(Visible("pathLabel"));
    EXPECT_EQ(Text("pathLabelText"), saved.wstring());
    // Moves the driver's clock on instead of waiting, so the timed hiding of the path can be
    // tested without delay.
    driver->Advance(ui::TimeSpan::FromSeconds(3));
    EXPECT_FALSE(Visible("pathLabel"));
    const auto recents = Recents();
    ASSERT_EQ(recents.size(), 1u);
    EXPECT_EQ(recents[0].savedImagePath, saved.wstring());
    EXPECT_EQ(recents[0].origImagePath, st.origImagePath);
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 1);
    EXPECT_TRUE(Page()->SavedOnThisPage());
}

TEST_F(FinalPageTest, ASavedWorkJoinsTheShownRecentWorksAtOnce) {
    auto recents = std::make_shared<Velmora_::Data::RecentPageDataSource>();
    app->Resources()["RecentPageDataSource"] = recents;
    // Loaded while there are no recent works, so an entry seen later can only come from the save
    // itself.
    recents->Load(driver->Window()->Dispatcher());
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(recents->AllRecent()->Size(), 0u);
    OpenWork(800, 600, ThreeRecords(), 200);
    OpenSavePage();
    SaveWith("originalMenuItem");
    const auto stored = Recents();
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(recents->AllRecent()->Size(), 1u);
    // The shown entry is matched with the stored record by its local file name, which shows that
    // both describe the same work.
    EXPECT_EQ(recents->AllRecent()->GetAt(0)->Title(), stored[0].localImageFileName);
    // A second save of the same work keeps one entry.
    SaveWith("smallMenuItem");
    EXPECT_EQ(recents->AllRecent()->Size(), 1u);
    app->Resources().erase("RecentPageDataSource");
}

TEST_F(FinalPageTest, SmallSavesTheRenderedResultAndOriginalTheFullSource) {
    const auto history = ThreeRecords();
    OpenWork(800, 600, history, 200);
    OpenSavePage();
    SaveWith("smallMenuItem");
    const fs::path saved = OutputDir() / "photo.png";
    // Small needs no replay: the file must equal the picture that was already rendered for
    // display.
    EXPECT_TRUE(SamePixels(Decode(saved), AppState::Instance().renderedImage));
    // A second save of the same work replaces the file of the first.
    SaveWith("originalMenuItem");
    // One name in the folder proves that the second save reused the file instead of choosing a new
    // name, and the single record below shows the same for the recents.
    EXPECT_EQ(Names(OutputDir()), std::vector<std::string>{"photo.png"});
    EXPECT_TRUE(SamePixels(Decode(saved), Replayed(AppState::Instance().sourceImage, history)));
    EXPECT_EQ(Recents().size(), 1u);
}

TEST_F(FinalPageTest, LevelThreeHidesLargeAndAResizeRecordSavesAtOnce) {
    // 900 over 300 is level 3, which offers small, normal and original.
    OpenWork(900, 600, morvex::OperationHistory{}, 300);
    OpenSavePage();
    ASSERT_TRUE(driver->Check("saveButton", true));
    EXPECT_FALSE(Visible("largeMenuItem"));
    EXPECT_TRUE(Visible("normalMenuItem"));
    // 50 less than the 202 of the full menu, the height of the one hidden item.
    EXPECT_EQ(driver->Find("saveSizePanel")->Height(), 152);
    // Closes the menu, so that the click further down starts from an unchecked button.
    ASSERT_TRUE(driver->Check("saveButton", false));

    morvex::OperationHistory resized;
    resized.Add(morvex::CScale::Create(0.5f));
    // The work is exchanged while the save page stays open, so the page has to work out its sizes
    // anew at the click. The full result is 450 wide over 150, which would be level 3, but the
    // resize record leaves one size and the menu is skipped.
    OpenWork(900, 600, resized, 150);
    ASSERT_TRUE(driver->Click("saveButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(driver->IsPopupOpen("saveSize"));
    // No menu is open, so the toggle must have gone back to unchecked by itself.
    EXPECT_FALSE(*driver->Find<ui::ToggleButton>("saveButton")->IsChecked());
    const PixelBuffer out = Decode(OutputDir() / "photo.png");
    EXPECT_EQ(out.width, 450);
    EXPECT_TRUE(SamePixels(out, Replayed(AppState::Instance().sourceImage, resized)));
    ASSERT_TRUE(driver->Check("saveAsButton", true));
    auto sizes = driver->Find<ui::ComboBox>("newFileSizeCombo");
    ASSERT_EQ(sizes->Items().size(), 1u);
    auto only = std::dynamic_pointer_cast<ui::ComboBoxItem>(sizes->Items()[0]);
    EXPECT_EQ(ui::Unbox<std::wstring>(only->Content()).value_or(L""), L"450 x 300");
}

TEST_F(FinalPageTest, EverySizeListedIsTheSizeWritten) {
    // A resize whose products fall between pixels, and a plain work of every class.
    morvex::OperationHistory resized;
    // 611 x 401 times 0.4999 is about 305.4 x 200.5. If the label and the writer rounded
    // differently, they would disagree by a pixel.
    resized.Add(morvex::CScale::Create(0.4999f));
    struct Case {
        int32_t w, h, renderedWidth;
        morvex::OperationHistory history;
    };
    // The second work has no whole ratio either: its rendered width is 101, and its source
    // measures 1001 x 667.
    const Case cases[] = {{611, 401, 80, resized}, {1001, 667, 101, ThreeRecords()}};
    for (const auto& c : cases) {
        OpenWork(c.w, c.h, c.history, c.renderedWidth);
        OpenSavePage();
        ASSERT_TRUE(driver->Check("saveAsButton", true));
        const size_t count = driver->Find<ui::ComboBox>("newFileSizeCombo")->Items().size();
        for (size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            // Opened again on each pass, because confirming a save closes the popup.
            ASSERT_TRUE(driver->Check("saveAsButton", true));
            // The item is fetched anew on each pass, after the popup has opened, so that the label
            // belongs to the list now shown.
            auto item = std::dynamic_pointer_cast<ui::ComboBoxItem>(
                driver->Find<ui::ComboBox>("newFileSizeCombo")->Items()[i]);
            const std::wstring label = ui::Unbox<std::wstring>(item->Content()).value_or(L"");
            ASSERT_TRUE(driver->Select("newFileSizeCombo", int(i)));
            // The name carries the source width and the index, so a file from an earlier pass
            // can't be decoded by mistake when a save fails.
            const std::wstring name = L"size" + std::to_wstring(c.w) + L"_" + std::to_wstring(i);
            ASSERT_TRUE(driver->SetText("newFileNameEditCtrl", name));
            ASSERT_TRUE(driver->Select("newFileFormatCombo", 1));
            ASSERT_TRUE(driver->Click("saveAsOkButton"));
            ASSERT_TRUE(driver->RunUntilIdle());
            const PixelBuffer out = Decode(OutputDir() / (name + L".png"));
            const std::wstring written = std::to_wstring(out.width) + L" x " + std::to_wstring(out.height);
            // The label is searched for the written size, not compared as a whole, since it may
            // hold more text than the numbers.
            EXPECT_NE(label.find(written), std::wstring::npos) << platform::ToUtf8(label) << " vs "
                                                               << platform::ToUtf8(written);
        }
    }
}

TEST_F(FinalPageTest, SaveAsNameCheckPrefillAndBmp) {
    OpenWork(800, 600, ThreeRecords(), 200);
    // Set before the page opens, because the popup takes its first values from the last saved
    // path: the name without its extension, and format entry 2 for TIFF, which must be recognised
    // in capitals too.
    AppState::Instance().savedImagePath = (home.Root() / "old" / "work.TIFF").wstring();
    OpenSavePage();
    ASSERT_TRUE(driver->Check("saveAsButton", true));
    EXPECT_EQ(driver->Find<ui::TextBox>("newFileNameEditCtrl")->Text(), L"work");
    EXPECT_EQ(driver->Find<ui::ComboBox>("newFileFormatCombo")->SelectedIndex(), 2);
    EXPECT_EQ(driver->Find<ui::ComboBox>("newFileSizeCombo")->Items().size(), 4u);

    auto page = Page();
    auto entered = page->FindResource("cropBoxEnteredColor");
    auto error = page->FindResource("textBoxErrorColor");
    // The rejected characters are those Windows forbids in file names. An empty name disables the
    // button too, but keeps the normal colour, since nothing wrong has been typed. The last row is
    // valid on purpose: "abc" stays in the box and names the file saved below.
    const std::vector<std::tuple<std::wstring, bool, ui::Inspectable>> names = {
        {L"holiday", true, entered}, {L"", false, entered},     {L"a:b", false, error}, {L"a*b", false, error},
        {L"a|b", false, error},      {L"a\\b", false, error},  {L"a\"b", false, error}, {L"a<b", false, error},
        {L"a>b", false, error},      {L"a?b", false, error},   {L"a/b", false, error},  {L"abc", true, entered}};
    for (const auto& [name, ok, brush] : names) {
        SCOPED_TRACE(platform::ToUtf8(name));
        ASSERT_TRUE(driver->SetText("newFileNameEditCtrl", name));
        EXPECT_EQ(driver->Find("saveAsOkButton")->IsEnabled(), ok);
        EXPECT_EQ(driver->Find<ui::TextBox>("newFileNameEditCtrl")->Background(), brush);
        // The name stays readable on either light background.
        auto text = std::dynamic_pointer_cast<ui::SolidColorBrush>(driver->Find<ui::TextBox>("newFileNameEditCtrl")->Foreground());
        ASSERT_TRUE(text);
        // The sum of the three channels must stay under 288, an average below 96 for each, which
        // means a dark text colour.
        EXPECT_LT(text->GetColor().R + text->GetColor().G + text->GetColor().B, 3 * 96);
    }
    // Format entry 3 is BMP, and size entry 3 is the last of the four classes, the full size.
    ASSERT_TRUE(driver->Select("newFileFormatCombo", 3));
    ASSERT_TRUE(driver->Select("newFileSizeCombo", 3));  // Original
    ASSERT_TRUE(driver->Click("saveAsOkButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    const fs::path saved = OutputDir() / "abc.bmp";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(Magic(saved), "bmp");
    EXPECT_TRUE(SamePixels(Decode(saved), Replayed(AppState::Instance().sourceImage, ThreeRecords())));
    EXPECT_EQ(AppState::Instance().savedImagePath, saved.wstring());
    const auto recents = Recents();
    ASSERT_EQ(recents.size(), 1u);
    // The work takes over the local file name of its new record, which links the two for later
    // saves.
    EXPECT_EQ(AppState::Instance().localImageFileName, recents[0].localImageFileName);
    EXPECT_FALSE(driver->IsPopupOpen("saveAs"));
    // A later plain save replaces the save-as file.
    SaveWith("smallMenuItem");
    // The plain save follows the path left by the save-as, so it keeps both the name and the BMP
    // format, and no photo.png appears.
    EXPECT_EQ(Names(OutputDir()), std::vector<std::string>{"abc.bmp"});
    EXPECT_EQ(Magic(saved), "bmp");
}

TEST_F(FinalPageTest, TheReviewInvitationOpensFromTheFifthSave) {
    OpenWork(400, 300, morvex::OperationHistory{}, 100);
    OpenSavePage();
    // Saves 1 to 4 show no invitation. Save 5 does and is put off without the tick, so save 6
    // shows it again; this time the box is ticked before "later" is chosen. The message is closed
    // on each pass because the next save needs the page to be free.
    for (int save = 1; save <= 6; ++save) {
        SaveWith("smallMenuItem");
        EXPECT_EQ(AppSettings::Instance().SaveCount(), save);
        EXPECT_EQ(driver->IsPopupOpen("messageWriteReview"), save >= 5) << save;
        if (driver->IsPopupOpen("messageWriteReview") && save == 6) {
            ASSERT_TRUE(driver->Check("checkBox", true));
            ASSERT_TRUE(driver->Click("laterButton"));
        } else if (driver->IsPopupOpen("messageWriteReview")) {
            ASSERT_TRUE(driver->Click("laterButton"));
        }
    }
    // The tick sets this to 0, which ends the invitations. It also stops the counter: the seventh
    // save leaves it at 6.
    EXPECT_EQ(AppSettings::Instance().AskWriteForReview(), 0);
    SaveWith("smallMenuItem");
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 6);
    EXPECT_FALSE(driver->IsPopupOpen("messageWriteReview"));
}

TEST_F(FinalPageTest, AFailedSaveChangesNothingAndTellsTheUser) {
    OpenWork(400, 300, ThreeRecords(), 100);
    OpenSavePage();
    // Called after the page has opened, so everything up to the encoding works and the failure
    // comes while the file is being written.
    BreakEncoder();
    SaveWith("originalMenuItem");
    auto& st = AppState::Instance();
    // The work must look as if no save had been tried: no path, still changed, nothing in the
    // recents, no count and no file in the folder. The busy state has to end as well, or the page
    // would stay blocked.
    EXPECT_TRUE(st.savedImagePath.empty());
    EXPECT_FALSE(st.hasRecentsCopy);
    EXPECT_TRUE(st.isChanged);
    EXPECT_TRUE(Recents().empty());
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 0);
    EXPECT_FALSE(source->IsBusy());
    EXPECT_FALSE(Visible("pathLabel"));
    EXPECT_FALSE(Page()->SavedOnThisPage());
    EXPECT_TRUE(Names(OutputDir()).empty());
    EXPECT_TRUE(driver->IsPopupOpen("messageSaveError"));
    ASSERT_TRUE(driver->Click("closeButton"));

    // A good save, then a failing second one: the first file stays whole.
    Velmora_::WireBridgeToApp();
    // Wiring the bridge again puts the working encoder back in place of the broken one.
    SaveWith("smallMenuItem");
    const fs::path saved = OutputDir() / "photo.png";
    const PixelBuffer first = Decode(saved);
    BreakEncoder();
    SaveWith("originalMenuItem");
    // The failing save aims at the same file. Its pixels must still be those of the first save, so
    // the old file may not be emptied before the new data is complete.
    EXPECT_TRUE(SamePixels(Decode(saved), first));
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 1);
    EXPECT_TRUE(driver->IsPopupOpen("messageSaveError"));
}

TEST_F(FinalPageTest, AnUnwritableOutputFolderIsReportedAndAnotherCanBePicked) {
    OpenWork(400, 300, morvex::OperationHistory{}, 100);
    const fs::path gone = home.Root() / "gone";
    // The folder exists while it is registered and is deleted afterwards, so the stored token
    // leads to a place that is no longer there.
    fs::create_directories(gone);
    platform::FutureAccessList()->AddOrReplace(Velmora_::kOutputPathToken, gone);
    fs::remove_all(gone);
    OpenSavePage();
    SaveWith("smallMenuItem");
    EXPECT_TRUE(driver->IsPopupOpen("messageSaveError"));
    EXPECT_FALSE(source->IsBusy());
    EXPECT_TRUE(AppState::Instance().savedImagePath.empty());
    ASSERT_TRUE(driver->Click("closeButton"));

    const fs::path other = home.Root() / "other";
    fs::create_directories(other);
    // The answer is queued before the button is clicked, because the simulated picker takes its
    // reply from this queue.
    driver->Pickers().QueueFolder(other);
    ASSERT_TRUE(driver->Check("saveAsButton", true));
    ASSERT_TRUE(driver->Click("pickFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(Text("folderPath"), other.wstring());
    // The popup is closed before the plain save, which starts from the other button. The save then
    // has to use the folder just picked.
    ASSERT_TRUE(driver->Check("saveAsButton", false));
    SaveWith("smallMenuItem");
    EXPECT_TRUE(fs::exists(other / "photo.png"));
    EXPECT_FALSE(driver->IsPopupOpen("messageSaveError"));

    ASSERT_TRUE(driver->Check("saveAsButton", true));
    ASSERT_TRUE(driver->Click("resetFolderButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    // Resetting drops the picked folder and goes back to the default one.
    EXPECT_EQ(Text("folderPath"), OutputDir().wstring());
}

TEST_F(FinalPageTest, ASecondSaveCannotStartWhileOneRuns) {
    OpenWork(400, 300, ThreeRecords(), 100);
    OpenSavePage();
    auto page = Page();
    // A result of true means that the save has started, not that it has finished; the work stays
    // busy until the driver runs.
    ASSERT_TRUE(page->SaveAtSize(400, 300));
    EXPECT_TRUE(source->IsBusy());
    // Both ways of saving have to honour the same busy state and refuse by returning false.
    EXPECT_FALSE(page->SaveAtSize(100, 75));
    EXPECT_FALSE(page->StartSaveAs(L"other.png", 400, 300));
    // The busy overlay covers the page meanwhile.
    EXPECT_FALSE(driver->Check("saveButton", true));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_FALSE(source->IsBusy());
    EXPECT_EQ(Names(OutputDir()), std::vector<std::string>{"photo.png"});
    EXPECT_EQ(AppSettings::Instance().SaveCount(), 1);
    // The refusal lasts only as long as the running save: the same size that was turned down above
    // is accepted now.
    EXPECT_TRUE(page->SaveAtSize(100, 75));
    ASSERT_TRUE(driver->RunUntilIdle());
}

TEST_F(FinalPageTest, OpenedFromMirrorHidesTheFolderButtonAndAsksBeforeLeaving) {
    OpenWork(400, 300, ThreeRecords(), 100);
    OpenSavePage(ui::Box(std::wstring(L"From Mirror")));
    auto page = Page();
    EXPECT_TRUE(page->OpenedFromMirror());
    EXPECT_FALSE(page->OpenedFromCollage());
    EXPECT_FALSE(Visible("applyFolderButton"));
    // The result has not been saved yet, so leaving brings up a question, and the first button
    // keeps the user on the page.
    ASSERT_TRUE(driver->Click("okButton"));
    EXPECT_TRUE(driver->IsPopupOpen("messageSave"));
    ASSERT_TRUE(driver->Click("firstButton"));
    EXPECT_EQ(driver->CurrentPageType(), Velmora_::PageNames::FinalPage);
    // No history is replayed for a composed result.
    SaveWith("originalMenuItem");
    // The work does carry three records, but a result from the mirror page already contains its
    // edits. Replaying them would apply them twice, so the file must equal the source.
    EXPECT_TRUE(SamePixels(Decode(OutputDir() / "photo.png"), AppState::Instance().sourceImage));
    // The same button now leaves without a question, because the save has cleared the changed
    // state.
    ASSERT_TRUE(driver->Click("okButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), Velmora_::PageNames::StartPage);
}

}  // namespace

namespace {

using namespace savetest;

class FinalPageLeaving : public SaveFixture {};

TEST_F(FinalPageLeaving, HomeReturnsToWhereTheResultCameFrom) {
    // Mirror needs a stub here so that the navigation has a page to land on and the cast to
    // StubPage further down succeeds.
    Velmora_::RegisterPage(Velmora_::PageNames::MirrorPage, [] { return std::make_shared<StubPage>(); });
    struct Case {
        ui::Inspectable parameter;
        const char* page;
    };
    // The parameter given on opening decides the way back: none means the editor, and the two
    // texts mean the collage and the mirror page.
    const std::vector<Case> cases = {{nullptr, Velmora_::PageNames::MainPage},
                                     {ui::Box(std::wstring(L"From Collage")), Velmora_::PageNames::PicFramesPage},
                                     {ui::Box(std::wstring(L"From Mirror")), Velmora_::PageNames::MirrorPage}};
    // Set up once for all three cases, so going back must leave the work usable for the next
    // visit.
    OpenWork(400, 300, ThreeRecords(), 100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        OpenSavePage(c.parameter);
        // The button for applying to a folder is there only for a work from the editor, the case
        // without a parameter.
        EXPECT_EQ(Visible("applyFolderButton"), c.parameter == nullptr);
        ASSERT_TRUE(driver->Click("homeButton"));
        ASSERT_TRUE(driver->RunUntilIdle());
        // Has to stop on a wrong page, because the next line follows the cast pointer without a
        // check.
        ASSERT_EQ(driver->CurrentPageType(), c.page);
        auto parameter = std::dynamic_pointer_cast<StubPage>(driver->CurrentPage())->parameter;
        // The editor gets a file package marked as a return from a tool, while collage and mirror
        // share the collage package marked as coming from the save page. The receiving page can
        // thus tell a return from a fresh opening.
        if (c.parameter == nullptr) {
            auto package = std::dynamic_pointer_cast<Velmora_::FileOpenPackage>(parameter);
            ASSERT_TRUE(package);
            EXPECT_TRUE(package->ReturnFromTool);
        } else {
            auto package = std::dynamic_pointer_cast<Velmora_::CollageOpenPackage>(parameter);
            ASSERT_TRUE(package);
            EXPECT_TRUE(package->FromSavePage);
        }
    }
    // An example from the editor leaves without asking.
    AppState::Instance().isSample = true;
    OpenSavePage();
    ASSERT_TRUE(driver->Click("okButton"));
    ASSERT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->CurrentPageType(), Velmora_::PageNames::StartPage);
}

}  // namespace

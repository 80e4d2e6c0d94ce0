// The effects, filters and sketches page driven as a user does.
#include "PagesTestSupport.h"
#include "Data/AddonsPageDataSource.h"
#include "Data/PackListeners.h"
#include "content/AddonsMgr.h"
#include "effects/EffectsCatalog.h"
#include "platform/Runtime.h"
#include "platform/ui/Controls.h"
#include "pages/CatalogTitles.h"
#include "pages/FiltersPage.h"
#include "platform/ui/Items.h"

using namespace pagestest;
using Velmora_::AppState;
using Velmora_::FiltersPage;
using Velmora_::PageNames::FiltersPage;

namespace {

// Drives the page through named controls and then reads the outcome from three places: the page
// object, the effects data source and the operation history in AppState. AppState is a singleton,
// so a test that opens the page several times clears the history or counts from what is already
// there. Settle follows a tap or a slider move before anything is read, because the page's work
// has to finish first.
class FiltersPageTest : public ToolPageFixture {
protected:
    // Tool numbers pick what the page lists and which record a tap makes: 9 gives effects, 10
    // filters, 11 sketches and 13 saved action sets. Passing a record with reEdit set to true
    // opens the page on values that already exist instead of a fresh choice.
    std::shared_ptr<Velmora_::FiltersPage> OpenTool(int32_t tool, morvex::OperationPtr record = nullptr,
                                                    bool reEdit = false) {
        // The picture has to be in place before the page opens. At 60 by 40 it keeps the
        // renderings and the pixel comparisons small.
        SetPicture(60, 40);
        return Open<Velmora_::FiltersPage>(Velmora_::PageNames::FiltersPage, tool, std::move(record), reEdit);
    }
    // The visible grid of the thumbnails or of the groups.
    std::string Grid(const char* stem) const {
        // The page has one set of controls ending in P for portrait and one ending in L for
        // landscape. The P name is returned only if that grid is visible, has a parent, and sits
        // in a page whose portrait panel is visible too, since a grid can keep its own Visible
        // value while the panel is collapsed. L is the fallback and is not checked itself, so ask
        // again after a change of window size.
        const std::string p = std::string(stem) + "P", l = std::string(stem) + "L";
        return driver->Find(p)->Visibility() == ui::Visibility::Visible &&
                       driver->Find(p)->Parent() && driver->Find("filtersStackPanelP")->Visibility() == ui::Visibility::Visible
                   ? p
                   : l;
    }
    // The page's buttons lie whole inside the window, clear of the strip.
    void ExpectControlsOnTheCanvasBesideTheStrip(const char* strip) {
        // Only the width and height of this rectangle are used below, so the bounds count from the
        // window's origin at 0,0.
        const ui::Rect window = driver->Find("canvas")->BoundsInWindow();
        const ui::Rect s = driver->Find(strip)->BoundsInWindow();
        for (const char* name : {"homeButton", "okButton", "filterLevelSlider"}) {
            SCOPED_TRACE(name);
            const ui::Rect r = driver->Find(name)->BoundsInWindow();
            EXPECT_GE(r.X, 0);
            EXPECT_GE(r.Y, 0);
            EXPECT_LE(r.X + r.Width, window.Width);
            EXPECT_LE(r.Y + r.Height, window.Height);
            // Two rectangles are apart when one ends before the other begins on at least one axis.
            // Touching edges pass: a strip from X 0 with width 100 and a button starting at X 100
            // satisfy the second comparison, 100 <= 100.
            const bool apart = r.X + r.Width <= s.X || s.X + s.Width <= r.X || r.Y + r.Height <= s.Y ||
                               s.Y + s.Height <= r.Y;
            EXPECT_TRUE(apart) << "over the strip";
        }
    }
    void Press(const char* name) {
        // ASSERT_TRUE returns from this helper alone. After a failed click the calling test is
        // marked as failed but runs on, so callers still check the state they depend on.
        ASSERT_TRUE(driver->Click(name)) << name;
        Settle();
    }
};

// Declared ahead of its definition because the internet message test uses it earlier in the file.
// Both stand in the same unnamed namespace, which makes them one function.
Data::EffectsPageDataGroupPtr MissingPackGroup(const Data::EffectsGroupVector& groups);

struct KindCase {
    int32_t tool;
    int32_t type;  // the record type the first item of the first group gives
};

TEST_F(FiltersPageTest, ATapPushesTheToolsRecordAndOkKeepsTheReplayedPicture) {
    for (const KindCase c : {KindCase{9, morvex::kOpEffect}, KindCase{10, morvex::kOpFilter},
                             KindCase{11, morvex::kOpSketch}}) {
        SCOPED_TRACE(c.tool);
        // The history and the changed flag outlive the page, so without this reset the record left
        // by OK in one round would break the count of one in the next.
        AppState::Instance().history.Clear();
        AppState::Instance().isChanged = false;
        auto page = OpenTool(c.tool);
        ASSERT_TRUE(page);
        ASSERT_TRUE(effects->SelectedGroup()) << "a group is chosen once the list is loaded";
        EXPECT_FALSE(driver->Find("okButton")->Visibility() == ui::Visibility::Visible);
        ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
        Settle();
        auto records = Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->GetType(), c.type);
        // A fresh effect starts at level 50, a filter or sketch at 0. The flip buttons checked
        // below likewise appear for effects only.
        EXPECT_EQ(page->Level(), c.tool == 9 ? 50 : 0);
        EXPECT_EQ(driver->Find("okButton")->Visibility(), ui::Visibility::Visible);
        EXPECT_EQ(driver->Find("effectFlipH")->Visibility(),
                  c.tool == 9 ? ui::Visibility::Visible : ui::Visibility::Collapsed);
        // The fraction and the sign are chosen to tell the conversions apart: -12.7 truncates to
        // -12, while both rounding and flooring would give -13.
        ASSERT_TRUE(driver->SetSlider("filterLevelSlider", -12.7));
        Settle();
        EXPECT_EQ(page->Level(), -12) << "truncated toward zero";
        if (c.tool == 9) {
            Press("effectFlipV");
            EXPECT_EQ(PayloadOf<morvex::CEffect>(Records()[0]).flip, 2);
            // The flip must not disturb the level: the record rebuilt by the button press still
            // carries the -12 set by the slider.
            EXPECT_EQ(PayloadOf<morvex::CEffect>(Records()[0]).level, -12);
        } else if (c.type == morvex::kOpSketch) {
            EXPECT_EQ(PayloadOf<morvex::CSketch>(Records()[0]).level, -12);
        } else {
            EXPECT_EQ(PayloadOf<morvex::CFilter>(Records()[0]).level, -12);
        }
        // The tap, the slider move and, for effects, the flip have each pushed a record by now.
        // The count stays at 1 only if a push replaces the page's own earlier record.
        ASSERT_EQ(Records().size(), 1u) << "one record of the tool";
        EXPECT_FALSE(effects->IsBusy());
        Press("okButton");
        ASSERT_TRUE(OnEditor());
        EXPECT_TRUE(AppState::Instance().isChanged);
        ASSERT_EQ(Records().size(), 1u);
        // Compares the picture on show with one obtained by replaying the history, so a preview
        // that drifted from the stored records would fail here.
        EXPECT_EQ(Preview(), Replayed());
        // Texture overlays need their asset files; filters and sketches change the picture alone.
        if (c.tool != 9) {
            EXPECT_NE(Preview(), PixelsOf(AppState::Instance().sourceImage));
        }
    }
}

TEST_F(FiltersPageTest, TheSketchToolStoresWhatTheCatalogSaysTheIdIs) {
    auto page = OpenTool(11);
    ASSERT_TRUE(page);
    auto group = effects->SelectedGroup();
    ASSERT_TRUE(group);
    // Tool 11 works on one fixed group, which is why the strip for choosing groups is collapsed in
    // both layouts.
    EXPECT_EQ(group, effects->GetSketchGroup());
    // The sketches are listed alone: no strip of the filter groups.
    for (const char* name : {"filterGroupsGridViewP", "filterGroupsGridViewL"})
        EXPECT_EQ(driver->Find(name)->Visibility(), ui::Visibility::Collapsed) << name;
    for (uint32_t i = 0; i < group->Items()->Size(); ++i) {
        // Items carry their id as text while the catalog takes a number. std::stoi throws on text
        // that does not start with a number, so a malformed id ends the test.
        const int32_t id = std::stoi(group->Items()->GetAt(i)->EffectId());
        ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), i));
        Settle();
        // The expected type is asked of the catalog for each id, because the sketch group may also
        // list ids that are stored as plain filter records. Reading index 0 works for later items
        // too, since a new pick takes the place of the previous record.
        EXPECT_EQ(Records()[0]->GetType(),
                  morvex::EffectsCatalog::GetInstance().IsSketch(id) ? morvex::kOpSketch : morvex::kOpFilter);
    }
}

TEST_F(FiltersPageTest, HomeRestoresTheHistoryAndOkBeforeAChoiceChangesNothing) {
    // An earlier record lets the test tell restoring from emptying: Home has to bring the history
    // back to this one sharpen record, not to nothing.
    AppState::Instance().history.Add(morvex::CSharpen::Create(2));
    auto page = OpenTool(10);
    ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
    Settle();
    // One sharpen record from before plus the filter just tapped.
    ASSERT_EQ(Records().size(), 2u);
    Press("homeButton");
    ASSERT_TRUE(OnEditor());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0]->GetType(), morvex::kOpSharpen);

    page = OpenTool(10);
    // The flag is lowered here so that a raised one after OK could only come from this second
    // visit.
    AppState::Instance().isChanged = false;
    // OK is hidden before a choice; a tap on it does nothing but close.
    page->OnOkClick();
    Settle();
    ASSERT_TRUE(OnEditor());
    EXPECT_FALSE(AppState::Instance().isChanged);
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(FiltersPageTest, ReEditingRestoresTheRecordsValuesAndReplacesIt) {
    auto& catalog = morvex::EffectsCatalog::GetInstance();
    const auto effects_ = catalog.GetSpecialEffects();
    const auto filters = catalog.GetFilters();
    ASSERT_FALSE(effects_.empty());
    ASSERT_FALSE(filters.empty());
    // Zero stands for "not found yet" in the loop below, and the assertion after it stops the test
    // if the catalog lacks either kind.
    int32_t plain = 0, sketch = 0;
    for (const auto& f : filters) {
        // The zero check keeps the first match, so later filters of the same kind do not overwrite
        // it.
        if (!plain && catalog.IsPlainFilter(f.id)) plain = f.id;
        if (!sketch && catalog.IsSketch(f.id)) sketch = f.id;
    }
    ASSERT_TRUE(plain && sketch);
    // Level 20 and flip 3. Both differ from the values a fresh effect is given, so they can only
    // show up on the page by being read from the record.
    const morvex::EffectLevelFlip lf{20, 3};
    struct Case {
        int32_t tool;
        morvex::OperationPtr record;
        int32_t level;
    };
    for (const Case& c : {Case{9, morvex::CEffect::Create(effects_[0].id, &lf), 20},
                          Case{10, morvex::CFilter::Create(plain, -30), -30},
                          Case{11, morvex::CSketch::Create(sketch, 15), 15}}) {
        SCOPED_TRACE(c.tool);
        AppState::Instance().history.Clear();
        // The history receives a clone, while the page is handed c.record itself as the record to
        // edit.
        AppState::Instance().history.Add(c.record->Clone());
        AppState::Instance().history.Add(morvex::CSharpen::Create(1));
        // The edited record sits at index 0 with a sharpen after it. This order exposes a page
        // that appends its result or drops what follows, instead of replacing the record in place.
        AppState::Instance().history.SetCurrentIndex(0);
        auto page = OpenTool(c.tool, c.record, true);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Level(), c.level);
        EXPECT_EQ(driver->Find<ui::Slider>("filterLevelSlider")->Value(), c.level);
        EXPECT_EQ(driver->Find("okButton")->Visibility(), ui::Visibility::Visible);
        if (c.tool == 9) {
            EXPECT_EQ(page->FlipBits(), 3);
            EXPECT_EQ(driver->Find("effectFlipH")->Visibility(), ui::Visibility::Visible);
        }
        // Sketches come from their single fixed group, so looking up the group by effect id is
        // checked for effects and filters only.
        if (c.tool != 11) {
            EXPECT_EQ(effects->SelectedGroup(), effects->FindGroupOfEffect(std::to_wstring(page->EffectId())));
            // The edited item is marked in its group.
            auto marked = std::dynamic_pointer_cast<Data::EffectsPageDataItem>(
                driver->Find<ui::ListViewBase>(Grid("filtersGridView"))->SelectedItem());
            ASSERT_TRUE(marked);
            EXPECT_EQ(std::stoi(marked->EffectId()), page->EffectId());
        }
        ASSERT_TRUE(driver->SetSlider("filterLevelSlider", 7));
        Settle();
        auto records = Records();
        // Still two records, with the sharpen second: the new level went into the edited record's
        // own position.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1]->GetType(), morvex::kOpSharpen);
        EXPECT_EQ(records[0]->GetType(), c.record->GetType());
        if (c.tool == 9) {
            EXPECT_EQ(PayloadOf<morvex::CEffect>(records[0]).level, 7);
            // Only the slider moved, so the flip of 3 read from the old record has to survive into
            // its replacement.
            EXPECT_EQ(PayloadOf<morvex::CEffect>(records[0]).flip, 3);
        } else if (c.tool == 10) {
            EXPECT_EQ(PayloadOf<morvex::CFilter>(records[0]).level, 7);
        } else {
            EXPECT_EQ(PayloadOf<morvex::CSketch>(records[0]).level, 7);
        }
        Press("okButton");
        ASSERT_TRUE(OnEditor());
    }
}

TEST_F(FiltersPageTest, EveryCellShowsItsThumbnailAndItsTitleAndThePickIsMarked) {
    struct Size {
        double w, h;
    };
    // The same checks run once in a portrait and once in a landscape window, as the two layouts
    // use different grids and cells.
    for (const Size size : {Size{480, 800}, Size{800, 480}}) {
        SCOPED_TRACE(size.w);
        AppState::Instance().history.Clear();
        // The size is set before the page opens, and Grid is asked only afterwards, so the names
        // it returns belong to the layout under test.
        driver->Resize(size.w, size.h);
        auto page = OpenTool(9);
        ASSERT_TRUE(page);
        auto list = driver->Find<ui::ListViewBase>(Grid("filtersGridView"));
        auto groups = driver->Find<ui::ListViewBase>(Grid("filterGroupsGridView"));
        const ui::Rect listBox = list->BoundsInWindow();
        EXPECT_EQ(groups->SelectedItem(), ui::Inspectable(effects->SelectedGroup())) << "the chosen group is marked";
        // The loop below reads two cells, and a list need not have built a container for an item
        // that is out of view.
        ASSERT_GT(list->RealizedCount(), 1u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            auto cell = list->ContainerFromIndex(i);
            ASSERT_TRUE(cell);
            auto image = std::dynamic_pointer_cast<ui::Image>(cell->FindName("thumbImage"));
            auto title = std::dynamic_pointer_cast<ui::TextBlock>(cell->FindName("thumbTitle"));
            ASSERT_TRUE(image && title);
            EXPECT_TRUE(image->Source()) << "the thumbnail is rendered once the cell is in view";
            EXPECT_FALSE(title->Text().empty()) << "an item without a catalogue name is still titled";
            // An available width of 1e6 is far more than a title needs, so the measured value is
            // the natural width on one line. Measuring within the cell's width could hide a title
            // that is too long.
            EXPECT_LE(ui::MeasureText(title->Format(), 1e6).Width, title->Width()) << "the title fits its cell";
            const ui::Rect box = cell->BoundsInWindow();
            EXPECT_GE(box.X, listBox.X);
            // Half a unit of slack absorbs rounding in the layout. The right edge is held to the
            // list, the bottom edge to the window.
            EXPECT_LE(box.X + box.Width, listBox.X + listBox.Width + 0.5);
            EXPECT_LE(box.Y + box.Height, size.h + 0.5) << "the cell lies inside the window";
        }
        ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 1));
        Settle();
        // Compares with the item at index 1 of the chosen group, which ties the visible mark to
        // the data behind the tapped cell and not merely to some selection.
        EXPECT_EQ(list->SelectedItem(), ui::Inspectable(effects->SelectedGroup()->Items()->GetAt(1)))
            << "the picked item is marked";
        Press("homeButton");
    }
}

TEST_F(FiltersPageTest, ASavedSetIsListedWithItsTitleAndThumbnailAndATapAppliesIt) {
    auto local = platform::ApplicationData::Current().LocalFolder();
    // The set must be on disk before the page opens, as the list is checked right after opening.
    // Creating a directory that exists is no error, and overwrite_existing lets the test run again
    // over its own earlier copy.
    fs::create_directories(local->FsPath() / "Action Set");
    fs::copy_file(SourceDir() / "examples" / "actionSet.xml", local->FsPath() / "Action Set" / "warm.xml",
                  fs::copy_options::overwrite_existing);
    auto page = OpenTool(13);
    ASSERT_TRUE(page);
    auto list = driver->Find<ui::ListViewBase>(Grid("filtersGridView"));
    // Exactly one entry is expected, so another set in the same folder would fail the test.
    ASSERT_EQ(list->ShownItems().size(), 1u) << "the saved set is listed";
    auto cell = list->ContainerFromIndex(0);
    ASSERT_TRUE(cell);
    // The file was stored as warm.xml, so this title cannot have been taken from the file name.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::TextBlock>(cell->FindName("thumbTitle"))->Text(), L"Warm and crisp");
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::Image>(cell->FindName("thumbImage"))->Source());
    ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
    Settle();
    // The whole set enters the history as one action set record, not as a record for each step in
    // it.
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0]->GetType(), morvex::kOpActionSet);
    EXPECT_EQ(driver->Find("deleteButton")->Visibility(), ui::Visibility::Visible);
    Press("okButton");
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(Preview(), Replayed());
}

TEST(CatalogTitles, ALongTitleEndsInAnEllipsisWithinItsWidth) {
    const std::wstring longTitle = L"Impressions Effects of a Long Summer Evening";
    const std::wstring fitted = Velmora_::FitTitle(longTitle, 100, 12);
    // Stops the test on an empty result, since calling back() on an empty string is undefined.
    ASSERT_FALSE(fitted.empty());
    EXPECT_EQ(fitted.back(), L'\u2026');
    // The ellipsis is a single character, so a shorter result means that at least two characters
    // of the title gave way to it.
    EXPECT_LT(fitted.size(), longTitle.size());
    ui::TextFormat f;
    f.Text = fitted;
    // Measured at 12, the same number handed to FitTitle. A different size here would compare the
    // limit of 100 with another width.
    f.FontSize = 12;
    EXPECT_LE(ui::MeasureText(f, 1e6).Width, 100);
    EXPECT_EQ(Velmora_::FitTitle(L"Sepia", 100, 12), L"Sepia") << "a title that fits stays whole";
    // An empty title stays empty and gains no ellipsis.
    EXPECT_EQ(Velmora_::FitTitle(L"", 100, 12), L"");
}

TEST_F(FiltersPageTest, TheLevelSliderSpansTheLevelsEachToolReads) {
    struct Range {
        int32_t tool;
        double limit;
    };
    // Effects and sketches run from -50 to 50, filters from -100 to 100. The limit is a double
    // because it is compared with the slider's own bounds.
    for (const Range r : {Range{9, 50}, Range{10, 100}, Range{11, 50}}) {
        SCOPED_TRACE(r.tool);
        AppState::Instance().history.Clear();
        auto page = OpenTool(r.tool);
        ASSERT_TRUE(page);
        auto slider = driver->Find<ui::Slider>("filterLevelSlider");
        EXPECT_EQ(slider->Minimum(), -r.limit);
        EXPECT_EQ(slider->Maximum(), r.limit);
        ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
        Settle();
        // 1000 lies beyond both ranges, so the level has to stop at the limit: 50 for tools 9 and
        // 11, 100 for tool 10.
        ASSERT_TRUE(driver->SetSlider("filterLevelSlider", 1000));
        Settle();
        EXPECT_EQ(page->Level(), r.limit) << "the far end of the slider is the strongest level";
        Press("homeButton");
    }
}

TEST_F(FiltersPageTest, TheInternetMessageFollowsTheWindowSize) {
    // Registered before the page opens, so that the page can find the packs' source among the
    // application resources.
    app->Resources()["AddonsPageDataSource"] = std::make_shared<Data::AddonsPageDataSource>();
    driver->Resize(480, 800);
    auto page = OpenTool(9);
    ASSERT_TRUE(page);
    // Kept as a signed int until it has been checked: a negative index cast to std::size_t would
    // become a huge one.
    const int found = effects->AllEffects()->IndexOf(MissingPackGroup(*effects->AllEffects()));
    ASSERT_GE(found, 0);
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem(Grid("filterGroupsGridView"), static_cast<std::size_t>(found)));
    Settle();
    // The connection level is global to the run. It goes back up before the popup is checked,
    // because a failed assertion there returns at once and would leave later tests offline.
    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    ASSERT_TRUE(driver->IsPopupOpen("messageCheckInternetAccess"));
    // The panel is looked up once and kept while the popup stays open, so the second pair of sizes
    // shows that the same message follows the window from 480 by 800 to 800 by 480.
    auto message = driver->Find("messageCheckInternetAccessWindow")->FindName("rootPanel");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Width(), 480);
    EXPECT_EQ(message->Height(), 800);
    driver->Resize(800, 480);
    Settle();
    EXPECT_EQ(message->Width(), 800);
    EXPECT_EQ(message->Height(), 480);
    driver->Find<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(false);
}

TEST_F(FiltersPageTest, TurningTheDeviceMovesTheStripAndKeepsTheChoice) {
    driver->Resize(480, 800);
    auto page = OpenTool(10);
    ASSERT_TRUE(page);
    EXPECT_EQ(driver->Find("filtersStackPanelP")->Visibility(), ui::Visibility::Visible);
    // The portrait grid can be named outright here, as the portrait panel was just found visible.
    ASSERT_TRUE(driver->ClickItem("filtersGridViewP", 0));
    Settle();
    ExpectControlsOnTheCanvasBesideTheStrip("filtersStackPanelP");
    // Noted before the turn, to show afterwards that the picture was laid out again and not left
    // where it stood.
    const double portraitTop = driver->Find("scrollViewer")->CanvasTop();
    driver->Resize(800, 480);
    Settle();
    EXPECT_EQ(driver->Find("filtersStackPanelL")->Visibility(), ui::Visibility::Visible);
    EXPECT_EQ(driver->Find("filtersStackPanelP")->Visibility(), ui::Visibility::Collapsed);
    EXPECT_EQ(driver->Find<ui::Canvas>("canvas")->Width(), 800);
    EXPECT_NE(driver->Find("scrollViewer")->CanvasTop(), portraitTop);
    EXPECT_GT(driver->Find("scrollViewer")->CanvasLeft(), 20) << "the picture sits right of the strip";
    EXPECT_EQ(driver->Find("filterControls")->Visibility(), ui::Visibility::Visible);
    // Turning rebuilds the layout but must neither drop the chosen filter's record nor push a
    // second one.
    ASSERT_EQ(Records().size(), 1u);
    ExpectControlsOnTheCanvasBesideTheStrip("filtersStackPanelL");
    Press("okButton");
    EXPECT_TRUE(OnEditor());
    EXPECT_EQ(Preview(), Replayed());
}

TEST_F(FiltersPageTest, TheBarAndTheStripFitTheWindowEitherWayAndOkTakesATap) {
    struct Size {
        double w, h;
        bool portrait;
    };
    for (const Size size : {Size{480, 800, true}, Size{800, 480, false}}) {
        SCOPED_TRACE(size.portrait ? "portrait" : "landscape");
        driver->Resize(size.w, size.h);
        auto page = OpenTool(9);
        ASSERT_TRUE(page);
        // The history is not cleared between the two rounds, so the record kept by the first OK is
        // still there in the second. Counting from here makes the final check hold for both, for
        // instance 0 to 1 and then 1 to 2.
        const size_t before = Records().size();
        ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
        Settle();
        const ui::Rect strip = driver->Find(size.portrait ? "filtersStackPanelP" : "filtersStackPanelL")->BoundsInWindow();
        for (const char* name : {"okButton", "homeButton", "filterLevelSlider"}) {
            const ui::Rect r = driver->Find(name)->BoundsInWindow();
            EXPECT_GE(r.X, 0) << name;
            EXPECT_GE(r.Y, 0) << name;
            EXPECT_LE(r.X + r.Width, size.w) << name;
            EXPECT_LE(r.Y + r.Height, size.h) << name;
            // The strip lies along the bottom in portrait and along the left side in landscape,
            // hence a vertical comparison in one case and a horizontal one in the other.
            if (size.portrait) EXPECT_LE(r.Y + r.Height, strip.Y) << name << " lies above the strip";
            else EXPECT_GE(r.X, strip.X + strip.Width) << name << " lies right of the strip";
        }
        // The groups and the thumbnails share the strip without overlapping.
        const ui::Rect groups = driver->Find(Grid("filterGroupsGridView"))->BoundsInWindow();
        const ui::Rect thumbs = driver->Find(Grid("filtersGridView"))->BoundsInWindow();
        if (size.portrait) EXPECT_LE(groups.Y + groups.Height, thumbs.Y);
        else EXPECT_LE(groups.X + groups.Width, thumbs.X);
        // Looks at the direction in which the strip is thin: height in portrait, width in
        // landscape. That is where the thumbnails would be squeezed to nothing.
        EXPECT_GT(size.portrait ? thumbs.Height : thumbs.Width, 20) << "a thumbnail cell is more than its padding";
        // The tap goes to a point in the window instead of to the button by name, so OK has to be
        // reachable at the place the layout gave it.
        driver->Tap(driver->PointOf("okButton"));
        Settle();
        EXPECT_TRUE(OnEditor());
        ASSERT_EQ(Records().size(), before + 1);
    }
}

// A group of an effects pack that is not installed.
Data::EffectsPageDataGroupPtr MissingPackGroup(const Data::EffectsGroupVector& groups) {
    // Returns the first match in list order, or null when no pack is missing. IsAddonItem is
    // tested first, so ordinary groups are not looked up among the packs, and the id is narrowed
    // because groups keep it as wide text.
    for (const auto& g : groups.Items())
        if (g->IsAddonItem() && !morvex::CAddonsMgr::GetInstance().IsInstalled(Velmora_::WideToNarrow(g->UniqueId())))
            return g;
    return nullptr;
}

TEST_F(FiltersPageTest, APackGroupOffersItsDownloadAndAFailureOffersItAgain) {
    app->Resources()["AddonsPageDataSource"] = std::make_shared<Data::AddonsPageDataSource>();
    // Counted before the page exists, to compare with the count after it is left.
    const std::size_t listenersBefore = Data::PackGroupListeners(morvex::kAddonEffects).size();
    auto page = OpenTool(9);
    ASSERT_TRUE(page);
    auto group = MissingPackGroup(*effects->AllEffects());
    ASSERT_TRUE(group);
    // The window keeps its size throughout this test, so one lookup of the group grid serves for
    // all the taps on it.
    const std::string grid = Grid("filterGroupsGridView");
    const int found = effects->AllEffects()->IndexOf(group);
    ASSERT_GE(found, 0);
    const auto index = static_cast<std::size_t>(found);

    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::None);
    ASSERT_TRUE(driver->ClickItem(grid, index));
    Settle();
    EXPECT_TRUE(driver->Find<ui::Popup>("messageCheckInternetAccess")->IsOpen());
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Collapsed) << "nothing downloads";
    EXPECT_EQ(effects->SelectedGroup(), group) << "the group is still chosen";
    driver->Find<ui::Popup>("messageCheckInternetAccess")->SetIsOpen(false);

    platform::NetworkInformation::SetConnectivityLevel(platform::NetworkConnectivityLevel::InternetAccess);
    // The offline tap left the pack's group chosen. Moving to the first group makes the next tap a
    // fresh choice of the pack.
    effects->SelectGroup(effects->AllEffects()->GetAt(0));
    ASSERT_TRUE(driver->ClickItem(grid, index));
    Settle();
    EXPECT_EQ(group->Description(), L"Downloading...");
    EXPECT_TRUE(group->ProgressVisible());
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Visible);
    // The pack's download fails: the source tells the listeners of its kind.
    for (const auto& listener : Data::PackGroupListeners(morvex::kAddonEffects)) listener->ShowPackFailed(group->UniqueId());
    EXPECT_FALSE(group->ProgressVisible());
    EXPECT_EQ(group->InstallStatusVisibility(), ui::Visibility::Collapsed) << "offered again";
    EXPECT_EQ(group->DescriptionVisibility(), ui::Visibility::Visible);
    EXPECT_EQ(group->Description(), Data::kPackFailedText) << "the offer says why, not \"Downloading...\"";
    // The page stays usable.
    ASSERT_TRUE(driver->ClickItem(grid, 0));
    Settle();
    ASSERT_TRUE(driver->ClickItem(Grid("filtersGridView"), 0));
    Settle();
    // Neither the refused nor the failed download left a record: the one counted here comes from
    // the thumbnail just tapped.
    EXPECT_EQ(Records().size(), 1u);
    Press("homeButton");
    EXPECT_TRUE(OnEditor());
    // An equal count shows that the page took its listener out again. One left behind would still
    // be called for later pack events after the page is gone.
    EXPECT_EQ(Data::PackGroupListeners(morvex::kAddonEffects).size(), listenersBefore)
        << "the page stops listening when left";
}

}  // namespace

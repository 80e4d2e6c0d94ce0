/*
 * Checks the list model that mirrors an edit history: titles taken from operation records, the
 * look of rows around the current index, and moves that are written back to an OperationHistory.
 * Row 0 is the photo entry with index -1, and records follow from index 0, so the record with
 * index i sits in row i + 1. Brushes come from the application resources, so an AppFixture has to
 * exist before rows are added. After a move, RenumberItems() brings the indexes back in line with
 * the row order, and RebuildHistory() copies that order into the history.
 */
#include <gtest/gtest.h>

#include "Data/OperationMgrDataSource.h"
#include "DataTestSupport.h"
#include "effects/EffectsCatalog.h"

namespace {

using Data::OperationMgrDataSource;
using morvex::OperationPtr;

OperationPtr Rotation() { return morvex::CRotate::Create(morvex::RotationMatrix{}, false); }

// Takes expected subtitles from the catalogue itself, so the cases follow its data instead of
// fixed names.
std::wstring NameOf(int32_t id) { return morvex::EffectsCatalog::GetInstance().FindById(id).displayName; }

// The first entry of a list that has a display name.
int32_t Named(const std::vector<morvex::EffectsCatalogItem>& list) {
    for (const auto& e : list)
        if (!e.displayName.empty()) return e.id;
    // Falls back to an entry without a name. The list must not be empty, since front() on an empty
    // vector is undefined. The two EXPECT_FALSE checks that end ByRecordType catch this fallback
    // for effects and filters.
    return list.front().id;
}

TEST(OperationTitles, ByRecordType) {
    datatest::AppFixture fixture;
    const auto& catalog = morvex::EffectsCatalog::GetInstance();
    const int32_t effectId = Named(catalog.GetSpecialEffects());
    const int32_t filterId = Named(catalog.GetFilters());
    const int32_t frameId = Named(catalog.GetFrames());
    const int32_t pipId = Named(catalog.GetPips());
    morvex::FrameParams frame;
    frame.id = frameId;
    morvex::PipParams pip;
    pip.id = pipId;
    const morvex::EffectLevelFlip lf{10, 0};
    struct Case {
        OperationPtr record;
        std::wstring title;
        std::wstring subtitle;
    };
    // Unknown filter id 987654 keeps its title and only loses the subtitle. A COpArray is titled
    // as an action set unless it contains a rotation: one brightness record gives "Action Set",
    // while brightness plus rotation gives "Rotation".
    const std::vector<Case> cases = {
        {morvex::CBrightness::Create(5), L"Brightness", L""},
        {morvex::CColor::Create(1, 2, 3), L"Change color", L""},
        {Rotation(), L"Rotation", L""},
        {morvex::CEffect::Create(effectId, &lf), L"Effect", NameOf(effectId)},
        {morvex::CFilter::Create(filterId, 0), L"Filter", NameOf(filterId)},
        {morvex::CFilter::Create(987654, 0), L"Filter", L""},
        {morvex::CFrame::Create(frame), L"Frame", NameOf(frameId)},
        {morvex::CPip::Create(pip), L"Picture-in-picture", NameOf(pipId)},
        {morvex::CActionSet::Create(L"<actionSet/>"), L"Action Set", L""},
        {morvex::COpArray::Create({morvex::CBrightness::Create(1)}), L"Action Set", L""},
        {morvex::COpArray::Create({morvex::CBrightness::Create(1), Rotation()}), L"Rotation", L""},
        {morvex::CAutoLevels::Create(morvex::CropParams{}), L"Magic Tool", L"Auto Levels"},
        {morvex::CLensBoost::Create(morvex::LensBoostParams{}), L"Magic Tool", L"Lens Boost"},
        {morvex::CTiltShift::Create(morvex::TiltShiftParams{}), L"Magic Tool", L"Tilt-Shift"},
        {morvex::CFreeRotate::Create(3.0f), L"Free Rotation", L""},
        {morvex::CSelectiveColor::Create(1, 2, 3, 4), L"Slective Color", L""},
    };
    for (const Case& c : cases) {
        const Data::OperationTitle t = Data::TitleOfOperation(c.record);
        EXPECT_EQ(t.title, c.title) << c.record->GetType();
        EXPECT_EQ(t.subtitle, c.subtitle) << c.record->GetType();
    }
    EXPECT_FALSE(NameOf(effectId).empty());
    EXPECT_FALSE(NameOf(filterId).empty());
}

class OperationList : public testing::Test {
protected:
    void SetUp() override {
        source = std::make_shared<OperationMgrDataSource>();
        // GetInstance() is expected to return this very entry.
        fixture.app->Resources()["OperationMgrDataSource"] = source;
    }
    // The photo entry and three records, the second current.
    void Fill() {
        // Row k ends up holding brightness k: rows 1, 2 and 3 get 1.0, 2.0 and 3.0 with indexes 0,
        // 1 and 2. Later checks use these values to recognise records after a move.
        source->AddOriginalItem(nullptr, false);
        for (int32_t i = 0; i < 3; ++i)
            source->AddOperationItem(morvex::CBrightness::Create(float(i + 1)), nullptr, i == 1, i < 1, i);
    }
    std::shared_ptr<ui::Brush> Brush(const char* key) { return std::dynamic_pointer_cast<ui::Brush>(fixture.app->Resources()[key]); }
    datatest::AppFixture fixture;
    std::shared_ptr<OperationMgrDataSource> source;
};

TEST_F(OperationList, LooksFollowTheCurrentIndex) {
    Fill();
    EXPECT_EQ(OperationMgrDataSource::GetInstance(), source);
    const auto& items = source->AllOperations()->Items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->UniqueId(), L"-1");
    EXPECT_EQ(items[0]->Title(), L"Original");
    EXPECT_EQ(items[2]->UniqueId(), L"1");
    EXPECT_EQ(items[2]->opType(), morvex::kOpBrightness);

    // Index 1 is row 2. Rows 0 and 1 (indexes -1 and 0) count as applied, and row 3 (index 2)
    // comes after the current one.
    source->UpdateItemStates(1);
    // Selected, applied before it, dimmed after it.
    EXPECT_EQ(items[2]->Background(), Brush("transparentSelectedBackgroundColor"));
    EXPECT_EQ(items[2]->menuVisibility(), ui::Visibility::Visible);
    EXPECT_FLOAT_EQ(items[2]->imageOpacity(), 1.0f);
    for (auto* i : {&items[0], &items[1]}) {
        EXPECT_EQ((*i)->Background(), Brush("transparentBackgroundColor"));
        EXPECT_EQ((*i)->menuVisibility(), ui::Visibility::Collapsed);
    }
    EXPECT_EQ(items[3]->Background(), Brush("popupBackgroundColor"));
    EXPECT_FLOAT_EQ(items[3]->imageOpacity(), 0.7f);
    auto dim = std::dynamic_pointer_cast<ui::SolidColorBrush>(items[3]->TextForeground());
    ASSERT_TRUE(dim);
    // Dimmed text differs from white only in the first component: 102 of 255 is 40 percent, a
    // stronger fade than the 0.7 used for the thumbnail.
    EXPECT_EQ(dim->GetColor(), (ui::Color{102, 255, 255, 255}));
    auto white = std::dynamic_pointer_cast<ui::SolidColorBrush>(items[1]->TextForeground());
    EXPECT_EQ(white->GetColor(), (ui::Color{255, 255, 255, 255}));

    // A pinned entry shows no menu even when selected.
    items[3]->SetpinVisibility(ui::Visibility::Visible);
    // The menu's visibility is worked out when the state is set, so the pin has to be in place
    // before this call.
    source->SetItemState(items[3], true, false);
    EXPECT_EQ(items[3]->menuVisibility(), ui::Visibility::Collapsed);

    // Index -1 makes the photo entry current. It is highlighted but still has no menu, and the
    // records after it are dimmed.
    source->UpdateItemStates(-1);
    EXPECT_EQ(items[0]->Background(), Brush("transparentSelectedBackgroundColor"));
    EXPECT_EQ(items[0]->menuVisibility(), ui::Visibility::Collapsed);
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_FLOAT_EQ(items[i]->imageOpacity(), 0.7f);
}

TEST_F(OperationList, AnUnknownTypeHasNoTitle) {
    // A minimal record with a type that has no title. The row must still be created, with empty
    // texts.
    struct Unlisted final : morvex::COperationBase {
        int32_t GetType() const override { return 23; }
        morvex::OperationPtr Clone() const override { return std::make_shared<Unlisted>(); }
        bool IsEqual(const morvex::IOperation& other) const override { return other.GetType() == 23; }
    };
    auto item = source->AddOperationItem(std::make_shared<Unlisted>(), nullptr, false, true, 0);
    EXPECT_TRUE(item->Title().empty());
    EXPECT_TRUE(item->Subtitle().empty());
}

TEST_F(OperationList, ReorderRenumberAndRebuild) {
    Fill();
    // A copy, not a reference: the moves below reorder the live list, while items[n] keeps naming
    // the row's original occupant.
    const auto items = source->AllOperations()->Items();
    // Last item: nothing moves; photo entry: no record.
    EXPECT_TRUE(source->MoveItemToEnd(items[3]));
    EXPECT_EQ(source->AllOperations()->Items(), items);
    EXPECT_FALSE(source->MoveItemToEnd(items[0]));
    EXPECT_TRUE(source->MoveItemToEnd(items[1]));
    // The order is now photo, items[2], items[3], items[1]. Renumbering assigns position minus
    // one, so items[1] goes from index 0 to 2.
    EXPECT_EQ(source->AllOperations()->GetAt(3), items[1]);
    source->RenumberItems();
    std::vector<int32_t> indexes;
    for (const auto& i : source->AllOperations()->Items()) indexes.push_back(i->opIndex());
    EXPECT_EQ(indexes, (std::vector<int32_t>{-1, 0, 1, 2}));
    EXPECT_EQ(source->FindItemByIndex(2), items[1]);
    EXPECT_EQ(source->FindItemByIndex(7), nullptr);

    morvex::OperationHistory history;
    // The history starts with an unrelated record. A count of 3 after the rebuild, not 4, shows
    // that the old content is replaced.
    history.Add(Rotation());
    source->RebuildHistory(history);
    ASSERT_EQ(history.GetCount(), 3u);
    // The last record becomes the current one.
    EXPECT_EQ(history.GetCurrentIndex(), 2);
    // Brightness follows the new row order: 2.0, 3.0, 1.0.
    EXPECT_FLOAT_EQ(history.GetAt(0)->GetBrightness(), 2.0f);
    EXPECT_FLOAT_EQ(history.GetAt(2)->GetBrightness(), 1.0f);

    // The photo entry dragged down goes back to the top.
    source->AllOperations()->Move(0, 2);
    source->MoveOriginalToTop();
    EXPECT_EQ(source->AllOperations()->GetAt(0), items[0]);

    source->RemoveItem(items[2]);
    // The second removal finds nothing and must leave the other rows alone: 4 rows become 3, not
    // 2.
    source->RemoveItem(items[2]);
    EXPECT_EQ(source->AllOperations()->Size(), 3u);
}

TEST_F(OperationList, RebuildFromThePhotoEntryAloneEmptiesTheHistory) {
    source->AddOriginalItem(nullptr, true);
    morvex::OperationHistory history;
    history.Add(Rotation());
    source->RebuildHistory(history);
    EXPECT_TRUE(history.IsEmpty());
    // With no records left, the current index is -1, the same value the photo entry carries.
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    // Here the photo entry is also the last row, and the refusal still wins over the "already
    // last" case that returns true.
    EXPECT_FALSE(source->MoveItemToEnd(source->AllOperations()->GetAt(0)));
}

TEST_F(OperationList, InvalidateThumbnailsRedrawsTheShownBitmaps) {
    auto bitmap = std::make_shared<ui::WriteableBitmap>(2, 2);
    source->AddOriginalItem(bitmap, true);
    // This row has a null thumbnail, which InvalidateThumbnails() has to pass over.
    source->AddOperationItem(Rotation(), nullptr, false, false, 0);
    source->InvalidateThumbnails();
    EXPECT_EQ(bitmap->InvalidateCount(), 1);
}

TEST(OperationListResources, AMissingBrushFails) {
    datatest::AppFixture fixture;
    fixture.app->Resources().erase("popupBackgroundColor");
    OperationMgrDataSource source;
    // Passing false for both flags asks for the look of a row after the current one, which uses
    // popupBackgroundColor. The missing key shows up as an exception when the row is added, not
    // later as a null brush.
    EXPECT_THROW(source.AddOperationItem(Rotation(), nullptr, false, false, 0), std::out_of_range);
}

}  // namespace

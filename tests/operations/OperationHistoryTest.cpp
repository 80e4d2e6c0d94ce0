/*
 * Exercises OperationHistory as an undo list: records sit in one list, a current index marks the
 * last one in force, and -1 means none is. Add cuts off what lies behind that index and appends,
 * Undo and Redo move the index, and GetOperations hands out clones up to it. Later tests feed
 * record lists to ComputeResultSize and ask IsApplicable which ids and shapes it looks up, using a
 * fake catalog that logs its queries. The last group runs copies, edits and cross assignments on
 * several threads and checks that indexes and counts still fit together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "operations/OperationHistory.h"

using namespace morvex;

namespace {

OperationPtr Bright(float v) { return CBrightness::Create(v); }

// GetAt returns null outside the list; NaN then stands in, and since NaN equals no number the
// calling EXPECT_EQ fails instead of dereferencing null. The record found must be a brightness
// record, as PayloadIf is null for other classes.
float BrightnessAt(const OperationHistory& h, uint32_t i) {
    const OperationPtr op = h.GetAt(i);
    return op ? PayloadIf<CBrightness>(*op)->value : std::nanf("");
}

// A history holding brightness records 1, 2, ..., n, all in force.
class HistoryFixture : public ::testing::Test {
protected:
    // Each Add makes its record current, so Fill(3) on an empty history ends with current index 2.
    void Fill(int n) {
        for (int i = 1; i <= n; ++i) history.Add(Bright(static_cast<float>(i)));
    }
    std::vector<float> Values(const OperationList& list) {
        std::vector<float> out;
        for (const auto& op : list) out.push_back(PayloadIf<CBrightness>(*op)->value);
        return out;
    }
    OperationHistory history;
};

}  // namespace

TEST_F(HistoryFixture, StartsEmpty) {
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ(history.GetFirstIndex(), 0);
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_FALSE(history.CanRedo());
    OperationList list;
    history.GetOperations(list);
    history.GetOperationsFromFirst(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(HistoryFixture, AddAppendsAndMakesCurrent) {
    const OperationPtr r = Bright(1.0f);
    history.Add(r);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    EXPECT_EQ(history.GetFirstIndex(), 0);
    OperationList all;
    history.GetAll(all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].get(), r.get());  // shared, not cloned
    history.Add(Bright(2.0f));
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_EQ(history.GetCount(), 2u);
}

// Add erases the records behind the current index, appends the new one and makes it current. With
// 1, 2, 3 and current index 0, the records 2 and 3 go, 9 is appended and the current index becomes
// 1. With current index 7 nothing is erased and the index becomes 3, the real last position, not
// 8.
TEST_F(HistoryFixture, AddDropsTheRedoTail) {
    struct Case {
        int32_t current;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {2, {1, 2, 3, 9}},  // at the end: nothing dropped
        {1, {1, 2, 9}},
        {0, {1, 9}},
        {-1, {9}},          // everything undone: every record dropped
        {7, {1, 2, 3, 9}},  // past the end: nothing to drop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        history.Clear();
        Fill(3);
        // Must follow Clear, which resets the first index to 0. In the {9} case the first index
        // stays 1 although the list ends at 0, so callers cannot take it to be a valid position
        // after Add.
        history.SetFirstIndex(1);
        history.SetCurrentIndex(c.current);
        history.Add(Bright(9.0f));
        OperationList all;
        history.GetAll(all);
        EXPECT_EQ(Values(all), c.expected);
        EXPECT_EQ(history.GetCurrentIndex(), static_cast<int32_t>(c.expected.size()) - 1);
        EXPECT_EQ(history.GetFirstIndex(), 1);  // untouched
    }
}

TEST_F(HistoryFixture, UndoRedoMoveTheCurrentIndex) {
    history.Add(Bright(1.0f));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_FALSE(history.Undo());  // stays at -1
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.GetCurrentIndex(), 0);

    // An index already past the end has nothing to redo.
    history.SetCurrentIndex(5);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(history.GetCurrentIndex(), 5);
}

// SelectIndex also moves the first index back to 0. With three records 10 is cut to 2, while -1
// passes through and puts no record in force.
TEST_F(HistoryFixture, SelectIndexCapsAtTheLastRecord) {
    Fill(3);
    history.SetFirstIndex(2);
    history.SelectIndex(1);
    EXPECT_EQ(history.GetFirstIndex(), 0);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    history.SelectIndex(10);
    EXPECT_EQ(history.GetCurrentIndex(), 2);
    history.SelectIndex(-1);
    EXPECT_EQ(history.GetCurrentIndex(), -1);
}

TEST_F(HistoryFixture, GetAtClonesAndChecksRange) {
    Fill(2);
    OperationList all;
    history.GetAll(all);
    const OperationPtr got = history.GetAt(1);
    ASSERT_TRUE(got);
    EXPECT_NE(got.get(), all[1].get());
    EXPECT_TRUE(got->IsEqual(*all[1]));
    EXPECT_FALSE(history.GetAt(2));
    // The cast turns -1, the current index of an empty history, into 4294967295, which the range
    // check must reject.
    EXPECT_FALSE(history.GetAt(static_cast<uint32_t>(-1)));
}

// SetAt stores the given pointer without cloning and does not move the current index. Positions
// outside the list and null records are ignored, so it can neither grow the list nor leave a hole
// in it.
TEST_F(HistoryFixture, SetAtReplacesInsideTheListOnly) {
    Fill(2);
    const OperationPtr r = Bright(7.0f);
    history.SetAt(1, r);
    OperationList all;
    history.GetAll(all);
    EXPECT_EQ(all[1].get(), r.get());  // the given pointer itself
    history.SetAt(2, Bright(8.0f));
    history.SetAt(static_cast<uint32_t>(-1), Bright(8.0f));
    history.SetAt(0, nullptr);
    // The comma expression refills the list and then passes it on. It already held two records, so
    // the two-element result also shows that GetAll replaces the caller's contents, unlike
    // GetOperations, which appends.
    EXPECT_EQ(Values((history.GetAll(all), all)), (std::vector<float>{1, 7}));
    EXPECT_EQ(history.GetCurrentIndex(), 1);
}

TEST_F(HistoryFixture, EmptyRecordsAreNotStored) {
    history.Add(nullptr);
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ(history.GetCurrentIndex(), -1);
}

// GetOperations covers positions 0 to the current index and GetOperationsFromFirst starts at the
// first index; both stop at the last record. With four records, first 2 and current 9, the end is
// cut to 3, giving the values 1 to 4 and 3 to 4. A negative first index yields an empty list; it
// is not read as 0.
TEST_F(HistoryFixture, ListsForRunningAreClonesBoundedByIndexesAndList) {
    Fill(4);
    struct Case {
        int32_t first;
        int32_t current;
        std::vector<float> fromZero;
        std::vector<float> fromFirst;
    };
    const Case cases[] = {
        {0, 3, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {1, 2, {1, 2, 3}, {2, 3}},
        {2, 1, {1, 2}, {}},          // first beyond current
        {2, 9, {1, 2, 3, 4}, {3, 4}},  // current beyond the list
        {-1, 1, {1, 2}, {}},         // negative first
        {0, -1, {}, {}},
    };
    OperationList all;
    history.GetAll(all);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "," << c.current);
        history.SetFirstIndex(c.first);
        history.SetCurrentIndex(c.current);
        OperationList a, b;
        history.GetOperations(a);
        history.GetOperationsFromFirst(b);
        EXPECT_EQ(Values(a), c.fromZero);
        EXPECT_EQ(Values(b), c.fromFirst);
        for (const auto& op : a) {
            for (const auto& stored : all) EXPECT_NE(op.get(), stored.get());
        }
    }
    // Appends to what the caller already holds.
    history.SetFirstIndex(0);
    history.SetCurrentIndex(0);
    OperationList list{Bright(0.0f)};
    history.GetOperations(list);
    EXPECT_EQ(Values(list), (std::vector<float>{0, 1}));
}

TEST_F(HistoryFixture, CopiesShareRecordsButNotTheLock) {
    Fill(3);
    history.SetFirstIndex(1);
    history.SetCurrentIndex(1);

    const OperationHistory copy(history);
    EXPECT_NE(&copy.GetLock(), &history.GetLock());
    EXPECT_EQ(copy.GetFirstIndex(), 1);
    EXPECT_EQ(copy.GetCurrentIndex(), 1);
    OperationList a, b;
    history.GetAll(a);
    copy.GetAll(b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].get(), b[i].get());

    // The copy is locked on its own: holding the source's lock does not block it.
    {
        std::lock_guard<std::recursive_mutex> hold(history.GetLock());
        // The mutex is recursive, so this thread could lock it twice and would notice nothing. A
        // second thread would wait on a shared lock while the holder waits in join, and the test
        // would hang.
        std::thread t([&] { EXPECT_EQ(copy.GetCount(), 3u); });
        t.join();
    }

    // Changing the copy leaves the source alone.
    OperationHistory target;
    target.Assign(history);
    target.Add(Bright(9.0f));
    EXPECT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(target.GetCount(), 3u);  // the tail after index 1 was dropped
    EXPECT_EQ(BrightnessAt(target, 2), 9.0f);
    EXPECT_EQ(BrightnessAt(history, 2), 3.0f);
}

TEST_F(HistoryFixture, AssignReplacesAndCopyToFillsTheTarget) {
    Fill(2);
    OperationHistory other;
    other.Add(Bright(5.0f));
    other.Add(Bright(6.0f));
    other.Add(Bright(7.0f));
    other.SetFirstIndex(2);
    other.SetCurrentIndex(0);

    // Assign pulls from its argument, CopyTo pushes into it. Either way the old contents go, so
    // the count is 3 and not 5, and the indexes are taken over as they are, here with first 2
    // beyond current 0.
    history.Assign(other);
    EXPECT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(history.GetFirstIndex(), 2);
    EXPECT_EQ(history.GetCurrentIndex(), 0);
    EXPECT_EQ(BrightnessAt(history, 0), 5.0f);

    OperationHistory target;
    target.Add(Bright(1.0f));
    other.CopyTo(target);
    EXPECT_EQ(target.GetCount(), 3u);
    EXPECT_EQ(target.GetFirstIndex(), 2);
    EXPECT_EQ(BrightnessAt(target, 2), 7.0f);

    OperationHistory assigned;
    assigned = other;
    EXPECT_EQ(assigned.GetCount(), 3u);
    EXPECT_NE(&assigned.GetLock(), &other.GetLock());
}

TEST_F(HistoryFixture, AssigningToItselfKeepsEverything) {
    Fill(3);
    history.SetFirstIndex(1);
    history.SetCurrentIndex(1);
    history.Assign(history);
    history.CopyTo(history);
    OperationHistory& alias = history;
    history = alias;
    EXPECT_EQ(history.GetCount(), 3u);
    EXPECT_EQ(history.GetFirstIndex(), 1);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_EQ(BrightnessAt(history, 2), 3.0f);
}

TEST_F(HistoryFixture, ClearEmptiesAndResetsIndexes) {
    Fill(3);
    history.SetFirstIndex(2);
    history.Clear();
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ(history.GetFirstIndex(), 0);
    EXPECT_EQ(history.GetCurrentIndex(), -1);
}

TEST_F(HistoryFixture, MembersCanBeCombinedUnderTheHeldLock) {
    Fill(2);
    // Holding the lock across these calls keeps another thread from moving the index between
    // reading and writing it; the recursive mutex lets the members lock it again on this thread.
    // The index goes from 1 to 0, so SetAt hits the first record.
    std::lock_guard<std::recursive_mutex> hold(history.GetLock());
    if (history.GetCurrentIndex() != -1) history.SetCurrentIndex(history.GetCurrentIndex() - 1);
    history.SetAt(static_cast<uint32_t>(history.GetCurrentIndex()), Bright(5.0f));
    EXPECT_EQ(BrightnessAt(history, 0), 5.0f);
}

// ---- ComputeResultSize ---------------------------------------------------------

TEST(ComputeResultSize, GeometryRecordsChangeTheSize) {
    struct Case {
        const char* name;
        std::pair<int32_t, int32_t> size;
        OperationList records;
        std::pair<int32_t, int32_t> expected;
    };
    // Crop scales its region by the ratio of current width to reference width, for both sides:
    // 1000 / 2000 is 0.5, so 1000x500 becomes 500x250; the height ratio plays no part. A reference
    // width of 0 gives no ratio, and the size stays. In the ordered case 1000x800 turns to
    // 800x1000, doubles to 1600x2000 and is cropped at factor 1 to 800x400, so crop sees the size
    // its predecessors left.
    const Case cases[] = {
        {"scale rounds halves up", {101, 60}, {CScale::Create(0.5f)}, {51, 30}},
        {"scale rounds negative halves away", {-101, 60}, {CScale::Create(0.5f)}, {-51, 30}},
        {"crop by the width factor", {1000, 800}, {CCrop::Create({2000, 1500, 0, 0, 1000, 500})}, {500, 250}},
        {"crop at its own size", {2000, 1500}, {CCrop::Create({2000, 1500, 10, 10, 333, 777})}, {333, 777}},
        {"crop without reference width", {1000, 800}, {CCrop::Create({0, 0, 0, 0, 10, 10})}, {1000, 800}},
        {"rotation without orientation change", {1000, 800}, {CRotate::Create(-1, 0, 0, 1, 0, 0, false)}, {1000, 800}},
        {"quarter turn", {1000, 800}, {CRotate::Create(0, 1, -1, 0, 0, 0, true)}, {800, 1000}},
        {"others leave it", {640, 480},
         {CFreeRotate::Create(30.0f), CActionSet::Create(L""), CBrightness::Create(1.0f), CAutoLevels::Create({})},
         {640, 480}},
        {"records in order", {1000, 800},
         {CRotate::Create(0, 1, -1, 0, 0, 0, true), CScale::Create(2.0f), CCrop::Create({1600, 2000, 0, 0, 800, 400})},
         {800, 400}},
        {"nested list", {1000, 800},
         {COpArray::Create({CScale::Create(0.5f), COpArray::Create({CRotate::Create(0, 1, -1, 0, 0, 0, true)})})},
         {400, 500}},
        {"huge scale stays in range", {100000, 100000}, {CScale::Create(1e30f)}, {INT32_MAX, INT32_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto size = c.size;
        ComputeResultSize(size, c.records);
        EXPECT_EQ(size, c.expected);
    }
}

// ---- Applicability -------------------------------------------------------------

namespace {

// Content with a fixed set of known ids and missing shapes; records every query.
class FakeContent final : public IInstalledContent {
public:
    // The two sets have opposite senses: an id counts as unknown unless listed, a shape counts as
    // present unless listed. FakeContent({}) therefore rejects every id and accepts every shape.
    FakeContent(std::set<int32_t> known, std::set<std::wstring> missingShapes = {})
        : known_(std::move(known)), missing_(std::move(missingShapes)) {}
    bool IsKnownEffectId(int32_t id) const override {
        idQueries.push_back(id);
        return known_.count(id) != 0;
    }
    bool HasStickerShape(const std::wstring& path) const override {
        shapeQueries.push_back(path);
        return missing_.count(path) == 0;
    }
    mutable std::vector<int32_t> idQueries;
    mutable std::vector<std::wstring> shapeQueries;

private:
    std::set<int32_t> known_;
    std::set<std::wstring> missing_;
};

OperationHistory HistoryOf(const OperationList& records) {
    OperationHistory h;
    for (const auto& r : records) h.Add(r);
    return h;
}

BrushStroke Stroke(int32_t type, int32_t effectId) {
    BrushStroke b;
    b.brushType = type;
    b.effectId = effectId;
    return b;
}

StickerItem Shape(const std::wstring& path) {
    StickerItem s;
    s.filePath = path;
    return s;
}

}  // namespace

TEST(Applicability, EachRecordTypeAsksForWhatItUses) {
    const EffectLevelFlip lf{1, 0};
    FrameParams frame;
    frame.id = 10003;
    PipParams pip;
    pip.id = 20002;
    struct Case {
        const char* name;
        OperationPtr record;
        std::vector<int32_t> asked;  // ids the test must ask about
        bool whenKnown;              // answer when every asked id is known
    };
    // Auto levels, lens boost and tilt-shift ask for a fixed id although their payloads carry
    // none. In a paint record just the kBrushFilter strokes ask, so 70 is looked up and 71 is not;
    // a colour splash asks nothing even for such a stroke. Id 27 passes without a query.
    const Case cases[] = {
        {"effect", CEffect::Create(105, &lf), {105}, true},
        {"filter", CFilter::Create(60, 1), {60}, true},
        {"sketch", CSketch::Create(301, 1), {301}, true},
        {"frame", CFrame::Create(frame), {10003}, true},
        {"pip", CPip::Create(pip), {20002}, true},
        {"auto levels", CAutoLevels::Create({}), {-10}, true},
        {"lens boost", CLensBoost::Create({}), {18}, true},
        {"tilt-shift", CTiltShift::Create({}), {19}, true},
        {"paint filter stroke", CPaintInfo::Create({Stroke(kBrushFilter, 70), Stroke(kBrushColor, 71)}, 0, 0), {70}, true},
        {"effect 27 is always there", CEffect::Create(27), {}, true},
        {"paint stroke with 27", CPaintInfo::Create({Stroke(kBrushFilter, 27)}, 0, 0), {}, true},
        {"colour splash is not tested", CColorSplashInfo::Create({Stroke(kBrushFilter, 70)}, 0, 0), {}, true},
        {"adjustments pass", CBrightness::Create(5.0f), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::set<int32_t> asked(c.asked.begin(), c.asked.end());
        FakeContent known(asked);
        EXPECT_EQ(HistoryOf({c.record}).IsApplicable(known), c.whenKnown);
        EXPECT_EQ(std::set<int32_t>(known.idQueries.begin(), known.idQueries.end()), asked);
        if (!asked.empty()) {
            FakeContent none({});
            EXPECT_FALSE(HistoryOf({c.record}).IsApplicable(none));
        }
    }
}

TEST(Applicability, EmptyHistoryAndId27NeedNoCatalog) {
    FakeContent none({});
    EXPECT_TRUE(OperationHistory().IsApplicable(none));
    EXPECT_TRUE(HistoryOf({CEffect::Create(27)}).IsApplicable(none));
    EXPECT_TRUE(none.idQueries.empty());
}

TEST(Applicability, OnlyRecordsInForceAreTested) {
    FakeContent known({60});
    OperationHistory h = HistoryOf({CFilter::Create(60, 0), CFilter::Create(61, 0)});
    EXPECT_FALSE(h.IsApplicable(known));
    // Undo leaves record 61 in the list but moves the current index before it, so the walk stops
    // at 60.
    h.Undo();
    EXPECT_TRUE(h.IsApplicable(known));
}

TEST(Applicability, StickersNeedTheirShapes) {
    FakeContent content({}, {L"Addons/pack/gone.txt"});
    EXPECT_TRUE(HistoryOf({CStickerInfo::Create({Shape(L"Assets\\a.txt")}, 0, 0)}).IsApplicable(content));
    EXPECT_FALSE(
        HistoryOf({CStickerInfo::Create({Shape(L"Assets\\a.txt"), Shape(L"Addons/pack/gone.txt")}, 0, 0)})
            .IsApplicable(content));
    EXPECT_EQ(content.shapeQueries.size(), 3u);
    EXPECT_TRUE(HistoryOf({CStickerInfo::Create({}, 0, 0)}).IsApplicable(content));
}

TEST(Applicability, ListsAndActionSetsAreWalkedRecursively) {
    FakeContent content({60});
    // The deciding filter sits on the second level of bad and behind a passing record, so neither
    // the nesting nor the first success may end the walk.
    const OperationPtr good = COpArray::Create({CFilter::Create(60, 0), COpArray::Create({CBrightness::Create(1)})});
    const OperationPtr bad = COpArray::Create({CBrightness::Create(1), COpArray::Create({CFilter::Create(99, 0)})});
    EXPECT_TRUE(HistoryOf({good}).IsApplicable(content));
    EXPECT_FALSE(HistoryOf({good, bad}).IsApplicable(content));

    // Plays the parser that turns a set's text into records. "bad" throws, and IsApplicable must
    // turn that into a false answer and not let the exception out.
    const ActionSetLoader loader = [](const std::wstring& xml, OperationList& out) {
        if (xml == L"bad") throw std::runtime_error("not well-formed");
        out.push_back(CFilter::Create(xml == L"known" ? 60 : 99, 0));
    };
    EXPECT_TRUE(HistoryOf({CActionSet::Create(L"known")}).IsApplicable(content, loader));
    EXPECT_FALSE(HistoryOf({CActionSet::Create(L"unknown")}).IsApplicable(content, loader));
    EXPECT_FALSE(HistoryOf({CActionSet::Create(L"bad")}).IsApplicable(content, loader));
    // Without a loader a set contributes no records.
    EXPECT_TRUE(HistoryOf({CActionSet::Create(L"unknown")}).IsApplicable(content));
}

TEST(Applicability, DefaultContentAnswersAsEmptyCatalogs) {
    EXPECT_TRUE(NoInstalledContent().IsKnownEffectId(-13));
    EXPECT_FALSE(NoInstalledContent().IsKnownEffectId(105));
    EXPECT_TRUE(NoInstalledContent().HasStickerShape(L"anything"));
    EXPECT_FALSE(HistoryOf({CFilter::Create(60, 0)}).IsApplicable());
    EXPECT_TRUE(HistoryOf({CEffect::Create(-13), CStickerInfo::Create({Shape(L"x")}, 0, 0)}).IsApplicable());
}

// ---- Concurrency ---------------------------------------------------------------

TEST(HistoryConcurrency, ParallelUseKeepsTheHistoryConsistent) {
    OperationHistory history;
    constexpr int kWriters = 3;
    constexpr int kAddsPerWriter = 400;
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // w is captured by value because the loop variable changes while the thread runs. An Undo
        // followed by an Add drops a record, so the final count depends on timing and just its
        // relation to the index is checked later.
        threads.emplace_back([&history, w] {
            for (int i = 0; i < kAddsPerWriter; ++i) {
                history.Add(CBrightness::Create(static_cast<float>(w)));
                if (i % 7 == 0) history.Undo();
                if (i % 11 == 0) history.Redo();
            }
        });
    }
    // Readers take snapshots and lists while the writers work.
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            while (!stop) {
                // Index, count and list are read from a private copy, since separate calls on the
                // live history could each see a different state. With current index 4 and at least
                // five records the list must hold 5.
                const OperationHistory copy(history);
                OperationList list;
                copy.GetOperations(list);
                const int32_t current = copy.GetCurrentIndex();
                const size_t expected = current < 0 ? 0 : static_cast<size_t>(current) + 1;
                if (list.size() != std::min(expected, copy.GetCount())) ++badReads;
                OperationHistory target;
                history.CopyTo(target);
                target.Assign(history);
                (void)history.IsApplicable();
            }
        });
    }
    // Writers are joined before stop is set, so the readers run as long as they do; joining the
    // readers first would wait for ever.
    for (int w = 0; w < kWriters; ++w) threads[w].join();
    stop = true;
    for (size_t t = kWriters; t < threads.size(); ++t) threads[t].join();

    EXPECT_EQ(badReads.load(), 0);
    EXPECT_LE(static_cast<size_t>(history.GetCurrentIndex() + 1), history.GetCount());
    // A trailing Undo may have left records behind the current index, hence the loose bound above.
    // Add cuts them off, so index plus one now equals the count exactly.
    history.Add(CSharpen::Create(1));
    EXPECT_EQ(static_cast<size_t>(history.GetCurrentIndex()) + 1, history.GetCount());
}

// One thread copies b into a while the other copies both ways, so taking the own lock and then the
// other's would let each thread hold what the other waits for. Both lists start with one record
// and copying replaces the whole list, so the counts stay 1 in any interleaving.
TEST(HistoryConcurrency, CrossAssignDoesNotDeadlock) {
    OperationHistory a, b;
    a.Add(CBrightness::Create(1));
    b.Add(CContrast::Create(2));
    std::thread t1([&] {
        for (int i = 0; i < 2000; ++i) a.Assign(b);
    });
    std::thread t2([&] {
        for (int i = 0; i < 2000; ++i) b.CopyTo(a), b.Assign(a);
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a.GetCount(), 1u);
    EXPECT_EQ(b.GetCount(), 1u);
}

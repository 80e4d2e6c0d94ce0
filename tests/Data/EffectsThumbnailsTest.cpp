/*
 * Exercises EffectsPageDataSource through the objects a page binds to: item thumbnails that render
 * on demand, and saved action sets read from the local folder. Both fixtures store the source in
 * the application resources, call StartLoading() with the fixture's dispatcher and pump it before
 * they read groups. A thumbnail test then sets the current pixels, reads Image() to request a
 * render, pumps so that the completion runs, and reads Image() again. The placeholder bitmap
 * stands for "not rendered" and is compared by pointer. Action set files must be on disk before
 * Load() runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "Data/EffectsPageDataSource.h"
#include "DataTestSupport.h"
#include "platform/Storage.h"
#include "platform/ui/Items.h"

namespace {

using Data::EffectsPageDataItemPtr;
using Data::EffectsPageDataSource;

// Returns a raw buffer that the tests hand to SetCurrentPixels() and do not delete. Pixel (1, 1)
// becomes 0xFF0A0C40: 10 in red, 12 in green, 0x40 in blue. At 24 x 18 the peaks are 230 and 204,
// so each channel fits its byte. Larger photos spill into higher bits, but alpha is already all
// ones, so pixels stay opaque.
Velmora_::PixelBuffer* SmallPhoto(int32_t w = 24, int32_t h = 18) {
    auto* image = new Velmora_::PixelBuffer();
    image->Allocate(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image->pixels[y * w + x] = int32_t(0xFF000000u | uint32_t(x * 10) << 16 | uint32_t(y * 12) << 8 | 0x40u);
    return image;
}

class Thumbnails : public testing::Test {
protected:
    void SetUp() override {
        source = std::make_shared<EffectsPageDataSource>();
        // Items are not given the source when they are built, so this resource entry is the only
        // link the test makes between them. It is set before loading starts.
        fixture.app->Resources()["EffectsPageDataSource"] = source;
        source->StartLoading(datatest::AppFixture::Dispatcher());
        // Loading finishes through the dispatcher, so the placeholder and the filter groups are
        // read only after this pump.
        datatest::AppFixture::Pump();
        placeholder = source->PlaceholderThumbnail();
        // With a null placeholder the pointer comparisons below would mean nothing. A fatal
        // failure in SetUp() keeps the test body from running.
        ASSERT_TRUE(placeholder);
        crema = source->AllFilters()->GetAt(0);
    }
    // Counts "Image" notifications of every item of the group, checking each
    // arrives on the UI thread.
    void Watch(const Data::EffectsPageDataGroupPtr& group) {
        // The handlers add to one shared counter, so watching two groups gives a combined total,
        // and watching a group twice would count its notifications twice.
        for (const auto& item : group->Items()->Items())
            item->PropertyChanged += [this](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
                if (e.PropertyName != "Image") return;
                ++imageRaised;
                EXPECT_EQ(std::this_thread::get_id(), uiThread);
            };
    }
    // Declared first, so it is built before the pointers below and destroyed after them.
    datatest::AppFixture fixture;
    std::shared_ptr<EffectsPageDataSource> source;
    ui::WriteableBitmapPtr placeholder;
    Data::EffectsPageDataGroupPtr crema;
    int imageRaised = 0;
    // Taken while the fixture is constructed, on the thread that later runs the test body and
    // therefore Pump().
    std::thread::id uiThread = std::this_thread::get_id();
};

TEST_F(Thumbnails, TwoReadsStartOneRenderAndTheResultArrivesOnTheUiThread) {
    source->SetCurrentPixels(SmallPhoto(), 0);
    Watch(crema);
    auto item = crema->Items()->GetAt(0);
    EXPECT_EQ(item->Image(), placeholder);
    // This read comes while the first render is still pending. A second render would show as a
    // count of 2 after the pump.
    EXPECT_EQ(item->Image(), placeholder);
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 1);
    auto rendered = item->Image();
    ASSERT_TRUE(rendered);
    EXPECT_NE(rendered, placeholder);
    EXPECT_EQ(rendered->PixelWidth(), 24);
    EXPECT_EQ(rendered->PixelHeight(), 18);
    // The finished bitmap is kept: reading it again gives the same pointer, and the next pump
    // brings no further notification.
    EXPECT_EQ(item->Image(), rendered);
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 1);
}

TEST_F(Thumbnails, EveryKindOfItemRendersItsRecord) {
    source->SetCurrentPixels(SmallPhoto(48, 36), 0);
    // The name of each entry is used only in failure messages. The sketch accessor returns a group
    // directly, while the others return collections of groups, hence the extra GetAt(0).
    const std::vector<std::pair<const char*, EffectsPageDataItemPtr>> kinds = {
        {"sketch", source->GetSketchGroup()->Items()->GetAt(0)},
        {"special effect", source->AllEffects()->GetAt(0)->Items()->GetAt(0)},
        {"frame", source->AllFrames()->GetAt(0)->Items()->GetAt(0)},
        {"picture-in-picture", source->AllPip()->GetAt(0)->Items()->GetAt(0)},
    };
    // The four renders are requested before one pump, so that single pump has to deliver them
    // together.
    for (const auto& [name, item] : kinds) EXPECT_EQ(item->Image(), placeholder) << name;
    datatest::AppFixture::Pump();
    for (const auto& [name, item] : kinds) {
        auto image = item->Image();
        ASSERT_TRUE(image) << name;
        EXPECT_NE(image, placeholder) << name;
    }
    // Resuming redraws every bitmap shown.
    auto rendered = kinds[0].second->Image();
    auto orig = std::make_shared<ui::WriteableBitmap>(2, 2);
    source->SetOrigImageOfFilterItems(orig);
    EXPECT_EQ(kinds[0].second->OrigImage(), orig);
    source->InvalidateItemImages();
    EXPECT_EQ(rendered->InvalidateCount(), 1);
    // One original bitmap can be held by many items, so it may be redrawn more than once. A
    // rendered thumbnail belongs to a single item and must count exactly 1.
    EXPECT_GE(orig->InvalidateCount(), 1);
    EXPECT_EQ(kinds[2].second->Image()->InvalidateCount(), 1);
}

TEST_F(Thumbnails, ACompletionOfAnOlderGenerationIsDropped) {
    source->SetCurrentPixels(SmallPhoto(), 0);
    Watch(crema);
    auto item = crema->Items()->GetAt(1);
    // Read after the first SetCurrentPixels(), so the difference checked below comes from the
    // second call alone.
    const int32_t before = source->GetGeneration();
    EXPECT_EQ(item->Image(), placeholder);
    // The render runs on the pool; its completion waits for the UI queue.
    ASSERT_TRUE(platform::ThreadPool::Instance().WaitIdle(std::chrono::seconds(30)));
    source->SetCurrentPixels(SmallPhoto(30, 20), 1);
    EXPECT_EQ(source->GetGeneration(), before + 1);
    // The old completion runs here, finds a newer generation and is dropped without a
    // notification.
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 0);
    // Dropping the result must not leave the item stuck as pending. This read starts a new render,
    // and the width of 30 instead of 24 proves that it used the second photo.
    EXPECT_EQ(item->Image(), placeholder);
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 1);
    ASSERT_TRUE(item->Image());
    EXPECT_EQ(item->Image()->PixelWidth(), 30);
}

TEST_F(Thumbnails, NoCurrentImageGivesThePlaceholderAndRendersNothing) {
    source->SetCurrentPixels(SmallPhoto(), 0);
    Watch(crema);
    // The result is discarded because the read itself is what requests the render.
    crema->Items()->GetAt(0)->Image();
    datatest::AppFixture::Pump();
    ASSERT_EQ(imageRaised, 1);
    source->SetCurrentPixels(nullptr, 0);
    // The first item already had a finished thumbnail, so this also checks that clearing the photo
    // makes it fall back to the placeholder.
    for (const auto& item : crema->Items()->Items()) EXPECT_EQ(item->Image(), placeholder);
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 1);
}

TEST_F(Thumbnails, AnEmptyResultKeepsThePlaceholderAndRaisesNothing) {
    // The buffer is non-null but was never given a size, which makes this a different case from
    // the null photo above.
    source->SetCurrentPixels(new Velmora_::PixelBuffer(), 0);
    Watch(crema);
    auto item = crema->Items()->GetAt(0);
    EXPECT_EQ(item->Image(), placeholder);
    datatest::AppFixture::Pump();
    EXPECT_EQ(imageRaised, 0);
    EXPECT_EQ(item->Image(), placeholder);
}

TEST_F(Thumbnails, AnUnknownIdKeepsThePlaceholder) {
    source->SetCurrentPixels(SmallPhoto(), 0);
    // Built by hand and placed in no group, so the item gets by on its id alone.
    auto stray = std::make_shared<Data::EffectsPageDataItem>(L"x", L"987654", L"", L"", L"", L"", L"");
    EXPECT_EQ(stray->Image(), placeholder);
    datatest::AppFixture::Pump();
    EXPECT_EQ(stray->Image(), placeholder);
}

// The factory makes a new Image for each use and binds its Source to the item's "Image" property.
// Evaluating that binding reads Image(), so showing an item is what starts its render.
ui::DataTemplatePtr ImageTemplate() {
    return std::make_shared<ui::DataTemplate>([] {
        auto image = std::make_shared<ui::Image>();
        ui::Binding b;
        b.Path = "Image";
        image->SetBinding("Source", b);
        return image;
    });
}

TEST_F(Thumbnails, OnlyAShownListRenders) {
    source->SetCurrentPixels(SmallPhoto(), 0);
    auto shownGroup = source->AllFilters()->GetAt(2);
    auto hiddenGroup = source->AllFilters()->GetAt(3);
    Watch(shownGroup);
    Watch(hiddenGroup);
    auto list = std::make_shared<ui::GridView>();
    list->SetItemTemplate(ImageTemplate());
    list->SetItemsSource(shownGroup->Items());
    fixture.app->Resources()["list"] = list;
    datatest::AppFixture::Pump();
    // The counter covers both watched groups, so a total equal to the shown group's size also
    // means the hidden group raised nothing.
    EXPECT_EQ(imageRaised, static_cast<int>(shownGroup->Items()->Size()));
    for (std::size_t i = 0; i < shownGroup->Items()->Size(); ++i) {
        auto container = list->ContainerFromIndex(i);
        ASSERT_TRUE(container);
        auto image = std::dynamic_pointer_cast<ui::Image>(
            std::dynamic_pointer_cast<ui::ContentControl>(container)->Content());
        ASSERT_TRUE(image);
        EXPECT_NE(image->Source(), placeholder);
        // Equal pointers show that the binding picked up the finished bitmap after the
        // notification.
        EXPECT_EQ(image->Source(), shownGroup->Items()->GetAt(i)->Image());
    }
    // No item of the group no list shows was asked for its picture.
    source->SetCurrentPixels(nullptr, 0);
    for (const auto& item : hiddenGroup->Items()->Items()) EXPECT_EQ(item->Image(), placeholder);
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    // Binary mode writes the text unchanged, and the temporary stream closes at the end of this
    // statement, so the file is complete before a test calls Load().
    std::ofstream(p, std::ios::binary) << text;
}

class ActionSets : public testing::Test {
protected:
    std::filesystem::path Folder() const { return fixture.home.Home() / "LocalState" / "Action Set"; }
    void Load() {
        // A test may create the source beforehand to attach handlers; Load() then keeps that
        // instance.
        if (!source) {
            source = std::make_shared<EffectsPageDataSource>();
            fixture.app->Resources()["EffectsPageDataSource"] = source;
        }
        source->StartLoading(datatest::AppFixture::Dispatcher());
        datatest::AppFixture::Pump();
        group = source->GetActionSetGroup(false);
        ASSERT_TRUE(group);
    }
    // Matches on Path(), which holds the bare file name, while UniqueId() holds the full path.
    // Returns null when nothing matches.
    EffectsPageDataItemPtr ItemNamed(const std::wstring& name) const {
        for (const auto& item : group->Items()->Items())
            if (item->Path() == name) return item;
        return nullptr;
    }
    datatest::AppFixture fixture;
    std::shared_ptr<EffectsPageDataSource> source;
    Data::EffectsPageDataGroupPtr group;
};

const char* kList = "<operationList><operation><type>brightness</type><delta>8</delta></operation></operationList>";

TEST_F(ActionSets, SavedSetsAreReadFromTheLocalFolder) {
    // Five files give four items. The unclosed broken.xml does not parse and is left out, whereas
    // empty.xml has a title but no operations and still becomes an item.
    WriteFile(Folder() / "titled.xml", std::string("<actionSet><title>Warm</title>") + kList + "</actionSet>");
    WriteFile(Folder() / "untitled.xml", std::string("<actionSet><title></title>") + kList + "</actionSet>");
    WriteFile(Folder() / "bare.xml", kList);
    WriteFile(Folder() / "empty.xml", "<actionSet><title>Nothing</title></actionSet>");
    WriteFile(Folder() / "broken.xml", "<actionSet><title>");
    source = std::make_shared<EffectsPageDataSource>();
    fixture.app->Resources()["EffectsPageDataSource"] = source;
    // The group can be fetched before loading, and Load() must fill this same object, or handlers
    // attached early would miss the items.
    auto savedGroup = source->GetActionSetGroup(true);
    int appended = 0;
    const auto uiThread = std::this_thread::get_id();
    savedGroup->Items()->VectorChanged += [&](ui::IObservableVectorBase&, const ui::VectorChangedEventArgs&) {
        ++appended;
        EXPECT_EQ(std::this_thread::get_id(), uiThread);
    };
    Load();
    EXPECT_EQ(group, savedGroup);
    EXPECT_EQ(appended, 4);
    ASSERT_EQ(group->Items()->Size(), 4u);

    auto titled = ItemNamed(L"titled.xml");
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->Title(), L"Warm");
    EXPECT_TRUE(titled->IsTitleVisible());
    // The full path is the key that FindActionSetItem() and DeleteActionSet() take.
    EXPECT_EQ(titled->UniqueId(), (Folder() / "titled.xml").wstring());
    EXPECT_NE(titled->Xml().find(L"<title>Warm</title>"), std::wstring::npos);
    EXPECT_TRUE(titled->EffectId().empty());

    auto untitled = ItemNamed(L"untitled.xml");
    ASSERT_TRUE(untitled);
    EXPECT_FALSE(untitled->IsTitleVisible());
    auto bare = ItemNamed(L"bare.xml");
    ASSERT_TRUE(bare);
    // A file whose root is the operation list itself is accepted; it has no title, but its
    // operations are kept.
    EXPECT_TRUE(bare->Title().empty());
    EXPECT_FALSE(bare->Xml().empty());
    auto empty = ItemNamed(L"empty.xml");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Xml().empty());
    EXPECT_EQ(source->FindActionSetItem(titled->UniqueId()), titled);
}

TEST_F(ActionSets, FileNamesAreCutAtEitherSeparator) {
    Load();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kList));
    // Backslashes must be cut on any platform. On POSIX std::filesystem::path treats them as
    // ordinary characters, so filename() would return the whole first string.
    EXPECT_EQ(EffectsPageDataSource::ReadActionSet(L"C:\\Data\\Action Set\\a.xml", doc)->Path(), L"a.xml");
    EXPECT_EQ(EffectsPageDataSource::ReadActionSet(L"/home/u/Action Set/b.xml", doc)->Path(), L"b.xml");
    EXPECT_EQ(EffectsPageDataSource::ReadActionSet(L"c.xml", doc)->Path(), L"c.xml");
}

TEST_F(ActionSets, ThumbnailsOfSavedSetsRenderFromTheirXml) {
    WriteFile(Folder() / "titled.xml", std::string("<actionSet><title>Warm</title>") + kList + "</actionSet>");
    WriteFile(Folder() / "empty.xml", "<actionSet><title>Nothing</title></actionSet>");
    Load();
    ASSERT_TRUE(source->PlaceholderThumbnail());
    source->SetCurrentPixels(SmallPhoto(), 0);
    auto titled = ItemNamed(L"titled.xml");
    auto empty = ItemNamed(L"empty.xml");
    EXPECT_EQ(titled->Image(), source->PlaceholderThumbnail());
    // Without operations there is no XML to render from, so this item keeps the placeholder after
    // the pump too.
    EXPECT_EQ(empty->Image(), source->PlaceholderThumbnail());
    datatest::AppFixture::Pump();
    ASSERT_TRUE(titled->Image());
    EXPECT_NE(titled->Image(), source->PlaceholderThumbnail());
    EXPECT_EQ(empty->Image(), source->PlaceholderThumbnail());
}

TEST_F(ActionSets, DeleteRemovesTheItemAndItsFile) {
    WriteFile(Folder() / "one.xml", std::string("<actionSet><title>One</title>") + kList + "</actionSet>");
    WriteFile(Folder() / "two.xml", std::string("<actionSet><title>Two</title>") + kList + "</actionSet>");
    Load();
    ASSERT_EQ(group->Items()->Size(), 2u);
    // Copied into a local, so the id does not depend on the item that is about to be removed.
    const std::wstring one = ItemNamed(L"one.xml")->UniqueId();
    source->DeleteActionSet(one);
    datatest::AppFixture::Pump();
    EXPECT_EQ(group->Items()->Size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "one.xml"));
    EXPECT_TRUE(std::filesystem::exists(Folder() / "two.xml"));
    // Gone from disk already: the item still goes.
    std::filesystem::remove(Folder() / "two.xml");
    source->DeleteActionSet(ItemNamed(L"two.xml")->UniqueId());
    datatest::AppFixture::Pump();
    EXPECT_EQ(group->Items()->Size(), 0u);
    source->DeleteActionSet(L"nothing");
    // The group outlives its last item: this stays true at size 0, and after a delete with an
    // unknown id.
    EXPECT_TRUE(source->ActionSetIsExist());
}

}  // namespace

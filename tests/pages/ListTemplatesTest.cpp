// The catalogue lists of the tool pages, as a user sees them once a panel is
// open: every shown item is drawn by its template (a title, a thumbnail or a
// colour swatch), never as the name of its data type, and fits its list.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PagesTestSupport.h"
// These three name the effects types as Data:: from inside Velmora_: before
// the headers that open Velmora_::Data.
#include "pages/FramesPage.h"
#include "pages/PaintPage.h"
#include "pages/PipPage.h"
#include "Data/BrushDataSource.h"
#include "Data/CatalogEntry.h"
#include "Data/StickerPageDataSource.h"
#include "Data/TextPageDataSource.h"
#include "pages/StickerPage.h"
#include "pages/TextPage.h"

using namespace pagestest;
namespace VD = Velmora_::Data;

namespace {

// TemplateOnly: a list the page never fills in these states.
enum class Shows { Title, Thumbnail, Swatch, TemplateOnly };

// Pairs the name of a list in the page's markup with the kind of content its items must show.
struct ListCheck {
    const char* list;
    Shows shows;
};

// Visits the element first and then its children, depth first. It hands out shared pointers
// because CheckList casts them to the concrete element types.
void Walk(const ui::UIElementPtr& e, const std::function<void(const ui::UIElementPtr&)>& visit) {
    if (!e) return;
    visit(e);
    for (const auto& child : e->Children()) Walk(child, visit);
}

class ListTemplatesTest : public ToolPageFixture {
protected:
    // The base fixture goes first, since the app and driver used below come from it. The sources
    // are entered in the app's resources before the test opens any page.
    void SetUp() override {
        ToolPageFixture::SetUp();
        brushes = std::make_shared<::Data::BrushDataSource>();
        app->Resources()["BrushDataSource"] = brushes;
        // These two sources are kept for the process: register the one in use.
        app->Resources()["StickerPageDataSource"] = std::make_shared<VD::StickerPageDataSource>();
        app->Resources()["StickerPageDataSource"] = VD::StickerPageDataSource::GetInstance();
        app->Resources()["TextPageDataSource"] = std::make_shared<VD::TextPageDataSource>();
        app->Resources()["TextPageDataSource"] = VD::TextPageDataSource::GetInstance();
        // The dispatcher is set before the loads start, and the Settle after them lets queued work
        // finish before the group counts are read.
        brushes->SetDispatcher(driver->Window()->Dispatcher());
        brushes->LoadColors();
        brushes->LoadTexturesAndBackgrounds();
        brushes->LoadTextureItems();
        brushes->LoadBackgroundItems();
        Settle();
        // The first group is selected so that the item grids have something to show. The size test
        // keeps GetAt(0) away from an empty list.
        if (brushes->AllTextures()->Size() > 0) brushes->SelectTextureGroup(brushes->AllTextures()->GetAt(0));
        if (brushes->AllBackgrounds()->Size() > 0)
            brushes->SelectBackgroundGroup(brushes->AllBackgrounds()->GetAt(0));
    }

    // Every realized item of the list shows what its template binds.
    void CheckList(const ListCheck& check) {
        SCOPED_TRACE(check.list);
        auto list = driver->Find<ui::ListViewBase>(check.list);
        EXPECT_TRUE(list->ItemTemplate()) << "the list has an item template";
        // Such a list has its template checked and nothing more; going on would fail at the end,
        // where at least one realized item is demanded.
        if (check.shows == Shows::TemplateOnly) return;
        // Layout is brought up to date first, because containers are looked up right after it.
        list->UpdateLayout();
        const auto items = list->ShownItems();
        std::size_t realized = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            auto container = std::dynamic_pointer_cast<ui::ContentControl>(list->ContainerFromIndex(i));
            // An item without a container is not realized and has nothing to inspect. The others
            // are counted, so that a list with no containers at all cannot pass by skipping
            // everything.
            if (!container) continue;
            ++realized;
            SCOPED_TRACE("item " + std::to_string(i));
            const auto& item = items[i];
            EXPECT_NE(container->Content(), item) << "the item itself is not the content";
            // The text an item displays as when no template draws it. Finding it in a cell means
            // the template was not applied.
            const std::wstring typeName = ui::ToDisplayString(item);
            std::vector<std::wstring> texts;
            bool image = false, swatch = false;
            // One pass over the cell gathers the evidence for all kinds of content; the switch
            // below then asks for the one this list needs.
            Walk(container, [&](const ui::UIElementPtr& e) {
                if (auto t = std::dynamic_pointer_cast<ui::TextBlock>(e)) texts.push_back(t->Text());
                // An Image without a source does not count, as it would leave the thumbnail blank.
                if (auto m = std::dynamic_pointer_cast<ui::Image>(e)) image = image || m->Source();
                if (auto b = std::dynamic_pointer_cast<ui::Border>(e)) {
                    auto fill = std::dynamic_pointer_cast<ui::SolidColorBrush>(b->Background());
                    auto colour = std::dynamic_pointer_cast<::Data::BrushDataItem>(item);
                    if (fill && colour) {
                        // The expected colour is made from the item itself and compared in all
                        // four channels, so a swatch showing a neighbour's colour fails. One
                        // matching border in the cell is enough, and later borders cannot undo the
                        // match.
                        const auto want = ::Data::BrushDataSource::MakeColorBrush(colour)->GetColor();
                        const auto got = fill->GetColor();
                        swatch = swatch ||
                                 (got.A == want.A && got.R == want.R && got.G == want.G && got.B == want.B);
                    }
                }
            });
            for (const auto& text : texts) EXPECT_NE(text, typeName) << "the type name is not shown";
            switch (check.shows) {
                case Shows::Title: {
                    auto entry = std::dynamic_pointer_cast<::Data::TitledEntry>(item);
                    // A failed ASSERT leaves CheckList, so the remaining items of this list are
                    // not examined.
                    ASSERT_TRUE(entry);
                    // Whole, or cut short with an ellipsis; an untitled entry still shows a name.
                    const std::wstring& title = entry->Title();
                    const bool shown = std::any_of(texts.begin(), texts.end(), [&](const std::wstring& t) {
                        if (t == title) return true;
                        if (title.empty()) return !t.empty();
                        // The text without its last character must begin the title: for
                        // "Landscape", "Land…" passes because "Land" is a prefix. A lone ellipsis
                        // has size 1 and is refused, since it tells the user nothing.
                        return t.size() > 1 && t.back() == L'\u2026' && title.rfind(t.substr(0, t.size() - 1), 0) == 0;
                    });
                    EXPECT_TRUE(shown) << "the title is shown";
                    break;
                }
                case Shows::Thumbnail:
                    EXPECT_TRUE(image) << "a thumbnail with a picture";
                    break;
                case Shows::Swatch:
                    EXPECT_TRUE(swatch) << "a swatch of the item's colour";
                    break;
                case Shows::TemplateOnly:
                    break;
            }
            // A cell fits the extent the page gives its list.
            const ui::Size cell = container->DesiredSize();
            // Width and Height are compared only where the page sets a finite number; an extent
            // left unset is not finite and puts no limit on the cell. Half a pixel is allowed for
            // rounding.
            if (std::isfinite(list->Width())) {
                EXPECT_LE(cell.Width, list->Width() + 0.5);
            }
            if (std::isfinite(list->Height())) {
                EXPECT_LE(cell.Height, list->Height() + 0.5);
            }
        }
        // Guards the loop above, which would otherwise succeed on an empty list.
        EXPECT_GT(realized, 0u) << "the open list shows items";
    }

    std::shared_ptr<::Data::BrushDataSource> brushes;
};

TEST_F(ListTemplatesTest, OpenCatalogueListsShowTheirItemsContent) {
    // Steps share one running app and build on each other: a panel step works on the page that an
    // earlier step opened, so their order in the table matters.
    struct Step {
        const char* what;
        std::function<void()> open;  // opens the page or a panel of the page already open
        std::vector<ListCheck> lists;
    };
    // The pointer argument carries only the page's type, from which decltype picks the Open to
    // call. The callers pass a null pointer and it is never dereferenced.
    auto openTool = [this](auto* page, const char* name, int32_t tool) {
        using Page = std::remove_pointer_t<decltype(page)>;
        return [this, name, tool] {
            // The picture is set before the tool page opens, so the page has one to work on from
            // the start.
            SetPicture(400, 300);
            ASSERT_TRUE(Open<Page>(name, tool));
        };
    };
    // Resizes first and opens afterwards, so the page starts out in landscape.
    auto landscape = [this](std::function<void()> open) {
        return [this, open] {
            driver->Resize(1280, 800);
            open();
        };
    };
    // Turns the page that is already open instead of opening it again, which also covers the
    // change from one layout to the other. The lists checked afterwards are those ending in P
    // instead of L.
    auto portrait = [this] {
        driver->Resize(800, 1280);
        Settle();
    };
    auto click = [this](const char* name) {
        return [this, name] {
            ASSERT_TRUE(driver->Click(name));
            Settle();
        };
    };
    const std::vector<ListCheck> framesL = {{"frameGroupsGridViewL", Shows::Title},
                                            {"framesGridViewL", Shows::Thumbnail}};
    const std::vector<ListCheck> framesP = {{"frameGroupsGridViewP", Shows::Title},
                                            {"framesGridViewP", Shows::Thumbnail}};
    const std::vector<ListCheck> textures = {{"textureGroupsGridView", Shows::Title},
                                             {"textureGridView", Shows::Thumbnail}};
    const std::vector<ListCheck> colours = {{"colorsGridView", Shows::Swatch}};
    const Step steps[] = {
        {"frames, landscape",
         landscape(openTool(static_cast<Velmora_::FramesPage*>(nullptr), Velmora_::PageNames::FramesPage,
                            morvex::kOpFrame)),
         framesL},
        {"frames, portrait", portrait, framesP},
        {"picture in picture, landscape",
         landscape(openTool(static_cast<Velmora_::PipPage*>(nullptr), Velmora_::PageNames::PipPage, morvex::kOpPip)),
         framesL},
        {"picture in picture, portrait", portrait, framesP},
        {"paint", openTool(static_cast<Velmora_::PaintPage*>(nullptr), Velmora_::PageNames::PaintPage, morvex::kOpPaint),
         {{"sketchGridView", Shows::TemplateOnly}}},
        {"paint filters", click("filterButton"),
         {{"filterGroupsGridViewP", Shows::Title}, {"filtersGridViewP", Shows::Title}}},
        {"paint colours", click("colorButton"), colours},
        {"paint textures", click("textureButton"), textures},
        {"paint backgrounds", click("backgroundButton"),
         {{"backgroundGroupsGridView", Shows::Title}, {"backgroundGridView", Shows::Thumbnail}}},
        {"sticker", openTool(static_cast<Velmora_::StickerPage*>(nullptr), Velmora_::PageNames::StickerPage,
                             morvex::kOpSticker),
         {}},
        {"sticker catalogue",
         [this] {
             ASSERT_TRUE(driver->Check("Stickers", true));
             Settle();
             // The shapes arrive from their files after the list shows; each then draws.
             auto shown = VD::StickerPageDataSource::GetInstance()->SelectedGroup();
             ASSERT_TRUE(shown);
             // Each sticker is given a plain triangle, so the thumbnails do not depend on when the
             // shape files are read. The Settle that follows lets the cells take up the new shapes
             // before they are checked.
             for (const auto& sticker : shown->Items()->Items()) sticker->SetShapeData(L"M0,0 L100,0 L50,80 Z");
             Settle();
         },
         {{"stickerGroupsGridView", Shows::Title}, {"stickerGridView", Shows::Thumbnail}}},
        {"sticker styles",
         [this] {
             // The cast relies on the sticker page still being the current one, opened by the
             // "sticker" step above.
             std::dynamic_pointer_cast<Velmora_::StickerPage>(driver->CurrentPage())->OpenStylesPanel();
             Settle();
         },
         {{"stylesGridView", Shows::Thumbnail}}},
        {"sticker colours",
         [this] {
             ASSERT_TRUE(driver->Check("shapeAlignment", true));
             ASSERT_TRUE(driver->Check("styleTools", true));
             ASSERT_TRUE(driver->Click("fillColorButton"));
             Settle();
         },
         colours},
        {"sticker textures",
         [this] {
             std::dynamic_pointer_cast<Velmora_::StickerPage>(driver->CurrentPage())->OpenTexturesPanel();
             Settle();
         },
         textures},
        {"text", openTool(static_cast<Velmora_::TextPage*>(nullptr), Velmora_::PageNames::TextPage, morvex::kOpText),
         {}},
        {"text colours", click("fillColorButton"), colours},
        {"text textures",
         [this] {
             std::dynamic_pointer_cast<Velmora_::TextPage>(driver->CurrentPage())->OpenTexturesPanel();
             Settle();
         },
         textures},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.open();
        // A step that could not open ends the test, as the later ones may need its page. Failed
        // EXPECTs do not stop anything, so one run can report faults in several lists.
        if (HasFatalFailure()) return;
        for (const ListCheck& list : step.lists) CheckList(list);
    }
}

}  // namespace

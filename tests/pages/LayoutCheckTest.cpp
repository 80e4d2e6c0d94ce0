// Every page of the app and every panel, flyout and popup it opens, painted
// at three window sizes as a person sees them: no text outside its box
// (unless it ends in an ellipsis), no two texts over each other, no shown
// enabled button without an icon or a label, no named control outside the
// window. A failure names the element and the rule it breaks.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PagesTestSupport.h"
#include "app/DataSourceStartup.h"
#include "app/MainPage.h"
#include "app/Common/NavigationArgs.h"
#include "bridge/RecentsStore.h"
#include "pages/MirrorPage.h"
#include "pages/PicFramesPage.h"
#include "platform/Text.h"
#include "platform/paint/Painter.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Items.h"

using namespace pagestest;
namespace paint = ui::paint;

namespace {

// The cases the check does not pass yet, each with what fails: a page's
// owner removes its entries as the page is mended. Key: "<case>@<width>x<height>".
const std::map<std::string, std::string> kNotYetPassing = {};

// A window size in pixels. The same two numbers drive the driver's resize, the cairo surface and
// the window box the rules measure against, so they must agree within a run.
struct Size2 {
    int width, height;
};
// The second test parameter is an index into this array, so a new entry runs each case once more.
// Width and height also go into the case key, so changing a size changes test names, picture names
// and the keys of kNotYetPassing.
constexpr Size2 kSizes[] = {{480, 800}, {800, 480}, {1280, 800}};

// ---- the rules ------------------------------------------------------------

bool Inside(const ui::Rect& inner, const ui::Rect& outer, double slack = 1) {
    // Each edge may stick out by up to slack, which absorbs rounding. With the default of 1 and an
    // outer right edge of 100, an inner edge at 101 passes and one at 101.5 fails. The covering
    // test in the overlap rule passes 0, because there a bare strip would leave text visible.
    return inner.X >= outer.X - slack && inner.Y >= outer.Y - slack && inner.Right() <= outer.Right() + slack &&
           inner.Bottom() <= outer.Bottom() + slack;
}

ui::Rect Overlap(const ui::Rect& a, const ui::Rect& b) {
    const double x1 = std::max(a.X, b.X), y1 = std::max(a.Y, b.Y);
    const double x2 = std::min(a.Right(), b.Right()), y2 = std::min(a.Bottom(), b.Bottom());
    // Boxes that merely touch count as apart: spans 0 to 10 and 10 to 20 give x1 = x2 = 10 and the
    // empty box. Callers can therefore test Width or Height and need no separate answer for "no
    // overlap".
    if (x2 <= x1 || y2 <= y1) return {0, 0, 0, 0};
    return {x1, y1, x2 - x1, y2 - y1};
}

std::string Box(const ui::Rect& r) {
    char buf[96];
    // Values are rounded to whole pixels for reading, while the rules compare the exact ones. A
    // reported edge can thus look as if it were within the slack: 101.4 prints as 101.
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.X, r.Y, r.Width, r.Height);
    return buf;
}

// The rectangle handed to the transform starts at 0,0 because LocalToRoot maps from the element's
// own coordinates; passing r.X and r.Y would count its position twice. The result is an
// axis-aligned box, so for a rotated element it is larger than the element.
ui::Rect WindowBox(ui::UIElement& e) {
    const ui::Rect r = e.LayoutRect();
    return ui::GeneralTransform(e.LocalToRoot()).TransformBounds({0, 0, r.Width, r.Height});
}

// "<Type> 'name'", or "<Type> in 'nearest named ancestor'".
std::string Describe(ui::UIElement& e) {
    // The element's own name wins, then the closest named ancestor, then the bare type.
    // LayoutRules compares the start of the problem lines with this wording, so a change of format
    // here has to be made there too.
    std::string s = e.Type().Name();
    if (!e.Name().empty()) return s + " '" + e.Name() + "'";
    for (ui::UIElement* p = e.ParentRaw(); p; p = p->ParentRaw())
        if (!p->Name().empty()) return s + " in '" + p->Name() + "'";
    return s;
}

std::string Describe(const paint::DrawnMark& m) {
    // A mark holds its element weakly, so the element may no longer exist when the report is made.
    // The mark's text is still printed in that case, which keeps the line usable.
    auto e = m.element.lock();
    std::string s = e ? Describe(*e) : std::string("(gone)");
    if (!m.text.empty()) s += " \"" + platform::ToUtf8(m.text) + "\"";
    return s;
}

// The climb starts at the element itself, as one collapsed, fully transparent or closed ancestor
// is enough to hide it. Testing the element's own Visibility alone would report controls that sit
// in hidden panels.
bool Shown(ui::UIElement& e) {
    for (ui::UIElement* p = &e; p; p = p->ParentRaw()) {
        // Written as !(x > 0) rather than x <= 0, so a NaN opacity also counts as not shown.
        if (p->Visibility() != ui::Visibility::Visible || !(p->Opacity() > 0)) return false;
        if (auto* popup = dynamic_cast<ui::Popup*>(p); popup && !popup->IsOpen()) return false;
    }
    return true;
}

// Inside something that scrolls: its place follows the scrolling.
bool Scrolled(ui::UIElement& e) {
    // The climb starts at the parent, so a scroll viewer or list is not excused by being one
    // itself: a named list that leaves the window is still reported, while the items in it are
    // not.
    for (ui::UIElement* p = e.ParentRaw(); p; p = p->ParentRaw())
        if (dynamic_cast<ui::ScrollViewer*>(p) || dynamic_cast<ui::ListViewBase*>(p)) return true;
    return false;
}

// Inside a viewer that scrolls sideways.
bool ScrolledSideways(ui::UIElement& e) {
    // A viewer counts only when it has width left to scroll. One whose sideways scrolling is
    // disabled cuts the text for good, which is the "text cut by a container" fault in
    // LayoutRules.
    for (ui::UIElement* p = e.ParentRaw(); p; p = p->ParentRaw())
        if (auto* sv = dynamic_cast<ui::ScrollViewer*>(p); sv && sv->ScrollableWidth() > 0) return true;
    return false;
}

// Gives the nearest button above the element, or null when there is none. The element itself is
// not considered.
ui::ButtonBase* EnclosingButton(ui::UIElement& e) {
    for (ui::UIElement* p = e.ParentRaw(); p; p = p->ParentRaw())
        if (auto* b = dynamic_cast<ui::ButtonBase*>(p)) return b;
    return nullptr;
}

// An element counts as within itself, so a mark drawn by the button itself satisfies the
// blank-button rule as well as one drawn by a child. A null element gives false.
bool Within(const ui::UIElement* e, const ui::UIElement* ancestor) {
    for (; e; e = e->ParentRaw())
        if (e == ancestor) return true;
    return false;
}

// The elements of one layer: an open popup's content is a layer of its own.
void Walk(const ui::UIElementPtr& e, const std::function<void(ui::UIElement&)>& visit) {
    // Null is accepted because the roots come straight from the window's content and from popups'
    // children, either of which may be unset.
    if (!e) return;
    visit(*e);
    // The popup element is visited but not its content. LayoutProblems adds the child of each open
    // popup as a root of its own, so descending here would report the same fault twice.
    if (dynamic_cast<ui::Popup*>(e.get())) return;
    for (const auto& child : e->Children()) Walk(child, visit);
}

// The problems the painted window shows, one line each: the rule, then the element.
// With a picture path, the painted window is written there too.
std::vector<std::string> LayoutProblems(ui::Window& window, paint::Painter& painter, int width, int height,
                                        const std::string& picture = {}) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // Recording has to be on before Paint, as the rules work from the marks that this one paint
    // leaves behind. The list is copied before recording is turned off again, so the rules below
    // do not depend on what the painter then does with its own.
    painter.RecordMarks(true);
    painter.Paint(cr, window);
    cairo_destroy(cr);
    if (!picture.empty()) cairo_surface_write_to_png(surface, picture.c_str());
    cairo_surface_destroy(surface);
    const std::vector<paint::DrawnMark> marks = painter.Marks();
    painter.RecordMarks(false);

    std::vector<std::string> problems;
    // Marks and element boxes are compared in window coordinates, with the origin at the top left
    // corner of the window.
    const ui::Rect windowBox{0, 0, double(width), double(height)};
    // Text ink inside its element's box, and inside the button it labels.
    std::vector<std::size_t> texts;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const auto& m = marks[i];
        // Text with no visible part, such as a row scrolled out of view, is dropped here and so
        // takes no part in the overlap rule either.
        if (m.kind != paint::DrawnMark::Text || m.visible.Width <= 0 || m.visible.Height <= 0) continue;
        // The index is stored before the trimmed test on purpose: text ending in an ellipsis is
        // excused from the ink rules below but must still not lie over other text. Indices rather
        // than marks are kept, because the overlap rule needs the marks drawn between two texts.
        texts.push_back(i);
        if (m.trimmed) continue;
        // Null when the element has gone. The container and button rules are then skipped, while
        // the box rule still applies, since it needs the mark alone.
        auto e = m.element.lock();
        // Cut by a container's clip where no scrolling brings the rest into view.
        const bool cutSideways = m.visible.Width < m.ink.Width - 1.5, cutAcross = m.visible.Height < m.ink.Height - 1.5;
        // The two directions have different excuses: a sideways cut needs a viewer that can really
        // scroll sideways, a cut in height is excused by any scroller or list above. Ink 120 wide
        // of which 60 shows is cut, as 60 is less than 118.5; a loss of up to 1.5 pixels is let
        // through.
        if (e && ((cutSideways && !ScrolledSideways(*e)) || (cutAcross && !Scrolled(*e)))) {
            problems.push_back("text cut by its container: " + Describe(m) + " ink " + Box(m.ink) + " shown " +
                               Box(m.visible));
            // At most one problem is reported per mark: text that is cut would often break the
            // next rules too. LayoutRules relies on this when it expects exactly one line per
            // fault.
            continue;
        }
        // The ink is measured here, not the visible part, so text that spills out of its element
        // is found even where nothing clips it.
        if (!Inside(m.ink, m.box)) {
            problems.push_back("text outside its box: " + Describe(m) + " ink " + Box(m.ink) + " box " + Box(m.box));
            continue;
        }
        // Text can fit its own box while that box is larger than the button around it, so the
        // button is measured separately.
        if (auto* button = e ? EnclosingButton(*e) : nullptr) {
            const ui::Rect b = WindowBox(*button);
            if (!Inside(m.ink, b))
                problems.push_back("text outside its button: " + Describe(m) + " ink " + Box(m.ink) + " button " +
                                   Describe(*button) + " " + Box(b));
        }
    }
    // No two texts' lines over each other, unless something opaque drawn between them hides the first.
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            // Since a < b, first was drawn before second and is the one that could be hidden. Each
            // pair is compared once.
            const auto& first = marks[texts[a]];
            const auto& second = marks[texts[b]];
            // A popup lies over the page by design, so texts are compared only within one layer.
            if (first.layer != second.layer) continue;
            // Several marks may belong to one element, and those are not held against each other.
            // Two marks whose elements are both gone compare equal as well and are skipped.
            if (first.element.lock() == second.element.lock()) continue;
            const ui::Rect o = Overlap(first.line, second.line);
            // Both sides must reach 1.5 pixels, so lines that graze each other pass. The empty box
            // that Overlap returns for separate texts drops out here too.
            if (o.Width < 1.5 || o.Height < 1.5) continue;
            bool hidden = false;
            // Only shapes drawn after the first text and before the second can hide the first. One
            // single opaque shape must cover the whole shared area with no slack; two shapes
            // covering half each do not count.
            for (std::size_t k = texts[a] + 1; k < texts[b] && !hidden; ++k)
                hidden = marks[k].kind == paint::DrawnMark::Shape && marks[k].opaque && Inside(o, marks[k].visible, 0);
            if (!hidden)
                problems.push_back("texts overlap: " + Describe(first) + " " + Box(first.line) + " and " +
                                   Describe(second) + " " + Box(second.line));
        }
    // Shown enabled buttons show something; named controls lie inside the window.
    std::vector<ui::UIElementPtr> roots{window.Content()};
    // Popup content is not reached from the window's content, so each open popup supplies its own
    // root.
    for (auto& popup : window.OpenPopups()) roots.push_back(popup->Child());
    for (const auto& root : roots)
        Walk(root, [&](ui::UIElement& e) {
            if (!Shown(e)) return;
            const ui::Rect box = WindowBox(e);
            // An element without area is excused from both rules that follow.
            if (box.Width <= 0 || box.Height <= 0) return;
            auto* button = dynamic_cast<ui::ButtonBase*>(&e);
            // Check boxes and radio buttons are exempt, and so is a disabled button. A button
            // wholly outside the window has an overlap width of 0 and is not asked for a mark
            // either; if it is named, the rule after this one can still report it.
            if (button && !dynamic_cast<ui::CheckBox*>(&e) && !dynamic_cast<ui::RadioButton*>(&e) &&
                e.IsEffectivelyEnabled() && Overlap(box, windowBox).Width > 0) {
                bool shows = false;
                // A mark of any kind will do, text or shape, as long as some of it is visible and
                // it was drawn by the button or something inside it.
                for (const auto& m : marks) {
                    auto drawn = m.element.lock();
                    if (drawn && m.visible.Width > 0 && m.visible.Height > 0 && Within(drawn.get(), &e)) {
                        shows = true;
                        break;
                    }
                }
                if (!shows) problems.push_back("button shows neither icon nor label: " + Describe(e) + " " + Box(box));
            }
            // Scrolled controls are left out, since their place depends on the scroll position. In
            // LayoutRules a slider at 350 with a width of 100 ends at 450, past the 401 that a 400
            // pixel window allows with its slack.
            if (dynamic_cast<ui::Control*>(&e) && !e.Name().empty() && !Scrolled(e) && !Inside(box, windowBox))
                problems.push_back("named control outside the window: " + Describe(e) + " " + Box(box));
        });
    return problems;
}

// ---- the pages and panels -------------------------------------------------

class LayoutCheck;

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The function brings a freshly launched app into the state to be painted.
struct Case {
    const char* name;
    std::function<void(LayoutCheck&)> open;
};

// The parameter is a pair of indices, the first into Cases() and the second into kSizes.
class LayoutCheck : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {
public:
    // Static because the suite's instantiation asks for the number of cases when no fixture object
    // exists.
    static const std::vector<Case>& Cases();

protected:
    void SetUp() override {
        // The built package: the catalogues, the bar icons and the markup as the app has them.
        package_ = std::make_unique<ScopedPackage>();
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        Velmora_::MainPage::ResetForTesting();
        ui::PageRegistry::Clear();
        // Markup root, page registrations and catalogue startup are all put in place before the
        // app object is made and launched, because the launch already opens a page.
        ui::MarkupLoader::SetMarkupRoot(SourceDir());
        Velmora_::RegisterAppPages();
        Velmora_::RegisterToolPages();
        Velmora_::RegisterPicFramesPage();
        Velmora_::RegisterMirrorPage();
        Velmora_::SetCatalogStartup(Velmora_::DataSourceStartup());
        app = std::make_shared<Velmora_::App>();
        driver = std::make_unique<ui::TestDriver>(app);
        // The window gets its size before Launch, so the first page is laid out at the size under
        // test and not resized into it.
        const Size2 size = kSizes[std::get<1>(GetParam())];
        driver->Resize(size.width, size.height);
        driver->Launch();
        Settle();
    }
    void TearDown() override {
        // The driver was given the app, so it goes first, then the app, then the global state they
        // used. The package folder is released last, after everything that could read from it.
        driver.reset();
        app.reset();
        Velmora_::SetCatalogStartup({});
        ui::PageRegistry::Clear();
        ui::MarkupLoader::SetMarkupRoot({});
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::AppSettings::Instance().ResetForTesting();
        Velmora_::RecentsStore::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
        Velmora_::MainPage::ResetForTesting();
        package_.reset();
    }

public:
    // Each round drains the queue and then moves the driver's clock by two seconds, six in all, so
    // that work started by a timer or animation gets its turn as well. The last drain handles what
    // the final advance released.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(driver->RunUntilIdle());
            driver->Advance(ui::TimeSpan::FromSeconds(2));
        }
        ASSERT_TRUE(driver->RunUntilIdle());
    }
    // The file is written anew on each call, so reusing a name within a case replaces the earlier
    // picture.
    std::shared_ptr<platform::StorageFile> PhotoFile(const std::string& name, int w, int h) {
        const fs::path dir = home.Home() / "Pictures" / "Camera Roll";
        fs::create_directories(dir);
        testsupport::WritePng(dir / name, TestPicture(w, h));
        return std::make_shared<platform::StorageFile>(dir / name, dir, true);
    }
    // Checks that the navigation really ended on the requested page. Without this, a refused or
    // redirected navigation would have the rules pass on the wrong page.
    void Go(const char* page, const ui::Inspectable& parameter = nullptr) {
        Velmora_::NavigateTo(page, parameter);
        Settle();
        ASSERT_EQ(driver->CurrentPageType(), page);
    }
    // The hub with a photo, as opening one from the camera roll leaves it.
    void Hub() {
        auto package = std::make_shared<Velmora_::FileOpenPackage>();
        package->File = PhotoFile("photo.png", 1200, 800);
        Go(Velmora_::PageNames::MainPage, package);
    }
    // The hub with two records in its history, back from their tools.
    void HubWithRecords() {
        Hub();
        // A failed ASSERT leaves only the function it stands in, so each helper that builds on
        // another has to ask before it goes on.
        if (HasFatalFailure()) return;
        // The records are added between two navigations to the hub: the first supplies the photo,
        // the second opens the hub with both records already in the history.
        for (float d : {20.0f, -35.0f}) Velmora_::AppState::Instance().history.Add(morvex::CBrightness::Create(d));
        auto back = std::make_shared<Velmora_::FileOpenPackage>();
        back->ReturnFromTool = true;
        Go(Velmora_::PageNames::MainPage, back);
    }
    // The tool is reached through the hub with its photo, and the page is looked up from the id,
    // so the case table needs to name ids only.
    void Tool(int32_t toolId) {
        Hub();
        if (HasFatalFailure()) return;
        auto args = std::make_shared<Velmora_::ToolPageArgs>();
        args->ToolId = toolId;
        Go(Velmora_::ToolPageForId(toolId), args);
    }
    void Photos(const char* page, int count) {
        auto package = std::make_shared<Velmora_::CollageOpenPackage>();
        // The names run p0.png, p1.png and so on; with one shared name each picture would
        // overwrite the one before.
        for (int i = 0; i < count; ++i) package->Files().push_back(PhotoFile("p" + std::to_string(i) + ".png", 900, 600));
        Go(page, package);
    }
    void Click(const char* name) {
        ASSERT_TRUE(driver->Click(name)) << "no " << name << " to click";
        Settle();
    }

    std::shared_ptr<Velmora_::App> app;
    std::unique_ptr<ui::TestDriver> driver;
    // Made together with the fixture, hence before SetUp runs. That order matters: package_ is
    // created in SetUp and so replaces the empty package folder set here.
    testsupport::TempHome home;

private:
    // Points the package folder at the build's (TempHome points it at an empty one).
    struct ScopedPackage {
        ScopedPackage() { platform::Package::Current().SetInstalledLocation(VELMORA_BUILT_PACKAGE); }
        ~ScopedPackage() { platform::Package::Current().SetInstalledLocation({}); }
    };
    std::unique_ptr<ScopedPackage> package_;
};

// A case: its page (opened as the app opens it), then the panels clicked open in order.
Case Page(const char* name, std::function<void(LayoutCheck&)> open, std::vector<const char*> clicks = {}) {
    // Both captures are copies, because the arguments are gone by the time the test runs. The
    // click names are kept as bare pointers, so they must be string literals or live equally long.
    return {name, [open, clicks](LayoutCheck& t) {
                open(t);
                for (const char* c : clicks) {
                    // Asked before each click, so a page that failed to open does not add a string
                    // of missing-button failures.
                    if (::testing::Test::HasFatalFailure()) return;
                    t.Click(c);
                }
            }};
}

std::function<void(LayoutCheck&)> ToolPage(int32_t id) {
    return [id](LayoutCheck& t) { t.Tool(id); };
}

const std::vector<Case>& LayoutCheck::Cases() {
    using namespace Velmora_::PageNames;
    // A function that returns a function: go(StartPage) does nothing yet, and the navigation
    // happens when the case runs.
    auto go = [](const char* page) { return [page](LayoutCheck& t) { t.Go(page); }; };
    auto hub = [](LayoutCheck& t) { t.Hub(); };
    auto edited = [](LayoutCheck& t) { t.HubWithRecords(); };
    auto save = [](LayoutCheck& t) {
        t.Hub();
        if (!::testing::Test::HasFatalFailure()) t.Go(FinalPage);
    };
    auto examples = [](LayoutCheck& t) {
        auto package = std::make_shared<Velmora_::FileOpenPackage>();
        package->IsSample = true;
        t.Go(RecentsPage, package);
    };
    auto collage = [](LayoutCheck& t) { t.Photos(PicFramesPage, 2); };
    auto mirror = [](LayoutCheck& t) { t.Photos(MirrorPage, 1); };
    // Built on the first call and kept for the process, so the reference returned stays valid. The
    // test parameter is a position in this list, while keys and test names come from the case's
    // name, so reordering entries does not disturb kNotYetPassing.
    static const std::vector<Case> cases = {
        Page("start", go(StartPage)),
        Page("about", go(AboutPage)),
        Page("recents", go(RecentsPage)),
        Page("examples", examples),
        Page("hub", hub),
        Page("hub_tune_tools", hub, {"TuneTools"}),
        Page("hub_transform_tools", hub, {"TransformTools"}),
        Page("hub_beauty_tools", hub, {"BeautyTools"}),
        Page("hub_magic_tools", hub, {"MagicTools"}),
        Page("hub_edited", edited),
        Page("hub_operation_list", edited, {"opListButton"}),
        Page("save", save),
        Page("save_as", save, {"saveAsButton"}),
        Page("brightness", ToolPage(morvex::kOpBrightness)),
        Page("contrast", ToolPage(morvex::kOpContrast)),
        Page("colours", ToolPage(morvex::kOpColor)),
        Page("hue", ToolPage(morvex::kOpHue)),
        Page("saturation", ToolPage(morvex::kOpSaturation)),
        Page("blur", ToolPage(morvex::kOpBlur)),
        Page("sharpen", ToolPage(morvex::kOpSharpen)),
        Page("temperature", ToolPage(morvex::kOpTemperature)),
        Page("light", ToolPage(morvex::kOpLight)),
        Page("orientation", ToolPage(morvex::kOpRotate)),
        Page("crop", ToolPage(morvex::kOpCrop)),
        Page("crop_ratio", ToolPage(morvex::kOpCrop), {"Ratio"}),
        Page("crop_size", ToolPage(morvex::kOpCrop), {"Size"}),
        Page("resize", ToolPage(morvex::kOpScale)),
        Page("free_rotation", ToolPage(morvex::kOpFreeRotate)),
        Page("effects", ToolPage(morvex::kOpEffect)),
        Page("filters", ToolPage(morvex::kOpFilter)),
        Page("sketch", ToolPage(morvex::kOpSketch)),
        Page("action_sets", ToolPage(morvex::kOpActionSet)),
        Page("frames", ToolPage(morvex::kOpFrame)),
        Page("picture_in_picture", ToolPage(morvex::kOpPip)),
        Page("auto_levels", ToolPage(morvex::kOpAutoLevels)),
        Page("lens_boost", ToolPage(morvex::kOpLensBoost)),
        Page("tilt_shift", ToolPage(morvex::kOpTiltShift)),
        Page("sticker", ToolPage(morvex::kOpSticker)),
        Page("text", ToolPage(morvex::kOpText)),
        Page("text_colours", ToolPage(morvex::kOpText), {"fillColorButton"}),
        Page("colour_splash", ToolPage(morvex::kOpColorSplash)),
        Page("colour_splash_brush", ToolPage(morvex::kOpColorSplash), {"BrushTools"}),
        Page("paint", ToolPage(morvex::kOpPaint)),
        Page("paint_brush", ToolPage(morvex::kOpPaint), {"BrushTools"}),
        Page("paint_filters", ToolPage(morvex::kOpPaint), {"filterButton"}),
        Page("paint_colours", ToolPage(morvex::kOpPaint), {"colorButton"}),
        Page("paint_textures", ToolPage(morvex::kOpPaint), {"textureButton"}),
        Page("paint_backgrounds", ToolPage(morvex::kOpPaint), {"backgroundButton"}),
        Page("collage", collage),
        Page("collage_templates", collage, {"Collage"}),
        Page("collage_ratio", collage, {"Ratio"}),
        Page("collage_border", collage, {"Border"}),
        Page("collage_fill", collage, {"Fill"}),
        Page("mirror", mirror),
        Page("mirror_layouts", mirror, {"MirrorTemplate"}),
        Page("mirror_ratio", mirror, {"Ratio"}),
        Page("mirror_border", mirror, {"Border"}),
        Page("mirror_fill", mirror, {"Fill"}),
    };
    return cases;
}

// Case 0 at size 0 gives "start@480x800". This one string serves as the key of kNotYetPassing, the
// picture's file name and, with '@' replaced, the test's name.
std::string CaseKey(std::size_t c, std::size_t s) {
    return std::string(LayoutCheck::Cases()[c].name) + "@" + std::to_string(kSizes[s].width) + "x" +
           std::to_string(kSizes[s].height);
}

TEST_P(LayoutCheck, NothingCutOverlappingBlankOrOutside) {
    const auto [c, s] = GetParam();
    const std::string key = CaseKey(c, s);
    Cases()[c].open(*this);
    if (HasFatalFailure()) return;
    paint::Painter painter;
    // VELMORA_LAYOUT_PICTURES=<folder> keeps each case's picture as <case>@<size>.png.
    const char* pictures = std::getenv("VELMORA_LAYOUT_PICTURES");
    // The painted size must be the one SetUp gave the driver. With the variable unset the path
    // stays empty and no picture is written.
    const auto problems = LayoutProblems(*driver->Window(), painter, kSizes[s].width, kSizes[s].height,
                                         pictures ? (fs::path(pictures) / (key + ".png")).string() : std::string());
    std::ostringstream report;
    for (const auto& p : problems) report << "\n  " << p;
    // A listed case never fails: it is skipped with its current problems, or with a reminder to
    // take the entry out once it has none. GTEST_SKIP returns, so the expectation below is reached
    // by unlisted cases only.
    if (auto known = kNotYetPassing.find(key); known != kNotYetPassing.end()) {
        if (problems.empty()) GTEST_SKIP() << key << " passes now: remove it from kNotYetPassing";
        GTEST_SKIP() << key << " not yet passing (" << known->second << "):" << report.str();
    }
    EXPECT_TRUE(problems.empty()) << key << ":" << report.str();
}

INSTANTIATE_TEST_SUITE_P(Pages, LayoutCheck,
                         ::testing::Combine(::testing::Range<std::size_t>(0, LayoutCheck::Cases().size()),
                                            ::testing::Range<std::size_t>(0, std::size(kSizes))),
                         [](const ::testing::TestParamInfo<LayoutCheck::ParamType>& info) {
                             std::string name = CaseKey(std::get<0>(info.param), std::get<1>(info.param));
                             // Test names may not contain '@', so the case shows up as
                             // "start_480x800" while the key itself keeps the '@'.
                             for (char& ch : name)
                                 if (ch == '@') ch = '_';
                             return name;
                         });

// The check itself: a small window of each fault, and one without any.
class LayoutRules : public ::testing::Test {
protected:
    // Lays the markup out as the window's whole content and applies the same rules as the page
    // cases. The size given to Resize and to LayoutProblems has to match, or the window rule would
    // measure against the wrong edge.
    std::vector<std::string> Problems(const std::string& xml) {
        driver.Window()->SetContent(ui::MarkupLoader::LoadFromString(xml));
        driver.Resize(400, 300);
        return LayoutProblems(*driver.Window(), painter, 400, 300);
    }
    ui::TestDriver driver;
    paint::Painter painter;
};

TEST_F(LayoutRules, EachRuleNamesTheElementThatBreaksIt) {
    struct Fault {
        const char* what;
        const char* xml;
        const char* expected;  // the start of the one problem; empty: none
    } faults[] = {
        {"a fitting page", R"(<StackPanel Background="Black">
           <TextBlock Text="Title" FontSize="18"/>
           <Button x:Name="go" Content="Go" Width="80"/>
           <TextBlock Width="40" Text="a long caption trimmed" TextTrimming="CharacterEllipsis"/>
         </StackPanel>)",
         ""},
        {"text cut by its box", R"(<StackPanel><TextBlock x:Name="caption" Width="40" Text="a long caption"/></StackPanel>)",
         "text outside its box: TextBlock 'caption'"},
        {"text cut by a container", R"(<Canvas><ScrollViewer Width="60" Height="40" HorizontalScrollBarVisibility="Disabled">
           <TextBlock x:Name="long" Text="a long caption here"/></ScrollViewer></Canvas>)",
         "text cut by its container: TextBlock 'long'"},
        {"texts over each other", R"(<Grid><TextBlock x:Name="one" Text="first"/><TextBlock x:Name="two" Text="second"/></Grid>)",
         "texts overlap: TextBlock 'one'"},
        {"a blank button", R"(<Canvas><Button x:Name="blank" Width="60" Height="40"/></Canvas>)",
         "button shows neither icon nor label: Button 'blank'"},
        {"a control past the window", R"(<Canvas><Slider x:Name="far" Canvas.Left="350" Width="100"/></Canvas>)",
         "named control outside the window: Slider 'far'"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const auto problems = Problems(f.xml);
        // An empty expected text marks the entry that must give no problem at all.
        if (!*f.expected) {
            EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
            continue;
        }
        // Exactly one problem is required, so a rule that also fires on another rule's fault is
        // noticed.
        ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0]);
        // rfind with position 0 matches at the start of the string only. The measured boxes that
        // follow in the message are not compared, since they depend on the fonts.
        EXPECT_EQ(problems[0].rfind(f.expected, 0), 0u) << problems[0];
    }
}

}  // namespace

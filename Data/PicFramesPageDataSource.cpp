/*
 * Turns the stored XML collage templates into groups of selectable items with drawn icons.
 * Initialize starts the work once: LoadTemplates reads and parses the file on the calling thread,
 * then posts BuildFrameGroups to the dispatcher, where the bound list is filled. Positions run
 * from 0 to 100 across the template, which lets the icon use one pixel per unit. The lock guards
 * only the dispatcher; the groups are protected by being built on the dispatcher's thread.
 */
#include "Data/PicFramesPageDataSource.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <sstream>

#include "Data/DataSourceSupport.h"
#include "bridge/PixelBuffer.h"
#include "bridge/StorageLocations.h"
#include "platform/Storage.h"

namespace Velmora_::Data {

// A single cell filling the whole template. The four flags say that each of its sides lies on the
// outer edge, and there is no separator.
const char* const kTemplate1Xml =
    "<template><id>1</id>"
    "<frame><id>0</id><left>0</left><top>0</top><width>100</width><height>100</height>"
    "<isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight><isBottom>1</isBottom></frame>"
    "</template>";

// Two cells stacked, 50 high each. A flag left out counts as false, so the upper cell lacks
// isBottom where it meets the separator at top 50. The separator's two lists name the cells on
// either side of it.
const char* const kTemplate200Xml =
    "<template><id>200</id>"
    "<frame><id>0</id><left>0</left><top>0</top><width>100</width><height>50</height>"
    "<isLeft>1</isLeft><isTop>1</isTop><isRight>1</isRight></frame>"
    "<frame><id>1</id><left>0</left><top>50</top><width>100</width><height>50</height>"
    "<isLeft>1</isLeft><isBottom>1</isBottom><isRight>1</isRight></frame>"
    "<separator><id>0</id><orientation>horizontal</orientation><left>0</left><top>50</top><width>100</width>"
    "<firstFrameList><frameId>0</frameId></firstFrameList>"
    "<secondFrameList><frameId>1</frameId></secondFrameList></separator>"
    "</template>";

// Two cells side by side. The separator has no id, which is fine because ParseTemplates does not
// read one for separators.
const char* const kTemplate201Xml =
    "<template><id>201</id>"
    "<frame><id>0</id><left>0</left><top>0</top><width>50</width><height>100</height>"
    "<isLeft>1</isLeft><isTop>1</isTop><isBottom>1</isBottom></frame>"
    "<frame><id>1</id><left>50</left><top>0</top><width>50</width><height>100</height>"
    "<isTop>1</isTop><isBottom>1</isBottom><isRight>1</isRight></frame>"
    "<separator><orientation>vertical</orientation><left>50</left><top>0</top><height>100</height>"
    "<firstFrameList><frameId>0</frameId></firstFrameList>"
    "<secondFrameList><frameId>1</frameId></secondFrameList></separator>"
    "</template>";

namespace {

std::wstring Widen(const std::string& s) { return NarrowToWide(s); }

// Leading decimal number of the text (classic locale); 0 when there is none.
double ReadNumber(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    if (*text == '+') ++text;
    double v = 0;
    const char* end = text + std::char_traits<char>::length(text);
    auto r = std::from_chars(text, end, v, std::chars_format::fixed);
    // A number too large for the type also ends here and gives 0. Text after the number is not an
    // error: "33.3 x" gives 33.3.
    if (r.ec != std::errc()) return 0;
    return v;
}

// Leading integer of the text, as a stream reads an int: "1.9" gives 1.
int32_t ReadInteger(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (*text == '+') ++text;
    int32_t v = 0;
    const char* end = text + std::char_traits<char>::length(text);
    auto r = std::from_chars(text, end, v);
    if (r.ec != std::errc()) return 0;
    return v;
}

// Values near a third or two thirds become these (a float step above 100/3
// and 200/3, as the stored templates expect).
float Snap(float v) {
    // The bounds are exclusive: 33.3 and 35 become a third, while 33 and 40 stay as they are.
    if (v > 33.0f && v < 40.0f) return 33.333336f;
    if (v > 66.0f && v < 70.0f) return 66.66667f;
    return v;
}

struct Box {
    float left = 0, top = 0, width = 0, height = 0;
};

// Reads the position elements into the running box (a missing one keeps the
// value read before, 0 for the first cell or separator) and returns the box
// snapped.
Box ReadSnappedBox(const pugi::xml_node& node, Box& running) {
    auto read = [&node](const char* name, float& value) {
        if (pugi::xml_node child = node.child(name)) value = static_cast<float>(ReadNumber(child.child_value()));
    };
    read("left", running.left);
    read("top", running.top);
    read("height", running.height);
    read("width", running.width);
    // Only the returned copy is snapped. The running box keeps the raw values, so a following node
    // without a width inherits 33.3 as written and is snapped afresh.
    return Box{Snap(running.left), Snap(running.top), Snap(running.width), Snap(running.height)};
}

// Appends the cell ids of one side of a separator. An absent list element has no children, so it
// succeeds and adds nothing; an id outside 0 to kMaxTemplateCells - 1 fails, which makes the whole
// template fail.
bool ReadIdList(const pugi::xml_node& list, std::vector<int32_t>& out) {
    for (pugi::xml_node id : list.children("frameId")) {
        const int32_t v = ReadInteger(id.child_value());
        if (v < 0 || v >= kMaxTemplateCells) return false;
        out.push_back(v);
    }
    return true;
}

std::wstring ElementText(const pugi::xml_node& element) {
    std::ostringstream out;
    element.print(out, "", pugi::format_raw);
    return Widen(out.str());
}

}  // namespace

// Fills the record from one template element. On false the record is left partly filled and must
// be dropped, as LoadTemplates does. Without an id element, the id already in the record is kept.
bool ParseTemplates(const pugi::xml_node& element, PicFramesTemplate& record) {
    record.frames.clear();
    record.separators.clear();
    record.xml = ElementText(element);
    if (pugi::xml_node id = element.child("id")) record.id = Widen(id.child_value());

    Box running;
    for (pugi::xml_node node : element.children("frame")) {
        PicFramesFrame f;
        f.id = -1;  // a cell without an id
        // The fraction is cut off, so "1.9" gives 1. An id element that holds no number gives 0,
        // not -1.
        if (pugi::xml_node id = node.child("id")) f.id = static_cast<int32_t>(std::trunc(ReadNumber(id.child_value())));
        if (f.id < -1 || f.id >= kMaxTemplateCells) return false;
        const Box b = ReadSnappedBox(node, running);
        f.left = b.left, f.top = b.top, f.width = b.width, f.height = b.height;
        // Only the value 1 sets a flag; a missing element reads as empty text, which gives 0 and
        // so false.
        f.isLeft = ReadInteger(node.child("isLeft").child_value()) == 1;
        f.isTop = ReadInteger(node.child("isTop").child_value()) == 1;
        f.isRight = ReadInteger(node.child("isRight").child_value()) == 1;
        f.isBottom = ReadInteger(node.child("isBottom").child_value()) == 1;
        record.frames.push_back(f);
    }

    // Starts again from zero, so that the first separator does not inherit the position of the
    // last cell.
    running = Box{};
    for (pugi::xml_node node : element.children("separator")) {
        PicFramesSeparator s;
        // Any orientation other than exactly "horizontal", a missing one included, makes the
        // separator vertical.
        s.isVertical = std::string(node.child("orientation").child_value()) != "horizontal";
        const Box b = ReadSnappedBox(node, running);
        s.left = b.left, s.top = b.top, s.width = b.width, s.height = b.height;
        if (!ReadIdList(node.child("firstFrameList"), s.firstFrameList)) return false;
        if (!ReadIdList(node.child("secondFrameList"), s.secondFrameList)) return false;
        record.separators.push_back(std::move(s));
    }
    return true;
}

// For a template held as text, such as the constants above. Malformed XML or a document without a
// template root fails before the record is touched.
bool ParseTemplateText(const std::string& xml, PicFramesTemplate& record) {
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return false;
    pugi::xml_node t = doc.child("template");
    if (!t) return false;
    return ParseTemplates(t, record);
}

// Draws only the separators and the border, in white on grey; the cells are not drawn themselves.
// Template 200 gives a horizontal line in row 50 from column 0 to 99.
ui::WriteableBitmapPtr RenderTemplateIcon(const PicFramesTemplate& record) {
    constexpr int32_t kSize = 100;
    constexpr int32_t kGrey = static_cast<int32_t>(0xFF646464u);
    constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);
    std::vector<int32_t> px(kSize * kSize, kGrey);
    auto put = [&px](long x, long y) {
        // Drops points outside the icon, so a separator at 100 or at a negative position cannot
        // write beyond the buffer.
        if (x >= 0 && x < kSize && y >= 0 && y < kSize) px[static_cast<std::size_t>(y * kSize + x)] = kWhite;
    };
    for (const PicFramesSeparator& s : record.separators) {
        const long left = std::lround(s.left), top = std::lround(s.top);
        if (s.isVertical) {
            const long n = std::lround(s.height);
            // Stopping at the icon's edge also bounds the loop when a template states a huge
            // length.
            for (long i = 0; i < n && top + i < kSize; ++i) put(left, top + i);
        } else {
            const long n = std::lround(s.width);
            for (long i = 0; i < n && left + i < kSize; ++i) put(left + i, top);
        }
    }
    for (int32_t i = 0; i < kSize; ++i) {
        // The border is two pixels wide: rows and columns 0, 1, 98 and 99.
        for (int32_t b : {0, 1, kSize - 2, kSize - 1}) {
            put(i, b);
            put(b, i);
        }
    }
    return ui::WriteableBitmap::Wrap(CreateWriteableBitmap(px.data(), kSize, kSize));
}

// Maps a cell count to the number that names its group: 0 to 2 give 1, then 3, 4 and 5 stand
// alone, 6 to 9 give 6, and 10 or more give 10.
int32_t TemplateBucket(std::size_t n) {
    if (n < 3) return 1;
    if (n <= 5) return static_cast<int32_t>(n);
    if (n <= 9) return 6;
    return 10;
}

PicFramesPageDataItem::PicFramesPageDataItem(std::wstring uniqueId, std::wstring title, std::wstring subtitle,
                                             std::wstring path, std::wstring description, std::wstring content)
    : PackItemBase(std::move(uniqueId), std::move(title), std::move(subtitle), std::move(description)),
      path_(std::move(path)),
      content_(std::move(content)) {
    Expose("Image", [this] { return ui::Inspectable(image_); });
    Expose("Xml", [this] { return ui::Box(xml_); });
}

PicFramesPageDataSource::PicFramesPageDataSource() {
    Expose("AllFrames", [this] { return ui::Inspectable(allFrames_); });
    Expose("IsBusy", [this] { return ui::Box(isBusy_); });
}

std::shared_ptr<PicFramesPageDataSource> PicFramesPageDataSource::GetInstance() {
    return ::Data::KeptResource<PicFramesPageDataSource>("PicFramesPageDataSource");
}

std::shared_ptr<platform::CoreDispatcher> PicFramesPageDataSource::Dispatcher() const {
    std::lock_guard<std::mutex> guard(lock_);
    return dispatcher_;
}

void PicFramesPageDataSource::SetDispatcher(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    std::lock_guard<std::mutex> guard(lock_);
    dispatcher_ = std::move(dispatcher);
}

// Only the first call with a dispatcher loads; the test and the assignment share one lock, so two
// callers at once cannot both go on. A dispatcher already set through SetDispatcher also makes
// this return without loading.
void PicFramesPageDataSource::Initialize(std::shared_ptr<platform::CoreDispatcher> dispatcher) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (dispatcher_) return;
        dispatcher_ = std::move(dispatcher);
    }
    // Called after the lock is released, because LoadTemplates calls Dispatcher(), which takes the
    // same non-recursive mutex.
    LoadTemplates();
}

// The result says whether the file was read and parsed as XML, not whether any template was
// accepted. After a failure the posted call still runs with no records, so the free collage group
// appears regardless.
bool PicFramesPageDataSource::LoadTemplates() {
    std::vector<PicFramesTemplate> records;
    bool ok = false;
    try {
        auto package = platform::Package::Current().InstalledLocation();
        const auto file = package->FsPath() / "Assets" / "picframes" / "templates.txt";
        pugi::xml_document doc;
        std::vector<uint8_t> bytes;
        // Read with the size limit of the stored XML files, never whole past it.
        if (platform::ReadFileWhole(file, bytes, Velmora_::kMaxStoredXmlBytes) &&
            doc.load_buffer(bytes.data(), bytes.size())) {
            ok = true;
            for (pugi::xpath_node n : doc.select_nodes("templateList/template")) {
                PicFramesTemplate record;
                // A template that fails to parse is left out and the rest are kept.
                if (ParseTemplates(n.node(), record)) records.push_back(std::move(record));
            }
        }
    } catch (const std::exception&) {
        // Discards templates collected before the exception, so a partial list is never shown.
        records.clear();
        ok = false;
    }
    auto dispatcher = Dispatcher();
    // Without a dispatcher there is nowhere to build the groups, so the records are dropped and
    // only the result is returned.
    if (!dispatcher) return ok;
    auto self = std::static_pointer_cast<PicFramesPageDataSource>(shared_from_this());
    // Capturing self keeps the source alive until the posted call has run.
    dispatcher->RunAsync(platform::CoreDispatcherPriority::Normal,
                         [self, records = std::move(records)] { self->BuildFrameGroups(records); });
    return ok;
}

// Appends without clearing, so it counts on running once per source; a second run would list
// everything again. The free collage entry comes first and, unlike the others, has a stored
// picture and no XML.
void PicFramesPageDataSource::BuildFrameGroups(const std::vector<PicFramesTemplate>& records) {
    auto freeGroup = std::make_shared<PicFramesPageDataGroup>(L"Free Collage Group", L"X", L"", L"", L"", L"");
    allFrames_->Append(freeGroup);
    auto freeItem = std::make_shared<PicFramesPageDataItem>(L"Free Collage Item", L"", L"", L"", L"", L"");
    freeItem->SetImage(std::make_shared<ui::BitmapImage>(L"ms-appx:///Assets/fcTemplateIcon.png"));
    freeGroup->Items()->Append(freeItem);
    for (const PicFramesTemplate& record : records) {
        auto group = GroupTemplates(record.frames.size());
        auto item = std::make_shared<PicFramesPageDataItem>(record.id, record.id, L"", L"", L"", L"");
        item->SetImage(RenderTemplateIcon(record));
        item->SetXml(record.xml);
        group->Items()->Append(item);
    }
}

// Finds the group for a cell count or creates it on first need, so no template group is empty and
// groups follow the order in which templates first call for them. Seven cells give bucket 6, id
// "Frames 6" and title "6-9".
PicFramesPageDataGroupPtr PicFramesPageDataSource::GroupTemplates(std::size_t cellCount) {
    const int32_t bucket = TemplateBucket(cellCount);
    const std::wstring id = L"Frames " + std::to_wstring(bucket);
    if (auto g = FindGroupIn(*allFrames_, id)) return g;
    std::wstring title;
    switch (bucket) {
        case 1: title = L"1-2"; break;
        case 6: title = L"6-9"; break;
        case 10: title = L"10-16"; break;
        default: title = std::to_wstring(bucket); break;
    }
    auto group = std::make_shared<PicFramesPageDataGroup>(id, title, L"", L"", L"", L"");
    allFrames_->Append(group);
    return group;
}

// Searches group by group and returns the first match, or null when there is none. Template items
// are found by the id from their XML, the free one by "Free Collage Item".
PicFramesPageDataItemPtr PicFramesPageDataSource::FindItemById(const std::wstring& id) const {
    for (const auto& g : allFrames_->Items())
        for (const auto& item : g->Items()->Items())
            if (item->UniqueId() == id) return item;
    return nullptr;
}

}  // namespace Velmora_::Data

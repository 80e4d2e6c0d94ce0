/*
 * Sends edit records through their XML form and back, and pins down both the text written and the
 * rules for reading it. The helpers write records under a parent element, take the text, load it
 * into a new document and let the reader add what it finds to a history, from which the records
 * are fetched. Two tables of sample records drive most of the coverage: one compares the records
 * that come back, the other compares written bytes with files in the golden directory. The
 * remaining tests fix single rules, such as number formats, defaults, skipped types, older
 * spellings, nesting depth and locale.
 */
#include "operations/OperationXml.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LocaleGuard.h"
#include "operations/ActionSet.h"
#include "operations/TextUtils.h"
#include "SourceDir.h"

using namespace morvex;
namespace fs = std::filesystem;

namespace {

// Writes the records into an "operationList", goes through the XML text and
// reads them back.
OperationList RoundTrip(const OperationList& records, std::wstring* text = nullptr) {
    XmlDocumentPtr doc = NewXmlDocument();
    // The list element is the document root, so its name must match the first step of the path
    // selected below; otherwise nothing would be read back.
    XmlNode list = AppendElement(*doc, "operationList");
    for (const OperationPtr& r : records) WriteOperationXml(r, *doc, list);
    const std::wstring xml = GetXmlText(*doc);
    if (text) *text = xml;
    XmlDocumentPtr back = NewXmlDocument();
    LoadXmlText(*back, xml);
    // The reader adds to a history instead of returning a list, so the records have to be fetched
    // from it afterwards.
    OperationHistory history;
    ParseOperationXml(SelectNodes(*back, "operationList/operation"), history);
    OperationList out;
    history.GetAll(out);
    return out;
}

// Gives null unless exactly one record comes back, so callers assert on the pointer before looking
// into the payload.
OperationPtr RoundTripOne(const OperationPtr& record, std::wstring* text = nullptr) {
    const OperationList out = RoundTrip({record}, text);
    return out.size() == 1 ? out[0] : nullptr;
}

// Takes sibling operation elements as XML text and supplies the root around them, so the argument
// may hold several elements but must already be escaped.
OperationList Read(const wchar_t* operations) {
    XmlDocumentPtr doc = NewXmlDocument();
    LoadXmlText(*doc, std::wstring(L"<operationList>") + operations + L"</operationList>");
    OperationHistory history;
    ParseOperationXml(SelectNodes(*doc, "operationList/operation"), history);
    OperationList out;
    history.GetAll(out);
    return out;
}

// A record that the reader skips shows up here as null, as does a fragment that yields more than
// one record.
OperationPtr ReadOne(const wchar_t* operation) {
    const OperationList out = Read(operation);
    return out.size() == 1 ? out[0] : nullptr;
}

// Names of the children of the single written "operation" element.
std::vector<std::string> ChildNames(const OperationPtr& record) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    WriteOperationXml(record, *doc, root);
    std::vector<std::string> names;
    for (XmlNode c : root.child("operation").children()) names.emplace_back(c.name());
    return names;
}

// Narrows the text one character at a time, which is right only for ASCII content. Records with
// other characters go through WrittenUtf8 instead.
std::string WrittenText(const OperationPtr& record) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    WriteOperationXml(record, *doc, root);
    const std::wstring text = GetXmlText(root.child("operation"));
    return std::string(text.begin(), text.end());
}

// Equality that looks into lists (list records never compare equal).
bool SameRecord(const OperationPtr& a, const OperationPtr& b) {
    // Two null records count as equal, a null and a real one do not. This also keeps the
    // dereferences below valid.
    if (!a || !b) return !a && !b;
    // Two lists match when they have the same length and their records match pairwise in order,
    // with nested lists handled by the recursion. A list against a plain record falls through to
    // IsEqual.
    if (a->GetType() == kOpArray && b->GetType() == kOpArray) {
        const OperationList la = ListedOperations(*a), lb = ListedOperations(*b);
        if (la.size() != lb.size()) return false;
        for (size_t i = 0; i < la.size(); ++i) {
            if (!SameRecord(la[i], lb[i])) return false;
        }
        return true;
    }
    return a->IsEqual(*b);
}

ShadowParams SomeShadow() {
    ShadowParams s;
    s.shadowIsValid = true;
    s.shadowIsEnabled = true;
    // The fractions in these samples are exact in binary and need at most six significant digits,
    // so they survive the trip through decimal text and can be compared exactly.
    s.shadowLeft = 3.5f;
    s.shadowTop = -4.25f;
    s.shadowWidth = 100.5f;
    s.shadowHeight = 50.75f;
    s.shadowColorIndex = 7;
    s.shadowTransparency = 0.5f;
    s.shadowBlurRadius = 2.5f;
    return s;
}

// Fills the placement and shadow fields that stickers and texts have in common. It leaves imageX,
// aux and itemFlag at their defaults, because those do not come back from the XML and would spoil
// a comparison.
template <typename Item>
void Place(Item& item) {
    item.imageWidth = 1000.5f;
    item.imageHeight = 750.25f;
    item.left = 12.5f;
    item.top = 20.75f;
    item.width = 300.5f;
    item.height = 120.125f;
    item.angle = 33.5f;
    item.fillColorIndex = 12;
    item.strokeColorIndex = 40;
    item.fillTransparency = 0.75f;
    item.strokeTransparency = 0.25f;
    // The two flips differ, so a reader that took one for the other would be noticed.
    item.flipH = true;
    item.flipV = false;
    item.invert = true;
    item.shadow = SomeShadow();
}

StickerItem SomeSticker() {
    StickerItem s;
    Place(s);
    s.filePath = L"Assets\\stickers\\heart.txt";
    s.data = L"M 0 0 L 10 10 Z";
    return s;
}

TextItem SomeText() {
    TextItem t;
    Place(t);
    // Holds markup characters and a letter outside ASCII, so the text is only equal after the trip
    // if escaping and character handling work in both directions.
    t.text = L"Hello <world> & \u00e9";
    t.fontFileName = L"Addons/fonts/a.ttf";
    t.fontFamilyName = L"Family";
    t.fontName = L"Font Bold";
    t.fontSize = 24.5f;
    t.isBold = true;
    t.isItalic = true;
    t.alignment = 2;
    return t;
}

// Without withImage the image fields keep their defaults. The colorSplash row uses that form, the
// paint row the one with an image.
std::vector<BrushStroke> SomeStrokes(bool withImage) {
    BrushStroke a;
    a.points = {{1.5f, 2.25f}, {100.75f, -3.5f}};
    a.effectId = 27;
    a.level = 50;
    a.color = 9;
    a.brushType = 0;
    a.brushRadius = 12.5f;
    if (withImage) {
        a.imagePath = L"Assets\\patterns\\p1.png";
        a.imageXOffset = 10.5f;
        a.imageYOffset = -2.5f;
        a.imageXScale = 1.5f;
        a.imageYScale = 0.75f;
        a.imageAngle = 45.5f;
    }
    BrushStroke b;  // no points, defaults
    // Differs from the default brush type, which is 3, so the value has to come from the XML. The
    // stroke also covers an empty point list.
    b.brushType = 2;
    return {a, b};
}

PipParams SomePip() {
    PipParams p;
    p.id = 20005;
    p.imageWidth = 1200;
    p.imageHeight = 900;
    // The last two values of a placement are flipH and flipV. They are set differently in
    // background and picture, so mixing up the two placements would show.
    p.background = {10.5f, 20.25f, 600.5f, 400.75f, 1.25f, 15.5f, true, false};
    p.picture = {100.5f, 120.5f, 300.5f, 200.25f, 0.75f, -10.5f, false, true};
    p.mask = {5.5f, 6.5f, 7.5f, 8.5f, 2.5f, 90.0f, true, true};
    p.backgroundPath = L"Assets\\pip\\bg01.jpg";
    p.blurRadius = 6.5f;
    return p;
}

std::wstring ActionSetText(const OperationList& records) {
    return GetXmlText(*BuildActionSetDocument(L"test000", records));
}

// A row sets expected only where the record read back differs in type or content from the one
// written.
struct RoundTripCase {
    const char* name;
    OperationPtr record;
    OperationPtr expected;  // null: the record itself
};

std::vector<RoundTripCase> RoundTripCases() {
    const EffectLevelFlip lf{30, 1};
    // Used twice below: as the content of the action set and as the list expected back, so both
    // sides describe the same two records.
    const OperationList setRecords{CBrightness::Create(10.0f), CBlur::Create({800, 600, 4.5f, false, 0.0f})};
    // Three rows name another expected record. The effect created without a level is written with
    // level 0 and flip 0. The frame without a size stores only its id, so its 5 and 2 come back as
    // the defaults 10 and 0. The action set comes back as an operation list of its records.
    return {
        {"brightness", CBrightness::Create(10.0f), nullptr},
        {"contrast", CContrast::Create(-20.0f), nullptr},
        {"changeColor", CColor::Create(1, -2, 3), nullptr},
        {"hue", CHue::Create(30.0f), nullptr},
        {"saturation", CSaturation::Create(-40.0f), nullptr},
        {"rotation", CRotate::Create(0.0f, 1.0f, -1.0f, 0.0f, 10.5f, -3.25f, true), nullptr},
        {"crop", CCrop::Create({2000, 1000, 10, 20, 300, 400}), nullptr},
        {"scale", CScale::Create(0.5f), nullptr},
        {"effect", CEffect::Create(5, &lf), nullptr},
        {"effectWithoutLevel", CEffect::Create(6), CEffect::Create(6, nullptr)},
        {"filter", CFilter::Create(101, 40), nullptr},
        {"sketch", CSketch::Create(201, 60), nullptr},
        {"frame", CFrame::Create({10005, 1000, 800, 10, 20, 500, 400, 12.5f, 3.5f}), nullptr},
        {"frameWithoutSize", CFrame::Create({10001, 0, 0, 0, 0, 0, 0, 5.0f, 2.0f}),
         CFrame::Create({10001, 0, 0, 0, 0, 0, 0, 10.0f, 0.0f})},
        {"actionSet", CActionSet::Create(ActionSetText(setRecords)), COpArray::Create(setRecords)},
        {"operationList",
         COpArray::Create({CBrightness::Create(5.0f), COpArray::Create({CCrop::Create({100, 100, 1, 2, 3, 4})})}),
         nullptr},
        {"emptyOperationList", COpArray::Create({}), nullptr},
        {"autoLevels", CAutoLevels::Create({1000, 800, 1, 2, 3, 4}), nullptr},
        {"autoLevelsWhole", CAutoLevels::Create({}), nullptr},
        {"blur", CBlur::Create({1000, 800, 12.5f, true, 45.5f}), nullptr},
        {"sharpen", CSharpen::Create(3), nullptr},
        {"lens", CLensBoost::Create({1000.5f, 800.25f, 100.75f, 200.5f, 50.5f, 120.25f, 3.5f}), nullptr},
        {"tiltShift", CTiltShift::Create({1000.5f, 800.25f, 100.75f, 200.5f, 50.5f, 120.25f, 3.5f, 30.5f, 1}),
         nullptr},
        {"sticker", CStickerInfo::Create({SomeSticker()}, 0.0f, 0.0f), nullptr},
        {"stickerEmpty", CStickerInfo::Create({}, 0.0f, 0.0f), nullptr},
        {"text", CTextInfo::Create({SomeText()}, 0.0f, 0.0f), nullptr},
        {"textEmpty", CTextInfo::Create({}, 0.0f, 0.0f), nullptr},
        {"colorSplash", CColorSplashInfo::Create(SomeStrokes(false), 1000.5f, 750.5f), nullptr},
        {"paint", CPaintInfo::Create(SomeStrokes(true), 1000.5f, 750.5f), nullptr},
        {"paintWithoutStrokes", CPaintInfo::Create({}, 640.0f, 480.0f), nullptr},
        {"freeRotation", CFreeRotate::Create(12.5f), nullptr},
        {"temperature", CTemperature::Create(15.0f), nullptr},
        {"light", CLight::Create(10, -20, 30), nullptr},
        {"selectiveColor", CSelectiveColor::Create(1, 2, -3, 4), nullptr},
        {"pip", CPip::Create(SomePip()), nullptr},
        {"pipDefaults", CPip::Create(PipParams{}), nullptr},
    };
}

}  // namespace

TEST(OperationXml, EveryRecordTypeRoundTrips) {
    std::set<int32_t> covered;
    for (const RoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        std::wstring text;
        const OperationPtr back = RoundTripOne(c.record, &text);
        ASSERT_TRUE(back) << std::string(text.begin(), text.end());
        // Falls back to the written record when the row names no other.
        const OperationPtr& expected = c.expected ? c.expected : c.record;
        EXPECT_EQ(back->GetType(), expected->GetType());
        EXPECT_TRUE(SameRecord(back, expected)) << std::string(text.begin(), text.end());
        // Written again, the record gives the same XML.
        std::wstring again;
        // Writing the result a second time must give the first text. For the action set this means
        // that the writer already put it out in list form, since what came back is a list.
        RoundTripOne(back, &again);
        EXPECT_EQ(again, text);
        // Counts the type that was written, not the one read, so the action set is covered
        // although it returns as a list.
        covered.insert(c.record->GetType());
    }
    // The types are spelled out as numbers, so this list does not grow by itself: a new record
    // type needs an entry here as well as a row in the table.
    for (int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 28, 29,
                         30, 31, 32}) {
        EXPECT_TRUE(covered.count(type)) << "type " << type << " has no round-trip case";
    }
}

TEST(OperationXml, AllRecordsOfAListKeepTheirOrder) {
    OperationList records;
    for (const RoundTripCase& c : RoundTripCases()) records.push_back(c.record);
    const OperationList back = RoundTrip(records);
    // Has to stop the test on a mismatch, because the loop below pairs records and rows by
    // position. A single dropped record would shift all the pairs after it.
    ASSERT_EQ(back.size(), records.size());
    // The table is built anew by each call but in the same order, so row i still describes record
    // i.
    const std::vector<RoundTripCase> cases = RoundTripCases();
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_TRUE(SameRecord(back[i], cases[i].expected ? cases[i].expected : cases[i].record)) << cases[i].name;
    }
}

TEST(OperationXml, ChildOrderOfTheWriter) {
    using Names = std::vector<std::string>;
    // Text and sticker elements end with this same run of names; they differ only in the fields
    // that come before it.
    const Names placement{"imageWidth", "imageHeight", "left", "top", "width", "height", "angle",
                          "fillColorIndex", "strokeColorIndex", "fillTransparency", "strokeTransparency",
                          "flipH", "flipV", "invert", "shadowIsValid", "shadowIsEnabled", "shadowLeft",
                          "shadowTop", "shadowWidth", "shadowHeight", "shadowColorIndex",
                          "shadowTransparency", "shadowBlurRadius"};
    Names text{"type", "text", "fontFileName", "fontName", "fontFamilyName", "fontSize", "alignment",
               "isBold", "isItalic"};
    text.insert(text.end(), placement.begin(), placement.end());
    EXPECT_EQ(ChildNames(CTextInfo::Create({SomeText()}, 0, 0)), text);
    Names sticker{"type", "filePath", "data"};
    sticker.insert(sticker.end(), placement.begin(), placement.end());
    EXPECT_EQ(ChildNames(CStickerInfo::Create({SomeSticker()}, 0, 0)), sticker);

    EXPECT_EQ(ChildNames(CRotate::Create(1, 0, 0, 1, 0, 0, false)),
              (Names{"type", "isOrientationChanged", "_11", "_12", "_21", "_22", "_31", "_32"}));
    EXPECT_EQ(ChildNames(CBlur::Create({})), (Names{"type", "imageWidth", "imageHeight", "radius", "isDirectional",
                                                    "angle"}));
    const Names pip = ChildNames(CPip::Create(SomePip()));
    // Guards the iterator arithmetic on the next line, which needs at least four names. Only these
    // first four are compared for this record.
    ASSERT_GE(pip.size(), 4u);
    EXPECT_EQ(Names(pip.begin(), pip.begin() + 4), (Names{"type", "id", "imageWidth", "imageHeight"}));

    // Whole numbers are written without a decimal point, so 1000 stays "1000", while 10.5 keeps
    // its fraction. Points are the last child of a stroke.
    EXPECT_EQ(WrittenText(CPaintInfo::Create({SomeStrokes(true)[0]}, 1000, 750)),
              "<operation><type>paint</type><imageWidth>1000</imageWidth><imageHeight>750</imageHeight>"
              "<brushStrokeList><brushStroke><brushType>0</brushType><effectId>27</effectId><level>50</level>"
              "<imagePath>Assets\\patterns\\p1.png</imagePath><imageXOffset>10.5</imageXOffset>"
              "<imageYOffset>-2.5</imageYOffset><imageXScale>1.5</imageXScale><imageYScale>0.75</imageYScale>"
              "<imageAngle>45.5</imageAngle><color>9</color><brushRadius>12.5</brushRadius><pointList>"
              "<point><x>1.5</x><y>2.25</y></point><point><x>100.75</x><y>-3.5</y></point></pointList>"
              "</brushStroke></brushStrokeList></operation>");
    // A stroke left at its defaults still writes its fields, among them brush type 3, and an empty
    // point list becomes a self-closed element. No image elements appear here.
    EXPECT_EQ(WrittenText(CColorSplashInfo::Create({BrushStroke{}}, 10, 20)),
              "<operation><type>colorSplash</type><imageWidth>10</imageWidth><imageHeight>20</imageHeight>"
              "<brushStrokeList><brushStroke><brushType>3</brushType><effectId>0</effectId><level>0</level>"
              "<color>0</color><brushRadius>0</brushRadius><pointList/></brushStroke></brushStrokeList>"
              "</operation>");
}

// Compares whole elements as text, since several of these values would look different or be lost
// if only the record read back were checked.
TEST(OperationXml, ValueForms) {
    // Some fields are stored as whole numbers, cut toward zero: 10.9 becomes 10 and -12.7 becomes
    // -12. A hue of 1e20 is held at 2147483647, the largest 32-bit integer. Real fields keep six
    // significant digits and use an exponent of three digits, so 1234567 becomes 1.23457e+006 and
    // 1e-5 becomes 1e-005.
    const struct {
        OperationPtr record;
        const char* xml;
    } cases[] = {
        {CBrightness::Create(10.9f), "<operation><type>brightness</type><delta>10</delta></operation>"},
        {CTemperature::Create(-12.7f), "<operation><type>temperature</type><delta>-12</delta></operation>"},
        {CHue::Create(1e20f), "<operation><type>hue</type><hue>2147483647</hue></operation>"},
        {CScale::Create(1234567.0f), "<operation><type>scale</type><multiplier>1.23457e+006</multiplier></operation>"},
        {CFreeRotate::Create(1e-5f), "<operation><type>freeRotation</type><angle>1e-005</angle></operation>"},
        {CAutoLevels::Create({0, 800, 1, 2, 3, 4}), "<operation><type>autoLevels</type></operation>"},
        {CFrame::Create({10001, 0, 0, 0, 0, 0, 0, 5.0f, 2.0f}),
         "<operation><type>frame</type><id>10001</id></operation>"},
        {CEffect::Create(7), "<operation><type>effect</type><id>7</id><level>0</level><flip>0</flip></operation>"},
        {CTextInfo::Create({}, 0, 0), "<operation><type>text</type></operation>"},
        {COpArray::Create({CSharpen::Create(2)}),
         "<operation><type>operationList</type><operationList><operation><type>sharpen</type><radius>2</radius>"
         "</operation></operationList></operation>"},
        {nullptr, "<operation/>"},
    };
    // Rows without usable content shrink: auto levels with an image width of 0 writes its type
    // alone, a frame without a size only its id, an empty text only its type, and a null record an
    // empty element.
    for (const auto& c : cases) EXPECT_EQ(WrittenText(c.record), c.xml);
}

TEST(OperationXml, LossyFieldsReadBackInTheirStoredForm) {
    const OperationPtr b = RoundTripOne(CBrightness::Create(10.9f));
    ASSERT_TRUE(b);
    // The fraction went when the record was written, so 10.9 comes back as exactly 10.
    EXPECT_EQ(PayloadIf<CBrightness>(*b)->value, 10.0f);

    // Only the first item is kept; unstored item fields take their defaults.
    TextItem first = SomeText();
    // These three changes are not stored. The item read back must therefore equal a plain
    // SomeText, as checked below.
    first.imageX = 5;
    first.aux.auxName = "x";
    first.itemFlag = false;
    TextItem second = SomeText();
    second.text = L"second";
    const OperationPtr t = RoundTripOne(CTextInfo::Create({first, second}, 640, 480));
    ASSERT_TRUE(t);
    const TextParams& texts = *PayloadIf<CTextInfo>(*t);
    // Stops before items[0] is touched in case no item came back.
    ASSERT_EQ(texts.items.size(), 1u);
    EXPECT_EQ(texts.items[0], SomeText());
    // The size of 640 by 480 given for the whole record is not written for texts and reads as
    // zero. The image size inside the item is a separate field and does survive.
    EXPECT_EQ(texts.imageWidth, 0.0f);
    EXPECT_EQ(texts.imageHeight, 0.0f);

    // The tilt-shift flag is not stored.
    const OperationPtr ts = RoundTripOne(CTiltShift::Create({100, 100, 1, 2, 3, 4, 5, 6, 0}));
    ASSERT_TRUE(ts);
    EXPECT_EQ(PayloadIf<CTiltShift>(*ts)->flag, 1);
}

TEST(OperationXml, RealFieldsReadBackAsReals) {
    // The remaining fields stay at their defaults, so the fractions checked below can only come
    // from these four assignments.
    TextItem text;
    text.left = 12.5f;
    text.fontSize = 12.5f;
    text.imageWidth = 999.5f;
    text.shadow.shadowLeft = 0.5f;
    const OperationPtr t = RoundTripOne(CTextInfo::Create({text}, 0, 0));
    ASSERT_TRUE(t);
    const std::vector<TextItem>& items = PayloadIf<CTextInfo>(*t)->items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].left, 12.5f);
    EXPECT_EQ(items[0].fontSize, 12.5f);
    EXPECT_EQ(items[0].imageWidth, 999.5f);
    EXPECT_EQ(items[0].shadow.shadowLeft, 0.5f);

    const OperationPtr lens = RoundTripOne(CLensBoost::Create({1000, 800, 100.75f, 0, 50, 100, 3}));
    ASSERT_TRUE(lens);
    EXPECT_EQ(PayloadIf<CLensBoost>(*lens)->x, 100.75f);

    // Integer fields stay integers, as before.
    const OperationPtr crop = ReadOne(L"<operation><type>crop</type><left>12.75</left></operation>");
    ASSERT_TRUE(crop);
    EXPECT_EQ(PayloadIf<CCrop>(*crop)->left, 12);
}

TEST(OperationXml, OldFilesReadAsBefore) {
    // Integer texts in real fields, "transparency" for fillTransparency, no
    // picture-in-picture placements.
    const OperationPtr t = ReadOne(
        L"<operation><type>text</type><text>hi</text><left>12</left><top>-3</top><transparency>0.5</transparency>"
        L"<isBold>2</isBold><unknown>9</unknown></operation>");
    ASSERT_TRUE(t);
    const std::vector<TextItem>& items = PayloadIf<CTextInfo>(*t)->items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, L"hi");
    EXPECT_EQ(items[0].left, 12.0f);
    EXPECT_EQ(items[0].top, -3.0f);
    EXPECT_EQ(items[0].fillTransparency, 0.5f);
    // The stored value is 2, so a flag does not have to be 1 to count as set here.
    EXPECT_TRUE(items[0].isBold);
    // Neither this field nor the font size is in the XML, so -1 and 12 are the defaults of a text
    // item. Changing them would change how such files read.
    EXPECT_EQ(items[0].strokeColorIndex, -1);
    EXPECT_EQ(items[0].fontSize, 12.0f);

    const OperationPtr pip =
        ReadOne(L"<operation><type>pip</type><id>20001</id><imageWidth>640</imageWidth><imageHeight>480</imageHeight>"
                L"</operation>");
    ASSERT_TRUE(pip);
    // The placements are left as constructed, which is what an element without them must produce.
    PipParams expected;
    expected.id = 20001;
    expected.imageWidth = 640;
    expected.imageHeight = 480;
    EXPECT_EQ(*PayloadIf<CPip>(*pip), expected);
    // Spelled out because the comparison above would still pass if the default itself changed.
    EXPECT_EQ(PayloadIf<CPip>(*pip)->blurRadius, 10.0f);

    const OperationPtr lens = ReadOne(L"<operation><type>lens</type><x>100</x><imageWidth>1000</imageWidth></operation>");
    ASSERT_TRUE(lens);
    // Only the image width and x are in the XML. The zeros and the closing 50, 100 and 3 are
    // defaults that the reader fills in.
    EXPECT_EQ(*PayloadIf<CLensBoost>(*lens), (LensBoostParams{1000, 0, 100, 0, 50, 100, 3}));
}

TEST(OperationXml, SkipsUnknownTypes) {
    // The first four elements are dropped: type names are case-sensitive, a type is required,
    // actionSet is not a type that can be read, and a leading space is not trimmed. In the fifth,
    // the type need not be the first child, and the first of two types decides, giving sharpen and
    // not blur.
    const OperationList records = Read(
        L"<operation><type>Blur</type><radius>3</radius></operation>"
        L"<operation><radius>3</radius></operation>"
        L"<operation><type>actionSet</type></operation>"
        L"<operation><type> blur</type></operation>"
        L"<operation><other/><type>sharpen</type><type>blur</type><radius>4</radius></operation>");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetType(), kOpSharpen);
    EXPECT_EQ(PayloadIf<CSharpen>(*records[0])->value, 4);
}

TEST(OperationXml, OperationTypeFromXml) {
    XmlDocumentPtr doc = NewXmlDocument();
    LoadXmlText(*doc, L"<r><operation><type>pip</type></operation><operation><type>Pip</type></operation>"
                      L"<operation/><operation><type>selectiveColor</type></operation></r>");
    const XmlNodeList ops = SelectNodes(*doc, "r/operation");
    // Must stop the test on failure, as the checks below index up to ops[3].
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(OperationTypeFromXml(ops[0]), kOpPip);
    // Zero means no known type, both for a name in the wrong case and for an element without a
    // type child.
    EXPECT_EQ(OperationTypeFromXml(ops[1]), 0);
    EXPECT_EQ(OperationTypeFromXml(ops[2]), 0);
    EXPECT_EQ(OperationTypeFromXml(ops[3]), kOpSelectiveColor);
}

TEST(OperationXml, RotationRop) {
    // A non-empty rop replaces the matrix and the orientation flag of the element: with rop 1 the
    // _11 of 5 is ignored, with rop 2 the flag of 1. Values 0 to 3 have matrices of their own; 7
    // and -1 give the identity. In these rows the flag is true for -1, 0 and 1. An empty rop
    // counts as absent, so _11 and the flag are read, and elements not given come from the
    // identity.
    const struct {
        const wchar_t* xml;
        RotationMatrix matrix;
        bool changed;
    } cases[] = {
        {L"<rop>1</rop><_11>5</_11>", {0, 1, -1, 0, 0, 0}, true},
        {L"<rop>0</rop>", {0, -1, 1, 0, 0, 0}, true},
        {L"<rop>2</rop><isOrientationChanged>1</isOrientationChanged>", {-1, 0, 0, 1, 0, 0}, false},
        {L"<rop>3</rop>", {1, 0, 0, -1, 0, 0}, false},
        {L"<rop>7</rop>", {1, 0, 0, 1, 0, 0}, false},
        {L"<rop>-1</rop>", {1, 0, 0, 1, 0, 0}, true},
        {L"<rop></rop><_11>5</_11><isOrientationChanged>3</isOrientationChanged>", {5, 0, 0, 1, 0, 0}, true},
        {L"", {1, 0, 0, 1, 0, 0}, false},
    };
    for (const auto& c : cases) {
        // The loop variable refers to the array element itself, so the pointer difference is the
        // row number. A copy would break this.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The joined string is a temporary that lives until the end of this statement, long enough
        // for ReadOne to parse it.
        const OperationPtr r =
            ReadOne((std::wstring(L"<operation><type>rotation</type>") + c.xml + L"</operation>").c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(PayloadIf<CRotate>(*r)->matrix, c.matrix);
        EXPECT_EQ(PayloadIf<CRotate>(*r)->isOrientationChanged, c.changed);
    }
}

TEST(OperationXml, ReadingRules) {
    // Walking records take the last of a repeated key; simple records the first.
    const OperationPtr crop = ReadOne(L"<operation><type>crop</type><left>1</left><left>2</left></operation>");
    ASSERT_TRUE(crop);
    // The second left wins for a crop, while the brightness below keeps its first delta.
    EXPECT_EQ(PayloadIf<CCrop>(*crop)->left, 2);
    const OperationPtr br = ReadOne(L"<operation><type>brightness</type><delta>1</delta><delta>2</delta></operation>");
    ASSERT_TRUE(br);
    EXPECT_EQ(PayloadIf<CBrightness>(*br)->value, 1.0f);

    // Empty children keep the defaults; blur is directional only for 1.
    const OperationPtr blur =
        ReadOne(L"<operation><type>blur</type><radius></radius><isDirectional>2</isDirectional></operation>");
    ASSERT_TRUE(blur);
    // The 2 leaves the blur undirected, unlike isBold of a text, where 2 counts as set.
    EXPECT_EQ(*PayloadIf<CBlur>(*blur), BlurParams{});

    // A stroke is every child of the list, whatever its name, with defaults.
    const OperationPtr paint = ReadOne(
        L"<operation><type>paint</type><brushStrokeList><s><pointList><p><x>1.5</x></p><q/></pointList></s>"
        L"</brushStrokeList></operation>");
    ASSERT_TRUE(paint);
    const std::vector<BrushStroke>& strokes = PayloadIf<CPaintInfo>(*paint)->items;
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].brushType, 3);
    EXPECT_EQ(strokes[0].imageXScale, 1.0f);
    // The empty second child still adds a point. The first child gives only x, so its y is 0.
    ASSERT_EQ(strokes[0].points.size(), 2u);
    EXPECT_EQ(strokes[0].points[0], (BrushPoint{1.5f, 0.0f}));

    // A text element without item fields has no items.
    const OperationPtr empty = ReadOne(L"<operation><type>sticker</type></operation>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(PayloadIf<CStickerInfo>(*empty)->items.empty());
}

TEST(OperationXml, HistoryEndsOnTheLastRecordRead) {
    XmlDocumentPtr doc = NewXmlDocument();
    LoadXmlText(*doc, L"<l><operation><type>sharpen</type></operation><operation><type>hue</type></operation></l>");
    OperationHistory history;
    history.Add(CSharpen::Create(1));
    history.Add(CSharpen::Create(2));
    // Undoing both records leaves them in the history as redo entries, with the current position
    // before the first.
    history.Undo();
    history.Undo();
    ParseOperationXml(SelectNodes(*doc, "l/operation"), history);
    EXPECT_EQ(history.GetCount(), 2u);  // the redo tail was dropped
    // Reading adds at the current position, so the two redo entries give way to the two records
    // read. The index is zero-based, and 1 is therefore the last of them.
    EXPECT_EQ(history.GetCurrentIndex(), 1);
}

TEST(OperationXml, MalformedActionSetThrowsWithoutLeavingAnElement) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    // The action set text lacks its closing tags, so it cannot be parsed. The parent must be left
    // as it was, with no half-written operation under it.
    EXPECT_THROW(WriteOperationXml(CActionSet::Create(L"<actionSet><operationList>"), *doc, root), XmlError);
    EXPECT_FALSE(root.first_child());
}

TEST(OperationXml, DeeplyNestedListsDoNotExhaustTheStack) {
    std::wstring xml;
    const int depth = 5000;
    // Each round opens one more list inside the previous one, so the sharpen record ends up 5000
    // lists deep.
    for (int i = 0; i < depth; ++i) xml += L"<operation><type>operationList</type><operationList>";
    xml += L"<operation><type>sharpen</type><radius>1</radius></operation>";
    for (int i = 0; i < depth; ++i) xml += L"</operationList></operation>";
    // Lists below the nesting limit are dropped; the outer ones read.
    const OperationList records = Read(xml.c_str());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetType(), kOpArray);
    OperationPtr inner = records[0];
    int levels = 0;
    // Goes down through the first record of each list and stops at one that lists nothing.
    while (inner && !ListedOperations(*inner).empty()) {
        inner = ListedOperations(*inner)[0];
        ++levels;
    }
    // Fewer levels than were written shows that the nesting was cut. The limit itself is not fixed
    // here, so it may change without touching this test.
    EXPECT_LT(levels, depth);
    // The walk must end on an emptied list. Ending on the sharpen record would mean that nothing
    // was cut.
    EXPECT_EQ(inner->GetType(), kOpArray);

    // Moderate nesting still reads.
    std::wstring shallow;
    for (int i = 0; i < 10; ++i) shallow += L"<operation><type>operationList</type><operationList>";
    shallow += L"<operation><type>sharpen</type><radius>1</radius></operation>";
    for (int i = 0; i < 10; ++i) shallow += L"</operationList></operation>";
    const OperationList ok = Read(shallow.c_str());
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0]->GetType(), kOpArray);
}

TEST(OperationXml, RoundTripUnderCommaDecimalLocale) {
    // A failed ASSERT inside the lambda returns from the lambda only, so the second locale is
    // still tried.
    auto check = [] {
        const OperationPtr lens = CLensBoost::Create({1000.5f, 800.25f, 100.75f, 200.5f, 50.5f, 120.25f, 3.5f});
        std::wstring text;
        const OperationPtr back = RoundTripOne(lens, &text);
        // The number must be written with a point even though the active locale uses a comma.
        EXPECT_NE(text.find(L"<x>100.75</x>"), std::wstring::npos);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->IsEqual(*lens));
        const OperationPtr scale = RoundTripOne(CScale::Create(1234567.0f), &text);
        EXPECT_NE(text.find(L"1.23457e+006"), std::wstring::npos);
        ASSERT_TRUE(scale);
        // Six significant digits are kept, so 1234567 is stored as 1.23457e+006 and reads back as
        // 1234570.
        EXPECT_EQ(PayloadIf<CScale>(*scale)->value, 1234570.0f);
    };
    {
        // The braces end the life of this guard before the next one is created, so the two locales
        // do not overlap.
        testsupport::LocaleGuard guard(testsupport::CommaDecimalFacetLocale());
        check();
    }
    // The named locale is tried only when a name is returned; otherwise this half is skipped
    // without failing.
    if (const char* named = testsupport::InstalledCommaDecimalLocale()) {
        testsupport::LocaleGuard guard{std::locale(named)};
        check();
    }
}

namespace {


// Every record type with a value other than its default in every field,
// written and compared byte for byte with the stored form in golden/.
fs::path GoldenDir() {
    return testsupport::SourceDir() / "tests" / "operations" / "golden";
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps line ends as stored, which a comparison byte by byte needs. A file that
    // cannot be opened gives an empty string and no error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The base shifts the four position and size values, so the two items built with 0 and 5 can be
// told apart.
ShadowParams FullShadow(float base) {
    return {true, true, base + 1.5f, base + 2.25f, base + 30.5f, base + 40.75f, 5, 0.625f, 3.5f};
}

ItemAux FullAux() { return {"aux", false, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, {6.5f, 7.5f}}; }

// Fields that stickers and texts share, none of them at its default.
template <typename Item>
void PlaceFully(Item& item, float base) {
    item.imageX = base + 1.5f;
    item.imageY = base + 2.5f;
    item.imageWidth = base + 1000.5f;
    item.imageHeight = base + 750.25f;
    // The aux name, imageX and itemFlag are not stored. Setting them here means that a writer
    // which began to put them out would no longer match the golden files.
    item.aux = FullAux();
    item.flipH = item.flipV = item.invert = true;
    item.itemFlag = false;
    item.left = base + 12.5f;
    item.top = base + 20.75f;
    item.width = base + 300.5f;
    item.height = base + 120.125f;
    item.shadow = FullShadow(base);
}

StickerItem FullSticker(float base) {
    StickerItem s;
    PlaceFully(s, base);
    // The ampersand and angle brackets must be escaped in the stored file.
    s.filePath = L"Assets\\stickers\\star & <moon>.txt";
    s.data = L"M 0 0 L 10 10 Z";
    s.fillColorIndex = 11;
    s.strokeColorIndex = 22;
    s.fillTransparency = 0.75f;
    s.strokeTransparency = 0.25f;
    s.angle = -33.5f;
    return s;
}

TextItem FullText(float base) {
    TextItem t = SomeText();  // its text fields
    // Has to follow SomeText, which fills the same placement fields with its own values.
    PlaceFully(t, base);
    t.fillColorIndex = 13;
    t.strokeColorIndex = 24;
    t.fillTransparency = 0.5f;
    t.strokeTransparency = 0.875f;
    t.angle = 17.25f;
    return t;
}

// Two strokes with every field set; the second of another brush type.
std::vector<BrushStroke> FullStrokes() {
    const BrushStroke a = SomeStrokes(true)[0];
    BrushStroke b = a;
    b.points = {{7.0f, 8.0f}};
    b.brushType = 4;
    b.effectId = 101;
    return {a, b};
}

// SomePip with every flip set.
PipParams FullPip() {
    PipParams p = SomePip();
    // SomePip leaves out just this flip and the one on the next line; its mask already has both.
    p.background.flipV = true;
    p.picture.flipH = true;
    return p;
}

// Content of the actionSet row. Its golden file holds these records in list form, as an element of
// type actionSet would be skipped on reading.
OperationList SetRecords() { return {CBrightness::Create(10.0f), CBlur::Create({800, 600, 4.5f, true, 12.0f})}; }

// The name is also the file name in the golden directory, without its extension. The order of the
// rows must match the records in actionSetDocument.xml, so adding, renaming or moving a row means
// changing the stored files too.
struct GoldenCase {
    const char* name;
    OperationPtr record;
};

std::vector<GoldenCase> GoldenCases() {
    const EffectLevelFlip lf{30, 1};
    const std::wstring set = GetXmlText(*BuildActionSetDocument(L"test000", SetRecords()));
    // Rows may hold values that the XML cuts or drops, such as 12.75 for brightness, a second
    // sticker or a tilt-shift flag of 0, because the tests compare written bytes and not records.
    return {
        {"brightness", CBrightness::Create(12.75f)},
        {"contrast", CContrast::Create(-33.5f)},
        {"changeColor", CColor::Create(4, -5, 6)},
        {"hue", CHue::Create(45.9f)},
        {"saturation", CSaturation::Create(-17.2f)},
        {"rotation", CRotate::Create(0.5f, -0.25f, 0.75f, 1.5f, 10.5f, -20.25f, true)},
        {"crop", CCrop::Create({2000, 1500, 10, 20, 300, 400})},
        {"scale", CScale::Create(0.625f)},
        {"effect", CEffect::Create(5, &lf)},
        {"filter", CFilter::Create(101, 40)},
        {"sketch", CSketch::Create(201, 60)},
        {"frame", CFrame::Create({10005, 1000, 800, 10, 20, 500, 400, 12.5f, 3.5f})},
        {"actionSet", CActionSet::Create(set)},
        {"operationList",
         COpArray::Create({CSharpen::Create(2), COpArray::Create({CCrop::Create({100, 90, 1, 2, 3, 4})})})},
        {"autoLevels", CAutoLevels::Create({1000, 800, 1, 2, 3, 4})},
        {"blur", CBlur::Create({1000, 800, 12.5f, true, 45.5f})},
        {"sharpen", CSharpen::Create(3)},
        {"lens", CLensBoost::Create({1000.5f, 800.25f, 100.75f, 200.5f, 50.5f, 120.25f, 3.5f})},
        {"tiltShift", CTiltShift::Create({1000.5f, 800.25f, 100.75f, 200.5f, 50.5f, 120.25f, 3.5f, 30.5f, 0})},
        {"sticker", CStickerInfo::Create({FullSticker(0.0f), FullSticker(5.0f)}, 640.5f, 480.5f)},
        {"text", CTextInfo::Create({FullText(0.0f), FullText(5.0f)}, 640.5f, 480.5f)},
        {"colorSplash", CColorSplashInfo::Create(FullStrokes(), 1000.5f, 750.5f)},
        {"freeRotation", CFreeRotate::Create(12.5f)},
        {"temperature", CTemperature::Create(21.5f)},
        {"paint", CPaintInfo::Create(FullStrokes(), 1000.5f, 750.5f)},
        {"light", CLight::Create(10, -20, 30)},
        {"selectiveColor", CSelectiveColor::Create(1, 2, -3, 4)},
        {"pip", CPip::Create(FullPip())},
    };
}

// The written element as UTF-8, as the stored files hold it.
std::string WrittenUtf8(const OperationPtr& record) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    WriteOperationXml(record, *doc, root);
    // Converts properly instead of narrowing, since the text sample contains a letter outside
    // ASCII.
    return WideToUtf8(GetXmlText(root.child("operation")));
}

}  // namespace

TEST(RecordXmlGolden, EveryRecordTypeWritesTheStoredBytes) {
    std::set<int32_t> covered;
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        covered.insert(c.record->GetType());
        const std::string text = WrittenUtf8(c.record);
        const std::string golden = ReadFile(GoldenDir() / (std::string(c.name) + ".xml"));
        EXPECT_EQ(text, golden);
        // What the file holds reads back to a record that writes the same bytes.
        const OperationPtr back = ReadOne(Utf8ToWide(golden).c_str());
        ASSERT_TRUE(back);
        EXPECT_EQ(WrittenUtf8(back), golden);
    }
    // Repeats the numbers used in EveryRecordTypeRoundTrips; a new record type has to be added to
    // both lists.
    for (int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 28, 29,
                         30, 31, 32}) {
        EXPECT_TRUE(covered.count(type)) << "type " << type << " has no golden case";
    }
}

// A stored action set, as the editor saved it, reads back to its records.
TEST(RecordXmlGolden, StoredActionSetReadsBack) {
    const std::string stored = ReadFile(GoldenDir() / "actionSetDocument.xml");
    // ReadFile reports an unreadable file only as an empty string, so this stops the test before
    // the parser sees it.
    ASSERT_FALSE(stored.empty());
    OperationList records;
    ActionSetAlgorithm::LoadXml(Utf8ToWide(stored), records);
    const std::vector<GoldenCase> cases = GoldenCases();
    // The document holds one record for each row of the table, and the loop relies on that when it
    // indexes both with i.
    ASSERT_EQ(records.size(), cases.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(WrittenUtf8(records[i]), ReadFile(GoldenDir() / (std::string(cases[i].name) + ".xml")));
    }
    // Building the document again from the records must give the stored bytes, which works only
    // with the same first argument that the stored document was built with.
    EXPECT_EQ(WideToUtf8(GetXmlText(*BuildActionSetDocument(L"test000", records))), stored);
}

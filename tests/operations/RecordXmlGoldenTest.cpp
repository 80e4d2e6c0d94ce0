// Every record type with a value other than its default in every field,
// written and compared byte for byte with the stored form in golden/; the
// stored files and a stored action set read back to records that write the
// same bytes again.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/ActionSet.h"
#include "operations/OperationXml.h"
#include "operations/TextUtils.h"

using namespace morvex;
namespace fs = std::filesystem;

namespace {

// The root comes from VELMORA_SOURCE_DIR. When the variable is unset the path is relative, so the
// tests then have to run from the source root.
fs::path GoldenDir() {
    const char* source = std::getenv("VELMORA_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "operations" / "golden";
}

// Binary mode keeps line endings as stored, which a byte for byte comparison needs. A file that
// can't be opened yields an empty string rather than an error, so a missing golden file appears as
// a mismatch in the tests.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

// Writes the record under a scratch root element, then serializes just its operation child, so the
// result holds no root element. ReadBack puts the root back before parsing.
std::string Written(const OperationPtr& record) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    WriteOperationXml(record, *doc, root);
    return Utf8(GetXmlText(root.child("operation")));
}

// Counterpart of Written: wraps the text in the root element that the root/operation query expects
// and parses it into a fresh history. Null means the text gave no record or more than one, so
// check before using the result.
OperationPtr ReadBack(const std::string& xml) {
    XmlDocumentPtr doc = NewXmlDocument();
    LoadXmlText(*doc, Utf8ToWide("<root>" + xml + "</root>"));
    OperationHistory history;
    ParseOperationXml(SelectNodes(*doc, "root/operation"), history);
    OperationList out;
    history.GetAll(out);
    return out.size() == 1 ? out[0] : nullptr;
}

// base shifts four of the values so that two items in one list differ: 0 gives 1.5, 2.25, 30.5 and
// 40.75, while 5 gives 6.5, 7.25, 35.5 and 45.75. These are exact binary fractions, so the
// addition brings no rounding into the stored text.
ShadowParams FullShadow(float base) {
    return {true, true, base + 1.5f, base + 2.25f, base + 30.5f, base + 40.75f, 5, 0.625f, 3.5f};
}

ItemAux FullAux() { return {"aux", false, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}, {6.5f, 7.5f}}; }

StickerItem FullSticker(float base) {
    StickerItem s;
    s.imageX = base + 1.5f;
    s.imageY = base + 2.5f;
    s.imageWidth = base + 1000.5f;
    s.imageHeight = base + 750.25f;
    // & and < can't stand raw in XML, so this path survives the round trip only if writing escapes
    // them and reading undoes it.
    s.filePath = L"Assets\\stickers\\star & <moon>.txt";
    s.data = L"M 0 0 L 10 10 Z";
    s.fillColorIndex = 11;
    s.strokeColorIndex = 22;
    s.aux = FullAux();
    s.fillTransparency = 0.75f;
    s.strokeTransparency = 0.25f;
    s.angle = -33.5f;
    s.flipH = true;
    s.flipV = true;
    s.invert = true;
    s.itemFlag = false;
    s.left = base + 12.5f;
    s.top = base + 20.75f;
    s.width = base + 300.5f;
    s.height = base + 120.125f;
    s.shadow = FullShadow(base);
    return s;
}

TextItem FullText(float base) {
    TextItem t;
    t.imageX = base + 1.5f;
    t.imageY = base + 2.5f;
    t.imageWidth = base + 1000.5f;
    t.imageHeight = base + 750.25f;
    t.fillColorIndex = 13;
    t.strokeColorIndex = 24;
    t.aux = FullAux();
    t.fillTransparency = 0.5f;
    t.strokeTransparency = 0.875f;
    t.angle = 17.25f;
    t.flipH = true;
    t.flipV = true;
    t.invert = true;
    t.itemFlag = false;
    t.left = base + 12.5f;
    t.top = base + 20.75f;
    t.width = base + 300.5f;
    t.height = base + 120.125f;
    // Adds an accented letter to the markup characters. It takes two bytes in UTF-8, so the wide
    // to UTF-8 conversion is covered too.
    t.text = L"Hello <world> & \u00e9";
    t.fontFileName = L"Addons/fonts/a.ttf";
    t.fontFamilyName = L"Family";
    t.fontName = L"Font Bold";
    t.fontSize = 24.5f;
    t.isBold = true;
    t.isItalic = true;
    t.alignment = 2;
    t.shadow = FullShadow(base);
    return t;
}

std::vector<BrushStroke> FullStrokes() {
    BrushStroke a;
    a.points = {{1.5f, 2.25f}, {100.75f, -3.5f}};
    a.effectId = 27;
    a.level = 50;
    a.color = 9;
    a.brushType = 0;
    a.brushRadius = 12.5f;
    a.imagePath = L"Assets\\patterns\\p1.png";
    a.imageXOffset = 10.5f;
    a.imageYOffset = -2.5f;
    a.imageXScale = 1.5f;
    a.imageYScale = 0.75f;
    a.imageAngle = 45.5f;
    // b starts as a copy, so level, color, radius and the image values match a. It differs in
    // effectId, brushType and in having one point instead of two.
    BrushStroke b = a;
    b.points = {{7.0f, 8.0f}};
    b.brushType = 4;
    b.effectId = 101;
    return {a, b};
}

PipParams FullPip() {
    PipParams p;
    p.id = 20005;
    p.imageWidth = 1200;
    p.imageHeight = 900;
    p.background = {10.5f, 20.25f, 600.5f, 400.75f, 1.25f, 15.5f, true, true};
    p.picture = {100.5f, 120.5f, 300.5f, 200.25f, 0.75f, -10.5f, true, true};
    p.mask = {5.5f, 6.5f, 7.5f, 8.5f, 2.5f, 90.0f, true, true};
    p.backgroundPath = L"Assets\\pip\\bg01.jpg";
    p.blurRadius = 6.5f;
    return p;
}

OperationList SetRecords() { return {CBrightness::Create(10.0f), CBlur::Create({800, 600, 4.5f, true, 12.0f})}; }

struct GoldenCase {
    const char* name;
    OperationPtr record;
};

// The order matters: StoredActionSetReadsBack pairs the records in actionSetDocument.xml with
// these entries by index. A new case needs a golden file named after it, the same position in that
// document, and its type number in the list that ends the first test.
std::vector<GoldenCase> GoldenCases() {
    const EffectLevelFlip lf{30, 1};
    // The actionSet record carries a complete action set document as text, so its golden file also
    // changes when the stored form of brightness or blur does.
    const std::wstring set = GetXmlText(*BuildActionSetDocument(L"test000", SetRecords()));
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

}  // namespace

TEST(RecordXmlGolden, EveryRecordTypeWritesTheStoredBytes) {
    std::set<int32_t> covered;
    for (const GoldenCase& c : GoldenCases()) {
        SCOPED_TRACE(c.name);
        covered.insert(c.record->GetType());
        const std::string text = Written(c.record);
        const std::string golden = ReadFile(GoldenDir() / (std::string(c.name) + ".xml"));
        EXPECT_EQ(text, golden);
        // What the file holds reads back to a record that writes the same bytes.
        const OperationPtr back = ReadBack(golden);
        // Keeps a null record from reaching Written. ASSERT ends the whole test, so one unreadable
        // golden file also skips the remaining cases and the type check below.
        ASSERT_TRUE(back);
        EXPECT_EQ(Written(back), golden);
    }
    // Kept by hand, apart from the cases, so a dropped case is reported by its type number. The
    // numbers 23, 24, 26 and 27 are not expected.
    for (int32_t type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 28, 29,
                         30, 31, 32}) {
        EXPECT_TRUE(covered.count(type)) << "type " << type << " has no golden case";
    }
}

// A stored action set, as the editor saved it, reads back to its records.
TEST(RecordXmlGolden, StoredActionSetReadsBack) {
    const std::string stored = ReadFile(GoldenDir() / "actionSetDocument.xml");
    ASSERT_FALSE(stored.empty());
    OperationList records;
    ActionSetAlgorithm::LoadXml(Utf8ToWide(stored), records);
    const std::vector<GoldenCase> cases = GoldenCases();
    // The loop uses a record's position to index cases, so the sizes have to agree before it
    // starts.
    ASSERT_EQ(records.size(), cases.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Compares with the single-record files; cases supplies just names and order here. A
        // record must therefore have the same stored form alone and inside a set.
        EXPECT_EQ(Written(records[i]), ReadFile(GoldenDir() / (std::string(cases[i].name) + ".xml")));
    }
    // Rebuilding under the name test000 has to reproduce the whole document, including what
    // surrounds the records.
    EXPECT_EQ(Utf8(GetXmlText(*BuildActionSetDocument(L"test000", records))), stored);
}

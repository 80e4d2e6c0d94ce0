/*
 * Runs the XML helpers over documents held in memory and over files in a directory made for the
 * test. Text goes through Parse or LoadXmlText into a document, and child getters or a path
 * selection read it back; the append helpers go the other way and are compared with the exact
 * serialised text. Text errors surface as XmlError, while the file functions report failure by
 * returning false. The last tests repeat the number checks under locales with a decimal comma.
 */
#include "operations/XmlUtils.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "LocaleGuard.h"

using namespace morvex;

namespace {

// Bad text leaves as the XmlError thrown by LoadXmlText, so a returned document has been loaded.
XmlDocumentPtr Parse(const wchar_t* text) {
    XmlDocumentPtr doc = NewXmlDocument();
    LoadXmlText(*doc, text);
    return doc;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // The same seed and test name give the same path again, so whatever an earlier run left
        // there is removed before the directory is created. The test name keeps the fixture's
        // tests apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("velmora_xml_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

}  // namespace

TEST(XmlUtils, ChildTextTakesFirstMatchingChildOrdinally) {
    XmlDocumentPtr doc = Parse(L"<op><Type>B</Type><type>a<b>c</b>d</type><type>second</type><n>7px</n>"
                               L"<f>12.5</f><e></e></op>");
    const XmlNode op = doc->document_element();
    // Names match by case, so "type" skips the earlier "Type" element, and the later "second" is
    // not reached. The text of nested elements is joined in order: "a" + "c" + "d".
    EXPECT_EQ(GetChildText(op, "type"), L"acd");
    EXPECT_EQ(GetChildText(op, "Type"), L"B");
    EXPECT_EQ(GetChildText(op, "missing"), L"");
    // Reading stops at the first character that is not part of the number, so "7px" gives 7. A
    // missing or empty child gives 0.
    EXPECT_EQ(GetChildInt(op, "n"), 7);
    EXPECT_EQ(GetChildInt(op, "missing"), 0);
    EXPECT_EQ(GetChildInt(op, "e"), 0);
    EXPECT_FLOAT_EQ(GetChildFloat(op, "f"), 12.5f);
    EXPECT_EQ(GetChildFloat(op, "missing"), 0.0f);
}

TEST(XmlUtils, AppendXmlValueWritesEscapedTextAndClassicNumbers) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "root");
    AppendXmlValue(*doc, root, "s", std::wstring(L"a<b & \"c\" \u00e9"));
    AppendXmlValue(*doc, root, "i", -42);
    AppendXmlValue(*doc, root, "f", 1234567.0f);
    AppendXmlValue(*doc, root, "version", std::string("1.0"));
    // The byte 0xE9 becomes the character U+00E9. It is not decoded as UTF-8, in which this lone
    // byte would be invalid.
    AppendXmlValue(*doc, root, "bytes", std::string("\xe9"));  // each byte widened
    AppendXmlValue(*doc, root, "empty", std::wstring());
    // The float comes out with six significant digits and a three-digit exponent, so 1234567 reads
    // 1.23457e+006. Quotes stay as they are in element text, and an empty value collapses to a
    // self-closing tag.
    EXPECT_EQ(GetXmlText(*doc),
              L"<root><s>a&lt;b &amp; \"c\" \u00e9</s><i>-42</i><f>1.23457e+006</f><version>1.0</version>"
              L"<bytes>\u00e9</bytes><empty/></root>");

    XmlDocumentPtr back = Parse(GetXmlText(*doc).c_str());
    EXPECT_EQ(GetChildText(back->document_element(), "s"), L"a<b & \"c\" \u00e9");
}

TEST(XmlUtils, AppendToNullParentThrows) {
    XmlDocumentPtr doc = NewXmlDocument();
    EXPECT_THROW(AppendXmlValue(*doc, XmlNode(), "x", 1), XmlError);
}

TEST(XmlUtils, MalformedTextThrowsAndLeavesDocumentEmpty) {
    // Starting from a loaded document makes the check below meaningful: a failed load has to drop
    // the old root as well as throw.
    XmlDocumentPtr doc = Parse(L"<a/>");
    // In turn: a tag left open, no text, text without an element, and two root elements.
    for (const wchar_t* text : {L"<a><b></a>", L"", L"not xml", L"<a></a><b/>"}) {
        EXPECT_THROW(LoadXmlText(*doc, text), XmlError) << text;
        EXPECT_FALSE(doc->document_element());
    }
}

TEST(XmlUtils, SelectNodesInDocumentOrder) {
    XmlDocumentPtr doc = Parse(
        L"<actionSet><title>t</title><operationList><operation><type>a</type></operation>"
        L"<other/><operation><type>b</type></operation></operationList></actionSet>");
    const XmlNodeList nodes = SelectNodes(*doc, "actionSet/operationList/operation");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(GetChildText(nodes[0], "type"), L"a");
    EXPECT_EQ(GetChildText(nodes[1], "type"), L"b");
    // Paths start at the node passed in. From the document the first step has to name the root, so
    // leaving out actionSet matches nothing.
    EXPECT_TRUE(SelectNodes(*doc, "operationList/operation").empty());
    EXPECT_TRUE(SelectNodes(XmlNode(), "a").empty());
    // A malformed path throws, whereas a null start node simply gives an empty list.
    EXPECT_THROW(SelectNodes(*doc, "a[["), XmlError);
}

TEST(XmlUtils, InnerTextOfDeepDocument) {
    std::wstring text;
    // With 20000 nested elements, code that recursed once per level could run out of stack while
    // parsing, collecting text or freeing the tree.
    for (int i = 0; i < 20000; ++i) text += L"<a>";
    text += L"x";
    for (int i = 0; i < 20000; ++i) text += L"</a>";
    XmlDocumentPtr doc = Parse(text.c_str());
    EXPECT_EQ(GetInnerText(*doc), L"x");
}

TEST_F(TempDir, SaveAndLoadFile) {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "recentList");
    AppendXmlValue(*doc, root, "version", std::wstring(L"1.0"));
    AppendXmlValue(*doc, root, "name", std::wstring(L"\u65e5\u672c.jpg"));
    const auto path = dir_ / "recents.xml";
    ASSERT_TRUE(SaveXmlFile(*doc, path));
    ASSERT_TRUE(SaveXmlFile(*doc, path));  // replaces the old file

    XmlDocument loaded;
    ASSERT_TRUE(LoadXmlFile(loaded, path));
    EXPECT_EQ(GetChildText(loaded.document_element(), "name"), L"\u65e5\u672c.jpg");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);

    // The document still holds the recents read above, so the missing root afterwards shows that a
    // failed load clears it instead of keeping old content.
    EXPECT_FALSE(LoadXmlFile(loaded, dir_ / "missing.xml"));
    EXPECT_FALSE(loaded.document_element());
    std::ofstream(dir_ / "bad.xml") << "<recentList><version>";
    EXPECT_FALSE(LoadXmlFile(loaded, dir_ / "bad.xml"));
    EXPECT_FALSE(loaded.document_element());
    // Saving does not create missing parent directories; it returns false.
    EXPECT_FALSE(SaveXmlFile(*doc, dir_ / "no" / "such" / "dir.xml"));
}

namespace {

// Works under whatever locale the caller has put in place. A comma-decimal locale applied to the
// output would turn 12.5 into "12,5" and could put group separators into 1234567; the final read
// checks the parsing direction too.
void CheckClassicNumbers() {
    XmlDocumentPtr doc = NewXmlDocument();
    XmlNode root = AppendElement(*doc, "r");
    AppendXmlValue(*doc, root, "f", 12.5f);
    AppendXmlValue(*doc, root, "i", 1234567);
    EXPECT_EQ(GetXmlText(*doc), L"<r><f>12.5</f><i>1234567</i></r>");
    EXPECT_FLOAT_EQ(GetChildFloat(root, "f"), 12.5f);
}

}  // namespace

// Numbers keep "." whatever the process locale.
TEST(XmlUtils, NumbersIgnoreCommaDecimalStreamLocale) {
    testsupport::LocaleGuard guard(testsupport::CommaDecimalFacetLocale());
    CheckClassicNumbers();
}

TEST(XmlUtils, NumbersIgnoreInstalledCommaDecimalLocale) {
    const char* named = testsupport::InstalledCommaDecimalLocale();
    // Installed locales differ between machines, so a null name skips the test instead of failing
    // it.
    if (!named) GTEST_SKIP() << "no comma-decimal locale installed";
    testsupport::LocaleGuard guard{std::locale(named)};
    CheckClassicNumbers();
}

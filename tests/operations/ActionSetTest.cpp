/*
 * Checks the path from action set XML to operation records and back. LoadXml parses the text and
 * adds a record for each known operation to the caller's list; BuildActionSetDocument turns a list
 * into a document whose text loads to equal records. The last test passes LoadXml to
 * OperationHistory as the loader for nested action sets.
 */
#include "operations/ActionSet.h"

#include <gtest/gtest.h>

#include "operations/OperationHistory.h"
#include "operations/OperationXml.h"

using namespace morvex;

namespace {

std::wstring Set(const wchar_t* operations) {
    return std::wstring(L"<actionSet><title>test000</title><operationList>") + operations +
           L"</operationList></actionSet>";
}

// Starts from an empty list, so the result holds just what LoadXml added.
OperationList Load(const std::wstring& xml) {
    OperationList records;
    ActionSetAlgorithm::LoadXml(xml, records);
    return records;
}

}  // namespace

TEST(ActionSet, LoadsRecordsInDocumentOrder) {
    const OperationList records =
        Load(Set(L"<operation><type>brightness</type><delta>10</delta></operation>"
                 L"<operation><type>blur</type><imageWidth>800</imageWidth><radius>4.5</radius></operation>"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0]->IsEqual(*CBrightness::Create(10.0f)));
    // Elements absent from the XML load as 0 or false; only the width 800 and radius 4.5 were
    // given.
    EXPECT_TRUE(records[1]->IsEqual(*CBlur::Create({800, 0, 4.5f, false, 0.0f})));
}

TEST(ActionSet, SkipsUnknownTypesAndAppends) {
    OperationList records{CSharpen::Create(9)};
    // Type names are case-sensitive: "Blur" is skipped without an error while "sharpen" loads. The
    // record already in the list stays first, so 1 + 1 gives 2.
    ActionSetAlgorithm::LoadXml(Set(L"<operation><type>Blur</type><radius>3</radius></operation>"
                                    L"<operation><type>sharpen</type><radius>2</radius></operation>"),
                                records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(PayloadIf<CSharpen>(*records[0])->value, 9);
    EXPECT_EQ(records[1]->GetType(), kOpSharpen);
    EXPECT_EQ(PayloadIf<CSharpen>(*records[1])->value, 2);
}

TEST(ActionSet, DocumentsWithoutRecords) {
    EXPECT_TRUE(Load(Set(L"")).empty());
    EXPECT_TRUE(Load(L"<actionSet><title>t</title></actionSet>").empty());
    // The root must be actionSet with the list inside it; a different root yields no records
    // rather than an exception.
    EXPECT_TRUE(Load(L"<operationList><operation><type>sharpen</type></operation></operationList>").empty());
    EXPECT_TRUE(Load(L"<other><operationList><operation><type>sharpen</type></operation></operationList></other>")
                    .empty());
}

TEST(ActionSet, MalformedTextThrows) {
    OperationList records;
    EXPECT_THROW(ActionSetAlgorithm::LoadXml(L"<actionSet><operationList>", records), XmlError);
    // Empty text has no root element, so it throws, unlike a well-formed set with an empty list.
    EXPECT_THROW(ActionSetAlgorithm::LoadXml(L"", records), XmlError);
    // Neither failed load may leave records behind.
    EXPECT_TRUE(records.empty());
}

TEST(ActionSet, BuiltDocumentHasTitleThenOperationList) {
    const OperationList records{CBrightness::Create(5.0f), CFilter::Create(101, 40)};
    XmlDocumentPtr doc = BuildActionSetDocument(L"test000", records);
    EXPECT_EQ(GetXmlText(*doc),
              L"<actionSet><title>test000</title><operationList>"
              L"<operation><type>brightness</type><delta>5</delta></operation>"
              L"<operation><type>filter</type><id>101</id><level>40</level></operation>"
              L"</operationList></actionSet>");
    const OperationList back = Load(GetXmlText(*doc));
    ASSERT_EQ(back.size(), 2u);
    // Loading creates new records, so they are compared by content through IsEqual.
    EXPECT_TRUE(back[0]->IsEqual(*records[0]));
    EXPECT_TRUE(back[1]->IsEqual(*records[1]));
}

TEST(ActionSet, ServesAsTheHistoryActionSetLoader) {
    OperationHistory history;
    history.Add(CActionSet::Create(Set(L"<operation><type>sharpen</type><radius>2</radius></operation>")));
    EXPECT_TRUE(history.IsApplicable(NoInstalledContent(), &ActionSetAlgorithm::LoadXml));
    history.Add(CActionSet::Create(L"<actionSet><operationList>"));
    // One malformed set makes the whole history inapplicable, though the first is still good. The
    // parse error comes back as false, not as an exception.
    EXPECT_FALSE(history.IsApplicable(NoInstalledContent(), &ActionSetAlgorithm::LoadXml));
}

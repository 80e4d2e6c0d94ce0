/*
 * Converts action sets between XML text and record lists. Loading replays the operation elements
 * into a temporary history and hands on its records; building writes the title and the records
 * under a new root.
 */
#include "operations/ActionSet.h"

#include "operations/OperationHistory.h"
#include "operations/OperationXml.h"

namespace morvex {

void ActionSetAlgorithm::LoadXml(const std::wstring& xml, OperationList& records) {
    XmlDocumentPtr document = NewXmlDocument();
    LoadXmlText(*document, xml);
    OperationHistory history;
    ParseOperationXml(SelectNodes(*document, "actionSet/operationList/operation"), history);
    history.GetOperations(records);
}

XmlDocumentPtr BuildActionSetDocument(const std::wstring& title, const OperationList& records) {
    XmlDocumentPtr document = NewXmlDocument();
    XmlNode root = AppendElement(*document, "actionSet");
    AppendXmlValue(*document, root, "title", title);
    // Created even when records is empty, so the document still has its list element.
    XmlNode list = AppendElement(root, "operationList");
    for (const OperationPtr& record : records) WriteOperationXml(record, *document, list);
    return document;
}

}  // namespace morvex

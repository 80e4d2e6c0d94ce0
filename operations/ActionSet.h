// Action sets: a stored sequence of records as an XML document with root
// "actionSet", a "title" and an "operationList" of "operation" elements.
#pragma once

#include <string>

#include "operations/Operation.h"
#include "operations/XmlUtils.h"

namespace morvex {

class ActionSetAlgorithm {
public:
    // Appends clones of the records of the document's
    // "actionSet/operationList/operation" elements, in document order.
    // Throws XmlError when xml is not well-formed.
    static void LoadXml(const std::wstring& xml, OperationList& records);
};

// A new action-set document with title and one "operation" per record.
XmlDocumentPtr BuildActionSetDocument(const std::wstring& title, const OperationList& records);

}  // namespace morvex

// XML form of operation records: one "operation" element per record, whose
// first child "type" names the record and whose other children hold the
// payload fields as text.
#pragma once

#include <cstdint>

#include "operations/Operation.h"
#include "operations/OperationHistory.h"
#include "operations/XmlUtils.h"

namespace morvex {

// Creates an "operation" element for record, appends it to parent and fills
// it. An action-set record is written as an operation list. Throws XmlError
// when the XML calls fail (an action set whose text is not well-formed).
void WriteOperationXml(OperationPtr record, XmlDocument& document, XmlNode parent);

// Builds one record per "operation" node, in order, and adds each to
// history. Nodes of unknown type are skipped; missing or unreadable values
// keep their defaults.
void ParseOperationXml(const XmlNodeList& nodes, OperationHistory& history);

// Type id named by the first "type" child (case-sensitive); 0 when none.
int32_t OperationTypeFromXml(const XmlNode& operation);

// The "type" text of a record type; null for types without a name.
const char* OperationTypeName(int32_t type);

}  // namespace morvex

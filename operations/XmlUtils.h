// XML documents, element texts and node selection over pugixml. Element
// names are UTF-8; texts cross this layer as wide strings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace morvex {

// A failing XML call (text that is not well-formed, a bad path expression,
// an append that the document refuses).
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using XmlDocument = pugi::xml_document;
using XmlDocumentPtr = std::shared_ptr<XmlDocument>;
using XmlNode = pugi::xml_node;
using XmlNodeList = std::vector<XmlNode>;

// A new, empty document.
XmlDocumentPtr NewXmlDocument();

// Replaces the document's content by the parsed text; throws XmlError when
// the text is not well-formed.
void LoadXmlText(XmlDocument& document, std::wstring_view text);

// Reads a file into the document. A missing, unreadable or malformed file
// leaves the document empty and gives false.
bool LoadXmlFile(XmlDocument& document, const std::filesystem::path& path);

// Writes the document to a temporary file beside path and renames it over
// path. Returns false (and leaves the old file) on any failure.
bool SaveXmlFile(const XmlDocument& document, const std::filesystem::path& path);

// The document (or node) serialised as XML text, without declaration.
std::wstring GetXmlText(const XmlNode& node);

// Concatenated text of every text node below node.
std::wstring GetInnerText(const XmlNode& node);

// Drops node's children and gives it one text child (none for empty text).
void SetInnerText(XmlNode node, std::wstring_view text);

// Creates an element and appends it to parent; throws XmlError when parent
// cannot take a child.
XmlNode AppendElement(XmlNode parent, const char* name);

// Nodes that an XPath expression selects from node, in document order.
// Throws XmlError on an invalid expression.
XmlNodeList SelectNodes(const XmlNode& node, const char* path);

// Inner text of the first child element called name (ordinal); "" when none.
std::wstring GetChildText(const XmlNode& element, const char* name);

// GetChildText converted as an int (0 for empty text; 7 for "7px").
int32_t GetChildInt(const XmlNode& element, const char* name);

// GetChildText converted as a real and narrowed to float (0 for empty text).
float GetChildFloat(const XmlNode& element, const char* name);

// Creates an element called name with the value's text and appends it to
// parent. Numbers are written in the classic locale.
void AppendXmlValue(XmlDocument& document, XmlNode parent, const char* name, const std::string& value);
void AppendXmlValue(XmlDocument& document, XmlNode parent, const char* name, int32_t value);
void AppendXmlValue(XmlDocument& document, XmlNode parent, const char* name, float value);
void AppendXmlValue(XmlDocument& document, XmlNode parent, const char* name, std::wstring value);

}  // namespace morvex

/*
 * Loads, saves, queries and builds pugixml trees, converting between the program's wide strings
 * and the UTF-8 kept in the tree. Both loaders parse a whole buffer, insist on a single root
 * element and leave the document empty on failure; LoadXmlText then throws XmlError, while
 * LoadXmlFile and SaveXmlFile return false. The GetChild functions read through GetInnerText, and
 * the AppendXmlValue overloads write through AppendElement and SetInnerText.
 */
#include "operations/XmlUtils.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "operations/TextUtils.h"

namespace morvex {

namespace {

bool IsElementNamed(const XmlNode& node, const char* name) {
    // The type is checked as well because processing instructions also carry names.
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// Looks at direct children only and returns a null node, which tests false, when none matches.
XmlNode FirstChildElement(const XmlNode& element, const char* name) {
    for (XmlNode child = element.first_child(); child; child = child.next_sibling()) {
        if (IsElementNamed(child, name)) return child;
    }
    return XmlNode();
}

std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::ostringstream suffix;
    // Process id, thread hash and counter keep simultaneous saves of the same path from sharing a
    // temporary file. The counter alone already separates calls within one process.
    suffix << ".tmp" << ::getpid() << '_' << std::hash<std::thread::id>{}(std::this_thread::get_id()) % 100000
           << '_' << counter.fetch_add(1);
    std::filesystem::path temp = path;
    temp += suffix.str();
    return temp;
}

// pugixml accepts fragments; a document has exactly one root element.
bool HasOneRoot(const XmlDocument& document) {
    // Comments and declarations beside the root are not counted. "<a/><b/>" gives 2 and is
    // refused.
    int roots = 0;
    for (XmlNode child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) ++roots;
    }
    return roots == 1;
}

}  // namespace

XmlDocumentPtr NewXmlDocument() {
    return std::make_shared<XmlDocument>();
}

void LoadXmlText(XmlDocument& document, std::wstring_view text) {
    // load_buffer copies its input, so this local string may go away while the document lives on.
    const std::string utf8 = WideToUtf8(text);
    const pugi::xml_parse_result result =
        document.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result || !HasOneRoot(document)) {
        // A failed parse can leave a partial tree behind. The result is a separate object, so its
        // description stays usable after the reset.
        document.reset();
        throw XmlError(std::string("malformed XML: ") + (result ? "not one root element" : result.description()));
    }
}

bool LoadXmlFile(XmlDocument& document, const std::filesystem::path& path) {
    // Done before opening, so a file that cannot be opened leaves an empty document and not the
    // previous content.
    document.reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) return false;
    const std::string bytes = content.str();
    const pugi::xml_parse_result result =
        document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result || !HasOneRoot(document)) {
        document.reset();
        return false;
    }
    return true;
}

bool SaveXmlFile(const XmlDocument& document, const std::filesystem::path& path) {
    // The target is replaced only by the rename, after a complete write; until then a failure
    // leaves the old file as it was. Placing the temporary file in the same directory lets the
    // rename work without crossing file systems.
    const std::filesystem::path temp = TempPathBeside(path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        // Forces buffered bytes out so that a write error, such as a full disk, shows up before
        // the rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Reusing ec here is harmless to the result, since failure has already been decided.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::wstring GetXmlText(const XmlNode& node) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks, which would otherwise become part of the
    // text.
    node.print(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return Utf8ToWide(out.str());
}

std::wstring GetInnerText(const XmlNode& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        return Utf8ToWide(node.value());
    }
    std::string text;
    // Depth-first walk without recursion: deep documents must not exhaust the stack.
    XmlNode cur = node.first_child();
    // Goes down while there are children, otherwise climbs to the nearest ancestor with a next
    // sibling. Reaching node again ends the walk, so its own siblings stay out. For
    // "<a>x<b>y</b>z</a>" the result is "xyz".
    while (cur) {
        if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata) text += cur.value();
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != node && !cur.next_sibling()) cur = cur.parent();
        if (!cur || cur == node) break;
        cur = cur.next_sibling();
    }
    return Utf8ToWide(text);
}

void SetInnerText(XmlNode node, std::wstring_view text) {
    while (XmlNode child = node.first_child()) node.remove_child(child);
    // All former children, elements included, are gone by now; empty text leaves the element with
    // no child node at all.
    if (text.empty()) return;
    const std::string utf8 = WideToUtf8(text);
    XmlNode data = node.append_child(pugi::node_pcdata);
    // The text is stored unescaped and pugixml escapes it when writing, so callers must not escape
    // it themselves.
    if (!data || !data.set_value(utf8.data(), utf8.size())) throw XmlError("cannot set element text");
}

XmlNode AppendElement(XmlNode parent, const char* name) {
    XmlNode element = parent.append_child(name);
    if (!element) throw XmlError(std::string("cannot append element ") + name);
    return element;
}

XmlNodeList SelectNodes(const XmlNode& node, const char* path) {
    XmlNodeList nodes;
    if (!node) return nodes;
    try {
        pugi::xpath_node_set set = node.select_nodes(path);
        // XPath results may come unsorted; sorting puts them in document order for callers that
        // process nodes in sequence.
        set.sort();
        nodes.reserve(set.size());
        for (const pugi::xpath_node& n : set) {
            // A path can also select attributes, for which node() is null; those are dropped.
            if (n.node()) nodes.push_back(n.node());
        }
    } catch (const pugi::xpath_exception& e) {
        throw XmlError(std::string("bad path ") + path + ": " + e.what());
    }
    return nodes;
}

std::wstring GetChildText(const XmlNode& element, const char* name) {
    const XmlNode child = FirstChildElement(element, name);
    return child ? GetInnerText(child) : std::wstring();
}

int32_t GetChildInt(const XmlNode& element, const char* name) {
    const std::wstring text = GetChildText(element, name);
    // A missing child and an empty one both give 0, so callers cannot tell either from a stored 0.
    return text.empty() ? 0 : WideTextToInt(text);
}

float GetChildFloat(const XmlNode& element, const char* name) {
    const std::wstring text = GetChildText(element, name);
    return text.empty() ? 0.0f : WideTextToFloat(text);
}

void AppendXmlValue(XmlDocument&, XmlNode parent, const char* name, const std::string& value) {
    std::wstring wide;
    wide.reserve(value.size());
    // Each byte becomes the character of the same number, with no UTF-8 decoding: E9 turns into
    // U+00E9. The unsigned cast keeps bytes from 0x80 up from turning negative where char is
    // signed.
    for (char c : value) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    XmlNode element = AppendElement(parent, name);
    SetInnerText(element, wide);
}

void AppendXmlValue(XmlDocument&, XmlNode parent, const char* name, int32_t value) {
    XmlNode element = AppendElement(parent, name);
    SetInnerText(element, FormatInt(value));
}

void AppendXmlValue(XmlDocument&, XmlNode parent, const char* name, float value) {
    XmlNode element = AppendElement(parent, name);
    // Six significant digits are kept, so a value may come back changed: 1234567 is written as
    // "1.23457e+006" and reads as 1234570.
    SetInnerText(element, FormatFloat(value));
}

void AppendXmlValue(XmlDocument&, XmlNode parent, const char* name, std::wstring value) {
    XmlNode element = AppendElement(parent, name);
    SetInnerText(element, value);
}

}  // namespace morvex

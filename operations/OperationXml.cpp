/*
 * Converts operation records to and from XML, with the kFields table of each record class
 * describing both directions. Writing runs from WriteOperationXml into Writer, which appends
 * elements in table order. Reading runs from ParseOperationXml through ReadOperation to
 * ReadRecord, which offers each child element to the fields by name. The type element joins the
 * two sides, since it holds the class's kXmlName and is mapped back to a type number on reading.
 * Nested lists recurse both ways.
 */
#include "operations/OperationXml.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "operations/ActionSet.h"
#include "operations/TextUtils.h"

namespace morvex {

namespace {

// Operation lists nested deeper than this are not read (a hostile file must
// not exhaust the stack).
constexpr int kMaxListDepth = 64;

// ReadOperation builds no record for a class without a table, and the writer adds no children for
// one.
template <class R>
concept HasFieldTable = requires { R::kFields; };

// ---- writing ----------------------------------------------------------------
// Walks a field table and appends one element per field, in table order.

struct Writer {
    XmlDocument& doc;
    uint32_t skips;  // flags of the fields this record leaves out

    template <class S, class T>
    void Write(XmlNode node, const std::string& prefix, const S& s, const ValueField<S, T>& f) const {
        if (f.flags & skips) return;
        const std::string name = prefix + f.name;
        const T& value = s.*f.member;
        // Bools go out as 1 or 0, which ReadValue parses as integers; a kFieldWhole float goes out
        // as an integer.
        if constexpr (std::is_same_v<T, bool>) {
            AppendXmlValue(doc, node, name.c_str(), value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, float>) {
            if (f.flags & kFieldWhole) AppendXmlValue(doc, node, name.c_str(), TruncateToInt(value));
            else AppendXmlValue(doc, node, name.c_str(), value);
        } else {
            AppendXmlValue(doc, node, name.c_str(), value);
        }
    }

    template <class S, class M, class Table>
    void Write(XmlNode node, const std::string& prefix, const S& s, const GroupField<S, M, Table>& g) const {
        // A group has no element of its own: its fields land in the same node under a longer
        // prefix.
        WriteAll(node, prefix + g.prefix, s.*g.member, g.fields);
    }

    template <class S, class E, class Table>
    void Write(XmlNode node, const std::string& prefix, const S& s, const ListField<S, E, Table>& l) const {
        // The list element is written even when there are no entries; the entries inside it start
        // again with an empty prefix.
        XmlNode list = AppendElement(node, (prefix + l.name).c_str());
        for (const E& entry : s.*l.member) WriteAll(AppendElement(list, l.itemName), "", entry, l.fields);
    }

    template <class S, class E, class Table>
    void Write(XmlNode node, const std::string& prefix, const S& s, const FirstItemField<S, E, Table>& f) const {
        const std::vector<E>& items = s.*f.member;
        // Only the first item is written, with its fields directly in the record's node; an empty
        // vector writes nothing.
        if (!items.empty()) WriteAll(node, prefix, items.front(), f.fields);
    }

    template <class S, class Table>
    void Write(XmlNode node, const std::string& prefix, const S& s, const SizedFields<Table>& f) const {
        // A width of 0 leaves out the whole set of fields. Reading has no such condition.
        if (s.imageWidth != 0) WriteAll(node, prefix, s, f.fields);
    }

    template <class S, class Table>
    void WriteAll(XmlNode node, const std::string& prefix, const S& s, const Table& table) const {
        // The comma fold runs from left to right, which is what gives table order; overloading on
        // the field type picks the matching Write.
        std::apply([&](const auto&... field) { (Write(node, prefix, s, field), ...); }, table);
    }
};

void AppendType(XmlDocument& document, XmlNode op, int32_t type) {
    // The type must belong to a class with an XML name, because OperationTypeName can return null
    // and a std::string cannot be built from that.
    AppendXmlValue(document, op, "type", std::string(OperationTypeName(type)));
}

void WriteOperationList(const OperationList& records, XmlDocument& document, XmlNode op) {
    AppendType(document, op, kOpArray);
    XmlNode list = AppendElement(op, "operationList");
    for (const OperationPtr& record : records) WriteOperationXml(record, document, list);
}

// ---- reading ----------------------------------------------------------------
// Each child element goes to the field its name picks; an empty text keeps
// the value the field has.

bool NameIs(std::string_view childName, std::string_view prefix, const char* name) {
    // With prefix mask, maskLeft matches the name Left, but mask alone does not match. The null
    // test covers fields without an alias.
    return name && childName.size() > prefix.size() && childName.substr(0, prefix.size()) == prefix &&
           childName.substr(prefix.size()) == name;
}

template <class T>
void ReadValue(const XmlNode& child, T& value, uint32_t flags) {
    const std::wstring text = GetInnerText(child);
    if (text.empty()) return;
    if constexpr (std::is_same_v<T, bool>) {
        // The text 2 is true for an ordinary bool but false under kFieldOnlyOne.
        value = (flags & kFieldOnlyOne) ? WideTextToInt(text) == 1 : WideTextToInt(text) != 0;
    } else if constexpr (std::is_same_v<T, int32_t>) {
        value = WideTextToInt(text);
    } else if constexpr (std::is_same_v<T, float>) {
        if (flags & kFieldWhole) value = static_cast<float>(WideTextToInt(text));
        else if (flags & kFieldStream) StreamTextToFloat(text, value);
        else value = WideTextToFloat(text);
    } else {
        value = text;
    }
}

template <class S, class Table>
bool ReadChild(const XmlNode& child, std::string_view prefix, S& s, const Table& table);

template <class S, class Table>
void ReadChildren(const XmlNode& node, S& s, const Table& table, bool firstChildWins = false) {
    // Holds views of names owned by the document, which stays unchanged during the loop. With
    // firstChildWins a repeated name is ignored even if its first element was empty; otherwise a
    // later element with text overwrites the earlier value.
    std::vector<std::string_view> seen;
    for (XmlNode child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (firstChildWins) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
            seen.push_back(name);
        }
        ReadChild(child, "", s, table);
    }
}

template <class S, class T>
bool ReadField(const XmlNode& child, std::string_view prefix, S& s, const ValueField<S, T>& f) {
    const std::string_view name = child.name();
    if (!NameIs(name, prefix, f.name) && !NameIs(name, prefix, f.alias)) return false;
    ReadValue(child, s.*f.member, f.flags);
    return true;
}

template <class S, class M, class Table>
bool ReadField(const XmlNode& child, std::string_view prefix, S& s, const GroupField<S, M, Table>& g) {
    // The joined prefix is a temporary that lives until ReadChild returns, so the view made from
    // it stays valid for the call.
    return ReadChild(child, std::string(prefix) + g.prefix, s.*g.member, g.fields);
}

template <class S, class E, class Table>
bool ReadField(const XmlNode& child, std::string_view prefix, S& s, const ListField<S, E, Table>& l) {
    if (!NameIs(child.name(), prefix, l.name)) return false;
    std::vector<E>& entries = s.*l.member;
    // A second list element of the same name replaces the entries of the first instead of adding
    // to them.
    entries.clear();
    // Every child element is one entry, whatever its name.
    for (XmlNode item = child.first_child(); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element) continue;
        E entry;
        ReadChildren(item, entry, l.fields);
        entries.push_back(std::move(entry));
    }
    return true;
}

template <class S, class E, class Table>
bool ReadField(const XmlNode& child, std::string_view prefix, S& s, const FirstItemField<S, E, Table>& f) {
    std::vector<E>& items = s.*f.member;
    if (!items.empty()) return ReadChild(child, prefix, items.front(), f.fields);
    // The item is added only once a child matches one of its fields, so a record with no such
    // children keeps an empty vector. Later children then fill this same item.
    E item;
    if (!ReadChild(child, prefix, item, f.fields)) return false;
    items.push_back(std::move(item));
    return true;
}

template <class S, class Table>
bool ReadField(const XmlNode& child, std::string_view prefix, S& s, const SizedFields<Table>& f) {
    return ReadChild(child, prefix, s, f.fields);
}

template <class S, class Table>
bool ReadChild(const XmlNode& child, std::string_view prefix, S& s, const Table& table) {
    // The fold stops at the first field that takes the child; a child that no field takes is
    // ignored.
    return std::apply([&](const auto&... field) { return (ReadField(child, prefix, s, field) || ...); }, table);
}

// The older rotation form: "rop" names a quarter turn or a mirror.
bool ReadRop(const XmlNode& op, RotateParams& p) {
    const std::wstring rop = GetChildText(op, "rop");
    if (rop.empty()) return false;
    const int32_t r = WideTextToInt(rop);
    // Values 0 and 1 are the quarter turns, sending (1, 0) to (0, -1) and to (0, 1). Value 2
    // negates x and 3 negates y, which leaves the orientation alone.
    p.isOrientationChanged = r < 2;
    switch (r) {
        case 0: p.matrix = {0, -1, 1, 0, 0, 0}; break;
        case 1: p.matrix = {0, 1, -1, 0, 0, 0}; break;
        case 2: p.matrix = {-1, 0, 0, 1, 0, 0}; break;
        case 3: p.matrix = {1, 0, 0, -1, 0, 0}; break;
        // Other numbers keep the matrix the record started with, and the result is still true, so
        // the matrix fields are not read.
        default: break;
    }
    return true;
}

template <class R>
OperationPtr ReadRecord(const XmlNode& op) {
    typename R::Payload p{};
    // Replaces the member defaults before any child is read, so these values remain wherever the
    // XML is silent.
    if constexpr (requires { R::kReadStart; }) p = R::kReadStart;
    if constexpr (std::is_same_v<R, CRotate>) {
        if (ReadRop(op, p)) return R::Make(p);
    }
    constexpr bool firstChildWins = requires { R::kFirstChildWins; };
    ReadChildren(op, p, R::kFields, firstChildWins);
    return R::Make(std::move(p));
}

void ParseNodes(const XmlNodeList& nodes, OperationHistory& history, int depth);

OperationPtr ReadOperation(const XmlNode& op, int depth) {
    const int32_t type = OperationTypeFromXml(op);
    if (type == kOpArray) {
        // Top-level nodes have depth 0, so lists at depths 0 to 63 are read; one at 64 yields null
        // and ParseNodes leaves it out.
        if (depth >= kMaxListDepth) return nullptr;
        // Serves only to collect: a fresh history has no redo tail, so each Add simply appends.
        OperationHistory inner;
        ParseNodes(SelectNodes(op, "operationList/operation"), inner, depth + 1);
        OperationList records;
        inner.GetAll(records);
        return COpArray::Create(records);
    }
    OperationPtr record;
    ForEachRecordClass([&]<class R>(std::type_identity<R>) {
        if constexpr (HasFieldTable<R>) {
            if (R::kType == type) record = ReadRecord<R>(op);
        }
    });
    return record;
}

void ParseNodes(const XmlNodeList& nodes, OperationHistory& history, int depth) {
    for (const XmlNode& node : nodes) {
        // Nodes that give no record are passed over. Because Add is used, the first record parsed
        // drops any redo tail the history had.
        if (OperationPtr record = ReadOperation(node, depth)) history.Add(std::move(record));
    }
}

}  // namespace

const char* OperationTypeName(int32_t type) {
    const char* name = nullptr;
    ForEachRecordClass([&]<class R>(std::type_identity<R>) {
        if (R::kType == type) name = R::kXmlName;
    });
    return name;
}

int32_t OperationTypeFromXml(const XmlNode& operation) {
    const std::string text = WideToUtf8(GetChildText(operation, "type"));
    int32_t type = 0;
    ForEachRecordClass([&]<class R>(std::type_identity<R>) {
        // Here 0 means not found yet, so the first class with a matching name wins and an unknown
        // name returns 0. Classes with a null name are passed over before the comparison.
        if (type == 0 && R::kXmlName && text == R::kXmlName) type = R::kType;
    });
    return type;
}

void ParseOperationXml(const XmlNodeList& nodes, OperationHistory& history) {
    ParseNodes(nodes, history, 0);
}

void WriteOperationXml(OperationPtr record, XmlDocument& document, XmlNode parent) {
    XmlNode op = AppendElement(parent, "operation");
    if (!record) return;
    if (const auto* list = PayloadIf<COpArray>(*record)) return WriteOperationList(list->operations, document, op);
    if (const auto* set = PayloadIf<CActionSet>(*record)) {
        OperationList records;
        try {
            ActionSetAlgorithm::LoadXml(set->xml, records);
        } catch (...) {
            parent.remove_child(op);  // leave no half-written element behind
            throw;
        }
        // The set is written under the list type, so reading the XML back gives a COpArray, not a
        // CActionSet.
        return WriteOperationList(records, document, op);
    }
    VisitRecord(*record, [&]<class R>(std::type_identity<R>, const typename R::Payload& payload) {
        if constexpr (HasFieldTable<R>) {
            uint32_t skips = 0;
            if constexpr (requires { R::kWriterSkips; }) skips = R::kWriterSkips;
            AppendType(document, op, R::kType);
            Writer{document, skips}.WriteAll(op, "", payload, R::kFields);
        }
    });
}

}  // namespace morvex

// Operation XML as an action set or a history file: parsed, replayed into a
// history and written back.
#include <cstddef>
#include <cstdint>

#include "bridge/RecentsStore.h"
#include "operations/OperationXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    morvex::XmlDocument doc;
    if (!doc.load_buffer(data, size)) return 0;
    morvex::OperationHistory history;
    morvex::ParseOperationXml(morvex::SelectNodes(doc, "actionSet/operationList/operation"), history);
    Velmora_::RecentsStore::ReadHistory(doc, history);
    morvex::OperationList records;
    history.GetAll(records);
    morvex::XmlDocument out;
    pugi::xml_node list = out.append_child("operationList");
    try {
        for (const auto& r : records) morvex::WriteOperationXml(r, out, list);
    } catch (const std::exception&) {
        // Text that is not well-formed is refused by the writer.
    }
    return 0;
}

/*
 * Tells whether a record is a geometry operation, looking inside nested lists, and whether any
 * geometry record follows a given one.
 */
#include "operations/OperationUtils.h"

namespace morvex {

namespace {

bool IsGeometryAtDepth(const IOperation& record, int depth) {
    if (const auto* list = PayloadIf<COpArray>(record)) {
        // Bounds the recursion; a list nested beyond this depth counts as holding no geometry
        // record.
        if (depth > 256) return false;
        for (const OperationPtr& inner : list->operations) {
            if (inner && IsGeometryAtDepth(*inner, depth + 1)) return true;
        }
        return false;
    }
    bool geometry = false;
    VisitRecord(record, [&]<class R>(std::type_identity<R>, const auto&) {
        if constexpr (requires { R::kIsGeometry; }) geometry = R::kIsGeometry;
    });
    return geometry;
}

}  // namespace

bool IsGeometryOperation(const OperationPtr& record) {
    return record && IsGeometryAtDepth(*record, 0);
}

bool ContainsGeometryOperation(const OperationList& records) {
    for (const OperationPtr& record : records) {
        if (IsGeometryOperation(record)) return true;
    }
    return false;
}

bool HasGeometryOperationFrom(const OperationList& records, int32_t index) {
    if (index < 0) return false;
    const size_t at = static_cast<size_t>(index);
    // Covers the last record and any index past the end, so records[at] below is in range. In the
    // list crop, effect, crop, index 0 gives false because of the crop at 2, and index 1 gives
    // true.
    if (at + 1 >= records.size()) return true;
    if (!IsGeometryOperation(records[at])) return true;
    for (size_t i = at + 1; i < records.size(); ++i) {
        if (IsGeometryOperation(records[i])) return false;
    }
    return true;
}

}  // namespace morvex

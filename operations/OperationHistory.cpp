/*
 * Keeps a linear undo and redo list in which the records from 0 to currentIndex_ are in force and
 * those behind it form the redo tail. Undo and Redo therefore move only an index, while Add is the
 * step that cuts the tail off. Copies of a history share its record pointers under a lock of their
 * own, and the getters that hand out records for running clone them. The free functions walk a
 * record list, going down into nested lists, to test it against installed content or to follow the
 * image size through it.
 */
#include "operations/OperationHistory.h"

#include <algorithm>
#include <cstddef>

#include "operations/TextUtils.h"

namespace morvex {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Count of records 0 .. current index that the list holds.
size_t RecordsInForce(const OperationList& records, int32_t currentIndex) {
    // Tested before the cast, because -2 as a size_t would be huge and min would then return the
    // whole list.
    if (currentIndex < 0) return 0;
    // With 5 records, index 2 gives 3 and an index of 9 gives 5.
    return std::min(records.size(), static_cast<size_t>(currentIndex) + 1);
}

// Lists and action sets hold further records, so they call back into AreOperationsApplicable; a
// plain record is judged by its own class.
bool IsRecordApplicable(const IOperation& op, const IInstalledContent& content, const ActionSetLoader& loader) {
    if (const auto* list = PayloadIf<COpArray>(op)) return AreOperationsApplicable(list->operations, content, loader);
    if (const auto* set = PayloadIf<CActionSet>(op)) {
        if (!loader) return true;
        OperationList inner;
        try {
            loader(set->xml, inner);
        } catch (...) {
            return false;  // a set that cannot be read cannot be applied
        }
        return AreOperationsApplicable(inner, content, loader);
    }
    bool applicable = true;
    VisitRecord(op, [&]<class R>(std::type_identity<R>, const typename R::Payload& payload) {
        // Decided per record class at compile time: a class with no IsApplicable for its payload
        // leaves the result true.
        if constexpr (requires { R::IsApplicable(payload, content); }) applicable = R::IsApplicable(payload, content);
    });
    return applicable;
}

}  // namespace

const IInstalledContent& NoInstalledContent() {
    // Built on the first call and kept until the program ends, so the reference can serve as a
    // default argument.
    static const IInstalledContent empty;
    return empty;
}

// ---- OperationHistory ------------------------------------------------------------

OperationHistory::OperationHistory() : lock_(std::make_unique<std::recursive_mutex>()) {}

OperationHistory::OperationHistory(const OperationHistory& other)
    : lock_(std::make_unique<std::recursive_mutex>()) {
    // List and indexes are read in one go so they stay consistent.
    Guard g(*other.lock_);
    operations_ = other.operations_;
    firstIndex_ = other.firstIndex_;
    currentIndex_ = other.currentIndex_;
}

OperationHistory& OperationHistory::operator=(const OperationHistory& other) {
    Assign(other);
    return *this;
}

OperationHistory::~OperationHistory() = default;

void OperationHistory::Assign(const OperationHistory& other) {
    if (&other == this) return;
    // Snapshot the source first so the two locks are never held together.
    OperationList records;
    int32_t first = 0;
    int32_t current = -1;
    {
        // This scope releases the source lock before the target's is taken. With both held, one
        // thread assigning a to b and another assigning b to a could wait on each other for ever.
        Guard g(*other.lock_);
        records = other.operations_;
        first = other.firstIndex_;
        current = other.currentIndex_;
    }
    Guard g(*lock_);
    operations_ = std::move(records);
    firstIndex_ = first;
    currentIndex_ = current;
}

void OperationHistory::CopyTo(OperationHistory& target) const { target.Assign(*this); }

bool OperationHistory::IsEmpty() const {
    Guard g(*lock_);
    return operations_.empty();
}

size_t OperationHistory::GetCount() const {
    Guard g(*lock_);
    return operations_.size();
}

int32_t OperationHistory::GetCurrentIndex() const {
    Guard g(*lock_);
    return currentIndex_;
}

// The index is stored as given and may lie past the end; RecordsInForce, CanRedo and Add each
// allow for that.
void OperationHistory::SetCurrentIndex(int32_t index) {
    Guard g(*lock_);
    currentIndex_ = index;
}

int32_t OperationHistory::GetFirstIndex() const {
    Guard g(*lock_);
    return firstIndex_;
}

void OperationHistory::SetFirstIndex(int32_t index) {
    Guard g(*lock_);
    firstIndex_ = index;
}

// The sum is done in 64 bits so that the largest int32_t index cannot overflow. With 3 records,
// index 1 can redo (2 < 3) and index 2 cannot.
bool OperationHistory::CanRedo() const {
    Guard g(*lock_);
    // Only a real tail counts; an index already past the end has nothing to redo.
    return static_cast<int64_t>(currentIndex_) + 1 < static_cast<int64_t>(operations_.size());
}

bool OperationHistory::Undo() {
    Guard g(*lock_);
    // At -1 no record is in force. The records themselves stay in the list, so Redo can bring them
    // back.
    if (currentIndex_ == -1) return false;
    --currentIndex_;
    return true;
}

bool OperationHistory::Redo() {
    Guard g(*lock_);
    // CanRedo takes the same lock a second time, which only a recursive mutex permits.
    if (!CanRedo()) return false;
    ++currentIndex_;
    return true;
}

void OperationHistory::SelectIndex(int32_t index) {
    Guard g(*lock_);
    firstIndex_ = 0;
    const int64_t last = static_cast<int64_t>(operations_.size()) - 1;
    // Only the upper end is capped: with 3 records index 7 becomes 2, and on an empty list last is
    // -1, so index 0 becomes -1.
    currentIndex_ = static_cast<int32_t>(index > last ? last : index);
}

void OperationHistory::Clear() {
    Guard g(*lock_);
    firstIndex_ = 0;
    currentIndex_ = -1;
    operations_.clear();
}

OperationPtr OperationHistory::GetAt(uint32_t index) const {
    Guard g(*lock_);
    // The index is unsigned, so a caller's -1 arrives as 4294967295 and fails the range test.
    if (index >= operations_.size() || !operations_[index]) return nullptr;
    return operations_[index]->Clone();
}

void OperationHistory::SetAt(uint32_t index, OperationPtr record) {
    if (!record) return;  // the list never holds an empty record
    Guard g(*lock_);
    if (index < operations_.size()) operations_[index] = std::move(record);
}

void OperationHistory::Add(OperationPtr record) {
    if (!record) return;
    Guard g(*lock_);
    // Number of records in force. With 5 records and current index 1, keep is 2, so records 2 to 4
    // go and the new one lands at index 2.
    const int64_t keep = static_cast<int64_t>(currentIndex_) + 1;
    if (!operations_.empty() && static_cast<int64_t>(operations_.size()) != keep) {
        // Drop the redo tail; an index past the end keeps every record.
        if (keep <= 0) {
            operations_.clear();
        } else if (keep < static_cast<int64_t>(operations_.size())) {
            operations_.resize(static_cast<size_t>(keep));
        }
    }
    // Read before the push, when the size is still the index the new record will get.
    currentIndex_ = static_cast<int32_t>(operations_.size());
    operations_.push_back(std::move(record));
}

void OperationHistory::GetAll(OperationList& list) const {
    Guard g(*lock_);
    list = operations_;
}

void OperationHistory::GetOperations(OperationList& list) const {
    Guard g(*lock_);
    const size_t end = RecordsInForce(operations_, currentIndex_);
    for (size_t i = 0; i < end; ++i) list.push_back(operations_[i]->Clone());
}

void OperationHistory::GetOperationsFromFirst(OperationList& list) const {
    Guard g(*lock_);
    if (firstIndex_ < 0) return;
    const size_t end = RecordsInForce(operations_, currentIndex_);
    // First index 2 and current index 4 append records 2, 3 and 4; a first index past the end of
    // the range appends nothing.
    for (size_t i = static_cast<size_t>(firstIndex_); i < end; ++i) list.push_back(operations_[i]->Clone());
}

bool OperationHistory::IsApplicable(const IInstalledContent& content, const ActionSetLoader& loadActionSet) const {
    Guard g(*lock_);
    // Records never change, so the test reads them without cloning.
    const auto end = operations_.begin() + static_cast<std::ptrdiff_t>(RecordsInForce(operations_, currentIndex_));
    // Copies only the pointers of the records in force, so the redo tail has no say in the result.
    const OperationList inForce(operations_.begin(), end);
    return AreOperationsApplicable(inForce, content, loadActionSet);
}

// ---- Free functions ----------------------------------------------------------------

bool AreOperationsApplicable(const OperationList& records, const IInstalledContent& content,
                             const ActionSetLoader& loadActionSet) {
    // Stops at the first record that fails; empty pointers are passed over, and an empty list is
    // applicable.
    for (const auto& op : records) {
        if (op && !IsRecordApplicable(*op, content, loadActionSet)) return false;
    }
    return true;
}

// Each record works on the size left by the one before it, so the order of the list matters. A
// nested list continues with the same pair.
void ComputeResultSize(std::pair<int32_t, int32_t>& size, const OperationList& records) {
    for (const auto& op : records) {
        if (!op) continue;
        VisitRecord(*op, [&]<class R>(std::type_identity<R>, const typename R::Payload& payload) {
            if constexpr (std::is_same_v<R, COpArray>) ComputeResultSize(size, payload.operations);
            else if constexpr (requires { R::UpdateResultSize(payload, size); }) R::UpdateResultSize(payload, size);
        });
    }
}

}  // namespace morvex

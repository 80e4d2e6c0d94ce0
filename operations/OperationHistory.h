// Edit history of one work: records, current and first index, own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "operations/InstalledContent.h"
#include "operations/Operation.h"

namespace morvex {

// Appends the records of an action set's XML text to records. May throw on
// text that is not well-formed.
using ActionSetLoader = std::function<void(const std::wstring& xml, OperationList& records)>;

// Every member takes the history's own re-entrant lock for its whole body.
// Copies share the records but never the lock. Records handed out for
// running or editing are clones.
class OperationHistory {
public:
    OperationHistory();
    OperationHistory(const OperationHistory& other);
    OperationHistory& operator=(const OperationHistory& other);
    ~OperationHistory();

    // This history becomes a copy of other (shared records, both indexes).
    void Assign(const OperationHistory& other);
    void CopyTo(OperationHistory& target) const;

    // For callers that combine several steps under one lock.
    std::recursive_mutex& GetLock() const { return *lock_; }

    bool IsEmpty() const;
    size_t GetCount() const;
    int32_t GetCurrentIndex() const;
    void SetCurrentIndex(int32_t index);
    int32_t GetFirstIndex() const;
    void SetFirstIndex(int32_t index);
    bool CanRedo() const;

    // Undo lowers the current index unless it is -1; redo raises it while a
    // redo tail exists. Both report whether the index moved.
    bool Undo();
    bool Redo();
    // Picks a record from the operation list: first index 0, current index
    // the given one capped at the last record.
    void SelectIndex(int32_t index);
    // First index 0, current index -1, no records.
    void Clear();

    // A clone of the record at index; empty when out of range.
    OperationPtr GetAt(uint32_t index) const;
    // Replaces the record at index by record itself; nothing when out of range.
    void SetAt(uint32_t index, OperationPtr record);
    // Drops the redo tail, appends record and makes it current.
    void Add(OperationPtr record);

    // list becomes the whole record list (shared records).
    void GetAll(OperationList& list) const;
    // Appends clones of records 0 .. current index.
    void GetOperations(OperationList& list) const;
    // Appends clones of records first index .. current index.
    void GetOperationsFromFirst(OperationList& list) const;

    // Whether every effect, frame, design and shape used by the records in
    // force is still installed. Action sets are expanded with loadActionSet;
    // without one they count as empty. A set that fails to load fails.
    bool IsApplicable(const IInstalledContent& content = NoInstalledContent(),
                      const ActionSetLoader& loadActionSet = {}) const;

private:
    std::unique_ptr<std::recursive_mutex> lock_;
    int32_t firstIndex_ = 0;
    int32_t currentIndex_ = -1;
    OperationList operations_;
};

// Size (width, height) of an image after the records, updated in place.
void ComputeResultSize(std::pair<int32_t, int32_t>& size, const OperationList& records);

// Whether every record of the list passes the applicability test.
bool AreOperationsApplicable(const OperationList& records, const IInstalledContent& content,
                             const ActionSetLoader& loadActionSet = {});

}  // namespace morvex

#pragma once

#include <array>
#include <cstddef>

#include "base/prefetch.h"

/// A fixed set of records that knows the order in which they were taken. A record has the links `prev`, to the next
/// older one, and `next`.
template <typename Record, size_t Capacity>
class AgingPool {
public:
    AgingPool() { Clear(); }
    AgingPool(const AgingPool&) = delete;
    AgingPool& operator=(const AgingPool&) = delete;

    void Clear() {
        ring_.prev = ring_.next = &ring_;
        free_ = visiting_ = nullptr;
        everTaken_ = 0;
    }

    bool Full() const { return !free_ && everTaken_ == Capacity; }

    /// The oldest record that may be released, which is never the one that a sweep is visiting. Null without one.
    Record* Oldest() {
        Record* record = ring_.next;
        while (record == visiting_ || record == &sweepEnd_) record = record->next;
        return record == &ring_ ? nullptr : record;
    }

    /// A zeroed record. The pool must not be full.
    Record& Take() {
        Record& record = free_ ? *free_ : records_[everTaken_++];
        if (free_) free_ = free_->next;
        record = {};
        LinkAsNewest(record);
        return record;
    }

    void Release(Record& record) {
        Unlink(record);
        record.next = free_;
        free_ = &record;
    }

    /// Visits the records from the oldest, and releases those for which `keep` is false. It may take and release
    /// others; the new ones wait for the next sweep.
    template <typename Visitor>
    void Sweep(Visitor keep) {
        LinkAsNewest(sweepEnd_);
        for (visiting_ = ring_.next; visiting_ != &sweepEnd_;) {
            Record& record = *visiting_;
            // The records of the ring lie all over the pool, so that each visit would otherwise begin by waiting
            // for memory. The visit may still release or relink the next record.
            B_Prefetch(record.next, sizeof(Record));
            const bool kept = keep(record);
            visiting_ = record.next;
            if (!kept) Release(record);
        }
        visiting_ = nullptr;
        Unlink(sweepEnd_);
    }

private:
    void LinkAsNewest(Record& record) {
        record.prev = ring_.prev;
        record.next = &ring_;
        ring_.prev = record.prev->next = &record;
    }

    static void Unlink(Record& record) {
        record.prev->next = record.next;
        record.next->prev = record.prev;
    }

    std::array<Record, Capacity> records_{};
    Record ring_{};      ///< Stands between the newest and the oldest.
    Record sweepEnd_{};  ///< Stands in the ring during a sweep, after the last record to visit.
    Record* free_;
    Record* visiting_;
    size_t everTaken_;
};

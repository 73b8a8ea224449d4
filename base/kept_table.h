#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "base/bytes/hash.h"
#include "base/prefetch.h"

/// Values kept under keys, found through one flat table of slots that is probed in place. A key is compared with ==
/// and spread over the slots by its HashBits(). The values live in a store whose addresses hold while more are added;
/// the values of keys that are dropped are handed out again with what they had allocated, so a table whose keys come
/// and go soon allocates nothing more.
template <typename Key, typename Value>
class KeptTable {
public:
    struct Found {
        Value& value;
        bool added;  ///< The value is new to the key, and holds what an earlier key left in it.
    };

    Found FindOrAdd(const Key& key) {
        if (slots_.empty()) Resize(kFirstSlotCount);
        for (size_t slot = SlotOf(key);; slot = (slot + 1) & (slots_.size() - 1)) {
            Slot& at = slots_[slot];
            if (!at.value) return {Add(key, slot), true};
            if (at.key == key) return {*at.value, false};
        }
    }

    /// Starts fetching the slot where the search for `key` begins.
    void Prefetch(const Key& key) const {
        if (!slots_.empty()) B_Prefetch(&slots_[SlotOf(key)], sizeof(Slot));
    }

    /// Keeps the keys whose values `keep` answers true for; the values of the others are handed out again.
    template <typename Keep>
    void Retain(Keep keep) {
        size_t kept = 0;
        for (size_t i = 0; i < used_; ++i) {
            if (!keep(values_[i].value)) continue;
            if (i != kept) std::swap(values_[i], values_[kept]);
            ++kept;
        }
        Clear();
        for (; used_ < kept; ++used_) Insert(values_[used_]);
    }

    /// Hands each key and its value to `visit`.
    template <typename Visit>
    void ForEach(Visit visit) {
        for (size_t i = 0; i < used_; ++i) visit(values_[i].key, values_[i].value);
    }

    /// Forgets every key; the values stay to be handed out again.
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        used_ = 0;
    }
    /// Forgets every key and lets the values go.
    void Release() {
        slots_.clear();
        values_.clear();
        used_ = 0;
    }

    size_t Size() const { return used_; }

private:
    struct Entry {
        Key key;
        Value value;
    };
    struct Slot {
        Key key{};
        Value* value = nullptr;  ///< Null for an empty slot.
    };
    static constexpr size_t kFirstSlotCount = 64;
    /// Keeps the table at most half full, so that a search ends soon.
    static constexpr size_t kSlotsPerKey = 2;

    size_t SlotOf(const Key& key) const { return B_SpreadToSlots(key.HashBits(), std::countr_zero(slots_.size())); }

    Value& Add(const Key& key, size_t slot) {
        if ((used_ + 1) * kSlotsPerKey > slots_.size()) {
            Resize(slots_.size() * 2);
            return FindOrAdd(key).value;
        }
        if (used_ == values_.size()) values_.emplace_back();
        Entry& entry = values_[used_++];
        entry.key = key;
        slots_[slot] = {key, &entry.value};
        return entry.value;
    }

    /// Puts a slot in the first free place from where the search for it begins.
    void Place(const Slot& slot) {
        size_t at = SlotOf(slot.key);
        while (slots_[at].value) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = slot;
    }
    void Insert(Entry& entry) { Place({entry.key, &entry.value}); }

    void Resize(size_t slotCount) {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slotCount));
        for (const Slot& slot : old) {
            if (slot.value) Place(slot);
        }
    }

    std::vector<Slot> slots_;
    std::deque<Entry> values_;  ///< The first `used_` belong to keys.
    size_t used_ = 0;
};

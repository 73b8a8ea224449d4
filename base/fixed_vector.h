#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

/// A list with its storage inside it, for tables whose limit is part of the behaviour. Only the items it holds are
/// made, copied and destroyed: a large list that holds a few items costs no more than they do.
template <typename T, size_t Capacity>
class FixedVector {
    /// Storage up to this size is copied whole, which costs less than counting out the items in it.
    static constexpr size_t kWholeCopyBytes = 64;
    static constexpr bool kCopiedWhole = std::is_trivially_copyable_v<T> && sizeof(T) * Capacity <= kWholeCopyBytes;

public:
    constexpr FixedVector() : room_() {}
    FixedVector(const FixedVector&) requires kCopiedWhole = default;
    FixedVector(const FixedVector& other) { CopyItemsOf(other); }
    FixedVector& operator=(const FixedVector&) requires kCopiedWhole = default;
    FixedVector& operator=(const FixedVector& other) {
        if (this == &other) return *this;
        clear();
        CopyItemsOf(other);
        return *this;
    }
    ~FixedVector() requires std::is_trivially_destructible_v<T>
    = default;
    ~FixedVector() { clear(); }

    /// False, and nothing is added, when the list is full.
    bool push_back(const T& item) {
        if (full()) return false;
        std::construct_at(items_ + size_, item);
        ++size_;
        return true;
    }
    void pop_back() { std::destroy_at(items_ + --size_); }
    void clear() {
        std::destroy_n(items_, size_);
        size_ = 0;
    }

    /// Removes one item and keeps the order of the rest.
    void erase_at(size_t index) {
        for (; index + 1 < size_; ++index) items_[index] = items_[index + 1];
        pop_back();
    }

    static constexpr size_t capacity() { return Capacity; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == Capacity; }

    T& operator[](size_t index) {
        CheckRoom(index);
        return items_[index];
    }
    const T& operator[](size_t index) const {
        CheckRoom(index);
        return items_[index];
    }
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T* data() { return items_; }
    const T* data() const { return items_; }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size_; }
    const T* end() const { return data() + size_; }

private:
    /// The checked builds stop at an index past the storage, as they do for a standard array.
    static void CheckRoom([[maybe_unused]] size_t index) {
#if defined(_GLIBCXX_ASSERTIONS)
        if (index >= Capacity) __builtin_trap();
#endif
    }

    void CopyItemsOf(const FixedVector& other) {
        std::uninitialized_copy_n(other.items_, other.size_, items_);
        size_ = other.size_;
    }

    /// What the storage holds while no item is made in it, so that an empty list is a constant.
    struct Room {};

    /// The first `size_` are made; the rest are only room.
    union {
        Room room_;
        T items_[Capacity];
    };
    size_t size_ = 0;
};

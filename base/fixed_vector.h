#pragma once

#include <array>
#include <cstddef>

/// A list with its storage inside it, for tables whose limit is part of the behaviour.
template <typename T, size_t Capacity>
class FixedVector {
public:
    /// False, and nothing is added, when the list is full.
    bool push_back(const T& item) {
        if (full()) return false;
        items_[size_++] = item;
        return true;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }

    /// Removes one item and keeps the order of the rest.
    void erase_at(size_t index) {
        for (--size_; index < size_; ++index) items_[index] = items_[index + 1];
    }

    static constexpr size_t capacity() { return Capacity; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ == Capacity; }

    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }
    T& back() { return items_[size_ - 1]; }
    const T& back() const { return items_[size_ - 1]; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }
    T* begin() { return data(); }
    const T* begin() const { return data(); }
    T* end() { return data() + size_; }
    const T* end() const { return data() + size_; }

private:
    std::array<T, Capacity> items_{};
    size_t size_ = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// All memory of the library comes from its host. The hunk serves only while a level loads (BotLib_Start and
// BotLoadMap); whatever is made later, or freed before the level ends, comes from the zone.

/// The word in front of each block, which says where it came from.
constexpr uint32_t BOTLIB_ZONE_TAG = 0x12345678;
constexpr uint32_t BOTLIB_HUNK_TAG = 0x87654321;

/// Null when the host has no such block to give.
void* BotLib_ZoneAlloc(size_t size);
void* BotLib_ZoneAllocCleared(size_t size);
void* BotLib_HunkAlloc(size_t size);
void* BotLib_HunkAllocCleared(size_t size);
/// Leaves a hunk block, and null, alone.
void BotLib_Free(void* block);

/// Room for `count` items from one of the functions above. Raises the host's error when there is none.
void* BotLib_AllocItems(void* (*allocate)(size_t), size_t count, size_t itemSize);

/// Puts a standard container in the zone.
template <typename T>
struct BotAllocator {
    using value_type = T;

    constexpr BotAllocator() = default;
    template <typename Other>
    constexpr BotAllocator(const BotAllocator<Other>&) {}

    T* allocate(size_t count) { return static_cast<T*>(BotLib_AllocItems(BotLib_ZoneAlloc, count, sizeof(T))); }
    void deallocate(T* items, size_t) { BotLib_Free(items); }
    friend constexpr bool operator==(BotAllocator, BotAllocator) { return true; }
};

template <typename T>
using BotVector = std::vector<T, BotAllocator<T>>;
using BotString = std::basic_string<char, std::char_traits<char>, BotAllocator<char>>;

struct BotDeleter {
    template <typename T>
    void operator()(T* object) const {
        object->~T();
        BotLib_Free(object);
    }
};

/// The owner of one object in the zone.
template <typename T>
using BotPtr = std::unique_ptr<T, BotDeleter>;

template <typename T, typename... Arguments>
BotPtr<T> BotLib_New(Arguments&&... arguments) {
    return BotPtr<T>(new (BotAllocator<T>().allocate(1)) T(std::forward<Arguments>(arguments)...));
}

/// An object in the zone that several users share.
template <typename T>
std::shared_ptr<T> BotLib_NewShared() {
    return std::allocate_shared<T>(BotAllocator<T>());
}

/// A table of plain records, zeroed when it is made and numbered by int, as the area world numbers everything.
template <typename T>
class BotArray {
public:
    static BotArray FromZone(int count) { return BotArray(count, false); }
    static BotArray FromHunk(int count) { return BotArray(count, true); }
    static BotArray ZoneCopyOf(std::span<const T> records) {
        BotArray copy = FromZone(static_cast<int>(records.size()));
        std::uninitialized_copy(records.begin(), records.end(), copy.begin());
        return copy;
    }

    constexpr BotArray() = default;
    BotArray(BotArray&& other) noexcept { swap(other); }
    BotArray& operator=(BotArray other) noexcept {
        swap(other);
        return *this;
    }
    /// A hunk block is not even looked at: the host may have cleared its hunk already.
    ~BotArray() {
        if (!onHunk_) BotLib_Free(items_);
    }

    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool Holds(int index) const { return index >= 0 && index < count_; }
    /// Forgets the records from `count` on.
    void Truncate(int count) { count_ = count; }

    T& operator[](int index) { return items_[index]; }
    const T& operator[](int index) const { return items_[index]; }
    std::span<T> Slice(int first, int count) { return {items_ + first, static_cast<size_t>(count)}; }
    std::span<const T> Slice(int first, int count) const { return {items_ + first, static_cast<size_t>(count)}; }

    T* data() { return items_; }
    const T* data() const { return items_; }
    T* begin() { return items_; }
    const T* begin() const { return items_; }
    T* end() { return items_ + count_; }
    const T* end() const { return items_ + count_; }

private:
    BotArray(int count, bool onHunk) : count_(count > 0 ? count : 0), onHunk_(onHunk) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto allocate = onHunk ? BotLib_HunkAllocCleared : BotLib_ZoneAllocCleared;
        items_ = static_cast<T*>(BotLib_AllocItems(allocate, static_cast<size_t>(count_), sizeof(T)));
    }

    void swap(BotArray& other) {
        std::swap(items_, other.items_);
        std::swap(count_, other.count_);
        std::swap(onHunk_, other.onHunk_);
    }

    T* items_ = nullptr;
    int count_ = 0;
    bool onHunk_ = false;
};

/// Holds state that owns host memory. It is not destroyed when the program ends, since the host is gone by then.
template <typename T>
union Immortal {
    constexpr Immortal() : value_() {}
    ~Immortal() {}

    T& operator*() { return value_; }
    T* operator->() { return &value_; }
    /// Gives back all that the state owns, and starts afresh.
    void Reset() {
        std::destroy_at(&value_);
        std::construct_at(&value_);
    }

private:
    T value_;
};

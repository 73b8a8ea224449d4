#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "steam/retail_json/foreign_memory.h"
#include "steam/retail_json/layout.h"

/// A little 32-bit address space in a byte array, for the retail JSON reader. Pages may be made unreadable.
class MemoryImage final : public zarn::steam::ForeignMemory {
public:
    static constexpr uintptr_t kBase = 0x10000;
    static constexpr size_t kPageSize = 256;

    using Tag = zarn::steam::retail::Tag;

    /// A value before it is placed: a tag and its 8 payload bytes.
    struct Value {
        Tag tag = zarn::steam::retail::kNull;
        uint64_t payload = 0;
    };
    /// One entry of a container: a key for an object, an index for an array.
    struct Entry {
        std::string key;
        uint32_t index = 0;
        Value value;
    };

    MemoryImage() = default;
    /// The bytes themselves, placed at kBase.
    explicit MemoryImage(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    /// Room at the end, aligned to 16 bytes and zeroed.
    uintptr_t Allocate(size_t size);
    void Put32(uintptr_t address, uint32_t value);
    void PutValue(uintptr_t address, const Value& value);
    void PutByte(uintptr_t address, uint8_t value);
    /// Makes the page that holds the address unreadable.
    void Forbid(uintptr_t address);

    /// A terminated text.
    uintptr_t Text(std::string_view text);
    uintptr_t NewValue(const Value& value);
    /// A container whose tree holds the entries in this order, balanced; returns the container's address.
    uintptr_t Container(std::span<const Entry> entries);
    /// The head node of a container.
    uintptr_t HeadOf(uintptr_t container) const;

    static Value Text(uintptr_t text) { return {zarn::steam::retail::kText, text}; }
    static Value Number(int64_t number) { return {zarn::steam::retail::kSigned, static_cast<uint64_t>(number)}; }
    static Value Array(uintptr_t container) { return {zarn::steam::retail::kArray, container}; }
    static Value Object(uintptr_t container) { return {zarn::steam::retail::kObject, container}; }

    std::optional<zarn::steam::MemoryRegion> Query(uintptr_t address) override;
    size_t Read(uintptr_t address, void* out, size_t size) override;

private:
    bool Inside(uintptr_t address) const { return address >= kBase && address - kBase < bytes_.size(); }
    bool Forbidden(uintptr_t address) const { return forbidden_.contains((address - kBase) / kPageSize); }
    uint32_t Get32(uintptr_t address) const;
    uintptr_t BuildTree(std::span<const uintptr_t> nodes, uintptr_t parent, uintptr_t head);

    std::vector<uint8_t> bytes_;
    std::set<size_t> forbidden_;
};

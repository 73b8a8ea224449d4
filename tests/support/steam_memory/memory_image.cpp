/*
 * Imitates the memory of another process, with tagged values and tree containers laid out in one
 * byte array. Addresses are offsets into the array plus kBase, and the building methods link
 * things by address, since growth may move the bytes. Query and Read then serve the reader, and
 * both respect the pages that were forbidden.
 */
#include "tests/support/steam_memory/memory_image.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace zarn::steam::retail;

constexpr size_t kAlignment = 16;

}  // namespace

uintptr_t MemoryImage::Allocate(size_t size) {
    // Rounds up to the alignment: after 20 bytes, (20 + 15) / 16 * 16 = 32. The resize zeroes the
    // gap and the new room.
    const size_t start = (bytes_.size() + kAlignment - 1) / kAlignment * kAlignment;
    bytes_.resize(start + size);
    return kBase + start;
}

void MemoryImage::Put32(uintptr_t address, uint32_t value) { std::memcpy(&bytes_[address - kBase], &value, 4); }

void MemoryImage::PutByte(uintptr_t address, uint8_t value) { bytes_[address - kBase] = value; }

void MemoryImage::PutValue(uintptr_t address, const Value& value) {
    std::memcpy(&bytes_[address - kBase], &value.payload, sizeof(value.payload));
    PutByte(address + kValueTagOffset, value.tag);
}

uint32_t MemoryImage::Get32(uintptr_t address) const {
    uint32_t value;
    std::memcpy(&value, &bytes_[address - kBase], 4);
    return value;
}

void MemoryImage::Forbid(uintptr_t address) { forbidden_.insert((address - kBase) / kPageSize); }

uintptr_t MemoryImage::Text(std::string_view text) {
    // The extra byte stays zero from the allocation and ends the text.
    const uintptr_t address = Allocate(text.size() + 1);
    std::memcpy(&bytes_[address - kBase], text.data(), text.size());
    return address;
}

uintptr_t MemoryImage::NewValue(const Value& value) {
    const uintptr_t address = Allocate(kValueSize);
    PutValue(address, value);
    return address;
}

// The middle node becomes the root and the halves its subtrees, so an in-order walk yields the
// nodes as given. Of five nodes, number 2 is the root, with 0 and 1 to its left and 3 and 4 to its
// right. An empty half links to the head.
uintptr_t MemoryImage::BuildTree(std::span<const uintptr_t> nodes, uintptr_t parent, uintptr_t head) {
    if (nodes.empty()) return head;
    const size_t middle = nodes.size() / 2;
    const uintptr_t node = nodes[middle];
    Put32(node + kNodeParentOffset, static_cast<uint32_t>(parent));
    Put32(node + kNodeLeftOffset, static_cast<uint32_t>(BuildTree(nodes.first(middle), node, head)));
    Put32(node + kNodeRightOffset, static_cast<uint32_t>(BuildTree(nodes.subspan(middle + 1), node, head)));
    return node;
}

uintptr_t MemoryImage::Container(std::span<const Entry> entries) {
    const uintptr_t container = Allocate(kContainerSize);
    const uintptr_t head = Allocate(kNodeSize);
    PutByte(head + kNodeNilOffset, 1);
    Put32(container + kContainerHeadOffset, static_cast<uint32_t>(head));
    Put32(container + kContainerCountOffset, static_cast<uint32_t>(entries.size()));

    std::vector<uintptr_t> nodes;
    for (const Entry& entry : entries) {
        const uintptr_t node = Allocate(kNodeSize);
        // An empty key marks an array entry, which stores its index and no text. An object entry
        // stores its text and an index word of 0.
        if (!entry.key.empty()) Put32(node + kNodeKeyTextOffset, static_cast<uint32_t>(Text(entry.key)));
        Put32(node + kNodeKeyWordOffset, entry.key.empty() ? entry.index : 0);
        PutValue(node + kNodeValueOffset, entry.value);
        nodes.push_back(node);
    }
    const uintptr_t root = BuildTree(nodes, head, head);
    // The head links to the root, the first and the last node, or three times to itself when there
    // are no entries.
    Put32(head + kNodeParentOffset, static_cast<uint32_t>(root));
    Put32(head + kNodeLeftOffset, static_cast<uint32_t>(nodes.empty() ? head : nodes.front()));
    Put32(head + kNodeRightOffset, static_cast<uint32_t>(nodes.empty() ? head : nodes.back()));
    return container;
}

uintptr_t MemoryImage::HeadOf(uintptr_t container) const { return Get32(container + kContainerHeadOffset); }

std::optional<zarn::steam::MemoryRegion> MemoryImage::Query(uintptr_t address) {
    if (!Inside(address)) return std::nullopt;
    const bool forbidden = Forbidden(address);
    // The region grows by whole pages while their access stays the same, and ends with the bytes.
    // In an image of 1000 bytes with page 1 forbidden, an address in page 2 gives offset 512 and
    // size 488.
    uintptr_t start = kBase + (address - kBase) / kPageSize * kPageSize;
    uintptr_t end = start + kPageSize;
    while (start > kBase && Forbidden(start - 1) == forbidden) start -= kPageSize;
    while (Inside(end) && Forbidden(end) == forbidden) end += kPageSize;
    end = std::min<uintptr_t>(end, kBase + bytes_.size());
    return zarn::steam::MemoryRegion{
        .base = start, .size = end - start, .committed = true, .guard = false, .noAccess = forbidden};
}

size_t MemoryImage::Read(uintptr_t address, void* out, size_t size) {
    size_t read = 0;
    while (read < size && address + read >= address && Inside(address + read) && !Forbidden(address + read)) ++read;
    // A read that meets an unreadable byte returns the part before it. With nothing readable the
    // address may lie outside the array, so it must not be indexed.
    if (read) std::memcpy(out, &bytes_[address - kBase], read);
    return read;
}

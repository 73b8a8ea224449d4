#pragma once

#include <cstddef>
#include <cstdint>

// How the retail game module lays out its JSON values in memory: 32-bit pointers, little-endian. A value is a
// payload and a tag; an array or an object is a container whose entries are nodes of a binary tree around a head
// node, which marks the end of the tree as nil.
namespace zarn::steam::retail {

/// What a value holds.
enum Tag : uint8_t { kNull, kSigned, kUnsigned, kDouble, kText, kBoolean, kArray, kObject };

constexpr size_t kValueSize = 16;
constexpr size_t kValueTagOffset = 8;
constexpr size_t kContainerSize = 16;
constexpr size_t kContainerHeadOffset = 4;
constexpr size_t kContainerCountOffset = 8;
constexpr size_t kNodeSize = 48;
constexpr size_t kNodeLeftOffset = 0;
constexpr size_t kNodeParentOffset = 4;
constexpr size_t kNodeRightOffset = 8;
/// An object's key: its text, or for an array the entry's index in the word after.
constexpr size_t kNodeKeyTextOffset = 16;
constexpr size_t kNodeKeyWordOffset = 20;
constexpr size_t kNodeValueOffset = 24;
constexpr size_t kNodeNilOffset = 41;

}  // namespace zarn::steam::retail

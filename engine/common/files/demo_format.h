#pragma once

#include <cstdint>

#include "abi/common/files.h"

// A demo file is a run of records: a message's sequence number, its length and its bytes. A length of -1 ends it.
// The client and the server both write them.

constexpr char kDemoDirectory[] = "demos";
/// The protocol's number follows it.
constexpr char kDemoExtensionPrefix[] = "dm_";
/// Stands for both the sequence and the length of the record that ends a demo.
constexpr int32_t kEndOfDemo = -1;

/// Returns false after a short write.
bool Demo_WriteRecordHead(FileHandle file, int32_t sequence, int32_t length);

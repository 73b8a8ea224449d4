#pragma once

#include <cstdint>

// A web pack: a header; a table of resource entries (a 16-bit id and the 32-bit offset of its bytes), ended by an
// entry that gives where the last resource ends; from version 5 a table of aliases (an id and the index of the entry
// it shares); then the resources' bytes. Resource 0 is the manifest that names the others.
constexpr uint32_t kWebPackVersionWithoutAliases = 4;
constexpr uint32_t kWebPackVersionWithAliases = 5;
/// The version, the resource count and the text encoding.
constexpr uint32_t kWebPackVersion4HeaderBytes = 9;
/// The version, the text encoding and three bytes of padding, and the resource and alias counts.
constexpr uint32_t kWebPackVersion5HeaderBytes = 12;
constexpr uint32_t kWebPackResourceEntryBytes = 6;
constexpr uint32_t kWebPackAliasEntryBytes = 4;
constexpr uint32_t kWebPackMaxResourceCount = 0xFFFF;

// The manifest: two words, then records of (an unused word, a resource id, a name length in UTF-16 units, the name),
// then a filler word and the id of the last name.
constexpr uint16_t kWebPackManifestId = 0;
constexpr uint32_t kWebPackManifestFirstRecord = 8;
/// A record's three words before its name.
constexpr uint32_t kWebPackManifestRecordHeadBytes = 12;
constexpr uint32_t kWebPackManifestTailBytes = 8;
constexpr uint32_t kWebPackManifestSmallest = 16;

#pragma once

#include <cstdint>

#include "base/bytes/byte_reader.h"

// The records of the zip archives that paks are, by the marks that they begin with.
constexpr uint32_t kZipLocalHeaderMark = B_FourCC("PK\3\4");
constexpr uint32_t kZipDirectoryEntryMark = B_FourCC("PK\1\2");
constexpr uint32_t kZipEndRecordMark = B_FourCC("PK\5\6");
/// The version that a writer claims and needs: 2.0, which has deflate.
constexpr uint16_t kZipVersion = 20;
// How a member's bytes are stored.
constexpr uint16_t kZipMethodStored = 0;
constexpr uint16_t kZipMethodDeflate = 8;

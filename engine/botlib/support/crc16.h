#pragma once

#include <cstdint>

#include "base/bytes/byte_reader.h"

/// CRC-16/CCITT-FALSE.
uint16_t BotLib_Crc16(ByteSpan bytes);

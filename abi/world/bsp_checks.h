#pragma once

#include "abi/world/bsp_file.h"
#include "base/compiler.h"

// The inside of BSP_Read.

std::string BspFault(const char* format, ...) ZARN_PRINTF(1, 2);

/// Checks every reference from one lump into another.
std::string BSP_CheckRecords(BspFile& file, const char* caller, const char* name);

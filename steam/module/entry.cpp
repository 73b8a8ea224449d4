/*
 * Exports the C++ provider table to the host, chosen by ABI number.
 */
#include "base/compiler.h"
#include "steam/provider/table.h"

ZARN_EXPORT const ZarnSteamProvider* ZarnSteam_GetProvider(uint32_t abi) { return zarn::steam::Provider_GetTable(abi); }

/*
 * Gives the engine its way into the module: dllEntry binds the imports before it hands out the
 * export table, and skips either output whose pointer is null.
 */
#include "abi/common/module.h"
#include "game/client/module/exports.h"

ZARN_EXPORT void dllEntry(const CGameExportTable** exports, const CGameImportTable* imports, int* api) {
    const CGameExportTable& table = CG_BindEngine(imports);
    if (exports) *exports = &table;
    if (api) *api = kCGameApiVersion;
}

ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo() {
    static constexpr ModuleInfoRecord kInfo = MakeModuleInfo(
        kClientGameKindName, __DATE__ " " __TIME__, kModuleRetailParity | kModuleClientExtensions, kCGameApiVersion);
    return &kInfo;
}

/*
 * Exports the module's two entry points: dllEntry binds the engine's imports before handing out
 * the game's table, with either output allowed to be null, and Zarn_GetModuleInfo returns a static
 * record.
 */
#include "abi/common/module.h"
#include "game/server/module/exports.h"

ZARN_EXPORT void dllEntry(const GameExportTable** exports, const GameImportTable* imports, int* api) {
    const GameExportTable& table = G_BindEngine(*imports);
    if (exports) *exports = &table;
    if (api) *api = kGameApiVersion;
}

ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo() {
    static constexpr ModuleInfoRecord kInfo =
        MakeModuleInfo(kServerGameKindName, __DATE__ " " __TIME__,
                       kModuleRetailParity | kModuleClientExtensions | kModuleLargeBotRecords, kGameApiVersion);
    return &kInfo;
}

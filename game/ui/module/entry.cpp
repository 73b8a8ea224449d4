/*
 * Holds the two functions that the module exports: one exchanges function tables with the engine,
 * the other describes the build.
 */
#include "abi/common/module.h"
#include "base/compiler.h"
#include "game/ui/module/exports.h"

ZARN_EXPORT void dllEntry(const UIExportTable** exports, const UIImportTable* imports, int* api) {
    const UIExportTable& table = UI_BindEngine(imports);
    // Without imports the exports would have no engine to call, so null is given. The version is
    // reported either way.
    if (exports) *exports = imports ? &table : nullptr;
    if (api) *api = kUIApiVersion;
}

ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo() {
    static constexpr ModuleInfoRecord kInfo =
        MakeModuleInfo(kUiKindName, __DATE__ " " __TIME__, kModuleRetailParity, kUIApiVersion);
    return &kInfo;
}

// A module of our family: errors unwind through it.

#include <string>

#include "base/scope_exit.h"
#include "tests/system/core_probe/probe_module.h"

namespace {

const GameImportTable* engine;

int BotFrame(int action) {
    const std::string onTheHeap = "the module's destructors have run\n";
    const ScopeExit report([&] { engine->ConsolePrint(onTheHeap.c_str()); });
    return Act(action, engine->RaiseError);
}

constexpr GameExportTable kExports = ProbeExports(BotFrame);

}  // namespace

ZARN_EXPORT void dllEntry(const GameExportTable** exports, const GameImportTable* imports, int* api) {
    engine = imports;
    *exports = &kExports;
    *api = kGameApiVersion;
}

ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo() {
    static constexpr ModuleInfoRecord kInfo =
        MakeModuleInfo(kServerGameKindName, "", kModuleRetailParity, kGameApiVersion);
    return &kInfo;
}

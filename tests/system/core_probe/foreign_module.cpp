// A native module without a module record. An exception that tried to pass through it would end the program.

#include "tests/system/core_probe/probe_module.h"

namespace {

const GameImportTable* engine;

constexpr GameExportTable kExports = ProbeExports([](int action) noexcept { return Act(action, engine->RaiseError); });

}  // namespace

ZARN_EXPORT void dllEntry(const GameExportTable** exports, const GameImportTable* imports, int* api) {
    engine = imports;
    *exports = &kExports;
    *api = kGameApiVersion;
}

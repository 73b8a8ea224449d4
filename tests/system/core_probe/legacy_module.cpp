// A module of the legacy binding. An exception that tried to pass through it would end the program.

#include "tests/system/core_probe/probe_module.h"

namespace {

LegacySystemCall engine;

}  // namespace

ZARN_EXPORT void dllEntry(LegacySystemCall systemCall) { engine = systemCall; }

ZARN_EXPORT intptr_t vmMain(intptr_t, intptr_t action, intptr_t, intptr_t) noexcept {
    return Act(static_cast<int>(action), [](const char* text) { engine(0, text); });
}

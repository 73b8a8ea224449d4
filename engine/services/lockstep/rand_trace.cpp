/*
 * Puts a logging function in the place of a game module's rand() import, so that every draw
 * appears with its number, value, frame and call site. Lockstep_HookModuleRand installs it and
 * keeps the original function, which still supplies the values.
 */
#include <cstdint>

#include "engine/common/print.h"
#include "engine/platform/rand_import.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"
#include "engine/services/lockstep/session.h"

namespace {

RandImport traced;
unsigned draws = 0;

int Lockstep_TraceRand() {
    const int value = traced.original();
    // The offset from the module's base stays the same wherever the module is loaded, so the logs
    // of two runs can be compared.
    const uintptr_t site = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - traced.moduleBase;
    Com_ConsolePrintf("sv_lockstep: rand #%u = %d at frame %d from +0x%zx\n", draws++, value, Lockstep_SessionFrame(),
                      site);
    return value;
}

}  // namespace

void Lockstep_HookModuleRand(const void* address) {
    if (!Lockstep_Settings().traceRand) return;
    const std::optional<RandImport> replaced = Sys_ReplaceRandImport(address, Lockstep_TraceRand);
    if (!replaced) {
        Com_ConsolePrintf("sv_lockstep: the game module takes no rand() from a shared C runtime; nothing to trace\n");
        return;
    }
    // After a map restart the module is the same one, and is traced already.
    if (replaced->original != Lockstep_TraceRand) traced = *replaced;
    Com_ConsolePrintf("sv_lockstep: tracing the game module's rand() (module base 0x%zx)\n", traced.moduleBase);
}

#pragma once

#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/module/vm.h"

/// How a module is to be loaded: as its cvar says, except that a pure server decides what a plain library may be.
inline ModuleCreation CL_ModuleCreation(ModuleKind kind, const char* cvarName) {
    const auto wanted = static_cast<ModuleCreation>(Cvar_IntOf(cvarName));
    if (!clConnection.pureServer || wanted == kCreateInterpreted || wanted == kCreateCompiled) return wanted;
    return VM_NativeCandidateExists(kind) ? kCreateNativeUnrestricted : kCreateCompiled;
}

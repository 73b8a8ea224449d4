#include "engine/platform/system/program.h"
#include "engine/programs/server_hooks.h"

// The dedicated server keeps the client's hooks as they are without a client.
void Program_InstallHooks() { Com_SetServerHooks(&SV_Hooks()); }

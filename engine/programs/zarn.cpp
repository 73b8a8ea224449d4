/*
 * Installs the server's and the client's hooks, for a program with both.
 */
#include "engine/client/client.h"
#include "engine/platform/system/program.h"
#include "engine/programs/server_hooks.h"

void Program_InstallHooks() {
    Com_SetServerHooks(&SV_Hooks());
    Com_SetClientHooks(&CL_Hooks());
}

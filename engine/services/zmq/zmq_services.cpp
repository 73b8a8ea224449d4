#include "engine/services/zmq/zmq_services.h"

#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/services/zmq/authentication.h"
#include "engine/services/zmq/rcon.h"
#include "engine/services/zmq/runtime.h"
#include "engine/services/zmq/settings.h"

namespace {

constexpr const char* kSelfTestCommand = "zmq_selftest";

void ZMQ_SelfTest_f() {
    if (!Cvar_IntOf("developer")) return;
    ZMQ_PublishStats("ZARN_ZMQ_SELFTEST", R"({"ok":true,"protocol":91})");
    Com_ConsolePrintf("ZMQ self-test publication queued\n");
}

/// The handler goes last, so that no socket is ever open without it.
void CloseSockets() {
    ZMQ_CloseRcon();
    ZMQ_CloseStatsSocket();
    ZMQ_StopZapHandler();
}

/// The console opens again at the next poll, and the feed at its next publication.
void ZMQ_ResetSockets(const char* name) {
    Com_ConsolePrintf("ZMQ: resetting %s sockets after malformed multipart framing\n", name);
    CloseSockets();
    ZMQ_SetStatus("recovering: malformed multipart framing");
}

}  // namespace

void ZMQ_RegisterCvars() {
    ZMQ_RegisterSettings();
    if (Cvar_IntOf("developer") && !Cmd_Find(kSelfTestCommand)) Cmd_AddCommand(kSelfTestCommand, ZMQ_SelfTest_f);
    ZMQ_StorePasswords();
    ZMQ_StartRcon();
}

void ZMQ_Shutdown() {
    // A fatal error may end the program before the server has registered anything.
    if (!zmqCvars.status) return;
    CloseSockets();
    ZMQ_ReleaseRuntime();
    ZMQ_ForgetPasswords();
    Cmd_DeleteCommand(kSelfTestCommand);
}

void ZMQ_CheckCredentialChanges() {
    if (!ZMQ_PasswordsChanged()) return;
    CloseSockets();
    ZMQ_StorePasswords();
    ZMQ_StartRcon();
    ZMQ_StartStatsPublisher();
    Com_ConsolePrintf("ZMQ credentials updated; active sockets were rebound\n");
}

void ZMQ_PollRcon() {
    if (!ZMQ_ServeZapRequests()) ZMQ_ResetSockets("authentication");
    if (ZMQ_StartRcon() && !ZMQ_ServeRconMessages()) ZMQ_ResetSockets("RCON");
}

// The common core and the system layer as a program, with a server that only holds a module. Its commands provoke
// what a working game never does.

#include "abi/game/game_api.h"
#include "abi/game/game_calls.h"
#include "base/text/numbers.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/error.h"
#include "engine/common/hooks.h"
#include "engine/common/module/vm.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/system/program.h"

namespace {

vm_instance_t* module;

int NumberArgument() { return B_TextToInt(Cmd_ArgText(1)); }

void RaiseDrop(const char* text) { Com_RaiseError(kErrorDrop, "%s", text); }

intptr_t ServeLegacyCall(intptr_t* words) { Com_RaiseError(kErrorDrop, "%s", reinterpret_cast<const char*>(words[1])); }

void Load() {
    static GameImportTable imports;
    imports.ConsolePrint = Com_ConsolePrint;
    imports.RaiseError = RaiseDrop;
    module = VM_Create(kModuleServerGame, ServeLegacyCall, static_cast<ModuleCreation>(NumberArgument()), &imports,
                       kGameApiVersion);
}

constexpr CommandSpec kCommands[] = {
    {"load", Load},
    {"call",
     [] { Com_ConsolePrintf("answer %i\n", static_cast<int>(VM_Call(module, kGameBotFrame, NumberArgument()))); }},
    {"raise", [] { Com_RaiseError(static_cast<ErrorLevel>(NumberArgument()), "on purpose"); }},
    {"sleep", [] { Sys_Sleep(NumberArgument()); }},
    {"clock", [] { Com_ConsolePrintf("clock %i\n", Com_FrameTime()); }},
};

class Server final : public ServerHooks {
    void Initialize() override { Cmd_AddCommands(kCommands); }
    void Shutdown(const char* message) override {
        Com_ConsolePrintf("shutdown: %s\n", message);
        VM_Free(module);
        module = nullptr;
    }
};

}  // namespace

void Program_InstallHooks() {
    static Server server;
    Com_SetServerHooks(&server);
}

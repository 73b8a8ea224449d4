/*
 * Brings the engine up in a fixed order and takes it down again. Com_Startup runs Start under
 * Com_CatchErrors, so an error raised on the way ends the program with its message. Start goes
 * from cvars and files through memory and network to the server and the client, and opens the
 * sockets last. Com_QuitCommand ends the two game sides first and the filesystem last;
 * Com_Teardown is the part it shares with a fatal error.
 */
#include "engine/common/frame/lifecycle.h"

#include <string>
#include <thread>

#include "abi/common/version.h"
#include "base/text/format.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/config.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/frame/journal.h"
#include "engine/common/frame/packet_routing.h"
#include "engine/common/frame/recovery.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/frame/startup_args.h"
#include "engine/common/hooks.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/module/vm.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

// The receivers are worked out for each packet, because a server can start or stop between two of
// them.
void DispatchPacket(const net_address_t& from, msg_t& packet) {
    const PacketReceivers receivers = {.serverRunning = comCvars.serverRunning->integer != 0,
                                       .clientExists = Com_Client().Exists()};
    if (Com_PacketReceiver(MSG_Bytes(packet), receivers) == kServerSide) {
        Com_Server().PacketEvent(from, packet);
    } else {
        Com_Client().PacketEvent(from, packet);
    }
}

struct ZoneTagName {
    ZoneTag tag;
    const char* name;
};

constexpr ZoneTagName kZoneTagNames[] = {{kZoneGeneral, "general"},
                                         {kZoneSmall, "small"},
                                         {kZoneBotLibrary, "botlib"},
                                         {kZoneServerClients, "clients"},
                                         {kZoneRenderer, "renderer"}};

/// Byte counts by tag, so that a soak can see which owner grows.
void MemoryInfoCommand() {
    constexpr int kKilobyte = 1024;
    Com_ConsolePrintf("hunk: %i of %zu KB free\nzone: %zu KB free\nzone bytes in use:", Hunk_FreeSpace() / kKilobyte,
                      Hunk_TotalSize() / kKilobyte, Z_AvailableMemory() / kKilobyte);
    for (const ZoneTagName& entry : kZoneTagNames) Com_ConsolePrintf(" %s %zu", entry.name, Z_BytesInUse(entry.tag));
    Com_ConsolePrintf("\n");
}

constexpr CommandSpec kCommands[] = {{"quit", Com_QuitCommand}, {"meminfo", MemoryInfoCommand}};

/// The command line is applied twice: so that the filesystem can be told where to look, and again so that it wins
/// over the files found there.
void StartConfiguration(const char* commandLine) {
    Cvar_Init();
    // Has to come before both calls of Com_ApplyStartupSets, which read the pieces kept here.
    Com_SetStartupArgs(commandLine);
    Com_ApplyStartupSets();
    Z_InitMainZone();
    Cmd_Init();
    Com_RegisterEarlyCvars();
    Key_Init();
    FS_Startup();
    Com_StartLog();
    // The journal needs the filesystem, and has to be open before the configuration scripts run
    // for them to be part of it. A "journal" setting in those scripts therefore comes too late for
    // this start.
    Journal_Open();
    Com_ExecuteConfigChain();
    VM_Init();
    Com_ApplyStartupSets();
}

void StartCore() {
    Z_InitMainZone();
    Hunk_Init();
    Com_RegisterFrameCvars();
    Cmd_AddCommands(kCommands);
    Com_AddConfigCommands();
    Sys_RaiseTimerResolution();
    Com_DeveloperPrintf("%u processors, affinity 0x%llx\n", std::thread::hardware_concurrency(),
                        static_cast<unsigned long long>(Sys_ProcessAffinity()));
    NET_Init();
}

bool VideoExists(const char* name) { return FS_FOpenFileRead(B_FormatTemp("video/%s", name), nullptr) > 0; }

/// The logo plays at every start, and the intro follows it the first time.
void QueueIntro() {
    constexpr char kLogo[] = "ovlogo.roq";
    constexpr char kIntro[] = "intro.roq";
    if (!VideoExists(kLogo)) return;
    Cbuf_AddText(B_FormatTemp("cinematic %s\n", kLogo));
    if (Cvar_IntOf("com_introPlayed") || !VideoExists(kIntro)) return;
    Cvar_Store("com_introPlayed", "1");
    // The intro is not queued but left in "nextmap", to follow when the logo ends.
    Cvar_Store("nextmap", B_FormatTemp("cinematic %s", kIntro));
}

void Start(const char* commandLine) {
    StartConfiguration(commandLine);
    StartCore();
    Com_Server().Initialize();
    Com_Server().StartServices();
    if (!Com_IsDedicated()) Com_Client().Initialize();

    // Com_QueueStartupCommands comes first in the condition so that it runs in a dedicated server
    // too. Commands from the command line replace the logo and the intro.
    if (!Com_QueueStartupCommands() && !Com_IsDedicated()) QueueIntro();
    Com_Client().StartSubsystems();
    // What the configuration files have just set need not be written back.
    Cvar_ClearModifiedFlags(kCvarArchive | kCvarUserSetting);
    Com_ResetFrameClock();

    Sys_ShowConsole(Com_IsDedicated() ? kConsoleShown : comCvars.viewlog->integer, Com_IsDedicated());
    Com_MarkFullyInitialized();
    Com_ConsolePrintf("--- Common Initialization Complete ---\n");
    // Queued after the commands from the command line, so those run first.
    if (Com_IsDedicated()) Cbuf_AddText("vstr serverstartup\n");
    // Last, so that no packet reaches DispatchPacket before both sides are set up.
    NET_OpenSockets(DispatchPacket);
}

}  // namespace

void Com_Startup(char* commandLine) {
    Sys_ElapsedMilliseconds();
    Com_ConnectBaseHost();
    Com_SetFatalErrorHandler(Com_EndWithFatalError);
    Com_ConsolePrintf("%s %s\n", kProductVersion, kSystem.archName);

    EngineError error;
    if (!Com_CatchErrors([=] { Start(commandLine); }, error)) {
        Com_EndWithFatalError(B_FormatTemp("Error during initialization: %s", error.message));
    }
}

void Com_QuitCommand() {
    // While an error is being handled, the orderly shutdown is skipped and the process just ends.
    if (!Com_ErrorInProgress()) {
        // "quit see you" gives the reason "see you" to both sides; a bare "quit" leaves each its
        // default text.
        const std::string reason = Cmd_JoinArgsFrom(1);
        Com_StopPrintCapture();
        Com_Server().Shutdown(reason.empty() ? "Server quit" : reason.c_str());
        Com_Client().Shutdown(reason.empty() ? "Client quit" : reason.c_str(), true);
        VM_Shutdown();
        // Needs the filesystem, so it comes before FS_Shutdown, as does Com_Teardown, which closes
        // the journal's file.
        Com_SaveConfigIfChanged();
        Com_Teardown();
        FS_Shutdown();
    }
    Sys_TerminateProcess();
}

// A fatal error during start-up also comes through here, so these calls can meet services that
// were never started.
void Com_Teardown() {
    Com_Server().StopServices();
    NET_Shutdown();
    Journal_Close();
    Com_CloseLog();
}

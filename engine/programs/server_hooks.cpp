/*
 * Connects the engine's server hooks to the server and to the Steam, workshop, rotation and ZMQ
 * services. Most hooks pass straight through. Shutdown, game commands and the stopping of services
 * first check `initialized_`, which Initialize sets once the server subsystem is up and nothing
 * here clears.
 */
#include "engine/programs/server_hooks.h"

#include "engine/common/common_cvars.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/workshop.h"
#include "engine/server/server.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/rotation/rotation.h"
#include "engine/services/zmq/zmq_services.h"

namespace {

class Server final : public ServerHooks {
public:
    void Initialize() override {
        SV_InitServerSubsystem();
        initialized_ = true;
    }
    void Shutdown(const char* message) override {
        if (initialized_) SV_ShutdownWithMessage(message);
    }
    void ReleaseHunk() override { SV_ShutdownGameModule(); }
    void RunFrame(int msec, int realMsec) override { SV_RunServerFrame(msec, realMsec); }
    int MsecToNextFrame() override { return SV_MsecUntilNextFrame(); }
    int SendQueuedPackets() override { return SV_SendQueuedPackets(); }
    void PacketEvent(const net_address_t& from, msg_t& message) override { SV_PacketEvent(from, message); }
    // False before Initialize, without asking the server, so the command counts as not handled.
    bool GameCommand() override { return initialized_ && SV_GameCommand(); }

    void StartServices() override {
        // The provider is started in the mode that fits the program, dedicated or not, before the
        // game server and the workshop that follow it.
        SteamProvider_Startup(SteamProvider_ModeFor(Com_IsDedicated()));
        SV_StartSteamGameServer();
        Workshop_StartLifecycle();
        Rotation_ReloadAll();
        SV_PublishOnlineServicePolicy();
    }
    void RunServices() override {
        SteamProvider_RunCallbacks();
        Workshop_Frame();
    }
    void ModeChanged() override {
        // Same order as at the start: the provider changes its mode first, then the game server is
        // started for it.
        SteamProvider_SwitchMode(SteamProvider_ModeFor(Com_IsDedicated()));
        SV_StartSteamGameServer();
        Workshop_ResetForModeChange();
    }
    void StopServices() override {
        if (!initialized_) return;
        // The workshop stops before the Steam provider, the reverse of the order in StartServices.
        Workshop_StopLifecycle();
        SteamProvider_Shutdown();
        ZMQ_Shutdown();
    }
    void SteamCapabilitiesChanged() override { SV_PublishOnlineServicePolicy(); }
    void FileSystemRestarted() override { Rotation_ReloadAll(); }
    void CaptureConsoleOutput(const char* text) override { ZMQ_CaptureConsoleOutput(text); }
    void DrawDebugPolygons(DebugPolygonDrawer draw) override { SV_DrawBotDebugPolygons(draw); }

    int LockstepFrameMsec() override { return Lockstep_FrameMsec(); }
    int LockstepClockStart() override { return Lockstep_VirtualClockStart(); }

private:
    /// The configuration files run, and a fatal error may strike, before the server has its cvars.
    bool initialized_ = false;
};

}  // namespace

ServerHooks& SV_Hooks() {
    // Made at the first call and kept until the program ends, so the reference stays valid for
    // whoever installs it.
    static Server server;
    return server;
}

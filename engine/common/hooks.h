#pragma once

#include <string_view>

#include "abi/world/trace.h"

// Every call from the common core up into the rest of the engine. The bodies given here describe a program that
// lacks that side: the dedicated server has no client, and a unit test may have neither.

struct msg_t;
struct net_address_t;
struct SystemEvent;

/// The client, with its window, input and WebUI.
class ClientHooks {
public:
    virtual ~ClientHooks() = default;

    /// False in the dedicated program.
    virtual bool Exists() const { return false; }

    virtual void Initialize() {}
    virtual void Shutdown(const char* /*reason*/, bool /*forced*/) {}
    /// True when it restarted the filesystem, and with that the client's subsystems.
    virtual bool LeaveServer(bool /*showMainMenu*/) { return false; }
    virtual void StartSubsystems() {}
    virtual void ShutdownSubsystems() {}
    virtual void RestartSubsystems() {}
    /// Stops the client game, the user interface and cinematics: the hunk is about to be cleared.
    virtual void ReleaseHunk() {}
    /// A local server is about to load a map.
    virtual void LocalMapLoading() {}

    /// Polls the input devices, ahead of the common frame.
    virtual void RunInputFrame() {}
    virtual void PumpWindowMessages() {}
    virtual void RunWebFrame() {}
    virtual void RunFrame(int /*msec*/, int /*realMsec*/) {}
    /// Whether frames run as fast as they can, for a capture or a timed demo.
    virtual bool CaptureTimingActive() { return false; }
    virtual bool WindowIsActive() { return true; }

    /// Any event but a console line.
    virtual void InputEvent(const SystemEvent& /*event*/) {}
    virtual void PacketEvent(const net_address_t& /*from*/, msg_t& /*message*/) {}

    /// These offer the current command to a module; true when it took it.
    virtual bool ClientGameCommand() { return false; }
    virtual bool UiCommand() { return false; }
    /// Takes a command that nobody knows. False when there is no client to relay it.
    virtual bool RelayCommandToServer(const char* /*line*/) { return false; }
    /// Whether a command of a binding, given with its '+', is one of the client's buttons.
    virtual bool IsButtonCommand(std::string_view /*command*/) { return false; }

    virtual void AppendConsoleText(const char* /*text*/) {}
    virtual void PublishCvarChange(const char* /*name*/, const char* /*value*/, bool /*replicate*/) {}
    virtual void PublishBindChange(const char* /*keyName*/, const char* /*binding*/) {}
    /// The lists that the web menus show have been loaded again.
    virtual void FactoriesChanged() {}
    virtual void MapPoolChanged() {}

    /// After a crash, restores the gamma ramp and gets a full-screen window out of the way.
    virtual void RestoreDisplay() {}
    /// The main window's system handle, for dialogs to belong to; null without one.
    virtual void* NativeWindow() { return nullptr; }
};

/// The server, and the services that run beside it.
class ServerHooks {
public:
    virtual ~ServerHooks() = default;

    virtual void Initialize() {}
    virtual void Shutdown(const char* /*message*/) {}
    /// Stops the server game: the hunk is about to be cleared.
    virtual void ReleaseHunk() {}
    virtual void RunFrame(int /*msec*/, int /*realMsec*/) {}
    /// How long a dedicated server may wait before its next frame.
    virtual int MsecToNextFrame() { return 1; }
    /// Sends the fragments and download blocks that are due; returns the milliseconds until more will be.
    virtual int SendQueuedPackets() { return 1000; }
    virtual void PacketEvent(const net_address_t& /*from*/, msg_t& /*message*/) {}
    /// Offers the current command to the server game; true when it took it.
    virtual bool GameCommand() { return false; }

    /// The Steam provider, the Workshop, the rotation data and the remote console.
    virtual void StartServices() {}
    virtual void RunServices() {}
    /// "dedicated" has been switched on or off.
    virtual void ModeChanged() {}
    virtual void StopServices() {}
    virtual void FileSystemRestarted() {}
    virtual void SteamCapabilitiesChanged() {}
    virtual void CaptureConsoleOutput(const char* /*text*/) {}
    /// Hands the bot library's debug lines and polygons to the collision debug view.
    virtual void DrawDebugPolygons(DebugPolygonDrawer /*draw*/) {}

    /// The length of a frame while lockstep runs, else 0.
    virtual int LockstepFrameMsec() { return 0; }
    virtual int LockstepClockStart() { return 0; }
};

/// Null stands for the side's absence. The objects must outlive their use.
void Com_SetClientHooks(ClientHooks* hooks);
void Com_SetServerHooks(ServerHooks* hooks);

ClientHooks& Com_Client();
ServerHooks& Com_Server();

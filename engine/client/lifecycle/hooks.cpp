/*
 * Connects the engine's common code to the client through one object that implements ClientHooks.
 * Most methods pass the call straight on. Those that would act on a client that has not been
 * started check for that first or call a function that does. System events are sorted by type and
 * go to the key, text, pointer or joystick code.
 */
#include "engine/common/hooks.h"

#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/input/input.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/net/client_channel.h"
#include "engine/client/net/connect.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/common/frame/events.h"
#include "engine/platform/input/input.h"
#include "engine/platform/window/window.h"
#include "engine/webui/webui.h"

namespace {

// The two values mean different things for each type: a key and whether it is down, a pair of
// coordinates, or an axis and its position. There is no default label, so a compiler that warns
// about unhandled enumerators can point out a new type.
void DispatchInput(const SystemEvent& event) {
    switch (event.type) {
        case SE_KEY: CL_KeyEvent(event.value, event.value2 != 0, static_cast<unsigned>(event.time)); break;
        case SE_CHAR: CL_TextInputEvent(event.value); break;
        case SE_MOUSE: CL_MouseMoveEvent(event.value, event.value2); break;
        case SE_MOUSE_ABSOLUTE: CL_MenuPointerEvent(event.value, event.value2); break;
        case SE_JOYSTICK_AXIS: CL_JoystickEvent(event.value, event.value2); break;
        case SE_INPUT_RESET: CL_ClearInputState(); break;
        case SE_MOUSE_RESET: CL_ReleaseDeviceButtons(event.value); break;
        case SE_NONE:
        case SE_CONSOLE: break;
    }
}

/// The program may run as a dedicated server, in which case the client is there but has not been started.
class Client final : public ClientHooks {
public:
    bool Exists() const override { return true; }

    void Initialize() override {
        // The client is set up before the client game's cvars are registered, which happens here
        // without loading that module.
        CL_InitializeClient();
        CL_RegisterCGameCvarsEarly();
    }
    void Shutdown(const char* reason, bool forced) override { CL_Shutdown(reason, forced); }
    // Needs no check of its own: CL_LeaveServer returns false when the client is not running.
    bool LeaveServer(bool showMainMenu) override { return CL_LeaveServer(showMainMenu); }
    void StartSubsystems() override { CL_StartClientSubsystems(); }
    void ShutdownSubsystems() override {
        // A dedicated server may ask for this without ever having started the client, and then
        // there is nothing to shut down.
        if (CL_IsRunning()) CL_ShutdownSubsystems();
    }
    void RestartSubsystems() override {
        if (CL_IsRunning()) CL_RestartClientSubsystems();
    }
    void ReleaseHunk() override {
        // Both modules are unloaded before the cinematics are stopped, whether or not the client
        // is running.
        CL_UnloadCGame();
        CL_UnloadUI();
        CIN_StopAllCinematics();
    }
    void LocalMapLoading() override { CL_StartLocalConnect(); }

    void RunInputFrame() override { IN_RunFrame(); }
    void PumpWindowMessages() override { WIN_PumpMessages(); }
    void RunWebFrame() override { CL_WebHost_Frame(); }
    // Passed on without a check, because CL_RunClientFrame does some download work before it tests
    // whether the client runs.
    void RunFrame(int msec, int realMsec) override { CL_RunClientFrame(msec, realMsec); }
    bool CaptureTimingActive() override { return CL_CaptureTimingActive(); }
    bool WindowIsActive() override { return WIN_IsActive(); }

    void InputEvent(const SystemEvent& event) override {
        // Input that arrives while the client is not running is dropped, not kept for later.
        // Packets are treated the same way below.
        if (CL_IsRunning()) DispatchInput(event);
    }
    void PacketEvent(const net_address_t& from, msg_t& message) override {
        if (CL_IsRunning()) CL_HandlePacket(from, message);
    }

    bool ClientGameCommand() override { return CL_ForwardCommandToCGame(); }
    bool UiCommand() override { return CL_ForwardCommandToUI(); }
    bool RelayCommandToServer(const char* line) override {
        // False tells the caller that nobody took the line. True means that it was handed on, not
        // that the server accepted it.
        if (!CL_IsRunning()) return false;
        CL_RelayCommandToServer(line);
        return true;
    }
    bool IsButtonCommand(std::string_view command) override { return CL_IsButtonCommand(command); }

    void AppendConsoleText(const char* text) override { Con_AppendText(text); }
    void PublishCvarChange(const char* name, const char* value, bool replicate) override {
        CL_WebHost_PublishCvarChange(name, value, replicate);
    }
    void PublishBindChange(const char* keyName, const char* binding) override {
        CL_WebHost_PublishBindChanged(keyName, binding);
    }

    void FactoriesChanged() override { CL_WebHost_InvalidateFactories(); }
    void MapPoolChanged() override { CL_WebHost_InvalidateMaps(); }

    void RestoreDisplay() override { WIN_RestoreDisplay(); }
    void* NativeWindow() override { return WIN_NativeWindow(); }
};

}  // namespace

ClientHooks& CL_Hooks() {
    // Built on the first call, so it does not depend on the order in which other static objects
    // are set up. Later calls return the same object, and callers may keep the reference.
    static Client client;
    return client;
}

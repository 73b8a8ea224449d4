/*
 * Plays the script's clients inside the server. Connecting opens a driven slot for each
 * declaration and lets the game admit or refuse it; after that each run builds a usercmd from the
 * client's current input and delivers it directly. One list holds the state of the clients, and
 * the queries by slot at the end search it to answer with the address and ping that the script
 * gave. A client counts only while its `inGame` flag is set and the server still drives its slot.
 */
#include "engine/services/lockstep/scripted_clients.h"

#include <cmath>

#include "engine/common/print.h"
#include "engine/server/level_view.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"

namespace {

constexpr double kDegreesPerTurn = 360;
constexpr double kAngleUnitsPerTurn = 65536;

// Holds pointers to the declarations, so the script must stay in place for as long as this list is
// used.
std::vector<ScriptedClientState> scriptedClients;

const ScriptClient* DeclarationOf(int slot) {
    if (!SV_IsDrivenClient(slot)) return nullptr;
    // The slot number alone is not enough: a client that has left keeps its old number, which
    // another may use by now.
    for (const ScriptedClientState& scripted : scriptedClients) {
        if (scripted.inGame && scripted.slot == slot) return scripted.declaration;
    }
    return nullptr;
}

void Lockstep_ConnectScriptedClient(ScriptedClientState& scripted) {
    scripted.slot = SV_OpenDrivenClient(scripted.declaration->userinfo);
    if (scripted.slot < 0) {
        Lockstep_Fail("no free client slot for scripted client '%s' (sv_maxclients %zu)", scripted.Identifier(),
                      SV_ClientSlotCount());
    }
    // From here on the server asks for the address that the script gives the client.
    scripted.inGame = true;
    if (const char* refusal = SV_AdmitDrivenClient(scripted.slot)) {
        // Copied before the slot is freed, so the message does not depend on what freeing does to
        // the refusal's text.
        const std::string reason = *refusal ? refusal : "(no reason)";
        scripted.inGame = false;
        SV_FreeClientSlot(scripted.slot);
        Lockstep_Fail("the game rejected scripted client '%s': %s", scripted.Identifier(), reason.c_str());
    }
    Com_ConsolePrintf("sv_lockstep: scripted client '%s' connected in slot %d\n", scripted.Identifier(), scripted.slot);
}

// Maps a turn to 65536 units and wraps: 90 degrees give 16384, -90 give -16384 and so 49152, and
// 360 give 0. The step through a signed integer is what makes the wrap of negative angles well
// defined.
int32_t AngleUnits(double degrees) {
    return static_cast<uint16_t>(static_cast<int64_t>(degrees * kAngleUnitsPerTurn / kDegreesPerTurn));
}

// Movement counts as pressing, turning does not. An `anykey` of 0 keeps the bit from being added
// but does not clear it from `buttons`.
int ButtonsOf(const ScriptedInput& input) {
    const bool pressed = input.buttons || input.forward || input.right || input.up;
    const bool anyKey = input.anykey == ScriptedInput::kAuto ? pressed : input.anykey != 0;
    return anyKey ? input.buttons | kButtonAnyKey : input.buttons;
}

// The weapon in hand is read from the game's record only for an active client; before that it is
// 0.
int WeaponOf(const ScriptedClientState& scripted, ServerClientState state) {
    if (scripted.input.weapon != ScriptedInput::kAuto) return scripted.input.weapon;
    const bool playing = state == kSlotActive && SV_GameRecordsExist();
    return playing ? SV_GameClientByNumber(scripted.slot).weapon : 0;
}

usercmd BuildCommand(const ScriptedClientState& scripted, ServerClientState state) {
    const ScriptedInput& input = scripted.input;
    return {
        .serverTime = SV_GameTime() - input.delay,
        .angles = {AngleUnits(input.pitch), AngleUnits(input.yaw), AngleUnits(input.roll)},
        .buttons = ButtonsOf(input),
        .weapon = static_cast<uint8_t>(WeaponOf(scripted, state)),
        .weaponPrimary = static_cast<uint8_t>(input.weaponprimary),
        .fov = static_cast<uint8_t>(input.fov),
        .forwardmove = static_cast<int8_t>(input.forward),
        .rightmove = static_cast<int8_t>(input.right),
        .upmove = static_cast<int8_t>(input.up),
    };
}

// The remainder keeps its sign: 350 + 20 gives 10, and -350 - 20 gives -10. Without a change the
// angle stays exactly as the script set it, even at 720.
void Turn(double& angle, double change) {
    if (change != 0) angle = std::fmod(angle + change, kDegreesPerTurn);
}

}  // namespace

void Lockstep_ConnectScriptedClients(std::span<const ScriptClient> declarations) {
    // The list is completed before the first client connects, because connecting keeps a reference
    // into it, which growth could invalidate.
    for (const ScriptClient& declaration : declarations) scriptedClients.push_back({&declaration});
    for (ScriptedClientState& scripted : scriptedClients) Lockstep_ConnectScriptedClient(scripted);
}

std::span<ScriptedClientState> Lockstep_ScriptedClients() { return scriptedClients; }

ServerClientState Lockstep_ScriptedSlotState(const ScriptedClientState& scripted) {
    if (!scripted.inGame || !SV_IsDrivenClient(scripted.slot)) return kSlotFree;
    return SV_ClientSlotState(scripted.slot);
}

void Lockstep_RunScriptedClient(ScriptedClientState& scripted) {
    // A client that gets no command in this frame must not show that of an earlier one.
    scripted.command.reset();
    const ServerClientState state = Lockstep_ScriptedSlotState(scripted);
    // Noticed once: clearing the flag keeps the message from repeating and the client from coming
    // back.
    if (state == kSlotFree && scripted.inGame) {
        Com_ConsolePrintf("sv_lockstep: scripted client '%s' left slot %d\n", scripted.Identifier(), scripted.slot);
        scripted.inGame = false;
    }

    ScriptedInput& input = scripted.input;
    if (state != kSlotFree && state != kSlotZombie) {
        scripted.command = BuildCommand(scripted, state);
        SV_DeliverDrivenUsercmd(scripted.slot, *scripted.command);
    }
    // Turning comes after the command is built, so a yaw of 10 with a step of 5 sends 10, 15, 20.
    // It goes on in frames without a command too.
    Turn(input.pitch, input.dpitch);
    Turn(input.yaw, input.dyaw);
    Turn(input.roll, input.droll);
}

void Lockstep_AcknowledgeScriptedClients() {
    for (const ScriptedClientState& scripted : scriptedClients) {
        if (Lockstep_ScriptedSlotState(scripted) >= kSlotConnected) SV_AcknowledgeServerCommands(scripted.slot);
    }
}

bool Lockstep_IsScriptedClient(int slot) { return DeclarationOf(slot); }

// Null for a slot that is not a scripted client's. The text belongs to the declaration.
const char* Lockstep_ScriptedClientIp(int slot) {
    const ScriptClient* declaration = DeclarationOf(slot);
    return declaration ? declaration->address.c_str() : nullptr;
}

// Leaves `ping` untouched when the slot is not a scripted client's.
bool Lockstep_ScriptedClientPing(int slot, int& ping) {
    const ScriptClient* declaration = DeclarationOf(slot);
    if (declaration) ping = declaration->ping;
    return declaration;
}

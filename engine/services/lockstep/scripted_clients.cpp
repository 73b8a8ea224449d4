#include "engine/services/lockstep/scripted_clients.h"

#include <algorithm>
#include <cmath>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/game/game_module.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"

namespace {

constexpr double kDegreesPerTurn = 360;
constexpr double kAngleUnitsPerTurn = 65536;

std::vector<ScriptedClientState> scriptedClients;

bool HasNoAddress(const ServerClient& client) { return client.channel.remoteAddress.type == kAddressNone; }

const ScriptClient* DeclarationOf(const ServerClient& client) {
    if (!HasNoAddress(client)) return nullptr;
    for (const ScriptedClientState& scripted : scriptedClients) {
        if (scripted.inGame && scripted.slot == SV_ClientNumber(client)) return scripted.declaration;
    }
    return nullptr;
}

void Lockstep_ConnectScriptedClient(ScriptedClientState& scripted) {
    const auto freeSlot = std::ranges::find(server.clients, kSlotFree, &ServerClient::state);
    if (freeSlot == server.clients.end()) {
        Lockstep_Fail("no free client slot for scripted client '%s' (sv_maxclients %zu)", scripted.Identifier(),
                      server.clients.size());
    }
    ServerClient& client = *freeSlot;
    scripted.slot = SV_ClientNumber(client);
    SV_ClearClient(client);
    Netchan_Setup(kServerSide, client.channel, net_address_t{}, /*qport=*/scripted.slot + 1, /*challenge=*/0,
                  kFlavourRetail);
    B_strncpyz(client.userinfo, scripted.declaration->userinfo);
    scripted.inGame = true;
    SV_AssignAnonymousPlatformId(client);
    SV_ApplyClientUserinfo(client, /*updateIdentity=*/true, /*runFilter=*/false);

    if (const char* refusal = SV_OfferClientToGame(client, /*firstTime=*/true)) {
        const std::string reason = *refusal ? refusal : "(no reason)";
        scripted.inGame = false;
        SV_ClearClient(client);
        Lockstep_Fail("the game rejected scripted client '%s': %s", scripted.Identifier(), reason.c_str());
    }
    SV_MarkClientConnected(client);
    client.awaitingFirstMessage = false;
    Com_ConsolePrintf("sv_lockstep: scripted client '%s' connected in slot %d\n", scripted.Identifier(), scripted.slot);
}

int32_t AngleUnits(double degrees) {
    return static_cast<uint16_t>(static_cast<int64_t>(degrees * kAngleUnitsPerTurn / kDegreesPerTurn));
}

int ButtonsOf(const ScriptedInput& input) {
    const bool pressed = input.buttons || input.forward || input.right || input.up;
    const bool anyKey = input.anykey == ScriptedInput::kAuto ? pressed : input.anykey != 0;
    return anyKey ? input.buttons | kButtonAnyKey : input.buttons;
}

int WeaponOf(const ScriptedInput& input, const ServerClient& client) {
    if (input.weapon != ScriptedInput::kAuto) return input.weapon;
    const bool playing = client.state == kSlotActive && SV_GameRecordsExist();
    return playing ? SV_GameClientByNumber(SV_ClientNumber(client)).weapon : 0;
}

usercmd BuildCommand(const ScriptedInput& input, const ServerClient& client) {
    return {
        .serverTime = server.gameTime - input.delay,
        .angles = {AngleUnits(input.pitch), AngleUnits(input.yaw), AngleUnits(input.roll)},
        .buttons = ButtonsOf(input),
        .weapon = static_cast<uint8_t>(WeaponOf(input, client)),
        .weaponPrimary = static_cast<uint8_t>(input.weaponprimary),
        .fov = static_cast<uint8_t>(input.fov),
        .forwardmove = static_cast<int8_t>(input.forward),
        .rightmove = static_cast<int8_t>(input.right),
        .upmove = static_cast<int8_t>(input.up),
    };
}

void Deliver(ServerClient& client, const usercmd& command) {
    client.lastPacketTime = server.realTime;
    if (client.state == kSlotConnected) {
        SV_PrimeClient(client);
        client.pure = true;
    }
    if (client.state == kSlotPrimed) {
        SV_ActivateClient(client, &command);
    } else {
        SV_ApplyUsercmd(client, command);
    }
}

void Turn(double& angle, double change) {
    if (change != 0) angle = std::fmod(angle + change, kDegreesPerTurn);
}

}  // namespace

void Lockstep_ConnectScriptedClients(std::span<const ScriptClient> declarations) {
    for (const ScriptClient& declaration : declarations) scriptedClients.push_back({&declaration});
    for (ScriptedClientState& scripted : scriptedClients) Lockstep_ConnectScriptedClient(scripted);
}

std::span<ScriptedClientState> Lockstep_ScriptedClients() { return scriptedClients; }

ServerClient* Lockstep_ScriptedClientRecord(const ScriptedClientState& scripted) {
    ServerClient* client = scripted.inGame ? SV_FindClient(scripted.slot) : nullptr;
    return client && client->state != kSlotFree && HasNoAddress(*client) ? client : nullptr;
}

void Lockstep_RunScriptedClient(ScriptedClientState& scripted) {
    scripted.command.reset();
    ServerClient* client = Lockstep_ScriptedClientRecord(scripted);
    if (!client && scripted.inGame) {
        Com_ConsolePrintf("sv_lockstep: scripted client '%s' left slot %d\n", scripted.Identifier(), scripted.slot);
        scripted.inGame = false;
    }

    ScriptedInput& input = scripted.input;
    if (client && client->state != kSlotZombie) {
        scripted.command = BuildCommand(input, *client);
        Deliver(*client, *scripted.command);
    }
    Turn(input.pitch, input.dpitch);
    Turn(input.yaw, input.dyaw);
    Turn(input.roll, input.droll);
}

void Lockstep_AcknowledgeScriptedClients() {
    for (const ScriptedClientState& scripted : scriptedClients) {
        ServerClient* client = Lockstep_ScriptedClientRecord(scripted);
        if (client && client->state >= kSlotConnected) client->commands.AcknowledgeAll();
    }
}

bool Lockstep_IsScriptedClient(const ServerClient& client) { return DeclarationOf(client); }

const char* Lockstep_ScriptedClientIp(const ServerClient& client) {
    const ScriptClient* declaration = DeclarationOf(client);
    return declaration ? declaration->address.c_str() : nullptr;
}

bool Lockstep_ScriptedClientPing(const ServerClient& client, int& ping) {
    const ScriptClient* declaration = DeclarationOf(client);
    if (declaration) ping = declaration->ping;
    return declaration;
}

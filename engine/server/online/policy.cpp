/*
 * Decides whether the server may use Steam, shows the state of its online services in cvars, and
 * offers console commands for Workshop items. SV_InitOnlineServices sets all this up and
 * subscribes ObserveProvider, which passes Steam's ticket verdicts to the account checks and its
 * session requests to the peer traffic. The capabilities are looked up anew on each question, and
 * the two service cvars are rewritten whenever the policy is published.
 */
#include "engine/server/online/policy.h"

#include "base/text/numbers.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/workshop.h"
#include "engine/server/cvars.h"
#include "engine/server/online/accounts.h"
#include "engine/server/online/peer_traffic.h"
#include "engine/server/server.h"

namespace {

constexpr int kPublicDedicated = 2;

CvarRecord* servicesMode;
CvarRecord* servicesPolicy;

// Registration fills the two pointers, which SV_PrintStatsRefusal reads, so it must not be called
// before SV_InitOnlineServices. The third cvar needs no pointer because it is stored by name.
constexpr CvarSpec kCvars[] = {
    {&servicesMode, "sv_onlineServicesMode", "", kCvarReadOnly, "Who provides the server's online services."},
    {&servicesPolicy, "sv_onlineServicesPolicy", "", kCvarReadOnly, "On what terms they are provided."},
    {nullptr, "sv_steamServerState", "inactive", kCvarReadOnly, "How the server stands with Steam."},
};

void RequestWorkshopItem(bool (*request)(uint64_t item), const char* verb) {
    // A wrong number of arguments, text that is no number and the number 0 all end up as 0, so one
    // test covers them and prints the usage.
    const uint64_t item = Cmd_CountArgs() == 2 ? B_ParseUInt64(Cmd_ArgText(1)).value_or(0) : 0;
    if (item == 0) return Com_ConsolePrintf("usage: %s <workshop item id>\n", Cmd_ArgText(0));
    if (!request(item))
        Com_ConsolePrintf("^3Unable to %s Workshop item %llu.\n", verb, static_cast<unsigned long long>(item));
}

constexpr CommandSpec kCommands[] = {
    {"steam_downloadugc", [] { RequestWorkshopItem(Workshop_DownloadUgc_f, "download"); }},
    {"steam_subscribeugc", [] { RequestWorkshopItem(Workshop_SubscribeUgc_f, "subscribe to"); }},
    {"steam_unsubscribeugc", [] { RequestWorkshopItem(Workshop_UnsubscribeUgc_f, "unsubscribe from"); }},
};

void ObserveProvider(const ZarnSteamEvent& event, void*) {
    if (event.type == ZARN_STEAM_EVENT_AUTH_TICKET) SV_NoteAccountVerdict(event.id1, event.result == ZARN_STEAM_OK);
    // The event's value tells which side the request is meant for; those that are not for the game
    // server are ignored here.
    if (event.type == ZARN_STEAM_EVENT_P2P_SESSION_REQUEST && event.value == kSteamP2PGameServer)
        SV_ConsiderPeer(event.id1);
}

}  // namespace

void SV_InitOnlineServices() {
    Cvar_RegisterAll(kCvars);
    Cmd_AddCommands(kCommands);
    SteamProvider_AddObserver(ObserveProvider, nullptr);
    SV_PublishOnlineServicePolicy();
}

void SV_PublishOnlineServicePolicy() {
    const bool available = SteamProvider_Capabilities() & ZARN_STEAM_CAP_GAME_SERVER;
    Cvar_Store("sv_onlineServicesMode", available ? "Zarn-Steam" : "Unavailable");
    Cvar_Store("sv_onlineServicesPolicy", available ? "explicit-external-provider" : "compatibility-unavailable");
}

bool SV_MayUseSteamGameServer() {
    // Either setting is enough: type 0 with dedicated 1 keeps the server off Steam, while type 0
    // with dedicated 2 or type 1 without dedicated asks for it.
    const bool wanted = svCvars.serverType->integer > 0 || comCvars.dedicated->integer == kPublicDedicated;
    return wanted && SteamProvider_HasCapabilities(ZARN_STEAM_CAP_GAME_SERVER);
}

void SV_PrintStatsRefusal(const char* operation, const char* reason) {
    Com_ConsolePrintf("Server stats %s via %s [%s]: %s\n", operation, servicesMode->text, servicesPolicy->text, reason);
}

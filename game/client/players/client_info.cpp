// A client's record. Loading a model stalls the game, so it is shared or put off where that is possible.

#include "game/client/players/client_info.h"

#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/model_choice.h"
#include "game/client/players/model_files.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// With fewer bytes free no further model is loaded.
constexpr int kLeastFreeMemory = 4000000;

// The values are those of cg_deferPlayers. With any other setting nobody is deferred by choice,
// only for lack of memory.
enum DeferSetting { kDeferSpectators = 1, kDeferEverybody };

struct NumberKey {
    const char* key;
    int ClientInfo::*field;
};

constexpr NumberKey kNumberKeys[] = {
    {"t", &ClientInfo::team},     {"skill", &ClientInfo::skill}, {"hc", &ClientInfo::handicap},
    {"w", &ClientInfo::wins},     {"l", &ClientInfo::losses},    {"so", &ClientInfo::queueValue},
    {"pq", &ClientInfo::pqValue}, {"tt", &ClientInfo::task},     {"tl", &ClientInfo::leader},
};

bool MemoryIsLow() { return CG_SysHunkMemoryLeft() < kLeastFreeMemory; }

// Both arguments are usually whole ClientInfo records, but only their PlayerModel part is copied.
// The name, team, chosen looks and `deferred` of the receiver stay its own.
void CG_ShareClientModel(const PlayerModel& from, PlayerModel& to) { to = from; }

// The team counts in a team game because the skin files are picked by team, so equal names can
// still mean different skins.
bool SameSkin(const ClientInfo& a, const ClientInfo& b) {
    return B_SameTextNoCase(a.chosenSkin, b.chosenSkin) && (!CG_IsTeamGame() || a.team == b.team);
}

bool SameBody(const ClientInfo& a, const ClientInfo& b) {
    return SameSkin(a, b) && B_SameTextNoCase(a.chosenModel, b.chosenModel);
}

bool SameLooks(const ClientInfo& a, const ClientInfo& b) {
    return SameBody(a, b) && B_SameTextNoCase(a.chosenHeadModel, b.chosenHeadModel) &&
           B_SameTextNoCase(a.chosenHeadSkin, b.chosenHeadSkin);
}

/// The first client that has its own model and is alike in that way.
const ClientInfo* FindLoaded(const ClientInfo& info, bool (*alike)(const ClientInfo&, const ClientInfo&)) {
    // The slot being updated still holds its old record here, so a client who changes only their
    // name finds their own model again and loads nothing.
    for (const ClientInfo& other : cgs.clients) {
        if (other.valid && !other.deferred && alike(info, other)) return &other;
    }
    return nullptr;
}

/// In a team game nobody is ever shown in the wrong team's skin.
const ClientInfo* FindLender(const ClientInfo& info) {
    // Null here makes the caller load the model at once. Without teams any valid client will do,
    // even one whose own model is borrowed.
    if (CG_IsTeamGame()) return FindLoaded(info, SameSkin);
    for (const ClientInfo& other : cgs.clients) {
        if (other.valid) return &other;
    }
    CG_ConsolePrintf("CG_SetDeferredClientInfo: no valid clients!\n");
    return nullptr;
}

void CG_SetDeferredClientInfo(int clientNum, ClientInfo& info) {
    // A body that is already in memory costs little to load.
    const ClientInfo* lender = FindLoaded(info, SameBody) ? nullptr : FindLender(info);
    // CG_LoadClientMedia clears `deferred` itself, so the flag is set only on the borrowing path.
    if (!lender) return CG_LoadClientMedia(clientNum, info);
    CG_ShareClientModel(*lender, info);
    info.deferred = true;
}

bool WantsDeferral(const ClientInfo& info) {
    if (cg_deferPlayers.integer == kDeferEverybody) return true;
    return cg_deferPlayers.integer == kDeferSpectators && info.team == kTeamSpectator &&
           CG_CurrentViewer().team != kTeamSpectator;
}

// Tries the cheapest way first: an exact twin's model, then loading, then borrowing. The looks
// must have been chosen before, since twins are found by them.
void ProvideModel(int clientNum, ClientInfo& info) {
    if (const ClientInfo* twin = FindLoaded(info, SameLooks)) return CG_ShareClientModel(*twin, info);
    const bool lowMemory = MemoryIsLow();
    // When deferral is wanted, only a build script or the loading screen brings the model in now,
    // whatever memory is left. Otherwise free memory decides.
    const bool loadNow = WantsDeferral(info) ? com_buildScript.integer || cg.loading : !lowMemory;
    if (loadNow) return CG_LoadClientMedia(clientNum, info);

    CG_SetDeferredClientInfo(clientNum, info);
    if (!lowMemory) return;
    CG_ConsolePrintf("Memory is low. Using deferred model.\n");
    // With the flag cleared, CG_LoadDeferredClients passes this client over, and the borrowed
    // model stays.
    info.deferred = false;
}

}  // namespace

// Builds a fresh record and replaces the slot with it, so scores, health and effect times start
// from zero again. An empty string frees the slot.
void CG_UpdateClientInfo(int clientNum) {
    const std::string_view text = CG_PlayerConfigString(clientNum);
    ClientInfo info{};
    if (!text.empty()) {
        B_strncpyz(info.name, Info_Find(text, "n"));
        info.steamId = B_ParseUInt64(Info_Find(text, "st")).value_or(0);
        for (const NumberKey& number : kNumberKeys) info.*number.field = Info_IntForKey(text, number.key);
        // The team is settled before the looks and the model, because both depend on it.
        if (info.team < kTeamFree || info.team > kTeamCount) info.team = kTeamSpectator;
        CG_ChooseClientLooks(info, clientNum, text);
        ProvideModel(clientNum, info);
        info.valid = true;
    }
    cgs.clients[clientNum] = info;
}

void CG_LoadDeferredClients() {
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        ClientInfo& info = cgs.clients[clientNum];
        if (!info.valid || !info.deferred) continue;
        if (MemoryIsLow()) {
            CG_ConsolePrintf("Memory is low.  Using deferred model.\n");
            // Gives up on the right model, so that later calls don't try this client again.
            info.deferred = false;
        } else {
            CG_LoadClientMedia(clientNum, info);
        }
    }
}

SoundHandle CG_ClientSound(int clientNum, const char* name) {
    if (name[0] != '*') return CG_SysRegisterSound(name);
    // Sounds from something that isn't a client use slot 0's voice.
    const ClientInfo& info = cgs.clients[IsClientNumber(clientNum) ? clientNum : 0];
    for (size_t i = 0; i < info.sounds.size(); ++i) {
        if (B_SameText(name, kCustomSoundNames[i])) return info.sounds[i];
    }
    // The name must match an entry of kCustomSoundNames exactly, asterisk included.
    CG_Abort("Unknown custom sound: %s", name);
}

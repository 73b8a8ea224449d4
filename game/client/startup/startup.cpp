/*
 * Brings the client game up for a level. CG_InitClientGame empties the state left by an earlier
 * start, registers settings, HUD and fonts, copies the engine's game state, and then loads the
 * media in named stages. The steps share cg and cgs, and later ones read what earlier ones stored
 * there, so their order matters. Client records are filled from the configstrings, and the
 * spectator line is built from those records. Until cg.ready is set near the end, a frame shows
 * only the loading screen.
 */
#include "game/client/startup/startup.h"

#include <algorithm>

#include "abi/client/client_state.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/commands/server_commands.h"
#include "game/client/commands/server_info.h"
#include "game/client/effects/local_entity.h"
#include "game/client/effects/marks.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/motion.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/extension_handshake.h"
#include "game/client/overlays/damage_plums.h"
#include "game/client/overlays/frag_feed.h"
#include "game/client/overlays/markers.h"
#include "game/client/overlays/race.h"
#include "game/client/players/players.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/hud_menus.h"
#include "game/client/startup/level_media.h"
#include "game/client/view/angle_filter.h"
#include "game/client/view/test_model.h"
#include "game/client/weapons/weapon_media.h"

namespace {

/// A module may be started again without having been unloaded.
void ForgetPreviousLevel() {
    // Goes first because it rebuilds cg and cgs whole. The weapon and the flag statuses set at the
    // end of this function would be wiped if they came before it.
    CG_ClearState();
    CG_ClearWeaponMedia();
    CG_ForgetGunPartPlaces();
    CG_ResetPrediction();
    CG_ResetProjectileNudge();
    CG_ResetAngleFilter();
    CG_ResetAnnouncer();
    CG_ResetServerCommands();
    CG_ResetRace();
    CG_ClearMarkers();
    CG_ClearFragFeed();
    CG_ClearDamagePlums();
    CG_ClearTestModel();
    cg.selectedWeapon = kWeaponMachineGun;
    cgs.flagStatus.fill(-1);
}

void ReadGameState() {
    // The copy has to precede the rest, since CG_ConfigString reads from cgs.gameState. The
    // version is compared next, so a mismatched server is dropped before its other strings are
    // interpreted.
    CG_SysCopyGameState(cgs.gameState);
    const char* version = CG_ConfigString(kConfigGameVersion);
    if (!B_SameText(version, kGameName)) CG_Abort("Client/Server game mismatch: %s/%s", kGameName, version);
    cgs.levelStartTime = CG_ConfigInt(kConfigLevelStartTime);
    CG_ReadServerInfo();
    CG_ReadMovementSettings();
    CG_ParseGameFlags();
    CG_ResetClientExtensions();
}

void LoadClient(int clientNum) {
    CG_RegisterPlayerIcon(clientNum);
    CG_UpdateClientInfo(clientNum);
}

/// The local player comes first, because how the others look depends on its team.
void LoadClients() {
    LoadClient(cg.clientNum);
    for (int clientNum = 0; clientNum < kMaxClients; ++clientNum) {
        // The local player was loaded above and is skipped here; the other slots count only if
        // their configstring is not empty.
        if (clientNum != cg.clientNum && CG_PlayerConfigString(clientNum)[0]) LoadClient(clientNum);
    }
    // Reads names and teams out of cgs.clients, so it must wait until the records are filled.
    CG_BuildSpectatorList();
}

// The name is set before the work starts, so a slow load stands under its own name, and the stage
// is counted only once the load has returned.
void RunLoadingStage(const char* name, void (*load)()) {
    CG_SetLoadingText(name);
    load();
    CG_AdvanceLoadingStage();
}

void LoadLevel() {
    RunLoadingStage("collision map", [] { CG_SysLoadCollisionMap(cgs.mapPath); });
    cg.loading = true;
    RunLoadingStage("sounds", CG_RegisterSoundMedia);
    RunLoadingStage("graphics", CG_RegisterGraphicMedia);
    RunLoadingStage("clients", LoadClients);
    // The team list of the new level is not the old one.
    CG_SysSetCvar("cg_currentSelectedPlayer", "0");
    CG_LoadHudMenus();
    cg.loading = false;
}

}  // namespace

void CG_InitClientGame(int serverMessageNumber, int serverCommandSequence, int clientNum) {
    ForgetPreviousLevel();
    // Checked before it is stored, because cg.clientNum is used as a client index and promised to
    // be in range.
    if (!IsClientNumber(clientNum)) CG_Abort("CG_InitClientGame: bad client number %i", clientNum);
    cg.clientNum = clientNum;
    // Both counters start from the caller's numbers, so whatever came up to them counts as already
    // asked for or run. Clearing the state after this point would lose them.
    cgs.processedSnapshotNum = serverMessageNumber;
    cgs.serverCommandSequence = serverCommandSequence;

    CG_RegisterBaseMedia();
    CG_RegisterSettings();
    CG_DeclareCommands();
    CG_InitHud();
    // The virtual screen is computed from this copy's width and height, so it cannot be placed
    // earlier.
    CG_SysCopyGLConfig(&cgs.glConfig);
    cgs.screen = CG_PlaceVirtualScreen(cgs.glConfig.videoWidth, cgs.glConfig.videoHeight);
    CG_LoadBuiltinFonts();
    ReadGameState();
    LoadLevel();

    CG_InitLocalEntityPool();
    CG_ResetMarkPool();
    CG_StartLevelMusic();
    CG_AdvanceLoadingStage();
    CG_SetLoadingText("");
    CG_SysClearLoopSounds(true);
    cg.scoreboard.shown = true;
    cg.scoreboard.atLevelStart = true;
    cg.ready = true;
}

void CG_ShutdownClientGame() { CG_ClearClientExtensions(); }

void CG_RefreshAllClientInfo() {
    for (int clientNum = 0; clientNum < kMaxClients; ++clientNum) {
        if (CG_PlayerConfigString(clientNum)[0]) CG_UpdateClientInfo(clientNum);
    }
}

// Puts five spaces after each name, so spectators "abc" and "de" give a text of 15 characters.
// Scrolling restarts only when the length changes; swapping a name for one just as long leaves the
// scroll position alone.
void CG_BuildSpectatorList() {
    SpectatorList& list = cg.spectators;
    list.text[0] = '\0';
    for (const ClientInfo& client : cgs.clients) {
        if (client.valid && client.team == kTeamSpectator) B_AppendFormat(list.text, "%s     ", client.name);
    }
    const int length = static_cast<int>(std::string_view(list.text).size());
    if (length == list.length) return;
    list.length = length;
    list.scroll = -1;
}

#pragma once

#include <span>

#include "abi/client/game_state.h"
#include "abi/client/module_display.h"
#include "abi/client/snapshot.h"
#include "abi/game/configstrings.h"
#include "abi/game/game_type.h"
#include "abi/game/weapons.h"
#include "game/client/commands/server_settings.h"
#include "game/client/events/event_state.h"
#include "game/client/hud/hud_state.h"
#include "game/client/players/client_info.h"
#include "game/client/prediction/prediction_state.h"
#include "game/client/state/client_entity.h"
#include "game/client/state/media.h"
#include "game/client/view/view_state.h"
#include "game/shared/match_flags.h"

// The client game's two big records. Each is built from small ones that belong to one folder, and is read flat:
// `cg.time`, `cg.predicted`, `cgs.gameType`. Times are in ms on the server's clock.

using SnapshotRecord = CGameSnapshot;

inline std::span<const entityState> CG_EntitiesOf(const SnapshotRecord& snapshot) {
    return {snapshot.entities, static_cast<size_t>(snapshot.entityCount)};
}

/// Where the frame stands between the snapshots.
struct Timeline {
    int time;           ///< What this frame shows.
    int oldTime;        ///< What the previous frame showed.
    int frameDuration;  ///< Never negative.
    /// This view is the second of a stereo pair: it shows the first one's moment again, so nothing moves on.
    bool secondEye;
    int clientFrame;  ///< How many frames of the game have been drawn.

    int latestSnapshotNum;  ///< The newest that the engine holds.
    int latestSnapshotTime;
    /// The last snapshot at or before `time`; null until the first arrives. Its client and entity numbers are in range.
    SnapshotRecord* snap;
    SnapshotRecord* nextSnap;  ///< The one after it, or null.
    float frameInterpolation;  ///< 0 at `snap`, 1 at `nextSnap`.
    bool thisFrameTeleport;    ///< The view has jumped, and is not to be smoothed.
    bool nextFrameTeleport;    ///< It jumps between `snap` and `nextSnap`.
};

/// What changes from frame to frame.
struct CGFrameState : Timeline, PredictionState, ViewState, EventState, HudState {
    int clientNum;  ///< The local player, who may be watching another. Always in range.
    bool demoPlayback;
    bool levelShot;  ///< The server wants a picture of the level, without the HUD.
    bool loading;    ///< The level's media are being registered.
    bool ready;      ///< Start-up has ended; until then a frame shows only the loading screen.
    bool intermission;
    bool chatFieldOpen;
    int eventHandling;  ///< As the engine last set it.
    int privileges;     ///< What the server last said of the local player's rights.
};

/// How the virtual screen of 640 x 480 units lies on the real one.
struct ScreenPlacement {
    float xScale, yScale;            ///< Pixels per unit; the two are equal.
    float invScale;                  ///< At least 0.5.
    float xBias, yBias;              ///< Where the centred virtual screen begins, in pixels.
    float left, right, top, bottom;  ///< The real screen's edges, in units.
};

/// What holds for the whole level.
struct CGStaticState : ServerSettings, MatchStanding {
    GameStateRecord gameState;
    ModuleGlConfig glConfig;
    ScreenPlacement screen;

    int serverCommandSequence;  ///< Of the last command that was run.
    int processedSnapshotNum;   ///< Of the last snapshot that was asked for.
    bool localServer;

    /// By the numbers that entities carry; read them through CG_GameModel and CG_GameSound.
    std::array<ModelHandle, kMaxGameModels> gameModels;
    std::array<SoundHandle, kMaxGameSounds> gameSounds;
    int inlineModelCount;  ///< With the world, which is number 0.
    std::array<ModelHandle, kMaxGameModels> inlineModels;
    std::array<Vec3, kMaxGameModels> inlineModelCentres;

    std::array<ClientInfo, kMaxClients> clients;
    CGMedia media;
};

extern CGFrameState cg;
extern CGStaticState cgs;

/// Empties `cg`, `cgs` and the entities.
void CG_ClearState();

/// Drops the game for an index out of range.
const char* CG_ConfigString(int index);
/// The configstring as a number, read leniently.
int CG_ConfigInt(int index);
/// A client's info string; empty for a free slot, and for a number that is no client's.
const char* CG_PlayerConfigString(int clientNum);

/// These two give 0 for a number out of range.
inline ModelHandle CG_GameModel(int index) { return B_InRange(index, kMaxGameModels) ? cgs.gameModels[index] : 0; }
inline SoundHandle CG_GameSound(int index) { return B_InRange(index, kMaxGameSounds) ? cgs.gameSounds[index] : 0; }

/// Null for a free slot, and for a number that is no client's.
inline ClientInfo* CG_ValidClient(int clientNum) {
    return IsClientNumber(clientNum) && cgs.clients[clientNum].valid ? &cgs.clients[clientNum] : nullptr;
}

/// Whether the server runs with that group of settings changed.
inline bool CG_HasGameFlag(CustomSetting setting) { return cgs.gameFlags & CustomSettingBit(setting); }
inline bool CG_IsTeamGame() { return IsTeamGame(cgs.gameType); }
/// How far the scene moves on as this view is built.
inline int CG_SceneStep() { return cg.secondEye ? 0 : cg.frameDuration; }

// These need a snapshot.

/// The client whose eyes the frame is seen through.
inline int CG_ViewedClient() { return cg.snap->player.clientNum; }
/// That client's team, as the server sent it.
inline int CG_ViewedTeam() { return cg.snap->player.persistant[kPersistTeam]; }
inline bool CG_IsFollowing() { return cg.snap->player.pm_flags & kMoveFollowing; }
/// A spectator who follows nobody.
inline bool CG_IsFreeSpectator() { return (cg.snap->player.eFlags & kEntitySpectator) && !CG_IsFollowing(); }

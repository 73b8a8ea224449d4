// The icon above a player's head.

#include <algorithm>

#include "base/text/numbers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/markers.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/players/players.h"
#include "game/client/players/trimmings.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

// Picks at most one icon for a player and decides how the local viewer gets to see it.
// CG_ChoosePlayerSprite applies the cvars and works out whether the player is on the viewed team,
// SpriteOf returns the first icon whose condition holds, and CG_OverheadSprite turns that handle
// into a queued marker or a sprite in the scene. The teammate flag is computed once and handed to
// both, so the choice of icon and the way it is shown agree.
constexpr float kSpriteHeight = 48;
constexpr float kSpriteRadius = 10;
constexpr int kCarrierHitTime = 1500;
constexpr int kAnyFlag = PowerupBit(kPowerupRedFlag) | PowerupBit(kPowerupBlueFlag) | PowerupBit(kPowerupNeutralFlag);
constexpr Color kUnknownHealthColour = {1, 1, 0, 1};

struct Medal {
    EntityStateFlag flag;
    // A pointer to member lets the table be constexpr, while the handle itself is read from
    // cgs.media when it is needed.
    ShaderHandle CGMedia::*icon;
    bool betraysSurvivor;  ///< It is hidden from the infected.
};

// The order is the priority: with Impressive and Defend both set, Impressive is shown. For a
// hunted survivor the betraying entries are passed over, so the same flags give Defend.
constexpr Medal kMedals[] = {
    {kEntityAwardImpressive, &CGMedia::impressiveMedal, true}, {kEntityAwardExcellent, &CGMedia::excellentMedal, true},
    {kEntityAwardGauntlet, &CGMedia::gauntletMedal, true},     {kEntityAwardDefend, &CGMedia::defendMedal, false},
    {kEntityAwardAssist, &CGMedia::assistMedal, false},        {kEntityAwardCapture, &CGMedia::captureMedal, false},
};

/// Red, the infected, hunts blue.
bool IsInfection() { return cgs.gameType == kGameRedRover && CG_HasGameFlag(kCustomInfection); }
bool LocalPlayerIsInfected() { return IsInfection() && cgs.clients[cg.clientNum].team == kTeamRed; }

/// In the order of their importance; 0 for none.
ShaderHandle SpriteOf(const ClientEntity& entity, const ClientInfo& client, bool teammate) {
    const CGMedia& media = cgs.media;
    const entityState& state = entity.current;
    const bool alive = !(state.eFlags & kEntityDead);
    // Teammate names replace these markers: with cg_teammateNames on, neither the carrier nor the
    // friend icon is chosen below.
    const bool marked = teammate && cg_teammatePOIs.integer && !cg_teammateNames.integer;
    const bool hunted = IsInfection() && client.team == kTeamBlue && !teammate;
    const int sincePain = cg.time - entity.pose.painTime;

    if (state.eFlags & kEntityLagging) return media.disconnectedSprite;
    // Stands before the test of `marked`, so a neutral flag's carrier is shown to teammates even
    // with cg_teammatePOIs off.
    if (teammate && cgs.gameType == kGameOneFlag && CG_HasPowerup(state, kPowerupNeutralFlag)) {
        return media.neutralCarrierSprite;
    }
    if (marked && (state.powerups & kAnyFlag)) {
        return sincePain < kCarrierHitTime ? media.flagCarrierHitSprite : media.flagCarrierSprite;
    }
    if (teammate && cgs.gameType == kGameFreezeTag && CG_HasPowerup(state, kPowerupFrozen)) return media.frozenSprite;
    if ((state.eFlags & kEntityTalking) && alive && !hunted) return media.chatBalloonSprite;
    for (const Medal& medal : kMedals) {
        if ((state.eFlags & medal.flag) && !(hunted && medal.betraysSurvivor)) return media.*medal.icon;
    }
    if (client.team == kTeamBlue && LocalPlayerIsInfected()) return media.infectedMarker;
    if (marked && alive) return sincePain < cg_drawHitFriendTime.integer ? media.friendHitSprite : media.friendSprite;
    return 0;
}

Color TeammateColour(const entityState& state) {
    if (cg.predicted.pm_type & kPlayerSpectator) return kUnknownHealthColour;
    // The teammate's health is set against the maximum in the snapshot's own player state, so 50
    // with a maximum of 100 gets the colour for one half.
    return CG_RatioColour(static_cast<float>(state.health), static_cast<float>(cg.snap->player.stats[kStatMaxHealth]));
}

/// A survivor who keeps moving cannot be sensed.
Color SurvivorColour(const entityState& state) {
    const float safeSpeed = B_TextToFloat(CG_ConfigString(kConfigSurvivorMinSpeed));
    // A threshold of zero or less turns the fading off, and also keeps the division below from a
    // zero divisor.
    if (safeSpeed <= 0) return kColorWhite;
    // With a threshold of 200, a speed of 50 gives an alpha of 0.75, and 200 or more gives 0; the
    // max keeps faster players from going negative.
    return kColorWhite.WithAlpha(std::max(0.0f, 1 - Length(state.pos.trDelta) / safeSpeed));
}

void CG_OverheadSprite(const ClientEntity& entity, ShaderHandle shader, bool teammate) {
    const bool ownView = CG_IsOwnView(entity);
    if (teammate) {
        if (!ownView) CG_QueueTeammateMarker(entity.drawOrigin, TeammateColour(entity.current), shader);
    } else if (IsInfection()) {
        // In infection an opponent never gets the plain sprite of the last branch: an infected
        // local player gets a marker, and anyone else sees nothing.
        if (ownView || !LocalPlayerIsInfected()) return;
        CG_QueueTeammateMarker(entity.drawOrigin, SurvivorColour(entity.current), shader);
    } else {
        CG_SysAddEntity({.reType = kRefSprite,
                         .renderfx = ownView ? kRenderMirrorsOnly : 0,
                         .origin = entity.drawOrigin + kVecUp * kSpriteHeight,
                         .customShader = shader,
                         .shaderColor = kByteColorWhite,
                         .radius = kSpriteRadius});
    }
}

}  // namespace

void CG_ChoosePlayerSprite(const ClientEntity& entity, const ClientInfo& client) {
    if (!cg_drawSprites.integer || (entity.current.clientNum == cg.clientNum && !cg_drawSpriteSelf.integer)) return;
    const bool teammate = CG_IsTeamGame() && client.team == CG_ViewedTeam();
    // A handle of 0 draws nothing, whether no condition matched or the chosen icon has no shader;
    // a lesser icon does not step in.
    if (const ShaderHandle sprite = SpriteOf(entity, client, teammate)) CG_OverheadSprite(entity, sprite, teammate);
}

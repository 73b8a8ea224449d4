/*
 * Gathers helpers that work on one bot's state: weapon choice, set-up of the movement state, tests
 * of its condition, random roaming and the release of avoided items. They do not call one another
 * and pass results through BotState, the engine calls or their return values. The two weapon
 * helpers read the inventory that BotRefreshInventory fills, so their answers are as fresh as its
 * last run.
 */
#include "abi/game/configstrings.h"
#include "base/math/random.h"
#include "base/text/info.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

// What the nodes ask about the bot itself at every think.

namespace {

constexpr int kHazardContents = kContentsLava | kContentsSlime;
constexpr float kHazardProbeDepth = 23;
constexpr int kRoamTries = 10;
constexpr float kRoamXChance = 0.25f;
constexpr float kRoamYChance = 0.75f;
constexpr float kRoamLeast = 100;
constexpr float kRoamSpread = 800;
constexpr float kRoamHeight = 96;
constexpr float kRoamShortest = 200;
constexpr float kRoamPullBack = 40;
constexpr float kRoamDrop = 800;

struct ActivateWeapon {
    int weapon;
    int weaponSlot;
    int ammoSlot;
};

/// In the order the bot prefers them for shooting buttons and obstacles.
constexpr ActivateWeapon kActivateWeapons[] = {
    {kWeaponMachineGun, kInvMachinegun, kInvBullets},
    {kWeaponShotgun, kInvShotgun, kInvShells},
    {kWeaponPlasma, kInvPlasmaGun, kInvCells},
    {kWeaponLightning, kInvLightningGun, kInvLightningAmmo},
    {kWeaponChaingun, kInvChaingun, kInvBelt},
    {kWeaponNailgun, kInvNailgun, kInvNails},
    {kWeaponProxLauncher, kInvProxLauncher, kInvMines},
    {kWeaponGrenadeLauncher, kInvGrenadeLauncher, kInvGrenades},
    {kWeaponRailgun, kInvRailgun, kInvSlugs},
    {kWeaponRocketLauncher, kInvRocketLauncher, kInvRockets},
    {kWeaponVoz, kInvVoz, kInvVozAmmo},
};

// Gives a distance from 100 up to 900 in either direction, so an axis that is moved never moves by
// less than 100.
float RoamOffset() {
    const float size = kRoamLeast + kRoamSpread * BG_RandomFraction();
    return BG_RandomFraction() < 0.5f ? -size : size;
}

Vec3 RoamCandidate(Vec3 origin) {
    Vec3 point = origin;
    // One draw decides both axes, so at least one of them moves: 0.1 shifts y alone, 0.5 shifts
    // both and 0.9 shifts x alone.
    const float draw = BG_RandomFraction();
    if (draw > kRoamXChance) point.x += RoamOffset();
    if (draw < kRoamYChance) point.y += RoamOffset();
    point.z += kRoamHeight * BG_RandomSigned();
    return point;
}

}  // namespace

void BotSelectWeapon(BotState& bot) {
    const int state = bot.curPs.weaponstate;
    // While a weapon is being raised or lowered the earlier choice stands, so the bot does not
    // change its mind halfway through a switch.
    if (state != kWeaponRaising && state != kWeaponDropping) {
        const int choice =
            bot_gauntlet.integer ? kWeaponGauntlet : G_SysBotPickFightWeapon(bot.weaponState, bot.inventory);
        // The time is stamped on a real change only; repeating the same choice leaves it alone.
        if (choice != bot.weaponNum) bot.weaponChangeTime = floatTime;
        bot.weaponNum = choice;
    }
    G_SysBotInputWeapon(bot.client, bot.weaponNum);
}

// Needs both the weapon and ammunition for it, and returns -1 when no row qualifies; the gauntlet
// has no row, so a bot with nothing else gets -1.
int BotActivateWeapon(const BotState& bot) {
    for (const ActivateWeapon& entry : kActivateWeapons) {
        if (bot.inventory[entry.weaponSlot] > 0 && bot.inventory[entry.ammoSlot] > 0) return entry.weapon;
    }
    return -1;
}

void BotPrepareMove(BotState& bot) {
    const playerState& ps = bot.curPs;
    BotMoveInit init = {};
    init.origin = ps.origin;
    init.velocity = ps.velocity;
    init.viewOffset = {0, 0, static_cast<float>(ps.viewheight)};
    init.entity = bot.entityNum;
    init.client = bot.client;
    init.thinkTime = bot.thinkTime;
    init.presenceType = (ps.pm_flags & kMoveCrouched) ? AAS_PRESENCE_CROUCH : AAS_PRESENCE_NORMAL;
    if (ps.groundEntityNum != kEntityNone) init.moveFlags |= MOVEFLAG_ONGROUND;
    // The flag alone is not enough: the timer must still be running, here and for the water jump.
    if ((ps.pm_flags & kMoveKnockbackTime) && ps.pm_time > 0) init.moveFlags |= MOVEFLAG_TELEPORTED;
    if ((ps.pm_flags & kMoveWaterJumpTime) && ps.pm_time > 0) init.moveFlags |= MOVEFLAG_WATERJUMP;
    if (bot.walker > 0.5f) init.moveFlags |= MOVEFLAG_WALK;
    init.viewAngles = bot.viewAngles;
    G_SysBotMoveStateInit(bot.moveState, init);
}

bool BotDead(const BotState& bot) { return bot.curPs.pm_type == kPlayerDead; }
bool BotInIntermission(const BotState& bot) { return bot.curPs.pm_type == kPlayerIntermission; }

bool BotSpectating(const BotState& bot) {
    // Either sign suffices: the movement type, or the team stored under "t" in the player's
    // configstring.
    if (bot.curPs.pm_type == kPlayerSpectator) return true;
    return Info_IntForKey(G_SysFetchConfigstring(kConfigPlayers + bot.client), "t") == kTeamSpectator;
}

bool BotInHazard(const BotState& bot) {
    return (G_SysNavContentsAt(bot.origin - Vec3{0, 0, kHazardProbeDepth}) & kHazardContents) != 0;
}

// Each try traces towards a random point, steps back from where the trace ended, then looks down
// for a floor without lava or slime.
Vec3 BotRandomRoamPoint(const BotState& bot) {
    Vec3 candidate = bot.origin;
    for (int attempt = 0; attempt < kRoamTries; ++attempt) {
        candidate = RoamCandidate(bot.origin);
        BotTrace trace;
        BotWorldTrace(trace, bot.origin, kVecZero, kVecZero, candidate, bot.entityNum, kMaskSolid);
        const Vec3 reach = trace.endPos - bot.origin;
        const float length = Length(reach);
        // Short reaches are rejected, which also keeps the division below away from zero.
        if (length <= kRoamShortest) continue;
        // Stops 40 units short of the trace's end: a reach of 500 is scaled by 460 / 500.
        candidate = bot.origin + reach * ((length - kRoamPullBack) / length);
        BotTrace down;
        BotWorldTrace(down, candidate, kVecZero, kVecZero, candidate - Vec3{0, 0, kRoamDrop}, bot.entityNum,
                      kMaskSolid);
        // The contents are sampled one unit above the trace's end, not on the surface itself.
        const Vec3 above = down.endPos + Vec3{0, 0, 1};
        if (!down.startSolid && !(G_SysNavContentsAt(above) & kHazardContents)) return candidate;
    }
    // After ten failed tries the last candidate is returned although it passed no full check, so a
    // caller gets a point but no promise that it can be reached.
    return candidate;
}

void BotStopAvoidingItem(BotState& bot, const char* itemName) {
    GoalRecord goal;
    // Each call resumes after the item found before, starting from -1, so several items of the
    // same name are all released; a negative result ends the search.
    for (int item = -1; (item = G_SysBotGoalForItemName(item, itemName, goal)) >= 0;)
        G_SysBotAvoidGoalDrop(bot.goalState, goal.number);
}

#pragma once

#include <cstdint>

#include "abi/bot/goals.h"
#include "abi/bot/travel.h"
#include "abi/game/limits.h"
#include "abi/world/contents.h"

// The numbers that every part of the bots' brains shares.

/// One brain for each client slot.
constexpr int kMaxBots = kMaxClients;

/// What a bot's long-term goal is (`BotState::ltgType`).
enum BotGoalKind : int32_t {
    kLtgNone = 0,  ///< Roams from item to item.
    kLtgHelp = 1,
    kLtgAccompany = 2,
    kLtgDefendKeyArea = 3,
    kLtgGetFlag = 4,
    kLtgRushBase = 5,
    kLtgReturnFlag = 6,
    kLtgCamp = 7,
    kLtgCampOrder = 8,
    kLtgPatrol = 9,
    kLtgGetItem = 10,
    kLtgKill = 11,
    kLtgHarvest = 12,
    kLtgAttackEnemyBase = 13,
    kLtgInstaGib = 21,  ///< Hunts the nearest reachable player.
};

/// The bits of a team task preference (`BotState::teamTaskPreference` and the leader's table).
enum BotTaskPreference : int32_t {
    kTaskPrefersDefence = 0x1,
    kTaskPrefersOffence = 0x2,
};

/// `BotState::redFlagStatus`, `blueFlagStatus` and `neutralFlagStatus`.
/// Prefixed, as the game's own FlagState has values of the same names.
enum BotFlagStatus : int32_t {
    kBotFlagAtStand = 0,
    kBotFlagTaken = 1,  ///< A red or blue flag that someone carries; the neutral flag held by the bot's own team.
    kBotFlagHeldByEnemy = 2,
    kBotFlagDroppedByEnemy = 3,
};

/// The bits of `BotState::ctfStrategy`.
enum BotTeamStrategy : int32_t { kStrategyAggressive = 0x1 };

/// The bits of `BotState::patrolFlags`.
enum BotPatrolFlag : int32_t {
    kPatrolBackAndForth = 0x1,
    kPatrolReverse = 0x2,
    kPatrolWalkingBack = 0x4,  ///< The route is being walked from its end toward its start.
};

/// The bits of `BotState::flags`.
enum BotBehaviourFlag : int32_t {
    kBotStrafeRight = 0x1,
    kBotAttackToggle = 0x2,      ///< Weapons that fire on release shoot every other press.
    kBotSidestepFlipped = 0x10,  ///< A blocked bot steps aside the other way.
    kBotIdealViewSet = 0x20,     ///< The ideal view angles were chosen during this think.
    kBotNoRetreat = 0x40,        ///< Fighting because a retreat found no way out.
};

/// The two kinds of line that a bot's console queue holds.
enum BotConsoleLineType : int32_t { kConsoleLinePrint = 0, kConsoleLineChat = 1 };

/// How a voice chat reached a bot: the server command that carried it.
enum BotVoiceMode : int32_t { kVoiceToAll = 0, kVoiceToTeam = 1, kVoiceTold = 2 };

/// A goal flag beside those of the library: air for a bot under water.
constexpr int32_t kGoalAir = 0x80;

/// The contents that stop a shot, as the bots trace them.
constexpr int32_t kBotShotMask = kContentsSolid | kContentsBody | kContentsCorpse;
/// What a bot can see through: solid and player clip stop the view.
constexpr int32_t kBotSightMask = kContentsSolid | kContentsPlayerClip;
constexpr int32_t kBotLiquidMask = kContentsWater | kContentsSlime | kContentsLava;

/// The travel every bot is allowed.
constexpr int32_t kBotDefaultTravelFlags =
    AAS_TF_WALK | AAS_TF_CROUCH | AAS_TF_BARRIERJUMP | AAS_TF_JUMP | AAS_TF_LADDER | AAS_TF_WALKOFFLEDGE | AAS_TF_SWIM |
    AAS_TF_WATERJUMP | AAS_TF_TELEPORT | AAS_TF_ELEVATOR | AAS_TF_JUMPPAD | AAS_TF_AIR | AAS_TF_WATER | AAS_TF_FUNCBOB;
static_assert(kBotDefaultTravelFlags == 0x11c0fbe);
/// Added with bot_grapple.
constexpr int32_t kBotGrappleTravel = AAS_TF_GRAPPLEHOOK;
/// Added while the bot stands in lava or slime, so that it may leave through them.
constexpr int32_t kBotHazardTravel = AAS_TF_SLIME | AAS_TF_LAVA;
constexpr int32_t kBotRocketJumpTravel = AAS_TF_ROCKETJUMP;

/// The places of a bot's inventory, which the library's weight files read by number.
enum BotInventorySlot : int32_t {
    kInvArmor = 1,
    kInvGauntlet = 4,
    kInvShotgun = 5,
    kInvMachinegun = 6,
    kInvGrenadeLauncher = 7,
    kInvRocketLauncher = 8,
    kInvLightningGun = 9,
    kInvRailgun = 10,
    kInvPlasmaGun = 11,
    kInvVoz = 13,
    kInvGrapplingHook = 14,
    kInvNailgun = 15,
    kInvProxLauncher = 16,
    kInvChaingun = 17,
    kInvShells = 18,
    kInvBullets = 19,
    kInvGrenades = 20,
    kInvCells = 21,
    kInvLightningAmmo = 22,
    kInvRockets = 23,
    kInvSlugs = 24,
    kInvVozAmmo = 25,
    kInvNails = 26,
    kInvMines = 27,
    kInvBelt = 28,
    kInvHealth = 29,
    kInvTeleporter = 30,
    kInvMedkit = 31,
    kInvKamikaze = 32,
    kInvPortal = 33,
    kInvInvulnerability = 34,
    kInvQuad = 35,
    kInvBattleSuit = 36,
    kInvHaste = 37,
    kInvInvisibility = 38,
    kInvRegeneration = 39,
    kInvFlight = 40,
    kInvScout = 41,
    kInvGuard = 42,
    kInvDoubler = 43,
    kInvAmmoRegen = 44,
    kInvRedFlag = 45,
    kInvBlueFlag = 46,
    kInvNeutralFlag = 47,
    kInvRedCubes = 48,
    kInvBlueCubes = 49,
    kInvEnemyHorizontalDistance = 200,
    kInvEnemyHeight = 201,
};
static_assert(kInvEnemyHeight < kBotInventorySize);

/// The traits of a bot character file, by number.
enum BotTrait : int32_t {
    kTraitGender = 1,
    kTraitAttackSkill = 2,
    kTraitWeaponWeights = 3,
    kTraitViewFactor = 4,
    kTraitViewMaxChange = 5,
    kTraitReactionTime = 6,
    kTraitAimAccuracy = 7,
    kTraitMachinegunAccuracy = 8,
    kTraitShotgunAccuracy = 9,
    kTraitRocketLauncherAccuracy = 10,
    kTraitGrenadeLauncherAccuracy = 11,
    kTraitLightningGunAccuracy = 12,
    kTraitPlasmaGunAccuracy = 13,
    kTraitRailgunAccuracy = 14,
    kTraitVozAccuracy = 15,
    kTraitAimSkill = 16,
    kTraitRocketLauncherSkill = 17,
    kTraitGrenadeLauncherSkill = 18,
    kTraitPlasmaGunSkill = 19,
    kTraitVozSkill = 20,
    kTraitChatFile = 21,
    kTraitChatName = 22,
    kTraitChatInsult = 24,
    kTraitChatMisc = 25,
    kTraitChatLevelStartEnd = 26,
    kTraitChatEnterExit = 27,
    kTraitChatKill = 28,
    kTraitChatEnemySuicide = 30,
    kTraitChatHitTalking = 31,
    kTraitChatHitNoDeath = 32,
    kTraitChatHitNoKill = 33,
    kTraitChatRandom = 34,
    kTraitChatReply = 35,
    kTraitCroucher = 36,
    kTraitJumper = 37,
    kTraitWeaponJumping = 38,
    kTraitItemWeights = 40,
    kTraitCamper = 44,
    kTraitEasyFragger = 45,
    kTraitAlertness = 46,
    kTraitFireThrottle = 47,
    kTraitWalker = 48,
};

/// The size of the texts that a bot reads from its character.
constexpr int kBotTraitTextSize = 144;
/// The size of a client name as the bots copy it.
constexpr int kBotNameSize = 40;

/// The field of view that sees all round, in degrees.
constexpr float kAllRound = 360;
/// A bot fires at what it means to shoot once its view is this many degrees from it.
constexpr float kShootConeDegrees = 20;
/// The chance, for each second of thinking, that a bot with nothing better to look at looks around.
constexpr float kLookAroundChancePerSecond = 0.8f;
/// A bot that starts to stand looks for an enemy again after this many seconds.
constexpr float kStandFindEnemyDelay = 1;
/// How long a bot keeps the task of returning its flag, in seconds.
constexpr float kReturnFlagSeconds = 180;

/*
 * Decides whether HUD items are shown, from two words of condition bits, and supplies the values,
 * team background and task icons that go with them. CG_OwnerItemVisibleEither joins the two words:
 * an item appears when either one allows it. In the first word the order of the tests matters,
 * because some bits settle the answer at once while others can only show the item and otherwise
 * pass it on. In the second word a single condition that holds is enough, whatever the order. The
 * game state is only read here, never changed.
 */
#include <array>

#include "abi/game/powerups.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/stats/stats.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/team_tasks.h"

namespace {

/// The bits of an item's first flags word.
enum VisibleWhen : OwnerDrawFlags {
    // Bits without a name here are not lost: CG_OwnerItemVisible passes the whole word to
    // CG_OwnerDrawFlagCondition when none of its own tests has settled the matter.
    kRedFlagTaken = 0x1,
    kBlueFlagTaken = 0x2,
    kInDuel = 0x4,
    kInClanArena = 0x8,
    kInCaptureTheFlag = 0x10,
    kInOneFlag = 0x20,
    kInOverload = 0x40,
    kInHarvester = 0x80,
    kInSoloGame = 0x200,
    kInTeamGame = 0x400,
    kLowHealth = 0x800,
    kAfterWarmup = 0x1000,
    kCarryingFlag = 0x2000,
    kInWarmup = 0x4000,
    kEveryoneSelected = 0x10000,
    kMemberSelected = 0x20000,
    kOwnFlagTaken = 0x40000,
    kEnemyFlagHeld = 0x80000,
    kInIntermission = 0x100000,
    kOutsideIntermission = 0x200000,
    kFirstNoticeBlink = 0x400000,
    kSecondNoticeBlink = 0x800000,
    kChatOrScoreboard = 0x1000000,
    kOnRedTeam = 0x20000000,
    kOnBlueTeam = 0x40000000,
};

/// The bits of the second word, which mostly serve the duel panel.
enum VisibleWhen2 : OwnerDrawFlags2 {
    kFirstDuelPlayer = 0x1,
    kSecondDuelPlayer = 0x2,
    // The first of 13 consecutive bits, one for each entry of kDuelWeaponBits. The last is 0x4
    // shifted by 12, or 0x4000, right below kRedOrWatching, so the table cannot grow without
    // running into that bit.
    kFirstWeaponUsed = 0x4,
    kRedOrWatching = 0x8000,
    kBlueOrWatching = 0x10000,
    kRedPlayer = 0x20000,
    kBluePlayer = 0x40000,
    kWithLoadout = 0x80000,
    kWithoutLoadout = 0x100000,
    kViewingFirst = 0x200000,
    kViewingSecond = 0x400000,
};

/// The weapons that the duel panel's weapon bits stand for, from kFirstWeaponUsed on.
constexpr std::array<Weapon, 13> kDuelWeaponBits = {kWeaponGauntlet,        kWeaponMachineGun,     kWeaponShotgun,
                                                    kWeaponGrenadeLauncher, kWeaponRocketLauncher, kWeaponLightning,
                                                    kWeaponRailgun,         kWeaponPlasma,         kWeaponVoz,
                                                    kWeaponChaingun,        kWeaponNailgun,        kWeaponProxLauncher,
                                                    kWeaponHeavyMachineGun};

// The mark itself is not low: 24 shows the item and 25 does not.
constexpr int kLowHealthMark = 25;

int ViewedTeam() { return cg.snap ? CG_ViewedTeam() : kTeamFree; }
int RedFlag() { return cgs.flagStatus[kFlagSlotRed]; }
int BlueFlag() { return cgs.flagStatus[kFlagSlotBlue]; }
int NeutralFlag() { return cgs.flagStatus[kFlagSlotNeutral]; }

/// Whether the flag that `team` guards is in enemy hands: its own in capture the flag, the neutral one held by the
/// other team in one flag.
bool GuardedFlagTaken(int team) {
    if (cgs.gameType == kGameCaptureTheFlag) {
        return (team == kTeamRed && RedFlag() == kFlagTaken) || (team == kTeamBlue && BlueFlag() == kFlagTaken);
    }
    if (cgs.gameType == kGameOneFlag) {
        return (team == kTeamRed && NeutralFlag() == kFlagTakenByBlue) ||
               (team == kTeamBlue && NeutralFlag() == kFlagTakenByRed);
    }
    // Other game types have no guarded flag, and a team that is neither red nor blue gets false in
    // the two flag modes as well.
    return false;
}

/// The other of the two teams; none for a player on neither.
int OpposingTeam(int team) {
    if (team == kTeamRed) return kTeamBlue;
    if (team == kTeamBlue) return kTeamRed;
    return kTeamFree;
}

bool OwnFlagTaken() { return GuardedFlagTaken(ViewedTeam()); }

/// The viewed player's team holds what the other team guards.
bool EnemyFlagHeld() { return GuardedFlagTaken(OpposingTeam(ViewedTeam())); }

bool CarriesFlag() {
    if (!cg.snap) return false;
    const int32_t* powerups = cg.snap->player.powerups;
    return powerups[kPowerupRedFlag] || powerups[kPowerupBlueFlag] || powerups[kPowerupNeutralFlag];
}

// A deadline of zero means no notice. The deadline is not compared with the time here, so the item
// blinks for as long as the deadline is non-zero, switching whenever the blink bit of the clock
// flips.
bool NoticeBlinks(int notice) { return cg.noticeDeadlines[notice] != 0 && (cg.time & kBlinkBit); }

/// The rules that show an item when they hold, and otherwise leave it to those after them.
bool ShownByCircumstance(OwnerDrawFlags flags) {
    if ((flags & kInTeamGame) && CG_IsTeamGame()) return true;
    if ((flags & kInSoloGame) && !CG_IsTeamGame()) return true;
    return false;
}

bool WatchesOnly() { return cg.predicted.pm_type == kPlayerSpectator; }

bool DuelRecordIsViewer(int record) {
    const ScoreRow* row = CG_DuelRecord(record);
    // A spectator passes for either record, even when the record is missing.
    return (row && row->client == CG_ViewedClient()) || WatchesOnly();
}

bool DuelRecordIsViewed(int record) {
    const ScoreRow* row = CG_DuelRecord(record);
    // Unlike DuelRecordIsViewer, this makes no exception for spectators: the record's entity must
    // carry the viewed client's number.
    return row && clientEntities[row->client].current.clientNum == CG_ViewedClient();
}

bool DuelWeaponUsed(int bit) {
    const ScoreRow* first = CG_DuelRecord(0);
    const ScoreRow* second = CG_DuelRecord(1);
    // Both duel records must exist, but shots by either player are enough.
    if (!first || !second) return false;
    const int weapon = kDuelWeaponBits[bit];
    return first->weapons[weapon].shots > 0 || second->weapons[weapon].shots > 0;
}

}  // namespace

// Two kinds of test alternate here. A bit tested alone decides the result and hides the item if
// its condition fails; a bit tested together with its condition can only show the item, and
// otherwise leaves it to later tests. So kInClanArena with kInWarmup stays hidden during the
// warmup of another game type, because the clan arena bit answers first, while kInCaptureTheFlag
// with kInWarmup is shown there.
bool CG_OwnerItemVisible(OwnerDrawFlags flags) {
    const int type = cgs.gameType;
    const int selected = cg_currentSelectedPlayer.integer;
    // Members are selected by index, and the index one past the last stands for everyone: with
    // four members, 0 to 3 pick one and 4 picks all.
    if (flags & kEveryoneSelected) return selected == static_cast<int>(cg.teamMembers.size());
    if (flags & kMemberSelected) return selected != static_cast<int>(cg.teamMembers.size());
    if (flags & kOwnFlagTaken) return OwnFlagTaken();
    if (flags & kEnemyFlagHeld) return EnemyFlagHeld();
    if (flags & (kRedFlagTaken | kBlueFlagTaken)) {
        // The game type is not checked: a side's bit holds when its own flag is taken or when its
        // team carries the neutral one. With both bits set, either is enough.
        const bool red = (flags & kRedFlagTaken) && (RedFlag() == kFlagTaken || NeutralFlag() == kFlagTakenByRed);
        const bool blue = (flags & kBlueFlagTaken) && (BlueFlag() == kFlagTaken || NeutralFlag() == kFlagTakenByBlue);
        return red || blue;
    }
    // This comes before the single game types, so kInTeamGame together with kInHarvester shows the
    // item in every team game.
    if (ShownByCircumstance(flags)) return true;
    if (flags & kInHarvester) return type == kGameHarvester;
    if (flags & kInOneFlag) return type == kGameOneFlag;
    if ((flags & kInCaptureTheFlag) && type == kGameCaptureTheFlag) return true;
    if (flags & kInOverload) return type == kGameOverload;
    if ((flags & kLowHealth) && cg.snap && cg.snap->player.stats[kStatHealth] < kLowHealthMark) return true;
    if ((flags & kCarryingFlag) && CarriesFlag()) return true;
    if ((flags & kInDuel) && type == kGameDuel) return true;
    if (flags & kInClanArena) return type == kGameClanArena;
    const bool intermission = cg.predicted.pm_type == kPlayerIntermission;
    if ((flags & kInIntermission) && intermission) return true;
    if ((flags & kOutsideIntermission) && !intermission) return true;
    // Any non-zero warmup counts, negative values included.
    if ((flags & kInWarmup) && cg.warmup != 0) return true;
    if ((flags & kAfterWarmup) && cg.warmup == 0) return true;
    // A notice bit is final, so the chat and team bits below are not consulted when it is set.
    // With both notice bits, only the first notice counts.
    if (flags & kFirstNoticeBlink) return NoticeBlinks(0);
    if (flags & kSecondNoticeBlink) return NoticeBlinks(1);
    if ((flags & kChatOrScoreboard) && (CG_ChatHistoryShown() || cg.scoreboard.drawn)) return true;
    if ((flags & kOnRedTeam) && ViewedTeam() == kTeamRed) return true;
    if ((flags & kOnBlueTeam) && ViewedTeam() == kTeamBlue) return true;
    return CG_OwnerDrawFlagCondition(flags);
}

bool CG_DuelItemVisible(OwnerDrawFlags2 flags) {
    if (!cg.snap) return false;
    if ((flags & kFirstDuelPlayer) && DuelRecordIsViewer(0)) return true;
    if ((flags & kSecondDuelPlayer) && DuelRecordIsViewer(1)) return true;
    if ((flags & kWithLoadout) && cg_loadout.integer) return true;
    if ((flags & kWithoutLoadout) && !cg_loadout.integer) return true;
    if ((flags & kViewingFirst) && DuelRecordIsViewed(0)) return true;
    if ((flags & kViewingSecond) && DuelRecordIsViewed(1)) return true;
    // Each weapon bit is matched to its table entry by position: 0x10 is kFirstWeaponUsed shifted
    // by 2 and stands for the shotgun.
    for (int bit = 0; bit < static_cast<int>(kDuelWeaponBits.size()); ++bit) {
        if ((flags & (kFirstWeaponUsed << bit)) && DuelWeaponUsed(bit)) return true;
    }
    // The team is that of the viewed player, while watching depends on the predicted player state,
    // so both can hold at once. The OrWatching bits accept a spectator on any team; the plain
    // player bits refuse one even while a player of that team is viewed.
    const int team = ViewedTeam();
    const bool watching = WatchesOnly();
    if ((flags & kRedOrWatching) && (team == kTeamRed || watching)) return true;
    if ((flags & kBlueOrWatching) && (team == kTeamBlue || watching)) return true;
    if ((flags & kRedPlayer) && team == kTeamRed && !watching) return true;
    if ((flags & kBluePlayer) && team == kTeamBlue && !watching) return true;
    return false;
}

bool CG_OwnerItemVisibleEither(OwnerDrawFlags flags, OwnerDrawFlags2 flags2) {
    // An item without conditions is always visible. An empty first word beside a filled second one
    // is skipped, so that the second decides alone.
    if (flags == 0 && flags2 == 0) return true;
    if (flags != 0 && CG_OwnerItemVisible(flags)) return true;
    return CG_DuelItemVisible(flags2);
}

float CG_OwnerItemValue(int ownerDraw) {
    // The value -1 marks both a missing snapshot and an item without a value. It can also be a
    // real result, such as the ammo when no weapon is held, so it does not prove that the item is
    // unknown.
    if (!cg.snap) return -1;
    const playerState& player = cg.snap->player;
    switch (ownerDraw) {
        case kOwnerDrawArmor: return static_cast<float>(player.stats[kStatArmor]);
        case kOwnerDrawHealth: return static_cast<float>(player.stats[kStatHealth]);
        case kOwnerDrawAmmo: return static_cast<float>(CG_CurrentWeaponAmmo());
        case kOwnerDrawPlayerScore: return static_cast<float>(player.persistant[kPersistScore]);
        case kOwnerDrawRedScore: return static_cast<float>(cgs.firstScore);
        case kOwnerDrawBlueScore: return static_cast<float>(cgs.secondScore);
        default: return -1;
    }
}

void CG_TeamBackgroundColor(Color& colour) {
    constexpr float kAlpha = 0.25f;
    const int team = ViewedTeam();
    // The whole colour is overwritten, alpha included. Anyone on neither team gets the dark green.
    colour = team == kTeamRed    ? Color{1, 0, 0, kAlpha}
             : team == kTeamBlue ? Color{0, 0, 1, kAlpha}
                                 : Color{0, 0.17f, 0, kAlpha};
}

ShaderHandle CG_TeamTaskIcon(int task) {
    switch (task) {
        case kTaskDefense: return cgs.media.defendIcon;
        case kTaskPatrol: return cgs.media.patrolIcon;
        case kTaskFollow: return cgs.media.followIcon;
        case kTaskRetrieve: return cgs.media.retrieveIcon;
        case kTaskEscort: return cgs.media.escortIcon;
        case kTaskCamp: return cgs.media.campIcon;
        // Every task not listed above falls back to the assault icon.
        default: return cgs.media.assaultIcon;
    }
}

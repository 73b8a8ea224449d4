/*
 * Turns a team event carried by an entity state into what the local player hears and reads.
 * CG_HandleTeamSound picks a helper by the event's parameter, and the helper compares the event's
 * team with OwnTeam() to choose between a friendly and a hostile sound or phrase. Interface
 * sounds, announcer phrases and news lines are decided separately, so a game type or a cvar can
 * silence one while another still comes through. Nothing is remembered between events: the helpers
 * read cg, cgs and the cvars afresh.
 */
#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "game/client/events/announcer.h"
#include "game/client/events/handlers.h"
#include "game/client/settings/cvars.h"

namespace {

constexpr int kUnknownTeam = -1;
/// The control points are numbered from 1, and called by the first letters of the alphabet.
constexpr int kLetteredPoints = 5;

// Gives kUnknownTeam when the local client has no valid info, so callers can compare teams without
// a null check.
int OwnTeam() {
    const ClientInfo* own = CG_ValidClient(cg.clientNum);
    return own ? own->team : kUnknownTeam;
}

/// As a sample's name begins.
const char* Word(Team team) { return team == kTeamRed ? "red" : "blue"; }
// Takes a plain int because PointCaptured passes on the number from the event. Whatever is not red
// reads as Blue, so kTeamFree has to be sorted out before the call.
const char* Title(int team) { return team == kTeamRed ? "Red" : "Blue"; }

/// Picks what is said of a team: to its members, to its opponents, and, after its colour, to everybody else.
void AnnounceOf(Team team, const char* toMembers, const char* toOpponents, const char* toOthers) {
    // When red scores, a red player gets "your_team_scores", a blue one "enemy_scores" and a
    // spectator "red_scores".
    if (IsRedOrBlue(OwnTeam())) return CG_Announce(OwnTeam() == team ? toMembers : toOpponents);
    CG_Announce(B_FormatTemp("%s_%s", Word(team), toOthers));
}

bool AnnouncesFlags() { return cgs.gameType == kGameCaptureTheFlag || cgs.gameType == kGameAttackDefend; }

void Captured(Team scorer) {
    // There is no test for red or blue here, so a spectator falls into the second case and hears
    // enemyCaptureSound.
    CG_PlayInterfaceSound(OwnTeam() == scorer ? cgs.media.ownCaptureSound : cgs.media.enemyCaptureSound);
}

void FlagReturned(Team owner) {
    // A viewer outside both teams gets no interface sound, but can still get the phrase with the
    // team's colour below.
    if (IsRedOrBlue(OwnTeam())) {
        CG_PlayInterfaceSound(OwnTeam() == owner ? cgs.media.enemyReturnSound : cgs.media.ownReturnSound);
    }
    if (AnnouncesFlags()) AnnounceOf(owner, "your_flag_returned", "enemy_flag_returned", "flag_returned");
}

void FlagTaken(Team owner, int taker) {
    // Comes before the early return, so the carrier is followed even when the viewer is the one
    // who took the flag.
    CG_FollowCarrier(taker, false);
    // The carrier has been told already.
    const auto& powerups = cg.snap->player.powerups;
    // A neutral flag in the viewer's hands silences the event for either owner; a coloured flag
    // does so only when it is the owner's.
    if (powerups[owner == kTeamRed ? kPowerupRedFlag : kPowerupBlueFlag] || powerups[kPowerupNeutralFlag]) return;
    if (cgs.gameType == kGameOneFlag && IsRedOrBlue(OwnTeam())) {
        CG_PlayInterfaceSound(OwnTeam() == owner ? cgs.media.ownReturnSound : cgs.media.enemyReturnSound);
    }
    if (AnnouncesFlags()) AnnounceOf(owner, "your_flag_taken", "enemy_flag_taken", "flag_taken");
}

void BaseAttacked(Team owner) {
    if (cgs.gameType == kGameOverload && OwnTeam() == owner) CG_Announce("base_attack");
}

/// In Attack and Defend the teams score in turns, so a lead means little.
bool AnnouncesScores() { return CG_IsTeamGame() && cgs.gameType != kGameAttackDefend; }

void Scores(Team scorer) {
    if (cgs.gameType == kGameFreezeTag) CG_ShowMatchNews(B_FormatTemp("%s Scores", Title(scorer)));
    if (AnnouncesScores()) AnnounceOf(scorer, "your_team_scores", "enemy_scores", "scores");
}

void TookLead(Team leader) {
    if (AnnouncesScores() && cg_announcerLeadsVO.integer) AnnounceOf(leader, "lead_taken", "lead_lost", "leads");
}

void TeamsTied() {
    if (AnnouncesScores() && cg_announcerTiesVO.integer) CG_Announce("teams_tied");
}

void WinsRound(Team winner) {
    CG_ShowMatchNews(B_FormatTemp("%s wins the round", Title(winner)));
    CG_Announce(B_FormatTemp("%s_wins_round", Word(winner)));
}

void LastStanding(int team) {
    // The test for red or blue matters because the equality alone would also hold between two
    // spectators.
    if (cg_announcerLastStandingVO.integer && IsRedOrBlue(team) && team == OwnTeam()) CG_Announce("last_standing");
}

// Point 0 has no letter: it gives a capture sound and no news line. Points 1 to 5 are A to E, so
// point 2 taken by red shows "Red captured point B!", and a red player hears "b_captured", a blue
// one "b_lost".
void PointCaptured(int team, int point) {
    if (team == kTeamFree) return CG_PlayInterfaceSound(cgs.media.enemyReturnSound);
    if (!B_InRange(point, kLetteredPoints + 1)) return;
    if (point > 0) CG_ShowMatchNews(B_FormatTemp("%s captured point %c!", Title(team), 'A' + point - 1));

    const bool ours = OwnTeam() == team;
    // The news line above has been shown whatever the viewer's team or cvar; these conditions hold
    // back the voice alone.
    if (!cg_announcerLeadsVO.integer || OwnTeam() == kUnknownTeam || (!ours && OwnTeam() == kTeamSpectator)) return;
    if (point == 0) return CG_QueueAnnouncer(ours ? cgs.media.ownCaptureSound : cgs.media.enemyCaptureSound);
    CG_Announce(B_FormatTemp("%c_%s", 'a' + point - 1, ours ? "captured" : "lost"));
}

void SurvivorBonus(int team) {
    if (team == OwnTeam()) CG_PlayInterfaceSound(cgs.media.survivorSound);
}

}  // namespace

// Some events reuse fields of the entity state as arguments: otherEntityNum holds the flag's
// taker, modelindex2 a team and powerups a point's number. An unlisted eventParm is ignored.
void CG_HandleTeamSound(const entityState& state) {
    switch (state.eventParm) {
        case kTeamSoundRedCaptured: return Captured(kTeamRed);
        case kTeamSoundBlueCaptured: return Captured(kTeamBlue);
        case kTeamSoundRedFlagReturned: return FlagReturned(kTeamRed);
        case kTeamSoundBlueFlagReturned: return FlagReturned(kTeamBlue);
        case kTeamSoundRedFlagTaken: return FlagTaken(kTeamRed, state.otherEntityNum);
        case kTeamSoundBlueFlagTaken: return FlagTaken(kTeamBlue, state.otherEntityNum);
        case kTeamSoundRedBaseAttacked: return BaseAttacked(kTeamRed);
        case kTeamSoundBlueBaseAttacked: return BaseAttacked(kTeamBlue);
        case kTeamSoundRedScores: return Scores(kTeamRed);
        case kTeamSoundBlueScores: return Scores(kTeamBlue);
        case kTeamSoundRedTookLead: return TookLead(kTeamRed);
        case kTeamSoundBlueTookLead: return TookLead(kTeamBlue);
        case kTeamSoundTeamsTied: return TeamsTied();
        case kTeamSoundKamikaze: return CG_PlayInterfaceSound(cgs.media.distantKamikazeSound);
        case kTeamSoundRedWins: return CG_HandleGameOver(kTeamRed);
        case kTeamSoundBlueWins: return CG_HandleGameOver(kTeamBlue);
        case kTeamSoundRedWinsRound: return WinsRound(kTeamRed);
        case kTeamSoundBlueWinsRound: return WinsRound(kTeamBlue);
        case kTeamSoundRoundDraw: return CG_AnnounceRoundEnd(true);
        case kTeamSoundRoundOver: return CG_AnnounceRoundEnd(false);
        case kTeamSoundLastStanding: return LastStanding(state.modelindex2);
        case kTeamSoundPointCaptured: return PointCaptured(state.modelindex2, state.powerups);
        case kTeamSoundSurvivorBonus: return SurvivorBonus(state.modelindex2);
        default: return;
    }
}

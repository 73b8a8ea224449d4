/*
 * Answers questions about teams, such as who is a mate, how many play on a side and where a
 * newcomer belongs, and keeps the team scores. A score change passes through G_AddToTeamScore,
 * which compares the old and new values with the rival's score to choose a sound, then
 * recalculates the ranks. The head counts share one counting template and differ only in which
 * clients they walk through.
 */
#include "game/server/modes/teams.h"

#include <optional>

#include "base/text/format.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/settings/cvars.h"

namespace {

template <typename Clients>
int CountMembers(Clients clients, int ignoreClient, Team team) {
    int count = 0;
    for (const GameClient& client : clients) count += client.currentTeam == team && client.Number() != ignoreClient;
    return count;
}

// Chooses the sound for a score that went from before to after, or none when the standing did not
// change in a way worth telling. A tie comes first, even in flag games.
std::optional<TeamSound> ScoreAnnouncement(Team team, int before, int after) {
    const int rival = level.teamScores[OpposingTeam(team)];
    if (after == rival) return kTeamSoundTeamsTied;
    if (G_IsFlagGame() || G_FreezeTagLive()) return team == kTeamRed ? kTeamSoundRedScores : kTeamSoundBlueScores;
    // The lead can only be taken from a tie: 4-4 to 5-4 is announced, 5-4 to 6-4 is not.
    if (before != rival) return std::nullopt;
    // A score may also fall. If red drops from 4 to 3 against 4, both sides of the comparison
    // differ and blue is announced as the new leader.
    return (team == kTeamRed) == (after > rival) ? kTeamSoundRedTookLead : kTeamSoundBlueTookLead;
}

}  // namespace

const char* G_TeamLabel(int team) {
    constexpr const char* kLabels[kTeamCount] = {"FREE", "RED", "BLUE", "SPECTATOR"};
    // A number outside the enum falls back to the free label, so the array is never read out of
    // bounds.
    return kLabels[B_InRange(team, kTeamCount) ? team : kTeamFree];
}

const char* G_TeamName(int team) {
    constexpr const char* kNames[kTeamCount] = {"Team Free", "Red Team", "Blue Team", "Spectator"};
    return kNames[B_InRange(team, kTeamCount) ? team : kTeamFree];
}

const char* G_TeamColor(int team) { return team == kTeamRed ? "^1" : team == kTeamBlue ? "^4" : "^7"; }

bool G_IsFlagGame() {
    const GameType type = G_GameType();
    return type == kGameCaptureTheFlag || type == kGameOneFlag || type == kGameAttackDefend;
}

bool G_IsObjectiveGame() {
    const GameType type = G_GameType();
    return G_IsFlagGame() || type == kGameOverload || type == kGameHarvester || type == kGameDomination;
}

const char* G_NewsColor() { return G_IsObjectiveGame() ? "^7" : "^3"; }

bool G_SameTeam(const GameEntity& a, const GameEntity& b) {
    return IsTeamGame(G_GameType()) && G_EntitiesOnSameTeam(a, b);
}

bool G_EntitiesOnSameTeam(const GameEntity& a, const GameEntity& b) {
    if (!a.client || !b.client || a.client->currentTeam != b.client->currentTeam) return false;
    // Outside team games an equal currentTeam does not make two players mates, unless both are
    // spectators.
    return IsTeamGame(G_GameType()) || a.client->IsSpectator();
}

int G_TeamHeadcount(int ignoreClient, Team team) { return CountMembers(G_PresentClients(), ignoreClient, team); }

int G_TeamConnectedHeadcount(int ignoreClient, Team team) {
    return CountMembers(G_ConnectedClients(), ignoreClient, team);
}

int G_TeamLeaderOf(Team team) {
    for (const GameClient& client : G_PresentClients()) {
        if (client.currentTeam == team && client.leadsTeam) return client.Number();
    }
    return -1;
}

Team G_TeamForNewPlayer(int ignoreClient) {
    const int red = G_TeamHeadcount(ignoreClient, kTeamRed);
    const int blue = G_TeamHeadcount(ignoreClient, kTeamBlue);
    // With 3 red and 4 blue the newcomer goes to red. At equal numbers and scores of 10 to 8 he
    // goes to blue, and so he does when the scores are equal too.
    if (red != blue) return red < blue ? kTeamRed : kTeamBlue;
    return level.teamScores[kTeamRed] < level.teamScores[kTeamBlue] ? kTeamRed : kTeamBlue;
}

void G_AddToTeamScore(Team team, int amount) {
    if (G_MatchEnded()) return;
    // Read before the raise, since both the sound and the limit test need the old score. With a
    // capturelimit of 8, going from 7 makes 7 + 1 < 8 false, so no sound is played. The sum is
    // done in 64 bits so that it cannot overflow.
    const int before = level.teamScores[team];
    G_Raise(level.teamScores[team], amount);

    // The end of the match has its own announcement.
    const bool goesOn = G_GameType() == kGameTeamDeathmatch || G_FreezeTagLive() || G_InWarmup() ||
                        capturelimit.integer == 0 || int64_t{before} + 1 < capturelimit.integer;
    const std::optional<TeamSound> sound = ScoreAnnouncement(team, before, level.teamScores[team]);
    if (sound && goesOn && IsRedOrBlue(team)) G_TeamSoundEvent(*sound);
    G_CalculateRanks();
}

void G_TeamGesture(Team team) {
    for (GameEntity& player : G_ClientEntities()) {
        if (player.client->currentTeam == team) player.entityFlags |= kFlagForceGesture;
    }
}

// The seconds are held in single precision, so a run of several hours may read a millisecond off.
const char* G_ClockText(int msec) {
    constexpr float kTwoDigits = 10;
    const float seconds = static_cast<float>(msec / double{kMsecPerSecond});
    const int minutes = static_cast<int>(seconds) / kSecondsPerMinute;
    const float rest = static_cast<float>(seconds - minutes * double{kSecondsPerMinute});
    // The format sets no width, so a leading zero is put in by hand: 125500 gives 2 minutes and
    // 5.5 seconds, printed as "2:05.500".
    return B_FormatTemp("%d:%s%.03f", minutes, rest < kTwoDigits ? "0" : "", rest);
}

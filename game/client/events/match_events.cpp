/*
 * Tells the player how the match is going: medals, overtime, the end of a round and the end of the
 * game. The table serves events, while CG_HandleGameOver and CG_AnnounceRoundEnd can also be
 * called directly when the result is known by other means. Voices go through the announcer's
 * queue, so both of these empty it in the cases where old samples should not delay the verdict.
 * Music and centre text take effect apart from that queue.
 */
#include <algorithm>

#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/time_units.h"
#include "game/client/events/announcer.h"
#include "game/client/events/handlers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/markers.h"
#include "game/client/overlays/race.h"
#include "game/client/settings/cvars.h"

namespace {

using Event = const EventContext&;

// The names are parts of asset names: the icon gets the prefix "medal_", and the voice may get a
// number at its end.
struct MedalLooks {
    const char* icon;
    const char* voice;
    int voiceVariants;  ///< More than one are numbered from 1.
};

// Indexed by the medal's number, so the rows must keep the order of that enumeration.
constexpr MedalLooks kMedals[kMedalCount] = {
    {"combokill", "combokill", 3}, {"rampage", "rampage", 3},       {"midair", "midair", 3},
    {"revenge", "revenge", 3},     {"perforated", "perforated", 1}, {"headshot", "headshot", 1},
    {"accuracy", "accuracy", 1},   {"quadgod", "quad_god", 1},      {"firstfrag", "first_frag", 1},
    {"perfect", "perfect", 1},
};

void Award(Event e) {
    const int index = e.state.generic1;
    // Medals of other players are ignored, and the index is checked before it reaches the table.
    if (e.state.clientNum != CG_ViewedClient() || !B_InRange(index, kMedalCount) || e.state.modelindex2 < 0) return;
    const MedalLooks& medal = kMedals[index];
    const SoundHandle voice = CG_RegisterAnnouncerSound(
        medal.voiceVariants > 1 ? B_FormatTemp("%s%d", medal.voice, 1 + BG_Rand15() % medal.voiceVariants)
                                : medal.voice);
    CG_PushReward(voice, CG_SysRegisterUnmippedShader(B_FormatTemp("medal_%s", medal.icon)),
                  index == kMedalFirstFrag ? 1 : e.state.modelindex2);
}

void Overtime(Event) {
    constexpr int kGrace = 1000;
    CG_PlayGlobalSound(cgs.media.overtimeSound);
    CG_ShowMatchNews(B_FormatTemp("Overtime! %d seconds added", cgs.overtime));
    // True until one second after the regular time limit. With a limit of 10 minutes that is
    // 601000 ms after the level began, so later periods show the text without the voice.
    const bool firstPeriod = cg.time < cgs.levelStartTime + cgs.timeLimit * kMsecPerMinute + kGrace;
    if (firstPeriod) CG_Announce("overtime");
}

void PlayFinalMusic(bool won) { CG_SysStartMusic(won ? "music/win" : "music/loss", ""); }

void ConcludeByScores() {
    // A spectator has no side, so the winning music plays without a verdict from the announcer.
    if (CG_ViewedTeam() == kTeamSpectator) return PlayFinalMusic(true);
    if (CG_IsTeamGame() && cgs.gameType != kGameRedRover) {
        // The first score is red's and the second blue's; level scores count for red.
        return PlayFinalMusic(CG_ViewedTeam() == (cgs.firstScore >= cgs.secondScore ? kTeamRed : kTeamBlue));
    }
    // Here the rank counts from 0. Red Rover comes this way too, judged by the player's own place
    // and not by team.
    const bool won = cg.snap->player.persistant[kPersistRank] == 0;
    CG_Announce(won ? "you_win" : "you_lose");
    PlayFinalMusic(won);
}

using Winners = FixedVector<int, kMaxClients>;

/// None when the list is faulty.
Winners ReadRoundWinners() {
    Winners winners;
    // Reads client numbers parted by spaces, skipping empty words: "3 7" gives 3 and 7, but "3 x"
    // gives no winners at all.
    for (std::string_view rest = CG_ConfigString(kConfigRoundWinners); !rest.empty();) {
        const std::string_view word = B_TakeUntil(rest, ' ');
        if (word.empty()) continue;
        const int client = B_ParseSignedDecimal(word).value_or(-1);
        // Refusing duplicates as well as bad numbers means the list can never outgrow kMaxClients.
        if (!IsClientNumber(client) || std::count(winners.begin(), winners.end(), client) > 0) return {};
        winners.push_back(client);
    }
    return winners;
}

/// Shows who won a round of Red Rover. True when the local player is to be congratulated.
bool ShowRoundWinners(const Winners& winners, bool draw, bool lastSurvivor) {
    char names[kMaxStringChars] = "";
    for (const int winner : winners) {
        if (const ClientInfo* client = CG_ValidClient(winner)) B_AppendFormat(names, "%s\n", client->name);
    }
    // The last entry is taken as the sole survivor, so the list must not be empty; the caller sees
    // to that.
    if (lastSurvivor && !draw && winners.back() == cg.clientNum) {
        CG_ShowMatchNews(B_FormatTemp("^7%s Wins!^7\n", names));
        return true;
    }
    const char* plural = winners.size() > 1 ? "s" : "";
    CG_ShowMatchNews(lastSurvivor ? B_FormatTemp("^1Last Survivor%s:^7\n%s", plural, names)
                                  : B_FormatTemp("Round Winner%s:\n%s", plural, names));
    // In a drawn infection round everyone on the list is congratulated. Without the last-survivor
    // rule nobody is, and the caller announces just the end of the round.
    return lastSurvivor && draw && std::count(winners.begin(), winners.end(), cg.clientNum) > 0;
}

constexpr EventHandler kHandlers[] = {
    {EV_GLOBAL_TEAM_SOUND, [](Event e) { CG_HandleTeamSound(e.state); }},
    {EV_OBITUARY, [](Event e) { CG_Obituary(e.entity); }},
    {EV_OVERTIME, Overtime},
    {EV_GAMEOVER, [](Event) { CG_HandleGameOver(kTeamFree); }},
    {EV_POI, [](Event e) { CG_AddTimedMarker(e.entity); }},
    {EV_RACE_START, [](Event e) { CG_HandleRaceEvent(e.entity); }, EV_RACE_FINISH},
    {EV_AWARD, Award},
    {EV_INFECTED, [](Event) { CG_Announce("infected"); }},
    {EV_NEW_HIGH_SCORE, [](Event) { CG_Announce("new_high_score"); }},
};

}  // namespace

std::span<const EventHandler> CG_MatchEventHandlers() { return kHandlers; }

void CG_HandleGameOver(Team winner) {
    // Comes first, so that waiting medals and samples do not hold up the verdict queued below.
    CG_ResetEventQueues();
    if (cg_buzzerSound.integer) CG_PlayInterfaceSound(cgs.media.buzzerSound);
    if (IsRedOrBlue(winner)) {
        const int ownTeam = cgs.clients[cg.clientNum].team;
        // Judged by the local client's own team, not that of a followed player. A spectator hears
        // the voice but no music.
        if (IsRedOrBlue(ownTeam)) PlayFinalMusic(ownTeam == winner);
        CG_Announce(winner == kTeamRed ? "red_wins" : "blue_wins");
    } else {
        ConcludeByScores();
    }
    // Must stay last, after the verdict has been handed to the announcer.
    CG_SilenceAnnouncer(true);
}

void CG_AnnounceRoundEnd(bool draw) {
    if (draw) CG_ResetEventQueues();
    const bool lastSurvivor = CG_HasGameFlag(kCustomInfection);
    // A draw in plain Red Rover names nobody; with infection it can still list the last survivors.
    const bool named = cgs.gameType == kGameRedRover && (!draw || lastSurvivor);
    // An empty or faulty list falls through to the general text below.
    if (const Winners winners = named ? ReadRoundWinners() : Winners{}; !winners.empty()) {
        return CG_Announce(ShowRoundWinners(winners, draw, lastSurvivor) ? "you_win" : "round_over");
    }
    CG_ShowMatchNews(draw ? "Round Draw" : "Round Over");
    CG_Announce(draw ? "round_draw" : "round_over");
}

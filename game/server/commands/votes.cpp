/*
 * Runs a vote from its call to its execution, and takes the players' choices in the map vote.
 * G_CallVote refuses or opens a vote, G_CastVote records an answer in the client's voteState, and
 * G_CheckVote, which has to be called repeatedly, recounts those states, decides, and runs a
 * passed command after a delay. Two level times carry the progress: voteStartedAt is not 0 while a
 * vote runs, voteExecuteAt is not 0 while a passed one waits.
 */
#include "game/server/commands/votes.h"

#include <algorithm>
#include <utility>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/connection.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/vote_kinds.h"
#include "game/server/level/level.h"
#include "game/server/match/map_vote.h"
#include "game/server/match/warmup.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/match_flags.h"

namespace {

constexpr int kExecutionDelayMsec = 3000;
constexpr int kMapVoteIntervalMsec = 2000;
constexpr size_t kLongestVoteParameter = 31;

void G_PrintToClient(int clientNum, const char* text) { G_SendPrint(clientNum, "%s\n", text); }

/// What a vote says ends up on the server's console, so it may hold nothing that means something there.
bool G_IsVoteWord(std::string_view text, size_t limit) {
    // An empty text passes, so the check of each kind decides about missing parameters. A quote,
    // semicolon or space fails.
    return text.size() <= limit &&
           std::ranges::all_of(text, [](char c) { return B_IsLetter(c) || B_IsDigit(c) || c == '_'; });
}

bool IsMidGame() { return G_MayStartMatch() || !G_InWarmup(); }

/// Null when the client may call a vote now.
const char* CallRefusal(const GameClient& caller) {
    if (level.levelTime < g_voteDelay.integer) {
        constexpr int kMsecPerTenth = 100;
        // Half a tenth is added to round to the nearest: 2560 ms left becomes 2610 / 100 = 26,
        // shown as 2.6. The saturating sum keeps a huge delay from overflowing.
        const int tenths = B_SaturatingAdd(g_voteDelay.integer - level.levelTime, kMsecPerTenth / 2) / kMsecPerTenth;
        return B_FormatTemp("Voting will be allowed in %d.%d seconds.", tenths / 10, tenths % 10);
    }
    const bool privileged = G_IsVotePrivileged(caller.privilegeLevel);
    if (g_training.integer) return "Voting is not allowed in training.";
    if (!g_allowVote.integer && !privileged) return "Public voting is not allowed here.";
    if (level.voteStartedAt != 0) return "A vote is already in progress.";
    // A passed vote whose time has come no longer blocks a new one; G_CallVote runs it first.
    if (level.voteExecuteAt > level.levelTime) return "A vote is being executed.";
    // Moderators skip the remaining limits, but not the delay, training, or a vote that is running
    // or waiting to be executed.
    if (privileged) return nullptr;
    if (g_voteLimit.integer != 0 && caller.votesCalled >= g_voteLimit.integer)
        return "You have called the maximum number of votes.";
    if (!g_allowSpecVote.integer && caller.IsSpectator()) return "Not allowed to call a vote as spectator.";
    if (!g_allowVoteMidGame.integer && IsMidGame()) return "Voting is only allowed during the warm up period.";
    return nullptr;
}

void ExecutePendingVote() {
    // Cleared before the command runs, so the vote is no longer pending whatever the command does.
    level.voteExecuteAt = 0;
    G_ExecuteVote(level.voteCommandText);
}

void PublishCounts(int yes, int no) {
    level.voteYesCount = yes;
    level.voteNoCount = no;
    G_StoreConfigInt(kConfigVoteYes, yes);
    G_StoreConfigInt(kConfigVoteNo, no);
}

void OpenVote(GameClient& caller) {
    G_SendPrint(kAllClients, "%s called a vote.\n", caller.playerName);
    for (GameClient& client : G_ClientSlots()) {
        const bool mayVote =
            client.IsConnected() && !client.IsBot() && (g_allowSpecVote.integer || !client.IsSpectator());
        client.voteState = mayVote ? kVotePending : kVoteExcluded;
    }
    // Must follow the loop, which would overwrite it. The caller counts as a yes even if the loop
    // excluded it, as it can a moderator who spectates.
    caller.voteState = kVoteYes;
    level.voteStartedAt = G_LevelTimePlus(0);
    G_StoreConfigInt(kConfigVoteTime, level.voteStartedAt);
    G_SysStoreConfigstring(kConfigVoteText, level.voteDisplayText);
    PublishCounts(1, 0);
}

void EndVote(const char* news) {
    G_PrintToClient(kAllClients, news);
    G_ClearVote();
}

void DecideVote(bool passed) {
    EndVote(passed ? "Vote passed." : "Vote failed.");
    // Set after EndVote, so that clearing the vote cannot wipe it. The command text has to outlast
    // the clearing too, since ExecutePendingVote reads it later.
    if (passed) level.voteExecuteAt = G_LevelTimePlus(kExecutionDelayMsec);
}

// Counts afresh from the states of connected clients, so a voter who has left no longer weighs in.
void CountVotes() {
    int voters = 0;
    int yes = 0;
    int no = 0;
    for (const GameClient& client : G_ConnectedClients()) {
        // A moderator's answer settles the vote at once, whatever the counts. If there are two,
        // the first one met decides.
        if (client.voteState == kVoteForcedYes || client.voteState == kVoteForcedNo) {
            const bool passed = client.voteState == kVoteForcedYes;
            G_SendPrint(kAllClients, "%s %s the vote.\n", client.playerName, passed ? "passed" : "vetoed");
            return DecideVote(passed);
        }
        voters += client.voteState != kVoteExcluded;
        yes += client.voteState == kVoteYes;
        no += client.voteState == kVoteNo;
    }
    // Yes needs more than half of those who may vote, while half is enough for no, as yes can then
    // no longer win. Of 4 voters, 3 yes pass it and 2 no fail it. With no voters left, 0 >= 0
    // fails it.
    if (2 * yes > voters) return DecideVote(true);
    if (2 * no >= voters) return DecideVote(false);
    if (yes != level.voteYesCount || no != level.voteNoCount) PublishCounts(yes, no);
    // Out of time, the vote fails even if yes leads, because the majority was tested above.
    if (level.levelTime - level.voteStartedAt >= kVoteDuration) return DecideVote(false);
    // A countdown drops the vote without a result, so nothing is left to execute.
    if (G_CountingDown()) EndVote("Voting time has expired.");
}

}  // namespace

void G_CallVote(GameEntity& caller) {
    GameClient& client = *caller.client;
    if (const char* refusal = CallRefusal(client)) return G_PrintToClient(client.Number(), refusal);
    const EngineText word = G_SysCmdArgAt(1);
    const EngineText parameter = G_SysCmdArgAt(2);
    const EngineText secondParameter = G_SysCmdArgAt(3);
    if (!G_IsVoteWord(word, kMaxVoteText - 1) || !G_IsVoteWord(parameter, kLongestVoteParameter) ||
        !G_IsVoteWord(secondParameter, kLongestVoteParameter)) {
        return G_PrintToClient(client.Number(), "Invalid vote string.");
    }
    Proposal proposal;
    if (!G_ValidateVote({client, word.text, parameter.text, secondParameter.text, IsMidGame()}, proposal)) return;

    // Must come before the texts are overwritten, or the command that passed would be lost.
    if (level.voteExecuteAt != 0) ExecutePendingVote();
    B_strncpyz(level.voteCommandText, proposal.command);
    B_strncpyz(level.voteDisplayText, proposal.display);
    // Reached after the refusals, so a rejected call does not use up g_voteLimit.
    client.votesCalled = B_SaturatingAdd(client.votesCalled, 1);
    if (!G_CountingDown()) OpenVote(client);
}

void G_CastVote(GameEntity& voter) {
    GameClient& client = *voter.client;
    const bool privileged = G_IsVotePrivileged(client.privilegeLevel);
    if (level.voteStartedAt == 0) return G_PrintToClient(client.Number(), "No vote in progress.");
    // Moderators may answer even when excluded or after voting; their forced state then ends the
    // vote in CountVotes.
    if (!privileged && client.voteState != kVotePending) {
        const bool excluded = client.voteState == kVoteExcluded;
        return G_PrintToClient(client.Number(),
                               excluded ? "You may not participate in this vote." : "Vote already cast.");
    }
    G_PrintToClient(client.Number(), "Vote cast.");
    const bool yes = G_AnswerIsYes();
    if (privileged) {
        client.voteState = yes ? kVoteForcedYes : kVoteForcedNo;
    } else {
        client.voteState = yes ? kVoteYes : kVoteNo;
    }
    // Shows the answer before the next recount: 3 to 1 becomes 3 to 2 on a no.
    PublishCounts(level.voteYesCount + yes, level.voteNoCount + !yes);
}

void G_CheckVote() {
    if (G_InIntermission()) return;
    if (level.voteExecuteAt != 0 && level.levelTime > level.voteExecuteAt) ExecutePendingVote();
    if (level.voteStartedAt != 0) CountVotes();
}

void G_ResetVoteState(GameClient& client) { client.voteState = kVoteExcluded; }

// Refused choices return before mapVoteTime is written, so they do not start the 2 second wait.
// Here voteStartedAt is the start of the map vote.
void G_MapVote(GameEntity& voter) {
    if (!G_MapVoteEnabled()) return;
    GameClient& client = *voter.client;
    const int number = client.Number();
    const int choice = B_TextToInt(G_SysCmdArgAt(1));
    if (level.levelTime - level.voteStartedAt >= kMapVoteDuration)
        return G_PrintToClient(number, "Voting time has expired.");
    if (level.levelTime - client.mapVoteTime < kMapVoteIntervalMsec)
        return G_PrintToClient(number, "You may only vote once every 2 seconds.");
    // Outside the slots first: a choice of none is not one that the client has made.
    if (choice < 1 || choice > kMapVoteSlots) return;
    if (choice == client.mapVoteChoice) return G_PrintToClient(number, "You already voted for this arena.");
    const MapVoteSlot& slot = level.mapVoteSlots[choice - 1];
    if (slot.map[0] == '\0' || B_SameTextNoCase(slot.map, "default")) return;

    // Stored before the tally, which takes no arguments and so must find the choice in shared
    // state.
    client.mapVoteTime = level.levelTime;
    client.mapVoteChoice = choice;
    G_TallyMapVotes();
    G_SysCommandToClient(number, "disable_vote_ui");
    G_SendPrint(kAllClients, "%s voted for %s.\n", client.playerName, slot.title);
    // The exchange gives the old value, so the userinfo is refreshed just when the client was not
    // ready before.
    if (!std::exchange(client.exitReady, true)) ClientUserinfoChanged(number);
}

/*
 * Drives the team and spectator commands as a client would send them, and checks the side or the
 * followed player that results and the text sent back. The fixture sets up team deathmatch, and
 * players are added straight onto a side without going through the command. Tests that depend on
 * team sizes therefore call G_CalculateRanks after adding players, before they ask for a move.
 * Later tests call the follow, team choice and team info functions directly.
 */
#include <string>

#include "game/server/clients/following.h"
#include "game/server/clients/team_change.h"
#include "game/server/commands/client_commands.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/locations.h"
#include "game/server/modes/teams.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

using testing::HasSubstr;

class Teams : public Arena {
protected:
    Teams() {
        Play(kGameTeamDeathmatch);
        // Two spawn points give a player who changes sides somewhere to appear.
        SpawnMap(R"({ "classname" "info_player_deathmatch" "origin" "0 0 0" })"
                 "\n"
                 R"({ "classname" "info_player_deathmatch" "origin" "2000 0 0" })");
    }

    /// What the client was sent.
    std::vector<std::string> Ask(GameEntity& player, const std::string& team) {
        // Forgets earlier commands, so that the result holds only the answers to this request.
        engine.commands.clear();
        engine.arguments = {"team", team};
        // An empty name stands for the bare command, which asks for the current team instead of
        // changing it.
        if (team.empty()) engine.arguments.pop_back();
        G_TeamBroadcastCommand(player);
        std::vector<std::string> sent;
        for (const FakeEngine::Command& command : engine.commands) {
            // Keeps what went to this client by number and leaves out messages addressed to others
            // or to everybody.
            if (command.client == player.Number()) sent.push_back(command.text);
        }
        return sent;
    }

    GameEntity& PlayerOn(Team team) {
        return Player({static_cast<float>(100 * level.playingCount), 500, 0}, 100, team);
    }
};

// The mover makes it three against three, so going over would leave 2 against 4. One more red
// player makes it 4 against 3, and the same move then gives 3 against 4, which is allowed. That it
// succeeds at the same level time shows that a refusal does not start the 3 second delay, while
// the move itself does.
TEST_F(Teams, AMoveThatWouldUnevenTheTeamsIsRefused) {
    // The requested side counts only while the warm-up waits for players.
    level.warmupStamp = -1;
    GameEntity& mover = PlayerOn(kTeamRed);
    for (const Team team : {kTeamRed, kTeamRed, kTeamBlue, kTeamBlue, kTeamBlue}) PlayerOn(team);
    G_CalculateRanks();

    EXPECT_THAT(Ask(mover, "blue"), testing::Contains("cp \"Blue team has too many players.\n\""));
    EXPECT_EQ(mover.client->currentTeam, kTeamRed);

    PlayerOn(kTeamRed);
    G_CalculateRanks();
    Ask(mover, "b");
    EXPECT_EQ(mover.client->currentTeam, kTeamBlue);
    EXPECT_THAT(Ask(mover, "red"),
                testing::ElementsAre("print \"^1May not switch teams more than once per 3 seconds.^7\n\""));
    EXPECT_EQ(mover.client->currentTeam, kTeamBlue);
}

// Asking for red gives blue here, because red already has a player and blue has none. The 3000 ms
// let the delay of that first move run out. Going to spectate starts no new one, so the next
// request is granted at once.
TEST_F(Teams, AfterTheWarmUpTheGameChoosesTheSideAndSpectatingCostsNoDelay) {
    GameEntity& mover = PlayerOn(kTeamSpectator);
    PlayerOn(kTeamRed);
    G_CalculateRanks();
    Ask(mover, "red");
    EXPECT_EQ(mover.client->currentTeam, kTeamBlue);

    level.levelTime += 3000;
    Ask(mover, "s");
    EXPECT_EQ(mover.client->currentTeam, kTeamSpectator);
    Ask(mover, "r");
    EXPECT_EQ(mover.client->currentTeam, kTeamBlue);
    EXPECT_THAT(Ask(mover, ""), testing::ElementsAre("print \"Blue Team\n\""));
}

TEST_F(Teams, OnlyAPlayerWithABodyDiesOnLeavingItsTeam) {
    engine.Set("dedicated", "1");
    GameEntity& waiting = PlayerOn(kTeamRed);
    // A player on a team who moves as a spectator is waiting to come back and has no body to kill.
    waiting.client->ps.pm_type = kPlayerSpectator;
    Ask(waiting, "s");
    EXPECT_EQ(waiting.client->currentTeam, kTeamSpectator);
    // This check comes before the second player leaves, whose death puts a kill line on the
    // console.
    EXPECT_FALSE(engine.Printed("Kill:"));

    Ask(PlayerOn(kTeamBlue), "s");
    EXPECT_TRUE(engine.Printed("Kill:"));
}

TEST_F(Teams, ASpectatorFollowsByWhatAPlayerHoldsOrByName) {
    GameEntity& watcher = PlayerOn(kTeamSpectator);
    watcher.client->ps.pm_type = kPlayerSpectator;
    watcher.client->specMode = kSpectateFree;
    const GameEntity& red = PlayerOn(kTeamRed);
    GameEntity& blue = PlayerOn(kTeamBlue);
    // Sets the words as the current command's arguments and sends it as the watcher, through the
    // same entry point that a client's commands take.
    const auto run = [&](std::vector<std::string> words) {
        engine.arguments = std::move(words);
        G_ClientCommand(watcher.Number());
    };

    run({"spec", "pu"});
    // Nobody holds a powerup yet, so the command finds no one and the watcher stays free.
    EXPECT_EQ(watcher.client->specMode, kSpectateFree);
    // A powerup holds the time at which it ends, so this one is still running.
    blue.client->ps.powerups[kPowerupHaste] = level.levelTime + 1000;
    run({"spec", "pu"});
    EXPECT_EQ(watcher.client->specMode, kSpectateFollow);
    EXPECT_EQ(watcher.client->specTarget, blue.Number());
    run({"spec", "r"});
    EXPECT_EQ(watcher.client->specTarget, red.Number());
    run({"spec"});
    EXPECT_TRUE(engine.Printed("SPEC command error: Not enough arguments...\n"));

    // The watcher has slot 0 and red slot 1, so player2 is the blue player.
    run({"follow", "player2"});
    EXPECT_EQ(watcher.client->specTarget, blue.Number());
    run({"follow", "nobody"});
    EXPECT_TRUE(engine.Sent("print \"User nobody is not on the server\n\""));
    EXPECT_EQ(watcher.client->specTarget, blue.Number());
}

// The enemy is tried first and the mate second, and following the mate must not turn the waiting
// player into a spectator by team. The end of the loop does not show that the enemy was refused,
// since the mate would have replaced it, so the enemy is tried again afterwards.
TEST_F(Teams, APlayerWaitingToComeBackMayFollowOnlyItsOwnTeam) {
    GameEntity& waiting = PlayerOn(kTeamRed);
    waiting.client->ps.pm_type = kPlayerSpectator;
    const GameEntity& enemy = PlayerOn(kTeamBlue);
    const GameEntity& mate = PlayerOn(kTeamRed);
    for (const GameEntity* target : {&enemy, &mate}) {
        engine.arguments = {"follow", std::to_string(target->Number())};
        G_ClientCommand(waiting.Number());
    }
    EXPECT_EQ(waiting.client->currentTeam, kTeamRed);
    EXPECT_EQ(waiting.client->specMode, kSpectateFollow);
    EXPECT_EQ(waiting.client->specTarget, mate.Number());
    engine.arguments = {"follow", std::to_string(enemy.Number())};
    G_ClientCommand(waiting.Number());
    EXPECT_EQ(waiting.client->specTarget, mate.Number());
}

TEST_F(Teams, AFollowerCyclesPastOtherFollowersAndWarnsOfARankedTarget) {
    GameEntity& watcher = PlayerOn(kTeamSpectator);
    GameEntity& other = PlayerOn(kTeamSpectator);
    GameEntity& red = PlayerOn(kTeamRed);
    other.client->ps.pm_type = watcher.client->ps.pm_type = kPlayerSpectator;
    // This marker is -1, which is no client's number. The cycle reports it on the console and
    // still goes on to find a player.
    watcher.client->specTarget = kFollowFirstPlayer;

    FollowCycle(watcher, 1);
    EXPECT_TRUE(engine.Printed("FollowCycle: bad input clientnum value: -1, maxclients: 8\n"));
    // The other spectator in slot 1 is passed over, and red in slot 2 is the first who can be
    // watched.
    EXPECT_EQ(watcher.client->specTarget, red.Number());
    EXPECT_EQ(watcher.client->specMode, kSpectateFollow);
    EXPECT_TRUE(engine.Sent("scores"));

    G_UpdateFollowerView(watcher);
    EXPECT_TRUE(watcher.client->ps.pm_flags & kMoveFollowing);
    // A follower's player state takes on the number of the one it watches, so its own slot must be
    // read from the entity. G_StopFollowing puts the number back.
    EXPECT_EQ(watcher.client->ps.clientNum, red.Number());
    other.client->specTarget = watcher.Number();
    FollowCycle(other, 1);
    EXPECT_EQ(other.client->specTarget, red.Number());

    G_StopFollowing(watcher);
    EXPECT_EQ(watcher.client->specMode, kSpectateFree);
    EXPECT_EQ(watcher.client->ps.clientNum, watcher.Number());
}

// Size decides first: with 1 against 2 the new player goes to red even though red leads 9 to 0.
// With equal sizes the lower score gets the player, and with equal scores too it is blue.
TEST_F(Teams, ANewPlayerJoinsTheSmallerTeamOrElseTheOneBehind) {
    const struct {
        int red, blue, redScore, blueScore;
        Team chosen;
    } cases[] = {
        {1, 2, 9, 0, kTeamRed},  {2, 1, 0, 9, kTeamBlue}, {1, 1, 3, 5, kTeamRed},
        {1, 1, 5, 3, kTeamBlue}, {1, 1, 4, 4, kTeamBlue},
    };
    std::vector<GameClient*> players;
    for (int i = 0; i < 3; ++i) players.push_back(&engine.AddPlayer(kTeamSpectator));
    for (const auto& test : cases) {
        for (int i = 0; i < 3; ++i) {
            // With 1 red and 1 blue, player 0 is red, player 1 blue and player 2 a spectator who
            // counts for neither.
            players[i]->currentTeam = i < test.red ? kTeamRed : i < test.red + test.blue ? kTeamBlue : kTeamSpectator;
        }
        level.teamScores[kTeamRed] = test.redScore;
        level.teamScores[kTeamBlue] = test.blueScore;
        // -1 is no client's number, so it stands for none of the three players.
        EXPECT_EQ(G_TeamForNewPlayer(-1), test.chosen) << test.red << test.blue << test.redScore << test.blueScore;
    }
}

/// Every team member hears of at most eight living team-mates, its own team's only.
TEST_F(Teams, TeamInfoNamesTheFirstEightTeamMatesInSlotOrder) {
    // Eleven players are needed, more than the usual eight slots, so the limit is raised and each
    // slot's entity is tied to its client before players are added.
    level.maxClients = 16;
    for (GameClient& client : G_ClientSlots()) client.Entity().client = &client;
    for (int i = 0; i < 10; ++i) engine.AddPlayer(kTeamRed);
    // Being on the team without a body, slot 2 is left out of the list but still gets the message.
    gameClients[2].ps.pm_type = kPlayerSpectator;
    engine.AddPlayer(kTeamBlue);
    engine.commands.clear();
    // Makes the info due now; once it is sent, -1 says that none is pending.
    level.teamInfoTime = level.levelTime;
    G_SendTeamInfo();
    EXPECT_EQ(level.teamInfoTime, -1);

    std::map<int, std::string> sent;
    for (const FakeEngine::Command& command : engine.commands) sent[command.client] = command.text;
    // Without slot 2 the first eight are 0, 1 and 3 to 8. Slot 9 is the ninth living member and
    // goes unnamed, yet it receives the same list.
    EXPECT_EQ(sent[0], "tinfo 8  0 1 3 4 5 6 7 8");
    EXPECT_EQ(sent[9], sent[0]);
    EXPECT_EQ(sent[10], "tinfo 1  10");
    // Ten red players and one blue: each of them was written to, and nobody else.
    EXPECT_EQ(sent.size(), 11u);
}

}  // namespace

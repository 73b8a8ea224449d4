/*
 * Checks whether G_DropAllowed lets a player drop a rune, weapon, flag or powerup, and which
 * refusal text goes out. A table drives most of it: each row picks a game type, a drop kind and
 * settings, and gives the expected text or null. Spectators are tested apart, because they are
 * refused in silence.
 */
#include "game/server/items/throwing.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

struct DropCase {
    GameType type;
    DropKind kind;
    std::vector<std::pair<std::string, std::string>> settings;
    /// Null when the drop is allowed.
    const char* refusal;
};

class DropRules : public Arena, public testing::WithParamInterface<DropCase> {};
class Drops : public Arena {};

TEST_P(DropRules, TheFirstRuleThatFailsIsTold) {
    const DropCase& drop = GetParam();
    Play(drop.type);
    for (const auto& [name, text] : drop.settings) engine.Set(name, text);
    // Team games need a player on a real team, so it is red there and free elsewhere.
    GameEntity& player = Player(kVecZero, 100, IsTeamGame(drop.type) ? kTeamRed : kTeamFree);

    EXPECT_EQ(G_DropAllowed(player, drop.kind), drop.refusal == nullptr);
    if (drop.refusal) {
        EXPECT_TRUE(engine.Sent(drop.refusal)) << drop.refusal;
    }
}

// Some rows differ in one condition only, to show which rule decides: free-for-all refuses a rune
// without g_runes and allows it with g_runes at 1, while Race refuses it even then.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropRules,
    testing::Values(
        DropCase{kGameFreeForAll, kDropRune, {}, "Runes are not enabled on this server."},
        DropCase{kGameRace, kDropRune, {{"g_runes", "1"}}, "DropRune is not available in Race."},
        DropCase{kGameFreeForAll, kDropRune, {{"g_runes", "1"}}, nullptr},
        DropCase{kGameTeamDeathmatch, kDropWeapon, {{"g_dropCmds", "3"}}, "DropWeapon is not enabled on this server."},
        DropCase{kGameTeamDeathmatch, kDropFlag, {}, "DropFlag is not available in non-flag gametypes."},
        DropCase{kGameFreeForAll, kDropWeapon, {}, "DropWeapon is not available in non-team gametypes."},
        DropCase{kGameClanArena, kDropPowerup, {}, "DropPowerup is not available in Clan Arena."},
        DropCase{kGameTeamDeathmatch, kDropPowerup, {{"g_instaGib", "1"}}, "DropPowerup is not available in InstaGib."},
        DropCase{kGameTeamDeathmatch, kDropWeapon, {}, nullptr},
        DropCase{kGameCaptureTheFlag, kDropFlag, {}, nullptr}));

TEST_F(Drops, ASpectatorIsRefusedWithoutAWord) {
    Play(kGameTeamDeathmatch);
    GameEntity& player = Player(kVecZero, 100, kTeamRed);
    player.client->ps.pm_type = kPlayerSpectator;
    EXPECT_FALSE(G_DropAllowed(player, kDropWeapon));
    // The DropWeapon refusals in the table start with this word, so it stands for all of them.
    EXPECT_FALSE(engine.Sent("DropWeapon"));
}

}  // namespace

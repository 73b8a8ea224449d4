/*
 * Turns a player's state into the numbers of a scoreboard line. The caller hands over a list of
 * fields, and each is looked up in turn and appended to the text as a blank and an integer.
 * Nothing is kept between calls, so a line shows the state at the moment it is built.
 */
#include "game/server/commands/score_rows.h"

#include <algorithm>

#include "base/text/format.h"
#include "game/server/clients/inventory.h"
#include "game/server/level/level.h"
#include "game/server/match/match_clock.h"

namespace {

// Caps the width of the column: a ping of 1200 is shown as 999.
constexpr int kHighestPing = 999;

// Gives 0 without shots instead of dividing by zero. The factor is a double, so large hit counts
// don't overflow: 5 hits of 20 shots give 25.
int Percent(int hits, int shots) { return shots > 0 ? B_FloatToInt(hits * 100.0 / shots) : 0; }

/// The one that has dealt most damage, or else the best that a player starts with.
int BestWeapon(const GameClient& client) {
    const int* damage = client.statWeaponDamageGiven;
    // Yields the first of equal maxima, so a tie goes to the lower weapon number.
    const int* most = std::ranges::max_element(damage + kWeaponGauntlet, damage + kWeaponCount);
    // Measured from the start of the array and not from the gauntlet, which makes the difference
    // the weapon number itself.
    if (*most > 0) return static_cast<int>(most - damage);
    // Nobody was hurt yet, so search from the highest weapon down. The gauntlet ends the search
    // even if no starting weapon was found.
    int weapon = kWeaponCount - 1;
    while (weapon > kWeaponGauntlet && !G_IsStartingWeapon(weapon)) --weapon;
    return weapon;
}

int ValueOf(const GameClient& client, ScoreField field) {
    const auto& lasting = client.ps.persistant;
    using enum ScoreField;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // field that was forgotten here.
    switch (field) {
        // Leaves the switch for the 0 at the end. It fills a column that must exist but has
        // nothing to say.
        case kZero: break;
        case kClient: return client.Number();
        case kTeam: return client.currentTeam;
        case kScore: return client.Score();
        case kRaceTime: return client.Score() == kRaceNoTime ? -1 : client.Score();
        case kRoundScore: return client.roundScore;
        case kPing: return client.IsConnected() ? std::min(client.ps.ping, kHighestPing) : -1;
        // Whole minutes, cut off: 150000 msec since beganAt give 2.
        case kMinutes: return static_cast<int>((level.levelTime - client.beganAt) / kMsecPerMinute);
        case kAlive: return client.ps.pm_type == kPlayerNormal;
        case kPerfect: return lasting[kPersistRank] == 0 && lasting[kPersistDeaths] == 0;
        case kAccuracy: return Percent(client.accuracyHits, client.shotsFired);
        case kBestWeapon: return BestWeapon(client);
        // Works out the weapon again by the same rule, so this column agrees with kBestWeapon.
        case kBestWeaponAccuracy: return G_WeaponAccuracy(client, BestWeapon(client));
        case kKills: return client.statKills;
        case kDeaths: return client.statDeaths;
        case kSuicides: return client.statSuicides;
        case kTeamKills: return client.statTeamKills;
        case kTeamKilled: return client.statTeamKilled;
        case kDamageGiven: return client.statDamageGiven;
        case kDamageTaken: return client.statDamageTaken;
        case kImpressives: return lasting[kPersistImpressives];
        case kExcellents: return lasting[kPersistExcellents];
        case kGauntletKills: return lasting[kPersistGauntletKills];
        case kDefends: return lasting[kPersistDefends];
        case kAssists: return lasting[kPersistAssists];
        case kCaptures: return lasting[kPersistCaptures];
        case kRedArmors: return client.redArmor.pickups;
        case kYellowArmors: return client.yellowArmor.pickups;
        case kGreenArmors: return client.greenArmor.pickups;
        case kMegaHealths: return client.megaHealth.pickups;
        case kQuads: return client.quadPickups;
        case kBattleSuits: return client.battleSuitPickups;
        case kHastes: return client.hastePickups;
        case kInvisibilities: return client.invisPickups;
        case kRegenerations: return client.regenPickups;
    }
    return 0;
}

}  // namespace

// Stops at the first field that doesn't fit and leaves the earlier ones in the text, so a caller
// that wants whole rows has to cut the text back itself. The buffer must already hold a terminated
// string. An empty list adds nothing and gives true.
bool G_AppendScoreFields(std::span<char> out, const GameClient& client, ScoreFields fields) {
    return std::ranges::all_of(fields,
                               [&](ScoreField field) { return B_AppendFormat(out, " %i", ValueOf(client, field)); });
}

// The weapon indexes both arrays unchecked, so it must be a valid weapon number.
int G_WeaponAccuracy(const GameClient& client, int weapon) {
    return Percent(client.weaponHits[weapon], client.weaponShots[weapon]);
}

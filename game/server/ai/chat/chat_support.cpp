/*
 * Answers what the chat events ask about the game: who plays, who leads or trails, whom to name,
 * and whether the bot can type undisturbed. The score and name functions scan the client slots and
 * skip those that are not active players. Names come back in static buffers, one for each
 * function, so a leader, a trailer and an opponent can share one line, but a second call of the
 * same function overwrites its earlier result.
 */
#include <algorithm>

#include "abi/game/player_state.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_events.h"
#include "game/server/ai/chat/client_names.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/module/bot_calls.h"

namespace {

constexpr int kNameBufferSize = 32;
// Starting values for the searches: a score has to lie strictly between these two to be picked in
// both.
constexpr int kLowestScore = -999999;
constexpr int kHighestScore = 999999;

/// The powerups that run out, and that a bot would waste by standing still.
constexpr int kTimedPowerups[] = {kInvQuad, kInvBattleSuit, kInvHaste, kInvInvisibility, kInvRegeneration, kInvFlight};

/// How far below its origin a bot's feet are checked for lava and slime, and above it its head for any liquid.
constexpr float kFeetDepth = 24;
constexpr float kHeadHeight = 32;
/// The bot must stand on the world itself: a short sweep down from just above its origin.
constexpr float kGroundProbeAbove = 1;
constexpr float kGroundProbeBelow = 10;
constexpr float kAllAround = 360;

int ScoreOf(int client) {
    playerState state;
    // A slot whose player state cannot be copied counts as score 0.
    return BotCopyPlayerState(client, state) ? state.persistant[kPersistScore] : 0;
}

// Taking the array by reference keeps its size, so sizeof gives 32 and not the size of a pointer.
const char* ShortNameInto(int client, char (&buffer)[kNameBufferSize]) {
    return ClientShortName(client, buffer, sizeof(buffer));
}

/// The active player whose score the comparison prefers, slot 0 when there is none.
template <typename Better>
int BestScoredPlayer(int start, Better better) {
    int best = 0;
    int bestScore = start;
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (!BotSlotIsActivePlayer(client)) continue;
        const int score = ScoreOf(client);
        // With a strict comparison the lowest slot wins a tie: for scores 5, 9 and 9 in slots 0 to
        // 2 the leader is slot 1.
        if (better(score, bestScore)) {
            best = client;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace

int BotActivePlayerCount() {
    int count = 0;
    for (int client = 0; client < BotMaxClients(); ++client) count += BotSlotIsActivePlayer(client);
    return count;
}

const char* BotLeaderName() {
    static char name[kNameBufferSize];
    return ShortNameInto(BestScoredPlayer(kLowestScore, [](int score, int best) { return score > best; }), name);
}

const char* BotTrailerName() {
    static char name[kNameBufferSize];
    return ShortNameInto(BestScoredPlayer(kHighestScore, [](int score, int best) { return score < best; }), name);
}

bool BotIsLeading(const BotState& bot) {
    const int own = bot.curPs.persistant[kPersistScore];
    for (int client = 0; client < BotMaxClients(); ++client) {
        // A tie does not take the lead away, so several bots can lead at once, and a bot alone in
        // the game leads too.
        if (BotSlotIsActivePlayer(client) && ScoreOf(client) > own) return false;
    }
    return true;
}

bool BotSomeoneTrails(const BotState& bot) {
    const int own = bot.curPs.persistant[kPersistScore];
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (BotSlotIsActivePlayer(client) && ScoreOf(client) < own) return true;
    }
    return false;
}

const char* BotPickOpponentName(const BotState& bot) {
    static char name[kNameBufferSize];
    // Relies on BotMaxClients() being no larger than kMaxClients.
    int opponents[kMaxClients];
    int count = 0;
    for (int client = 0; client < BotMaxClients(); ++client) {
        if (client != bot.client && BotSlotIsActivePlayer(client) && !BotOnSameTeam(bot, client))
            opponents[count++] = client;
    }
    // Each opponent is as likely as the next; slot 0 when there is nobody to name.
    const int drawn = static_cast<int>(BotRandom() * static_cast<float>(count));
    // With three opponents a draw of 0.7 gives index 2, and a draw of exactly 1 gives 3, which is
    // clamped to 2. The count is tested first, since with none the index would be -1.
    const int pick = count ? opponents[std::min(drawn, count - 1)] : 0;
    return ShortNameInto(pick, name);
}

bool BotChatPositionOk(const BotState& bot) {
    // A dead bot has nothing left to lose by typing, so no other test applies.
    if (bot.curPs.pm_type == kPlayerDead) return true;
    for (const int powerup : kTimedPowerups) {
        if (bot.inventory[powerup]) return false;
    }
    const Vec3 feet = bot.origin - Vec3{0, 0, kFeetDepth};
    // Water at the feet is allowed; only at head height does any liquid rule the spot out.
    if (G_SysNavContentsAt(feet) & (kContentsLava | kContentsSlime)) return false;
    const Vec3 head = bot.origin + Vec3{0, 0, kHeadHeight};
    if (G_SysNavContentsAt(head) & kBotLiquidMask) return false;
    Vec3 mins;
    Vec3 maxs;
    // The sweep uses the crouching box and covers 11 units, from 1 above the origin to 10 below.
    G_SysNavPresenceBox(AAS_PRESENCE_CROUCH, mins, maxs);
    BotTrace trace;
    BotWorldTrace(trace, bot.origin + Vec3{0, 0, kGroundProbeAbove}, mins, maxs,
                  bot.origin - Vec3{0, 0, kGroundProbeBelow}, bot.client, kContentsSolid);
    // A bot in the air, or standing on another entity, fails here.
    return trace.entityNum == kEntityWorld;
}

bool BotEnemyInSight(const BotState& bot) {
    for (int client = 0; client < kMaxClients; ++client) {
        if (client == bot.client || client == bot.entityNum) continue;
        AreaEntityInfo info;
        BotAreaEntityInfo(client, info);
        if (!info.valid || EntityDead(info)) continue;
        // An invisible enemy counts as long as it is firing.
        if (EntityInvisible(info) && !EntityFiring(info)) continue;
        if (BotOnSameTeam(bot, client)) continue;
        // The full circle makes enemies behind the bot count as well.
        if (BotVisibility(bot.entityNum, bot.eye, bot.viewAngles, kAllAround, client) > 0) return true;
    }
    return false;
}

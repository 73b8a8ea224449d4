/*
 * Compares the player's state with the previous one and turns the differences into beeps, medals
 * and announcer phrases. CG_AnnounceScoreChanges runs the steps in order: hit and kill beeps,
 * medals, flags, the lead, then the time and frag warnings. Most steps need nothing but the two
 * states and the cvars, while the frag warnings remember in cg.fragLimitWarnings what has been
 * said. The choice of hit sound and of award sample is kept in functions of their own that depend
 * on their arguments, apart from the random take.
 */
#include "game/client/hud/announcements/awards.h"

#include "abi/game/powerups.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/announcements/feedback.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/player_body.h"
#include "game/shared/player_events.h"

namespace {

/// How many takes the announcer has of a sample that is numbered.
constexpr int kSampleTakes = 3;
/// The bit of the player events that a lead change leaves alone.
constexpr int kRankChangeHidden = kPlayerEventFirstFrag;

// The values of cg_hitBeep, from 0 to 3 in this order.
enum HitBeepMode { kHitBeepOff, kHitBeepPlain, kHitBeepByStrength, kHitBeepByWeakness };
constexpr int kStrongestHit = 3;
constexpr int kKillBeepDefault = 1;
// A cg_killBeep of 2 to 8 picks that beep; another positive value, such as 1 or 9, gives the
// default.
constexpr int kFirstChosenKillBeep = 2;
constexpr int kLastKillBeep = 8;

/// One counter of the player state that gives a medal when it rises.
struct AwardCounter {
    PersistentStat counter;
    const char* firstSample;  ///< For the first of the match, or null.
    const char* sample;       ///< Null for the capture sound.
    // A pointer to member, because the handle is known only at run time while the table is
    // constant; it is read from cgs.media when the medal is given.
    ShaderHandle CGMedia::*medal;
    bool numbered;  ///< The sample is one of several takes.
};

constexpr AwardCounter kAwardCounters[] = {
    {kPersistCaptures, nullptr, nullptr, &CGMedia::captureMedal, false},
    {kPersistAssists, nullptr, "assist", &CGMedia::assistMedal, false},
    {kPersistDefends, nullptr, "defense", &CGMedia::defendMedal, false},
    {kPersistImpressives, "first_impressive", "impressive", &CGMedia::impressiveMedal, true},
    {kPersistExcellents, "first_excellent", "excellent", &CGMedia::excellentMedal, true},
    {kPersistGauntletKills, "first_gauntlet", "humiliation", &CGMedia::gauntletMedal, true},
};

int RandomTake() { return BG_Rand15() % kSampleTakes + 1; }

// The strength sits in the bits of generic1 above kHitLevelShift.
int HitStrength(const playerState& player) { return player.generic1 >> kHitLevelShift; }

/// A sound that was not registered stays silent.
void PlayFeedback(SoundHandle sound) {
    if (sound) CG_SysStartLocalSound(sound, kChannelInterface);
}

// A rising hit counter means a hit on an opponent, a falling one a hit on a teammate. A kill beep
// takes the place of the hit beep, and it sounds even with cg_hitBeep at 0 because it is handled
// first.
void PlayBeeps(const playerState& player, const playerState& previous) {
    const int hits = player.persistant[kPersistHits];
    const int previousHits = previous.persistant[kPersistHits];
    if (hits > previousHits) {
        const bool killed = player.persistant[kPersistLethalHits] > previous.persistant[kPersistLethalHits];
        if (cg_killBeep.integer > 0 && killed) {
            const int chosen = cg_killBeep.integer;
            const int beep = chosen >= kFirstChosenKillBeep && chosen <= kLastKillBeep ? chosen : kKillBeepDefault;
            if (const SoundHandle sound = CG_BeepSound(beep)) {
                CG_SysStartLocalSoundVolume(sound, kChannelInterface, s_killBeepVolume.value);
            }
            return;
        }
        if (cg_hitBeep.integer == kHitBeepOff) return;
        PlayFeedback(CG_HitSound(CG_HitSoundNumber(cg_hitBeep.integer, HitStrength(player))));
    } else if (hits < previousHits && cg_hitBeep.integer != kHitBeepOff) {
        PlayFeedback(CG_TeammateHitSound());
    }
}

void CG_AnnounceAwards(const playerState& player, const playerState& previous) {
    for (const AwardCounter& award : kAwardCounters) {
        const int count = player.persistant[award.counter];
        // A counter that goes back to 0 gives no medal.
        if (count == 0 || count == previous.persistant[award.counter]) continue;
        const SoundHandle sound =
            award.sample
                ? CG_RegisterAnnouncerSound(award.numbered ? CG_AwardSampleName(count, award.firstSample, award.sample)
                                                           : award.sample)
                : CG_CaptureSound();
        CG_PushReward(sound, cgs.media.*award.medal, count);
    }
    // The event bits are toggled, not set, so a flip in either direction signals a new event. When
    // several flip at once, only the first match below is spoken.
    const int changed = player.persistant[kPersistPlayerEvents] ^ previous.persistant[kPersistPlayerEvents];
    if (changed & kPlayerEventDenied) {
        CG_Announce("denied");
    } else if (changed & kPlayerEventGauntlet) {
        CG_Announce(B_FormatTemp("humiliation%d", RandomTake()));
    } else if (changed & kPlayerEventNearCapture) {
        CG_Announce("holy_shit");
    }
}

bool CarriesFlags(int gameType) {
    return gameType == kGameCaptureTheFlag || gameType == kGameOneFlag || gameType == kGameAttackDefend;
}

void AnnounceFlagTaken(const playerState& player, const playerState& previous) {
    if (!CarriesFlags(cgs.gameType)) return;
    // Relies on the flag powerups being numbered in a row from red to neutral.
    for (int flag = kPowerupRedFlag; flag <= kPowerupNeutralFlag; ++flag) {
        if (player.powerups[flag] && !previous.powerups[flag]) return CG_Announce("you_have_flag");
    }
}

void AnnounceLead(const playerState& player, const playerState& previous) {
    const int rank = player.persistant[kPersistRank];
    const int previousRank = previous.persistant[kPersistRank];
    const int events = player.persistant[kPersistPlayerEvents] ^ previous.persistant[kPersistPlayerEvents];
    // The same toggled bit that marks a first frag keeps the lead phrase from being spoken on top
    // of it.
    if (cg.warmup != 0 || (events & kRankChangeHidden) || rank == previousRank || CG_IsTeamGame()) return;
    if (rank == kRankTied) {
        if (cg_announcerTiesVO.integer) CG_Announce("lead_tied");
    } else if (rank != 0) {
        // Rank 0 is the sole lead and kRankTied a shared one. Falling from either to rank 1 says
        // "lead_lost", while going from 2 to 3 says nothing.
        const bool led = previousRank == 0 || previousRank == kRankTied;
        if (led && cg_announcerLeadsVO.integer) CG_Announce("lead_lost");
    } else if (cg_announcerLeadsVO.integer) {
        CG_Announce("lead_taken");
    }
}

/// Each warning is given once a match; a jump past one gives only the nearest, and spends the ones further away.
struct FragsLeftWarning {
    int left;
    int given;       ///< The bit of cg.fragLimitWarnings that says so.
    int spends;      ///< The bits that giving it sets.
    int leastLimit;  ///< A smaller frag limit has no room for it.
    const char* sample;
};
// With a limit of 20 and a first score of 18, "2_frags" sets 0x3 and leaves 0x4 free for the last
// warning. A jump from 16 to 19 gives "1_frag" and sets 0x7, so the other two stay silent even if
// the score drops again.
constexpr FragsLeftWarning kFragsLeft[] = {
    {1, 0x4, 0x7, 1, "1_frag"}, {2, 0x2, 0x3, 3, "2_frags"}, {3, 0x1, 0x1, 4, "3_frags"}};

void WarnFragsLeft() {
    const int limit = cgs.fragLimit;
    if (limit <= 0 || cgs.gameType > kGameTeamDeathmatch) return;
    for (const FragsLeftWarning& warning : kFragsLeft) {
        if (limit < warning.leastLimit || (cg.fragLimitWarnings & warning.given)) continue;
        // The score must match exactly, so a warning that was jumped over is not given late.
        if (limit != cgs.firstScore + warning.left) continue;
        cg.fragLimitWarnings |= warning.spends;
        return CG_Announce(warning.sample);
    }
}

}  // namespace

int CG_HitSoundNumber(int mode, int strength) {
    switch (mode) {
        case kHitBeepPlain: return 1;
        case kHitBeepByStrength: return strength >= 1 && strength <= kStrongestHit ? strength : 0;
        case kHitBeepByWeakness: {
            // The scale is turned round: strength 0 gives 3, 1 gives 2 and 2 gives 1, while 3
            // gives 0. That 0 is a sample too, as CG_HitSound accepts it.
            const int number = kStrongestHit - strength;
            return number >= 1 && number <= kStrongestHit ? number : 0;
        }
        default: return 0;
    }
}

const char* CG_AwardSampleName(int count, const char* firstName, const char* baseName) {
    if (count == 1 && firstName) return firstName;
    // The take is 1 to 3, so "excellent" may become "excellent2".
    return B_FormatTemp("%s%d", baseName, RandomTake());
}

void CG_AnnounceScoreChanges(const playerState& player, const playerState& previous) {
    // The hit counters are compared only while the spawn count stays the same, so a difference
    // across a respawn is not heard as a hit.
    if (player.persistant[kPersistSpawnCount] == previous.persistant[kPersistSpawnCount]) {
        PlayBeeps(player, previous);
    }
    // The beeps come before this line and can still sound during the intermission; medals, phrases
    // and warnings cannot.
    if (cg.intermission) return;
    CG_AnnounceAwards(player, previous);
    AnnounceFlagTaken(player, previous);
    AnnounceLead(player, previous);
    CG_CheckTimeLimitWarnings();
    WarnFragsLeft();
}

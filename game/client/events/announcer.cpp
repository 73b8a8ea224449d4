/*
 * Plays announcer lines one at a time, and also keeps the queue of rewards and words a player's
 * place. Sounds enter through CG_QueueAnnouncer, and CG_PlayQueuedAnnouncement starts at most one
 * per call, oldest first, so it has to be called regularly.
 */
#include "game/client/events/announcer.h"

#include "base/text/format.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kAnnouncementInterval = 750;
constexpr char kUsualVoice[] = "vo";

struct Announcer {
    FixedVector<SoundHandle, 19> waiting;  ///< The oldest first.
    int nextPlayTime;
    bool silent;
} announcer;

const char* ChosenVoice() {
    enum { kEvilVoice = 2, kFemaleVoice };
    switch (cg_announcer.integer) {
        case kEvilVoice: return "vo_evil";
        case kFemaleVoice: return "vo_female";
        default: return kUsualVoice;
    }
}

SoundHandle RegisterInVoice(const char* voice, const char* name) {
    char path[kMaxGamePath];
    B_Format(path, "sound/%s/%s.ogg", voice, name);
    return CG_SysRegisterSound(path);
}

const char* OrdinalEnding(int number) {
    constexpr const char* kEndings[] = {"th", "st", "nd", "rd"};
    const bool teen = number >= 11 && number <= 13;
    // 11 to 13 take "th" despite their last digit. Otherwise 22 gives "nd", while 14 ends in a
    // digit beyond the table and falls back to "th".
    return !teen && B_InRange(number % 10, std::size(kEndings)) ? kEndings[number % 10] : kEndings[0];
}

}  // namespace

void CG_ResetAnnouncer() { announcer = {}; }

SoundHandle CG_RegisterAnnouncerSound(const char* name) {
    const char* voice = ChosenVoice();
    const SoundHandle sound = RegisterInVoice(voice, name);
    // A zero handle means that the chosen voice lacks the sound, so the usual voice is tried. If
    // that was the chosen one, a second try would only repeat the same path.
    return sound || std::string_view(voice) == kUsualVoice ? sound : RegisterInVoice(kUsualVoice, name);
}

void CG_QueueAnnouncer(SoundHandle sound) {
    if (!sound || announcer.silent) return;
    // When the queue is full the oldest line gives way, so the newest is still heard.
    if (announcer.waiting.full()) announcer.waiting.erase_at(0);
    announcer.waiting.push_back(sound);
}

void CG_Announce(const char* name) { CG_QueueAnnouncer(CG_RegisterAnnouncerSound(name)); }

void CG_PlayQueuedAnnouncement() {
    // The interval counts from the start of the last sound, not its end: after one at 10000 ms the
    // next can start at 10751 ms.
    if (announcer.waiting.empty() || cg.time <= announcer.nextPlayTime) return;
    CG_SysStartLocalSound(announcer.waiting[0], kChannelAnnouncer);
    announcer.waiting.erase_at(0);
    announcer.nextPlayTime = cg.time + kAnnouncementInterval;
}

// Stops new sounds from being queued; those already waiting still play.
void CG_SilenceAnnouncer(bool silent) { announcer.silent = silent; }

void CG_PushReward(SoundHandle sound, ShaderHandle icon, int count) {
    if (count >= 0) cg.waitingRewards.push_back({sound, icon, count});
}

void CG_ClearRewards() {
    cg.waitingRewards.clear();
    cg.shownReward = {};
    cg.rewardTime = 0;
}

// Unlike CG_ResetAnnouncer, this keeps the silence setting and the time of the next announcement.
void CG_ResetEventQueues() {
    CG_ClearRewards();
    announcer.waiting.clear();
}

const char* CG_PlaceText(int place) {
    constexpr const char* kPodium[] = {"^41st^7", "^12nd^7", "^33rd^7"};
    // Shared by all calls, so the returned text holds only until the next one.
    static char text[64];
    const char* tie = place & kRankTied ? "Tied for " : "";
    // The tie is a flag bit within the number and must go before the place is compared or printed.
    // A tied 2 becomes "Tied for ^12nd^7".
    place &= ~kRankTied;
    if (B_InRange(place - 1, std::size(kPodium))) {
        B_Format(text, "%s%s", tie, kPodium[place - 1]);
    } else {
        B_Format(text, "%s%i%s", tie, place, OrdinalEnding(place));
    }
    return text;
}

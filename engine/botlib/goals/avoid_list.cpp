/*
 * Keeps a fixed number of goal numbers with the clock time at which each may be sought again;
 * expired entries stay in place until their slot is reused.
 */
#include <algorithm>

#include "engine/botlib/goals/goal_state.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kUsualRespawnTime = 30;
constexpr float kShortestRespawnWait = 10;

}  // namespace

void AvoidList::Avoid(int number, float seconds) {
    const float now = AAS_ClockSeconds();
    Entry* entry = std::find_if(entries_.begin(), entries_.end(), [number](Entry e) { return e.number == number; });
    // The number's own entry is looked for first, so a number is not listed twice. Only then is an
    // expired slot taken over, and the list grows last.
    if (entry == entries_.end()) {
        entry = std::find_if(entries_.begin(), entries_.end(), [now](Entry e) { return e.endTime < now; });
    }
    if (entry == entries_.end()) {
        entries_.push_back({number, now + seconds});
    } else {
        *entry = {number, now + seconds};
    }
}

void AvoidList::AvoidUntilRespawn(const LevelItem& item) {
    const float respawnTime = item.Info().respawntime;
    // A respawn time of 0 counts as 30 seconds, 5 is raised to 10, and 25 stays 25.
    Avoid(item.number, std::max(respawnTime == 0 ? kUsualRespawnTime : respawnTime, kShortestRespawnWait));
}

void AvoidList::Drop(int number) {
    for (Entry& entry : entries_) {
        // An end time of 0 marks the slot as expired, so Avoid can reuse it without anything being
        // moved.
        if (entry.number == number) entry.endTime = 0;
    }
}

float AvoidList::TimeLeft(int number) const {
    for (const Entry& entry : entries_) {
        if (entry.number == number) return std::max(entry.endTime - AAS_ClockSeconds(), 0.0f);
    }
    return 0;
}

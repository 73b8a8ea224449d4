/*
 * Chooses three different bots from a list of rankings: two parents, then one whose place the
 * child takes. The choice runs on a private copy, where each drawn entry is marked negative and so
 * cannot be drawn again. Between the parents and the child the remaining rankings are turned
 * upside down, so that a low ranking counts as a high one.
 */
#include "engine/botlib/personality/genetic.h"

#include <span>

#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/host.h"

namespace {

constexpr int kMaxRankings = 256;
constexpr int kFamilySize = 3;
constexpr float kOutOfTheDraw = -1;

bool InTheDraw(float ranking) { return ranking >= 0; }

/// The last entry with a positive ranking, up to rounding; when there is none, a random one of those in the draw.
size_t Genetic_Select(std::span<const float> rankings) {
    float total = 0;
    for (const float ranking : rankings) total += InTheDraw(ranking) ? ranking : 0;
    // Rankings 4, 1, 3, 2 total 10, and the subtraction reaches 0 at index 3. A total of 0 skips
    // this loop for the random pick.
    for (size_t i = 0; total > 0 && i < rankings.size(); ++i) {
        if (InTheDraw(rankings[i]) && (total -= rankings[i]) <= 0) return i;
    }

    // A draw of 1 gives the count, which the wrap takes back to the first entry.
    const auto start = static_cast<size_t>(BG_RandomFraction() * static_cast<float>(rankings.size()));
    // Walks round from the random start to the next entry in the draw: with only 1 and 3 in it, a
    // start of 2 gives 3.
    for (size_t step = 0; step < rankings.size(); ++step) {
        const size_t i = (start + step) % rankings.size();
        if (InTheDraw(rankings[i])) return i;
    }
    return 0;
}

int Draw(std::span<float> rankings) {
    const size_t chosen = Genetic_Select(rankings);
    rankings[chosen] = kOutOfTheDraw;
    return static_cast<int>(chosen);
}

// The best becomes 0 and none turns negative, so all that were in the draw stay in it: 4 and 1
// become 0 and 3. Drawn entries stay out.
void Invert(std::span<float> rankings) {
    float best = 0;
    for (const float ranking : rankings) best = std::max(best, ranking);
    for (float& ranking : rankings) {
        if (InTheDraw(ranking)) ranking = best - ranking;
    }
}

}  // namespace

int GeneticParentsAndChildSelection(int count, const float* rankings, int& firstParent, int& secondParent, int& child) {
    firstParent = secondParent = child = 0;
    if (count > kMaxRankings) {
        BotLib_Warning("GeneticParentsAndChildSelection: too many bots\n");
        return false;
    }
    // The count is tested before the scan, which also keeps a negative count away from the pointer
    // arithmetic. Three valid entries are needed because each Draw uses one up.
    if (!rankings || count < kFamilySize || std::count_if(rankings, rankings + count, InTheDraw) < kFamilySize) {
        BotLib_Warning("GeneticParentsAndChildSelection: too few valid bots\n");
        return false;
    }

    float copy[kMaxRankings];
    const std::span<float> remaining(copy, std::copy_n(rankings, count, copy));
    firstParent = Draw(remaining);
    secondParent = Draw(remaining);
    Invert(remaining);
    child = Draw(remaining);
    return true;
}

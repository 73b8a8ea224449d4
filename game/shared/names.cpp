/*
 * Names events, means of death and game types, and cleans up player names. The lookups index
 * tables by number and answer an out-of-range one with null, or with "ERR" for a game type.
 * BG_CleanPlayerName filters a name into a fixed buffer and terminates it.
 */
#include "game/shared/names.h"

#include "abi/game/events.h"
#include "abi/game/game_type.h"
#include "abi/game/means_of_death.h"
#include "base/math/scalar.h"
#include "base/text/color_codes.h"
#include "base/text/text.h"

namespace {

// Turns each list entry into a quoted string and a comma, so the tables keep the order of the
// lists.
#define ZARN_NAME(name) #name,
constexpr const char* kEventNames[] = {ZARN_ENTITY_EVENTS(ZARN_NAME)};
constexpr const char* kMeansOfDeathNames[] = {ZARN_MEANS_OF_DEATH(ZARN_NAME)};
#undef ZARN_NAME

constexpr const char* kGameTypeShortNames[kGameTypeCount] = {"FFA", "DUEL", "RACE", "TDM", "CA", "CTF", "1F",
                                                             "OB",  "HAR",  "FT",   "DOM", "AD", "RR"};

constexpr int kMaxBlanksInARow = 2;

/// Black names cannot be read against the console.
constexpr bool IsBlackCode(char code) {
    constexpr int kBasicColorMask = 7;
    // Keeps the low three bits, so '0' and '8' count as the same color.
    return (code & kBasicColorMask) == kTextBlack;
}

}  // namespace

const char* BG_EventName(int event) { return B_InRange(event, kEntityEventCount) ? kEventNames[event] : nullptr; }

const char* BG_MeansOfDeathName(int means) {
    return B_InRange(means, kMeansOfDeathCount) ? kMeansOfDeathNames[means] : nullptr;
}

const char* BG_GameTypeShortName(int type) {
    return B_InRange(type, kGameTypeCount) ? kGameTypeShortNames[type] : "ERR";
}

void BG_CleanPlayerName(std::string_view input, std::span<char> output, const char* fallback) {
    if (output.empty()) return;
    size_t length = 0;
    int blanks = 0;
    bool anythingVisible = false;
    for (size_t i = 0; i < input.size(); ++i) {
        const char c = input[i];
        if (!B_IsPrintable(c) || (c == ' ' && length == 0)) continue;
        if (c == kColorEscape) {
            if (++i == input.size()) break;
            // A pair needs two places and one for the terminator: in a buffer of 10 it fits at
            // length 7 but not at 8.
            if (IsBlackCode(input[i]) || length + 2 >= output.size()) continue;
            output[length++] = c;
            output[length++] = input[i];
            continue;
        }
        // Color codes do not get this far, so they cannot break up a run of blanks.
        blanks = c == ' ' ? blanks + 1 : 0;
        if (blanks > kMaxBlanksInARow) continue;
        if (length + 1 >= output.size()) break;
        output[length++] = c;
        anythingVisible = true;
    }
    output[length] = '\0';
    if (fallback && !anythingVisible) B_strncpyz(output, fallback);
}

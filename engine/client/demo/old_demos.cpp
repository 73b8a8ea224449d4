/*
 * Translates the numbering of old demos into the engine's own: configstring indices, event
 * numbers, entity types and player statistics. Small tables of moved ranges drive it, read
 * forwards to convert and backwards to revert. Server commands are rewritten as text inside their
 * own buffer, while entities and player states are returned as changed copies.
 */
#include "engine/client/demo/old_demos.h"

#include <algorithm>
#include <string>

#include "abi/game/events.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"

namespace {

/// A run of old numbers, and how far it has moved.
struct MovedRange {
    // Both ends belong to the range.
    int first, last, shift;
};

// Old 13 becomes 21, and old 672 to 735 become 608 to 671, the very numbers that the dropped block
// used to have.
constexpr MovedRange kMovedConfigstrings[] = {{12, 15, 8}, {672, 735, -64}};
constexpr int kFirstDroppedConfigstring = 608;
constexpr int kLastDroppedConfigstring = 671;

// Old 47 to 50 become 48 to 51, 51 to 62 become 53 to 64, 63 becomes 74 and 64 becomes 76. The new
// ranges must not overlap, or RevertEventNumber could not tell which one a number came from.
constexpr MovedRange kMovedEvents[] = {{47, 50, 1}, {51, 62, 2}, {63, 63, 11}, {64, 64, 12}};
constexpr int kOldEventEntityBase = 12;

struct MovedStat {
    int from, to;
};
constexpr MovedStat kMovedStats[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3},   {4, 4},
                                     {7, 6}, {8, 8}, {9, 9}, {10, 10}, {11, 13}};
/// Rewards were counted in one statistic and named in the next. One kind of them became a toggle bit.
constexpr int kOldRewardCountStat = 5;
constexpr int kOldRewardKindStat = 6;
constexpr int kOldToggledReward = 3;
constexpr int kRewardToggleBit = 0x1;

constexpr int kScoresHeaderWords = 4;
constexpr int kOldWordsPerScore = 6;
constexpr char kAddedScoreWords[] = " 0 0 0 0 0 0 0 0";

// The first range that fits decides, so a number moves once: event 50 becomes 51 and is not moved
// on to 53.
int Move(std::span<const MovedRange> ranges, int number) {
    for (const MovedRange& range : ranges) {
        if (number >= range.first && number <= range.last) return number + range.shift;
    }
    return number;
}

int ConvertEventNumber(int event) { return Move(kMovedEvents, event); }

int RevertEventNumber(int event) {
    for (const MovedRange& range : kMovedEvents) {
        if (event >= range.first + range.shift && event <= range.last + range.shift) return event - range.shift;
    }
    return event;
}

// The toggle bits share the field with the event number. They are set aside during the mapping,
// since no range would match with them in place, and are put back unchanged.
int32_t MapEventField(int32_t field, int (*map)(int)) {
    return (field & kEventToggleBits) | map(field & ~kEventToggleBits);
}

entityState MapEntity(entityState entity, int fromBase, int toBase, int (*map)(int)) {
    entity.event = MapEventField(entity.event, map);
    // A type from the base up is an event carried by an entity of its own. Old type 59 is 12 + 47,
    // so it becomes ET_EVENT_BASE + 48.
    if (entity.eType >= fromBase) entity.eType = B_WrappingAdd(toBase, map(entity.eType - fromBase));
    return entity;
}

void ReplaceIfItFits(std::span<char> command, const std::string& text) {
    // The strict comparison leaves room for the terminator. A text that is too long leaves the
    // command as it was.
    if (text.size() < command.size()) B_strncpyz(command, text);
}

void CL_TranslateOldScores(std::span<char> command) {
    // This replaces the current command arguments, which afterwards still hold the untranslated
    // line.
    Cmd_ParseLine(command.data());
    const int64_t clients = B_TextToInt(Cmd_ArgText(1));
    // Two clients need 4 + 6 * 2 = 16 words. A line with any other count is left alone. The 64-bit
    // count keeps the product from overflowing.
    if (clients < 0 || Cmd_CountArgs() != kScoresHeaderWords + kOldWordsPerScore * clients) return;

    std::string text = Cmd_ArgText(0);
    for (int word = 1; word < Cmd_CountArgs(); ++word) {
        text.append(" ").append(Cmd_ArgText(word));
        const int scoreWords = word + 1 - kScoresHeaderWords;
        // The zeros follow the sixth word of each score, at words 9 and 15 for two clients, so a
        // score grows from 6 words to 14.
        if (scoreWords > 0 && scoreWords % kOldWordsPerScore == 0) text += kAddedScoreWords;
    }
    ReplaceIfItFits(command, text);
}

bool TranslateConfigstringCommand(std::span<char> command, std::string_view prefix) {
    const std::string_view rest = command.data() + prefix.size();
    size_t digits = 0;
    const int index = CL_TranslateOldConfigstringIndex(B_TextToInt(rest, &digits));
    if (index < 0) return false;
    // "cs 13 x" becomes "cs 21 x". The new text is complete before it is copied, because `rest`
    // still points into the command.
    ReplaceIfItFits(command, std::string(prefix).append(std::to_string(index)).append(rest.substr(digits)));
    return true;
}

}  // namespace

bool CL_PlayingOldDemo() { return clConnection.demo.playback.oldProtocol != 0; }

bool CL_OldDemoNeedsConversion() {
    return CL_PlayingOldDemo() && clConnection.demo.playback.oldProtocol <= kLastConvertedProtocol;
}

int CL_DetectOldDemoProtocol(ByteSpan firstMessage) {
    constexpr std::string_view kKey = "protocol\\";
    const std::string_view text = AsText(firstMessage);
    for (size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
        // Takes two digits at most. Text that is no number gives 0, which is no old protocol, so
        // the search goes on to the next place where the key occurs.
        const auto protocol = static_cast<int>(B_ParseUnsignedDecimal(text.substr(at + kKey.size(), 2)).value_or(0));
        if (CL_IsOldDemoProtocol(protocol)) return protocol;
    }
    return kFirstOldProtocol;
}

int CL_TranslateOldConfigstringIndex(int index) {
    // Has to come before Move, which would pass these numbers through unchanged and let them
    // collide with the block that moves into their place.
    if (index >= kFirstDroppedConfigstring && index <= kLastDroppedConfigstring) return -1;
    return Move(kMovedConfigstrings, index);
}

bool CL_TranslateOldCommand(std::span<char> command) {
    const std::string_view text = command.data();
    for (const std::string_view prefix : {"cs ", "bcs0 "}) {
        if (text.starts_with(prefix)) return TranslateConfigstringCommand(command, prefix);
    }
    if (text.starts_with("scores ")) CL_TranslateOldScores(command);
    return true;
}

entityState CL_ConvertOldEntity(entityState entity) {
    return MapEntity(entity, kOldEventEntityBase, ET_EVENT_BASE, ConvertEventNumber);
}

entityState CL_RevertToOldEntity(entityState entity) {
    return MapEntity(entity, ET_EVENT_BASE, kOldEventEntityBase, RevertEventNumber);
}

playerState CL_ConvertOldPlayerState(const playerState& raw, const playerState* previousRaw,
                                     const playerState* previousConverted) {
    playerState player = raw;
    player.externalEvent = MapEventField(raw.externalEvent, ConvertEventNumber);
    for (int32_t& event : player.events) event = MapEventField(event, ConvertEventNumber);

    std::ranges::fill(player.persistant, 0);
    // Reads from `raw`, because old and new slots overlap: old 7 goes to 6, which used to hold the
    // kind of reward.
    for (const MovedStat& stat : kMovedStats) player.persistant[stat.to] = raw.persistant[stat.from];

    if (previousRaw && previousConverted) {
        // The converted state no longer has the reward count, so the raw base is needed to see it
        // change. A count going from 4 to 5 with kind 3 flips the bit, and otherwise the bit stays
        // as it was in the base.
        const bool rewarded = raw.persistant[kOldRewardCountStat] != previousRaw->persistant[kOldRewardCountStat] &&
                              raw.persistant[kOldRewardKindStat] == kOldToggledReward;
        player.persistant[kPersistPlayerEvents] =
            previousConverted->persistant[kPersistPlayerEvents] ^ (rewarded ? kRewardToggleBit : 0);
    }
    return player;
}

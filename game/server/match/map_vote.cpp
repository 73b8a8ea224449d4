/*
 * Runs the vote on the next map, from the offer in the `nextmaps` cvar to the winning choice.
 * G_StartMapVote copies the offer into `level.mapVoteSlots` and publishes it in configstrings.
 * G_TallyMapVotes rebuilds the counts in those slots from what each client has chosen, and
 * G_MapVoteWinner reads them as they stand. A tally is therefore needed after a choice changes and
 * before the winner is drawn.
 */
#include "game/server/match/map_vote.h"

#include "abi/game/configstrings.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// The server offers the choices in this cvar, as an info string.
EngineText OfferedMaps() { return G_SysCvarText("nextmaps"); }

// Puts the pair in front of the others, replacing an older value of the key. The text is built in
// a second buffer because the old one is also its source. If the result does not fit, the info
// keeps its other pairs, but the key is gone.
void G_InfoPrepend(EngineText& info, std::string_view key, std::string_view value) {
    Info_DeleteKey(info.text, key);
    EngineText longer;
    const int length = B_Format(longer.text, "\\%.*s\\%.*s%s", ZARN_VIEW_ARGS(key), ZARN_VIEW_ARGS(value), info.text);
    if (length >= static_cast<int>(sizeof longer.text)) return G_ConsolePrintf("Info string length exceeded\n");
    info = longer;
}

const char* SlotKey(const char* name, int slot) { return B_FormatTemp("%s_%i", name, slot); }

// Each slot goes in front of the last, so the highest comes first: three slots with 2, 0 and 1
// votes give "\2\1\1\0\0\2".
void PublishCounts() {
    EngineText counts = {""};
    for (int slot = 0; slot < kMapVoteSlots; ++slot) {
        G_InfoPrepend(counts, B_FormatTemp("%i", slot), B_FormatTemp("%i", level.mapVoteSlots[slot].votes));
    }
    G_SysStoreConfigstring(kConfigMapVoteCounts, counts.text);
}

}  // namespace

bool G_MapVoteEnabled() { return !(g_voteFlags.integer & kNoEndOfMatchVote) && !OfferedMaps().empty(); }

void G_StartMapVote() {
    const EngineText offer = OfferedMaps();
    if (offer.empty()) return;

    EngineText choices = {""};
    for (int index = 0; index < kMapVoteSlots; ++index) {
        // The offer numbers its keys from 0: the first slot reads map_0, title_0, cfg_0 and gt_0.
        // The factory stays on the server; clients are sent the gt value instead.
        const auto offered = [&](const char* name) { return Info_Find(offer, SlotKey(name, index)); };
        MapVoteSlot& slot = level.mapVoteSlots[index];
        B_strncpyz(slot.map, offered("map"));
        B_strncpyz(slot.title, offered("title"));
        B_strncpyz(slot.factory, offered("cfg"));
        slot.votes = 0;
        G_InfoPrepend(choices, SlotKey("map", index), slot.map);
        G_InfoPrepend(choices, SlotKey("title", index), slot.title);
        G_InfoPrepend(choices, SlotKey("gt", index), offered("gt"));
    }
    level.voteStartedAt = level.levelTime;
    G_SysStoreConfigstring(kConfigMapVoteChoices, choices.text);
    PublishCounts();
    G_StoreConfigInt(kConfigVoteTime, level.voteStartedAt);
}

void G_TallyMapVotes() {
    // Counting from zero each time lets a client change a vote without the old one being taken
    // back.
    for (MapVoteSlot& slot : level.mapVoteSlots) slot.votes = 0;
    for (const GameClient& client : G_ConnectedClients()) {
        // Choices count from 1, so choice 1 is slot 0. A choice of 0 becomes -1, falls out of the
        // range and adds nothing.
        if (B_InRange(client.mapVoteChoice - 1, kMapVoteSlots)) ++level.mapVoteSlots[client.mapVoteChoice - 1].votes;
    }
    PublishCounts();
}

// Each call draws again among equals, so a caller should ask once and keep the pointer, which
// leads into `level.mapVoteSlots`.
const MapVoteSlot* G_MapVoteWinner() {
    FixedVector<const MapVoteSlot*, kMapVoteSlots> leaders;
    for (const MapVoteSlot& slot : level.mapVoteSlots) {
        if (slot.map[0] == '\0') continue;
        // More votes throw out the leaders so far, equal votes join them. With 1, 3 and 3 votes,
        // the second slot replaces the first and the third joins it. If nobody votes, every slot
        // with a map is tied at 0 and any of them may win.
        if (!leaders.empty() && slot.votes > leaders[0]->votes) leaders.clear();
        if (leaders.empty() || slot.votes == leaders[0]->votes) leaders.push_back(&slot);
    }
    return leaders.empty() ? nullptr : leaders[BG_Rand15() % leaders.size()];
}

// Leaves the map slots and their counts alone; G_StartMapVote overwrites them.
void G_ClearVote() {
    level.voteStartedAt = level.voteExecuteAt = 0;
    for (int index : {kConfigVoteTime, kConfigVoteText, kConfigMapVoteClosed}) G_SysStoreConfigstring(index, "");
    for (GameClient& client : G_ClientSlots()) client.voteState = kVoteExcluded;
}

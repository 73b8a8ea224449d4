/*
 * Wraps engine and navigation calls for the bots' code: typed printing, traces, copies of player
 * and entity state, snapshot walking, chat and cvars. The lookups check the entity number and its
 * record before copying, so callers can go by the returned result.
 */
#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/clients/client.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/print.h"

// The small services that every part of the bots' brains uses.

namespace {

constexpr size_t kMaxBotPrint = 2048;
constexpr size_t kMaxChatVariables = 8;

}  // namespace

// The message is formatted once and then passed on through "%s", so a percent sign in the finished
// text is not read as another conversion.
void BotPrintTyped(int type, const char* format, ...) {
    char text[kMaxBotPrint];
    ZARN_FORMAT_INTO(text, format);
    switch (type) {
        case kBotPrintMessage: return G_ConsolePrintf("%s", text);
        case kBotPrintWarning: return G_ConsolePrintf("^3Warning: %s", text);
        case kBotPrintError: return G_ConsolePrintf("^1Error: %s", text);
        case kBotPrintFatal: return G_ConsolePrintf("^1Fatal: %s", text);
        case kBotPrintExit: G_RaiseError("^1Exit: %s", text);
        default: return G_ConsolePrintf("unknown print type\n");
    }
}

void BotWorldTrace(BotTrace& trace, Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask) {
    const TraceResult result = G_SysSweepBox(start, mins, maxs, end, passEntity, contentsMask);
    // Clearing first leaves any field that is not copied below at zero.
    trace = {};
    trace.allSolid = result.allSolid;
    trace.startSolid = result.startSolid;
    trace.fraction = result.fraction;
    trace.endPos = result.endPos;
    trace.plane = result.plane;
    trace.surfaceFlags = result.surfaceFlags;
    trace.contents = result.contents;
    trace.entityNum = result.entityNum;
}

// On failure the caller's state keeps its former contents, unlike BotCopyEntityState, which clears
// it first.
bool BotCopyPlayerState(int client, playerState& state) {
    if (!IsEntityNumber(client)) return false;
    const GameEntity& entity = gameEntities[client];
    if (!entity.inUse || !entity.client) return false;
    state = entity.client->ps;
    return true;
}

bool BotCopyEntityState(int entity, entityState& state) {
    state = {};
    if (!IsEntityNumber(entity)) return false;
    const GameEntity& record = gameEntities[entity];
    // An entity that is unlinked or sent to nobody counts as absent, even though its slot is in
    // use.
    if (!record.inUse || !record.linked || (record.serverFlags & kSendToNobody)) return false;
    state = record.state;
    return true;
}

// Returns the sequence to pass in for the next call, one past the entity just copied. Starting at
// 3, if that entity is gone and the one at 4 is copied, the result is 5. At the end of the
// snapshot the result is -1 and the state is zeroed.
int BotNextSnapshotEntity(int client, int sequence, entityState& state) {
    // Entities that the game has let go since the snapshot was taken are passed over.
    for (int entity; (entity = G_SysBotSnapshotEntity(client, sequence)) >= 0;) {
        ++sequence;
        if (BotCopyEntityState(entity, state)) return sequence;
    }
    state = {};
    return -1;
}

void BotAreaEntityInfo(int entity, AreaEntityInfo& info) {
    info = {};
    G_SysNavEntityInfo(entity, info);
}

float BotTraitShare(const BotState& bot, int trait) {
    constexpr float kLeast = 0, kMost = 1;
    return G_SysBotTraitBoundedFloat(bot.character, trait, kLeast, kMost);
}

// The first null ends the list, so {"a", nullptr, "b"} passes on only "a". Variables beyond the
// eighth are dropped, and unused places go to the library as null.
void BotBeginChat(BotState& bot, const char* type, std::initializer_list<const char*> variables) {
    const char* texts[kMaxChatVariables] = {};
    size_t count = 0;
    for (const char* text : variables) {
        if (!text || count == kMaxChatVariables) break;
        texts[count++] = text;
    }
    G_SysBotChatBegin(bot.chatState, type, BotChatContext(bot), texts[0], texts[1], texts[2], texts[3], texts[4],
                      texts[5], texts[6], texts[7]);
}

void BotSetCvarIfDifferent(const char* name, const char* value) {
    // The comparison is exact, so a value that differs only in case is still written.
    if (!B_SameText(G_SysCvarText(name), value)) G_SysCvarAssign(name, value);
}

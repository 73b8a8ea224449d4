// A game that does only what a test tells it at the console. It is a legacy module, so that the numbered system calls
// are tried as well.

#include <string>

#include "abi/common/module.h"
#include "abi/game/configstrings.h"
#include "abi/game/game_calls.h"
#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"
#include "abi/game/usercmd.h"
#include "abi/world/trace.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"

namespace {

enum Call {
    kPrint = 0,
    kArgument = 9,
    kExecute = 14,
    kShareRecords = 15,
    kSendCommand = 17,
    kStoreConfigstring = 18,
    kFetchUserinfo = 20,
    kSweepBox = 24,
    kContentsAt = 25,
    kSetPortalOpen = 28,
    kLink = 30,
    kReserveBot = 34,
    kFetchUsercmd = 36,
    kNextToken = 37,
    kSweepCapsule = 43,
    kBotSnapshotEntity = 209,
    kBotNextCommand = 210,
};

constexpr Vec3 kStart = {0, 0, 40};

LegacySystemCall engine;
SharedEntity entities[kMaxGameEntities];
playerState players[kMaxClients];

/// The engine reads a fixed number of words.
template <typename... Arguments>
intptr_t Ask(int call, Arguments... arguments) {
    intptr_t words[8] = {(intptr_t)arguments...};
    return engine(call, words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7]);
}

template <typename... Arguments>
std::string AskText(int call, Arguments... arguments) {
    char text[kMaxInfoString] = "";
    Ask(call, arguments..., text, sizeof(text));
    return text;
}

std::string Word(int index) { return AskText(kArgument, index); }
int Number(int index) { return B_TextToInt(Word(index)); }
Vec3 Point(int first) {
    return {B_TextToFloat(Word(first)), B_TextToFloat(Word(first + 1)), B_TextToFloat(Word(first + 2))};
}
void Say(const std::string& text) { Ask(kPrint, ("puppet: " + text + "\n").c_str()); }

/// number, send flags, single client, origin, second origin, half size, contents, owner
void PlaceEntity() {
    SharedEntity& entity = entities[Number(1)];
    entity.serverFlags = Number(2);
    entity.singleClient = Number(3);
    entity.currentOrigin = Point(4);
    entity.state.origin2 = entity.secondState.origin2 = Point(7);
    entity.maxs = Splat(static_cast<float>(Number(10)));
    entity.mins = -entity.maxs;
    entity.contents = Number(11);
    entity.ownerNum = Number(12);
    Ask(kLink, &entity);
}

/// first, count: a row that leads away from the start
void PlaceCrowd() {
    for (int index = 0; index < Number(2); ++index) {
        SharedEntity& entity = entities[Number(1) + index];
        entity.currentOrigin = kStart + Vec3{static_cast<float>(Number(2) - index), 0, 0};
        Ask(kLink, &entity);
    }
}

/// start, end, pass entity, mask, as a capsule
void Sweep() {
    const Vec3 start = Point(1);
    const Vec3 end = Point(4);
    TraceResult result;
    Ask(Number(9) ? kSweepCapsule : kSweepBox, &result, &start, 0, 0, &end, Number(7), Number(8));
    Say(B_FormatTemp("hit %d contents %d at end %d", result.entityNum, result.contents,
                     static_cast<int>(Ask(kContentsAt, &end, Number(7)))));
}

void SendBurst() {
    for (int index = 0; index < Number(1); ++index) Ask(kSendCommand, kAllClients, B_FormatTemp("burst %d", index));
}

void ShowBot() {
    std::string text = "bot sees";
    for (intptr_t index = 0, seen; (seen = Ask(kBotSnapshotEntity, Number(1), index)) >= 0; ++index)
        text += " " + std::to_string(seen);
    Say(text + " hears " + AskText(kBotNextCommand, Number(1)));
}

void AddBot() {
    const auto slot = static_cast<int>(Ask(kReserveBot));
    if (slot >= 0) players[slot] = {.origin = kStart, .clientNum = slot};
    Say("bot " + std::to_string(slot));
}

const std::pair<std::string_view, void (*)()> kCommands[] = {
    {"entity", PlaceEntity},
    {"crowd", PlaceCrowd},
    {"portal", [] { Ask(kSetPortalOpen, &entities[Number(1)], Number(2)); }},
    {"sweep", Sweep},
    {"burst", SendBurst},
    {"text", [] { Ask(kStoreConfigstring, Number(1), std::string(Number(2), 'x').c_str()); }},
    {"addbot", AddBot},
    {"showbot", ShowBot},
    {"now", [] { Ask(kExecute, 0, Word(1).c_str()); }},
    {"event", [] { Ask(kGameCallStatsEvent, 0, 0, Word(1).c_str(), Word(2).c_str()); }},
    {"report", [] { Ask(kGameCallStatsReport, Word(1).c_str()); }},
};

bool RunConsoleCommand() {
    for (const auto& [name, run] : kCommands) {
        if (Word(0) != name) continue;
        run();
        return true;
    }
    return false;
}

void Init(int restart) {
    for (SharedEntity& entity : entities) entity = {};
    Ask(kShareRecords, entities, kEntityWorld, sizeof(SharedEntity), players, sizeof(playerState));
    AskText(kNextToken);
    Say("init " + std::to_string(restart) + " " + AskText(kNextToken));
}

/// A player flies along x, a tenth of a unit in a millisecond at full speed.
void Think(int client) {
    usercmd command;
    Ask(kFetchUsercmd, client, &command);
    playerState& player = players[client];
    if (player.commandTime)
        player.origin.x += static_cast<float>(B_WrappingSub(command.serverTime, player.commandTime)) *
                           command.forwardmove / (10.0f * kFullMove);
    player.commandTime = command.serverTime;
}

intptr_t Connect(int client, int firstTime) {
    const std::string userinfo = AskText(kFetchUserinfo, client);
    Say(B_FormatTemp("connect %d %d %s", client, firstTime, userinfo.c_str()));
    return Info_IntForKey(userinfo, "unwelcome") ? reinterpret_cast<intptr_t>("Not today.") : 0;
}

}  // namespace

ZARN_EXPORT void dllEntry(LegacySystemCall systemCall) { engine = systemCall; }

ZARN_EXPORT intptr_t vmMain(intptr_t entry, intptr_t first, intptr_t second, intptr_t third) {
    const auto client = static_cast<int>(first);
    switch (entry) {
        case kGameInit: Init(static_cast<int>(third)); break;
        case kGameClientConnect: return Connect(client, static_cast<int>(second));
        case kGameClientBegin:
            players[client] = {.origin = kStart, .clientNum = client};
            Say("begin " + std::to_string(client));
            break;
        case kGameClientUserinfoChanged: Say("userinfo " + AskText(kFetchUserinfo, client)); break;
        case kGameClientDisconnect: Say("disconnect " + std::to_string(client)); break;
        case kGameClientCommand: Ask(kSendCommand, client, ("heard " + Word(0)).c_str()); break;
        case kGameClientThink: Think(client); break;
        case kGameConsoleCommand: return RunConsoleCommand();
    }
    return 0;
}

/*
 * Turns voice chat commands into sounds, chat lines and remembered orders.
 * CG_HandleVoiceChatCommand reads the arguments and filters taunts, CG_QueueVoiceChat picks a line
 * and appends it to a queue, and CG_PlayQueuedVoiceChats plays the oldest entry once the interval
 * has passed. The queue and the next play time are shared by these steps, and
 * CG_LoadVoiceChatFiles resets both.
 */
#include "game/client/commands/voice_chat.h"

#include <algorithm>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/commands/server_commands.h"
#include "game/client/commands/voice_files.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/shared/team_tasks.h"

namespace {

constexpr int kVoiceChatInterval = 1000;
constexpr int kOrderAnswerTime = 5000;

struct BufferedVoiceChat {
    int clientNum;
    SoundHandle sound;
    bool voiceOnly;
    char identifier[kMaxChatLine];
    char message[kMaxChatLine];
};

FixedVector<BufferedVoiceChat, 32> queue;
int nextPlayTime;

struct SpokenOrder {
    const char* identifier;
    TeamTask task;
};

// Several phrases may stand for one task, and a phrase that is not listed is not an order.
constexpr SpokenOrder kOrders[] = {
    {"getflag", kTaskOffense},    {"offense", kTaskOffense},     {"defend", kTaskDefense},
    {"defendflag", kTaskDefense}, {"patrol", kTaskPatrol},       {"camp", kTaskCamp},
    {"followme", kTaskFollow},    {"returnflag", kTaskRetrieve}, {"followflagcarrier", kTaskEscort},
};

constexpr const char* kTaunts[] = {"kill_insult", "taunt", "death_insult", "kill_gauntlet", "praise"};

bool IsTaunt(std::string_view identifier) {
    return std::any_of(std::begin(kTaunts), std::end(kTaunts),
                       [&](const char* taunt) { return B_SameTextNoCase(identifier, taunt); });
}

void NoteOrder(const BufferedVoiceChat& chat) {
    for (const SpokenOrder& order : kOrders) {
        if (!B_SameTextNoCase(chat.identifier, order.identifier)) continue;
        // A new order replaces the one before. At a cg.time of 20000 its deadline is 25000.
        cg.receivedOrder = {.deadline = cg.time + kOrderAnswerTime, .task = order.task, .leader = chat.clientNum};
        B_strncpyz(cg.receivedOrder.identifier, order.identifier);
        return;
    }
}

/// Takes as much as fits on a line off `rest`, up to a blank where there is one.
std::string_view TakeLine(std::string_view& rest) {
    size_t end = 0;
    for (int visible = 0; end < rest.size() && visible < TeamChatLines::kWidth;) {
        // A colour code takes two characters but no width, so only the visible ones count towards
        // the line.
        const bool code = B_IsColorCode(rest.substr(end));
        end += code ? 2 : 1;
        visible += !code;
    }
    // A break is needed only if text remains. The search includes the character just past the
    // line, so a word that ends exactly at the width stays whole: at a width of 5, "hello world"
    // gives "hello" and leaves "world". Without a blank the word is split.
    const size_t blank = end < rest.size() ? rest.rfind(' ', end) : std::string_view::npos;
    const std::string_view line = rest.substr(0, std::min(blank, end));
    // The blank at the break is dropped too, so the text gets shorter even when the line itself is
    // empty, and the caller's loop ends.
    rest.remove_prefix(line.size() + (blank != std::string_view::npos));
    return line;
}

void AddTeamChat(std::string_view text) {
    TeamChatLines& lines = cg.teamChat;
    const int height = std::min(cg_teamChatHeight.integer, TeamChatLines::kMaxLines);
    // A height below 1 also clears the lines already shown, while a display time below 1 only
    // keeps new ones out.
    if (height < 1) lines.written = lines.oldest = 0;
    if (height < 1 || cg_teamChatTime.integer < 1) return;

    std::string_view colour = "";
    while (!text.empty()) {
        const std::string_view line = TakeLine(text);
        // `written` keeps counting, and its remainder picks the slot, so the oldest line is
        // overwritten once all are in use.
        const int slot = lines.written++ % TeamChatLines::kMaxLines;
        B_Format(lines.text[slot], "%.*s%.*s", ZARN_VIEW_ARGS(colour), ZARN_VIEW_ARGS(line));
        lines.time[slot] = cg.time;
        for (size_t i = 0; i < line.size(); ++i) {
            // The last colour of this line is put in front of the next, or a wrapped message would
            // lose its colour.
            if (B_IsColorCode(line.substr(i))) colour = line.substr(i, 2);
        }
    }
    // Keeps no more than `height` lines in view: with 10 written and a height of 4, the oldest is
    // at least 6.
    lines.oldest = std::max(lines.oldest, lines.written - height);
}

void CG_StartVoiceChatSound(const BufferedVoiceChat& chat) {
    if (cg.intermission) return;
    if (cg.snap && chat.clientNum != CG_ViewedClient()) CG_OpenVoiceMenu();
    if (cg_playVoiceChats.integer) {
        CG_SysStartLocalSound(chat.sound, kChannelVoice);
        // Orders are noted only while voice chats are played, and never from the player's own
        // voice.
        if (chat.clientNum != cg.clientNum) NoteOrder(chat);
    }
    if (chat.voiceOnly || !cg_showVoiceText.integer) return;
    AddTeamChat(chat.message);
    CG_ConsolePrintf("%s\n", chat.message);
}

// The queue must not be empty; both callers make sure of that.
void PlayOldest() {
    CG_StartVoiceChatSound(queue[0]);
    queue.erase_at(0);
}

const char* SpeakerLabel(VoiceChatMode mode, const char* name) {
    switch (mode) {
        case VoiceChatMode::kTeam: return B_FormatTemp("(%s)", name);
        case VoiceChatMode::kPrivate: return B_FormatTemp("[%s]", name);
        default: return name;
    }
}

}  // namespace

void CG_LoadVoiceChatFiles() {
    queue.clear();
    nextPlayTime = 0;
    const int memoryBefore = CG_SysHunkMemoryLeft();
    CG_ReadVoiceChatLists();
    CG_ConsolePrintf("voice chat memory size = %d\n", memoryBefore - CG_SysHunkMemoryLeft());
}

void CG_HandleVoiceChatCommand(VoiceChatMode mode) {
    const bool voiceOnly = B_TextToInt(CG_CmdArg(1)) != 0;
    const int clientNum = B_TextToInt(CG_CmdArg(2));
    // The colour arrives as a character code, so 53 stands for the digit "5".
    const char colour = static_cast<char>(B_TextToInt(CG_CmdArg(3)));
    const char* identifier = CG_CmdArg(4);
    if (cg_allowTaunt.integer || !IsTaunt(identifier))
        CG_QueueVoiceChat(mode, voiceOnly, clientNum, colour, identifier);
}

void CG_QueueVoiceChat(VoiceChatMode mode, bool voiceOnly, int clientNum, char colour, const char* identifier) {
    if (cg.intermission || (cg_teamChatsOnly.integer && mode != VoiceChatMode::kTeam)) return;
    // An invalid number is treated as client 0, which keeps the lookup below within range.
    if (!IsClientNumber(clientNum)) clientNum = 0;
    const ClientInfo& speaker = cgs.clients[clientNum];
    const VoiceLine* line = CG_PickVoiceLine(speaker, identifier);
    if (!line) return;

    BufferedVoiceChat chat = {.clientNum = clientNum, .sound = line->sound, .voiceOnly = voiceOnly};
    B_strncpyz(chat.identifier, identifier);
    B_Format(chat.message, "%s: %c%c%s", SpeakerLabel(mode, speaker.name), kColorEscape, colour, line->text);
    // A full queue plays its oldest entry at once, without waiting for the interval, so that the
    // new one finds room and none is lost.
    if (queue.full()) PlayOldest();
    queue.push_back(chat);
}

void CG_PlayQueuedVoiceChats() {
    // The comparison is strict: after a chat at 5000 the next play time is 6000, and the next chat
    // starts at 6001 at the earliest.
    if (queue.empty() || cg.time <= nextPlayTime) return;
    PlayOldest();
    nextPlayTime = cg.time + kVoiceChatInterval;
}

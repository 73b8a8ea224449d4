/*
 * Keeps a chat state for each bot, reached by handle, and turns chat files, replies and console
 * lines into messages. Setup loads the shared data and sets the budget of console lines, which
 * queueing draws on and removal or release pays back. Speaking takes two steps: a typed chat or a
 * reply prepares one message in the state, then sending or taking it empties that place. A newly
 * prepared message replaces one that still waits. A bot needs a loaded chat file for typed chat,
 * but not for replies.
 */
#include "engine/botlib/chat/chat.h"

#include "engine/botlib/chat/chat_file.h"
#include "engine/botlib/chat/matching.h"
#include "engine/botlib/chat/replies.h"
#include "engine/botlib/chat/synonyms.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/support/handle_table.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr size_t kChatNameSize = 32;
// Line handles run from 1 to this number and then start again, which leaves 0 free to mean no
// line.
constexpr int kHighestLineHandle = 8192;

// The file is shared with other bots that use the same block, so the resting times of its lines
// are shared as well. The rest belongs to one bot alone.
struct ChatState {
    ChatGender gender = kChatNeuter;
    int client = 0;
    char name[kChatNameSize] = "";
    BotString message;  ///< Prepared, and not sent yet.
    int lastLineHandle = 0;
    BotVector<ConsoleLine> consoleLines;
    std::shared_ptr<ChatFile> file;
};

using VariableTexts = std::array<const char*, kChatVariableCount>;

Immortal<HandleTable<ChatState>> states;
/// How many more console lines all bots together may queue.
size_t consoleLinesLeft;

// May give null, so each caller tests the result before using it.
ChatState* Require(int handle) { return states->Require(handle, "chat state"); }

bool TestsTypedChat() { return BotLib_VarGetValue("bot_testichat") != 0; }

// Null both when no chat file is loaded and when the file lacks the type; callers treat the two
// alike.
ChatLines* LinesOf(const ChatState& state, const char* type) {
    return state.file ? state.file->LinesOf(B_TextOrEmpty(type)) : nullptr;
}

void Rest(ChatLine& line) { line.restsUntil = AAS_ClockSeconds() + kChatLineRestTime; }

/// When every line is resting, the one that has rested longest.
const ChatLine* UseLine(ChatLines& lines) {
    // Only a rested line gets a new resting time. The fallback below keeps its old one, and the
    // first line wins a tie. An empty list gives null.
    if (ChatLine* const rested = Chat_PickRestedLine(lines)) {
        Rest(*rested);
        return rested;
    }
    const auto oldest = std::min_element(
        lines.begin(), lines.end(), [](const ChatLine& a, const ChatLine& b) { return a.restsUntil < b.restsUntil; });
    return oldest == lines.end() ? nullptr : &*oldest;
}

// A null text sets nothing but still uses up its number: the texts "a", null, "b" fill variables 0
// and 2.
void AppendVariables(ChatMatch& match, const VariableTexts& texts) {
    for (int variable = 0; const char* const text : texts) {
        if (text) Chat_AppendVariable(match, variable, text);
        ++variable;
    }
}

/// In a chat file a tilde in front of a word keeps synonyms off it.
BotString WithoutTildes(BotString message) {
    std::erase(message, '~');
    return message;
}

// The exchange leaves an empty message behind, so the same text cannot go out twice.
BotString TakeMessage(ChatState& state) { return WithoutTildes(std::exchange(state.message, {})); }

}  // namespace

BotLibError BotChat_Setup() {
    Chat_LoadSynonyms(BotLib_VarText("synfile", "syn.c"));
    Chat_LoadRandomStrings(BotLib_VarText("rndfile", "rnd.c"));
    Chat_LoadMatchTemplates(BotLib_VarText("matchfile", "match.c"));
    // A nonzero nochat leaves out the replies alone; typed chat, templates and synonyms still
    // load.
    if (BotLib_VarValue("nochat", "0") == 0) Chat_LoadReplies(BotLib_VarText("rchatfile", "rchat.c"));
    consoleLinesLeft = BotLib_VarTableSize("max_messages", "1024");
    return kBotLibOk;
}

void BotChat_Shutdown() {
    states.Reset();
    consoleLinesLeft = 0;
    Chat_FreeChatFileCache();
    Chat_FreeReplies();
    Chat_FreeMatchTemplates();
    Chat_FreeRandomStrings();
    Chat_FreeSynonyms();
}

int BotChat_NewState() { return states->Create(); }

void BotChat_ReleaseState(int handle) {
    const ChatState* const state = Require(handle);
    if (!state) return;
    // Must come before the release, since the count of queued lines goes away with the state.
    // Without it the shared budget would shrink with each bot that leaves.
    consoleLinesLeft += state->consoleLines.size();
    states->Release(handle);
}

BotLibError BotChat_LoadFile(int handle, const char* fileName, const char* chatName) {
    ChatState* const state = Require(handle);
    if (!state) return kBotLibCannotLoadChat;
    // Replaces the old file even when loading fails, after which the bot has no typed chat.
    state->file = Chat_LoadChatFile(fileName ? fileName : "", chatName ? chatName : "");
    return state->file ? kBotLibOk : kBotLibCannotLoadChat;
}

void BotChat_SetGender(int handle, int gender) {
    ChatState* const state = Require(handle);
    if (!state) return;
    // Any other number becomes neuter, so the cast sees just the two values tested.
    state->gender = gender == kChatFemale || gender == kChatMale ? static_cast<ChatGender>(gender) : kChatNeuter;
}

void BotChat_SetName(int handle, const char* name, int client) {
    ChatState* const state = Require(handle);
    if (!state) return;
    B_strncpyz(state->name, B_TextOrEmpty(name));
    state->client = client;
}

void BotChat_QueueConsoleLine(int handle, int type, const char* text) {
    ChatState* const state = Require(handle);
    if (!state) return;
    // The budget is shared by all bots, so one with a long queue can use it up for the rest. The
    // new line is then dropped and the queued ones stay.
    if (consoleLinesLeft == 0) return BotLib_Error("empty console message heap\n");
    --consoleLinesLeft;
    // After 8192 comes 8192 % 8192 + 1 = 1. The first line of a new state gets 0 % 8192 + 1 = 1.
    state->lastLineHandle = state->lastLineHandle % kHighestLineHandle + 1;
    state->consoleLines.push_back({state->lastLineHandle, AAS_ClockSeconds(), type});
    B_strncpyz(state->consoleLines.back().text, B_TextOrEmpty(text));
}

void BotChat_RemoveConsoleLine(int handle, int lineHandle) {
    ChatState* const state = Require(handle);
    if (!state) return;
    // Adds back as many lines as were erased, so an unknown handle changes nothing.
    consoleLinesLeft +=
        std::erase_if(state->consoleLines, [lineHandle](const ConsoleLine& line) { return line.handle == lineHandle; });
}

int BotChat_NextConsoleLine(int handle, ConsoleLine& line) {
    const ChatState* const state = Require(handle);
    if (!state || state->consoleLines.empty()) return 0;
    // The line has to be removed by its handle before a later one can be seen; until then this
    // call gives the same line again.
    line = state->consoleLines.front();
    return line.handle;
}

int BotChat_ConsoleLineCount(int handle) {
    const ChatState* const state = Require(handle);
    return state ? static_cast<int>(state->consoleLines.size()) : 0;
}

int BotChat_TypeLineCount(int handle, const char* type) {
    const ChatState* const state = Require(handle);
    const ChatLines* const lines = state ? LinesOf(*state, type) : nullptr;
    if (!lines) return 0;
    const int count = static_cast<int>(lines->size());
    if (TestsTypedChat()) {
        BotLib_Message("%s has %d chat lines\n", type, count);
        BotLib_Message("-------------------\n");
    }
    return count;
}

void BotChat_StartTypedChat(int handle, const char* type, int messageContext, const char* text0, const char* text1,
                            const char* text2, const char* text3, const char* text4, const char* text5,
                            const char* text6, const char* text7) {
    ChatState* const state = Require(handle);
    ChatLines* const lines = state ? LinesOf(*state, type) : nullptr;
    const ChatLine* const line = lines ? UseLine(*lines) : nullptr;
    // Without a line, a message prepared earlier stays as it was.
    if (!line) return;

    ChatMatch match{};
    AppendVariables(match, {text0, text1, text2, text3, text4, text5, text6, text7});
    state->message = Chat_ConstructMessage(*line, {match, messageContext});
}

int BotChat_PickReply(int handle, const char* message, int messageContext, int variableContext, const char* text0,
                      const char* text1, const char* text2, const char* text3, const char* text4, const char* text5,
                      const char* text6, const char* text7) {
    ChatState* const state = Require(handle);
    if (!state) return false;
    std::optional<ChosenReply> reply = Chat_ChooseReply(B_TextOrEmpty(message), state->name, state->gender);
    if (!reply) return false;

    // Runs after the reply is chosen, so a given text replaces what the template captured. It is
    // added behind the text already in the match, which keeps the captured offsets valid.
    AppendVariables(reply->match, {text0, text1, text2, text3, text4, text5, text6, text7});
    const ChatFilling filling = {reply->match, messageContext, variableContext, true};
    if (BotLib_VarGetValue("bot_testrchat") == 0) {
        Rest(*reply->line);
        state->message = Chat_ConstructMessage(*reply->line, filling);
        return true;
    }
    // In this test mode every line of the reply is built and printed, none is set to rest, and the
    // last one stays as the pending message.
    for (const ChatLine& line : *reply->lines) {
        state->message = WithoutTildes(Chat_ConstructMessage(line, filling));
        BotLib_Message("%s\n", state->message.c_str());
    }
    return true;
}

int BotChat_PendingLength(int handle) {
    const ChatState* const state = Require(handle);
    // Tildes still count here, so the text that is sent can be shorter.
    return state ? static_cast<int>(state->message.size()) : 0;
}

void BotChat_Send(int handle, int toClient, int sendType) {
    ChatState* const state = Require(handle);
    if (!state || state->message.empty()) return;
    // Taken before the branches, so that a message that is merely printed in test mode is used up
    // too.
    const BotString message = TakeMessage(*state);
    if (TestsTypedChat()) {
        BotLib_Message("%s\n", message.c_str());
    } else if (sendType == kChatToTeam) {
        BotAct_SayTeam(state->client, message.c_str());
    } else if (sendType == kChatToClient) {
        BotAct_Tell(state->client, toClient, message.c_str());
    } else {
        // Any send type other than the two above ends here and goes to everyone.
        BotAct_Say(state->client, message.c_str());
    }
}

void BotChat_TakeMessage(int handle, char* buffer, int size) {
    // With a bad handle the buffer is left untouched.
    if (ChatState* const state = Require(handle)) BotLib_CopyOut(buffer, size, TakeMessage(*state));
}

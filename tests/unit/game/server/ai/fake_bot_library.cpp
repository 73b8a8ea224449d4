/*
 * Stands in for the engine's bot calls, so that bot code can run in a test without an engine. The
 * constructor points a file-wide pointer at the new object and fills the import table with lambdas
 * that capture nothing and reach their data through that pointer. Some of them answer from what
 * the test has prepared, such as matches, console lines and items; others record what the bot did,
 * such as chats, commands and actions. The rest return fixed values.
 */
#include "tests/unit/game/server/ai/fake_bot_library.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"

namespace {

// One object serves all calls at a time: constructing another one redirects them to it.
FakeBotLibrary* library = nullptr;

// Keeps a null name from being turned into a std::string, which is undefined.
const char* OrEmpty(const char* text) { return text ? text : ""; }

// The rule is copied first because the copy also replaces the text; the message has to go in after
// it.
void FillMatch(const ChatMatch& rule, const char* message, ChatMatch& match) {
    match = rule;
    B_strncpyz(match.text, message);
}

void OfferChat(GameImportTable& imports) {
    imports.BotChatMatch = [](const char* message, ChatMatch& match, int context) -> int {
        // Both lists run in step, so the same index gives a match and its contexts. The first
        // entry with exactly this text and at least one shared context bit wins.
        for (size_t i = 0; i < library->matches.size(); ++i) {
            const auto& [text, rule] = library->matches[i];
            if (text == message && (library->matchContexts[i] & context)) {
                FillMatch(rule, message, match);
                return 1;
            }
        }
        return 0;
    };
    imports.BotChatMatchVar = [](const ChatMatch& match, int variable, char* buffer, int size) {
        // A variable is a stretch of the matched text, not a string of its own. An unset one reads
        // as empty.
        const ChatVariable& stretch = match.variables[variable];
        const std::string text = stretch.offset == ChatVariable::kUnset
                                     ? std::string()
                                     : std::string(match.text + stretch.offset, static_cast<size_t>(stretch.length));
        B_strncpyz(buffer, text.c_str(), size);
    };
    imports.BotChatBegin = [](int, const char* type, int, const char* t0, const char* t1, const char* t2,
                              const char* t3, const char* t4, const char* t5, const char* t6, const char* t7) {
        FakeBotLibrary::Chat chat{type, {}};
        // Null arguments are skipped, so the variables after a gap move up and an index in the
        // record need not be the argument's number.
        for (const char* text : {t0, t1, t2, t3, t4, t5, t6, t7}) {
            if (text) chat.variables.emplace_back(text);
        }
        library->chats.push_back(chat);
    };
    imports.BotChatEnter = [](int, int client, int sendType) { library->sent.push_back({client, sendType}); };
    imports.BotChatTake = [](int, char* buffer, int size) { B_strncpyz(buffer, "taken", size); };
    // A type that no test has entered counts as having no lines.
    imports.BotChatCount = [](int, const char* type) { return library->chatLineCounts[type]; };
    imports.BotChatReply = [](int, const char*, int, int, const char*, const char*, const char*, const char*,
                              const char*, const char*, const char*, const char*) { return 0; };
    imports.BotChatUnifySpaces = [](char*) {};
    imports.BotChatSynonyms = [](char*, int, int) {};
}

void OfferConsole(GameImportTable& imports) {
    // Hands out the oldest line but leaves it in the queue. The caller has to remove it by its
    // handle, or it gets the same line again; 0 stands for an empty queue.
    imports.BotConsoleNext = [](int, ConsoleLine& line) -> int {
        if (library->console.empty()) return 0;
        line = library->console.front();
        return line.handle;
    };
    imports.BotConsoleCount = [](int) { return static_cast<int>(library->console.size()); };
    imports.BotConsoleRemove = [](int, int handle) {
        std::erase_if(library->console, [handle](const ConsoleLine& line) { return line.handle == handle; });
    };
    // What the bot queues is kept apart from the console, so it is recorded and never read back as
    // input.
    imports.BotConsoleQueue = [](int, int type, const char* text) {
        ConsoleLine line{};
        line.type = type;
        B_strncpyz(line.text, text);
        library->queuedByBot.push_back(line);
    };
}

void OfferActions(GameImportTable& imports) {
    imports.BotInputCommand = [](int, const char* command) { library->commands.emplace_back(command); };
    imports.BotInputSayTeam = [](int, const char* text) { library->teamSays.emplace_back(text); };
    imports.BotInputAction = [](int, int bits) { library->actions.push_back(bits); };
    // Each trait sits in the middle of its range from 0 to 1, whatever bounds are asked for.
    imports.BotTraitBoundedFloat = [](int, int, float, float) { return 0.5f; };
    imports.BotLibrarySetVar = [](const char*, const char*) { return kBotLibOk; };
}

void OfferWorld(GameImportTable& imports) {
    imports.BotGoalForItemName = [](int after, const char* name, GoalRecord& goal) -> int {
        const auto found = library->items.find(OrEmpty(name));
        // There is one item to a name, so a search that continues after an earlier find ends at
        // once.
        if (after >= 0 || found == library->items.end()) return -1;
        goal = found->second;
        return goal.number;
    };
    imports.BotGoalLabel = [](int, char* buffer, int size) { B_strncpyz(buffer, "item", size); };
    imports.NavAreaOfPoint = [](const Vec3&) { return library->navArea; };
    imports.NavAreasAlongLine = [](const Vec3&, const Vec3&, int*, Vec3*, int) { return 0; };
    imports.NavNextMapEntity = [](int) { return 0; };
    imports.NavContentsAt = [](const Vec3&) { return 0; };
    imports.NavPresenceBox = [](int, Vec3& mins, Vec3& maxs) {
        mins = Splat(-16);
        maxs = Splat(16);
    };
    imports.NavTravelTime = [](int, const Vec3*, int, int) { return 100; };
    imports.NavEntityInfo = [](int entity, AreaEntityInfo& info) {
        // Cleared before the checks, so a refused entity comes back as not valid. Only clients
        // that are in use and not hidden pass.
        info = {};
        if (!IsClientNumber(entity) || !gameEntities[entity].inUse || library->hidden.contains(entity)) return;
        info.valid = 1;
        info.number = entity;
        info.origin = gameClients[entity].ps.origin;
        info.details.powerups = library->powerups[entity];
    };
}

}  // namespace

FakeBotLibrary::FakeBotLibrary(FakeEngine& engine, GameType gameType) : engine(engine) {
    // The imports read this pointer, so it has to be set before the setup below can call any of
    // them.
    library = this;
    OfferChat(engine.imports);
    OfferConsole(engine.imports);
    OfferActions(engine.imports);
    OfferWorld(engine.imports);
    engine.Set("g_gametype", std::to_string(gameType));
    for (const char* flag : {"Red Flag", "Blue Flag"}) {
        GoalRecord goal{};
        // The size grows with each flag, which gives the red one area 20 and number 1, and the
        // blue one area 21 and number 2.
        goal.area = static_cast<int>(items.size()) + 20;
        goal.number = static_cast<int>(items.size()) + 1;
        items[flag] = goal;
    }
    BotDeathmatchSetup();
    // Starts the clock well above zero, so tests can place events in the past.
    floatTime = 100;
}

void FakeBotLibrary::AddMatch(const std::string& message, int context, int type, int subtype,
                              std::vector<std::pair<int, std::string>> variables) {
    ChatMatch match{};
    match.type = type;
    match.subtype = subtype;
    // Marks all variables as absent first; those not named by the caller then read back as empty.
    for (ChatVariable& variable : match.variables) variable.offset = ChatVariable::kUnset;
    for (const auto& [number, text] : variables) {
        // Takes the first occurrence, and the text must occur in the message. In "follow Bob", the
        // text "Bob" gets offset 7 and length 3.
        const size_t at = message.find(text);
        match.variables[number].offset = static_cast<uint8_t>(at);
        match.variables[number].length = static_cast<int32_t>(text.size());
    }
    matches.emplace_back(message, match);
    // Must stay paired with the line above, as the lookup uses one index for both lists.
    matchContexts.push_back(context);
}

GameClient& FakeBotLibrary::AddPlayer(Team team, bool isBot) {
    GameClient& client = engine.AddPlayer(team);
    if (isBot) client.Entity().serverFlags |= kSendIsBot;
    // Written as backslash-separated pairs: n holds the name and t the number of the team.
    engine.configstrings[kConfigPlayers + client.Number()] =
        B_FormatTemp("\\n\\%s\\t\\%d", client.playerName, static_cast<int>(team));
    return client;
}

// Asking again for the same client returns the same record, with these fields set anew and the
// others kept.
BotState& FakeBotLibrary::Brain(int client) {
    BotState& bot = brains_[client];
    bot.inUse = true;
    bot.client = bot.entityNum = client;
    // One more than the client number, so that client 0 does not get a zero handle.
    bot.chatState = client + 1;
    // Client 0 is a real player, so -1 has to stand for nobody.
    bot.enemy = -1;
    bot.flagCarrier = -1;
    return bot;
}

void FakeBotLibrary::QueueLine(int type, const std::string& text, float time) {
    ConsoleLine line{};
    // Each line gets a new handle, so removing one by handle cannot take another with it.
    line.handle = nextLine_++;
    line.type = type;
    line.time = time;
    B_strncpyz(line.text, text.c_str(), sizeof(line.text));
    console.push_back(line);
}

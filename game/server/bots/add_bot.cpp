/*
 * Carries out the "addbot" command and connects a bot's brain to its client slot. The command's
 * arguments become a request, the request and the bot's definition become a userinfo string, and
 * the slot is then connected much like a player's. That string is also the link to
 * G_AttachBotBrain, which reads skill, character file and team back from it, so both sides must
 * use the same keys. G_BeginBot in the roster decides whether the bot enters at once or waits.
 */
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/bots/bots.h"
#include "game/server/bots/definitions.h"
#include "game/server/bots/roster.h"
#include "game/server/clients/connection.h"
#include "game/server/level/level.h"
#include "game/server/match/match_clock.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/names.h"

namespace {

// The lowest skill is also the base of the handicap table: its index is the skill less 1, cut to a
// whole number, so the table needs one entry for each whole skill up to the highest.
constexpr float kLowestSkill = 1;
constexpr float kHighestSkill = 5;
constexpr float kDefaultSkill = 4;
/// By whole skill from 1: the weaker bots also have less health.
constexpr const char* kSkillHandicaps[] = {"50", "70", "90", "", ""};
constexpr size_t kMaxBotName = 256;
constexpr size_t kLongestHandicap = 31;
/// Clients load the media of a bot that is added this early anyway.
constexpr int kLoadingMsec = 1000;

/// An empty text leaves the choice to the game.
struct BotRequest {
    const char* name;
    float skill;
    std::string_view team;
    int delay;  ///< In ms.
    std::string_view alternativeName;
    std::string_view handicap;
};

// The first definition with the name wins, whatever the case of its letters.
const char* FindDefinition(std::string_view name) {
    for (const char* definition : G_BotDefinitions()) {
        if (B_SameTextNoCase(Info_Find(definition, "name"), name)) return definition;
    }
    return nullptr;
}

std::string_view OrElse(std::string_view text, std::string_view fallback) { return text.empty() ? fallback : text; }

// Outside team games the answer is "red" without asking for a team; in team games any answer but
// red becomes "blue".
std::string_view DefaultTeam(int clientNum) {
    return !IsTeamGame(G_GameType()) || G_TeamForNewPlayer(clientNum) == kTeamRed ? "red" : "blue";
}

// Each value comes from the request first, then from the definition, then from a fixed default.
// With no handicap requested, skill 2.7 gives index 1 and so "70", while skill 4 gives index 3, an
// empty handicap. The skill must already lie from 1 to 5, or the index leaves the table.
void StoreBotUserinfo(int clientNum, const char* definition, const BotRequest& request) {
    char userinfo[kMaxInfoString] = "";
    const auto set = [&](const char* key, std::string_view value) { Info_SetValueForKey(userinfo, key, value); };
    const auto defined = [&](const char* key) { return Info_Find(definition, key); };

    char name[kMaxBotName];
    BG_CleanPlayerName(OrElse(request.alternativeName, OrElse(defined("funname"), defined("name"))), name,
                       "unnamed bot");
    // Settled before the keys are set, because the head falls back to the same model.
    const std::string_view model = OrElse(defined("model"), kDefaultBotModel);
    set("name", name);
    set("rate", "25000");
    set("snaps", B_FormatTemp("%i", sv_fps.integer));
    set("handicap", OrElse(request.handicap, kSkillHandicaps[static_cast<int>(request.skill - kLowestSkill)]));
    set("model", model);
    set("headmodel", OrElse(defined("headmodel"), model));
    set("sex", OrElse(defined("gender"), "male"));
    set("color1", OrElse(defined("color1"), "7"));
    set("color2", OrElse(defined("color2"), "25"));
    set("characterfile", defined("aifile"));
    set("skill", B_FormatTemp("%5.2f", request.skill));
    set("team", request.team.empty() ? DefaultTeam(clientNum) : request.team);
    G_SysStoreUserinfo(clientNum, userinfo);
}

void G_AddBotByName(const BotRequest& request) {
    const char* definition = FindDefinition(request.name);
    if (!definition) return G_ConsolePrintf("^1Error: Bot '%s' not defined\n", request.name);
    // Both checks on the definition come before a slot is reserved, so a bad name or definition
    // leaves no slot to give back.
    if (Info_Find(definition, "aifile").empty()) return G_ConsolePrintf("^1Error: bot has no aifile specified\n");

    const int clientNum = G_SysReserveBotSlot();
    if (clientNum < 0) {
        G_ConsolePrintf("^1Unable to add bot.  All player slots are in use.\n");
        G_ConsolePrintf("^1Start server with more 'open' slots (or check setting of sv_maxclients cvar).\n");
        return;
    }
    // The engine's slot is free, but the game may still hold a client there; that one has to leave
    // before the new userinfo is stored.
    if (gameClients[clientNum].connectionState != kClientFree) ClientDisconnect(clientNum);
    StoreBotUserinfo(clientNum, definition, request);
    // Dropping a bot is the only way to give its slot back.
    if (const char* refusal = ClientConnect(clientNum, true, true)) return G_SysDisconnectClient(clientNum, refusal);
    G_BeginBot(clientNum, request.delay);
}

}  // namespace

void G_AddBotCommand() {
    if (!G_BotsEnabled()) return;
    const EngineText name = G_SysCmdArgAt(1);
    if (name.empty())
        return G_ConsolePrintf("Usage: Addbot <botname> [skill 1-5] [team] [msec delay] [altname] [handicap]\n");

    const EngineText skill = G_SysCmdArgAt(2);
    EngineText handicap = G_SysCmdArgAt(6);
    // Without cheats only the handicap is dropped: the bot still joins, with the handicap of its
    // skill.
    if (!handicap.empty() && !sv_cheats.integer) {
        G_ConsolePrintf("^3addbot: setting handicap for bots is cheat protected, will use default\n");
        handicap = {};
    }
    // The request only views its texts. The temporaries from G_SysCmdArgAt live until this call
    // ends, so the request is built inside the call and not kept in a variable. A skill of 9
    // becomes 5 and 0 becomes 1; a missing one becomes 4.
    G_AddBotByName(
        {.name = name.text,
         .skill = skill.empty() ? kDefaultSkill : B_ClampFloat(kLowestSkill, kHighestSkill, B_TextToFloat(skill)),
         .team = G_SysCmdArgAt(3),
         .delay = B_TextToInt(G_SysCmdArgAt(4)),
         .alternativeName = G_SysCmdArgAt(5),
         .handicap = std::string_view(handicap).substr(0, kLongestHandicap)});
    if (G_MatchMsec() > kLoadingMsec && G_SysCvarIntValue("cl_running"))
        G_SysCommandToClient(kAllClients, "loaddeferred\n");
}

// The settings come from the stored userinfo and not from the "addbot" request, so this also works
// when the request is long gone, as on a restart. After false the slot is disconnected and the
// caller must not go on with it.
bool G_AttachBotBrain(int clientNum, bool restart) {
    const EngineText userinfo = G_SysFetchUserinfo(clientNum);
    BotSettings settings = {.skill = Info_FloatForKey(userinfo, "skill")};
    B_strncpyz(settings.characterFile, Info_Find(userinfo, "characterfile"));
    B_strncpyz(settings.team, Info_Find(userinfo, "team"));
    if (BotAISetupClient(clientNum, settings, restart)) return true;
    G_SysDisconnectClient(clientNum, "BotAISetupClient failed");
    return false;
}

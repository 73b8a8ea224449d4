/*
 * Builds the JSON documents of the match statistics and sends them as events. G_StatsBeginDocument
 * resets the writer and opens the top object, the G_StatsWrite functions add fields to it, and
 * G_StatsSendEvent closes it and hands the text to the engine extension. There is one writer with
 * one pair of buffers, so a document has to be finished and used before the next is begun. The
 * name functions turn game numbers into the words used in the reports.
 */
#include "game/server/stats/document.h"

#include "abi/game/configstrings.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/clients/connection.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/match_clock.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/json_writer.h"

namespace {

constexpr size_t kMaxDocument = 24576;
constexpr size_t kLongestHeaderText = 63;

// Indexed by weapon number. Entries 0 and 10 are null, and NameIn answers those with the fallback.
constexpr const char* kWeaponNames[kWeaponCount] = {nullptr,  "GAUNTLET",  "MACHINEGUN", "SHOTGUN",  "GRENADE",
                                                    "ROCKET", "LIGHTNING", "RAILGUN",    "PLASMA",   "VOZ",
                                                    nullptr,  "NAILGUN",   "PROXMINE",   "CHAINGUN", "HMG"};

// clang-format off
constexpr const char* kDeathNames[kMeansOfDeathCount] = {
    nullptr, "SHOTGUN", "GAUNTLET", "MACHINEGUN", "GRENADE", "GRENADE_SPLASH", "ROCKET", "ROCKET_SPLASH", "PLASMA",
    "PLASMA_SPLASH", "RAILGUN", "LIGHTNING", "VOZ", "VOZ_SPLASH", "WATER", "SLIME", "LAVA", "CRUSH", "TELEFRAG",
    "FALLING", "SUICIDE", "LASER", "HURT", "NAILGUN", "CHAINGUN", "PROXMINE", "KAMIKAZE", "JUICED", "GRAPPLE",
    "SWITCHTEAM", "THAW", "LIGHTNING_DISCHARGE", "HMG", "RAILGUN_HEADSHOT"};
// clang-format on

/// From kPowerupQuad on.
constexpr const char* kPowerupNames[] = {"QUAD",  "BATTLESUIT", "HASTE",           "INVIS",
                                         "REGEN", "FLIGHT",     "INVULNERABILITY", "SCOUT",
                                         "GUARD", "DOUBLER",    "ARMOR_REGEN"};
constexpr const char* kHoldableNames[] = {nullptr, "TELEPORTER", "MEDKIT", "KAMIKAZE", "PORTAL", "INVULNERABILITY"};
constexpr const char* kMedalNames[kMedalCount] = {"COMBOKILL", "RAMPAGE",  "MIDAIR",  "REVENGE",   "PERFORATED",
                                                  "HEADSHOT",  "ACCURACY", "QUADGOD", "FIRSTFRAG", "PERFECT"};
constexpr const char* kGameTypeNames[kGameTypeCount] = {"FFA",     "DUEL",      "RACE", "TDM", "CA", "CTF", "1FCTF",
                                                        "OBELISK", "HARVESTER", "FT",   "DOM", "AD", "RR"};

struct ReportedSetting {
    const char* key;
    // A reference, so the report holds the cvar's value at the time of writing.
    const ModuleCvarHandle& cvar;
};

constexpr ReportedSetting kReportedSettings[] = {
    {"CAPTURE_LIMIT", capturelimit}, {"FRAG_LIMIT", fraglimit},   {"INFECTED", g_rrInfected},
    {"INSTAGIB", g_instaGib},        {"MERCY_LIMIT", mercylimit}, {"QUADHOG", g_quadHog},
    {"ROUND_LIMIT", roundlimit},     {"SCORE_LIMIT", scorelimit}, {"TIME_LIMIT", timelimit},
    {"TRAINING", g_training},
};

GameJsonWriter json;
char outputBuffer[kMaxDocument];
char scratchBuffer[kMaxDocument];

const char* NameIn(std::span<const char* const> names, int index, const char* fallback) {
    // The range test guards the index, and the second test catches gaps in a table: weapon 0 and
    // weapon -1 both come out as "OTHER_WEAPON".
    return B_InRange(index, std::ssize(names)) && names[index] ? names[index] : fallback;
}

void WriteShortText(const char* key, std::string_view text) {
    // Text of up to 63 bytes passes whole; an 80-byte server title keeps its first 63.
    G_JsonString(json, key, text.substr(0, kLongestHeaderText));
}

}  // namespace

GameJsonWriter& G_StatsBeginDocument() {
    // Starting again on the same buffers discards the previous document.
    G_JsonInit(json, outputBuffer, scratchBuffer);
    G_JsonBeginObject(json);
    return json;
}

const char* G_StatsFinishDocument() {
    // Closes the object that G_StatsBeginDocument opened, so nested objects must have been closed
    // by then.
    G_JsonEnd(json);
    return G_JsonFinish(json);
}

void G_StatsSendEvent(const GameClient* client, const char* typeName) {
    // Finishing comes first in any case; a null result means that the document outgrew its buffer.
    // It is then dropped as a whole with a console message, not sent in part.
    const char* text = G_StatsFinishDocument();
    if (!text) return G_ConsolePrintf("^3Stats: the %s document did not fit and was not reported\n", typeName);
    // An event that belongs to no player is sent with account 0.
    G_StatsEventSend(client ? client->accountNumber : 0, typeName, text);
}

void G_StatsWriteMatchGuid() { WriteShortText("MATCH_GUID", G_SysFetchConfigstring(kConfigMatchGuid)); }

void G_StatsWriteMatchHeader() {
    G_JsonInt(json, "TIME", G_StatsMatchSeconds());
    G_JsonBool(json, "WARMUP", G_InWarmup());
    // Repeated in the header so that an event can be matched to its game by itself.
    G_StatsWriteMatchGuid();
}

void G_StatsWriteIdentity(const GameClient& client) {
    G_JsonString(json, "NAME", client.playerName);
    // Written as text: readers that hold JSON numbers as doubles are exact only up to 2^53, and an
    // account number has 64 bits.
    G_JsonString(json, "STEAM_ID", G_AccountNumberText(client.accountNumber));
}

void G_StatsWriteGameInfo() {
    for (const auto& [key, cvar] : kReportedSettings) G_JsonInt(json, key, cvar.integer);
    G_JsonString(json, "FACTORY", g_factory.text);
    G_JsonString(json, "FACTORY_TITLE", g_factoryTitle.text);
    G_JsonString(json, "GAME_TYPE", NameIn(kGameTypeNames, G_GameType(), "OTHER_GAME"));
    char map[kMaxStringChars];
    // Lowercasing works in place, so the map name is copied to a local buffer first.
    B_strncpyz(map, Info_Find(G_SysFetchServerinfo(), "mapname"));
    G_JsonString(json, "MAP", B_LowercaseInPlace(map));
    WriteShortText("SERVER_TITLE", G_SysCvarText("sv_hostname"));
    G_StatsWriteMatchGuid();
}

// Part seconds are dropped: 59999 ms gives 59.
int G_StatsMatchSeconds() { return static_cast<int>(G_MatchMsec() / kMsecPerSecond); }

const char* G_StatsWeaponName(int weapon) { return NameIn(kWeaponNames, weapon, "OTHER_WEAPON"); }
const char* G_StatsDeathName(int means) { return NameIn(kDeathNames, means, "OTHER_DEATH"); }
// The table begins at kPowerupQuad, which becomes index 0. Lower powerup numbers turn negative and
// get the fallback.
const char* G_StatsPowerupName(int powerup) { return NameIn(kPowerupNames, powerup - kPowerupQuad, "OTHER_POWERUP"); }
const char* G_StatsHoldableName(int holdable) { return NameIn(kHoldableNames, holdable, "OTHER_HOLDABLE"); }
// Reads the table directly, without a fallback, so the medal must be a value below kMedalCount.
const char* G_StatsMedalName(Medal medal) { return kMedalNames[medal]; }

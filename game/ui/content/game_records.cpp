/*
 * Scores a finished local game and keeps the best result of each map and game type in a small
 * binary file. At the end of a game the old record is read, the new result is worked out from the
 * command's arguments, and a win with a higher score is written back. Then the overridden settings
 * are restored and the result is published as cvars. uiPostGame carries the celebration times and
 * the flags for the sound and the demo. Map names become parts of file paths, so they are checked
 * for separators and ".." before a file is touched.
 */
#include "game/ui/content/game_records.h"
#include "base/time_units.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/bytes/byte_reader.h"
#include "base/bytes/byte_writer.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr int kCelebrationMsec = 20000;
constexpr int kShutoutBonus = 100;
constexpr int kBonusPerSecond = 10;

// The order of the fields is the file format, and std::bit_cast needs exactly the 16 fields of
// RecordFields. Another number of fields changes kRecordSize, now 64, so that older files are
// rejected; a mere reordering would go unnoticed and mix up their values.
struct GameRecord {
    int32_t score;
    int32_t redScore, blueScore;
    int32_t perfects;
    int32_t accuracy;  ///< In percent.
    int32_t impressives, excellents, defends, assists, gauntlets, captures;
    int32_t time;  ///< In seconds.
    int32_t timeBonus, shutoutBonus;
    int32_t skillBonus;  ///< A multiplier.
    int32_t baseScore;
};

/// A file holds the record's size and then its fields, in order.
using RecordFields = std::array<int32_t, 16>;
constexpr int32_t kRecordSize = sizeof(GameRecord);

/// The server chooses the map's name, and it must not lead out of a folder.
bool IsPlainMapName(std::string_view map) { return map.find_first_of("/\\") == map.npos && map.find("..") == map.npos; }

const char* RecordPath(const char* map, int gameType) { return B_FormatTemp("games/%s_%i.game", map, gameType); }

GameRecord LoadRecord(const char* map, int gameType) {
    char bytes[sizeof kRecordSize + kRecordSize + 1];
    const size_t length = IsPlainMapName(map) ? UI_ReadFile(RecordPath(map, gameType), bytes).value_or(0) : 0;
    // The limit keeps the reader within the first 68 bytes, 4 for the size and 64 for the record,
    // even if a longer file is reported.
    ByteReader reader(AsBytes({bytes, std::min(length, sizeof bytes - 1)}));
    // A file that is absent, cut short or of another size counts as a record of zeros, which any
    // winning game with a positive score beats.
    if (reader.I32() != kRecordSize) return {};
    RecordFields fields;
    for (int32_t& field : fields) field = reader.I32();
    return reader.Ok() ? std::bit_cast<GameRecord>(fields) : GameRecord{};
}

void SaveRecord(const char* map, int gameType, const GameRecord& record) {
    FileHandle file = kNoFile;
    if (IsPlainMapName(map)) UI_SysOpenFile(RecordPath(map, gameType), &file, kFileWrite);
    // The handle is still kNoFile when the name was refused or the file did not open, and then
    // nothing is kept.
    if (file == kNoFile) return;
    ByteWriter writer;
    writer.I32(kRecordSize);
    for (const int32_t field : std::bit_cast<RecordFields>(record)) writer.I32(field);
    UI_SysWriteFile(writer.Data().data(), static_cast<int>(writer.Size()), file);
    UI_SysCloseFile(file);
}

/// The suffix ends each cvar's name.
void UI_SetScoreCvars(const GameRecord& record, const char* suffix) {
    const auto publish = [&](const char* what, const char* text) {
        char name[kMaxCvarText];
        Com_sprintf(name, "ui_score%s%s", what, suffix);
        UI_SysSetCvar(name, text);
    };
    // Each name is completed by publish: "Defends" becomes ui_scoreDefends, or ui_scoreDefends2
    // with the suffix "2".
    const std::pair<const char*, int32_t> numbers[] = {
        {"Impressives", record.impressives}, {"Excellents", record.excellents}, {"Defends", record.defends},
        {"Assists", record.assists},         {"Gauntlets", record.gauntlets},   {"Score", record.score},
        {"Perfect", record.perfects},        {"Base", record.baseScore},        {"TimeBonus", record.timeBonus},
        {"SkillBonus", record.skillBonus},   {"Captures", record.captures},     {"ShutoutBonus", record.shutoutBonus},
    };
    for (const auto& [what, number] : numbers) publish(what, B_FormatTemp("%i", number));
    publish("Accuracy", B_FormatTemp("%i%%", record.accuracy));
    publish("Team", B_FormatTemp("%i to %i", record.redScore, record.blueScore));
    publish("Time", B_FormatTemp("%02i:%02i", record.time / 60, record.time % 60));
}

GameRecord ScoreResultsOfCommand() {
    constexpr int kFirstResultArgument = 3;
    GameRecord game{};
    int32_t endTime = 0;
    int argument = kFirstResultArgument;
    // The pointers stand in the order of the command's arguments 3 to 14, so neither order can
    // change alone. The end time goes to a local because only the duration is kept.
    for (int32_t* result :
         {&game.accuracy, &game.impressives, &game.excellents, &game.defends, &game.assists, &game.gauntlets,
          &game.baseScore, &game.perfects, &game.redScore, &game.blueScore, &endTime, &game.captures}) {
        *result = B_TextToInt(UI_Argument(argument++));
    }
    // Both times are in milliseconds, and the division drops the fraction: 95500 - 5000 gives 90
    // seconds.
    game.time = (endTime - UI_CvarInt("ui_matchStartTime")) / kMsecPerSecond;
    // With kTimeToBeatSeconds at 0, a game of 90 seconds gets max(0 - 90, 0) * 10 = 0.
    game.timeBonus = std::max(kTimeToBeatSeconds - game.time, 0) * kBonusPerSecond;
    game.shutoutBonus = game.redScore > game.blueScore && game.blueScore <= 0 ? kShutoutBonus : 0;
    // At least 1, so that a skill of 0 does not wipe out the score. A base score of 50 with a
    // shutout and no time bonus at skill 3 gives (50 + 100 + 0) * 3 = 450.
    game.skillBonus = std::max(UI_CvarInt("g_spSkill"), 1);
    game.score = (game.baseScore + game.shutoutBonus + game.timeBonus) * game.skillBonus;
    return game;
}

/// A setting of which no copy was made has not been overridden.
void RestoreOverriddenSettings() {
    constexpr std::pair<const char*, const char*> kCopies[] = {
        {"capturelimit", "ui_saveCaptureLimit"}, {"fraglimit", "ui_saveFragLimit"}, {"cg_drawTimer", "ui_drawTimer"},
        {"g_doWarmup", "ui_doWarmup"},           {"g_Warmup", "ui_Warmup"},         {"sv_pure", "ui_pure"},
        {"g_friendlyFire", "ui_friendlyFire"},
    };
    for (const auto& [setting, copy] : kCopies) {
        if (const EngineText saved = UI_CvarValueText(copy); !saved.empty()) UI_SysSetCvar(setting, saved.text);
    }
}

void UI_ReadGameRecord(const char* map, int gameType) {
    UI_SetScoreCvars(LoadRecord(map, gameType), "");
    uiPostGame.demoAvailable =
        IsPlainMapName(map) && UI_FileExists(B_FormatTemp("demos/%s_%d.dm_%d", map, gameType, UI_CvarInt("protocol")));
}

}  // namespace

void UI_RecordGameEnd() {
    const EngineText info = UI_ConfigString(kConfigServerInfo);
    char map[kMaxGamePath];
    B_strncpyz(map, Info_Find(info, "mapname"));
    const int gameType = Info_IntForKey(info, "g_gametype");

    // This must come before SaveRecord, which overwrites the file: both comparisons below need the
    // old values.
    const GameRecord best = LoadRecord(map, gameType);
    const GameRecord game = ScoreResultsOfCommand();
    // Red must win, and equalling the best score is not enough.
    const bool newHighScore = game.redScore > game.blueScore && game.score > best.score;
    if (newHighScore) {
        uiPostGame.highScoreUntil = uiDisplay.realTime + kCelebrationMsec;
        SaveRecord(map, gameType, game);
    }
    // Without an earlier record best.time is 0, so a first game of 90 seconds is not celebrated as
    // a best time.
    if (game.time < best.time) uiPostGame.bestTimeUntil = uiDisplay.realTime + kCelebrationMsec;

    RestoreOverriddenSettings();
    // UI_ReadGameRecord publishes a stored record under the names without a suffix. The second
    // set, ending in "2", still holds this game's result after that.
    for (const char* suffix : {"", "2"}) UI_SetScoreCvars(game, suffix);
    UI_PreparePostGame(newHighScore);
}

void UI_ReadCurrentGameRecord() {
    const MapRecord* map = UI_CurrentMap(MapMenu::kSolo);
    if (map && IsGameTypeNumber(ui_gametype.integer)) UI_ReadGameRecord(map->loadName, ui_gametype.integer);
}

void UI_PreparePostGame(bool newHighScore) {
    UI_SysSetCvar("cg_cameraOrbit", "0");
    UI_SysSetCvar("cg_thirdPerson", "0");
    UI_SysSetCvar("sv_killserver", "1");
    // Set in either case, so a game without a high score also clears a sound left over from an
    // earlier one.
    uiPostGame.highScoreSoundDue = newHighScore;
}

/*
 * Sends clients the console commands that record a demo of the match and take a picture of its
 * end, each client according to its own autoAction bits. G_UpdateAutoRecord looks at the phase of
 * the match on each call, and two flags in `level` keep a command from being sent again. The names
 * are built here too, from the game type or the duellists, the map and the wall clock, with player
 * names reduced to what suits a file.
 */
#include "game/server/match/auto_record.h"

#include "abi/game/configstrings.h"
#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/match_flags.h"
#include "game/shared/names.h"

namespace {

/// By then the final scoreboard is on screen.
constexpr int kScreenshotDelayMsec = 4000;
constexpr size_t kMaxRecordName = 256;
constexpr std::string_view kUnfitForFileNames = "\"'*./:<>?\\|";

struct CleanName {
    // Owns its buffer, so two cleaned names can be used in one format call.
    explicit CleanName(std::string_view name) { G_CleanNameForFile(name, text); }
    char text[kMaxPlayerName];
};

void SendNamedCommand(AutoAction wish, const char* word) {
    for (const GameClient& client : G_ConnectedClients()) {
        // Each client gets a name of its own, and it has to be used before the next turn of the
        // loop overwrites it.
        if (client.autoAction & wish) G_SendCommand(client.Number(), "%s \"%s\"\n", word, G_AutoRecordName(client));
    }
}

void StopRecording() {
    // Makes repeated calls harmless, since this is reached again and again while the server waits
    // for players.
    if (!level.autoRecording) return;
    level.autoRecording = false;
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.autoAction & kAutoRecordDemo) G_SysCommandToClient(client.Number(), "stoprecord");
    }
}

// Marks the side whose view the demo shows. With duellists a and b, the first gets "a(POV)-vs-b",
// the second "b(POV)-vs-a" and a spectator "a-vs-b".
void NameDuel(const GameClient& client, std::span<char> name) {
    const CleanName first(G_SysFetchConfigstring(kConfigFirstName));
    const CleanName second(G_SysFetchConfigstring(kConfigSecondName));
    const auto holds = [&](int place) {
        // Places from playingCount on are not taken as duellists.
        return place < level.playingCount && level.rankedClients[place] == client.Number();
    };
    if (holds(1)) {
        B_Format(name, "%s(POV)-vs-%s", second.text, first.text);
    } else {
        B_Format(name, "%s%s-vs-%s", first.text, holds(0) ? "(POV)" : "", second.text);
    }
}

void NameMatch(const GameClient& client, std::span<char> name) {
    B_Format(name, "%s%s", g_instaGib.integer ? "i" : "", BG_GameTypeShortName(G_GameType()));
    // The temporary lives until the end of the call, so its text can be passed on.
    if (!client.IsSpectator()) B_AppendFormat(name, "-%s", CleanName(client.playerName).text);
}

}  // namespace

void G_UpdateAutoRecord() {
    // Tested first, so a return to waiting also ends a recording and allows a new screenshot.
    if (G_WaitingForPlayers()) {
        StopRecording();
        level.autoScreenshotTaken = false;
    } else if (!G_InIntermission()) {
        // Goes out on the first call within the countdown; the flag set below holds back the rest.
        if (G_CountingDown() && !level.autoRecording) SendNamedCommand(kAutoRecordDemo, "record");
        // A match already under way sets the flag as well, without a command.
        level.autoRecording = true;
    } else if (!level.autoScreenshotTaken && level.levelTime - level.intermissionStartedAt > kScreenshotDelayMsec) {
        // The demo runs on into the intermission and stops just before the screenshot.
        StopRecording();
        level.autoScreenshotTaken = true;
        SendNamedCommand(kAutoScreenshot, "screenshot");
    }
}

const char* G_AutoRecordName(const GameClient& client) {
    static char name[kMaxRecordName];
    if (G_GameType() == kGameDuel) {
        NameDuel(client, name);
    } else {
        NameMatch(client, name);
    }
    CalendarTime now{};
    G_SysWallClock(&now);
    B_AppendFormat(name, "-%s-%d_%02d_%02d-%02d_%02d_%02d", mapname.text, now.yearsSince1900 + kCalendarBaseYear,
                   now.month + 1, now.dayOfMonth, now.hour, now.minute, now.second);
    return name;
}

// `out` must have room for at least one character. "^1a b*c" becomes "abc": the colour code goes
// as a pair, and blanks and unfit characters are dropped.
void G_CleanNameForFile(std::string_view name, std::span<char> out) {
    size_t length = 0;
    // Keeps one place free for the terminator.
    for (size_t i = 0; i < name.size() && length + 1 < out.size(); ++i) {
        const char c = name[i];
        if (c == kColorEscape) {
            ++i;
        } else if (B_IsPrintable(c) && c != ' ' && kUnfitForFileNames.find(c) == std::string_view::npos) {
            out[length++] = c;
        }
    }
    out[length] = '\0';
    if (length == 0) B_strncpyz(out, "invalid");
}

/*
 * Registers the client's cvars from constant tables and then carries saved settings over from
 * earlier names and defaults. A row that starts with the address of a clCvars member ties that
 * pointer to the cvar's record, while a row that starts with null can only be reached by its name.
 * CL_RegisterClientCvars notes what exists before it registers the tables, because registration
 * creates the very cvars and flags it asks about. The three steps after it read records through
 * clCvars, so they depend on the tables having been registered.
 */
#include "engine/client/state/cvars.h"

#include "base/text/text.h"
#include "engine/client/demo/demo.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"

// Static storage starts it zeroed, so each pointer is null until its table has been registered.
ClientCvars clCvars;

namespace {

constexpr CvarFlags kSaved = kCvarArchive;
// Differs from kSaved in its archive flag alone; the menu policy version, the download settings
// and most of the user info use it.
constexpr CvarFlags kSavedIfChanged = kCvarArchiveIfChanged;
constexpr CvarFlags kTemporary = kCvarNotArchived;
// For settings that belong to the player: archived like kSaved, with the protected and user
// setting flags on top.
constexpr CvarFlags kPlayersChoice = kCvarArchive | kCvarProtected | kCvarUserSetting;
// Shared by cl_autoTimeNudge and cl_timeNudge; cl_autoNudge is kTemporary instead and is not
// archived.
constexpr CvarFlags kNudge = kCvarArchive | kCvarProtected | kCvarModuleCreated;
constexpr CvarFlags kHidden = kCvarNoCompletion;

// The columns are record, name, default, flags, description and range, and those left off at the
// end keep the defaults of CvarSpec. A null bound leaves that side of a range open: cl_timeout has
// a minimum of 5 and no maximum.
constexpr CvarSpec kConnectionCvars[] = {
    {&clCvars.noPrint, "cl_noprint", "0"},
    {nullptr, "cl_motd", "1"},
    {&clCvars.timeout, "cl_timeout", "40", 0, "Seconds without a packet after which the connection is given up.",
     IntegerRange("5", nullptr)},
    {&clCvars.autoNudge, "cl_autoNudge", "0", kTemporary, "Nudges time by this share of the median ping.",
     FloatRange("0", "1")},
    {&clCvars.autoTimeNudge, "cl_autoTimeNudge", "0", kNudge, "Nudges time by half of the ping.", kBooleanRange},
    {&clCvars.timeNudge, "cl_timeNudge", "0", kNudge, "Shows the game this many ms later, at the cost of smoothness.",
     IntegerRange("-20", "0")},
    {&clCvars.spectating, "cg_spectating", "0", kCvarReadOnly},
    {&clCvars.showNet, "cl_shownet", "0", kTemporary, "Traces server messages: 1 sizes, 2 commands, 3 entities."},
    {&clCvars.debugViewAngles, "cl_debugViewAngles", "0", kTemporary, nullptr, kBooleanRange},
    {&clCvars.showTimeDelta, "cl_showTimeDelta", "0", kTemporary},
    {&clCvars.rconPassword, "rconPassword", "", kTemporary | kCvarPrivate},
    {&clCvars.activeAction, "activeAction", "", kTemporary, "Commands to run once, on the first frame of play."},
};

// cl_demoRecordMessage and cl_drawRecording must keep the same default and the same range of 0 to
// 2, since ReconcileRecordingIndicator copies the number of either into the other. The default "0"
// of cl_menuAspectPolicyVersion is what lets MigrateMenuAspect act on a configuration that has no
// version yet.
constexpr CvarSpec kDemoAndMenuCvars[] = {
    {&clCvars.autoRecordDemo, "cl_autoRecordDemo", "0", kSaved, "Records a demo of every game."},
    {&clCvars.freezeDemo, "cl_freezeDemo", "0", kTemporary},
    {&clCvars.quitOnDemoCompleted, "cl_quitOnDemoCompleted", "0"},
    {&clCvars.allowConsoleChat, "cl_allowConsoleChat", "0", kPlayersChoice,
     "Sends console text without a slash as chat."},
    {&clCvars.demoRecordMessage, "cl_demoRecordMessage", "2", kPlayersChoice,
     "The recording indicator: 0 hidden, 1 detailed, 2 compact.", IntegerRange("0", "2")},
    {&clCvars.drawRecording, "cl_drawRecording", "2", kSaved, "Kept equal to cl_demoRecordMessage.",
     IntegerRange("0", "2")},
    {nullptr, "cl_menuAspectPolicyVersion", "0", kSavedIfChanged | kCvarPrivate | kHidden},
    {&clCvars.menuAspect, "cl_menuAspect", "1", kSaved, "Menus: 1 centred at 4:3, 0 stretched.", kBooleanRange},
    {&clCvars.menuBlur, "cl_menuBlur", "1", kSaved, "The soft focus behind in-game menus.", FloatRange("0", "1")},
    {&clCvars.cinematicAspect, "cl_cinematicAspect", "1", kSaved, "Cinematics: 1 centred at 4:3, 0 stretched.",
     kBooleanRange},
    {&clCvars.captureActive, "cl_captureActive", "0", kTemporary | kCvarKeptOnRestart | kCvarPrivate | kHidden},
    {&clCvars.levelshotHideHud, "r_levelshotHideHud", "1", kSavedIfChanged, nullptr, kBooleanRange},
    {&clCvars.levelshotHideViewWeapon, "r_levelshotHideViewWeapon", "1", kSavedIfChanged, nullptr, kBooleanRange},
};

// Five of these are successors in kRenamedCvars. Changing a default here also changes when an old
// value is carried over, because CarryOverRenamedCvars compares the successor with its default.
constexpr CvarSpec kHighlightCvars[] = {
    {&clCvars.playerHighlight, "cl_playerHighlight", "0", kSaved, "Highlights other players: 1 rim, 2 outline, 3 both.",
     IntegerRange("0", "3")},
    {&clCvars.playerHighlightRimIntensity, "cl_playerHighlightRimIntensity", "2.0", kSaved, nullptr,
     FloatRange("0.0", "2.0")},
    {&clCvars.playerHighlightOutlineIntensity, "cl_playerHighlightOutlineIntensity", "2.0", kSaved, nullptr,
     FloatRange("0.0", "2.0")},
    {&clCvars.playerHighlightOutlineScale, "cl_playerHighlightOutlineScale", "1.01", kSaved, nullptr,
     FloatRange("1.001", "1.250")},
    {&clCvars.playerHighlightRedColor, "cl_playerHighlightRedColor", "255 32 0", kSaved},
    {&clCvars.playerHighlightBlueColor, "cl_playerHighlightBlueColor", "0 32 255", kSaved},
    {&clCvars.playerHighlightFreeColor, "cl_playerHighlightFreeColor", "255 32 0", kSaved},
    {&clCvars.playerHighlightEnemyColor, "cl_playerHighlightEnemyColor", "", kSaved},
    {&clCvars.playerHighlightTeammateColor, "cl_playerHighlightTeammateColor", "", kSaved},
};

// The encoder parameters are two adjacent literals that join into one string. The space that ends
// the first is needed, or "160k" and "-movflags" would run together into one argument.
constexpr CvarSpec kCaptureCvars[] = {
    {&clCvars.aviFrameRate, "cl_aviFrameRate", "25", kSaved, "The framerate used for capturing video.",
     IntegerRange("1", "1000")},
    {&clCvars.aviMotionJpeg, "cl_aviMotionJpeg", "1", kSaved, "Enable/disable the MJPEG codec for avi output."},
    {&clCvars.avidemo, "cl_avidemo", "0", 0, "Takes this many screenshots for each second of game time."},
    {&clCvars.avidemoLatch, "cl_avidemo_latch", "0", 0, "Becomes cl_avidemo once cl_avidemo_mintime has passed."},
    {&clCvars.avidemoMinTime, "cl_avidemo_mintime", "0"},
    {&clCvars.avidemoMaxTime, "cl_avidemo_maxtime", "0"},
    {&clCvars.forceAvidemo, "cl_forceavidemo", "0", 0, "Captures outside a game too."},
    {&clCvars.aviPipeFormat, "cl_aviPipeFormat",
     "-preset medium -crf 23 -c:v libx264 -flags +cgop -pix_fmt yuvj420p -bf 2 -c:a aac -strict -2 -b:a 160k "
     "-movflags faststart",
     kSaved, "Encoder parameters used for \\video-pipe."},
};

// cl_allowDownload is a sum of bits: 3 is 1 + 2 and leaves only UDP, 5 is 1 + 4 and leaves only
// HTTP, and 7 turns both ways off.
constexpr CvarSpec kServiceCvars[] = {
    {&clCvars.rconAddress, "rconAddress", "", 0, "Where rcon commands go while there is no connection."},
    {&clCvars.allowDownload, "cl_allowDownload", "1", kSavedIfChanged,
     "Bits: 1 download missing paks, 2 not by HTTP, 4 not by UDP."},
    {&clCvars.mapAutoDownload, "cl_mapAutoDownload", "0", kSavedIfChanged, "Fetches a missing map from cl_dlURL."},
    {&clCvars.conXOffset, "cl_conXOffset", "0"},
    {&clCvars.conColor, "cl_conColor", ""},
    {&clCvars.inGameVideo, "r_inGameVideo", "1", kSavedIfChanged, "Controls whether in-game video should be drawn."},
    {&clCvars.serverStatusResendTime, "cl_serverStatusResendTime", "750"},
    {nullptr, "cg_autoswitch", "0", kSaved},
    {nullptr, "cl_motdString", "", kCvarReadOnly},
    {nullptr, "cl_platform", "1", kCvarReadOnly},
    {&clCvars.maxPing, "cl_maxPing", "800", kSavedIfChanged, "How many ms the server browser waits for an answer.",
     IntegerRange("100", "999")},
    {nullptr, "cl_downloadName", "", kTemporary},
    {nullptr, "cl_downloadTime", "0", kTemporary},
    {nullptr, "cl_downloadItem", "", kTemporary},
    {nullptr, "cl_downloadCount", "0", kTemporary},
    {nullptr, "cl_downloadSize", "0", kTemporary},
    {&clCvars.lanForcePackets, "cl_lanForcePackets", "1", kSavedIfChanged,
     "Sends a packet every frame to a server on the local network."},
    {&clCvars.guidServerUniq, "cl_guidServerUniq", "1", kSavedIfChanged, "Shows each server a different cl_guid."},
    {&clCvars.dlUrl, "cl_dlURL", "", kSavedIfChanged,
     "Where \\download and \\dlmap fetch from; %1 stands for the name."},
    {&clCvars.dlDirectory, "cl_dlDirectory", "0", kSavedIfChanged,
     "Where they save: 0 the current game directory, 1 the base one.", kBooleanRange},
    {&clCvars.reconnectArgs, "cl_reconnectArgs", "", kSavedIfChanged | kHidden},
};

constexpr CvarFlags kSavedUserInfo = kCvarUserInfo | kSavedIfChanged;

// Apart from cl_steamNameLock these have no pointer in clCvars, so code that wants them has to
// look them up by name. Both colours are limited to 1 to 26.
constexpr CvarSpec kPlayerCvars[] = {
    {nullptr, "name", "UnnamedPlayer", kSavedUserInfo},
    {nullptr, "country", "", kSavedUserInfo | kCvarProtected},
    {&clCvars.steamNameLock, "cl_steamNameLock", "1", kSavedIfChanged, "Makes \\name follow the Steam profile.",
     kBooleanRange},
    {nullptr, "rate", "25000", kCvarUserInfo | kSaved},
    {nullptr, "snaps", "40", kCvarUserInfo | kSaved},
    {nullptr, "model", "tarsik", kSavedUserInfo},
    {nullptr, "headmodel", "tarsik", kSavedUserInfo},
    {nullptr, "team_model", "tarsik", kSavedUserInfo},
    {nullptr, "team_headmodel", "tarsik", kSavedUserInfo},
    {nullptr, "color1", "7", kCvarUserInfo | kPlayersChoice, nullptr, IntegerRange("1", "26")},
    {nullptr, "color2", "25", kCvarUserInfo | kPlayersChoice, nullptr, IntegerRange("1", "26")},
    {nullptr, "handicap", "100", kSavedUserInfo},
    {nullptr, "teamtask", "0", kCvarUserInfo},
    {nullptr, "sex", "male", kSavedUserInfo},
    {nullptr, "password", "", kCvarUserInfo | kCvarKeptOnRestart},
    {nullptr, "cg_predictItems", "1", kCvarUserInfo | kSaved},
    {nullptr, "cg_autoAction", "", kCvarUserInfo | kPlayersChoice},
    {nullptr, "cg_autoHop", "1", kCvarUserInfo | kPlayersChoice},
    {nullptr, "cg_viewsize", "100", kSavedIfChanged},
    {nullptr, "cg_stereoSeparation", "0.4", kSaved},
    {nullptr, "cl_guid", "", kCvarUserInfo | kCvarReadOnly | kCvarProtected},
};

// Ties a cvar's former name to the cvar that took its place.
struct RenamedCvar {
    const char* oldName;
    // Kept here because the old cvar is no longer registered in these tables, and a saved value
    // equal to its default must not count as a choice.
    const char* oldDefault;
    // Points at the clCvars member and not at the record: the member's address is a compile-time
    // constant, while the record is known only after registration.
    CvarRecord** successor;
};

// The old and new defaults can differ, as "208 96 96" and "255 32 0" do for red. Copying an
// untouched old value would therefore replace the new default.
constexpr RenamedCvar kRenamedCvars[] = {
    {"cl_enemyHighlight", "0", &clCvars.playerHighlight},
    {"cl_enemyHighlightOutlineScale", "1.01", &clCvars.playerHighlightOutlineScale},
    {"cl_enemyHighlightRedColor", "208 96 96", &clCvars.playerHighlightRedColor},
    {"cl_enemyHighlightBlueColor", "96 144 224", &clCvars.playerHighlightBlueColor},
    {"cl_enemyHighlightFreeColor", "208 96 96", &clCvars.playerHighlightFreeColor},
};

// Copies an old value only when it is not empty, differs from its old default, and the successor
// still has its own default. With cl_enemyHighlight at "2" and cl_playerHighlight at "0", the
// successor becomes "2"; had the player already set it to "1", the 1 would stay.
void CarryOverRenamedCvars() {
    for (const RenamedCvar& renamed : kRenamedCvars) {
        const char* text = Cvar_TextOf(renamed.oldName);
        // The first dereference reads the clCvars member and the second the record, so this must
        // not run before registration has filled the pointer.
        const CvarRecord& successor = **renamed.successor;
        if (*text && !B_SameTextNoCase(text, renamed.oldDefault) && B_SameText(successor.text, successor.defaultText)) {
            Cvar_Store(successor.name, text);
        }
    }
}

// Makes the two recording cvars agree. The alias wins only when it alone existed before
// registration; when both or neither did, cl_demoRecordMessage wins.
void ReconcileRecordingIndicator(bool onlyAliasWasSet) {
    if (onlyAliasWasSet) {
        // With only cl_drawRecording saved as 1, registration has just created
        // cl_demoRecordMessage at 2. The other branch would copy that 2 over the player's 1.
        Cvar_StoreInt("cl_demoRecordMessage", clCvars.drawRecording->integer);
    } else {
        Cvar_StoreInt("cl_drawRecording", clCvars.demoRecordMessage->integer);
    }
    // Comes last so that both cvars already hold the same number.
    CL_LatchRecordingIndicator();
}

/// 0 used to be the default, so one saved by an older version was nobody's choice.
void MigrateMenuAspect(bool wasArchived) {
    // From version 1 on, a 0 is the player's own choice and is left alone.
    if (Cvar_IntOf("cl_menuAspectPolicyVersion") >= 1) return;
    // A 0 that did not carry the archive flag before registration did not come from a saved
    // setting, so it stays.
    if (wasArchived && clCvars.menuAspect->integer == 0) {
        Cvar_Store("cl_menuAspect", "1");
        Com_ConsolePrintf("Migrated legacy cl_menuAspect 0 to the retail menu drawing policy.\n");
    }
    // Stored even when nothing was migrated; otherwise a player who picks 0 later would have it
    // turned back to 1 by the next registration.
    Cvar_Store("cl_menuAspectPolicyVersion", "1");
}

}  // namespace

void CL_RegisterClientCvars() {
    // Must be asked before registration, after which both cvars exist and the answer would be
    // false every time.
    const bool onlyAliasWasSet = Cvar_Find("cl_drawRecording") && !Cvar_Find("cl_demoRecordMessage");
    // Also has to be read first, since the table registers cl_menuAspect with kSaved, which
    // contains this flag.
    const bool menuAspectWasArchived = Cvar_FlagsOf("cl_menuAspect") & kCvarArchive;

    Cvar_RegisterAll(kConnectionCvars);
    Cvar_RegisterAll(kDemoAndMenuCvars);
    Cvar_RegisterAll(kHighlightCvars);
    Cvar_RegisterAll(kCaptureCvars);
    Cvar_RegisterAll(kServiceCvars);
    Cvar_RegisterAll(kPlayerCvars);

    // Needs the records of both cvars, which kDemoAndMenuCvars has filled by now.
    ReconcileRecordingIndicator(onlyAliasWasSet);
    MigrateMenuAspect(menuAspectWasArchived);
    CarryOverRenamedCvars();
}

/*
 * Registers the module's cvars with the engine and keeps local copies of some of them up to date.
 * UI_RegisterCvars must run first, because it ties each copy to its cvar and gives it the name
 * that Store and the colour callback use. UI_RefreshCvars then updates the plain copies, followed
 * by the watched ones, whose callbacks run when their modification count has moved. Cvars without
 * a copy are only registered here, and are read by name elsewhere.
 */
#include "game/ui/settings/cvars.h"

#include "base/text/format.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/settings/appearance.h"

namespace {

// A row with a copy must have a name that outlives the registration, because the copy keeps the
// pointer.
struct CvarRow {
    const char* name;
    const char* defaultText;
    CvarFlags flags;
    UiCvar* copy = nullptr;
};

// Rows that end at their flags have a null copy and are left out of the refresh. The copies named
// here are the shared objects of cvars.h, so other code sees a new value as soon as the refresh
// has stored it.
constexpr CvarRow kCvars[] = {
    {"ui_actualNetGametype", "3", kCvarArchive, &ui_actualNetGametype},
    {"g_arenasFile", "", kCvarWriteProtected | kCvarReadOnly, &g_arenasFile},
    {"ui_bigFont", "0.4", kCvarArchive | kCvarProtected},
    {"ui_bloomPreset", "Default", kCvarArchive},
    {"ui_blueteam", "Vodrels", kCvarArchive},
    {"g_botsFile", "", kCvarWriteProtected | kCvarReadOnly, &g_botsFile},
    {"cg_brassTime", "2500", kCvarArchive},
    {"ui_browserGameType", "0", kCvarArchive},
    {"ui_browserMaster", "0", kCvarArchive},
    {"ui_browserShowEmpty", "1", kCvarArchive, &ui_browserShowEmpty},
    {"ui_browserShowFull", "1", kCvarArchive, &ui_browserShowFull},
    {"ui_browserSortKey", "4", kCvarArchive},
    {"ui_captureLimit", "5", 0},
    {"ui_ctf_capturelimit", "8", kCvarArchive},
    {"ui_ctf_friendly", "0", kCvarArchive},
    {"ui_ctf_timelimit", "30", kCvarArchive},
    {"ui_currentMap", "0", kCvarArchive, &ui_currentMap},
    {"ui_currentNetMap", "0", kCvarArchive, &ui_currentNetMap},
    {"ui_currentOpponent", "0", kCvarArchive},
    {"ui_currentTier", "0", kCvarArchive},
    {"ui_cvGameType", "-1", 0, &ui_cvGameType},
    {"ui_debug", "0", kCvarNotArchived, &ui_debug},
    {"ui_dedicated", "0", kCvarArchive, &ui_dedicated},
    {"cg_drawCrosshair", "2", kCvarArchive},
    {"cg_enemyCrosshairNames", "1", kCvarArchive},
    {"ui_findPlayer", "Tarsik", kCvarArchive},
    {"ui_forceEnemyModelBright", "0", kCvarReadOnly},
    {"ui_forceTeamModelBright", "0", kCvarReadOnly},
    {"ui_ffa_fraglimit", "20", kCvarArchive},
    {"ui_ffa_timelimit", "0", kCvarArchive},
    {"ui_fragLimit", "10", 0},
    {"ui_gametype", "3", kCvarArchive, &ui_gametype},
    {"ui_gibs", "1", kCvarReadOnly},
    {"cg_hudFiles", "ui/hud.txt", kCvarArchive},
    {"ui_initialized", "0", kCvarNotArchived},
    {"ui_joinGametype", "0", kCvarArchive, &ui_joinGametype},
    {"ui_mapIndex", "0", kCvarArchive, &ui_mapIndex},
    {"cg_marks", "1", kCvarArchive},
    {"ui_mainmenu", "1", kCvarReadOnly},
    {"ui_menuFiles", "ui/menus.txt", kCvarArchive, &ui_menuFiles},
    {"ui_netGametype", "3", kCvarArchive, &ui_netGametype},
    {"ui_netSource", "0", kCvarArchive, &ui_netSource},
    {"ui_new", "0", kCvarNotArchived},
    {"ui_opponentName", "Vodrels", kCvarArchive},
    {"ui_priv", "0", kCvarReadOnly},
    {"capturelimit", "8", kCvarArchive | kCvarServerInfo | kCvarKeptOnRestart},
    {"g_warmup", "10", kCvarArchive},
    {"ui_recordSPDemo", "0", kCvarArchive},
    {"ui_redteam", "Kelmirs", kCvarArchive},
    {"ui_scoreAccuracy", "0", kCvarArchive},
    {"ui_scoreImpressives", "0", kCvarArchive},
    {"ui_scoreExcellents", "0", kCvarArchive},
    {"ui_scoreCaptures", "0", kCvarArchive},
    {"ui_scoreDefends", "0", kCvarArchive},
    {"ui_scoreAssists", "0", kCvarArchive},
    {"ui_scoreGauntlets", "0", kCvarArchive},
    {"ui_scoreScore", "0", kCvarArchive},
    {"ui_scorePerfect", "0", kCvarArchive},
    {"ui_scoreTeam", "0 to 0", kCvarArchive},
    {"ui_scoreBase", "0", kCvarArchive},
    {"ui_scoreTime", "00:00", kCvarArchive},
    {"ui_scoreTimeBonus", "0", kCvarArchive},
    {"ui_scoreSkillBonus", "0", kCvarArchive},
    {"ui_scoreShutoutBonus", "0", kCvarArchive},
    {"cg_selectedPlayer", "0", kCvarArchive},
    {"cg_selectedPlayerName", "", kCvarArchive},
    {"ui_serverStatusTimeOut", "7000", kCvarArchive, &ui_serverStatusTimeOut},
    {"ui_singlePlayerActive", "0", 0},
    {"ui_smallFont", "0.25", kCvarArchive | kCvarProtected},
    {"g_spAwards", "", kCvarArchive | kCvarReadOnly},
    {"ui_spSelection", "", kCvarReadOnly},
    {"g_spSkill", "2", kCvarArchive},
    {"g_spVideos", "", kCvarArchive | kCvarReadOnly},
    {"ui_team_fraglimit", "0", kCvarArchive},
    {"ui_team_friendly", "1", kCvarArchive},
    {"ui_team_timelimit", "20", kCvarArchive},
    {"ui_teamName", "Kelmirs", kCvarArchive},
    {"ui_tourney_fraglimit", "0", kCvarArchive},
    {"ui_tourney_timelimit", "15", kCvarArchive},
};

/// Cvars whose names differ only in the number at their end.
struct CvarSeries {
    const char* prefix;
    // Both ends are included: 0 to 3 registers four cvars, "ui_lastServerRefresh_0" to
    // "ui_lastServerRefresh_3".
    int first, last;
    const char* defaultText;
    CvarFlags flags;
};

constexpr CvarSeries kCvarSeries[] = {
    {"ui_blueteam", 1, 5, "0", kCvarArchive},
    {"ui_redteam", 1, 5, "0", kCvarArchive},
    {"ui_lastServerRefresh_", 0, 3, "", kCvarArchive},
    {"server", 1, 16, "", kCvarArchive},
    {"g_spScores", 1, 5, "", kCvarArchive | kCvarReadOnly},
};

// Unlike a CvarRow, this owns its copy, which other code sees only as the argument of the
// callback. The table therefore cannot be constant.
struct WatchedCvar {
    const char* name;
    const char* defaultText;
    CvarFlags flags;
    // Called after the copy has been refreshed, so it receives the new value. It must not be null.
    void (*changed)(const UiCvar& cvar);
    UiCvar copy{};
};

// Builds the side into a plain function that fits the table's pointer. The changed cvar is ignored
// because the result depends on model and skin together, and both are read again.
template <ModelSide Side>
void ForcedModelChanged(const UiCvar&) {
    UI_UpdateForcedModelBright(Side);
}

// Order matters where sliders share targets. "ui_teamColor" and "ui_teamHeadColor" both write
// "cg_teamHeadColor", so if both change before one refresh, the later row wins; keeping the
// whole-body slider first lets the single parts override it. The callbacks set none of the cvars
// watched here, so a change cannot set off another callback or repeat itself.
WatchedCvar watchedCvars[] = {
    {"cg_announcer", "1", kCvarNotArchived, UI_AnnouncerChanged},
    {"ui_enemyColor", "0", kCvarArchive, UI_ColourCvarChanged},
    {"ui_enemyHeadColor", "27", kCvarArchive, UI_ColourCvarChanged},
    {"ui_enemyLowerColor", "27", kCvarArchive, UI_ColourCvarChanged},
    {"ui_enemyUpperColor", "27", kCvarArchive, UI_ColourCvarChanged},
    {"ui_forceEnemyModel", "", kCvarNotArchived, ForcedModelChanged<ModelSide::kEnemy>},
    {"ui_forceEnemySkin", "", kCvarNotArchived, ForcedModelChanged<ModelSide::kEnemy>},
    {"ui_forceTeamModel", "", kCvarNotArchived, ForcedModelChanged<ModelSide::kTeam>},
    {"ui_forceTeamSkin", "", kCvarNotArchived, ForcedModelChanged<ModelSide::kTeam>},
    {"ui_screenDamage", "0", kCvarArchive, UI_ColourCvarChanged},
    {"ui_screenDamage_Team", "0", kCvarArchive, UI_ColourCvarChanged},
    {"ui_teamColor", "0", kCvarArchive, UI_ColourCvarChanged},
    {"ui_teamHeadColor", "96", kCvarArchive, UI_ColourCvarChanged},
    {"ui_teamLowerColor", "96", kCvarArchive, UI_ColourCvarChanged},
    {"ui_teamUpperColor", "96", kCvarArchive, UI_ColourCvarChanged},
};

void Register(const CvarRow& row) {
    UI_SysRegisterCvar(row.copy, row.name, row.defaultText, row.flags);
    // Store and UI_ColourCvarChanged rely on this name, the latter to find the slider's colour
    // row.
    if (row.copy) row.copy->name = row.name;
}

}  // namespace

// Needs a registered copy, as the name is null before that. Updating both numbers here lets code
// later in the same frame read the new value; the copy's other fields are not touched until a
// refresh.
void UiCvar::Store(int number) {
    UI_SetCvarInt(name, number);
    integer = number;
    value = static_cast<float>(number);
}

void UI_RegisterCvars() {
    for (const CvarRow& row : kCvars) Register(row);
    for (WatchedCvar& cvar : watchedCvars) Register({cvar.name, cvar.defaultText, cvar.flags, &cvar.copy});
    for (const CvarSeries& series : kCvarSeries) {
        for (int number = series.first; number <= series.last; ++number) {
            // The name is formatted text made for this call, so the row is given no copy that
            // would hold on to it.
            Register({B_FormatTemp("%s%d", series.prefix, number), series.defaultText, series.flags});
        }
    }
}

// Plain copies come first, so a callback that reads one finds this frame's value.
void UI_RefreshCvars() {
    for (const CvarRow& row : kCvars) {
        if (row.copy) UI_SysRefreshCvar(row.copy);
    }
    for (WatchedCvar& cvar : watchedCvars) {
        // Has to be read before the refresh, which overwrites the count in the copy.
        const int countBefore = cvar.copy.modificationCount;
        UI_SysRefreshCvar(&cvar.copy);
        // A count going from 3 to 4 runs the callback. One that starts at 0 does not, so a copy
        // receiving its first value is not mistaken for a change by the player.
        if (countBefore != 0 && cvar.copy.modificationCount != countBefore) cvar.changed(cvar.copy);
    }
}

// The counterpart of the "ui_mousePitch" row in settings.cpp, which writes a negative pitch for an
// inverted mouse. A pitch of 0 counts as not inverted.
void UI_PublishMousePitch() { UI_SetCvarInt("ui_mousePitch", UI_SysCvarFloat("m_pitch") < 0); }

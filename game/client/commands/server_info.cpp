/*
 * Translates the server's configstrings into cgs, cg and the cvars of the menus. When one string
 * changes, CG_OnConfigStringChange refreshes the game state, informs the HUD and the score info,
 * and then runs the reader for that index or updates the model, sound or client it belongs to.
 * CG_ReadServerInfo and CG_ReadConfigValues read whole groups at once and share most of those
 * readers. The bulk path fills in the vote directly, which avoids announcing it.
 */
#include "game/client/commands/server_info.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/commands/game_help.h"
#include "game/client/commands/server_commands.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/race.h"
#include "game/client/players/players.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/level_media.h"
#include "game/client/startup/startup.h"

namespace {

constexpr float kDefaultPlayerModelScale = 1.1f;

void CG_ReadArmourTiers() {
    // The flag records only zero or not, while the cvar keeps the number itself: a value of 2
    // gives true and "2".
    const int tiered = Info_IntForKey(CG_ConfigString(kConfigArmorTiers), "armor_tiered");
    cgs.armorTiered = tiered != 0;
    CG_SysSetCvarInt("cg_armorTiered", tiered);
}

/// True when that changed the text.
bool Replace(std::span<char> kept, std::string_view text) {
    // The text is cut to what fits before the comparison. Otherwise an overlong value would never
    // equal its stored, shortened copy and would count as a change each time. `kept` must have at
    // least one element.
    text = text.substr(0, kept.size() - 1);
    if (text == kept.data()) return false;
    B_strncpyz(kept, text);
    return true;
}

void CG_ReadModelOverrides() {
    const char* info = CG_ConfigString(kConfigPlayerAppearance);
    const bool allowCustomHeads = Info_IntForKey(info, "g_allowCustomHeadmodels") != 0;
    bool changed = allowCustomHeads != cgs.allowCustomHeads;
    cgs.allowCustomHeads = allowCustomHeads;
    // |= evaluates its right side even when a change is already known. A short-circuiting || would
    // skip the copy and leave an old override in place.
    changed |= Replace(cgs.bodyModelOverride, Info_Find(info, "g_playermodelOverride"));
    changed |= Replace(cgs.headModelOverride, Info_Find(info, "g_playerheadmodelOverride"));
    // Refreshing every client is kept for real changes, since CG_ReadServerInfo also comes through
    // here whenever the server info changes.
    if (changed && cg.ready) CG_RefreshAllClientInfo();

    const auto scale = [info](const char* key, float fallback) {
        const std::string_view text = Info_Find(info, key);
        // Only an empty value takes the fallback; a "0" from the server is used as zero.
        return text.empty() ? fallback : B_TextToFloat(text);
    };
    cgs.headScale = scale("g_playerheadScale", 1);
    cgs.headScaleOffset = scale("g_playerheadScaleOffset", 1);
    cgs.playerModelScale = scale("g_playerModelScale", kDefaultPlayerModelScale);
    // Comes after the three assignments, so that the update finds all the new scales in cgs.
    CG_UpdateModelScales();
}

// Either of the two map flags disables map voting. End-of-match voting is also disabled when this
// program runs the server, whatever the flags say.
void PublishVoteLimits(int voteFlags) {
    CG_SysSetCvarInt("ui_mapVotingDisabled", (voteFlags & (kNoVoteMap | kNoVoteNextMap)) != 0);
    CG_SysSetCvarInt("ui_endMapVotingDisabled", (voteFlags & kNoEndOfMatchVote) || cgs.localServer);
    CG_SysSetCvarInt("ui_gameTypeVotingDisabled", (voteFlags & kNoVoteGameType) != 0);
}

/// A weapon cannot be chosen when the server forbids it, or gives it to everybody anyway.
void CG_UpdateLoadoutCvars() {
    const int forbidden = CG_ConfigInt(kConfigDisabledLoadout);
    const int given = CG_ConfigInt(kConfigStartingWeapons);
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        char name[kMaxGamePath];
        B_Format(name, "cg_disableLoadout_%s", kWeaponShortNames[weapon]);
        // The cvar is 1 when the weapon cannot be chosen, which holds for every weapon while
        // cg_loadout is 0. The two masks count differently: weapon 3 is looked up with
        // WeaponBit(3) among the forbidden ones, but with WeaponBit(2) among those given.
        CG_SysSetCvarInt(name,
                         !cg_loadout.integer || (forbidden & WeaponBit(weapon)) || (given & WeaponBit(weapon - 1)));
    }
}

void ReadFlagStatus() {
    const std::string_view digits = CG_ConfigString(kConfigFlagStatus);
    // Each place holds one digit, and a place beyond the end gives -1. In Capture the Flag, "10"
    // sets red to 1 and blue to 0, while "1" sets blue to -1. The digit is not checked against the
    // known states.
    const auto digit = [&](size_t place) { return place < digits.size() ? digits[place] - '0' : -1; };
    if (cgs.gameType == kGameCaptureTheFlag || cgs.gameType == kGameAttackDefend) {
        cgs.flagStatus[kFlagSlotRed] = digit(0);
        cgs.flagStatus[kFlagSlotBlue] = digit(1);
    } else if (cgs.gameType == kGameOneFlag) {
        cgs.flagStatus[kFlagSlotNeutral] = digit(0);
    }
}

void ReadScores() {
    cgs.firstScore = CG_ConfigInt(kConfigFirstScore);
    cgs.secondScore = CG_ConfigInt(kConfigSecondScore);
}

void ReadVoteCounts() {
    cgs.vote.yes = CG_ConfigInt(kConfigVoteYes);
    cgs.vote.no = CG_ConfigInt(kConfigVoteNo);
    cgs.vote.modified = true;
}

/// The menus offer a running vote, unless this program runs the server.
void OfferRunningVote() {
    if (cgs.vote.time != 0 && !cgs.localServer) CG_SysSetCvar("ui_voteactive", "1");
}

void OnVoteTime() {
    cgs.vote.time = CG_ConfigInt(kConfigVoteTime);
    cgs.vote.modified = true;
    // This can only switch the offer on. A time of 0 ends the vote in cgs but leaves ui_voteactive
    // as it was; other paths, such as the disable_vote_ui command, clear it.
    OfferRunningVote();
}

void OnVoteText() {
    B_strncpyz(cgs.vote.text, CG_ConfigString(kConfigVoteText));
    // An empty text clears the vote's wording without an announcement.
    if (cgs.vote.text[0]) CG_Announce("vote_now");
}

void OnMapVoteClosed() {
    if (CG_ConfigInt(kConfigMapVoteClosed) != 0) CG_SysSetCvar("ui_voteactive", "0");
}

void OnLevelStartTime() {
    const int start = CG_ConfigInt(kConfigLevelStartTime);
    // The race clock needs both the old and the new start, so it is shifted before the old one is
    // overwritten.
    CG_ShiftRaceClock(cgs.levelStartTime, start);
    cgs.levelStartTime = start;
}

void ReadIntermission() { cg.intermission = CG_ConfigInt(kConfigIntermission) != 0; }

struct ConfigstringReader {
    Configstring index;
    void (*read)();
};

// At most one reader runs for a change. Related strings share a reader that fetches the whole
// group, so a change of either score reads both.
constexpr ConfigstringReader kReaders[] = {
    {kConfigServerInfo, CG_ReadServerInfo},
    {kConfigMusic, CG_StartLevelMusic},
    {kConfigFirstScore, ReadScores},
    {kConfigSecondScore, ReadScores},
    {kConfigVoteTime, OnVoteTime},
    {kConfigVoteText, OnVoteText},
    {kConfigVoteYes, ReadVoteCounts},
    {kConfigVoteNo, ReadVoteCounts},
    {kConfigLevelStartTime, OnLevelStartTime},
    {kConfigIntermission, ReadIntermission},
    {kConfigFlagStatus, ReadFlagStatus},
    {kConfigMovementSettings, CG_ReadMovementSettings},
    {kConfigWeaponSettings, CG_ReadMovementSettings},
    {kConfigArmorTiers, CG_ReadArmourTiers},
    {kConfigPlayerAppearance, CG_ReadModelOverrides},
    {kConfigCustomSettings, CG_ParseGameFlags},
    {kConfigMapVoteClosed, OnMapVoteClosed},
    {kConfigDisabledLoadout, CG_UpdateLoadoutCvars},
};

}  // namespace

void CG_OnConfigStringChange() {
    const int index = B_TextToInt(CG_CmdArg(1));
    // The fresh copy is taken before anything is notified, so that the HUD and the readers work
    // after the new strings have arrived. It is taken even for an index that is then refused.
    CG_SysCopyGameState(cgs.gameState);
    if (!B_InRange(index, kMaxConfigstrings)) return;
    CG_HudConfigstringChanged(index);
    CG_ScoreInfoConfigstring(index);

    for (const ConfigstringReader& reader : kReaders) {
        if (reader.index == index) return reader.read();
    }
    // The remaining strings lie in blocks, and subtracting the block's start gives the entry:
    // kConfigPlayers + 5 updates client 5. An index in none of the blocks needs nothing more.
    if (B_InRange(index - kConfigModels, kMaxGameModels)) {
        CG_RegisterGameModel(index - kConfigModels);
    } else if (B_InRange(index - kConfigSounds, kMaxGameSounds)) {
        CG_RegisterGameSound(index - kConfigSounds);
    } else if (IsClientNumber(index - kConfigPlayers)) {
        CG_UpdateClientInfo(index - kConfigPlayers);
        CG_BuildSpectatorList();
    }
}

void CG_ReadServerInfo() {
    const char* info = CG_ConfigString(kConfigServerInfo);
    cgs.gameType = Info_IntForKey(info, "g_gametype");
    CG_SysSetCvarInt("cg_gametype", cgs.gameType);
    CG_SysSetCvarInt("ui_gametype", cgs.gameType);
    // Must follow the assignment of cgs.gameType, from which the texts are chosen.
    CG_SetGameInfoTexts();

    cgs.dmflags = Info_IntForKey(info, "dmflags");
    cgs.teamflags = Info_IntForKey(info, "teamflags");
    cgs.fragLimit = Info_IntForKey(info, "fraglimit");
    cgs.captureLimit = Info_IntForKey(info, "capturelimit");
    cgs.timeLimit = Info_IntForKey(info, "timelimit");
    // A missing, unreadable or negative value becomes 0, so "-5" gives 0 and "120" gives 120.
    cgs.overtime = std::max(B_ParseSignedDecimal(Info_Find(info, "g_overtime")).value_or(0), 0);
    cgs.itemHeight = Info_IntForKey(info, "g_itemHeight");
    cgs.weaponRespawn = Info_IntForKey(info, "g_weaponRespawn");
    cgs.startingHealth = Info_IntForKey(info, "g_startingHealth");
    cgs.timeoutCount = Info_IntForKey(info, "g_timeoutCount");
    cgs.teamSize = Info_IntForKey(info, "teamsize");
    // A negative count becomes 0, and one that is too large becomes kMaxClients.
    cgs.maxClients = std::clamp(Info_IntForKey(info, "sv_maxclients"), 0, kMaxClients);
    B_Format(cgs.mapPath, "maps/%s.bsp", Info_ValueForKey(info, "mapname"));
    B_strncpyz(cgs.redTeamName, Info_Find(info, "g_redTeam"));
    B_strncpyz(cgs.blueTeamName, Info_Find(info, "g_blueTeam"));

    // Armour tiers and model overrides come from configstrings of their own, but are read again
    // here so that this one call leaves all the rules current.
    CG_ReadArmourTiers();
    PublishVoteLimits(Info_IntForKey(info, "g_voteFlags"));
    CG_ReadModelOverrides();
}

void CG_ReadConfigValues() {
    ReadScores();
    ReadFlagStatus();
    ReadIntermission();
    // Assigned directly, whereas OnLevelStartTime also shifts the race clock by the change.
    cgs.levelStartTime = CG_ConfigInt(kConfigLevelStartTime);
    CG_UpdateLoadoutCvars();
    CG_ResetMatchRecords();
    CG_ReadHudConfigstrings();

    ReadVoteCounts();
    cgs.vote.time = CG_ConfigInt(kConfigVoteTime);
    // Replaces the true that ReadVoteCounts has just set, so the HUD is alerted only if a vote is
    // running. Reading the counts after this line would raise the alert without one.
    cgs.vote.modified = cgs.vote.time != 0;
    B_strncpyz(cgs.vote.text, CG_ConfigString(kConfigVoteText));
    // The server says only once that a vote is open, or the choice of the next map closed: a module that starts
    // while a vote runs, as a renderer switch starts one in the intermission, learns it from the configstrings.
    OfferRunningVote();
    // Runs last because both calls may write ui_voteactive, and a closed map vote has to win over
    // a running one.
    OnMapVoteClosed();
}

void CG_ParseGameFlags() {
    std::string_view text = B_Trim(CG_ConfigString(kConfigCustomSettings));
    // One leading plus sign is allowed, so " +12 " gives 12. Text that does not parse as an
    // unsigned number gives no flags at all.
    if (text.starts_with('+')) text.remove_prefix(1);
    cgs.gameFlags = B_ParseUnsignedDecimal(text).value_or(0);
}

void CG_StartLevelMusic() {
    // The string holds two names, first the intro and then the loop.
    TextCursor cursor(CG_ConfigString(kConfigMusic));
    char intro[kMaxGamePath];
    char loop[kMaxGamePath];
    B_strncpyz(intro, B_NextTokenAnyLine(cursor));
    B_strncpyz(loop, B_NextTokenAnyLine(cursor));
    CG_SysStartMusic(intro, loop);
}

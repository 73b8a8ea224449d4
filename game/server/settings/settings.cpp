/*
 * Binds the cvars to the engine, publishes them for a level and reacts when they change.
 * G_RegisterSettings has to run first: it binds the handles and notes their modification counts in
 * seenModifications, which runs parallel to G_SettingRows. G_ApplySettings then fills the
 * configstrings and the level's movement data, and G_RefreshSettings compares the counts to find
 * what has changed since.
 */
#include "game/server/settings/settings.h"

#include "abi/game/configstrings.h"
#include "base/prefetch.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/entities/shader_remaps.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/settings/setting_table.h"

namespace {

/// By row: the modification count that the game has acted on.
int seenModifications[kSettingCount];

/// The refresh of every frame finds the handles evicted by the frame's other work, so it fetches the handle of the
/// row this many ahead while the rows in between are refreshed.
constexpr size_t kRefreshLookahead = 8;

void KeepGameTypeInRange() {
    if (B_InRange(g_gametype.integer, kGameTypeCount)) return;
    G_ConsolePrintf("g_gametype %i is out of range, defaulting to 0\n", g_gametype.integer);
    G_SysCvarAssign("g_gametype", "0");
    // The cvar is latched, and takes a new value when it is bound again.
    G_SysCvarBind(&g_gametype, "g_gametype", "0", kCvarLatched);
}

EngineText G_SettingsInfoString(CvarFlags flagMask) {
    EngineText info = {""};
    for (const SettingRow& row : G_SettingRows()) {
        // One shared bit is enough, so a mask of several kinds gathers the rows of each kind. The
        // cvar's name becomes the key.
        if (row.flags & flagMask) Info_SetValueForKey(info.text, row.name, row.handle->text);
    }
    return info;
}

void LoadMovementSettings() {
    BG_LoadMovementSettings(G_SettingsInfoString(kCvarMovementSetting), level.movement);
    BG_LoadWeaponReloadTimes(G_SettingsInfoString(kCvarWeaponSetting), level.movement);
}

void PublishCustomSettings() {
    const int mask = static_cast<int>(G_CustomSettingsMask());
    G_SysCvarAssignInt("g_customSettings", mask);
    // The assignment goes to the engine by name; the sync then brings the game's own handle up to
    // date with it.
    G_SysCvarSync(&g_customSettings);
    G_StoreConfigInt(kConfigCustomSettings, mask);
}

void PublishNeedForPassword() {
    // A password of "none" in any case means no password: "" and "NONE" publish 0, "abc" publishes
    // 1.
    G_SysCvarAssignInt("g_needpass", g_password.text[0] != '\0' && !B_SameTextNoCase(g_password.text, "none"));
}

void RefillAmmo() {
    for (GameClient& client : G_ConnectedClients()) {
        if (client.ps.pm_type != kPlayerNormal) continue;
        for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
            // Turning g_infiniteAmmo off does not restore earlier counts; every weapon gets its
            // amount from MaxAmmoTable.
            client.ps.ammo[weapon] = g_infiniteAmmo.integer ? kUnlimitedAmmo : MaxAmmoTable[weapon];
        }
    }
}

// Runs once for each changed row, inside the refresh loop, so rows further down may not be synced
// yet. Work that depends on many cvars waits until after the loop.
void ReactToChange(const SettingRow& row) {
    if (row.handle == &g_infiniteAmmo) RefillAmmo();
    if (row.handle == &g_password) PublishNeedForPassword();
    if (row.reaction == SettingReaction::kRemapShaders) G_ApplyTeamShaderRemaps();
    if (row.reaction == SettingReaction::kAnnounce && sv_cheats.integer) {
        G_SendPrint(kAllClients, "Server: %s changed to %s\n", row.name, row.handle->text);
    }
}

/// The map shaders that show a team's icon, and the icon that the team's name picks.
struct TeamIcon {
    // A reference, so the name is read when the remaps are made and a later change of the cvar is
    // picked up.
    const ModuleCvarHandle& teamName;
    const char* color;  ///< The end of the icon's name.
    const char* shaders[2];
};

const TeamIcon kTeamIcons[] = {
    {g_redteam, "red", {"textures/ctf2/redteam01", "textures/ctf2/redteam02"}},
    {g_blueteam, "blue", {"textures/ctf2/blueteam01", "textures/ctf2/blueteam02"}},
};

}  // namespace

void G_ApplyTeamShaderRemaps() {
    const float seconds = static_cast<float>(level.levelTime * 0.001);
    for (const TeamIcon& icon : kTeamIcons) {
        for (const char* shader : icon.shaders) {
            // With g_redteam set to "x", both red shaders are remapped to "team_icon/x_red".
            G_AddShaderRemap(shader, B_FormatTemp("team_icon/%s_%s", icon.teamName.text, icon.color), seconds);
        }
    }
}

void G_RegisterSettings() {
    // Cleared ahead of the binding, so a mask left in the engine from before does not carry over.
    G_SysCvarAssign("g_customSettings", "0");
    int* seen = seenModifications;
    for (const SettingRow& row : G_SettingRows()) {
        // The count is noted right after binding, so the first refresh reacts only to changes made
        // since then.
        G_SysCvarBind(row.handle, row.name, row.defaultText, row.flags);
        *seen++ = row.handle->modificationCount;
    }
    G_ApplyTeamShaderRemaps();
    KeepGameTypeInRange();
}

void G_ApplySettings() {
    G_StoreConfigInt(kConfigPlayerCylinders, g_playerCylinders.integer);
    G_StoreConfigInt(kConfigDebugFlags, g_debugFlags.integer);
    G_StoreConfigText(kConfigSurvivorMinSpeed, "%f", g_rrInfectedSurvivorMinSpeed.value);
    G_StoreConfigText(kConfigDamageThroughDepth, "%f", g_dmgThroughSurfaceDistance.value);
    G_StoreConfigInt(kConfigStartingWeapons, g_startingWeapons.integer);
    // With g_loadout off this configstring is not written here at all.
    if (g_loadout.integer) G_StoreConfigInt(kConfigDisabledLoadout, g_disableLoadout.integer);
    PublishCustomSettings();
    PublishNeedForPassword();
    LoadMovementSettings();
    // Records the count of g_warmup at the start of the level, against which a later change can be
    // told.
    level.warmupSettingCount = g_warmup.modificationCount;
}

void G_RefreshSettings() {
    CvarFlags changedKinds = 0;
    for (size_t index = 0; index < kSettingCount; ++index) {
        const SettingRow& row = G_SettingRows()[index];
        // The last eight rows have no row that far ahead, and the index must not run past the
        // table.
        if (index + kRefreshLookahead < kSettingCount) {
            B_Prefetch(G_SettingRows()[index + kRefreshLookahead].handle, kCvarHandleRefreshedBytes);
        }
        G_SysCvarSync(row.handle);
        // The counts are only compared for equality, so several changes between two refreshes
        // cause one reaction.
        if (seenModifications[index] == row.handle->modificationCount) continue;
        seenModifications[index] = row.handle->modificationCount;
        changedKinds |= row.flags;
        ReactToChange(row);
    }
    // Done once after the loop, however many rows changed, and with all handles up to date.
    if (changedKinds & (kCvarMovementSetting | kCvarWeaponSetting)) LoadMovementSettings();
    if (changedKinds & kCvarCustomSetting) PublishCustomSettings();
}

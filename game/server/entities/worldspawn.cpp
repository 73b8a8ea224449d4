/*
 * Prepares a level from the spawn keys of its first entity. SP_worldspawn runs the steps in order:
 * it publishes configstrings, turns map keys into cvars, fills in two marker entities, settles the
 * warmup state and draws the first delays for keys and powerups. The results stay in `level`,
 * where FinishSpawningItem later reads the two delays and `trainingMap`.
 */
#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/entities/spawn.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/level.h"
#include "game/server/level/lifecycle.h"
#include "game/server/match/warmup.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// The rest of the map's entities already see the new value.
void ChangeSetting(ModuleCvarHandle& handle, const char* name, const char* text) {
    G_SysCvarAssign(name, text);
    // The assignment goes by name and doesn't touch the handle, so code that reads
    // `handle.integer` needs this sync. `name` must be the cvar behind `handle`.
    G_SysCvarSync(&handle);
}

void PublishTexts() {
    G_SysStoreConfigstring(kConfigGameVersion, kGameName);
    G_StoreConfigInt(kConfigLevelStartTime, level.startTime);
    G_SysStoreConfigstring(kConfigMusic, G_SpawnKeyText("music"));
    G_SysStoreConfigstring(kConfigLevelTitle, G_SpawnKeyText("message"));
    G_SysStoreConfigstring(kConfigAuthor, G_SpawnKeyText("author"));
    G_SysStoreConfigstring(kConfigSecondAuthor, G_SpawnKeyText("author2"));
    G_SysStoreConfigstring(kConfigMotd, g_motd.text);
    G_SysStoreConfigstring(kConfigBreath, G_SpawnKeyText("enableBreath", "0"));
    // The map's key wins; the cvar only fills in when the key is absent.
    G_SysStoreConfigstring(kConfigAtmosphere, G_SpawnKeyText("atmosphere", g_forceAtmosphericEffects.text));
}

// Matches at most 16 words against the short weapon names and ORs the bits, so repeated words
// change nothing and unknown ones are ignored. Without the key the mask is 0, and it is still
// written, which clears what an earlier map disabled.
void DisableLoadoutWeapons() {
    constexpr int kMaxWords = 16;
    int mask = 0;
    TextCursor cursor(G_SpawnKeyText("disable_loadout"));
    for (int count = 0; count < kMaxWords && !cursor.AtEnd(); ++count) {
        const char* word = B_NextTokenAnyLine(cursor);
        for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
            if (B_SameTextNoCase(word, kWeaponShortNames[weapon])) mask |= WeaponBit(weapon);
        }
    }
    G_StoreConfigInt(kConfigDisabledLoadout, mask);
    ChangeSetting(g_disableLoadout, "g_disableLoadout", B_FormatTemp("%i", mask));
}

void ApplyMapSettings() {
    if (g_loadout.integer) DisableLoadoutWeapons();
    // Without the key the current gravity stays, while dust and breath below fall back to 0.
    if (G_HasSpawnKey("gravity")) ChangeSetting(g_gravity, "g_gravity", G_SpawnKeyText("gravity"));
    ChangeSetting(g_enableDust, "g_enableDust", G_SpawnKeyText("enableDust", "0"));
    ChangeSetting(g_enableBreath, "g_enableBreath", G_SpawnKeyText("enableBreath", "0"));
    if (G_SpawnKeyInt("trainingMap") == 1) ChangeSetting(g_training, "g_training", "1");
    // Any text but "0" counts here, whereas g_training needs the number 1: a value of 2 sets only
    // this field.
    level.trainingMap = !B_SameText(G_SpawnKeyText("trainingMap", "0"), "0");
}

/// Lets the numbers that sweeps give for "the world" and "nothing" be looked up like any other.
void MakeMarker(int number, const char* classname) {
    GameEntity& marker = gameEntities[number];
    marker.state.number = number;
    marker.ownerNum = kEntityNone;
    marker.classname = classname;
}

// A restart goes straight to the match and uses up g_restarted, so the next level starts by
// waiting again. g_doWarmup only decides whether the log line is written.
void BeginWarmupOrMatch() {
    G_SetWarmupTime(kWarmupWaiting);
    if (g_restarted.integer) {
        ChangeSetting(g_restarted, "g_restarted", "0");
        G_SetWarmupTime(kWarmupOver);
    } else if (g_doWarmup.integer) {
        G_LogLine("Warmup:\n");
    }
}

// Seconds from `least` up to `least + spread`, with negative settings taken as 0. For 30 and 10, a
// fraction of 0.5 gives 35.
int DrawSpawnDelay(const ModuleCvarHandle& least, const ModuleCvarHandle& spread) {
    return B_FloatToInt(std::max(least.integer, 0) + double{BG_RandomFraction()} * std::max(spread.integer, 0));
}

}  // namespace

void SP_worldspawn() {
    if (!B_SameTextNoCase(G_SpawnKeyText("classname"), "worldspawn")) {
        G_RaiseError("SP_worldspawn: The first entity isn't 'worldspawn'");
    }
    PublishTexts();
    ApplyMapSettings();
    MakeMarker(kEntityWorld, "worldspawn");
    MakeMarker(kEntityNone, "nothing");
    BeginWarmupOrMatch();
    level.keySpawnDelay = DrawSpawnDelay(g_spawnDelay_key, g_spawnDelayRandom_key);
    level.powerupSpawnDelay = DrawSpawnDelay(g_spawnDelay_powerup, g_spawnDelayRandom_powerup);
}

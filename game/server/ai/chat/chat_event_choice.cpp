/*
 * Turns a means of death, together with draws and traits handed in by the caller, into a chat type
 * and into what the line names beside the bot. No random number is drawn here and no bot state is
 * read, so equal arguments give equal answers. Small constant tables are searched by one helper,
 * and a death or kill that no table or case claims ends in an insult or praise line.
 */
#include "game/server/ai/chat/chat_event_choice.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "abi/game/means_of_death.h"

namespace {

constexpr float kWeaponChatChance = 0.5f;

struct DeathRow {
    int meansOfDeath;
    EventChat chat;
};

/// Deaths that the world dealt, in the order they are tested.
constexpr DeathRow kEnvironmentDeaths[] = {
    {MOD_WATER, {"death_drown", ChatSubject::kOpponent}},
    {MOD_SLIME, {"death_slime", ChatSubject::kOpponent}},
    {MOD_LAVA, {"death_lava", ChatSubject::kOpponent}},
    {MOD_FALLING, {"death_cratered", ChatSubject::kOpponent}},
};

// These give the suicide line even when the caller's suicide flag is false.
constexpr int kSelfInflicted[] = {MOD_CRUSH, MOD_SUICIDE, MOD_TARGET_LASER, MOD_TRIGGER_HURT, MOD_UNKNOWN};

/// Deaths that may draw a line about the weapon.
constexpr DeathRow kWeaponDeaths[] = {
    {MOD_GAUNTLET, {"death_gauntlet", ChatSubject::kKillerAndWeapon}},
    {MOD_RAILGUN, {"death_rail", ChatSubject::kKillerAndWeapon}},
    {MOD_VOZ, {"death_voz", ChatSubject::kKillerAndWeapon}},
    {MOD_VOZ_SPLASH, {"death_voz", ChatSubject::kKillerAndWeapon}},
};

struct WeaponNameRow {
    int meansOfDeath;
    const char* name;
};

// Direct hits and splash of one weapon share a name. A means without a row, such as MOD_TELEFRAG,
// becomes "[unknown weapon]".
constexpr WeaponNameRow kWeaponsOfDeath[] = {
    {MOD_SHOTGUN, "Shotgun"},
    {MOD_GAUNTLET, "Gauntlet"},
    {MOD_MACHINEGUN, "Machinegun"},
    {MOD_GRENADE, "Grenade Launcher"},
    {MOD_GRENADE_SPLASH, "Grenade Launcher"},
    {MOD_ROCKET, "Rocket Launcher"},
    {MOD_ROCKET_SPLASH, "Rocket Launcher"},
    {MOD_PLASMA, "Plasmagun"},
    {MOD_PLASMA_SPLASH, "Plasmagun"},
    {MOD_RAILGUN, "Railgun"},
    {MOD_LIGHTNING, "Lightning Gun"},
    {MOD_VOZ, "VOZ10K"},
    {MOD_VOZ_SPLASH, "VOZ10K"},
    {MOD_NAIL, "Nailgun"},
    {MOD_CHAINGUN, "Chaingun"},
    {MOD_PROXIMITY_MINE, "Proximity Launcher"},
    {MOD_KAMIKAZE, "Kamikaze"},
    {MOD_JUICED, "Prox mine"},  // The chat files name it so.
    {MOD_GRAPPLE, "Grapple"},
};

constexpr const char* kRandomWeaponNames[] = {
    "Gauntlet", "Shotgun",       "Machinegun", "Grenade Launcher", "Rocket Launcher",    "Plasmagun",
    "Railgun",  "Lightning Gun", "Nailgun",    "Chaingun",         "Proximity Launcher", "VOZ10K"};
/// Just short of the count, so that the last weapon is drawn less often than the others.
constexpr float kRandomWeaponSpan = 11.9f;

// Returns the first row for the means, or null when there is none. The pointer leads into a
// constant table, so it stays valid.
template <typename Row, size_t Count>
const Row* FindMeans(const Row (&rows)[Count], int meansOfDeath) {
    for (const Row& row : rows) {
        if (row.meansOfDeath == meansOfDeath) return &row;
    }
    return nullptr;
}

bool IsSelfInflicted(int meansOfDeath) {
    for (const int means : kSelfInflicted) {
        if (means == meansOfDeath) return true;
    }
    return false;
}

}  // namespace

EventChat BotDeathChatChoice(int meansOfDeath, bool suicide, bool kamikazeLines, float coin, float insultDraw,
                             float insultTrait) {
    // The world's deaths go first: a bot that drowned gets "death_drown" even when the suicide
    // flag is set.
    if (const DeathRow* row = FindMeans(kEnvironmentDeaths, meansOfDeath)) return row->chat;
    if (suicide || IsSelfInflicted(meansOfDeath)) return {"death_suicide", ChatSubject::kOpponent};
    if (meansOfDeath == MOD_TELEFRAG) return {"death_telefrag", ChatSubject::kKiller};
    // Without kamikaze lines the death goes on to the insult or praise choice, since no weapon row
    // holds MOD_KAMIKAZE.
    if (meansOfDeath == MOD_KAMIKAZE && kamikazeLines) return {"death_kamikaze", ChatSubject::kKiller};
    const DeathRow* weapon = FindMeans(kWeaponDeaths, meansOfDeath);
    // A railgun death with a coin of 0.3 gives "death_rail"; with 0.5 or more it falls through to
    // insult or praise.
    if (weapon && coin < kWeaponChatChance) return weapon->chat;
    return {insultDraw < insultTrait ? "death_insult" : "death_praise", ChatSubject::kKillerAndWeapon};
}

const char* BotKillChatChoice(int meansOfDeath, bool kamikazeLines, float insultDraw, float insultTrait) {
    // No coin is drawn here, unlike for deaths: a gauntlet or railgun kill gets its own line each
    // time.
    switch (meansOfDeath) {
        case MOD_GAUNTLET: return "kill_gauntlet";
        case MOD_RAILGUN:
        case MOD_RAILGUN_HEADSHOT: return "kill_rail";
        case MOD_TELEFRAG: return "kill_telefrag";
        case MOD_KAMIKAZE:
            if (kamikazeLines) return "kill_kamikaze";
            break;
        default: break;
    }
    return insultDraw < insultTrait ? "kill_insult" : "kill_praise";
}

const char* BotLevelEndChatChoice(bool leads, bool someoneBehind) {
    if (leads) return "level_end_victory";
    return someoneBehind ? "level_end" : "level_end_lose";
}

const char* BotWeaponNameOfDeath(int meansOfDeath) {
    const WeaponNameRow* row = FindMeans(kWeaponsOfDeath, meansOfDeath);
    return row ? row->name : "[unknown weapon]";
}

const char* BotPickWeaponName(float draw) {
    // A draw of 0.5 gives 5.95, so index 5, "Plasmagun". The last name needs 11 / 11.9, about
    // 0.924, or more. The draw must not be negative, because the clamp below only guards the upper
    // end.
    const auto pick = static_cast<size_t>(std::floor(draw * kRandomWeaponSpan));
    return kRandomWeaponNames[std::min(pick, std::size(kRandomWeaponNames) - 1)];
}

/*
 * Numbers the means of death from a single list macro, which applies the macro it is given to each
 * name. The values are positions in that list, from MOD_UNKNOWN at 0 to MOD_RAILGUN_HEADSHOT at
 * 33, so an inserted name renumbers those after it.
 */
#pragma once

#include <cstdint>

/// Every means of death in order, for the enumeration and for the table of names.
#define ZARN_MEANS_OF_DEATH(X) \
    X(MOD_UNKNOWN)             \
    X(MOD_SHOTGUN)             \
    X(MOD_GAUNTLET)            \
    X(MOD_MACHINEGUN)          \
    X(MOD_GRENADE)             \
    X(MOD_GRENADE_SPLASH)      \
    X(MOD_ROCKET)              \
    X(MOD_ROCKET_SPLASH)       \
    X(MOD_PLASMA)              \
    X(MOD_PLASMA_SPLASH)       \
    X(MOD_RAILGUN)             \
    X(MOD_LIGHTNING)           \
    X(MOD_VOZ)                 \
    X(MOD_VOZ_SPLASH)          \
    X(MOD_WATER)               \
    X(MOD_SLIME)               \
    X(MOD_LAVA)                \
    X(MOD_CRUSH)               \
    X(MOD_TELEFRAG)            \
    X(MOD_FALLING)             \
    X(MOD_SUICIDE)             \
    X(MOD_TARGET_LASER)        \
    X(MOD_TRIGGER_HURT)        \
    X(MOD_NAIL)                \
    X(MOD_CHAINGUN)            \
    X(MOD_PROXIMITY_MINE)      \
    X(MOD_KAMIKAZE)            \
    X(MOD_JUICED)              \
    X(MOD_GRAPPLE)             \
    X(MOD_SWITCHTEAM)          \
    X(MOD_THAW)                \
    X(MOD_LIGHTNING_DISCHARGE) \
    X(MOD_HMG)                 \
    X(MOD_RAILGUN_HEADSHOT)

enum MeansOfDeath : int32_t {
// Supplies the comma after each name, so kMeansOfDeathCount can follow the list directly and
// becomes 33 + 1.
#define ZARN_ENUMERATOR(name) name,
    ZARN_MEANS_OF_DEATH(ZARN_ENUMERATOR)
#undef ZARN_ENUMERATOR
        kMeansOfDeathCount
};
// A name added or removed stops the build here until the number is changed too.
static_assert(kMeansOfDeathCount == 34);

#pragma once

#include <cstddef>
#include <cstdint>

#include "base/math/vec3.h"

// What the bots' weapon configuration says. Members are named as the fields of the file.

/// The size of a text field in a configuration record.
constexpr int kBotConfigTextSize = 80;

struct ProjectileInfo {
    char name[kBotConfigTextSize];
    char model[kBotConfigTextSize];
    int32_t flags;
    float gravity;
    int32_t damage;
    float radius;
    int32_t visdamage;
    int32_t damagetype;
    int32_t healthinc;
    float push;
    float detonation;
    float bounce;
    float bouncefric;
    float bouncestop;
};
static_assert(sizeof(ProjectileInfo) == 208);

struct WeaponInfo {
    int32_t valid;  ///< The file defines this weapon.
    int32_t number;
    char name[kBotConfigTextSize];
    char model[kBotConfigTextSize];
    int32_t level;
    int32_t weaponindex;
    int32_t flags;
    char projectile[kBotConfigTextSize];
    int32_t numprojectiles;
    float hspread;
    float vspread;
    float speed;
    float acceleration;
    Vec3 recoil;
    Vec3 offset;
    Vec3 angleoffset;
    float extrazvelocity;
    int32_t ammoamount;
    int32_t ammoindex;
    float activate;
    float reload;
    float spinup;
    float spindown;
    ProjectileInfo projectileInfo;  ///< The record that `projectile` names.
};
static_assert(sizeof(WeaponInfo) == 552 && offsetof(WeaponInfo, projectileInfo) == 344);

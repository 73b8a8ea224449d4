#pragma once

#include <cstddef>
#include <cstdint>

#include "base/math/vec3.h"

// What the server game tells the bot library about its entities, and what it gets back.

enum BotSolidKind : int32_t { kBotSolidBox = 2, kBotSolidInlineModel = 3 };

/// The middle of both entity records, which the library only carries from one to the other.
struct BotEntityDetails {
    int32_t groundEntity;
    int32_t solid;  ///< A BotSolidKind.
    int32_t modelIndex;
    int32_t modelIndex2;
    int32_t frame;
    int32_t event;
    int32_t eventParm;
    int32_t powerups;  ///< One bit for each.
    int32_t weapon;
    int32_t legsAnimation;
    int32_t torsoAnimation;
};

/// The tail of both entity records, which only some modules send and receive. The library never reads it.
struct BotEntityExtension {
    float nextThinkSeconds;
    int32_t itemQuantity;
    int32_t itemType;
    int32_t itemTag;
    int32_t health;
    int32_t maxHealth;
    int32_t ammoFull[16];  ///< By weapon.
    int32_t available;     ///< Cleared by one of the entity's game flags.
    int32_t carriesFlag;
};

struct BotEntityState {
    int32_t type;
    int32_t flags;
    Vec3 origin;
    Vec3 angles;
    Vec3 oldOrigin;
    Vec3 mins;
    Vec3 maxs;
    BotEntityDetails details;
    BotEntityExtension extension;
};
constexpr size_t kBasicBotEntityStateSize = offsetof(BotEntityState, extension);
static_assert(sizeof(BotEntityState) == 208 && kBasicBotEntityStateSize == 112);

struct AreaEntityInfo {
    int32_t valid;  ///< Updated since the frame began.
    int32_t type;
    int32_t flags;
    float updateTime;      ///< On the library's clock, in seconds.
    float updateInterval;  ///< Between the last two updates.
    int32_t number;
    Vec3 origin;
    Vec3 angles;
    Vec3 oldOrigin;       ///< As the game reported it.
    Vec3 previousOrigin;  ///< The origin before the last update.
    Vec3 mins;
    Vec3 maxs;
    BotEntityDetails details;
    BotEntityExtension extension;
};
constexpr size_t kBasicAreaEntityInfoSize = offsetof(AreaEntityInfo, extension);
static_assert(sizeof(AreaEntityInfo) == 236 && kBasicAreaEntityInfoSize == 140);

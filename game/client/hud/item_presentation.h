#pragma once

#include <optional>

#include "abi/game/entity_state.h"
#include "base/math/color.h"
#include "game/client/players/client_info.h"
#include "game/shared/items/items.h"

// How the player's settings make items and shots look.

/// The bits of cg_itemFx.
enum ItemEffect { kItemEffectBob = 0x1, kItemEffectSpin = 0x2, kItemEffectScaleIn = 0x4 };
enum class ItemSpin { kNone, kSlow, kFast };

float CG_ItemBobOffset(int effects, int time);
ItemSpin CG_ItemSpinStyle(int effects, const ItemRecord& item);
/// `age` is the ms since the item returned.
float CG_ItemScaleIn(int effects, int age);
bool CG_ItemHiddenInGametype(const ItemRecord& item, int gameType);
/// The path of a flag's other model, or null.
const char* CG_ItemAlternateModel(const ItemRecord& item, int flagStyle);

struct SimpleItemLift {
    float height;
    bool bobbing;
};
SimpleItemLift CG_SimpleItemHeight(const ItemRecord& item, int bobMode, int time);

ByteColor CG_GrenadeColor(const entityState& grenade);
/// The colour that the viewer forces on a client's shots, already dimmed.
std::optional<Vec3> CG_ForcedWeaponColor(const ClientInfo& client);

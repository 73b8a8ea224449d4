/*
 * Turns the player's settings for items and shots into heights, spin styles, scales, models and
 * colours. Movement is worked out from the time or age passed in, so nothing is stored between
 * frames. The two colour functions compare a shot's owner with the viewer and use CG_SameTeam to
 * tell friend from foe.
 */
#include "game/client/hud/item_presentation.h"

#include "abi/game/game_type.h"
#include "base/math/scalar.h"
#include "base/math/trig.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// An item bobs once every this many ms.
constexpr int kBobPeriod = 1024;
constexpr float kBobBase = 4;
constexpr float kBobSwing = 6;
constexpr int kScaleInTime = 1000;
/// The game types that an item's mask can name.
constexpr int kMaskedGameTypes = 31;

enum SimpleBobMode { kSimpleNoBob, kSimpleAllBob, kSimpleMajorBob };
constexpr float kSimpleBobBase = 10;
constexpr float kRuneHeight = 10;
/// The share of a forced colour that is kept.
constexpr float kForcedDimming = 0.75f;

enum FlagStyle { kFlagStyleFlat = 1, kFlagStyleAlternative = 2 };

// Taking the remainder first keeps the angle small however far the clock has run: time 1280 leaves
// 256, a quarter of the period, where the wave peaks at 6.
float BobWave(int time) { return kBobSwing * B_Sin(2 * kPiDouble * (time % kBobPeriod) / kBobPeriod); }

// Just the value 1 turns an option on; 2, for example, counts as off.
bool IsForced(const ModuleCvarHandle& option) { return option.integer == 1; }

/// Two teams that count as one for the forced colours. A spectator who follows a player sides with the red team.
bool CG_SameTeam(int a, int b) {
    if (CG_IsTeamGame() && cg.snap && CG_IsFollowing() && !IsRedOrBlue(a)) return b != kTeamBlue;
    return a == b && a != kTeamFree;
}

}  // namespace

// The base of 4 and the swing of 6 move the item between -2 and 10.
float CG_ItemBobOffset(int effects, int time) { return effects & kItemEffectBob ? kBobBase + BobWave(time) : 0; }

ItemSpin CG_ItemSpinStyle(int effects, const ItemRecord& item) {
    if (!(effects & kItemEffectSpin)) return ItemSpin::kNone;
    return item.itemType == kItemHealth ? ItemSpin::kFast : ItemSpin::kSlow;
}

float CG_ItemScaleIn(int effects, int age) {
    // An age of 250 gives a scale of 0.25. An age outside the period gives full size, so a
    // negative one cannot turn the model inside out.
    if (!(effects & kItemEffectScaleIn) || age < 0 || age >= kScaleInTime) return 1;
    return static_cast<float>(age) / kScaleInTime;
}

bool CG_ItemHiddenInGametype(const ItemRecord& item, int gameType) {
    // The range is tested before the shift, because shifting by a negative or too large count is
    // undefined. Game type 4 is hidden by the mask bit worth 16.
    return gameType >= 0 && gameType < kMaskedGameTypes && (item.auxValue1 >> gameType & 1);
}

const char* CG_ItemAlternateModel(const ItemRecord& item, int flagStyle) {
    if (flagStyle != kFlagStyleAlternative || !item.IsFlag()) return nullptr;
    return item.worldModels[kItemAlternativeFlagModel];
}

SimpleItemLift CG_SimpleItemHeight(const ItemRecord& item, int bobMode, int time) {
    // Bobbing wins over the fixed heights below, so a rune that bobs moves between 4 and 16 and
    // does not rest at 10.
    const bool bobbing = bobMode == kSimpleAllBob || (bobMode == kSimpleMajorBob && item.timerTracked);
    if (bobbing) return {kSimpleBobBase + BobWave(time), true};
    if (item.itemType == kItemRune) return {kRuneHeight, false};
    return {static_cast<float>(cg_simpleItemsHeightOffset.integer), false};
}

ByteColor CG_GrenadeColor(const entityState& grenade) {
    ByteColor colour = ByteColor::FromPacked(CG_PackedColour(cg_weaponColor_grenade));
    if (!cg.snap || (!IsForced(cg_forceTeamWeaponColor) && !IsForced(cg_forceEnemyWeaponColor))) return colour;
    const int viewer = CG_ViewedClient();
    const int owner = grenade.clientNum;
    if (!IsClientNumber(viewer) || !IsClientNumber(owner)) return colour;
    // CG_SameTeam never matches two free players, so without this test the viewer's own grenade
    // would count as an enemy's in a game without teams.
    const bool ownInSoloGame = !CG_IsTeamGame() && owner == viewer;
    const bool friendly = ownInSoloGame || CG_SameTeam(cgs.clients[viewer].team, cgs.clients[owner].team);
    if (friendly) {
        // The viewer's own grenades keep the colour of cg_weaponColor_grenade even when team
        // colours are forced.
        if (IsForced(cg_forceTeamWeaponColor) && owner != viewer) {
            colour = ByteColor::FromPacked(CG_PackedColour(cg_teamUpperColor));
        }
    } else if (IsForced(cg_forceEnemyWeaponColor)) {
        colour = ByteColor::FromPacked(CG_PackedColour(cg_enemyUpperColor));
    }
    return colour;
}

std::optional<Vec3> CG_ForcedWeaponColor(const ClientInfo& client) {
    const bool teamForced = IsForced(cg_forceTeamWeaponColor);
    const bool enemyForced = IsForced(cg_forceEnemyWeaponColor);
    const int viewer = cg.predicted.clientNum;
    // The viewer is recognised by address, so the caller must pass the entry of cgs.clients itself
    // and not a copy.
    if ((!teamForced && !enemyForced) || !IsClientNumber(viewer) || &client == &cgs.clients[viewer]) {
        return std::nullopt;
    }
    // Without teams, everyone but the viewer is an enemy here.
    const bool friendly = CG_IsTeamGame() && CG_SameTeam(client.team, cgs.clients[viewer].team);
    if (friendly ? !teamForced : !enemyForced) return std::nullopt;
    const ByteColor packed = ByteColor::FromPacked(CG_PackedColour(friendly ? cg_teamUpperColor : cg_enemyUpperColor));
    // Channels of 255, 128 and 0 become about 0.75, 0.38 and 0.
    return Vec3{packed.r / 255.0f, packed.g / 255.0f, packed.b / 255.0f} * kForcedDimming;
}

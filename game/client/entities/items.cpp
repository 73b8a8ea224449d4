#include "abi/game/powerups.h"
#include "base/math/angles.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/hud/item_presentation.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/markers.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

constexpr float kWeaponScale = 1.5f;
constexpr float kWeaponLift = 8;
constexpr float kKamikazeScale = 2;
constexpr float kPowerupRingLift = 12;
/// The radius at which an icon's middle stands at the item's height.
constexpr float kUsualIconRadius = 15;
constexpr ByteColor kRailgunItemColour = {0, 255, 0, 255};

void DrawIcon(ClientEntity& entity, const ItemRecord& item, const ItemInfo& looks) {
    const SimpleItemLift lift = CG_SimpleItemHeight(item, cg_simpleItemsBob.integer, cg.time);
    refEntity sprite = {.reType = kRefSprite, .customShader = looks.icon, .shaderColor = kByteColorWhite};
    sprite.radius = static_cast<float>(cg_simpleItemsRadius.integer);
    sprite.origin = entity.drawOrigin + kVecUp * (lift.height + sprite.radius - kUsualIconRadius);
    if (lift.bobbing) entity.drawOrigin.z += lift.height;
    CG_SysAddEntity(sprite);
}

/// Bobs and turns the entity, and gives its axis.
Axis Animate(ClientEntity& entity, const ItemRecord& item) {
    entity.drawOrigin.z += CG_ItemBobOffset(cg_itemFx.integer, cg.time);
    switch (CG_ItemSpinStyle(cg_itemFx.integer, item)) {
        case ItemSpin::kFast: entity.drawAngles = cg.fastSpinAngles; return cg.fastSpinAxis;
        case ItemSpin::kSlow: entity.drawAngles = cg.slowSpinAngles; return cg.slowSpinAxis;
        default: entity.drawAngles = kVecZero; return kIdentityAxis;
    }
}

/// The parts that a gun item carries on tags of its model.
enum class GunPart : uint8_t { kBarrel, kHookAmmo, kCount };

constexpr const char* kGunPartTags[] = {"tag_barrel", "tag_ammo"};
static_assert(std::size(kGunPartTags) == static_cast<size_t>(GunPart::kCount));

/// A gun item shows its model in one frame, so where a part sits on it, in the gun's own space, stays the same from
/// frame to frame: the tag is asked again only when the gun's model or frames change.
class GunPartPlaces {
public:
    Vec3 Offset(const refEntity& gun, int weapon, GunPart part) {
        const auto which = static_cast<size_t>(part);
        Place& place = places_[which][static_cast<size_t>(weapon)];
        const Pose pose = {gun.model, gun.frame, gun.oldFrame, gun.backLerp};
        if (!place.known || place.pose != pose) {
            place = {pose, CG_ModelTag(gun, gun.model, kGunPartTags[which]).origin, true};
        }
        return place.offset;
    }

    void Forget() { places_ = {}; }

private:
    struct Pose {
        ModelHandle model;
        int frame, oldFrame;
        float backLerp;
        bool operator==(const Pose&) const = default;
    };
    struct Place {
        Pose pose{};
        Vec3 offset{};
        bool known = false;
    };

    std::array<std::array<Place, kWeaponCount>, static_cast<size_t>(GunPart::kCount)> places_{};
};

GunPartPlaces gunPartPlaces;

/// The part keeps the item's turn: only the tag's place is taken from the gun.
void AddWeaponPart(const refEntity& gun, int weapon, ModelHandle model, GunPart which) {
    if (!model) return;
    refEntity part = gun;
    part.model = model;
    part.origin = CG_PointOnModel(gun, gunPartPlaces.Offset(gun, weapon, which));
    CG_SysAddEntity(part);
}

void AddWeapon(const ClientEntity& entity, refEntity gun, int weapon) {
    gun.renderfx = kRenderMinimumLight;
    CG_ScaleAxis(gun, kWeaponScale);
    if (weapon == kWeaponRailgun) gun.shaderColor = kRailgunItemColour;
    CG_SysAddEntity(gun);
    AddWeaponPart(gun, weapon, weaponInfos[weapon].barrelMesh, GunPart::kBarrel);
    AddWeaponPart(gun, weapon, weaponInfos[weapon].hookAmmoMesh, GunPart::kHookAmmo);
    CG_SysAddLoopSound(entity.current.number, entity.drawOrigin, kVecZero, cgs.media.weaponHoverSound);
}

/// The sphere around a health item, or the ring that turns against a powerup.
void AddSecondPart(Vec3 origin, const ItemRecord& item, ModelHandle model, float scale) {
    if (!model || (item.itemType != kItemHealth && item.itemType != kItemPowerup)) return;
    refEntity part = item.itemType == kItemPowerup
                         ? CG_ModelAt(model, origin + kVecUp * kPowerupRingLift, B_AxisFromAngles(-cg.fastSpinAngles))
                         : CG_ModelAt(model, origin, kIdentityAxis);
    CG_ScaleAxis(part, scale);
    CG_SysAddEntity(part);
}

void DrawModel(ClientEntity& entity, const ItemRecord& item, const ItemInfo& looks) {
    const Axis axis = Animate(entity, item);
    if (item.itemType == kItemWeapon) {
        // A gun's origin is at its grip, but it should turn about its middle.
        entity.drawOrigin += kVecUp * kWeaponLift - B_VecFromLocal(weaponInfos[item.tag].gunCentre, axis);
    }
    const char* otherModel = CG_ItemAlternateModel(item, cg_flagStyle.integer);
    refEntity render =
        CG_ModelAt(otherModel ? CG_SysRegisterModel(otherModel) : looks.models[0], entity.drawOrigin, axis);
    const float scale = CG_ItemScaleIn(cg_itemFx.integer, cg.time - entity.miscTime);
    CG_ScaleAxis(render, scale);
    if (item.itemType == kItemWeapon) return AddWeapon(entity, render, item.tag);

    if (item.itemType == kItemArmor) render.renderfx = kRenderMinimumLight;
    if (item.Is(kItemHoldable, kHoldableKamikaze)) CG_ScaleAxis(render, kKamikazeScale);
    CG_SysAddEntity(render);
    AddSecondPart(entity.drawOrigin, item, looks.models[1], scale);
}

}  // namespace

void CG_ForgetGunPartPlaces() { gunPartPlaces.Forget(); }

void CG_DrawItemEntity(ClientEntity& entity) {
    const entityState& state = entity.current;
    if (!B_InRange(state.modelindex, itemTableCount)) CG_Abort("Bad item index %i on entity", state.modelindex);
    if (state.modelindex == 0 || (state.eFlags & kEntityNoDraw) || cg.time < entity.hiddenUntil) return;

    CG_RegisterItemVisuals(state.modelindex);
    const ItemRecord& item = ItemTable[state.modelindex];
    if (item.IsFlag()) {
        CG_NoteFlagPosition(item.tag, entity.drawOrigin);
        CG_QueueFlagItemMarker(entity, item);
    }
    if (CG_ItemHiddenInGametype(item, cgs.gameType)) return;
    const bool simple = cg_simpleItems.integer && item.itemType != kItemTeam;
    (simple ? DrawIcon : DrawModel)(entity, item, itemInfos[state.modelindex]);
}

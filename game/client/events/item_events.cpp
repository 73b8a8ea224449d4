/*
 * Handles events about items: pickups, respawns, held items, powerups at work and weapons that run
 * dry or are dropped. Pickup plays a sound for whoever took the item, and adds a note for the HUD
 * only if that is the viewed player. PickupForSpectators keeps the list of item timers, one for
 * each item entity. Numbers from the entity state are checked before they index the item table or
 * an array of voices.
 */
#include <algorithm>

#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "game/client/events/announcer.h"
#include "game/client/events/events.h"
#include "game/client/events/handlers.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/shared/items/items.h"

namespace {

using Event = const EventContext&;

/// From kRuneScout on.
constexpr const char* kRuneVoices[] = {"scout", "guard", "damage", "armor_regen"};
/// From kPowerupQuad on.
constexpr const char* kPowerupVoices[] = {"quad_damage", "battlesuit", "haste", "invisibility", "regeneration"};

void AnnounceAt(std::span<const char* const> voices, int index) {
    // A tag outside the list has no voice and is passed over silently.
    if (B_InRange(index, std::ssize(voices))) CG_Announce(voices[static_cast<size_t>(index)]);
}

void PlayNearbyPickup(Event e, const ItemRecord& item) {
    // These have a global event of their own, which plays their real sound.
    if (item.itemType == kItemPowerup || item.itemType == kItemTeam) return e.Play(cgs.media.quietPickupSound);
    if (item.pickupSound) e.Play(CG_SysRegisterSound(item.pickupSound));
    // The tag's distance from kRuneScout picks the voice, so the list must keep the order of the
    // rune tags.
    if (item.itemType == kItemRune) AnnounceAt(kRuneVoices, item.tag - kRuneScout);
}

void PlayGlobalPickup(Event e, const ItemRecord& item) {
    if (item.pickupSound) CG_PlayGlobalSound(CG_SysRegisterSound(item.pickupSound));
    if (item.itemType != kItemPowerup) return;
    // In Quad Hog the powerup is taken without a voice, but its sound and the following of its
    // carrier remain.
    if (!CG_HasGameFlag(kCustomQuadHog)) AnnounceAt(kPowerupVoices, item.tag - kPowerupQuad);
    CG_FollowCarrier(e.state.otherEntityNum, true);
}

void NotePickup(int index) {
    PickupNote& note = cg.pickup;
    // Compared with the item the HUD drew last, not with the one noted last. If that item comes
    // again while repeats is 2, the count becomes 3; another item starts again at 1.
    note.repeats = index == note.shownItem ? note.repeats + 1 : 1;
    note.item = index;
    note.time = note.blendTime = cg.time;
    if (ItemTable[index].itemType == kItemWeapon) CG_AutoSwitchWeapon(ItemTable[index].tag);
}

void Pickup(Event e) {
    const int index = e.state.eventParm;
    if (!BG_IsItemIndex(index)) return;
    // A predicted pickup names its item entity. Once that pickup has been played, another for the
    // same item is ignored until hiddenUntil, so that one pickup is not heard and counted twice.
    if (IsEntityNumber(e.itemEntity)) {
        ClientEntity& item = clientEntities[e.itemEntity];
        if (item.pickupConfirmed && cg.time < item.hiddenUntil) return;
        item.pickupConfirmed = true;
    }
    (e.event == EV_ITEM_PICKUP ? PlayNearbyPickup : PlayGlobalPickup)(e, ItemTable[index]);
    if (e.OnViewedPlayer()) NotePickup(index);
}

void PickupForSpectators(Event e) {
    const entityState& state = e.state;
    // Entity 0 is refused along with numbers out of range.
    if (state.otherEntityNum == 0 || !IsEntityNumber(state.otherEntityNum)) return;
    // The pairing arrives as 0 or 1; the 2 arises only below.
    if (!BG_IsItemIndex(state.modelindex) || !B_InRange(state.modelindex2, 2)) return;
    ItemTimer timer = {.entityNum = state.otherEntityNum,
                       .side = state.otherEntityNum2,
                       .item = state.modelindex,
                       .remaining = state.time - cg.time,
                       .order = state.time2,
                       .pairing = state.modelindex2,
                       .position = state.pos.trBase};
    // An item already in the list has its whole record replaced, so later news about it does not
    // take up another place.
    for (ItemTimer& known : cg.itemTimers) {
        if (known.entityNum != timer.entityNum) continue;
        // Tells the two of a pair apart: 1 becomes 2, while 0 stays 0 for an item without a
        // partner.
        if (state.groundEntityNum > 0) timer.pairing *= 2;
        known = timer;
        return;
    }
    cg.itemTimers.push_back(timer);
}

/// The setting is 0 for no notice, 1 for a large one and 2 for a small one.
void ShowUseNotice(const ModuleCvarHandle& setting, const char* text) {
    constexpr int kNoticeY = 144;
    constexpr float kLargeScale = 0.5f;
    constexpr float kSmallScale = 0.25f;
    // Any value other than 0 and 1 gives the small notice.
    if (setting.integer) CG_ShowAnnouncement(text, kNoticeY, setting.integer == 1 ? kLargeScale : kSmallScale);
}

void UseItem(Event e) {
    constexpr int kLastSlot = 7;
    // Events past slot 7 count as using nothing: EV_USE_ITEM0 + 9 shows the warning and plays the
    // empty sound.
    const int slot = e.event - EV_USE_ITEM0 <= kLastSlot ? e.event - EV_USE_ITEM0 : kHoldableNone;
    if (e.OnViewedPlayer()) {
        if (slot == kHoldableNone) {
            ShowUseNotice(cg_useItemWarning, "No item to use");
        } else if (const ItemRecord* item = BG_FindItem(kItemHoldable, slot)) {
            ShowUseNotice(cg_useItemMessage, B_FormatTemp("Use %s", item->pickupName));
        }
    }
    switch (slot) {
        // These three make no sound here, though the viewed player has already had the notice
        // above.
        case kHoldableTeleporter:
        case kHoldableKamikaze:
        case kHoldablePortal: return;
        case kHoldableMedkit:
            // The time is kept with the client rather than the entity.
            cgs.clients[e.Client()].itemUseTime = cg.time;
            return e.Play(cgs.media.medkitSound, kChannelBody);
        case kHoldableInvulnerability: return e.Play(cgs.media.shieldActivateSound, kChannelBody);
        default: return e.Play(cgs.media.useNothingSound, kChannelBody);
    }
}

void ItemReturns(Event e) {
    // Only a respawn restarts miscTime; an item that pops away just makes the sound.
    if (e.event == EV_ITEM_RESPAWN) e.entity.miscTime = cg.time;
    e.Play(cgs.media.itemRespawnSound);
}

void PowerupActs(Event e, Powerup powerup, SoundHandle sound) {
    // The flash is for the viewed player alone, but the sound is started for whoever carries the
    // powerup.
    if (e.OnViewedPlayer()) {
        cg.flashedPowerup = powerup;
        cg.powerupFlashTime = cg.time;
    }
    e.Play(sound, kChannelItem);
}

void OutOfAmmo(Event e) {
    if (e.OnViewedPlayer()) CG_OutOfAmmoChange();
}

void DropWeapon(Event e) {
    const int dropped = e.state.eventParm;
    // Applies to the local client only, not to a player being followed, since it changes the local
    // choice of weapon.
    if (e.state.clientNum != cg.clientNum || !IsWeapon(dropped)) return;
    const playerState& player = cg.snap->player;
    cg.weaponSelectTime = cg.time;
    // Takes the highest-numbered weapon that is owned and usable. Only an ammo count of exactly 0
    // rules one out, so a negative count passes. If none qualifies, the selection stays as it was.
    for (int weapon = kWeaponCount - 1; weapon > kWeaponNone; --weapon) {
        if (weapon == dropped || !(player.stats[kStatWeapons] & WeaponBit(weapon)) || player.ammo[weapon] == 0)
            continue;
        cg.selectedWeapon = weapon;
        return;
    }
}

// The first row sends both kinds of pickup to one handler, which tells them apart by the event.
constexpr EventHandler kHandlers[] = {
    {EV_ITEM_PICKUP, Pickup, EV_GLOBAL_ITEM_PICKUP},
    {EV_ITEM_PICKUP_SPEC, PickupForSpectators},
    {EV_ITEM_RESPAWN, ItemReturns, EV_ITEM_POP},
    {EV_USE_ITEM0, UseItem, EV_USE_ITEM14},
    {EV_NOAMMO, OutOfAmmo},
    {EV_CHANGE_WEAPON, [](Event e) { e.Play(cgs.media.weaponChangeSound); }},
    {EV_DROP_WEAPON, DropWeapon},
    {EV_POWERUP_QUAD, [](Event e) { PowerupActs(e, kPowerupQuad, cgs.media.quadSound); }},
    {EV_POWERUP_BATTLESUIT, [](Event e) { PowerupActs(e, kPowerupBattleSuit, cgs.media.battleSuitSound); }},
    {EV_POWERUP_REGEN, [](Event e) { PowerupActs(e, kPowerupRegeneration, cgs.media.regenerationSound); }},
    {EV_POWERUP_ARMORREGEN, [](Event e) { PowerupActs(e, kPowerupArmorRegen, cgs.media.armorRegenSound); }},
};

}  // namespace

std::span<const EventHandler> CG_ItemEventHandlers() { return kHandlers; }

/*
 * Feeds the library a per-frame picture of the level's entities. Each entity is either described
 * by a state record built from its game data, or reported gone with a null state. What was last
 * reported is remembered by entity number, so that an entity that stays hidden costs one call and
 * not one per frame. Mine triggers stand outside that scheme and are reported gone whenever the
 * feed runs.
 */
#include "game/server/ai/core/entity_feed.h"

#include <array>

#include "abi/game/weapons.h"
#include "game/server/clients/client.h"
#include "game/server/entities/entity.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/bot_calls.h"
#include "game/server/weapons/mines.h"
#include "game/shared/items/items.h"

namespace {

/// By entity: the library was told that it is gone, and needs no telling again.
std::array<bool, kMaxGameEntities> reportedAbsent;

// The limit table is consulted up to this slot; a later slot counts as full just when its
// ammunition is unlimited.
constexpr int kLastAmmoLimitSlot = 14;

/// A weapon slot whose ammunition is full, or unlimited.
bool AmmoIsFull(const playerState& ps, int slot) {
    const int ammo = ps.ammo[slot];
    if (ammo == kUnlimitedAmmo) return true;
    return slot <= kLastAmmoLimitSlot && ammo >= MaxAmmoTable[slot];
}

// Needs the client's player state, so it runs just for entities that have a client; for others
// these fields stay zero from the record's initialization.
void FillClientDetails(const GameClient& client, BotEntityExtension& extension) {
    const playerState& ps = client.ps;
    extension.maxHealth = ps.stats[kStatMaxHealth];
    for (int slot = 0; slot < kWeaponSlots; ++slot) extension.ammoFull[slot] = AmmoIsFull(ps, slot);
    extension.carriesFlag = ps.powerups[kPowerupRedFlag] || ps.powerups[kPowerupBlueFlag];
}

bool IsMineTrigger(const GameEntity& entity) {
    return entity.inUse && entity.contents == kContentsTrigger && G_IsMineTrigger(entity);
}

}  // namespace

BotEntityState BotEntityStateOf(const GameEntity& entity) {
    const entityState& state = entity.state;
    BotEntityState out = {};
    out.type = state.eType;
    out.flags = state.eFlags;
    out.origin = entity.currentOrigin;
    out.angles = IsClientNumber(entity.Number()) ? state.apos.trBase : entity.currentAngles;
    out.oldOrigin = state.origin2;
    out.mins = entity.mins;
    out.maxs = entity.maxs;

    BotEntityDetails& details = out.details;
    details.groundEntity = state.groundEntityNum;
    details.solid = entity.isBrushModel ? kBotSolidInlineModel : kBotSolidBox;
    details.modelIndex = state.modelindex;
    details.modelIndex2 = state.modelindex2;
    details.frame = state.frame;
    details.event = state.event;
    details.eventParm = state.eventParm;
    details.powerups = state.powerups;
    details.weapon = state.weapon;
    details.legsAnimation = state.legsAnim;
    details.torsoAnimation = state.torsoAnim;

    BotEntityExtension& extension = out.extension;
    extension.nextThinkSeconds = static_cast<float>(entity.thinkTime / kMsecPerSecond);
    // Without an item the three fields keep their zeros.
    if (entity.item) {
        extension.itemQuantity = entity.item->quantity;
        extension.itemType = entity.item->itemType;
        extension.itemTag = entity.item->tag;
    }
    extension.health = entity.health;
    if (entity.client) FillClientDetails(*entity.client, extension);
    extension.available = !(entity.entityFlags & kFlagBotUnavailable);
    return out;
}

bool BotShouldSeeEntity(const GameEntity& entity) {
    if (!entity.inUse || !entity.linked) return false;
    // An item waiting to come back is still worth knowing of.
    const bool waitingItem = entity.item && entity.thinkTime != 0;
    // A picked-up item hidden from clients passes while its think time is set; with a think time
    // of 0 it is held back like other hidden entities.
    if ((entity.serverFlags & kSendToNobody) && !waitingItem) return false;
    const entityState& state = entity.state;
    // Missiles are left out except the hook.
    if (state.eType == ET_MISSILE && state.weapon != kWeaponHook) return false;
    return state.eType <= ET_EVENT_BASE;
}

void BotSendEntities() {
    for (int number = 0; number < level.entityCount; ++number) {
        const GameEntity& entity = gameEntities[number];
        // Tested before visibility, since a mine trigger could otherwise pass as an ordinary
        // entity and be described. It leaves reportedAbsent alone.
        if (IsMineTrigger(entity)) {
            G_SysBotLibraryEntityUpdate(number, nullptr);
            continue;
        }
        if (BotShouldSeeEntity(entity)) {
            const BotEntityState state = BotEntityStateOf(entity);
            G_SysBotLibraryEntityUpdate(number, &state);
            // Clearing the mark lets the next disappearance be reported. An entity seen in one
            // frame and hidden in the next two gives a state, one null, then no call.
            reportedAbsent[number] = false;
        } else if (!reportedAbsent[number]) {
            reportedAbsent[number] = true;
            G_SysBotLibraryEntityUpdate(number, nullptr);
        }
    }
}

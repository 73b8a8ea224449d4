/*
 * Runs the cheat commands of a player, after checking that the server allows cheats and, for all
 * but setviewpos, that the player is alive. A refused check has already told the player why, so
 * the commands just return. The give command tries supplies first, then award counters, then
 * items, and stops at the first that knows the word. Items are not added to the player directly: a
 * real item is spawned, touched and removed at once.
 */
#include "game/server/commands/cheats.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/vitals.h"
#include "game/server/commands/arguments.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/items/item_spawn.h"
#include "game/server/items/pickup.h"
#include "game/server/level/level.h"
#include "game/server/match/intermission.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/world/teleport.h"

namespace {

// Bits 1 to 15 are set and bit 0 stays clear.
constexpr int32_t kEveryWeapon = 0xFFFE;
constexpr int kGivenAmmo = 999;
constexpr int kGivenArmor = 200;

struct AwardGift {
    std::string_view word;
    PersistentStat counter;
};

constexpr AwardGift kAwardGifts[] = {
    {"excellent", kPersistExcellents}, {"impressive", kPersistImpressives}, {"gauntletaward", kPersistGauntletKills},
    {"defend", kPersistDefends},       {"assist", kPersistAssists},
};

// These two tell the player why not.

bool CheatsAreOn(const GameEntity& player) {
    if (!sv_cheats.integer) G_SendPrint(player.Number(), "Cheats are not enabled on this server.\n");
    return sv_cheats.integer != 0;
}

bool MayCheat(const GameEntity& player) {
    if (!CheatsAreOn(player)) return false;
    // Reached only with cheats on, so a dead player on a server without cheats gets one message,
    // not two.
    if (player.health <= 0) G_SendPrint(player.Number(), "You must be alive to use this command.\n");
    return player.health > 0;
}

/// What a cheat toggle answers, when it has turned the cheat on and when off.
struct SwitchNews {
    const char* on;
    const char* off;
};

constexpr SwitchNews kGodModeNews = {"godmode ON\n", "godmode OFF\n"};
constexpr SwitchNews kNoTargetNews = {"notarget ON\n", "notarget OFF\n"};
constexpr SwitchNews kNoClipNews = {"noclip ON\n", "noclip OFF\n"};

void ReportSwitch(const GameEntity& player, const SwitchNews& news, bool on) {
    G_SendPrint(player.Number(), "%s", on ? news.on : news.off);
}

void ToggleFlag(GameEntity& player, const SwitchNews& news, GameEntityFlag flag) {
    if (!MayCheat(player)) return;
    // Flips the one flag and leaves the others. The report below reads the flag after the flip, so
    // it names the new state.
    player.entityFlags ^= flag;
    ReportSwitch(player, news, player.entityFlags & flag);
}

/// False when the word names no supply.
bool GiveSupplies(GameEntity& player, std::string_view word) {
    playerState& ps = player.client->ps;
    bool known = false;
    const auto wants = [&](std::string_view supply) {
        // The word "all" makes every supply wanted. It also makes the word known, so G_GiveCommand
        // stops there and gives no awards or items.
        const bool wanted = B_SameTextNoCase(word, supply) || B_SameTextNoCase(word, "all");
        known |= wanted;
        return wanted;
    };
    if (wants("health")) G_SetHealth(player, ps.stats[kStatMaxHealth]);
    if (wants("weapons")) ps.stats[kStatWeapons] = kEveryWeapon;
    // Slots marked kUnlimitedAmmo keep that mark. Writing 999 over it would turn an endless supply
    // into one that runs out.
    if (wants("ammo"))
        std::ranges::replace_if(
            ps.ammo, [](int ammo) { return ammo != kUnlimitedAmmo; }, kGivenAmmo);
    if (wants("armor")) G_SetArmor(player, kGivenArmor);
    return known;
}

void GiveItem(GameEntity& player, const ItemRecord& item) {
    // With no room for another entity the command does nothing, without a message.
    if (!G_CanSpawnEntity()) return;
    GameEntity& gift = G_Spawn();
    gift.classname = item.classname;
    gift.state.origin = player.currentOrigin;
    G_SpawnForcedItem(gift, item);
    // Each of these steps may release the entity, so inUse is checked again before the next one.
    // Whatever is left after the touch is released, so that no item stays in the world.
    if (gift.inUse) FinishSpawningItem(gift);
    if (gift.inUse) G_TouchItem(gift, player);
    if (gift.inUse) G_ReleaseEntity(gift);
}

}  // namespace

void G_GiveCommand(GameEntity& player) {
    if (!MayCheat(player)) return;
    // All the arguments together form the name, so an item name of several words needs no quotes.
    // The view points into the buffer of G_ConcatArgs and is good only until its next call.
    const std::string_view name = G_ConcatArgs(1);
    if (GiveSupplies(player, name)) return;
    if (const AwardGift* award = G_FindCommand(kAwardGifts, name)) {
        ++player.client->ps.persistant[award->counter];
    } else if (const ItemRecord* item = BG_ItemByPickupName(name)) {
        GiveItem(player, *item);
    }
}

void G_GodCommand(GameEntity& player) { ToggleFlag(player, kGodModeNews, kFlagGodMode); }

void G_NoTargetCommand(GameEntity& player) { ToggleFlag(player, kNoTargetNews, kFlagNoTarget); }

void G_NoClipCommand(GameEntity& player) {
    if (!MayCheat(player)) return;
    player.client->noClip = !player.client->noClip;
    ReportSwitch(player, kNoClipNews, player.client->noClip);
}

void G_LevelShotCommand(GameEntity& player) {
    if (!MayCheat(player)) return;
    if (!player.client->isLocal) return G_SendPrint(player.Number(), "Must be executed by a local client\n");
    // The intermission begins before the client is told to take its picture.
    G_BeginIntermission();
    G_SysCommandToClient(player.Number(), "clientLevelShot");
}

void G_SetViewPosCommand(GameEntity& player) {
    // Does not ask for a living player, unlike the other cheats here.
    if (!CheatsAreOn(player)) return;
    // The five are the command itself, three coordinates and the yaw.
    if (G_SysCmdArgTotal() != 5) return G_SendPrint(player.Number(), "usage: setviewpos x y z yaw\n");
    const auto number = [](int index) { return B_TextToFloat(G_SysCmdArgAt(index)); };
    // Yaw is the middle angle, and the other two are set to 0, so the player looks level.
    G_TeleportPlayer(player, {number(1), number(2), number(3)}, Vec3{0, number(4), 0});
}

/*
 * Loads the weapon table from a script of weapon and projectile blocks. The two field tables tell
 * the struct reader what a block may set, and WeaponFileReader files each weapon under its own
 * number while it gathers projectiles in a list. Only when the whole text has been read are
 * weapons matched to projectiles by name, so a weapon may come before the projectile it uses. One
 * bad block or incomplete weapon makes the whole load fail.
 */
#include "engine/botlib/personality/weapon_file.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/botlib/script/struct_reader.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

// The struct reader fills the record through this table, so the kind in each row has to agree with
// the member's type. The members `valid` and `projectileInfo` have no row: ReadWeapon sets the
// first and Complete the second.
constexpr FieldSpec kWeaponFields[] = {
    BOT_FIELD(WeaponInfo, number, kInteger),      BOT_FIELD(WeaponInfo, name, kString),
    BOT_FIELD(WeaponInfo, level, kInteger),       BOT_FIELD(WeaponInfo, model, kString),
    BOT_FIELD(WeaponInfo, weaponindex, kInteger), BOT_FIELD(WeaponInfo, flags, kInteger),
    BOT_FIELD(WeaponInfo, projectile, kString),   BOT_FIELD(WeaponInfo, numprojectiles, kInteger),
    BOT_FIELD(WeaponInfo, hspread, kFloat),       BOT_FIELD(WeaponInfo, vspread, kFloat),
    BOT_FIELD(WeaponInfo, speed, kFloat),         BOT_FIELD(WeaponInfo, acceleration, kFloat),
    BOT_VECTOR_FIELD(WeaponInfo, recoil),         BOT_VECTOR_FIELD(WeaponInfo, offset),
    BOT_VECTOR_FIELD(WeaponInfo, angleoffset),    BOT_FIELD(WeaponInfo, extrazvelocity, kFloat),
    BOT_FIELD(WeaponInfo, ammoamount, kInteger),  BOT_FIELD(WeaponInfo, ammoindex, kInteger),
    BOT_FIELD(WeaponInfo, activate, kFloat),      BOT_FIELD(WeaponInfo, reload, kFloat),
    BOT_FIELD(WeaponInfo, spinup, kFloat),        BOT_FIELD(WeaponInfo, spindown, kFloat),
};
constexpr StructSpec kWeaponSpec = {sizeof(WeaponInfo), kWeaponFields};

constexpr FieldSpec kProjectileFields[] = {
    BOT_FIELD(ProjectileInfo, name, kString),       BOT_FIELD(ProjectileInfo, model, kString),
    BOT_FIELD(ProjectileInfo, flags, kInteger),     BOT_FIELD(ProjectileInfo, gravity, kFloat),
    BOT_FIELD(ProjectileInfo, damage, kInteger),    BOT_FIELD(ProjectileInfo, radius, kFloat),
    BOT_FIELD(ProjectileInfo, visdamage, kInteger), BOT_FIELD(ProjectileInfo, damagetype, kInteger),
    BOT_FIELD(ProjectileInfo, healthinc, kInteger), BOT_FIELD(ProjectileInfo, push, kFloat),
    BOT_FIELD(ProjectileInfo, detonation, kFloat),  BOT_FIELD(ProjectileInfo, bounce, kFloat),
    BOT_FIELD(ProjectileInfo, bouncefric, kFloat),  BOT_FIELD(ProjectileInfo, bouncestop, kFloat),
};
constexpr StructSpec kProjectileSpec = {sizeof(ProjectileInfo), kProjectileFields};

class WeaponFileReader {
public:
    // The weapon table gets its full size at once, because a weapon's number is its index.
    // Projectiles have no number, so their list grows and only its limit is kept.
    explicit WeaponFileReader(const char* fileName)
        : fileName_(fileName),
          weapons_(BotLib_VarTableSize("max_weaponinfo", "32")),
          maxProjectiles_(BotLib_VarTableSize("max_projectileinfo", "32")) {}

    // Can be called once per reader, since success moves the table out.
    std::optional<WeaponConfig> Read() {
        const SourcePtr source = Source_LoadBotFile(fileName_);
        if (!source || !ReadBlocks(*source) || Source_MetError(*source)) return std::nullopt;
        for (WeaponInfo& weapon : weapons_) {
            // Slots that no block has filled are passed over, so gaps in the numbering are
            // allowed.
            if (weapon.valid && !Complete(weapon)) return std::nullopt;
        }
        if (weapons_.empty()) BotLib_Warning("no weapon info loaded\n");
        BotLib_Message("loaded %s\n", fileName_);
        return std::move(weapons_);
    }

private:
    bool ReadBlocks(SourceRecord& source) {
        for (TokenRecord token; Source_ReadToken(source, token);) {
            if (!token.Is("weaponinfo") && !token.Is("projectileinfo")) {
                BotLib_Error("unknown definition %s in %s\n", token.Text(), fileName_);
                return false;
            }
            if (!(token.Is("weaponinfo") ? ReadWeapon(source) : ReadProjectile(source))) return false;
        }
        return true;
    }

    bool ReadWeapon(SourceRecord& source) {
        WeaponInfo weapon = {.valid = true};
        if (!Struct_Read(source, kWeaponSpec, &weapon)) return false;
        // The slot is known only after the block has been read, hence the local record. With a
        // table of 32, numbers 0 to 31 fit. A later block with the same number replaces the
        // earlier one.
        if (!B_InRange(weapon.number, std::ssize(weapons_))) {
            BotLib_Error("weapon info number %d out of range in %s\n", weapon.number, fileName_);
            return false;
        }
        weapons_[static_cast<size_t>(weapon.number)] = weapon;
        return true;
    }

    bool ReadProjectile(SourceRecord& source) {
        // Tested before the list grows: with a limit of 32, the 33rd block ends the load with an
        // error.
        if (projectiles_.size() == maxProjectiles_) {
            BotLib_Error("more than %zu projectiles defined in %s\n", maxProjectiles_, fileName_);
            return false;
        }
        // The entry is added first and filled in place. A failed read leaves it partly filled,
        // which does no harm as the caller then gives up the whole file.
        return Struct_Read(source, kProjectileSpec, &projectiles_.emplace_back());
    }

    bool Complete(WeaponInfo& weapon) const {
        // When two projectiles share a name, the first in the file is used.
        const auto projectile = std::find_if(projectiles_.begin(), projectiles_.end(), [&](const ProjectileInfo& info) {
            return B_SameText(info.name, weapon.projectile);
        });
        if (!*weapon.name) {
            BotLib_Error("weapon %d has no name in %s\n", weapon.number, fileName_);
        } else if (!*weapon.projectile) {
            // Comes before the search result is looked at, because an empty name could match a
            // projectile that has no name either.
            BotLib_Error("weapon %s has no projectile in %s\n", weapon.name, fileName_);
        } else if (projectile == projectiles_.end()) {
            BotLib_Error("weapon %s uses undefined projectile in %s\n", weapon.name, fileName_);
        } else {
            // A copy, not a pointer: the projectile list goes away with the reader, while the
            // weapon table lives on.
            weapon.projectileInfo = *projectile;
            return true;
        }
        return false;
    }

    // Not a copy, so the caller's string has to outlive the reader.
    const char* fileName_;
    WeaponConfig weapons_;
    size_t maxProjectiles_;
    BotVector<ProjectileInfo> projectiles_;
};

}  // namespace

std::optional<WeaponConfig> BotWeapon_ReadConfig(const char* fileName) { return WeaponFileReader(fileName).Read(); }

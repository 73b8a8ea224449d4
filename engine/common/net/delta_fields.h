/*
 * Builds, at compile time, the tables that tell the delta code which words of an entity or player
 * state travel, and in what order. The members are listed by hand, and SplitIntoFields cuts them
 * into 32-bit words and stops the build if the list has a gap or a repeat. A word's position in
 * its table is its bit position in the change masks, so both ends of a connection need the same
 * order.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"

// The order in which the words of a state travel. Changes are flagged in groups of eight, so each table keeps together
// the words that change together, and begins with those that change most.

/// One 32-bit word of a record.
struct DeltaField {
    // In bytes from the start of the record.
    uint16_t offset;
    // Chooses the encoding only. Both restore the exact bits, so a wrong choice would cost space,
    // not accuracy, as long as both ends agree.
    bool isFloat;
};

/// A member of a record: a number, a vector or an array.
struct DeltaMember {
    size_t offset;
    size_t size;
    bool isFloat;
};

// Types without a specialization count as integers, and that includes an array of floats.
template <typename Member>
constexpr bool kHoldsFloats = false;
template <>
inline constexpr bool kHoldsFloats<float> = true;
template <>
inline constexpr bool kHoldsFloats<Vec3> = true;

// Takes nested names such as pos.trBase too. `Record{}` is never created, as sizeof and decltype
// do not evaluate it.
#define ZARN_DELTA_MEMBER(Record, member) \
    DeltaMember { offsetof(Record, member), sizeof(Record{}.member), kHoldsFloats<decltype(Record{}.member)> }
#define ENTITY(member) ZARN_DELTA_MEMBER(entityState, member)
#define PLAYER(member) ZARN_DELTA_MEMBER(playerState, member)

// clang-format off
constexpr DeltaMember kEntityMembers[] = {
    ENTITY(pos.trBase), ENTITY(pos.trDelta), ENTITY(pos.trTime), ENTITY(groundEntityNum),
    ENTITY(apos.trBase), ENTITY(angles2), ENTITY(legsAnim), ENTITY(torsoAnim),
    ENTITY(event), ENTITY(eventParm), ENTITY(eFlags), ENTITY(health), ENTITY(armor), ENTITY(weapon),
        ENTITY(jumpTime), ENTITY(doubleJumped),
    ENTITY(eType), ENTITY(pos.trType), ENTITY(otherEntityNum), ENTITY(clientNum), ENTITY(solid), ENTITY(origin2),
    ENTITY(location), ENTITY(generic1), ENTITY(powerups), ENTITY(loopSound), ENTITY(time), ENTITY(time2),
        ENTITY(otherEntityNum2), ENTITY(pos.trDuration),
    ENTITY(origin), ENTITY(angles), ENTITY(modelindex), ENTITY(modelindex2),
    ENTITY(apos.trType), ENTITY(apos.trTime), ENTITY(apos.trDuration), ENTITY(apos.trDelta), ENTITY(frame),
        ENTITY(pos.gravity),
    ENTITY(constantLight), ENTITY(apos.gravity),
};

// Stops short of moveFrameCount: the members from there on do not travel, and naming one here
// would stop the build.
constexpr DeltaMember kPlayerMembers[] = {
    PLAYER(commandTime), PLAYER(origin), PLAYER(velocity), PLAYER(bobCycle),
    PLAYER(viewangles), PLAYER(weaponTime), PLAYER(forwardmove), PLAYER(rightmove), PLAYER(upmove), PLAYER(movementDir),
    PLAYER(legsTimer), PLAYER(legsAnim), PLAYER(torsoTimer), PLAYER(torsoAnim), PLAYER(pm_flags), PLAYER(pm_time),
        PLAYER(groundEntityNum), PLAYER(jumpTime),
    PLAYER(eventSequence), PLAYER(events), PLAYER(eventParms), PLAYER(eFlags), PLAYER(weaponstate), PLAYER(weapon),
    PLAYER(externalEvent), PLAYER(externalEventParm), PLAYER(damageEvent), PLAYER(damageYaw), PLAYER(damagePitch),
        PLAYER(damageCount), PLAYER(generic1), PLAYER(location),
    PLAYER(stats),
    PLAYER(ammo),
    PLAYER(persistant),
    PLAYER(doubleJumped), PLAYER(crouchTime), PLAYER(crouchSlideTime), PLAYER(viewheight), PLAYER(jumppad_ent),
        PLAYER(delta_angles),
    PLAYER(pm_type), PLAYER(loopSound), PLAYER(grapplePoint), PLAYER(speed), PLAYER(gravity), PLAYER(clientNum),
    PLAYER(powerups),
    PLAYER(weaponPrimary), PLAYER(fov),
};
// clang-format on

#undef PLAYER
#undef ENTITY
#undef ZARN_DELTA_MEMBER

/// The words of the members, which must be exactly those from `Begin` to `End` of the record.
template <size_t Begin, size_t End, size_t MemberCount>
consteval auto SplitIntoFields(const DeltaMember (&members)[MemberCount]) {
    constexpr size_t kWord = sizeof(uint32_t);
    std::array<DeltaField, (End - Begin) / kWord> fields{};
    std::array<bool, fields.size()> listed{};
    size_t count = 0;
    for (const DeltaMember& member : members) {
        // A vector of 12 bytes at offset 24 gives the words at 24, 28 and 32.
        for (size_t offset = member.offset; offset < member.offset + member.size; offset += kWord) {
            // A throw during compile-time evaluation is a build error. So is `at` with a bad
            // index, which catches members outside the range; for one before `Begin` the
            // subtraction wraps to a huge index.
            if (listed.at((offset - Begin) / kWord)) throw "a member is listed twice";
            listed[(offset - Begin) / kWord] = true;
            fields[count++] = {static_cast<uint16_t>(offset), member.isFloat};
        }
    }
    // Repeats and strays have been refused by now, so an equal count proves that every word is
    // listed.
    if (count != fields.size()) throw "a member is missing";
    return fields;
}

// Starting at eType leaves out the number, which is sent separately. MSG_WriteDeltaEntity compares
// this whole stretch at once and needs it to have no gaps.
constexpr auto kEntityFields = SplitIntoFields<offsetof(entityState, eType), sizeof(entityState)>(kEntityMembers);
// Begins at offset 0 without gaps, which lets MSG_ReadPlayerDelta copy the base as one block of
// this many words.
constexpr auto kPlayerFields = SplitIntoFields<0, offsetof(playerState, moveFrameCount)>(kPlayerMembers);

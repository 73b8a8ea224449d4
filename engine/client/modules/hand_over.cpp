/*
 * Copies snapshots and user commands out of the client's own storage into records that the client
 * game supplies. Both snapshot calls look the snapshot up by number and share one template for the
 * fields that their records have in common. The native call then zeroes what that template left
 * unwritten.
 */
#include "engine/client/modules/hand_over.h"

#include <cstring>
#include <iterator>
#include <span>

#include "engine/client/net/snapshots.h"
#include "engine/client/state/active.h"
#include "engine/common/error.h"
#include "engine/common/print.h"

namespace {

// One body serves both record types, which need only the same field names; the entity limit comes
// from the size of each record's own array.
template <typename Record>
void Fill(Record& out, const ClientSnapshot& snapshot, const char* caller) {
    out.flags = snapshot.flags;
    out.ping = snapshot.ping;
    out.serverTime = snapshot.serverTime;
    out.areaMask = snapshot.areaMask;
    out.player = snapshot.player;
    out.serverCommandSequence = snapshot.serverCommandSequence;

    out.entityCount = snapshot.entityCount;
    if (const int room = static_cast<int>(std::size(out.entities)); snapshot.entityCount > room) {
        Com_DeveloperPrintf("%s: truncated %i entities to %i\n", caller, snapshot.entityCount, room);
        // Entities beyond the array are dropped from the end, and the lowered count also bounds
        // the copy loop below.
        out.entityCount = room;
    }
    for (int index = 0; index < out.entityCount; ++index) out.entities[index] = clActive.EntityOf(snapshot, index);
}

/// The module sees zeros in all that filling leaves alone. The filled part, most of it on a busy map, is written once.
void ClearUnfilled(CGameSnapshot& out) {
    std::memset(out.reserved, 0, sizeof out.reserved);
    // Relies on Fill having run first, since the count must already be within the array for the
    // subspan to be valid.
    const auto unused = std::span(out.entities).subspan(static_cast<size_t>(out.entityCount));
    std::memset(unused.data(), 0, unused.size_bytes());
    out.serverCommandCount = 0;
}

}  // namespace

int CL_GetRetailNativeSnapshot(int number, CGameSnapshot* out) {
    const ClientSnapshot* snapshot = out ? CL_GetSnapshot(number) : nullptr;
    if (!snapshot) return false;
    Fill(*out, *snapshot, __func__);
    ClearUnfilled(*out);
    return true;
}

int CL_GetClassicSnapshot(int number, ClassicCGameSnapshot* out) {
    const ClientSnapshot* snapshot = out ? CL_GetSnapshot(number) : nullptr;
    if (snapshot) Fill(*out, *snapshot, "CL_GetSnapshot");
    return snapshot != nullptr;
}

int CL_GetUserCmd(int number, usercmd& out) {
    const int32_t newest = clActive.input.commandNumber;
    // The wrapping difference keeps the order right when the numbers overflow. With 100 as the
    // newest command, 100 has age 0 and is served, while 101 has age -1 and raises the error.
    const int32_t age = B_WrappingSub(newest, number);
    if (age < 0) Com_RaiseError(kErrorDrop, "CL_GetUserCmd: cmdNumber (%i) > cl.cmdNumber (%i)", number, newest);
    if (age >= kUserCommandBackup) return false;
    out = clActive.input.Command(number);
    return true;
}

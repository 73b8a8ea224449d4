/*
 * Keeps one time stamp, 0 until first set, which each new stamp overwrites.
 */
#include "game/client/hud/commands/commands.h"
#include "game/client/state/state.h"

namespace {

int entryTime;

}  // namespace

int CG_EntryTime() { return entryTime; }

void CG_StampEntryTime() { entryTime = cg.time; }

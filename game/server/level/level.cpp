/*
 * Stores the arrays and the level state that the rest of the game shares, and turns raw cvars and
 * times into values within their range.
 */
#include "game/server/level/level.h"

#include "game/server/level/seconds.h"
#include "game/server/settings/cvars.h"

GameEntity gameEntities[kMaxGameEntities];
GameClient gameClients[kMaxClients];
LevelState level;

int G_LevelTimePlus(int64_t msec) {
    const int64_t time = level.levelTime + msec;
    // An offset of 0 at level time 0 gives 1.
    return time < 1 ? 1 : time > INT32_MAX ? INT32_MAX : static_cast<int>(time);
}

int G_ServerFrameMsec() { return sv_fps.integer > 0 ? kMsecPerSecond / sv_fps.integer : 0; }

GameType G_GameType() {
    return B_InRange(g_gametype.integer, kGameTypeCount) ? static_cast<GameType>(g_gametype.integer) : kGameFreeForAll;
}

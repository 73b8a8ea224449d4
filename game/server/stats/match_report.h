#pragma once

#include "game/server/clients/client.h"

void G_StatsPlayerStats(const GameClient& client, bool aborted, bool quit);
void G_StatsMatchReport(bool aborted, bool restarted, const char* exitMessage);

// The bookkeeping that only those two read.
void G_AccumulateWeaponTime(GameEntity& player);
void G_TrackLeadChange();
/// These do nothing for an entity that is no player.
void G_RecordScorer(const GameEntity& scorer);
void G_RecordTeamScorer(const GameEntity& scorer);

#pragma once

#include "abi/game/events.h"
#include "game/server/entities/actions.h"
#include "game/server/stats/json_writer.h"

// What the statistics documents have in common. Only one of them is being written at any time.

/// Opens the outermost object.
GameJsonWriter& G_StatsBeginDocument();
/// Closes it. Null when the document has not fitted.
const char* G_StatsFinishDocument();
/// Finishes the document and sends it under the client's account; the client may be null.
void G_StatsSendEvent(const GameClient* client, const char* typeName);

void G_StatsWriteMatchGuid();
/// The time, the warm-up and the identifier of the match.
void G_StatsWriteMatchHeader();
void G_StatsWriteIdentity(const GameClient& client);
/// The map and the rules.
void G_StatsWriteGameInfo();
int G_StatsMatchSeconds();

// The names that the documents use. Each has a fallback for a number that it does not know.
const char* G_StatsWeaponName(int weapon);
const char* G_StatsDeathName(int means);
const char* G_StatsPowerupName(int powerup);
const char* G_StatsHoldableName(int holdable);
const char* G_StatsMedalName(Medal medal);

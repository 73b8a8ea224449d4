#pragma once

struct ServerClient;

// The statistics and achievements that Steam keeps for each account. A client without one has none.

void SV_AddClientStat(int slot, int statistic, int amount);
void SV_AwardAchievement(int slot, int achievement);
bool SV_HasAchievement(int slot, int achievement);
/// Has Steam keep what has changed.
void SV_StoreClientStats(ServerClient& client);

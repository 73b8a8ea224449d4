#pragma once

// What the team leader remembers of its team mates: who asked to defend or to attack, and who gave up leading.

/// BotTaskPreference bits that the client asked for; 0 when none, or when the client has changed its name since.
int BotTaskPreference(int client);
void BotSetTaskPreference(int client, int preference);

/// The client gave up leading its team, and is not chosen again until it enters the game anew.
bool BotDeclinedLeader(int client);
/// Ignores numbers that are not client slots.
void BotSetDeclinedLeader(int client, bool declined);

#pragma once

// What the bots read of the game's own records of players and of the level. This file keeps the game's headers
// apart from the bots' own, whose names for flag states differ from the game's.

/// The number of client slots that the server offers.
int BotMaxClients();
/// The slot's entity is in use by a player who is not a bot.
bool BotSlotHoldsHuman(int client);
/// The entity that last hurt the client, -1 for none.
int BotLastHurtBy(int client);
/// The means of death of that hurt.
int BotLastHurtMeans(int client);
/// Attack and defend: the team that attacks in this round.
int BotAttackingTeam();

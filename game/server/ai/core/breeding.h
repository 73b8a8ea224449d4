#pragma once

// Breeding the item weights of bots between duels.

bool BotBreedingOn();
/// From the next match on.
void BotStartBreeding();
/// Asks the library to mutate the item weights of one goal state.
void BotMutateItemWeights(int goalState);

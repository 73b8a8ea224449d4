#pragma once

#include "abi/game/means_of_death.h"

struct GameEntity;
struct GameClient;

// What an entity does when something happens to it.

using EntityAction = void (*)(GameEntity& self);
using TouchAction = void (*)(GameEntity& self, GameEntity& other);
/// `other` passes the use on; `activator`, usually a player, set the chain off. Either may be null.
using UseAction = void (*)(GameEntity& self, GameEntity* other, GameEntity* activator);
using PainAction = void (*)(GameEntity& self, GameEntity& attacker, int damage);
/// The world entity stands in for a missing inflictor or attacker.
using DieAction = void (*)(GameEntity& self, GameEntity& inflictor, GameEntity& attacker, int damage,
                           MeansOfDeath means);

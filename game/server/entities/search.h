#pragma once

#include <string_view>

#include "base/fixed_vector.h"
#include "game/server/entities/entity.h"

/// One of an entity's texts: `&GameEntity::classname`.
using EntityTextField = const char* GameEntity::*;

/// The next entity in use after `previous` (null: from the start) whose field holds the text, ignoring case.
GameEntity* G_FindEntityByField(const GameEntity* previous, EntityTextField field, std::string_view text);

/// All such entities, for a range-based for. The loop may free them.
class EntitiesWith {
public:
    EntitiesWith(EntityTextField field, std::string_view text)
        : field_(field), text_(text), next_(G_FindEntityByField(nullptr, field, text)) {}

    EntitiesWith begin() const { return *this; }
    std::nullptr_t end() const { return nullptr; }
    bool operator!=(std::nullptr_t) const { return next_ != nullptr; }
    GameEntity& operator*() const { return *next_; }
    void operator++() { next_ = G_FindEntityByField(next_, field_, text_); }

private:
    EntityTextField field_;
    std::string_view text_;
    GameEntity* next_;
};

inline EntitiesWith G_EntitiesOfClass(std::string_view classname) { return {&GameEntity::classname, classname}; }
inline EntitiesWith G_EntitiesNamed(std::string_view targetname) { return {&GameEntity::targetname, targetname}; }
inline GameEntity* G_FirstOfClass(std::string_view classname) {
    return G_FindEntityByField(nullptr, &GameEntity::classname, classname);
}

/// One of the entities with the `targetname`, at random. Prints why and gives null when there is none.
GameEntity* G_PickTarget(const char* targetname);
/// Uses every entity that the entity's `target` names.
void G_FireTargets(GameEntity& entity, GameEntity* activator);
/// Runs the entity's `useAction`, if any. Always call it through this: it cuts off a map's endless chains of uses.
void G_UseEntity(GameEntity& entity, GameEntity* other, GameEntity* activator);

using ClientList = FixedVector<GameEntity*, kMaxClients>;
/// The linked client entities that touch a box.
ClientList G_ClientsInBox(Vec3 mins, Vec3 maxs);
/// Kills the players who stand in the box of a player that is not linked.
void G_TelefragBox(GameEntity& player);

/*
 * Finds entities by walking the slots in order, by one of their texts or by the box they touch.
 * G_FindEntityByField is the step on which the text loops in the header are built, and
 * G_PickTarget draws its choices from such a loop.
 */
#include "game/server/entities/search.h"

#include "base/math/bounds.h"
#include "base/math/random.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"

GameEntity* G_FindEntityByField(const GameEntity* previous, EntityTextField field, std::string_view text) {
    // Only the slot number of `previous` is used, so the search can go on even if that entity has
    // been freed since.
    for (int number = previous ? previous->Number() + 1 : 0; number < level.entityCount; ++number) {
        GameEntity& entity = gameEntities[number];
        // Most records lack the text, and the text lies apart from `inUse`: it is read first.
        if (entity.*field && entity.inUse && B_SameTextNoCase(entity.*field, text)) return &entity;
    }
    return nullptr;
}

GameEntity* G_PickTarget(const char* targetname) {
    constexpr size_t kMaxChoices = 32;
    if (!targetname) {
        G_ConsolePrintf("G_PickTarget called with NULL targetname\n");
        return nullptr;
    }
    FixedVector<GameEntity*, kMaxChoices> choices;
    for (GameEntity& entity : G_EntitiesNamed(targetname)) choices.push_back(&entity);
    if (choices.empty()) {
        G_ConsolePrintf("G_PickTarget: target %s not found\n", targetname);
        return nullptr;
    }
    return choices[BG_Rand15() % choices.size()];
}

ClientList G_ClientsInBox(Vec3 mins, Vec3 maxs) {
    ClientList found;
    for (GameEntity& player : G_ClientEntities()) {
        if (player.linked && Bounds{mins, maxs}.Overlaps({player.absMin, player.absMax})) found.push_back(&player);
    }
    return found;
}

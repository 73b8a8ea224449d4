/*
 * Lets entities set one another off while bounding how far that can run. G_FireTargets passes each
 * named target to G_UseEntity, whose `useAction` may fire targets in turn. The shared `chain`
 * follows this recursion and refuses a use that would close a circle, go too deep or exceed the
 * total.
 */
#include <algorithm>

#include "base/scope_exit.h"
#include "game/server/entities/search.h"
#include "game/server/entities/shader_remaps.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"

namespace {

// A map can wire its targets into a circle, or into a tree that doubles at each level.
constexpr size_t kMaxUseDepth = 64;
// A tree that doubles at each level reaches 4095 uses at 12 levels, long before the depth limit
// would stop it.
constexpr int kMaxUsesInChain = 4096;

/// The uses that one outside cause has set off.
struct UseChain {
    FixedVector<const GameEntity*, kMaxUseDepth> running;
    int uses = 0;
    bool warned = false;

    // An entity may be used twice in one chain, but not while its own use is still running.
    bool Admits(const GameEntity& entity) const {
        return !running.full() && uses < kMaxUsesInChain &&
               std::find(running.begin(), running.end(), &entity) == running.end();
    }
};

UseChain chain;

}  // namespace

void G_UseEntity(GameEntity& entity, GameEntity* other, GameEntity* activator) {
    if (!entity.useAction) return;
    // Nothing running means that this use comes from outside, so the counts start afresh.
    if (chain.running.empty()) chain = {};
    if (!chain.Admits(entity)) {
        if (!chain.warned) G_ConsolePrintf("WARNING: endless chain of targets cut at %s\n", entity.classname);
        chain.warned = true;
        return;
    }
    ++chain.uses;
    chain.running.push_back(&entity);
    ScopeExit finished([] { chain.running.pop_back(); });
    entity.useAction(entity, other, activator);
}

void G_FireTargets(GameEntity& entity, GameEntity* activator) {
    if (entity.targetShaderName && entity.targetShaderNewName) {
        G_AddShaderRemap(entity.targetShaderName, entity.targetShaderNewName,
                         static_cast<float>(level.levelTime * 0.001));
    }
    if (!entity.target) return;

    for (GameEntity& target : G_EntitiesNamed(entity.target)) {
        // G_UseEntity would miss this when the entity fires without being used itself, as from a
        // `think`, since it is then not in `running`.
        if (&target == &entity) {
            G_ConsolePrintf("WARNING: Entity used itself.\n");
        } else {
            G_UseEntity(target, &entity, activator);
        }
        if (!entity.inUse) return G_ConsolePrintf("entity was removed while using targets\n");
    }
}

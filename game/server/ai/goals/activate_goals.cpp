#include <algorithm>
#include <string_view>

#include "base/math/angles.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/goals/activate.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// What opens a door, read from the keys of the map's entities: the door itself when it must be shot, or a button or
// trigger at the head of a chain of targets.

namespace {

/// The size of a key's value as the bots read it.
constexpr int kKeyTextSize = 128;
/// How deep a chain of relays, delays and timers is followed.
constexpr int kMaxTargetChain = 10;
/// The areas of a mover's box that are looked at, before the routing ones are kept.
constexpr int kMaxBoxAreas = 64;
/// The areas that a downward look for a place to stand passes.
constexpr int kMaxLineAreas = 10;

/// A door that "spawnflags" starts open.
constexpr int kDoorStartsOpen = 0x1;
/// The "angle" values that push a button straight up and down.
constexpr float kAngleUp = -1;
constexpr float kAngleDown = -2;

/// Where a bot looks for a place to press or shoot from: this far above the press point, and this far below.
constexpr float kStandSearchAbove = 24;
constexpr float kPressSearchBelow = 76;
constexpr float kShootSearchBelow = 488;

/// An attempt already under way for the same thing is left alone once it has run this long.
constexpr float kAttemptSettledSeconds = 2;
/// Seconds to allow beyond the travel time, which is in hundredths of a second.
constexpr float kAttemptSpareSeconds = 5;
constexpr float kSecondsPerTravelTime = 0.01f;

struct KeyText {
    char text[kKeyTextSize];

    operator std::string_view() const { return text; }
    bool empty() const { return text[0] == '\0'; }
};

KeyText EntityKey(int mapEntity, const char* key) {
    KeyText value;
    if (!G_SysNavEntityKeyText(mapEntity, key, value.text, sizeof value.text)) value.text[0] = '\0';
    return value;
}

float EntityKeyFloat(int mapEntity, const char* key) {
    float value = 0;
    if (!G_SysNavEntityKeyFloat(mapEntity, key, value)) value = 0;
    return value;
}

bool BotDeveloper() { return G_SysCvarIntValue("bot_developer") != 0; }

/// The number of an inline model's name ("*n"); 0 for any other.
int InlineModelOf(std::string_view model) {
    if (!B_HasPrefix(model, "*")) return 0;
    return B_TextToInt(model.substr(1));
}

/// The first map entity after `after` whose key has exactly the value; 0 for none.
int NextEntityWithKey(int after, const char* key, std::string_view value) {
    for (int entity = G_SysNavNextMapEntity(after); entity; entity = G_SysNavNextMapEntity(entity)) {
        if (EntityKey(entity, key) == value) return entity;
    }
    return 0;
}

/// Which way the button moves when pressed.
Vec3 PushDirection(int mapEntity) {
    const float angle = EntityKeyFloat(mapEntity, "angle");
    if (angle == kAngleUp) return kVecUp;
    if (angle == kAngleDown) return -kVecUp;
    return B_AnglesToForward({0, angle, 0});
}

struct MoverBox {
    Vec3 mins;
    Vec3 maxs;
    int entity;  ///< 0 when the map has no such mover.

    Vec3 Centre() const { return (mins + maxs) * 0.5f; }
};

MoverBox BoxOf(const GameEntity* entity) {
    if (!entity) return {};
    return {entity->absMin, entity->absMax, entity->Number()};
}

const GameEntity* FindTrigger(int inlineModel) {
    for (const GameEntity& entity : G_EntitiesInUse()) {
        if (entity.contents == kContentsTrigger && entity.state.modelindex == inlineModel) return &entity;
    }
    return nullptr;
}

/// Grows the goal's box by the push direction on the side the bot comes from.
void ExtendTowardPresser(GoalRecord& goal, Vec3 direction) {
    for (size_t axis = 0; axis < 3; ++axis) {
        if (direction[axis] < 0) {
            goal.maxs[axis] += B_AbsFloat(direction[axis]);
        } else {
            goal.mins[axis] -= B_AbsFloat(direction[axis]);
        }
    }
}

/// Where a crouching player stands to press the button along the direction.
Vec3 PressPoint(const MoverBox& button, Vec3 direction, float halfDepth) {
    Vec3 mins;
    Vec3 maxs;
    G_SysNavPresenceBox(AAS_PRESENCE_CROUCH, mins, maxs);
    float reach = 0;
    for (size_t axis = 0; axis < 3; ++axis) {
        const float side = direction[axis] >= 0 ? mins[axis] : maxs[axis];
        reach += B_AbsFloat(side) * B_AbsFloat(direction[axis]);
    }
    return button.Centre() - direction * (halfDepth + reach);
}

/// The areas met along the line down through the point.
struct LineAreas {
    int areas[kMaxLineAreas];
    Vec3 points[kMaxLineAreas];
    int count;
};

LineAreas AreasBelow(Vec3 point, float below) {
    LineAreas line;
    line.count = G_SysNavAreasAlongLine(point + kVecUp * kStandSearchAbove, point - kVecUp * below, line.areas,
                                        line.points, kMaxLineAreas);
    return line;
}

int FirstRoutingArea(const LineAreas& line) {
    for (int i = 0; i < line.count; ++i) {
        if (G_SysNavAreaHasReach(line.areas[i])) return line.areas[i];
    }
    return 0;
}

/// Keeps the mover's areas, those that routing uses first, so that they can be switched off while the bot goes round.
void StoreMoverAreas(const GameEntity* mover, ActivateGoal& activateGoal) {
    const MoverBox box = BoxOf(mover);
    int areas[kMaxBoxAreas];
    const int count = G_SysNavAreasInBox(box.mins, box.maxs, areas, kMaxBoxAreas);
    for (const bool withReach : {true, false}) {
        for (int i = 0; i < count && activateGoal.numAreas < kActivateGoalAreas; ++i) {
            if ((G_SysNavAreaHasReach(areas[i]) != 0) != withReach) continue;
            AasAreaInfo info;
            G_SysNavAreaDetails(areas[i], &info);
            if (info.contents & AAS_CONTENTS_MOVER) activateGoal.areas[activateGoal.numAreas++] = areas[i];
        }
    }
}

/// A door with health opens when shot: the bot shoots it from where it stands.
int ShootDoor(BotState& bot, int mapEntity, ActivateGoal& activateGoal) {
    const int model = InlineModelOf(EntityKey(mapEntity, "model"));
    if (!model) return mapEntity;
    const MoverBox door = BoxOf(BotFindMover(model));
    activateGoal.target = door.entity ? gameEntities[door.entity].currentOrigin +
                                            (gameEntities[door.entity].mins + gameEntities[door.entity].maxs) * 0.5f
                                      : kVecZero;
    activateGoal.shoot = true;
    activateGoal.goal = BotPointGoal(bot.origin, bot.areaNum, door.entity);
    return mapEntity;
}

/// False when the door cannot be opened from here: it starts open or has moved already.
bool ClosedDoor(int mapEntity, int entity, ActivateGoal& activateGoal) {
    int spawnFlags = 0;
    if (!G_SysNavEntityKeyInt(mapEntity, "spawnflags", spawnFlags)) spawnFlags = 0;
    if (spawnFlags & kDoorStartsOpen) return false;
    Vec3 origin = kVecZero;
    if (!G_SysNavEntityKeyVector(mapEntity, "origin", origin)) origin = kVecZero;
    if (origin != gameEntities[entity].currentOrigin) return false;
    const int model = InlineModelOf(EntityKey(mapEntity, "model"));
    if (model) StoreMoverAreas(BotFindMover(model), activateGoal);
    return true;
}

/// A button or trigger up the chain: is it worth going for, and how long may it take.
enum class Candidate { kSkip, kTake };

Candidate WeighActivator(BotState& bot, int mapEntity, std::string_view className, ActivateGoal& activateGoal) {
    const bool built = className == "func_button" ? BotButtonActivateGoal(bot, mapEntity, activateGoal)
                                                  : BotTriggerActivateGoal(bot, mapEntity, activateGoal);
    if (!built) return Candidate::kSkip;
    const ActivateGoal* const top = bot.activateStack;
    if (top && top->inUse && top->goal.entity == activateGoal.goal.entity && top->time > floatTime &&
        top->startTime < floatTime - kAttemptSettledSeconds) {
        return Candidate::kSkip;
    }
    if (!G_SysNavAreaHasReach(bot.areaNum)) return Candidate::kTake;
    BotSetActivateGoalAreas(activateGoal, false);
    const int time = BotTravelTime(bot, activateGoal.goal.area, bot.travelFlags);
    if (!time) return Candidate::kSkip;
    activateGoal.time = floatTime + static_cast<float>(time) * kSecondsPerTravelTime + kAttemptSpareSeconds;
    return Candidate::kTake;
}

/// One level of the walk up the chain of targets.
struct ChainLevel {
    KeyText name;  ///< The targetname searched for.
    int scanned;   ///< The map entity where the search last stopped; 0 before the first.
};

/// Walks up from the entity's targetname to the first button or trigger that opens it.
int FindActivator(BotState& bot, const KeyText& targetName, ActivateGoal& activateGoal) {
    ChainLevel chain[kMaxTargetChain];
    int depth = 0;
    chain[0] = {targetName, 0};
    while (depth >= 0) {
        ChainLevel& step = chain[depth];
        const int entity = NextEntityWithKey(step.scanned, "target", step.name);
        if (!entity) {
            if (BotDeveloper()) {
                BotPrintTyped(kBotPrintError, "BotGetActivateGoal: no entity with target \"%s\"\n", step.name.text);
            }
            --depth;
            continue;
        }
        step.scanned = entity;
        const KeyText className = EntityKey(entity, "classname");
        if (className.empty()) {
            if (BotDeveloper()) {
                BotPrintTyped(kBotPrintError, "BotGetActivateGoal: entity with target \"%s\" has no classname\n",
                              step.name.text);
            }
            continue;
        }
        const std::string_view kind = className;
        if (kind == "func_button" || kind == "trigger_multiple") {
            if (WeighActivator(bot, entity, kind, activateGoal) == Candidate::kTake) return entity;
            continue;
        }
        if (kind == "func_timer" || kind == "target_relay" || kind == "target_delay") {
            const KeyText name = EntityKey(entity, "targetname");
            if (name.empty()) continue;
            if (depth + 1 >= kMaxTargetChain) return 0;
            chain[++depth] = {name, 0};
        }
    }
    return 0;
}

}  // namespace

const GameEntity* BotFindMover(int inlineModel) {
    for (const GameEntity& entity : G_EntitiesInUse()) {
        if (entity.state.eType == ET_MOVER && entity.state.modelindex == inlineModel) return &entity;
    }
    return nullptr;
}

int BotGetActivateGoal(BotState& bot, int entity, ActivateGoal& activateGoal) {
    activateGoal = {};
    const AreaEntityInfo info = BotEntityInfo(entity);
    char model[kKeyTextSize];
    Com_sprintf(model, "*%d", info.details.modelIndex);

    const int mapEntity = NextEntityWithKey(0, "model", model);
    if (!mapEntity) {
        BotPrintTyped(kBotPrintError, "BotGetActivateGoal: no entity found with model %s\n", model);
        return 0;
    }
    const KeyText className = EntityKey(mapEntity, "classname");
    if (className.empty()) {
        BotPrintTyped(kBotPrintError, "BotGetActivateGoal: entity with model %s has no classname\n", model);
        return 0;
    }
    if (std::string_view(className) == "func_door") {
        if (EntityKeyFloat(mapEntity, "health") != 0) return ShootDoor(bot, mapEntity, activateGoal);
        if (!ClosedDoor(mapEntity, entity, activateGoal)) return 0;
    }
    if (std::string_view(className) == "func_button") return 0;

    const KeyText targetName = EntityKey(mapEntity, "targetname");
    if (targetName.empty()) {
        if (BotDeveloper()) {
            BotPrintTyped(kBotPrintError, "BotGetActivateGoal: entity with model \"%s\" has no targetname\n", model);
        }
        return 0;
    }
    const int activator = FindActivator(bot, targetName, activateGoal);
    // Areas switched off while looking must not stay off when nothing was found.
    if (!activator) BotSetActivateGoalAreas(activateGoal, true);
    return activator;
}

bool BotButtonActivateGoal(BotState& bot, int mapEntity, ActivateGoal& activateGoal) {
    activateGoal.shoot = false;
    activateGoal.target = kVecZero;
    const int model = InlineModelOf(EntityKey(mapEntity, "model"));
    if (!model) return false;
    const MoverBox button = BoxOf(BotFindMover(model));
    const Vec3 direction = PushDirection(mapEntity);
    const Vec3 size = button.maxs - button.mins;
    const float halfDepth = 0.5f * Dot(Abs(direction), size);
    const Vec3 centre = button.Centre();

    if (EntityKeyFloat(mapEntity, "health") == 0) {
        // Pressed by touch: the bot walks into it.
        GoalRecord& goal = activateGoal.goal;
        goal = {};
        goal.origin = centre;
        goal.area = FirstRoutingArea(AreasBelow(PressPoint(button, direction, halfDepth), kPressSearchBelow));
        goal.mins = button.mins - centre;
        goal.maxs = button.maxs - centre;
        ExtendTowardPresser(goal, direction);
        goal.entity = button.entity;
        return true;
    }

    // Shot to press: from where the bot stands when it sees the button, else from below the press point.
    activateGoal.shoot = true;
    activateGoal.target = centre - direction * halfDepth;
    BotTrace sight;
    BotWorldTrace(sight, bot.eye, kVecZero, kVecZero, activateGoal.target, bot.entityNum, kBotShotMask);
    if (sight.fraction >= 1 || sight.entityNum == button.entity) {
        activateGoal.goal = BotPointGoal(bot.origin, bot.areaNum, button.entity);
        return true;
    }
    const LineAreas line = AreasBelow(PressPoint(button, direction, halfDepth), kShootSearchBelow);
    for (int i = line.count - 1; i >= 0; --i) {
        if (!G_SysNavAreaHasReach(line.areas[i])) continue;
        activateGoal.goal = BotPointGoal(line.points[i], line.areas[i], button.entity);
        ExtendTowardPresser(activateGoal.goal, direction);
        return true;
    }
    return false;
}

bool BotTriggerActivateGoal(BotState&, int mapEntity, ActivateGoal& activateGoal) {
    activateGoal.shoot = false;
    activateGoal.target = kVecZero;
    const int model = InlineModelOf(EntityKey(mapEntity, "model"));
    if (!model) return false;
    const MoverBox trigger = BoxOf(FindTrigger(model));
    const Vec3 centre = trigger.Centre();
    const int area = FirstRoutingArea(AreasBelow(centre, kPressSearchBelow));
    if (!area) return false;
    GoalRecord& goal = activateGoal.goal;
    goal = {};
    goal.origin = centre;
    goal.area = area;
    goal.mins = trigger.mins - centre;
    goal.maxs = trigger.maxs - centre;
    goal.entity = trigger.entity;
    return true;
}

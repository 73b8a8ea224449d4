/*
 * Holds what the game last reported about each entity and keeps the entity linked into the areas
 * that its box touches. AAS_UpdateEntity stores a report and links the entity anew when its shape
 * or place has changed. At the start of a frame, entities that were not reported since the last
 * clearing are unlinked, and then all valid flags are cleared for the new round. The per-frame
 * walks cover only the numbers below reportedCount, which grows as higher numbers are reported.
 */
#include "engine/botlib/world/entities.h"

#include <algorithm>
#include <span>

#include "abi/game/entity_state.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/world.h"

namespace {

struct AasEntity {
    AreaEntityInfo info;
    AasLink* areas;

    // The head becomes null as the list is released, so the same links cannot be released twice.
    void Unlink() { AAS_ReleaseLinks(std::exchange(areas, nullptr)); }
};

Immortal<BotArray<AasEntity>> entities;
/// Entities from this number on have not been reported since the table was made: none of them is valid or linked,
/// and each still carries its own number. The walks of every frame stop here.
int reportedCount = 0;

std::span<AasEntity> ReportedEntities() { return entities->Slice(0, reportedCount); }

/// A zeroed record, with a message, for a number outside the table.
const AreaEntityInfo& InfoOf(int entity, const char* caller) {
    static constexpr AreaEntityInfo kNoEntity = {};
    if (entities->Holds(entity)) return (*entities)[entity].info;
    BotLib_Fatal("%s: entnum %d out of range\n", caller, entity);
    return kNoEntity;
}

/// True when that changed it.
bool Assign(Vec3& stored, Vec3 value) { return std::exchange(stored, value) != value; }

/// True when the entity now covers other space about its origin.
bool UpdateShape(AreaEntityInfo& info, const BotEntityState& state) {
    if (state.details.solid == kBotSolidInlineModel) {
        // The box is fetched on every report, but only a change of angles counts as a new shape.
        const Bounds box = AAS_HostModelBox(state.details.modelIndex, state.angles);
        info.mins = box.mins;
        info.maxs = box.maxs;
        return Assign(info.angles, state.angles);
    }
    // For any other kind of solid, the box and angles of the last report stay in place.
    if (state.details.solid != kBotSolidBox) return false;
    info.angles = state.angles;
    // Kept in a variable so that both corners are stored; chaining the two calls with || would
    // skip the second when the first reports a change.
    const bool minsChanged = Assign(info.mins, state.mins);
    return Assign(info.maxs, state.maxs) || minsChanged;
}

}  // namespace

void AAS_SetupEntityTable(int count) {
    *entities = BotArray<AasEntity>::FromHunk(count);
    // Raised for a moment so that the clearing walk reaches the whole table and gives each record
    // its own number.
    reportedCount = count;
    AAS_ClearEntityValidity();
    reportedCount = 0;
}

void AAS_ReleaseEntityTable() {
    entities.Reset();
    reportedCount = 0;
}

BotLibError AAS_UpdateEntity(int entity, const BotEntityState* state) {
    if (!AAS_WorldLoaded()) {
        BotLib_Message("AAS_UpdateEntity: not loaded\n");
        return kBotLibNoAreaData;
    }
    AasEntity& record = (*entities)[entity];
    // Numbers need not arrive in order: a report for 63 raises the count to 64, and a later one
    // for 5 leaves it there. A null state counts as a report too.
    reportedCount = std::max(reportedCount, entity + 1);
    if (!state) {
        // Only the links go; the stored info, with its valid flag, is left as it was.
        record.Unlink();
        return kBotLibOk;
    }

    AreaEntityInfo& info = record.info;
    info.valid = true;
    info.number = entity;
    info.type = state->type;
    info.flags = state->flags;
    // Must come before updateTime is overwritten: with reports at 10.0 and 10.05 the interval is
    // 0.05.
    info.updateInterval = AAS_ClockSeconds() - info.updateTime;
    info.updateTime = AAS_ClockSeconds();
    // Takes the origin of the last report, so it has to run before the new origin is assigned
    // below.
    info.previousOrigin = info.origin;
    info.oldOrigin = state->oldOrigin;
    info.details = state->details;
    info.extension = state->extension;

    const bool reshaped = UpdateShape(info, *state);
    const bool moved = Assign(info.origin, state->origin);
    // A new map drops all link heads, so in its first frame even an entity that has not moved must
    // be linked again.
    const bool firstFrame = aasWorld->frameCount == 1;
    if ((reshaped || moved || firstFrame) && entity != AAS_WORLD_ENTITY) {
        // The old list has to be released first, because overwriting its head would lose the
        // links.
        record.Unlink();
        record.areas =
            AAS_LinkPresenceBox(Bounds{info.mins, info.maxs}.Moved(info.origin), entity, AAS_PRESENCE_NORMAL);
    }
    return kBotLibOk;
}

void AAS_EntityInfo(int entity, AreaEntityInfo& info) {
    if (!AAS_DataReady()) BotLib_Fatal("AAS_EntityInfo: aasworld not initialized\n");
    info = AAS_DataReady() ? InfoOf(entity, __func__) : AreaEntityInfo{};
}

int AAS_NextValidEntity(int entity) {
    if (!AAS_WorldLoaded()) return 0;
    // Anything below -1 is raised to -1, so that the search starts at entity 0. With a count of 5,
    // a call with 3 looks only at 4.
    for (entity = std::max(entity, -1); entity < reportedCount - 1;) {
        if ((*entities)[++entity].info.valid) return entity;
    }
    return 0;
}

int AAS_EntityType(int entity) { return AAS_DataReady() ? InfoOf(entity, __func__).type : 0; }
int AAS_EntityModelNum(int entity) { return AAS_DataReady() ? InfoOf(entity, __func__).details.modelIndex : 0; }
int AAS_EntityModelindex(int entity) { return InfoOf(entity, __func__).details.modelIndex; }

std::optional<Vec3> AAS_MoverOriginForModel(int model) {
    for (const AasEntity& entity : *entities) {
        // The valid flag is not consulted, so a mover counts by its last report even if it was not
        // updated in this frame.
        if (entity.info.type == ET_MOVER && entity.info.details.modelIndex == model) return entity.info.origin;
    }
    return std::nullopt;
}

void AAS_UnlinkStaleEntities() {
    for (AasEntity& entity : ReportedEntities()) {
        // Relies on the flags of the frame before. If they were cleared first, every reported
        // entity would be unlinked.
        if (!entity.info.valid) entity.Unlink();
    }
}

void AAS_ClearEntityValidity() {
    int number = 0;
    for (AasEntity& entity : ReportedEntities()) {
        entity.info.valid = false;
        entity.info.number = number++;
    }
}

void AAS_ClearEntityLinkHeads() {
    // The links are forgotten, not released, because they belonged to a heap that has started
    // afresh.
    for (AasEntity& entity : *entities) entity.areas = nullptr;
}

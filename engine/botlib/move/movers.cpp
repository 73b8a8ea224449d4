/*
 * Answers questions about the map's moving models for bots that ride or await them.
 * BotMove_ClassifyModels fills a table of kinds from the map's entities, and has to run before
 * BotMove_KindOfModel can tell one kind from another. The other queries use the number of the
 * link's model and ask where that mover is at the moment of the call, so their answers hold just
 * for that moment.
 */
#include "engine/botlib/move/movers.h"

#include <array>

#include "abi/world/contents.h"
#include "base/text/text.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr int kMaxModels = 256;

// The probe that finds what a bot near a mover stands on.
constexpr float kMoverEdgeMargin = 16;
constexpr Bounds kFootProbeBox = {{-16, -16, -8}, {16, 16, 8}};
constexpr float kFootProbeTop = 24;
constexpr float kFootProbeDepth = 48;

struct MoverClass {
    std::string_view name;
    MoverKind kind;
};
constexpr MoverClass kMoverClasses[] = {
    {"func_plat", MoverKind::kElevator},
    {"func_bobbing", MoverKind::kBobbingPlatform},
    {"func_door", MoverKind::kDoor},
    {"func_static", MoverKind::kStatic},
};

std::array<MoverKind, kMaxModels> modelKinds;

/// The box of the link's mover where it is now.
std::optional<Bounds> FindMover(const AasReachability& link) {
    const int model = link.MoverModel();
    // The model's box is shifted by the entity's present origin: a top at 8 with the origin at
    // height 120 gives 128.
    if (const auto origin = AAS_MoverOriginForModel(model)) return AAS_HostModelBox(model).Moved(*origin);
    BotLib_Message("no entity with model %d\n", model);
    return std::nullopt;
}

}  // namespace

void BotMove_ClassifyModels() {
    // Drops the kinds of an earlier map, as setup may run again.
    modelKinds.fill(MoverKind::kUnknown);
    for (int mapEntity = AAS_BSPEntityAfter(0); mapEntity; mapEntity = AAS_BSPEntityAfter(mapEntity)) {
        const char* const className = AAS_BSPEntityText(mapEntity, "classname");
        const char* const modelText = AAS_BSPEntityText(mapEntity, "model");
        if (!className || !modelText) continue;

        const int model = AAS_InlineModelNumber(modelText);
        // The number comes from map text and becomes an array index below.
        if (!B_InRange(model, kMaxModels)) {
            BotLib_Message("entity %s model number out of range\n", className);
            continue;
        }
        for (const auto& [name, kind] : kMoverClasses) {
            // A class outside the list leaves the model kUnknown, which is still a value;
            // BotMove_KindOfModel is empty just for numbers out of range.
            if (B_SameTextNoCase(name, className)) modelKinds[static_cast<size_t>(model)] = kind;
        }
    }
}

std::optional<MoverKind> BotMove_KindOfModel(int model) {
    if (!B_InRange(model, kMaxModels)) return std::nullopt;
    return modelKinds[static_cast<size_t>(model)];
}

bool BotMove_OnMover(Vec3 origin, int entity, const AasReachability& link) {
    const std::optional<Bounds> mover = FindMover(link);
    // The bot's height is replaced by that of the mover's top, so this tests the level position
    // alone, with 16 units to spare. The trace below judges the height.
    if (!mover || !mover->Grown(kMoverEdgeMargin).Contains({origin.x, origin.y, mover->maxs.z})) return false;

    const BotLibTrace trace = AAS_HostTrace(origin + kVecUp * kFootProbeTop, kFootProbeBox,
                                            origin - kVecUp * kFootProbeDepth, entity, kMaskDeadSolid);
    // What the probe meets first must be the mover: a bot standing on some other entity on top of
    // it is not on the mover.
    return !trace.startSolid && !trace.allSolid && trace.entity != kEntityNone &&
           AAS_EntityModelNum(trace.entity) == link.MoverModel();
}

Vec3 BotMove_MoverCenter(const AasReachability& link) {
    const std::optional<Bounds> mover = FindMover(link);
    return mover ? Horizontal(mover->Center()) + kVecUp * link.start.z : link.start;
}

bool BotMove_ElevatorIsDown(const AasReachability& link) {
    const std::optional<Bounds> mover = FindMover(link);
    // A missing mover counts as not down. With the link's start at 128, a top at 8 is down and one
    // at exactly 128 is not.
    return mover && mover->maxs.z < link.start.z;
}

BobbingPositions BotFuncBobStartEnd(const AasReachability& link) {
    const AasBobbingPath path = AasBobbingPath::From(link);
    const std::optional<Vec3> origin = AAS_MoverOriginForModel(path.model);
    if (!origin) {
        BotLib_Message("BotFuncBobStartEnd: no entity with model %d\n", path.model);
        return {};
    }
    // This middle is that of the unshifted box, shared by the three positions, which therefore
    // differ along the platform's axis alone.
    const Vec3 middle = AAS_HostModelBox(path.model).Center();
    const size_t axis = path.Axis();
    BobbingPositions positions = {middle, middle, middle};
    // The two ends are absolute coordinates, whereas the present position is the middle plus the
    // entity's offset: a middle of 500 and an offset of 30 give 530.
    positions.start[axis] = path.departure;
    positions.end[axis] = path.arrival;
    positions.current[axis] += (*origin)[axis];
    return positions;
}

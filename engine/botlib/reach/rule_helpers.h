#pragma once

#include <optional>

#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/physics/settings.h"
#include "engine/botlib/reach/link_heap.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

// What several rules for links have in common.

/// Areas whose boxes come this near may be neighbours.
constexpr float kNeighbourMargin = 10;
/// Every flight is predicted for at most this long.
constexpr int kFlightFrames = 30;
/// What ends any flight.
constexpr int kFlightStops = kHarmfulStops | AAS_STOP_ENTERWATER;
/// What ends the flight of a player who is thrown and does not steer.
constexpr int kFreeFlightStops = kFlightStops | AAS_STOP_HITGROUND | AAS_STOP_TOUCHJUMPPAD | AAS_STOP_TOUCHTELEPORTER;
/// The height of a standing player's origin.
constexpr float kOriginHeight = -kNormalPresenceBox.mins.z;
/// How far down a floor is looked for.
constexpr float kDeepestDrop = 1000;

inline bool AAS_AreaHoldsPlayer(int area) { return AAS_AreaHasFlag(area, AAS_AREAFLAG_GROUNDED | AAS_AREAFLAG_LIQUID); }
inline bool AAS_AreaBurns(int area) { return AAS_AreaHasContents(area, AAS_CONTENTS_LAVA | AAS_CONTENTS_SLIME); }
/// Whether entering the area takes a player somewhere else.
inline bool AAS_AreaCarriesAway(int area) {
    return AAS_AreaHasContents(area, AAS_CONTENTS_TELEPORTER | AAS_CONTENTS_JUMPPAD);
}

/// The larger of the gaps between the areas' boxes on x and on y; negative when they overlap on both.
float AAS_HorizontalGap(int first, int second);
/// How far the lowest point of `to` lies above the highest of `from`.
inline float AAS_RiseBetween(int from, int to) { return aasWorld->areas[to].mins.z - aasWorld->areas[from].maxs.z; }

/// The signed numbers of those faces of an area that have a flag.
class FacesWith {
public:
    struct Iterator {
        const int32_t* face;
        const int32_t* end;
        int flag;

        int operator*() const { return *face; }
        void operator++() { *this = Iterator{face + 1, end, flag}.Settled(); }
        bool operator==(const Iterator& other) const { return face == other.face; }
        Iterator Settled() {
            while (face != end && !(aasWorld->Face(*face).flags & flag)) ++face;
            return *this;
        }
    };

    FacesWith(int flag, int area) : faces_(aasWorld->FacesOf(area)), flag_(flag) {}
    Iterator begin() const { return Iterator{faces_.data(), end().face, flag_}.Settled(); }
    Iterator end() const { return {faces_.data() + faces_.size(), nullptr, flag_}; }

private:
    std::span<const int32_t> faces_;
    int flag_;
};

/// Whether one of the first areas along a line is a cluster portal, which no link may pass over.
bool AAS_LineCrossesPortal(Vec3 start, Vec3 end);
/// Whether the area is among the first along a line.
bool AAS_LineCrossesArea(Vec3 start, Vec3 end, int area);

/// The flight of a player who steers for a point on the floor of `area`. None when it does not come down unhurt
/// there, or in a place of the other `arrivals`.
std::optional<AasClientMove> AAS_PredictSteeredFlight(AasMoveQuery launch, Vec3 target, float speed, int area,
                                                      int arrivals);

float AAS_MaxJumpDistance();
float AAS_MaxJumpHeight();

/// Costs, in hundredths of a second.
float AAS_CostOfDucking(int from, int to);
float AAS_CostOfWalkingOff(float drop);
/// That of the lighter injury, when the fall is hard enough for both.
float AAS_CostOfInjury(float drop);
/// How hard the landing after a fall is.
float AAS_FallDeltaOfDrop(float drop);
/// Whether a fall into the area never hurts.
inline bool AAS_AreaBreaksFall(int area) { return AAS_AreaIsLiquid(area) || AAS_AreaHasJumpPad(area); }

/// The bits of a travel type that an entity's "bot_notteam" asks for.
int AAS_NotTeamBits(int entity);

/// The inline model of a map entity, and its box where the map has put it.
struct PlacedModel {
    int number;
    Bounds box;
};
/// None, with a message, when the mover has no model.
std::optional<PlacedModel> AAS_MoverModel(int entity, const char* className);

struct TriggerModel {
    Bounds box;   ///< In the world.
    Vec3 origin;  ///< Of the model, as the host tells it.
};
/// The world's own box for a trigger without a model; none, with a message, for a model number below 0.
std::optional<TriggerModel> AAS_TriggerModel(int entity, const char* className);

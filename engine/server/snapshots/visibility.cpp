#include <algorithm>
#include <vector>

#include "base/fixed_vector.h"
#include "engine/common/collision/collision.h"
#include "engine/server/game/game_module.h"
#include "engine/server/snapshots/snapshot.h"
#include "engine/server/snapshots/world_frames.h"
#include "engine/server/world/world.h"

namespace {

/// How many clients kSendToClientMask can name.
constexpr int kMaskedClients = 32;
/// The entities of the client slots.
constexpr EntitySet kPlayerEntities = EntitySet::Below(kMaxClients);
/// Each client's eye and the portals it looks through: beyond that, sight is found anew for each client.
constexpr size_t kMaxRememberedSights = 2 * kMaxClients;

/// Many clients stand where others do, and see what they see, so sight is found once for each viewpoint of a world
/// frame. Nothing moves while a frame's snapshots are built.
class Sights {
public:
    // The sights that a snapshot is looking through stay where they are while it looks further.
    Sights() { remembered_.reserve(kMaxRememberedSights); }

    const EntitySet& From(const Viewpoint& viewpoint, const WorldFrame& world) {
        if (world.id != worldFrame_) {
            worldFrame_ = world.id;
            remembered_.clear();
        }
        for (const Sight& sight : remembered_) {
            if (sight.viewpoint == viewpoint) return sight.seen;
        }
        if (remembered_.size() == kMaxRememberedSights) {
            fresh_ = SeenFrom(viewpoint, world);
            return fresh_;
        }
        return remembered_.emplace_back(viewpoint, SeenFrom(viewpoint, world)).seen;
    }

private:
    struct Sight {
        Viewpoint viewpoint;
        EntitySet seen;
    };

    static EntitySet SeenFrom(const Viewpoint& viewpoint, const WorldFrame& world) {
        EntitySet seen;
        world.entities.ForEach([&](int number) {
            if (viewpoint.SeesEntity(number)) seen.Add(number);
        });
        return seen;
    }

    int64_t worldFrame_ = 0;
    std::vector<Sight> remembered_;
    EntitySet fresh_;
};

Sights sights;

class SnapshotBuilder {
public:
    SnapshotBuilder(int slot, const WorldFrame& world, Snapshot& snapshot)
        : slot_(slot), viewed_(snapshot.player.clientNum), world_(world), snapshot_(snapshot), unseen_(world.entities) {
        // The client makes its own entity from the player state.
        if (IsEntityNumber(viewed_)) unseen_.Remove(viewed_);
    }

    /// Adds what is seen from a point, and through the portals that are.
    void LookFrom(Vec3 eye) {
        const Viewpoint viewpoint(eye);
        snapshot_.areaBytes = CM_AddConnectedAreas(visibleAreas_, viewpoint.Area());

        EntitySet shown = sights.From(viewpoint, world_);
        shown |= world_.everywhere;
        shown &= unseen_;
        AddPlayersShownAnyway(shown);
        unseen_ -= shown;

        EntitySet portals;
        shown.ForEach([&](int number) {
            const bool addressed = world_.addressed.Has(number);
            if (addressed && !IsAddressee(SV_GameEntityByNumber(number))) return;
            if (SV_GameQueryHidden(slot_, number)) return;
            snapshot_.entities.Add(number);
            if (addressed && (SV_GameEntityByNumber(number).serverFlags & kSendPortal)) portals.Add(number);
        });
        portals.ForEach([&](int number) { LookFrom(world_.State(number).origin2); });
    }

    void Finish(Vec3 eye) {
        for (size_t index = 0; index < visibleAreas_.size(); ++index) {
            snapshot_.hiddenAreas[index] = static_cast<uint8_t>(~visibleAreas_[index]);
        }
        if (snapshot_.entities.Count() > kMaxSnapshotEntities) LeaveOutFarthest(eye);
    }

private:
    /// The game may show players that cannot be seen, such as team mates.
    void AddPlayersShownAnyway(EntitySet& shown) const {
        EntitySet unseenPlayers = unseen_;
        unseenPlayers -= shown;
        unseenPlayers &= kPlayerEntities;
        unseenPlayers.ForEach([&](int number) {
            if (SV_GameQueryPlayerVisible(slot_, number)) shown.Add(number);
        });
    }

    /// A spectator who follows a player is sent what that player is.
    bool IsAddressee(const SharedEntity& entity) const {
        const int flags = entity.serverFlags;
        if ((flags & kSendToSingleClient) && entity.singleClient != viewed_) return false;
        if ((flags & kSendNotToSingleClient) && entity.singleClient == viewed_) return false;
        return !(flags & kSendToClientMask) ||
               (B_InRange(viewed_, kMaskedClients) && (entity.singleClient >> viewed_ & 1));
    }

    /// Players, announcements and what the client must collide with go last.
    void LeaveOutFarthest(Vec3 eye) {
        FixedVector<std::pair<float, int>, kMaxGameEntities> ranked;
        snapshot_.entities.ForEach([&](int number) {
            const SharedEntity& entity = SV_GameEntityByNumber(number);
            const bool vital = IsClientNumber(number) || world_.everywhere.Has(number) || entity.isBrushModel;
            ranked.push_back(
                {vital ? 0 : B_ClampFloat(1, __FLT_MAX__, DistanceSquared(eye, entity.currentOrigin)), number});
        });
        const auto firstLeftOut = ranked.begin() + kMaxSnapshotEntities;
        std::nth_element(ranked.begin(), firstLeftOut, ranked.end());
        for (const auto& [distance, number] : std::span(firstLeftOut, ranked.end())) snapshot_.entities.Remove(number);
    }

    const int slot_;
    const int viewed_;
    const WorldFrame& world_;
    Snapshot& snapshot_;
    EntitySet unseen_;
    std::array<uint8_t, kMaxAreaMaskBytes> visibleAreas_{};
};

}  // namespace

void SV_BuildSnapshot(int slot, const WorldFrame& world, Snapshot& snapshot) {
    snapshot.worldFrame = world.id;
    snapshot.player = SV_GameClientByNumber(slot);
    snapshot.entities = {};

    const Vec3 eye = snapshot.player.origin + kVecUp * static_cast<float>(snapshot.player.viewheight);
    SnapshotBuilder builder(slot, world, snapshot);
    builder.LookFrom(eye);
    if (const SharedEntity& own = SV_GameEntityByNumber(slot); own.serverFlags & kSendSelfPortal) {
        builder.LookFrom(own.secondState.origin2);
    }
    builder.Finish(eye);
}

/*
 * Copies the game's entities into numbered frames, and keeps recent ones in a ring so that a
 * snapshot can be written as the changes since an earlier one. A capture compares itself with the
 * frame before it to note how long each entity has stayed the same. The baselines are captured the
 * same way but kept outside the ring.
 */
#include "engine/server/snapshots/world_frames.h"

#include <cstring>

#include "engine/server/game/game_module.h"

namespace {

/// More than a client's ring of snapshots spans at half the server's frame rate.
constexpr int64_t kKeptFrames = 64;
/// The flags that make a snapshot look at the entity's own record.
constexpr int kAddressingFlags = kSendToClientMask | kSendPortal | kSendToSingleClient | kSendNotToSingleClient;

// Frame 70 takes place 6 from frame 6; a search for 6 then finds another id there and gives null.
std::array<WorldFrame, kKeptFrames> frames;
WorldFrame baselines;
// Clearing the frames does not set this back, so an id kept in an old snapshot or cached delta
// cannot match a later frame.
int64_t lastId = 0;

WorldFrame& PlaceOf(int64_t id) { return frames[static_cast<size_t>(id % kKeptFrames)]; }

/// `previous` is the frame captured just before, if it is kept.
int64_t UnchangedSince(const WorldFrame& frame, const WorldFrame* previous, int number) {
    // An entity that was absent starts a new run, even if it returns in the state it had before.
    if (!previous || !previous->entities.Has(number)) return frame.id;
    const entityState& before = previous->State(number);
    const entityState& now = frame.State(number);
    const bool same = std::memcmp(&before, &now, sizeof(entityState)) == 0;
    return same ? previous->unchangedSince[static_cast<size_t>(number)] : frame.id;
}

void Capture(WorldFrame& frame, const WorldFrame* previous) {
    frame.id = ++lastId;
    frame.entities = frame.everywhere = frame.addressed = {};
    frame.states.clear();
    // Stops short of kEntityNone, the number that ends the entity list in a snapshot.
    for (int number = 0; number < std::min(SV_GameEntityCount(), kEntityNone); ++number) {
        const SharedEntity& entity = SV_GameEntityByNumber(number);
        if (!entity.linked || (entity.serverFlags & kSendToNobody)) continue;
        frame.entities.Add(number);
        if ((entity.serverFlags & kSendBroadcast) || SV_GameQueryObjective(number)) frame.everywhere.Add(number);
        if (entity.serverFlags & kAddressingFlags) frame.addressed.Add(number);
        // Position and state are stored before UnchangedSince is called, since it reads them back
        // through State.
        frame.positions[static_cast<size_t>(number)] = static_cast<uint16_t>(frame.states.size());
        frame.states.emplace_back(entity.state).number = number;
        frame.unchangedSince[static_cast<size_t>(number)] = UnchangedSince(frame, previous, number);
    }
}

}  // namespace

const WorldFrame& SV_CaptureWorldFrame() {
    WorldFrame& frame = PlaceOf(lastId + 1);
    Capture(frame, SV_FindWorldFrame(lastId));
    return frame;
}

const WorldFrame* SV_FindWorldFrame(int64_t id) { return id > 0 && PlaceOf(id).id == id ? &PlaceOf(id) : nullptr; }

void SV_ClearWorldFrames() {
    for (WorldFrame& frame : frames) frame = {};
    baselines = {};
}

// This uses up an id without filling its place in the ring, so the next capture finds no previous
// frame and counts its entities as changed.
void SV_RecordBaselines() { Capture(baselines, nullptr); }
const WorldFrame& SV_Baselines() { return baselines; }

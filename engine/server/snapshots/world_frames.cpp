#include "engine/server/snapshots/world_frames.h"

#include "engine/server/game/game_module.h"

namespace {

/// More than a client's ring of snapshots spans at half the server's frame rate.
constexpr int64_t kKeptFrames = 64;

std::array<WorldFrame, kKeptFrames> frames;
WorldFrame baselines;
int64_t lastId = 0;

void Capture(WorldFrame& frame) {
    frame.id = ++lastId;
    frame.entities = frame.everywhere = {};
    frame.states.clear();
    for (int number = 0; number < std::min(SV_GameEntityCount(), kEntityNone); ++number) {
        const SharedEntity& entity = SV_GameEntityByNumber(number);
        if (!entity.linked || (entity.serverFlags & kSendToNobody)) continue;
        frame.entities.Add(number);
        if ((entity.serverFlags & kSendBroadcast) || SV_GameQueryObjective(number)) frame.everywhere.Add(number);
        frame.positions[static_cast<size_t>(number)] = static_cast<uint16_t>(frame.states.size());
        frame.states.emplace_back(entity.state).number = number;
    }
}

WorldFrame& PlaceOf(int64_t id) { return frames[static_cast<size_t>(id % kKeptFrames)]; }

}  // namespace

const WorldFrame& SV_CaptureWorldFrame() {
    WorldFrame& frame = PlaceOf(lastId + 1);
    Capture(frame);
    return frame;
}

const WorldFrame* SV_FindWorldFrame(int64_t id) { return id > 0 && PlaceOf(id).id == id ? &PlaceOf(id) : nullptr; }

void SV_ClearWorldFrames() {
    for (WorldFrame& frame : frames) frame = {};
    baselines = {};
}

void SV_RecordBaselines() { Capture(baselines); }
const WorldFrame& SV_Baselines() { return baselines; }

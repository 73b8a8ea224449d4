#pragma once

#include <algorithm>
#include <span>

// Other players' speech is played on a few lanes, each of which belongs to one client at a time.

constexpr int kVoiceLaneCount = 5;
/// A lane changes hands only after this much silence.
constexpr int kLaneHandoverMs = 500;

struct LaneTenancy {
    static constexpr int kNobody = -1;

    int client = kNobody;
    int lastActivity = -kLaneHandoverMs;  ///< When the last packet came, in ms.
};

/// The client's own lane, else a free one that is silent, else the one that has been silent longest. Null when all are
/// busy. A lane is a LaneTenancy that tells whether it is `Active()`.
template <typename Lane>
Lane* Snd_ChooseLane(std::span<Lane> lanes, int client, int now) {
    if (const auto own = std::ranges::find(lanes, client, &Lane::client); own != lanes.end()) return &*own;
    // A lane that is still playing out is not free, even when nobody owns it.
    const auto free = std::ranges::find_if(
        lanes, [](const Lane& lane) { return lane.client == LaneTenancy::kNobody && !lane.Active(); });
    if (free != lanes.end()) return &*free;
    Lane* idlest = nullptr;
    for (Lane& lane : lanes) {
        if (lane.Active() || now - lane.lastActivity < kLaneHandoverMs) continue;
        if (!idlest || lane.lastActivity < idlest->lastActivity) idlest = &lane;
    }
    return idlest;
}

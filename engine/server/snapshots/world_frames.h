#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "abi/game/entity_state.h"
#include "engine/common/util/entity_set.h"

/// The entities at one moment. Every client's snapshot of that moment is a subset, so each state is kept only once.
struct WorldFrame {
    const entityState& State(int number) const { return states[positions[static_cast<size_t>(number)]]; }

    /// True when the entity is in both frames, in the same state, so that no change of it is sent between them.
    bool UnchangedSince(const WorldFrame& earlier, int number) const {
        return unchangedSince[static_cast<size_t>(number)] <= earlier.id;
    }

    int64_t id = 0;        ///< Counts upward from 1.
    EntitySet entities;    ///< Linked, and meant for somebody.
    EntitySet everywhere;  ///< Those that are sent without being seen.
    /// Those whose flags choose their clients, or which show a view of their own: the others go to whoever sees them.
    EntitySet addressed;
    std::vector<entityState> states;
    std::array<uint16_t, kMaxGameEntities> positions;  ///< In `states`, by entity number.
    /// By entity number, the id of the first frame of the unbroken run of frames up to this one that hold the entity
    /// in its state here.
    std::array<int64_t, kMaxGameEntities> unchangedSince;
};

const WorldFrame& SV_CaptureWorldFrame();
/// Null when it is too old to be kept.
const WorldFrame* SV_FindWorldFrame(int64_t id);
/// Forgets the frames and the baselines.
void SV_ClearWorldFrames();

/// Takes the entities as they are for the states that clients know from the start.
void SV_RecordBaselines();
const WorldFrame& SV_Baselines();

#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "abi/game/entity_state.h"
#include "engine/common/util/entity_set.h"

/// The entities at one moment. Every client's snapshot of that moment is a subset, so each state is kept only once.
struct WorldFrame {
    const entityState& State(int number) const { return states[positions[static_cast<size_t>(number)]]; }

    int64_t id = 0;        ///< Counts upward from 1.
    EntitySet entities;    ///< Linked, and meant for somebody.
    EntitySet everywhere;  ///< Those that are sent without being seen.
    std::vector<entityState> states;
    std::array<uint16_t, kMaxGameEntities> positions;  ///< In `states`, by entity number.
};

const WorldFrame& SV_CaptureWorldFrame();
/// Null when it is too old to be kept.
const WorldFrame* SV_FindWorldFrame(int64_t id);
/// Forgets the frames and the baselines.
void SV_ClearWorldFrames();

/// Takes the entities as they are for the states that clients know from the start.
void SV_RecordBaselines();
const WorldFrame& SV_Baselines();

/*
 * Drives BG_RunPlayerMove one command at a time over a world of boxes and records the events it
 * raises. Step builds a new move from the player, keys and settings, runs it and appends the new
 * events with their times; RunFor repeats it, and Intervals reads the record.
 */
#pragma once

#include <gmock/gmock.h>

#include "abi/game/events.h"
#include "game/shared/items/items.h"
#include "game/shared/movement/player_move.h"
#include "game/shared/player_events.h"
#include "tests/support/box_world.h"

/// A player who stands at the origin of a floor at height 0 and looks along x.
class Movement : public testing::Test {
protected:
    static constexpr int kTick = 10;
    static constexpr float kStandingZ = 24 + BoxWorld::kGap;

    Movement() {
        world.blocks = {{.bounds = {{-9000, -9000, -64}, {9000, 9000, 0}}}};
        BG_DefaultMovementSettings(settings);
        player.commandTime = 10000;
        player.origin = {0, 0, kStandingZ};
        player.groundEntityNum = kEntityWorld;
        player.gravity = 800;
        player.speed = 320;
        player.viewheight = 26;
        player.stats[kStatHealth] = player.stats[kStatMaxHealth] = 100;
    }

    /// One command.
    void Step(int msec = kTick) {
        move = {.ps = &player, .cmd = keys, .settings = &settings, .contentMask = kMaskPlayerSolid};
        move.cmd.serverTime = player.commandTime + msec;
        move.hookOnPlayer = hookOnPlayer;
        move.traceFn = [](Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int, int mask) {
            return world.Sweep(start, mins, maxs, end, mask);
        };
        move.contentsFn = [](const Vec3& point, int) { return world.ContentsAt(point); };
        int sequence = player.eventSequence;
        BG_RunPlayerMove(move);
        // The sequence may wrap, hence the comparison for inequality and the wrapping increment.
        // Events are collected after each move, before later ones can take their slots.
        for (; sequence != player.eventSequence; sequence = B_WrappingAdd(sequence, 1)) {
            events.push_back(player.events[BG_EventSlot(sequence)]);
            eventTimes.push_back(player.commandTime);
        }
    }

    void RunFor(int msec, int tick = kTick) {
        // Runs whole ticks: 344 ms at a tick of 43 is 8 steps, and any remainder would add a full
        // step.
        for (; msec > 0; msec -= tick) Step(tick);
    }

    void PutInAir(float height, Vec3 velocity = kVecZero) {
        player.origin.z = kStandingZ + height;
        player.velocity = velocity;
        player.groundEntityNum = kEntityNone;
    }

    /// The ms from each such event to the next.
    std::vector<int> Intervals(int event) const {
        std::vector<int> intervals;
        // Zero stands for no earlier event, which works because command times start at 10000.
        int last = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] != event) continue;
            if (last != 0) intervals.push_back(eventTimes[i] - last);
            last = eventTimes[i];
        }
        return intervals;
    }

    // Static because the trace callbacks capture nothing. It outlives a test, so the constructor
    // puts the bare floor back.
    static inline BoxWorld world;
    MovementSettings settings;
    playerState player{};
    usercmd keys{};
    bool hookOnPlayer = false;
    PlayerMove move;
    std::vector<int> events;
    std::vector<int> eventTimes;
};

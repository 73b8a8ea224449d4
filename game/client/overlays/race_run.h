#pragma once

/// In place of a checkpoint's entity number.
constexpr int kNoCheckpoint = -1;

/// The viewed player's run, as the course's markers show it.
struct RaceRun {
    bool running = false;
    int startTime = 0;
    int checkpointsPassed = 0;  ///< The start counts as one.
    int nextCheckpoint = kNoCheckpoint;
    int followingCheckpoint = kNoCheckpoint;
};

const RaceRun& CG_RaceRun();

#pragma once

#include <cstdint>

// What the renderers and the modules need to ask the engine for a cinematic.

enum CinematicFlag : int32_t {
    kCinematicSystem = 0x01,  ///< Takes the whole screen, and the connection state with it.
    kCinematicLoop = 0x02,
    kCinematicHoldAtEnd = 0x04,
    kCinematicSilent = 0x08,
    kCinematicOnShader = 0x10,
};

enum CinematicStatus : int32_t {
    kCinematicIdle = 0,  ///< Ended, and holding its last frame.
    kCinematicPlaying = 1,
    kCinematicFinished = 2,
    kCinematicRestarted = 5,
};

/// In place of a handle.
constexpr int kNoCinematic = -1;

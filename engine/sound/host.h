#pragma once

#include <cstdint>

/// What the sound system needs of the program around it.
struct SoundHost {
    bool (*windowIsActive)();
    bool (*windowIsMinimized)();
    void* (*nativeWindow)();
    /// "maps/name.bsp", or empty outside a level.
    const char* (*mapPath)();
    /// Frames per second of the running video capture; 0 without one.
    float (*captureFrameRate)();
    void (*captureSamples)(const uint8_t* data, int size);
    /// Sound has shut down, and has forgotten every sample.
    void (*soundStopped)();
};

/// Before Snd_Initialize.
void Snd_SetHost(const SoundHost& host);
const SoundHost& Snd_Host();

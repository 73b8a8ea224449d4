#pragma once

#include <windows.h>
// These need the declarations of windows.h.
#include <mmreg.h>
#include <mmsystem.h>
#include <objbase.h>

#include <memory>

#include "engine/platform/audio/audio_device.h"

/// An open audio device of one of the two interfaces of Windows. Destroying it closes it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual int Position() = 0;
    virtual PaintAccess BeginPainting() = 0;
    virtual void EndPainting() = 0;
    /// False when the device can no longer be used.
    virtual bool WindowActivated(HWND window) = 0;
    /// Whether the system's output has changed under it.
    virtual bool WantsReopening() { return false; }
};

/// These give null on failure, and have said why.
std::unique_ptr<AudioOutput> SNDDMA_OpenWasapi(SoundDmaState& ring, int rate);
std::unique_ptr<AudioOutput> SNDDMA_OpenDirectSound(SoundDmaState& ring, int rate, HWND window);

/// Windows 10 or later.
bool SNDDMA_SystemMajorAbove6();

/// 16-bit stereo, which both interfaces are asked for.
constexpr WAVEFORMATEX SNDDMA_WantedFormat(DWORD rate) {
    constexpr WORD kChannels = 2, kBits = 16, kFrameBytes = kChannels * kBits / 8;
    return {WAVE_FORMAT_PCM, kChannels, rate, rate * kFrameBytes, kFrameBytes, kBits, 0};
}

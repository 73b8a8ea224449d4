#pragma once

#include <cstddef>
#include <cstdint>

// The output of the software mixer: a ring of samples that the device plays round and round. Main thread only.

/// The device's ring. The device fills this in, and may change it whenever its position is asked for.
struct SoundDmaState {
    int channels = 1;
    int samples = 0;          ///< Values in the ring: a power of two.
    int frames = 0;           ///< One value of each channel.
    int submissionChunk = 0;  ///< The device takes frames in multiples of this.
    int sampleBits = 0;
    bool isFloat = false;
    int speed = 0;              ///< Frames per second.
    uint8_t* buffer = nullptr;  ///< Writable only while painting.
    const char* deviceName = nullptr;

    size_t Bytes() const { return static_cast<size_t>(samples) * (sampleBits / 8); }
};

/// The rate that "s_khz" stands for.
constexpr int SNDDMA_RateOfKilohertz(int kilohertz) {
    switch (kilohertz) {
        case 8: return 8000;
        case 11: return 11025;
        case 44: return 44100;
        case 48: return 48000;
        default: return 22050;
    }
}

/// `ring` must live until the device is closed. `window` is the system's handle of the game's window.
bool SNDDMA_OpenDevice(SoundDmaState& ring, int rate, void* window);
void SNDDMA_CloseDevice();
/// The index of the value that is played next. Follows a change of the output device first.
int SNDDMA_CurrentPosition();

enum class PaintAccess {
    kGranted,  ///< Must be ended with SNDDMA_EndPainting.
    kNotNow,
    kBroken,  ///< The sound system has to shut down.
};
PaintAccess SNDDMA_BeginPainting();
void SNDDMA_EndPainting();

void SNDDMA_WindowActivated(void* window);

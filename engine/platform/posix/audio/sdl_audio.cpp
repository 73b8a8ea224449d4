/*
 * Plays the sound ring through SDL as 16-bit stereo. Opening the device attaches `feed` to the
 * ring, after which SDL calls back on its own thread for samples. Painting begins by taking the
 * feed's lock and ends by dropping it, so the two calls must be paired.
 */
#include <SDL.h>

#include "engine/common/print.h"
#include "engine/platform/audio/feed_ring.h"

namespace {

constexpr int kChannels = 2;
constexpr int kSampleBits = 16;
/// Long enough that eight of them hold the usual mix-ahead, and shorter than the usual pre-step.
constexpr int kDeviceBufferMs = 20;

FeedRing feed;
SDL_AudioDeviceID device;
SoundDmaState* openRing;

void SDLCALL Feed(void*, Uint8* out, int bytes) { feed.Take(out, bytes / (kChannels * kSampleBits / 8)); }

}  // namespace

bool SNDDMA_OpenDevice(SoundDmaState& ring, int rate, void*) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Com_ConsolePrintf("^3SDL audio is unavailable: %s\n", SDL_GetError());
        return false;
    }
    // Set before the device is opened, because SNDDMA_CloseDevice returns at once without it and
    // the failure path below relies on that cleanup.
    openRing = &ring;

    SDL_AudioSpec format = {};
    format.freq = rate;
    format.format = AUDIO_S16SYS;
    format.channels = kChannels;
    // At 44100 Hz this makes 882 frames of 4 bytes.
    format.samples = static_cast<Uint16>(rate * kDeviceBufferMs / 1000);
    format.callback = Feed;
    device = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &format, nullptr, 0);

    ring = {.channels = kChannels, .sampleBits = kSampleBits, .speed = rate, .deviceName = "SDL"};
    if (device == 0 || !feed.Attach(ring, format.samples)) {
        Com_ConsolePrintf("^3SDL could not open an audio device: %s\n", SDL_GetError());
        SNDDMA_CloseDevice();
        return false;
    }
    // SDL opens a device paused, so no samples are asked for before the ring is attached.
    SDL_PauseAudioDevice(device, SDL_FALSE);
    return true;
}

void SNDDMA_CloseDevice() {
    if (!openRing) return;
    Com_DeveloperPrintf("Shutting down sound system\n");
    // Closing the device ends the callbacks before the ring is cleared.
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    *openRing = {};
    openRing = nullptr;
    device = 0;
}

int SNDDMA_CurrentPosition() { return feed.Position(); }

PaintAccess SNDDMA_BeginPainting() {
    feed.Lock().lock();
    return PaintAccess::kGranted;
}

void SNDDMA_EndPainting() { feed.Lock().unlock(); }

// SDL's device does not depend on the window.
void SNDDMA_WindowActivated(void*) {}

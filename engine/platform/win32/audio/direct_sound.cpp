/*
 * Plays sound through one looping DirectSound buffer that the mixer writes into directly. Opening
 * creates the device, then the buffer, then starts playback and describes the buffer in the shared
 * SoundDmaState. After that, Position tells the mixer how far the device has come, and
 * BeginPainting locks the whole buffer and puts its address in the ring state for use until
 * EndPainting. A lost buffer is restored and restarted at the next BeginPainting.
 */
#include "engine/platform/win32/audio/output.h"
// These need the declarations of windows.h.
#include <dsound.h>
#include <wrl/client.h>

#include <algorithm>

#include "engine/common/print.h"

namespace {

using Microsoft::WRL::ComPtr;

// 65536 bytes are 16384 stereo frames of 16 bits, or 32768 samples, about 0.37 seconds at 44100
// Hz. The sample count must be a power of two for the mask in Position.
constexpr DWORD kRingBytes = 0x10000;
constexpr int kLockAttempts = 3;
constexpr int kLowestRate = SNDDMA_RateOfKilohertz(11);
constexpr int kDefaultRate = SNDDMA_RateOfKilohertz(22);

const char* ErrorName(HRESULT error) {
    switch (error) {
        case DSERR_INVALIDPARAM: return "DSERR_INVALIDPARAM";
        case DSERR_INVALIDCALL: return "DSERR_INVALIDCALLS";
        case DSERR_PRIOLEVELNEEDED: return "DSERR_PRIOLEVELNEEDED";
        default: return "unknown";
    }
}

// Returns false so that a failing step can print and give up in one statement.
bool Failed(const char* message) {
    Com_ConsolePrint(message);
    return false;
}

class DirectSoundOutput final : public AudioOutput {
public:
    DirectSoundOutput(SoundDmaState& ring, HWND window) : ring_(ring), window_(window) {}
    ~DirectSoundOutput() override;

    // Each step uses what the one before it made, and the first failure stops the chain. The
    // destructor copes with whatever was opened by then.
    bool Open(int rate) { return CreateDevice() && CreateBuffer(rate) && Start(rate); }

    int Position() override;
    PaintAccess BeginPainting() override;
    // Unlock wants the same address and size that Lock gave, so ring_.buffer must not change while
    // painting. The second part is empty because a lock from offset 0 never wraps round.
    void EndPainting() override { buffer_->Unlock(ring_.buffer, lockedBytes_, nullptr, 0); }
    bool WindowActivated(HWND window) override;

private:
    bool CreateDevice();
    bool CreateBuffer(int rate);
    bool Start(int rate);

    // Belongs to the caller and has to outlive this object.
    SoundDmaState& ring_;
    HWND window_;
    // Declared before the buffer, so that it is released after it.
    ComPtr<IDirectSound> device_;
    ComPtr<IDirectSoundBuffer> buffer_;
    bool isVersion8_ = false;
    DWORD lockedBytes_ = 0;
};

DirectSoundOutput::~DirectSoundOutput() {
    if (!device_) return;
    Com_DeveloperPrintf("Destroying DS buffers\n");
    Com_DeveloperPrintf("...setting NORMAL coop level\n");
    device_->SetCooperativeLevel(window_, DSSCL_NORMAL);
    if (buffer_) {
        Com_DeveloperPrintf("...stopping and releasing sound buffer\n");
        buffer_->Stop();
    }
    Com_DeveloperPrintf("...releasing DS object\n");
}

bool DirectSoundOutput::CreateDevice() {
    Com_ConsolePrintf("Initializing DirectSound\n");
    const auto create = [&](REFCLSID kind, REFIID face) {
        // IDirectSound8 extends IDirectSound, so one pointer of the older type serves both
        // classes.
        return CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, face,
                                reinterpret_cast<void**>(device_.GetAddressOf()));
    };
    isVersion8_ = SUCCEEDED(create(CLSID_DirectSound8, IID_IDirectSound8));
    // The older class is tried only when the newer one could not be created.
    if (const HRESULT result = isVersion8_ ? S_OK : create(CLSID_DirectSound, IID_IDirectSound); FAILED(result)) {
        Com_ConsolePrintf("DirectSound creation failed (HRESULT 0x%08lx)\n", result);
        return false;
    }
    // An object made by CoCreateInstance must be initialised before its other methods work. Null
    // selects the default device.
    if (const HRESULT result = device_->Initialize(nullptr); FAILED(result)) {
        Com_ConsolePrintf("DirectSound device initialization failed (HRESULT 0x%08lx)\n", result);
        return false;
    }
    Com_DeveloperPrintf("ok\n");
    Com_DeveloperPrintf("...setting DSSCL_PRIORITY coop level: ");
    if (FAILED(device_->SetCooperativeLevel(window_, DSSCL_PRIORITY))) return Failed("failed\n");
    Com_DeveloperPrintf("ok\n");
    return true;
}

bool DirectSoundOutput::CreateBuffer(int rate) {
    WAVEFORMATEX format = SNDDMA_WantedFormat(rate);
    const auto createIn = [&](DWORD location) {
        // Global focus keeps the sound audible while another window is active. The more exact
        // position reports are asked for only from version 8.
        const DWORD flags = location | DSBCAPS_GLOBALFOCUS | (isVersion8_ ? DSBCAPS_GETCURRENTPOSITION2 : 0);
        const DSBUFFERDESC description = {sizeof(description), flags, kRingBytes, 0, &format};
        return SUCCEEDED(device_->CreateSoundBuffer(&description, buffer_.GetAddressOf(), nullptr));
    };
    Com_DeveloperPrintf("...creating secondary buffer: ");
    // A buffer in hardware is preferred, and one in software is the fallback.
    if (createIn(DSBCAPS_LOCHARDWARE)) {
        Com_ConsolePrintf("locked hardware.  ok\n");
        return true;
    }
    if (!createIn(DSBCAPS_LOCSOFTWARE)) return Failed("failed\n");
    Com_DeveloperPrintf("forced to software.  ok\n");
    return true;
}

bool DirectSoundOutput::Start(int rate) {
    if (FAILED(buffer_->Play(0, 0, DSBPLAY_LOOPING))) return Failed("*** Looped sound play failed ***\n");
    DSBCAPS capabilities = {sizeof(capabilities)};
    if (FAILED(buffer_->GetCaps(&capabilities))) return Failed("*** GetCaps failed ***\n");

    const WAVEFORMATEX format = SNDDMA_WantedFormat(rate);
    // The size is read back from the buffer and not assumed: 65536 bytes at 4 per frame give 16384
    // frames.
    const auto frames = static_cast<int>(capabilities.dwBufferBytes / format.nBlockAlign);
    // This sets fields not named here to their defaults, and it must come before BeginPainting,
    // which locks ring_.Bytes() bytes.
    ring_ = {.channels = format.nChannels,
             .samples = frames * format.nChannels,
             .frames = frames,
             .submissionChunk = 1,
             .sampleBits = format.wBitsPerSample,
             .speed = rate,
             .deviceName = "DirectSound"};

    const PaintAccess access = BeginPainting();
    if (access == PaintAccess::kGranted) {
        // A new buffer's contents are undefined and it is already playing, so it is filled with
        // zeros, which are silence in 16-bit sound.
        std::fill_n(ring_.buffer, ring_.Bytes(), 0);
        EndPainting();
    }
    // A buffer that is merely lost for now does not fail the opening, since later calls to
    // BeginPainting try again.
    return access != PaintAccess::kBroken;
}

int DirectSoundOutput::Position() {
    DWORD writeCursor = 0;
    if (FAILED(buffer_->GetCurrentPosition(nullptr, &writeCursor))) return 0;
    // Turns bytes into samples: a cursor at 4096 is sample 2048 with 16-bit samples. The mask
    // wraps the result into the ring.
    return static_cast<int>(writeCursor / (ring_.sampleBits / 8)) & (ring_.samples - 1);
}

PaintAccess DirectSoundOutput::BeginPainting() {
    DWORD status = 0;
    // If the query fails, status stays 0 and the buffer is treated as stopped, so it is told to
    // play again.
    if (FAILED(buffer_->GetStatus(&status))) Com_ConsolePrintf("Couldn't get sound buffer status\n");
    if (status & DSBSTATUS_BUFFERLOST) buffer_->Restore();
    // A buffer that was lost has also stopped, so restoring it is not enough.
    if (!(status & DSBSTATUS_PLAYING)) buffer_->Play(0, 0, DSBPLAY_LOOPING);

    // Cleared first, so that a failed lock leaves no stale address behind.
    ring_.buffer = nullptr;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        void* bytes = nullptr;
        const HRESULT result =
            buffer_->Lock(0, static_cast<DWORD>(ring_.Bytes()), &bytes, &lockedBytes_, nullptr, nullptr, 0);
        if (SUCCEEDED(result)) {
            ring_.buffer = static_cast<uint8_t*>(bytes);
            return PaintAccess::kGranted;
        }
        // Only a lost buffer is worth another attempt; other errors end at once.
        if (result != DSERR_BUFFERLOST) {
            Com_ConsolePrintf("SNDDMA_BeginPainting: Lock failed with error '%s'\n", ErrorName(result));
            return PaintAccess::kBroken;
        }
        buffer_->Restore();
    }
    return PaintAccess::kNotNow;
}

bool DirectSoundOutput::WindowActivated(HWND window) {
    // Remembered for the destructor, which sets the normal level on the same window. The
    // cooperative level belongs to a window, so a new one needs it set again.
    window_ = window;
    return SUCCEEDED(device_->SetCooperativeLevel(window, DSSCL_PRIORITY)) ||
           Failed("sound SetCooperativeLevel failed\n");
}

}  // namespace

std::unique_ptr<AudioOutput> SNDDMA_OpenDirectSound(SoundDmaState& ring, int rate, HWND window) {
    auto output = std::make_unique<DirectSoundOutput>(ring, window);
    // A rate below the lowest, zero included, becomes the default and not the lowest.
    if (!output->Open(rate < kLowestRate ? kDefaultRate : rate)) return nullptr;
    return output;
}

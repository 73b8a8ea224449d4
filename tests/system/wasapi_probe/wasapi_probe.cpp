// Starts the feeding thread of the Windows sound device over a stand-in device that is lost while the thread
// prepares it: the stop asked for at that moment must end the thread. Prints what it sees, a line each.

#include <cstdio>

#include "engine/platform/win32/audio/wasapi_feeder.h"

namespace {

/// Long enough for a thread that was asked to stop to have ended.
constexpr DWORD kStopWaitMs = 2000;
constexpr DWORD kPollMs = 10;
constexpr UINT32 kBufferFrames = 480;

/// What every method of a stand-in answers that the feeder does not use.
template <typename Interface>
class Unused : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

/// A device whose buffer is always full, so that the thread, once running, never writes into it.
class StandInClient final : public Unused<IAudioClient> {
public:
    HRESULT STDMETHODCALLTYPE Initialize(AUDCLNT_SHAREMODE, DWORD, REFERENCE_TIME, REFERENCE_TIME, const WAVEFORMATEX*,
                                         LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetBufferSize(UINT32* frames) override {
        *frames = kBufferFrames;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStreamLatency(REFERENCE_TIME* latency) override {
        *latency = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPadding(UINT32* queued) override {
        *queued = kBufferFrames;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMixFormat(WAVEFORMATEX**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDevicePeriod(REFERENCE_TIME*, REFERENCE_TIME*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Start() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Stop() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetEventHandle(HANDLE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetService(REFIID, void**) override { return E_NOTIMPL; }
};

/// The buffer the thread fills with silence before playback starts; the device is lost just then.
class LostWhilePreparing final : public Unused<IAudioRenderClient> {
public:
    explicit LostWhilePreparing(WasapiFeeder& feeder) : feeder_(feeder) {}

    HRESULT STDMETHODCALLTYPE GetBuffer(UINT32, BYTE** data) override {
        feeder_.RequestStop();
        *data = silence_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReleaseBuffer(UINT32, DWORD) override { return S_OK; }

private:
    WasapiFeeder& feeder_;
    BYTE silence_[kBufferFrames * sizeof(float) * 2] = {};
};

bool EndsWithin(const WasapiFeeder& feeder, DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += kPollMs) {
        if (!feeder.Running()) return true;
        Sleep(kPollMs);
    }
    return !feeder.Running();
}

}  // namespace

int main() {
    WasapiFeeder feeder;
    StandInClient client;
    LostWhilePreparing render(feeder);
    FeedRing ring;
    const bool started = feeder.Start({&client, &render, kBufferFrames, &ring});
    std::printf("started %d\n", started ? 1 : 0);
    std::printf(EndsWithin(feeder, kStopWaitMs) ? "stopped\n" : "still running\n");
    std::fflush(stdout);
    feeder.Join();
    return 0;
}

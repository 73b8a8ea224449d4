/*
 * Plays sound on the default Windows output through WASAPI in shared mode. Opening finds the
 * endpoint and listens for changes to it, agrees on a format, and then hands the client, the
 * renderer and the ring to a feeder that works from an event. The mixer paints into the ring under
 * its lock. Notifications come on system threads and do no more than set an atomic flag or ask the
 * feeder to stop. The owner collects the flag through WantsReopening and replaces the whole
 * object.
 */
#include "engine/platform/win32/audio/wasapi_feeder.h"
// These need the declarations of windows.h.
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <cstring>
#include <string>

#include "engine/common/common_cvars.h"
#include "engine/common/print.h"

namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kMaxDeviceRate = 384000;
constexpr UINT32 kMaxDeviceFrames = 0xFFFFFFF;
// A REFERENCE_TIME counts units of 100 nanoseconds, so 1000 of them are a tenth of a millisecond.
constexpr REFERENCE_TIME kTicksPerTenthMs = 1000;

bool Succeeded(HRESULT result, const char* step) {
    if (FAILED(result)) Com_ConsolePrintf("^3WASAPI: %s failed (HRESULT 0x%08lx)\n", step, result);
    return SUCCEEDED(result);
}

// For conditions that have no HRESULT worth printing, where Succeeded would show one.
bool Holds(bool condition, const char* complaint) {
    if (!condition) Com_ConsolePrintf("^3WASAPI: %s\n", complaint);
    return condition;
}

/// A sub-format's identifier is its tag, followed by these same bytes for every tag.
bool SNDDMA_WaveFormatMatches(const WAVEFORMATEXTENSIBLE& format, WORD tag) {
    const GUID subFormat = {tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    // SubFormat means something only under the extensible tag, so a plain format is judged by its
    // tag alone.
    return format.Format.wFormatTag == tag ||
           (format.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && format.SubFormat == subFormat);
}

// Accepts mono or stereo, with 8 or 16 bits as integers and 32 bits as float. The block size has
// to equal the channels times the sample bytes, which is 2 * 32 / 8 = 8 for stereo float, so
// padded samples are refused.
bool MixerCanWrite(const WAVEFORMATEXTENSIBLE& extended) {
    const WAVEFORMATEX& format = extended.Format;
    const int bits = format.wBitsPerSample;
    if (format.nChannels != 1 && format.nChannels != 2) {
        Com_ConsolePrintf("^3WASAPI: unsupported channel count %i\n", format.nChannels);
    } else if (bits != 8 && bits != 16 && bits != 32) {
        Com_ConsolePrintf("^3WASAPI: unsupported sample count %i\n", bits);
    } else if (!SNDDMA_WaveFormatMatches(extended, bits == 32 ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM)) {
        Com_ConsolePrintf("^3WASAPI: unsupported format for %i-bit samples\n", bits);
    } else if (format.nSamplesPerSec == 0 || format.nSamplesPerSec > kMaxDeviceRate ||
               format.nBlockAlign != format.nChannels * bits / 8) {
        Com_ConsolePrintf(
            "^3WASAPI: device returned an inconsistent format (%lu Hz, %u channels, %u bits, block align %u)\n",
            format.nSamplesPerSec, format.nChannels, format.wBitsPerSample, format.nBlockAlign);
    } else {
        return true;
    }
    return false;
}

class WasapiOutput final : public AudioOutput, private IMMNotificationClient {
public:
    explicit WasapiOutput(SoundDmaState& ring) : ring_(ring) {}
    ~WasapiOutput() override;

    // The order matters: the format is asked of the endpoint's client, and the buffer's size is
    // known only once the stream is initialised.
    bool Open(DWORD rate) { return OpenEndpoint() && OpenStream(rate) && StartFeeding(); }

    int Position() override { return feed_.Position(); }
    PaintAccess BeginPainting() override {
        // The lock stays held after the return, so each call needs its EndPainting, from the same
        // thread.
        feed_.Lock().lock();
        return PaintAccess::kGranted;
    }
    void EndPainting() override { feed_.Lock().unlock(); }
    bool WindowActivated(HWND) override {
        // A feeder that has stopped, as after its device was unplugged, gets another chance when
        // the player comes back to the window. The answer is true regardless, so that the caller
        // keeps the output until it is reopened.
        if (!feeder_.Running()) reopenRequested_ = true;
        return true;
    }
    // Reads and clears the flag in one step, so that several notifications before a check cause
    // one reopening and a later one is not lost.
    bool WantsReopening() override { return reopenRequested_.exchange(false); }

private:
    bool OpenEndpoint();
    bool NegotiateFormat(WAVEFORMATEXTENSIBLE& format);
    bool OpenStream(DWORD rate);
    bool StartFeeding();
    void PrintDevicePeriod();

    // The system calls these on threads of its own. The object's life does not depend on their count.
    STDMETHODIMP QueryInterface(REFIID face, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override { return --references_; }
    STDMETHODIMP OnDeviceStateChanged(LPCWSTR id, DWORD state) override;
    STDMETHODIMP OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override;
    STDMETHODIMP OnDeviceAdded(LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

    SoundDmaState& ring_;
    FeedRing feed_;
    WasapiFeeder feeder_;
    ComPtr<IMMDeviceEnumerator> enumerator_;
    ComPtr<IMMDevice> endpoint_;
    ComPtr<IAudioClient> client_;
    ComPtr<IAudioRenderClient> render_;
    std::wstring endpointId_;  ///< Set before the notifications begin.
    // Whether the destructor has a registration to undo.
    bool listening_ = false;
    std::atomic<ULONG> references_ = 1;
    // Set on the system's threads and read on the owner's, hence atomic.
    std::atomic<bool> reopenRequested_ = false;
};

WasapiOutput::~WasapiOutput() {
    // Notifications end first, so that none reaches an object being torn down. The feeder is
    // joined next, while the interfaces and the ring it was given still exist; members are
    // destroyed only after this body.
    if (listening_) enumerator_->UnregisterEndpointNotificationCallback(this);
    feeder_.Join();
}

bool WasapiOutput::OpenEndpoint() {
    if (!Succeeded(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    IID_PPV_ARGS(enumerator_.GetAddressOf())),
                   "CoCreateInstance()") ||
        !Succeeded(enumerator_->GetDefaultAudioEndpoint(eRender, eMultimedia, endpoint_.GetAddressOf()),
                   "GetDefaultAudioEndpoint()")) {
        return false;
    }
    // A missing identifier is not fatal. State changes then match no device, but a change of the
    // default device is still noticed.
    if (LPWSTR id = nullptr; SUCCEEDED(endpoint_->GetId(&id))) {
        endpointId_ = id;
        CoTaskMemFree(id);
    }
    // Registered after the identifier is stored, because a callback may come at once on another
    // thread and reads it without a lock.
    listening_ =
        Succeeded(enumerator_->RegisterEndpointNotificationCallback(this), "RegisterEndpointNotificationCallback()");
    return listening_ && Succeeded(endpoint_->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                                       reinterpret_cast<void**>(client_.GetAddressOf())),
                                   "audio client activation");
}

/// Replaces the format by the closest one that the device takes.
bool WasapiOutput::NegotiateFormat(WAVEFORMATEXTENSIBLE& format) {
    WAVEFORMATEX* closest = nullptr;
    const HRESULT answer = client_->IsFormatSupported(AUDCLNT_SHAREMODE_SHARED, &format.Format, &closest);
    // S_OK means the format is taken as it stands; S_FALSE means that the device offers another in
    // closest.
    const bool replaced = answer == S_FALSE && closest;
    // A plain WAVEFORMATEX is shorter than the extensible structure, so copying the full size from
    // one would read past its end.
    if (replaced)
        std::memcpy(&format, closest,
                    closest->wFormatTag == WAVE_FORMAT_EXTENSIBLE ? sizeof(format) : sizeof(*closest));
    CoTaskMemFree(closest);
    // The device's offer is checked too, since it may be something the mixer cannot write.
    return Holds(answer == S_OK || replaced, "desired format is not supported") && MixerCanWrite(format);
}

bool WasapiOutput::OpenStream(DWORD rate) {
    WAVEFORMATEXTENSIBLE extended = {SNDDMA_WantedFormat(rate)};
    if (!NegotiateFormat(extended)) return false;

    WAVEFORMATEX& format = extended.Format;
    DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK;
    if (format.nSamplesPerSec != rate) {
        // A false here sends the caller to DirectSound on systems before Windows 10.
        if (!SNDDMA_SystemMajorAbove6()) return false;
        Com_DeveloperPrintf("WASAPI resample from %iHz to %iHz\n", static_cast<int>(rate),
                            static_cast<int>(format.nSamplesPerSec));
        // The stream keeps the rate the mixer asked for. Both rate fields have to agree: 22050 Hz
        // with 8 bytes per frame is 176400 bytes per second.
        format.nSamplesPerSec = rate;
        format.nAvgBytesPerSec = rate * format.nBlockAlign;
        flags |= AUDCLNT_STREAMFLAGS_RATEADJUST;
    }
    if (Com_IsDeveloper()) PrintDevicePeriod();

    // The buffer's size is not known yet, so no frame or sample counts are set here.
    ring_ = {.channels = format.nChannels,
             .sampleBits = format.wBitsPerSample,
             .isFloat = SNDDMA_WaveFormatMatches(extended, WAVE_FORMAT_IEEE_FLOAT),
             .speed = static_cast<int>(rate),
             .deviceName = "WASAPI"};
    // With zero durations the system chooses the buffer's size, which StartFeeding then asks for.
    return Succeeded(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, 0, 0, &format, nullptr), "Initialize()");
}

void WasapiOutput::PrintDevicePeriod() {
    REFERENCE_TIME period = 0;
    // The period is only printed for developers, so a failure here does not stop the opening.
    if (FAILED(client_->GetDevicePeriod(&period, nullptr))) return;
    // Rounds to the nearest tenth: 101587 units give (101587 + 500) / 1000 = 102, printed as 10.2.
    const auto tenths = static_cast<int>((period + kTicksPerTenthMs / 2) / kTicksPerTenthMs);
    Com_ConsolePrintf("^5WASAPI buffer duration: %i.%i millisecons\n", tenths / 10, tenths % 10);
}

bool WasapiOutput::StartFeeding() {
    UINT32 frames = 0;
    if (!Holds(feeder_.BufferEvent(), "CreateEvent( hEvent ) failed") ||
        !Succeeded(client_->GetBufferSize(&frames), "GetBufferSize()"))
        return false;
    // The upper limit also keeps the count within an int for the casts.
    if (frames == 0 || frames > kMaxDeviceFrames) {
        Com_ConsolePrintf("^3WASAPI: invalid device buffer frame count %lu\n", static_cast<unsigned long>(frames));
        return false;
    }
    Com_DeveloperPrintf("WASAPI buffer frame count: %i\n", static_cast<int>(frames));

    // The feeder starts last, once the ring, the event and the renderer are ready. It gets plain
    // interface pointers, so this object has to keep them alive until the feeder is joined.
    return Holds(feed_.Attach(ring_, frames), "static sound buffer is too small") &&
           Holds(SUCCEEDED(client_->SetEventHandle(feeder_.BufferEvent())), "SetEventHandle() failed") &&
           Holds(SUCCEEDED(client_->GetService(IID_PPV_ARGS(render_.GetAddressOf()))), "GetService() failed") &&
           feeder_.Start({client_.Get(), render_.Get(), frames, &feed_});
}

HRESULT WasapiOutput::QueryInterface(REFIID face, void** object) {
    *object = nullptr;
    if (face != __uuidof(IUnknown) && face != __uuidof(IMMNotificationClient)) return E_NOINTERFACE;
    *object = static_cast<IMMNotificationClient*>(this);
    // By COM's rules, an interface handed out carries a reference for its receiver.
    AddRef();
    return S_OK;
}

HRESULT WasapiOutput::OnDeviceStateChanged(LPCWSTR id, DWORD state) {
    // Notifications come for all devices, and the others are of no interest.
    if (!id || endpointId_ != id) return S_OK;
    if (state == DEVICE_STATE_ACTIVE) {
        reopenRequested_ = true;
    } else {
        // In any other state, such as disabled or unplugged, the feeder is only asked to stop. A
        // reopening waits until the device is active again, the default changes or the window is
        // activated.
        feeder_.RequestStop();
    }
    return S_OK;
}

HRESULT WasapiOutput::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) {
    // Windows reports each role separately; only the one that OpenEndpoint asked for matters.
    if (flow == eRender && role == eMultimedia) reopenRequested_ = true;
    return S_OK;
}

}  // namespace

std::unique_ptr<AudioOutput> SNDDMA_OpenWasapi(SoundDmaState& ring, int rate) {
    auto output = std::make_unique<WasapiOutput>(ring);
    // Dropping the object runs its destructor, which undoes the steps that had succeeded.
    if (!output->Open(rate)) return nullptr;
    return output;
}

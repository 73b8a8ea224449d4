/*
 * Copies sound from the mixer's ring into a WASAPI render buffer on a thread of its own. Start
 * creates the thread and blocks on startedEvent_ until Run has either started playback or given
 * up. Run then sleeps on the buffer event and calls FeedOnce when it is signalled, until running_
 * turns false. complaints_ has no lock: the thread fills it before setting startedEvent_, and
 * Start reads it only after waiting for that event.
 */
#include "engine/platform/win32/audio/wasapi_feeder.h"

#include "engine/common/common_cvars.h"
#include "engine/common/print.h"

namespace {

constexpr SIZE_T kStackBytes = 4096;
constexpr REFERENCE_TIME kTicksPerMs = 10000;

/// Keeps the calling thread in the scheduling class for audio, where the system has one.
class ProAudioScope {
public:
    ProAudioScope() {
        // A system without the library leaves both the task and the complaint null, so nothing is
        // printed.
        if (!library_) return;
        HANDLE(WINAPI * join)(LPCWSTR, LPDWORD) = nullptr;
        if (!Bind("AvSetMmThreadCharacteristicsW", join) || !Bind("AvRevertMmThreadCharacteristics", leave_)) {
            complaint_ = "^1WASAPI: failed to load avrt.dll\n";
            return;
        }
        DWORD taskIndex = 0;
        task_ = join(L"Pro Audio", &taskIndex);
        if (!task_) complaint_ = "^3WASAPI: thread priority setup failed; continuing at normal priority\n";
    }
    ProAudioScope(const ProAudioScope&) = delete;
    ~ProAudioScope() {
        // A task exists only if both functions were bound, so leave_ is valid here. The system
        // ties the task to the calling thread, which is why Run holds this object as a local.
        if (task_) leave_(task_);
        if (library_) FreeLibrary(library_);
    }

    /// Null when there is none.
    const char* Complaint() const { return complaint_; }

private:
    template <typename Function>
    bool Bind(const char* name, Function*& function) const {
        function = reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
        return function != nullptr;
    }

    HMODULE library_ = LoadLibraryW(L"avrt");
    BOOL(WINAPI* leave_)(HANDLE) = nullptr;
    HANDLE task_ = nullptr;
    const char* complaint_ = nullptr;
};

}  // namespace

bool WasapiFeeder::Start(const Stream& stream) {
    stream_ = stream;
    startedEvent_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!startedEvent_) {
        Com_ConsolePrintf("^3WASAPI: CreateEvent( hInited ) failed\n");
        return false;
    }
    thread_.reset(CreateThread(nullptr, kStackBytes, SNDDMA_WasapiThread, this, 0, nullptr));
    if (!thread_) {
        Com_ConsolePrintf("^3WASAPI: CreateThread( hThread ) failed\n");
        return false;
    }
    // Waiting without a limit works because Run sets the event whether playback started or failed.
    WaitForSingleObject(startedEvent_.get(), INFINITE);
    PrintStartReport();
    if (!running_) Com_ConsolePrintf("^3WASAPI: mixer thread startup failed\n");
    return running_;
}

void WasapiFeeder::PrintStartReport() const {
    for (const char* complaint : complaints_) Com_ConsolePrint(complaint);
    if (!Com_IsDeveloper()) return;
    if (REFERENCE_TIME latency = 0; SUCCEEDED(stream_.client->GetStreamLatency(&latency))) {
        // Latency comes in units of 100 nanoseconds, so 100000 prints as 10ms.
        Com_ConsolePrintf("^5WASAPI stream latency: %ims\n", static_cast<int>(latency / kTicksPerMs));
    } else {
        Com_ConsolePrintf("^3WASAPI: GetStreamLatency() failed; continuing without latency diagnostics\n");
    }
}

void WasapiFeeder::RequestStop() {
    running_ = false;
    // Wakes the thread from its endless wait. The flag is cleared first, so that the woken thread
    // sees it and leaves the loop.
    SetEvent(BufferEvent());
}

void WasapiFeeder::Join() {
    if (!thread_) return;
    RequestStop();
    // The thread uses the client, render and ring pointers until it ends, so they must stay valid
    // until this returns.
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
}

DWORD WINAPI WasapiFeeder::SNDDMA_WasapiThread(void* feeder) {
    static_cast<WasapiFeeder*>(feeder)->Run();
    return 0;
}

void WasapiFeeder::Run() {
    const ProAudioScope priority;
    if (priority.Complaint()) complaints_.push_back(priority.Complaint());
    // Set before the device is touched, so that a device that goes away meanwhile still ends the thread.
    running_ = true;
    if (!StartPlayback()) running_ = false;
    SetEvent(startedEvent_.get());

    while (running_ && WaitForSingleObject(BufferEvent(), INFINITE) == WAIT_OBJECT_0 && running_) FeedOnce();
    stream_.client->Stop();
    running_ = false;
}

bool WasapiFeeder::StartPlayback() {
    const auto succeeded = [&](HRESULT result, const char* complaint) {
        if (FAILED(result)) complaints_.push_back(complaint);
        return SUCCEEDED(result);
    };
    BYTE* silence = nullptr;
    // Fills the whole buffer with silence before starting, so the device has something to play
    // until the first feed. The flag stands for the silence, so no bytes are written. The chain
    // stops at the first failure and adds one complaint at most, which with the one from
    // ProAudioScope fits the two places in complaints_.
    return succeeded(stream_.render->GetBuffer(stream_.bufferFrames, &silence), "^3WASAPI GetBuffer failed\n") &&
           succeeded(stream_.render->ReleaseBuffer(stream_.bufferFrames, AUDCLNT_BUFFERFLAGS_SILENT),
                     "^3WASAPI ReleaseBuffer failed\n") &&
           succeeded(stream_.client->Start(), "^3WASAPI playback start failed\n");
}

void WasapiFeeder::FeedOnce() {
    UINT32 queued = 0;
    // A full buffer is left alone, which also keeps the unsigned subtraction from wrapping. With
    // 960 frames in the buffer and 480 queued, 480 are fetched.
    if (FAILED(stream_.client->GetCurrentPadding(&queued)) || queued >= stream_.bufferFrames) return;
    const UINT32 frames = stream_.bufferFrames - queued;
    BYTE* out = nullptr;
    if (FAILED(stream_.render->GetBuffer(frames, &out))) return;
    stream_.ring->Take(out, frames);
    stream_.render->ReleaseBuffer(frames, 0);
}

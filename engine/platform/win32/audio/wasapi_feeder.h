#pragma once

#include "engine/platform/win32/audio/output.h"
// These need the declarations of windows.h.
#include <audioclient.h>

#include "base/fixed_vector.h"
#include "engine/platform/audio/feed_ring.h"

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

/// The thread that copies from the mixer's ring into the device whenever the device asks for more.
class WasapiFeeder {
public:
    struct Stream {
        IAudioClient* client;
        IAudioRenderClient* render;
        UINT32 bufferFrames;
        FeedRing* ring;
    };

    ~WasapiFeeder() { Join(); }

    /// What the device signals. Null when it could not be made.
    HANDLE BufferEvent() const { return bufferEvent_.get(); }

    /// Returns once the device plays or has refused to.
    bool Start(const Stream& stream);
    bool Running() const { return running_; }
    /// May be called from any thread.
    void RequestStop();
    void Join();

private:
    static DWORD WINAPI SNDDMA_WasapiThread(void* feeder);
    void Run();
    bool StartPlayback();
    void FeedOnce();
    void PrintStartReport() const;

    OwnedHandle bufferEvent_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    OwnedHandle startedEvent_;
    OwnedHandle thread_;
    Stream stream_{};
    std::atomic<bool> running_ = false;
    /// The console belongs to the main thread, so the feeding thread leaves what it has to say while starting here.
    FixedVector<const char*, 2> complaints_;
};

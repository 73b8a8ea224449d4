#pragma once

#include <cstdint>

// The records of the page bridge, each written only by the bridge's own files; the rest of the host reads them
// through WebHostState (host/host_state.h).

/// The settings stylesheet and script, injected once into the start page.
struct SettingsInjection {
    bool attempted = false;
    bool result = false;  ///< Of the last attempt.
    bool injected = false;
};

/// What the page has been given since it was last shown. Retries are counted in host frames.
struct BridgeDelivery {
    bool bridgeInjected = false;  ///< The whole bridge script ran in this page.
    int32_t bridgeRetryFrame = 0;
    bool configDelivered = false;
    int32_t configRetryFrame = 0;
    bool friendsDelivered = false;
    int32_t friendsRetryFrame = 0;
    bool demosDelivered = false;
    bool mapsDelivered = false;
    bool factoriesDelivered = false;
    bool nativeStateSent = false;
    bool lastPakPresent = false;
    bool lastGameRunning = false;
    int32_t nativeStateRetryFrame = 0;
    bool cursorSent = false;
    int32_t sentCursorX = 0;
    int32_t sentCursorY = 0;
};

/// When the page's request queue was last drained, in microseconds of the engine's clock.
struct RequestDrainState {
    uint64_t lastDrainTime = 0;
    bool haveLastDrain = false;
    bool lastDrainFull = false;  ///< The last drain took as many requests as one may.
};

/// The page waits for the next key, to bind it.
struct KeyCaptureState {
    bool active = false;
    int32_t capturedKey = 0;  ///< 0 while none is held.
};

inline constexpr int kPageEventNameBytes = 128;
inline constexpr int kPageEventPayloadBytes = 4096;
/// How many events a page that was not ready can be given again.
inline constexpr int kPageEventRingSize = 32;

struct PageEventRecord {
    uint32_t id = 0;
    char name[kPageEventNameBytes] = {};
    char payload[kPageEventPayloadBytes] = {};  ///< Empty when the event has none.
};

/// The last events, numbered from 1, for the page's replay.
struct PageEventRing {
    PageEventRecord records[kPageEventRingSize];
    uint32_t writeCounter = 0;  ///< The slot written next is this modulo the ring's size.
    uint32_t idCounter = 0;
    uint32_t lastDeliveredEventId = 0;  ///< The newest that reached a ready page.
    /// The bridge reached a page that could not take events yet (it had drawn nothing): what it missed is replayed
    /// once it can, before any newer event.
    bool replayDue = false;
};

/*
 * Holds input and console lines in a ring of fixed size between the platform code and the event
 * loop. Sys_QueEvent merges motion or appends, and Sys_NextQueuedEvent takes the oldest event and
 * asks the platform for more only when the ring is empty. A payload belongs to the ring while
 * queued and to the receiver once taken. The ring has no lock, so it must be used from one thread.
 */
#include "engine/common/frame/events.h"

#include <array>
#include <cstring>

#include "engine/common/memory/zone.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/input/input.h"
#include "engine/platform/system.h"

namespace {

// A power of two, so that the index stays continuous when the unsigned counters wrap.
constexpr unsigned kRingSize = 256;
// Indexed by SystemEventType, so the order must match the enum.
constexpr const char* kTypeNames[] = {"SE_NONE",           "SE_KEY",           "SE_CHAR",    "SE_MOUSE",
                                      "SE_MOUSE_ABSOLUTE", "SE_JOYSTICK_AXIS", "SE_CONSOLE", "SE_INPUT_RESET",
                                      "SE_MOUSE_RESET"};

class EventRing {
public:
    // Right across a wrap too: written_ 3 and read_ 4294967295 give 4. The other methods check
    // nothing, so callers must see that there is an event to take or room for one.
    unsigned Count() const { return written_ - read_; }
    SystemEvent& Newest() { return events_[(written_ - 1) % kRingSize]; }
    void Push(const SystemEvent& event) { events_[written_++ % kRingSize] = event; }
    SystemEvent Pop() { return events_[read_++ % kRingSize]; }

private:
    std::array<SystemEvent, kRingSize> events_{};
    unsigned read_ = 0;
    unsigned written_ = 0;
} ring;

/// Only the newest event takes motion in, so that motion never jumps ahead of a click.
bool MergeMotion(const SystemEvent& event) {
    if (ring.Count() == 0 || ring.Newest().type != event.type) return false;
    SystemEvent& queued = ring.Newest();
    if (event.type == SE_MOUSE) {
        // Relative steps add up: (3, -1) and (2, 4) become (5, 3), with the newer time. An
        // absolute position simply replaces the older one.
        queued = {event.time, SE_MOUSE, IN_SaturatingAddInt(queued.value, event.value),
                  IN_SaturatingAddInt(queued.value2, event.value2)};
    } else if (event.type == SE_MOUSE_ABSOLUTE) {
        queued = event;
    }
    return event.type == SE_MOUSE || event.type == SE_MOUSE_ABSOLUTE;
}

/// Dropping only some input could leave a key held for good, so all of it goes and a reset takes its place.
/// Commands are kept as far as there is room.
void RecoverFromOverflow(int time) {
    // One place for the reset below and one for the event that Sys_QueEvent pushes afterwards.
    constexpr unsigned kRoomNeeded = 2;
    for (unsigned left = ring.Count(); left > 0; --left) {
        const SystemEvent event = ring.Pop();
        // After the pop, the count less the `left - 1` events not yet visited is the number kept
        // so far. Of 256 commands the first 254 stay, in their order, and the last two are freed.
        if (event.type == SE_CONSOLE && ring.Count() - (left - 1) + kRoomNeeded < kRingSize) {
            ring.Push(event);
        } else {
            Z_Free(event.payload);
        }
    }
    ring.Push({time, SE_INPUT_RESET});
}

}  // namespace

void Sys_QueEvent(int time, SystemEventType type, int value, int value2, int payloadLength, void* payload) {
    const SystemEvent event{time ? time : Sys_ElapsedMilliseconds(), type, value, value2, payloadLength, payload};
    // Tried before the test for a full ring, so motion that merges cannot cause an overflow.
    if (MergeMotion(event)) return;
    if (ring.Count() == kRingSize) {
        Com_ConsolePrintf("%s(type=%s,keys=(%i,%i),time=%i): overflow; recovering input state\n", __func__,
                          kTypeNames[type], value, value2, event.time);
        RecoverFromOverflow(event.time);
    }
    ring.Push(event);
}

void Sys_QueConsoleLine(const char* line) {
    // The length includes the terminating zero. The text is copied because the event loop frees
    // it.
    Sys_QueEvent(0, SE_CONSOLE, 0, 0, static_cast<int>(std::strlen(line)) + 1, Z_CopyText(line));
}

SystemEvent Sys_NextQueuedEvent(EventSource source) {
    if (ring.Count() == 0 && source == EventSource::kSystem) {
        Sys_PumpWindowMessages();
        if (const char* line = Sys_TakeConsoleInput(NET_TakeConsoleWait())) Sys_QueConsoleLine(line);
    }
    return ring.Count() > 0 ? ring.Pop() : SystemEvent{Sys_ElapsedMilliseconds(), SE_NONE};
}

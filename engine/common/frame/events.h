#pragma once

#include <cstdint>

enum SystemEventType : int32_t {
    SE_NONE,            ///< Nothing happened; only the time is valid.
    SE_KEY,             ///< Key code, and 1 for pressed or 0 for released.
    SE_CHAR,            ///< A typed code point.
    SE_MOUSE,           ///< Relative motion.
    SE_MOUSE_ABSOLUTE,  ///< The pointer, in render coordinates.
    SE_JOYSTICK_AXIS,   ///< Axis and value.
    SE_CONSOLE,         ///< The payload is command text.
    SE_INPUT_RESET,     ///< Events were lost: release everything that is held.
    SE_MOUSE_RESET,     ///< Release the mouse's buttons.
};

struct SystemEvent {
    int32_t time;  ///< Milliseconds.
    SystemEventType type;
    int32_t value;
    int32_t value2;
    int32_t payloadLength;
    void* payload;  ///< Zone memory, which the event loop frees.
};
static_assert(sizeof(void*) != 4 || sizeof(SystemEvent) == 24);

/// A time of 0 means now. Mouse motion merges with the motion queued just before it.
void Sys_QueEvent(int time, SystemEventType type, int value, int value2, int payloadLength = 0,
                  void* payload = nullptr);
/// Queues a line as though it had been typed at the system console.
void Sys_QueConsoleLine(const char* line);
/// Where the next event may come from: the queue, refilled from the window and the system console when it runs
/// dry, or the queue alone.
enum class EventSource { kSystem, kQueue };
/// The next event, or one of type SE_NONE when the source has none.
SystemEvent Sys_NextQueuedEvent(EventSource source = EventSource::kSystem);

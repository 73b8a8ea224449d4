// Loaded before the client (LD_PRELOAD), this library makes every OpenGL buffer swap wait first, as long as the
// environment variable ZARN_FRAME_WAIT_US says in microseconds. A driver that draws on the processor keeps the
// client's main thread waiting in each frame; while it waits, other threads use its core and its caches, and the
// client's own code then runs slower. The bench gives the OpenGL module, whose driver draws nothing, the same wait, so
// that the two modules' frames without their drivers are compared alike.

#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>

#include "base/compiler.h"

namespace {

constexpr const char* kWaitVariable = "ZARN_FRAME_WAIT_US";
constexpr long kNanosecondsPerMicrosecond = 1000;
constexpr long kMicrosecondsPerSecond = 1'000'000;

using SwapWindow = void (*)(void* window);

long WaitMicroseconds() {
    const char* text = std::getenv(kWaitVariable);
    const long microseconds = text ? std::strtol(text, nullptr, 10) : 0;
    return microseconds > 0 ? microseconds : 0;
}

/// Sleeps the whole time, however often a signal cuts the sleep short.
void Wait(long microseconds) {
    timespec left = {microseconds / kMicrosecondsPerSecond,
                     (microseconds % kMicrosecondsPerSecond) * kNanosecondsPerMicrosecond};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

}  // namespace

ZARN_EXPORT void SDL_GL_SwapWindow(void* window) {
    static const SwapWindow swap = reinterpret_cast<SwapWindow>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const long wait = WaitMicroseconds();
    if (wait) Wait(wait);
    if (swap) swap(window);
}

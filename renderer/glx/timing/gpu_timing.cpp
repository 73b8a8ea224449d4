/*
 * Times GPU work with two kinds of OpenGL query: one elapsed-time query around the back end, and a
 * pair of timestamps around a named pass. Both come from rings, whose entries stay pending from
 * the end of the timed work until Collect finds their results available and stores them in
 * glxTiming. Collect runs at the end of the frame, and also when a timer is about to begin on an
 * entry that is still pending; if that does not free it, the timing is skipped and counted. Init
 * fills runtime with functions and query names, and until it succeeds the begin and end calls do
 * nothing.
 */
#include "renderer/glx/timing/gpu_timing.h"

#include <algorithm>
#include <array>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/timing/timing_state.h"

namespace {

using namespace cvar_row;

CvarRecord *r_glxGpuTiming, *r_glxGpuPassTiming;

constexpr CvarRow kCvars[] = {
    DeveloperSwitch(ZARN_CVAR(r_glxGpuTiming), "1",
                    "Collect non-blocking GLx backend GPU timings with timer queries when supported."),
    DeveloperSwitch(ZARN_CVAR(r_glxGpuPassTiming), "1",
                    "Collect non-blocking GLx pass timings with timestamp timer queries when supported."),
};

constexpr const char* kPassNames[] = {
    "backend",          "postprocess",     "bloom",
    "bloom-extract",    "bloom-downscale", "bloom-blur",
    "bloom-blend",      "bloom-final",     "bloom-lens-reflection",
    "gamma-direct",     "gamma-blit",      "fbo-blit",
    "copy-screen",      "flare",           "dlight-shadow-atlas",
    "csm-shadow-atlas",
};
// Names are looked up by pass number, so a new pass needs its name at the matching place. The
// assertion catches a wrong count, but not a wrong order.
static_assert(std::size(kPassNames) == kGLxGpuPasses);

constexpr int kBackendQueries = 4;
constexpr int kPassSlots = kGLxGpuPasses;
constexpr int kDeepestNesting = 8;
constexpr double kNanosecondsPerMillisecond = 1e6;

/// The entry points that timing uses; all null while it is off.
struct QueryFunctions {
    decltype(GLxFunctions::GenQueries) gen;
    decltype(GLxFunctions::DeleteQueries) remove;
    decltype(GLxFunctions::BeginQuery) begin;
    decltype(GLxFunctions::EndQuery) end;
    decltype(GLxFunctions::GetQueryObjectiv) readInt;
    decltype(GLxFunctions::GetQueryObjectuiv) read32;
    decltype(GLxFunctions::GetQueryObjectui64v) read64;
    decltype(GLxFunctions::QueryCounter) stamp;

    // One reader of unsigned results is enough, since Result can work with either width.
    // QueryCounter is not required here: without it only the pass timers are lost, and Init tests
    // for it separately.
    bool Complete() const { return gen && remove && begin && end && readInt && (read32 || read64); }
};

/// Two timestamps around one pass.
struct PassSlot {
    GLuint begin = 0;
    GLuint end = 0;
    // Set once both stamps are issued and cleared when they have been read. Stamping the slot
    // again in between would lose the measurement.
    bool pending = false;
    int pass = -1;
};

// A pass that has begun and not yet ended, with the ring slot that received its first stamp.
struct OpenPass {
    int pass = -1;
    int slot = -1;
};

/// What lives only as long as the context.
struct Runtime {
    QueryFunctions gl{};
    std::array<GLuint, kBackendQueries> backendQueries{};
    std::array<bool, kBackendQueries> backendPending{};
    int backendPosition = 0;
    std::array<PassSlot, kPassSlots> slots{};
    std::array<OpenPass, kDeepestNesting> stack{};
    int passPosition = 0;
    int depth = 0;
    bool passQueriesAllocated = false;
    bool backendQueriesAllocated = false;
    // True between the begin and the end of an elapsed-time query. OpenGL allows one active query
    // per target, so a second begin has to be refused until this is false again.
    bool backendOpen = false;
    bool backendResultReceived = false;
    double backendMilliseconds = 0;
} runtime;

/// Filled by each call of the status text, which hands it out.
GLxTimeText backendText{};

// Kept in glxTiming and not in runtime, so ForgetRuntime leaves these counters as they are.
GLxTimingLifetime& lifetime = glxTiming.lifetime;

void Sample(GLxPassRecord& record, double milliseconds) {
    GLX_Add(record.samples, 1);
    record.lastMilliseconds = milliseconds;
}

// Asking for availability does not block, whereas asking for a result that has not arrived makes
// the CPU wait for the GPU.
bool Available(GLuint query) {
    GLint available = 0;
    runtime.gl.readInt(query, GL_QUERY_RESULT_AVAILABLE, &available);
    return available != 0;
}

// Call it only once Available has said yes, or it may stall. The 64-bit reader is preferred,
// because 32 bits hold only about 4.29 seconds of nanoseconds.
uint64_t Result(GLuint query) {
    if (runtime.gl.read64) {
        GLuint64 value = 0;
        runtime.gl.read64(query, GL_QUERY_RESULT, &value);
        return value;
    }
    GLuint value = 0;
    runtime.gl.read32(query, GL_QUERY_RESULT, &value);
    return value;
}

/// True when a pending result was not ready yet.
bool CollectBackend() {
    bool waiting = false;
    for (int i = 0; i < kBackendQueries; ++i) {
        if (!runtime.backendPending[i]) continue;
        if (!Available(runtime.backendQueries[i])) {
            waiting = true;
            continue;
        }
        const double milliseconds = static_cast<double>(Result(runtime.backendQueries[i])) / kNanosecondsPerMillisecond;
        runtime.backendResultReceived = true;
        runtime.backendMilliseconds = milliseconds;
        // Record 0 is the one that kPassNames calls "backend", so the elapsed time of the back end
        // is listed along with the passes.
        Sample(glxTiming.passes[0], milliseconds);
        runtime.backendPending[i] = false;
    }
    return waiting;
}

bool CollectPasses() {
    bool waiting = false;
    for (PassSlot& slot : runtime.slots) {
        // When no pass queries were allocated, the slots hold names of 0 and nothing is pending,
        // so the loop passes over them.
        if (!slot.pending || !slot.begin || !slot.end) continue;
        if (!Available(slot.begin) || !Available(slot.end)) {
            waiting = true;
            continue;
        }
        const uint64_t begin = Result(slot.begin);
        const uint64_t end = Result(slot.end);
        // A pair whose end lies before its begin gives no sample, but its slot is freed all the
        // same. Stamps of 5,000,000 and 7,500,000 differ by 2,500,000 ns, which is recorded as 2.5
        // ms.
        if (end >= begin && B_InRange(slot.pass, kGLxGpuPasses)) {
            Sample(glxTiming.passes[slot.pass], static_cast<double>(end - begin) / kNanosecondsPerMillisecond);
        }
        slot.pending = false;
    }
    return waiting;
}

/// Reads what has arrived. True for each kind when something was still on its way.
struct Waiting {
    bool backend = false;
    bool passes = false;
};

Waiting Collect() {
    if (!runtime.backendQueriesAllocated || !runtime.gl.readInt) return {};
    return {.backend = CollectBackend(), .passes = CollectPasses()};
}

void ForgetRuntime() { runtime = {}; }

void DeleteQueries() {
    // The pointer is null until Init has taken the functions, so the call is harmless before any
    // setup. It has to run before ForgetRuntime, which drops both the names and the function that
    // deletes them.
    if (!runtime.gl.remove) return;
    if (runtime.backendQueriesAllocated) runtime.gl.remove(kBackendQueries, runtime.backendQueries.data());
    if (!runtime.passQueriesAllocated) return;
    for (PassSlot& slot : runtime.slots) {
        const GLuint pair[] = {slot.begin, slot.end};
        runtime.gl.remove(2, pair);
    }
}

QueryFunctions TakeFunctions() {
    return {glx.GenQueries,       glx.DeleteQueries,     glx.BeginQuery,          glx.EndQuery,
            glx.GetQueryObjectiv, glx.GetQueryObjectuiv, glx.GetQueryObjectui64v, glx.QueryCounter};
}

void AllocateBackendQueries() {
    runtime.gl.gen(kBackendQueries, runtime.backendQueries.data());
    // OpenGL does not hand out 0 as a query name, so a first name that is still 0 means none were
    // made. Clearing the runtime then drops the functions too, which leaves Collect and
    // DeleteQueries with nothing to do.
    if (runtime.backendQueries[0]) {
        runtime.backendQueriesAllocated = true;
        return;
    }
    R_DeveloperPrint("GLx timer query allocation failed.\n");
    ForgetRuntime();
}

void AllocatePassQueries() {
    std::array<GLuint, 2 * kPassSlots> names{};
    runtime.gl.gen(static_cast<GLsizei>(names.size()), names.data());
    if (!names[0]) return R_DeveloperPrint("GLx pass timer query allocation failed.\n");
    // Slot k takes names 2k and 2k + 1, so slot 3 gets names[6] and names[7].
    for (int k = 0; k < kPassSlots; ++k) runtime.slots[k] = {.begin = names[2 * k], .end = names[2 * k + 1]};
    runtime.passQueriesAllocated = true;
}

bool BackendTimingOn() { return runtime.backendQueriesAllocated && r_glxGpuTiming && r_glxGpuTiming->integer; }

}  // namespace

GLxTimingState glxTiming;

const char* GLX_GpuPassName(GLxPass pass) { return GLX_NameIn(kPassNames, pass); }

void GLX_GpuTimingRegisterCvars() { R_RegisterCvars(kCvars); }

void GLX_GpuTimingInit() {
    DeleteQueries();
    ForgetRuntime();
    if (!glxCaps.timerQuery || !services.LookupGLFunction) return;
    runtime.gl = TakeFunctions();
    if (!runtime.gl.Complete()) {
        R_DeveloperPrint("GLx timer query advertised, but required query functions are unavailable.\n");
        runtime.gl = {};
        return;
    }
    AllocateBackendQueries();
    if (runtime.backendQueriesAllocated && runtime.gl.stamp) AllocatePassQueries();
}

void GLX_GpuTimingShutdown() {
    DeleteQueries();
    ForgetRuntime();
}

bool GLX_GpuTimingAvailable() { return runtime.backendQueriesAllocated; }

bool GLX_GpuPassTimingActive() {
    return BackendTimingOn() && runtime.passQueriesAllocated && r_glxGpuPassTiming && r_glxGpuPassTiming->integer;
}

void GLX_BeginBackendTimer() {
    if (!BackendTimingOn() || runtime.backendOpen) return;
    const int position = runtime.backendPosition;
    if (runtime.backendPending[position]) Collect();
    // The ring is full when its next query still waits for a result after one more reading.
    // Beginning that query again would throw the result away, so this back-end timing is given up
    // instead.
    if (runtime.backendPending[position]) return GLX_Add(lifetime.backendRingSkips, 1);
    runtime.gl.begin(GL_TIME_ELAPSED, runtime.backendQueries[position]);
    runtime.backendOpen = true;
}

void GLX_EndBackendTimer() {
    // Looks at the open flag and not at the cvar, so a query that began before the cvar was
    // switched off is still ended.
    if (!runtime.backendOpen) return;
    runtime.gl.end(GL_TIME_ELAPSED);
    runtime.backendPending[runtime.backendPosition] = true;
    GLX_Add(lifetime.backendQueries, 1);
    runtime.backendPosition = (runtime.backendPosition + 1) % kBackendQueries;
    runtime.backendOpen = false;
}

void GLX_BeginPassTimer(GLxPass pass) {
    if (!GLX_GpuPassTimingActive() || !B_InRange(static_cast<int>(pass), kGLxGpuPasses)) return;
    const int position = runtime.passPosition;
    PassSlot& slot = runtime.slots[position];
    if (slot.pending) Collect();
    // A skipped pass is not put on the stack and the ring position stays put, so the next begin
    // tries the same slot again.
    if (runtime.depth >= kDeepestNesting || slot.pending) return GLX_Add(lifetime.passRingSkips, 1);
    slot.pass = static_cast<int>(pass);
    // A stamp marks a moment and leaves nothing open, so passes can nest in each other and in the
    // elapsed-time query of the back end.
    runtime.gl.stamp(slot.begin, GL_TIMESTAMP);
    runtime.stack[runtime.depth++] = {slot.pass, position};
    runtime.passPosition = (position + 1) % kPassSlots;
}

void GLX_EndPassTimer(GLxPass pass) {
    if (!GLX_GpuPassTimingActive()) return;
    const auto open = runtime.stack.begin();
    const auto top = open + runtime.depth;
    // Searches from the top of the stack down, so when a pass is open twice the inner one is
    // closed first. Passes need not end in strict reverse order.
    const auto innermost = std::find_if(std::make_reverse_iterator(top), std::make_reverse_iterator(open),
                                        [&](const OpenPass& entry) { return entry.pass == static_cast<int>(pass); });
    if (innermost == std::make_reverse_iterator(open)) return;
    const OpenPass closed = *innermost;
    // The base of a reverse iterator lies one past its element, so this moves the entries above
    // the closed one down by a place. With passes 1, 2, 3 open, ending 2 leaves 1, 3 and a depth
    // of 2. The entry was copied beforehand because the move overwrites it.
    std::move(innermost.base(), top, std::prev(innermost.base()));
    runtime.stack[--runtime.depth] = {};
    if (!B_InRange(closed.slot, kPassSlots)) return;
    PassSlot& slot = runtime.slots[closed.slot];
    if (slot.pending) return;
    runtime.gl.stamp(slot.end, GL_TIMESTAMP);
    slot.pending = true;
    GLX_Add(lifetime.passQueries, 1);
}

void GLX_GpuTimingEndFrame() {
    GLX_Add(lifetime.framesObserved, 1);
    const Waiting waiting = Collect();
    // Adds one for the frame, however many queries of the kind were still on their way.
    if (waiting.backend) GLX_Add(lifetime.backendUnavailableFrames, 1);
    if (waiting.passes) GLX_Add(lifetime.passUnavailableFrames, 1);
}

const char* GLX_GpuTimingStatusText() {
    if (!runtime.backendQueriesAllocated) return "unavailable";
    if (!r_glxGpuTiming->integer) return "disabled";
    if (!runtime.backendResultReceived) return "pending";
    GLX_FormatTime(backendText, runtime.backendMilliseconds);
    return backendText;
}

void GLX_FormatTime(GLxTimeText& text, double milliseconds) { B_Format(text, "%.3fms", milliseconds); }

bool GLX_GpuTimingPassQueriesAllocated() { return runtime.passQueriesAllocated; }

#include "engine/services/zmq/runtime.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/services/zmq/settings.h"

namespace {

constexpr size_t kMaxLibraryPathLength = 1023;

ZmqRuntime runtime;
void* library = nullptr;
bool loadAttempted = false;

void* context = nullptr;
std::atomic<std::thread::id> contextThread;
bool terminationFailed = false;

/// Only such a path keeps the system's search, and with it the working directory, out of the choice.
bool IsAbsoluteLibraryPath(std::string_view path) {
    if (path.size() > kMaxLibraryPathLength || std::ranges::any_of(path, B_IsControl)) return false;
    if (kSystem.pathSeparator == '/') return path.starts_with('/');

    constexpr std::string_view kShortestDrive = "C:\\", kShortestShare = "\\\\s\\f";
    const auto isSlash = [](char c) { return c == '/' || c == '\\'; };
    if (path.starts_with("\\\\")) return path.size() >= kShortestShare.size() && !isSlash(path[2]);
    return path.size() >= kShortestDrive.size() && B_IsLetter(path[0]) && path[1] == ':' && isSlash(path[2]);
}

/// Returns the name of a function that the library lacks, or null.
const char* BindFunctions() {
    const char* missing = nullptr;
    const auto resolve = [&](auto& function, const char* name) {
        if (!Sys_BindSymbol(library, name, function)) missing = name;
    };
    resolve(runtime.newContext, "zmq_ctx_new");
    resolve(runtime.terminateContext, "zmq_ctx_term");
    resolve(runtime.socket, "zmq_socket");
    resolve(runtime.close, "zmq_close");
    resolve(runtime.bind, "zmq_bind");
    resolve(runtime.send, "zmq_send");
    resolve(runtime.receive, "zmq_recv");
    resolve(runtime.poll, "zmq_poll");
    resolve(runtime.setOption, "zmq_setsockopt");
    resolve(runtime.getOption, "zmq_getsockopt");
    resolve(runtime.lastError, "zmq_errno");
    resolve(runtime.errorText, "zmq_strerror");
    // Our failures are not to be counted against whoever binds a library next.
    Sys_TakeSymbolFailureCount();
    return missing;
}

void ZMQ_ClearRuntime() {
    Sys_FreeLibrary(library);
    library = nullptr;
    runtime = {};
}

bool RefuseRuntime(const char* status, const char* reason) {
    Com_ConsolePrintf("ZMQ: %s (%s)\n", status, reason);
    ZMQ_SetStatus(status);
    return false;
}

bool ZMQ_LoadRuntime() {
    if (library || loadAttempted) return library;
    loadAttempted = true;

    const char* const path = zmqCvars.library->text;
    if (!*path) return RefuseRuntime("unavailable: set absolute zmq_library path", "it is empty");
    if (!IsAbsoluteLibraryPath(path)) return RefuseRuntime("unavailable: zmq_library must be an absolute path", path);
    if (!Sys_IsLibraryName(path))
        return RefuseRuntime("unavailable: libzmq not found", "zmq_library does not end as a library's name does");
    library = Sys_LoadLibrary(path);
    if (!library) return RefuseRuntime("unavailable: libzmq not found", Sys_LibraryError());
    if (const char* missing = BindFunctions()) {
        ZMQ_ClearRuntime();
        return RefuseRuntime("unavailable: incompatible libzmq", missing);
    }
    return true;
}

bool TerminateContext() {
    while (runtime.terminateContext(context) != 0) {
        if (runtime.lastError() != EINTR) return false;
    }
    return true;
}

}  // namespace

const ZmqRuntime& ZMQ_Runtime() { return runtime; }
void* ZMQ_Context() { return context; }
bool ZMQ_OnContextThread() { return contextThread.load() == std::this_thread::get_id(); }

bool ZMQ_EnsureContext() {
    if (terminationFailed) {
        ZMQ_SetStatus("unavailable: prior context shutdown failed");
        return false;
    }
    if (context) return true;
    if (!ZMQ_LoadRuntime()) return false;

    context = runtime.newContext();
    if (!context) {
        Com_ConsolePrintf("ZMQ: could not create context: %s\n", ZMQ_LastErrorText());
        ZMQ_SetStatus("unavailable: context creation failed");
        return false;
    }
    contextThread = std::this_thread::get_id();
    return true;
}

void ZMQ_ReleaseRuntime() {
    contextThread = std::thread::id();
    terminationFailed = context && !TerminateContext();
    if (terminationFailed) {
        // The context's threads may still be running the library's code.
        Com_ConsolePrintf("ZMQ: context termination failed; retaining the runtime library safely: %s\n",
                          ZMQ_LastErrorText());
        ZMQ_SetStatus("unavailable: context termination failed");
        return;
    }
    context = nullptr;
    ZMQ_ClearRuntime();
    loadAttempted = false;
    ZMQ_SetStatus("disabled");
}

const char* ZMQ_LastErrorText() {
    const char* const text = library ? runtime.errorText(runtime.lastError()) : nullptr;
    return text && *text ? text : "unknown libzmq error";
}

void ZMQ_SetStatus(const char* status) { Cvar_Store(zmqCvars.status->name, status); }

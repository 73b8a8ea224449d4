#pragma once

#include <zmq.h>

// libzmq, which an administrator installs and names in zmq_library, and the one context made with it.

/// The functions that are bound by name; all null until the library is loaded.
struct ZmqRuntime {
    decltype(&zmq_ctx_new) newContext;
    decltype(&zmq_ctx_term) terminateContext;
    decltype(&zmq_socket) socket;
    decltype(&zmq_close) close;
    decltype(&zmq_bind) bind;
    decltype(&zmq_send) send;
    decltype(&zmq_recv) receive;
    decltype(&zmq_poll) poll;
    decltype(&zmq_setsockopt) setOption;
    decltype(&zmq_getsockopt) getOption;
    decltype(&zmq_errno) lastError;
    decltype(&zmq_strerror) errorText;
};

const ZmqRuntime& ZMQ_Runtime();

/// Loads the library and makes the context, if that has not been done. A failure is printed and shown in zmq_status;
/// the library is not tried a second time.
bool ZMQ_EnsureContext();
void* ZMQ_Context();
/// Sockets may be used only on the thread that made the context.
bool ZMQ_OnContextThread();
/// Ends the context and frees the library. Every socket must be closed.
void ZMQ_ReleaseRuntime();

const char* ZMQ_LastErrorText();
void ZMQ_SetStatus(const char* status);

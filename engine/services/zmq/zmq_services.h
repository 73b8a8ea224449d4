#pragma once

#include <string_view>

// The remote console and the statistics feed over ZeroMQ. Both are optional, and none of their failures is fatal: it
// is printed, and shown in zmq_status.

/// Registers the cvars and opens the remote console if it is enabled.
void ZMQ_RegisterCvars();
void ZMQ_Shutdown();

/// First in each server frame: rebinds the sockets when a password has changed.
void ZMQ_CheckCredentialChanges();
/// Answers logins and runs the commands that have arrived. A command may change the map or stop the server.
void ZMQ_PollRcon();
/// Streams a printed text to the connected tools.
void ZMQ_CaptureConsoleOutput(std::string_view text);

bool ZMQ_StartStatsPublisher();
void ZMQ_CloseStatsSocket();

/// Checks the payload, wraps it, and sends it to the subscribers and the journal. An empty payload is null.
void ZMQ_PublishStats(std::string_view type, std::string_view json);

inline void ZMQ_PublishNamedEvent(std::string_view type, std::string_view json) { ZMQ_PublishStats(type, json); }
inline void ZMQ_PublishBareEvent(std::string_view type) { ZMQ_PublishStats(type, {}); }
inline void ZMQ_PublishMatchReport(std::string_view json) { ZMQ_PublishStats("MATCH_REPORT", json); }
inline void ZMQ_PublishMatchReportMarker() { ZMQ_PublishMatchReport({}); }
inline void ZMQ_PublishMatchSummary(std::string_view json) { ZMQ_PublishStats("MATCH_SUMMARY", json); }

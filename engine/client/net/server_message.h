#pragma once

struct msg_t;

/// Reads one message of the server or of a demo, from the read position on. A malformed one is a drop error.
void CL_ParseServerMessage(msg_t& msg);

// The levels of cl_shownet.
constexpr int kShowNetSizes = 1;
constexpr int kShowNetCommands = 2;
constexpr int kShowNetDetails = 3;

/// Names what is being read, at kShowNetCommands and above.
void CL_ShowNet(const msg_t& msg, const char* what);

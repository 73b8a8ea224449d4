#pragma once

// The remote console's socket and the tools that are connected to it.

bool ZMQ_StartRcon();
/// Closes the socket and forgets the tools.
void ZMQ_CloseRcon();
/// Handles the messages that wait. False when one was so malformed that the sockets must be reset.
bool ZMQ_ServeRconMessages();

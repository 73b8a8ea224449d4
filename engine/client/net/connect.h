#pragma once

// Starting a connection.

void CL_Connect_f();
/// Queues a "connect" to the last remote server.
void CL_ReconnectCommand();
/// A local server is about to load a map: connects to it, or keeps the connection that there is.
void CL_StartLocalConnect();

#pragma once

// The client's side of the greeting by which our two game modules recognise each other.

/// Tells a server of our own kind, through the user info, that this client would answer.
void CG_ResetClientExtensions();
void CG_ClearClientExtensions();
/// The server command "zarn_hello".
void CG_HandleExtensionHello();

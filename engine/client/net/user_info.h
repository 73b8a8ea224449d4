#pragma once

// The user info: the player's settings that the server needs.

/// Sends it as the connect request, with what the server needs to set up the channel.
void CL_SendConnectRequest(int protocol);
/// Once a frame: sends it again when it has changed.
void CL_SendChangedUserInfo();

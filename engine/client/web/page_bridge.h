#pragma once

// What the client prepares for the WebUI's page.

/// The pointer, in window pixels, while the page holds the key catcher.
void CL_WebHost_ForwardPointer(int x, int y);
/// Sends the page a notice of the client game: a type, and an info string of details.
void CL_WebHost_PostCommNotice(const char* type, const char* info);

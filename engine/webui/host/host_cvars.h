#pragma once

// The host's cvars: the switch, the zoom and console log, and the read-only labels that say what the page can do.

void CL_WebHost_RegisterCvars();
/// Whether the user has the host switched on.
bool CL_WebHost_Enabled();

#pragma once

// Writes the client's present state into the demo that is being recorded, as the server would have sent it.

/// `initial` for the one that begins the file.
void CL_WriteDemoGamestate(bool initial);
/// The current snapshot, as a delta from the one written before, after the commands that are new.
void CL_WriteDemoSnapshot();

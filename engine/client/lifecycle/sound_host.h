#pragma once

/// Tells the sound system about the window, the level and the video capture.
void CL_BecomeSoundHost();

#pragma once

// The steps of the probe, over the back end's own device and frame code.

/// Makes the device, the frames' objects, the swapchain and what the scene pass draws into.
void Probe_Start();
/// Draws, submits and presents frames that only clear the window.
void Probe_Frames(int count);
/// Rebuilds everything that depends on the surface, as a changed window size does.
void Probe_Restart();

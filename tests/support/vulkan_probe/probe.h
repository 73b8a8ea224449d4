#pragma once

// The steps of the probe, over the back end's own device and frame code.

/// Makes the device, the frames' objects, the swapchain and what the scene pass draws into.
void Probe_Start();
/// Draws, submits and presents frames that only clear the window.
void Probe_Frames(int count);
/// A frame begun and ended twice, which is one frame, and a frame given up to grow the geometry buffers, whose image
/// the next frame draws into and presents.
void Probe_EdgeFrames();
/// Rebuilds everything that depends on the surface, as a changed window size does.
void Probe_Restart();

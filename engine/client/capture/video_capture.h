#pragma once

#include <cstdint>

// Records demo playback as an AVI file, or pipes it to an outside encoder.

/// The commands "video" and "video-pipe". Starting a capture calls CL_ResetCapturePacing.
void CL_Video_f();
/// Does nothing when no capture runs.
void CL_CloseAVI();
bool CL_VideoCaptureActive();

/// Asks the renderer for the next frame, which comes back through CL_CaptureVideoFrame.
void CL_TakeVideoFrame();
void CL_CaptureVideoFrame(const uint8_t* data, int size);
/// The mixer's output, in the format of Snd_CaptureFormat.
void CL_CaptureAudioSamples(const uint8_t* data, int size);

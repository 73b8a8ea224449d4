#pragma once

#include <cstdint>

/// The command "screenshot" and its four forms that name a format.
void R_ScreenshotCommand();

void RE_CaptureVideoFrame(int width, int height, uint8_t* captureBuffer, uint8_t* encodeBuffer, bool motionJpeg);

/// Whether the end of this frame is to be read for a screenshot or a video.
bool R_ScreenshotPending();
bool R_LevelshotPending();

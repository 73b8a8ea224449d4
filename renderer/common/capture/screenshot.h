#pragma once

#include <cstdint>

/// The command "screenshot" and its four forms that name a format.
void R_ScreenshotCommand();

void RE_CaptureVideoFrame(int width, int height, uint8_t* captureBuffer, uint8_t* encodeBuffer, bool motionJpeg);

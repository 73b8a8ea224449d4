#pragma once

#include <string>

#include "renderer/common/capture/cube_map.h"

struct Picture;

/// A kind of screenshot file.
struct ScreenshotFormat {
    const char* command;
    const char* extension;
    /// False when nothing was written.
    bool (*write)(const char* path, const Picture& picture);
};

/// In the order in which they are written. The first is that of the plain command.
extern const std::array<ScreenshotFormat, 4> kScreenshotFormats;
constexpr size_t kBmpFormat = 3;

/// Writes the file, says so unless `silent`, and adds the side file that tells where the picture was taken.
void R_WriteScreenshot(const ScreenshotFormat& format, const std::string& path, const Picture& picture,
                       const CameraPose& camera, bool silent);

/// What r_screenshotCaptureMode asks for; null for the ordinary capture.
const char* R_HdrCaptureModeName();

/// Where the engine wants a frame of its video.
struct VideoFrameRequest {
    int width, height;
    uint8_t* captureBuffer;
    uint8_t* encodeBuffer;
    bool motionJpeg;
};
void R_WriteVideoFrame(const VideoFrameRequest& request);

#pragma once

#include <cstdint>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/capture/picture.h"

/// The command "screenshot" and its four forms that name a format.
void R_ScreenshotCommand();
/// The ray-traced renderer's form of the command: "screenshot cubemap" is refused, as that renderer cannot capture
/// cube maps, and outside BMP the word "clipboard" is a file name. Off unless a renderer turns it on.
void R_UseRayTracedScreenshotCommand(bool used);

void RE_CaptureVideoFrame(int width, int height, uint8_t* captureBuffer, uint8_t* encodeBuffer, bool motionJpeg);

/// Whether the end of this frame is to be read for a screenshot or a video.
bool R_ScreenshotPending();
bool R_LevelshotPending();
/// Either of those, or a cube map.
bool R_AnyCapturePending();

/// Forgets all requests, those for a cube map too.
void R_ClearScreenshotRequests();
/// The same, telling the engine that no capture runs any more.
void R_CancelCaptures();
/// Tells the side files where the frame's picture of the world is taken from.
void R_NoteScreenshotCamera(const CameraPose& camera);
/// Reads the finished frame for all that is pending, other than a cube map.
void R_WritePendingScreenshots();
/// Reads what has been drawn so far into one face's file.
void R_WriteCubeMapFace(int face, const PixelRect& area);
/// Writes a face that the back end read earlier, before the display's gamma.
void R_WriteCubeMapFacePicture(int face, Picture picture);
/// The last face has been written, or given up.
void R_FinishCubeMap();

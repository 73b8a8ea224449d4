#pragma once

#include "base/math/axis.h"
#include "renderer/common/math/rectangle.h"

/// Front, back, left, right, top and bottom.
constexpr int kCubeMapFaceCount = 6;

struct CameraPose {
    Vec3 origin;
    Axis axis;
};

/// The progress of "screenshot cubemap". The front end renders five faces ahead of the next scene, which is the sixth.
struct CubeMapCaptureState {
    bool active;
    bool frontFacePending;  ///< It is read when the frame is presented.
    bool dropped;           ///< A render command of the capture was lost, or a face could not be read.
    PixelRect frontFaceArea;
    std::array<CameraPose, kCubeMapFaceCount> views;
};
inline CubeMapCaptureState cubeMapCapture;

/// Queues the reading of a face that was just queued, into the file that the command chose. Sets `dropped` on failure.
void R_QueueCubeMapFace(int face, const PixelRect& area);

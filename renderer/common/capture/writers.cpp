/*
 * Turns finished pictures into files and video frames. A table ties each screenshot command to an
 * extension and a writer; R_WriteScreenshot calls that writer and then, by cvar, adds a text file
 * that tells where the picture was taken. Video frames take a path of their own: they are read
 * straight into the caller's buffers, corrected for gamma, encoded and passed to the engine.
 */
#include "renderer/common/capture/writers.h"

#include "base/math/angles.h"
#include "base/math/trig.h"
#include "base/text/format.h"
#include "base/text/path.h"
#include "renderer/common/backend.h"
#include "renderer/common/capture/names.h"
#include "renderer/common/capture/picture.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr const char* kOrdinaryCaptureMode = "sdr-srgb";
// The values of r_screenshotCaptureMode, in this order.
enum CaptureMode { kCaptureSdr, kCaptureSceneLinear, kCaptureOutput };

bool R_WriteScreenshotPNG(const char* path, const Picture& picture) {
    return WritePNGScreenshot(path, picture.width, picture.height, picture.pixels, 0);
}

bool R_WriteScreenshotTGA(const char* path, const Picture& picture) { return R_WriteFile(path, R_EncodeTga(picture)); }

bool R_WriteScreenshotJPEG(const char* path, const Picture& picture) {
    return services.SaveJpegFile(path, r_screenshotJpegQuality->integer, picture.width, picture.height,
                                 picture.pixels.data(), 0);
}

bool R_WriteScreenshotBMP(const char* path, const Picture& picture) { return R_WriteFile(path, R_EncodeBmp(picture)); }

// The forward vector gives pitch and yaw but cannot show roll. So an axis is built from those
// angles, and the roll is the angle of the real left vector between that axis's left and up: equal
// to its left it is 0 degrees, equal to its up it is 90.
Vec3 AnglesOf(const Axis& axis) {
    Vec3 angles = B_VecToAngles(axis[kAxisForward]);
    const Axis level = B_AxisFromAngles(angles);
    const double roll = B_ArcTan2(Dot(axis[kAxisLeft], level[kAxisUp]), Dot(axis[kAxisLeft], level[kAxisLeft]));
    angles[kRoll] = static_cast<float>(roll) * kDegreesPerRadian;
    return angles;
}

std::string Triple(Vec3 v) { return B_FormatTemp("%.3f %.3f %.3f", v.x, v.y, v.z); }

void R_WriteScreenshotViewpos(const std::string& picturePath, const CameraPose& camera) {
    const std::string origin = Triple(camera.origin), angles = Triple(AnglesOf(camera.axis));
    const char* hdrMode = R_HdrCaptureModeName();
    char text[768];
    // The mode line names what the cvar asks for, while the color space stays SDR, as that is what
    // the pixels are. The last line repeats the pose as a command.
    B_Format(text, "map %s\norigin %s\nangles %s\ncaptureMode %s\ncaptureColorSpace %s\nsetviewpos %s %s\n",
             R_ScreenshotMapWord().c_str(), origin.c_str(), angles.c_str(), hdrMode ? hdrMode : kOrdinaryCaptureMode,
             kOrdinaryCaptureMode, origin.c_str(), angles.c_str());
    // "screenshots/a.png" gets "screenshots/a.txt", so shots of one name in two formats share this
    // file.
    R_WriteFile(std::string(B_WithoutExtension(picturePath)).append(".txt").c_str(), AsBytes(text));
}

}  // namespace

// The order matters: the first entry serves the plain command, and kBmpFormat must be the index of
// the BMP entry.
const std::array<ScreenshotFormat, 4> kScreenshotFormats = {{
    {"screenshotPNG", "png", R_WriteScreenshotPNG},
    {"screenshotTGA", "tga", R_WriteScreenshotTGA},
    {"screenshotJPEG", "jpg", R_WriteScreenshotJPEG},
    {"screenshotBMP", "bmp", R_WriteScreenshotBMP},
}};

void R_WriteScreenshot(const ScreenshotFormat& format, const std::string& path, const Picture& picture,
                       const CameraPose& camera, bool silent) {
    // A failed picture gets no side file. Its warning appears even for a silent request, which
    // only drops the message of success.
    if (!format.write(path.c_str(), picture)) return R_Warn("WARNING: could not write %s\n", path.c_str());
    if (r_screenshotWriteViewpos->integer) R_WriteScreenshotViewpos(path, camera);
    if (!silent) R_Print("Wrote %s\n", path.c_str());
}

const char* R_HdrCaptureModeName() {
    const int mode = r_screenshotCaptureMode->integer;
    // Null stands for ordinary SDR, and a value outside the enum counts as that too.
    return mode == kCaptureSceneLinear ? "hdr-scene-linear" : mode == kCaptureOutput ? "hdr-output" : nullptr;
}

void R_WriteVideoFrame(const VideoFrameRequest& request) {
    const auto [width, height, captureBuffer, encodeBuffer, motionJpeg] = request;
    // Covers the caller's own memory, which must hold three bytes for each pixel. Gamma therefore
    // changes that buffer in place, and the JPEG encoder below reads the corrected pixels from it.
    const std::span pixels(captureBuffer, static_cast<size_t>(width) * height * kPicturePixelBytes);
    Backend_ReadPixels({0, 0, width, height}, pixels);
    R_ApplySoftwareGamma(pixels);

    // At 5 by 2 this is 32 bytes. For JPEG it goes in as the size of the output buffer and is
    // replaced by the encoder's result; uncompressed frames fill it exactly.
    size_t size = R_PaddedRowBytes(width) * height;
    if (motionJpeg) {
        size = services.EncodeJpegToBuffer(encodeBuffer, size, r_aviMotionJpegQuality->integer, width, height,
                                           captureBuffer, 0);
    } else {
        R_CopyAsBgrRows(pixels, width, R_PaddedRowBytes(width), encodeBuffer);
    }
    services.WriteVideoFrame(encodeBuffer, static_cast<int>(size));
}

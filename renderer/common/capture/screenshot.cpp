/*
 * Takes the screenshot commands and video requests, keeps them, and fulfils them from the finished
 * frame. A command only checks its arguments, fixes the paths and fills in `requests`;
 * R_WritePendingScreenshots later reads the pixels and hands them to the writers. A cube map runs
 * differently: its faces are written one by one through R_WriteCubeMapFace or
 * R_WriteCubeMapFacePicture, and R_FinishCubeMap ends it. The engine learns of levelshots and cube
 * maps through a cvar, which has to be published again when either starts or ends.
 */
#include "renderer/common/capture/screenshot.h"

#include <algorithm>
#include <utility>

#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/capture/level_shot.h"
#include "renderer/common/capture/names.h"
#include "renderer/common/capture/watermark.h"
#include "renderer/common/capture/writers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/registration.h"
#include "renderer/common/world/world.h"

namespace {

struct ShotRequest {
    std::string path;  ///< Empty for the clipboard.
    bool silent;
};

struct CubeMapRequest {
    size_t format;
    CubeMapPaths paths;
    bool silent;
};

/// What the commands have asked for. The end of the next frame that is drawn fulfils it.
struct ScreenshotRequests {
    // One place for each format, so a frame can serve a PNG and a TGA request together, but not
    // two PNG requests.
    std::array<std::optional<ShotRequest>, std::tuple_size_v<decltype(kScreenshotFormats)>> shots;
    std::optional<VideoFrameRequest> videoFrame;
    bool levelshot;
    CubeMapRequest cubeMap;
} requests;

// Keeps the last pose noted, which the side files of ordinary shots use; cube map faces have poses
// of their own.
CameraPose camera = {kVecZero, kIdentityAxis};
/// The ray-traced renderer's form of the command: it cannot capture cube maps, and only its BMP form sends the word
/// "clipboard" to the clipboard; the other formats take it as a file name.
bool rayTracedForm = false;

// Also asked about arguments past the count, so it counts on ArgText giving a text for those.
bool ArgumentIs(int index, const char* word) { return B_SameTextNoCase(services.ArgText(index), word); }

bool AnyShotPending() {
    return std::any_of(requests.shots.begin(), requests.shots.end(), [](const auto& shot) { return shot.has_value(); });
}

/// While it is set, the game keeps its own drawing out of the picture.
void PublishCaptureActive() {
    services.SetCvarForced(kCaptureActiveCvar, requests.levelshot || cubeMapCapture.active ? "1" : "0");
}

size_t FormatOfCommand() {
    for (size_t i = 0; i < kScreenshotFormats.size(); ++i) {
        if (ArgumentIs(0, kScreenshotFormats[i].command)) return i;
    }
    // The plain command matches no entry and so writes the first format, PNG.
    return 0;
}

bool RefusedForCubeMap() {
    if (cubeMapCapture.active) R_Warn("WARNING: a screenshot cubemap capture is already pending.\n");
    return cubeMapCapture.active;
}

void RequestLevelshot() {
    if (services.ArgCount() != 2) return R_Print("usage: %s levelshot\n", services.ArgText(0));
    if (RefusedForCubeMap()) return;
    if (!world) return R_Warn("WARNING: screenshot levelshot requires an active world.\n");
    requests.levelshot = true;
    PublishCaptureActive();
}

void RequestCubeMap(size_t format) {
    if (!world) return R_Warn("WARNING: screenshot cubemap requires an active world.\n");
    if (RefusedForCubeMap()) return;
    // Whatever is pending has to be done first. A levelshot, in contrast, may join pending
    // screenshots.
    if (R_ScreenshotPending() || requests.levelshot) {
        return R_Warn("WARNING: finish the pending screenshot or levelshot before starting a cubemap capture.\n");
    }
    if (display.config.stereo || r_anaglyphMode->integer) {
        return R_Warn("WARNING: screenshot cubemap is unavailable in stereo rendering modes.\n");
    }
    const bool silent = ArgumentIs(2, "silent");
    // In "screenshot cubemap silent sky" the name is argument 3 and four arguments are allowed;
    // without "silent" it is argument 2 and three are allowed.
    const int nameIndex = silent ? 3 : 2;
    if (services.ArgCount() > nameIndex + 1) {
        return R_Print("usage: %s cubemap [silent] [basename]\n", services.ArgText(0));
    }
    const auto paths = R_BuildCubemapNames(kScreenshotFormats[format].extension, services.ArgText(nameIndex));
    if (!paths) return;
    requests.cubeMap = {format, *paths, silent};
    // Comes after all refusals, so a failed command leaves nothing active. The assignment also
    // resets what an earlier capture left in the other fields.
    cubeMapCapture = {.active = true};
    PublishCaptureActive();
}

void RequestShot(size_t format) {
    const char* command = services.ArgText(0);
    if (services.ArgCount() > 2) {
        return R_Print(!rayTracedForm ? "usage: %s [silent|levelshot|cubemap [silent] [basename]|filename]\n"
                                      : "usage: %s [silent|levelshot|filename]\n",
                       command);
    }
    std::optional<ShotRequest>& request = requests.shots[format];
    // A repeated command is dropped without a message. The first file does not exist yet, so a new
    // search could find the same path again.
    if (RefusedForCubeMap() || request) return;
    const bool silent = ArgumentIs(1, "silent"), clipboard = ArgumentIs(1, "clipboard");
    if (clipboard && format == kBmpFormat) {
        request = {"", true};
        return;
    }

    const char* extension = kScreenshotFormats[format].extension;
    // "silent" asks for an automatic name. So does "clipboard" for formats other than BMP, unless
    // the ray-traced form is on, where it is a file name.
    const bool named = services.ArgCount() == 2 && !silent && (!clipboard || rayTracedForm);
    const auto path =
        named ? R_NamedScreenshotPath(services.ArgText(1), extension) : R_NextScreenshotPath(command, extension);
    if (!path) return;
    request = {*path, silent};
    // Sent when the request is accepted, before the file is written. The engine need not supply
    // this function.
    if (services.PostScreenshotEvent) services.PostScreenshotEvent(path->c_str(), path->c_str());
}

Picture ReadAsDisplayed(const PixelRect& area) {
    Picture picture = R_ReadPixels(area);
    R_ApplySoftwareGamma(picture.pixels);
    return picture;
}

void CopyToClipboard(const Picture& picture) {
    const std::vector<uint8_t> file = R_EncodeBmp(picture);
    services.SetClipboardImage(file.data() + kBmpFileHeaderSize, static_cast<int>(file.size() - kBmpFileHeaderSize));
}

void WriteShots() {
    // Empties the requests before any writing, so that each is served once.
    const auto shots = std::exchange(requests.shots, {});
    // Read once for all formats. The watermark comes after gamma, so its own colors are blended in
    // unchanged.
    Picture picture = ReadAsDisplayed({0, 0, display.captureWidth, display.captureHeight});
    R_StampScreenshotWatermark(picture);
    for (size_t format = 0; format < shots.size(); ++format) {
        const std::optional<ShotRequest>& shot = shots[format];
        if (!shot) continue;
        // The empty path is the mark that RequestShot leaves for the clipboard.
        shot->path.empty() ? CopyToClipboard(picture)
                           : R_WriteScreenshot(kScreenshotFormats[format], shot->path, picture, camera, shot->silent);
    }
}

}  // namespace

void R_ScreenshotCommand() {
    if (r_skipBackEnd->integer || r_norefresh->integer) {
        return R_Warn("WARNING: screenshots are unavailable while rendering is disabled.\n");
    }
    const BackendTraits traits = Backend_Traits();
    // A minimized window is accepted if the back end has its post chain active or can capture
    // without one.
    if (services.WindowIsMinimized() && !traits.postChainActive && !traits.capturesMinimizedWithoutChain) {
        return R_Warn("WARNING: unable to take screenshot when minimized because FBO is not available/enabled.\n");
    }
    // Only a warning; the capture goes on.
    if (const char* mode = R_HdrCaptureModeName()) {
        R_Warn("WARNING: r_screenshotCaptureMode %s currently writes SDR sRGB screenshots; HDR export requires a "
               "future explicit capture path.\n",
               mode);
    }
    if (ArgumentIs(1, "levelshot")) return RequestLevelshot();
    if (ArgumentIs(1, "cubemap")) {
        if (!rayTracedForm) return RequestCubeMap(FormatOfCommand());
        return R_Warn("WARNING: screenshot cubemap capture is not yet available with the RTX renderer; no files "
                      "were written.\n");
    }
    RequestShot(FormatOfCommand());
}

void R_UseRayTracedScreenshotCommand(bool used) { rayTracedForm = used; }

void RE_CaptureVideoFrame(int width, int height, uint8_t* captureBuffer, uint8_t* encodeBuffer, bool motionJpeg) {
    // A second call before the frame ends replaces the first. The buffers are kept as pointers, so
    // they must stay valid until the frame has been written.
    if (renderer.registered) requests.videoFrame = {width, height, captureBuffer, encodeBuffer, motionJpeg};
}

bool R_ScreenshotPending() { return AnyShotPending() || requests.videoFrame; }
bool R_LevelshotPending() { return requests.levelshot; }
bool R_AnyCapturePending() { return R_ScreenshotPending() || requests.levelshot || cubeMapCapture.active; }

// Leaves the engine's cvar as it was; R_CancelCaptures publishes it too.
void R_ClearScreenshotRequests() {
    requests = {};
    cubeMapCapture = {};
}

void R_CancelCaptures() {
    R_ClearScreenshotRequests();
    PublishCaptureActive();
}

void R_NoteScreenshotCamera(const CameraPose& pose) { camera = pose; }

void R_WritePendingScreenshots() {
    if (AnyShotPending()) WriteShots();
    if (const auto frame = std::exchange(requests.videoFrame, {})) R_WriteVideoFrame(*frame);
    // The flag is cleared before the cvar is published, which would otherwise still report a
    // capture. It stays published while the levelshot is written.
    if (std::exchange(requests.levelshot, false)) {
        R_WriteLevelshot();
        PublishCaptureActive();
    }
}

void R_WriteCubeMapFace(int face, const PixelRect& area) { R_WriteCubeMapFacePicture(face, R_ReadPixels(area)); }

void R_WriteCubeMapFacePicture(int face, Picture picture) {
    // Set by RequestCubeMap and needed up to the last face, so clearing the requests has to wait
    // for that. Faces get gamma but no watermark.
    const CubeMapRequest& request = requests.cubeMap;
    R_ApplySoftwareGamma(picture.pixels);
    R_WriteScreenshot(kScreenshotFormats[request.format], request.paths[face], picture, cubeMapCapture.views[face],
                      request.silent);
}

void R_FinishCubeMap() {
    cubeMapCapture = {};
    PublishCaptureActive();
}

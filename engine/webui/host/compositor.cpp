/*
 * Keeps the browser's surface at a size that suits the video mode and draws it from a copy held in
 * the shared host state. CL_WebHost_SyncSurfaceSize works out the wanted size and asks the backend
 * for it when the reported one differs. CL_WebHost_CompositeSurface measures the reported surface,
 * gets a buffer of that size, refreshes it if needed and passes it to the renderer. If one of
 * these steps fails, the page is not drawn in that call.
 */
#include <algorithm>
#include <cstdint>

#include "engine/common/cvar/cvar.h"
#include "engine/common/memory/zone.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// The browser's surface: its size for the video mode, and the copy of its pixels that the renderer draws.

using zarn::webui::kWebPixelsRgba;
using zarn::webui::WebBackendCode;
using zarn::webui::WebBackendStatus;
using zarn::webui::WebSurfaceTarget;

namespace {

/// The page is laid out for this many rows, at the screen's aspect.
constexpr int64_t kSurfaceRows = 1080;
// Used while the video size is unknown, giving 1920 by 1080.
constexpr int32_t kFallbackColumns = 1920;
constexpr int64_t kLargestColumns = INT32_MAX;
constexpr uint32_t kBytesPerPixel = 4;
/// Widths from here on have a stride that does not fit 32 bits.
constexpr int32_t kWidestSurface = 0x20000000;

struct SurfaceBytes {
    uint32_t stride = 0;
    uint32_t total = 0;
};

/// False for a size whose rows do not fit 32 bits.
bool MeasureSurface(int32_t width, int32_t height, SurfaceBytes& bytes) {
    if (width < 1 || height < 1 || width >= kWidestSurface) return false;
    const uint64_t stride = static_cast<uint64_t>(width) * kBytesPerPixel;
    const uint64_t total = stride * static_cast<uint64_t>(height);
    // The whole surface must fit 32 bits too, as the buffer's size is kept in a uint32_t. A
    // surface of 1920 by 1080 has a stride of 7680 and a total of 8294400 bytes. On failure the
    // caller's structure is left untouched.
    if (total > UINT32_MAX) return false;
    bytes = {static_cast<uint32_t>(stride), static_cast<uint32_t>(total)};
    return true;
}

bool Drawable() {
    const BrowserView& view = CL_WebHost_State().page.view;
    return CL_WebHost_Enabled() && CL_WebHost_BackendUsable() && view.visible && view.active &&
           CL_WebHost_SurfaceReady() && CL_RendererHasWebImage();
}

/// A copy buffer of the surface's size; false when none could be had.
bool HoldCopyBuffer(int32_t width, int32_t height, uint32_t total) {
    CompositorCopy& copy = CL_WebHost_State().compositor;
    // A matching buffer keeps its pixels and its copiedOnce flag, so an unchanged surface can be
    // drawn from it without another copy.
    if (copy.pixels && copy.width == width && copy.height == height && copy.bytes == total) return true;
    // Releases the old buffer before the zone is asked for its free memory, so that room counts
    // for the new one. It also resets copiedOnce, which forces a fresh buffer to be filled before
    // it is drawn.
    CL_WebHost_ClearCompositeCopy();
    // The zone raises an error when it runs out, from inside the screen's refresh; a surface that it cannot hold is
    // only left undrawn.
    if (total <= Z_AvailableMemory()) copy.pixels.reset(static_cast<uint8_t*>(Z_TagMalloc(total, kZoneGeneral)));
    if (!copy.pixels) {
        CL_WebHost_ReportBackendError(WebBackendCode::kResourceFailed, "WebUI compositor surface allocation failed.");
        return false;
    }
    copy.width = width;
    copy.height = height;
    copy.bytes = total;
    return true;
}

/// Copies the surface when it changed; false when the copy failed and nothing may be drawn.
bool RefreshCopy(const WebBackendStatus& status, const SurfaceBytes& bytes, bool& changed) {
    CompositorCopy& copy = CL_WebHost_State().compositor;
    changed = false;
    // A surface that is not dirty still has to be copied once into a new buffer.
    if (!status.surfaceDirty && copy.copiedOnce) return true;
    if (!CL_WebHost_BackendRunning()) return false;
    WebSurfaceTarget target;
    target.pixels = copy.pixels.get();
    target.capacity = bytes.total;
    target.stride = bytes.stride;
    target.width = copy.width;
    target.height = copy.height;
    target.pixelFormat = kWebPixelsRgba;
    // A failed copy leaves copiedOnce as it was, so a buffer that was never filled is tried again
    // on the next call.
    if (!CL_WebHost_ReportBackendError(CL_WebHost_CopySurface(target))) return false;
    copy.copiedOnce = true;
    changed = true;
    return true;
}

}  // namespace

WebSurfaceExtent CL_WebHost_SurfaceSizeForVideo(int width, int height) {
    int64_t columns = kFallbackColumns;
    if (width > 0 && height > 0) {
        // Adding half the height rounds to the nearest column: 1366 by 768 gives 1475664 / 768,
        // which is 1921. The 64-bit arithmetic keeps the product from overflowing.
        columns = (static_cast<int64_t>(width) * kSurfaceRows + height / 2) / height;
        columns = std::clamp<int64_t>(columns, 1, kLargestColumns);
    }
    const int64_t largest = CL_VideoConfig().maxTextureSize;
    // A texture limit of zero or less counts as no limit.
    if (largest <= 0 || (largest >= columns && largest >= kSurfaceRows)) {
        return {static_cast<int32_t>(columns), static_cast<int32_t>(kSurfaceRows)};
    }
    int64_t w, h;
    // The longer side takes the limit and the other shrinks in proportion. With a limit of 1024,
    // 1920 by 1080 becomes 1024 by 576.
    if (columns < kSurfaceRows) {
        w = columns * largest / kSurfaceRows;
        h = largest;
    } else {
        w = largest;
        h = kSurfaceRows * largest / columns;
    }
    // Division rounds down and could reach 0 for an extreme aspect, so each side is kept at 1 or
    // more.
    return {static_cast<int32_t>(std::max<int64_t>(w, 1)), static_cast<int32_t>(std::max<int64_t>(h, 1))};
}

bool CL_WebHost_SameSize(WebSurfaceExtent a, WebSurfaceExtent b) { return a.width == b.width && a.height == b.height; }

void CL_WebHost_SyncSurfaceSize() {
    HostFrameState& frame = CL_WebHost_State().frame;
    const GlConfig& video = CL_VideoConfig();
    if (!frame.initialized || !CL_WebHost_Enabled() || !CL_WebHost_BackendUsable()) return;
    if (!CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive()) return;
    if (video.videoWidth <= 0 || video.videoHeight <= 0) return;
    const WebSurfaceExtent target = CL_WebHost_SurfaceSizeForVideo(video.videoWidth, video.videoHeight);
    const WebBackendStatus status = CL_WebHost_BackendStatus();
    const bool requested = CL_WebHost_SameSize(target, {frame.lastRequestedWidth, frame.lastRequestedHeight});
    // The surface already fits. Noting the size as requested keeps the record true even if the
    // surface got it by another way.
    if (CL_WebHost_SameSize(target, {status.surfaceWidth, status.surfaceHeight})) {
        frame.lastRequestedWidth = target.width;
        frame.lastRequestedHeight = target.height;
        return;
    }
    // No surface is reported yet and this size has been asked for, so wait instead of asking again
    // on each call.
    if ((status.surfaceWidth <= 0 || status.surfaceHeight <= 0) && requested) return;
    // Only an accepted request is remembered; a refused one is made again on the next call.
    if (CL_WebHost_ReportBackendError(CL_WebHost_ResizeBrowser(target.width, target.height))) {
        frame.lastRequestedWidth = target.width;
        frame.lastRequestedHeight = target.height;
    }
}

WebSurfaceSize CL_WebHost_SurfaceSize() {
    const WebBackendStatus status = CL_WebHost_BackendStatus();
    if (status.surfaceWidth <= 0 || status.surfaceHeight <= 0) return {};
    return {status.surfaceWidth, status.surfaceHeight};
}

void CL_WebHost_ClearCompositeCopy() { CL_WebHost_State().compositor = {}; }

void CL_WebHost_CompositeSurface() {
    // One snapshot serves measuring, buffer and copy, so all three work with the same size.
    const WebBackendStatus status = CL_WebHost_BackendStatus();
    if (!Drawable()) return;
    SurfaceBytes bytes;
    if (!MeasureSurface(status.surfaceWidth, status.surfaceHeight, bytes)) return;
    if (!HoldCopyBuffer(status.surfaceWidth, status.surfaceHeight, bytes.total)) return;
    bool changed = false;
    if (!RefreshCopy(status, bytes, changed)) return;
    const CompositorCopy& copy = CL_WebHost_State().compositor;
    const GlConfig& video = CL_VideoConfig();
    // Covers the whole video area, so a surface of another size is scaled.
    CL_RendererDrawWebImage(0, 0, video.videoWidth, video.videoHeight, copy.width, copy.height, copy.pixels.get(),
                            changed);
}

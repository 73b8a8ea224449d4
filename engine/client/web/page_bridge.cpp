/*
 * Passes pointer positions and notices from the client to the web page. Positions are scaled from
 * the window to the page's surface, and notices are rewritten from info strings as JSON events.
 */
#include "engine/client/web/page_bridge.h"

#include <algorithm>

#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/video/screen_layout.h"
#include "engine/services/json/json_writer.h"
#include "engine/webui/webui.h"

namespace {

constexpr size_t kMaxNoticeBytes = 2 * kMaxBigInfoString;

// Clamps to the window, scales and rounds: 960 in a window 1920 wide becomes 640 on a surface of
// 1280. With either size unknown the position passes unchanged.
int ToSurface(int position, int windowSize, int surfaceSize) {
    if (windowSize <= 0 || surfaceSize <= 0) return position;
    return static_cast<int>(static_cast<double>(std::clamp(position, 0, windowSize - 1)) / windowSize * surfaceSize +
                            0.5);
}

}  // namespace

void CL_WebHost_ForwardPointer(int x, int y) {
    const WebSurfaceSize surface = CL_WebHost_SurfaceSize();
    x = ToSurface(x, clVideo.config.videoWidth, surface.width);
    y = ToSurface(y, clVideo.config.videoHeight, surface.height);
    CL_WebHost_SetCursorPosition(x, y);
    // The cursor position is kept up to date even when the browser takes no input.
    if (CL_WebHost_BrowserInteractive()) CL_WebHost_ForwardMouseMove(x, y);
}

void CL_WebHost_PostCommNotice(const char* type, const char* info) {
    if (!CL_WebHost_PageReady()) return;

    BoundedJsonWriter json(kMaxNoticeBytes);
    json.Append("{");
    json.AppendMember("MSG_TYPE", B_TextOrEmpty(type));
    std::string_view rest = B_TextOrEmpty(info);
    for (InfoPair pair; Info_TakePair(rest, pair);) json.AppendMember(pair.key, pair.value);
    json.Append("}");
    // A notice that is too long is dropped whole, since cut-off JSON could not be parsed.
    if (!json.Overflowed()) CL_WebHost_PublishEvent("web.commNotice", json.Text());
}

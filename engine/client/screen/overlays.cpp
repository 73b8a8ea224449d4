/*
 * Draws the debug graph, the font atlas, the demo recording indicator and the voice overlay on top
 * of the game view. Values for the graph arrive one at a time through SCR_DebugGraph and wait in a
 * ring until a frame draws them. The voice overlay takes its figures from the sound system on each
 * draw and lays out text lines, then meters, from top to bottom. The cvars have to be registered
 * before anything here that reads them is drawn, because their pointers are null until then.
 */
#include "engine/client/screen/overlays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "abi/client/client_state.h"
#include "base/text/format.h"
#include "engine/client/demo/demo.h"
#include "engine/client/input/input_cvars.h"
#include "engine/client/screen/drawing.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/sound/sound.h"

namespace {

constexpr float kTextSize = 8;

struct {
    CvarRecord* timeGraph;
    CvarRecord* debugGraph;
    CvarRecord* graphHeight;
    CvarRecord* graphScale;
    CvarRecord* graphShift;
    CvarRecord* fontAtlas;
} cvars;

constexpr CvarSpec kCvars[] = {
    {&cvars.timeGraph, "timegraph", "0", kCvarCheat},
    {&cvars.debugGraph, "debuggraph", "0", kCvarCheat},
    {&cvars.graphHeight, "graphheight", "32", kCvarCheat},
    {&cvars.graphScale, "graphscale", "1", kCvarCheat},
    {&cvars.graphShift, "graphshift", "0", kCvarCheat},
    {&cvars.fontAtlas, "r_debugFontAtlas", "0", kCvarNotArchived},
};

std::array<float, 1024> graphValues;
// Counts on without being reduced; each use takes it modulo the ring's 1024 slots. Because 1024 is
// a power of two, the sequence stays unbroken even where the counter wraps.
size_t nextGraphValue;

void DrawDebugGraph() {
    const auto height = static_cast<float>(cvars.graphHeight->integer);
    // Also keeps the division by the height below from dividing by zero.
    if (height <= 0) return;
    const ScreenRect window = SCR_WindowRect();
    clRenderer.RE_SetDrawColor(kColorBlack.data());
    SCR_DrawPicture({0, window.height - height, window.width, height}, clVideo.shaders.white);
    CL_ResetDrawColor();

    for (size_t age = 0; static_cast<float>(age) < window.width; ++age) {
        // Age 0 is the newest value. With the counter at 0 the subtraction wraps round to slot
        // 1023, which is still zero. A window wider than 1024 pixels shows the ring's values
        // again.
        const float sample = graphValues[(nextGraphValue - 1 - age) % graphValues.size()];
        const float value =
            sample * static_cast<float>(cvars.graphScale->integer) + static_cast<float>(cvars.graphShift->integer);
        // Wraps the value into the graph's height instead of cutting it off: at height 32, a value
        // of 40 draws 8 pixels and one of -5 draws 27.
        const float column = std::floor(value - height * std::floor(value / height));
        // The newest value is at the right edge, and each column grows upwards from the bottom of
        // the window.
        SCR_DrawPicture({window.width - 1 - static_cast<float>(age), window.height - column, 1, column},
                        clVideo.shaders.white);
    }
}

void DrawFontAtlas() {
    constexpr float kMargin = 16;
    int width = 0, height = 0;
    const ShaderHandle atlas = clRenderer.RE_GetTTFStatus ? clRenderer.RE_GetTTFStatus(&width, &height) : 0;
    if (!atlas || width <= 0 || height <= 0) return;
    const ScreenRect window = SCR_WindowRect();
    const Vec2 size = {static_cast<float>(width), static_cast<float>(height)};
    // The atlas is shrunk to fit between the margins but never enlarged. For 2048 by 2048 in a
    // 1056 by 800 window the choices are 1, 0.5 and 0.375, and the smallest wins.
    const float scale = std::min({1.0f, (window.width - 2 * kMargin) / size.x, (window.height - 2 * kMargin) / size.y});
    // A window no larger than the two margins leaves no room, and the scale would be zero or
    // negative.
    if (scale <= 0) return;
    CL_ResetDrawColor();
    SCR_DrawPicture({kMargin, kMargin, size.x * scale, size.y * scale}, atlas);
}

constexpr ScreenRect kVoicePanel = {12, 74, 328, 14};  ///< Before it grows by its contents.
constexpr Vec2 kVoiceTextOrigin = {20, 80};
constexpr float kVoiceLineHeight = 10;
constexpr float kMeterRowHeight = 12;
constexpr float kMeterBlockHeight = 52;
constexpr float kMeterHeight = 8;

struct MeterColumn {
    float labelX, x, width;
};
// The columns are matched by hand: the left bar ends at 180, before the right label at 190, and
// the right and wide bars both end at 334, inside the panel's edge at 340.
constexpr MeterColumn kLeftMeter = {20, 60, 120};
constexpr MeterColumn kRightMeter = {190, 226, 108};
constexpr MeterColumn kWideMeter = {20, 60, 274};

void DrawVoiceText(float x, float y, const char* text) {
    SCR_DrawSmallString(x, y, kTextSize, text, {0.95f, 0.95f, 0.95f, 1}, true, false);
}

/// Returns the room inside the border.
ScreenRect DrawMeterFrame(const char* label, MeterColumn column, float y) {
    DrawVoiceText(column.labelX, y, label);
    const ScreenRect frame = {column.x, y, column.width, kMeterHeight};
    SCR_FillRect(frame, {0.08f, 0.08f, 0.08f, 0.85f});
    for (const ScreenRect& edge : frame.Edges()) SCR_FillRect(edge, {0.25f, 0.25f, 0.25f, 0.95f});
    // The border takes one unit on each side, so the left meter's 120 by 8 leaves 118 by 6 to
    // fill.
    return {frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2};
}

void SCR_DrawMeter(const char* label, MeterColumn column, float y, float value, const Color& color) {
    ScreenRect fill = DrawMeterFrame(label, column, y);
    // Values outside 0 to 1 show as an empty or a full bar and cannot spill over the frame.
    fill.width *= B_ClampFloat(0, 1, value);
    SCR_FillRect(fill, color);
}

void DrawPanBar(float y, float pan) {
    const ScreenRect bar = DrawMeterFrame("pan", kWideMeter, y);
    const auto mark = [&](float position, float width, const Color& color) {
        // Maps -1 to the left end, 0 to the middle and 1 to the right end. The room is 272 wide
        // from 61, so a pan of 0.5 is centred at 265.
        const float centre = bar.x + (position * 0.5f + 0.5f) * bar.width;
        SCR_FillRect({centre - width / 2, bar.y, width, bar.height}, color);
    };
    // The mark for the middle comes first so that the pan's own mark covers it when the two meet.
    mark(0, 2, {0.55f, 0.55f, 0.55f, 0.95f});
    mark(B_ClampFloat(-1, 1, pan), 4, {0.95f, 0.8f, 0.25f, 0.95f});
}

void DrawVoiceMeters(const VoiceOverlayInfo& info, float y) {
    constexpr float kLowestPitch = 0.85f, kPitchSpan = 0.3f;
    SCR_DrawMeter("dry", kLeftMeter, y, info.dry, {0.4f, 0.78f, 0.95f, 0.95f});
    SCR_DrawMeter("wet", kRightMeter, y, info.wet, {0.35f, 0.9f, 0.55f, 0.95f});
    y += kMeterRowHeight;
    SCR_DrawMeter("occ", kLeftMeter, y, info.occlusion, {0.95f, 0.48f, 0.3f, 0.95f});
    // The meter spans pitches from 0.85 to 1.15, so the normal pitch of 1 fills half of it.
    SCR_DrawMeter("pitch", kRightMeter, y, (info.pitch - kLowestPitch) / kPitchSpan, {0.88f, 0.7f, 0.98f, 0.95f});
    DrawPanBar(y + kMeterRowHeight, info.pan);
}

}  // namespace

void SCR_RegisterOverlayCvars() { Cvar_RegisterAll(kCvars); }

void SCR_DebugGraph(float value) { graphValues[nextGraphValue++ % graphValues.size()] = value; }

void SCR_DrawDebugOverlays() {
    if (cvars.debugGraph->integer || cvars.timeGraph->integer || inputCvars.debugMove->integer) DrawDebugGraph();
    if (cvars.fontAtlas->integer) DrawFontAtlas();
}

void SCR_DrawRecordingIndicator() {
    const DemoRecording& record = clConnection.demo.record;
    // A recording flagged as single-player shows no indicator in any mode.
    if (!clConnection.demo.recording || record.singlePlayer) return;
    const int mode = CL_RecordingIndicatorMode();
    if (mode == kIndicatorDetailed) {
        const char* text = B_FormatTemp("RECORDING %s: %ik", record.name, FS_TellHandle(record.file) / 1024);
        // Centred by assuming that each byte of the text is one text size wide: 20 characters
        // count as 160 units.
        const float x = (kVirtualScreenWidth - static_cast<float>(std::strlen(text)) * kTextSize) / 2;
        SCR_DrawSmallString(x, 420, kTextSize, text, kColorWhite, true, false);
    } else if (mode == kIndicatorCompact) {
        CL_ResetDrawColor();
        SCR_DrawPicture(SCR_AdjustFrom640({1, 470, 11, 11}), clVideo.shaders.recordingIcon);
        SCR_DrawSmallString(9, 477, kTextSize, "REC", kColorWhite, true, false);
    }
}

void SCR_DrawVoiceOverlay() {
    VoiceOverlayInfo info;
    // The struct starts out unset, so its fields may be read only after this call has returned
    // true.
    if (!Snd_VoiceOverlayInfo(info)) return;
    ScreenRect panel = kVoicePanel;
    // The panel has to grow by the same steps as the drawing below: three lines with a selected
    // voice make 14 + 30 + 52 = 96 units.
    panel.height +=
        static_cast<float>(info.lineCount) * kVoiceLineHeight + (info.voiceSelected ? kMeterBlockHeight : 0);
    SCR_FillRect(panel, kColorBlack.WithAlpha(0.62f));

    float y = kVoiceTextOrigin.y;
    for (int line = 0; line < info.lineCount; ++line, y += kVoiceLineHeight)
        DrawVoiceText(kVoiceTextOrigin.x, y, info.lines[line]);
    // The loop has left y one line below the last text, so the meters follow however many lines
    // there were.
    if (info.voiceSelected) DrawVoiceMeters(info, y + 4);
}

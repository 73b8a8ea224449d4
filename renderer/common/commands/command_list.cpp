#include "renderer/common/commands/command_list.h"

#include <emmintrin.h>

#include <bit>
#include <cstdlib>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"

namespace {

enum AnaglyphMode { kAnaglyphOff, kRedCyan, kRedBlue, kRedGreen, kGreenMagenta };

bool skipsThisFrame;

/// Null also while nothing may be queued.
template <typename Command>
Command* Queue() {
    return renderer.registered ? renderCommands.Add<Command>() : nullptr;
}

/// Of every 2D colour, most of which lie in 0..1: those take one conversion of all four channels at once, which gives
/// what the channel-by-channel one gives for them.
ByteColor R_DrawColorBytes(const Color& color) {
    constexpr float kByteScale = 255;
    // Products in this open range truncate to a byte's values, and never to anything else.
    constexpr float kBelowByte = -1, kAboveByte = 256;
    constexpr int kAllChannels = 0xF;
    const __m128 scaled = _mm_mul_ps(_mm_loadu_ps(color.data()), _mm_set1_ps(kByteScale));
    const __m128 inRange =
        _mm_and_ps(_mm_cmpgt_ps(scaled, _mm_set1_ps(kBelowByte)), _mm_cmplt_ps(scaled, _mm_set1_ps(kAboveByte)));
    if (_mm_movemask_ps(inRange) == kAllChannels) {
        const __m128i words = _mm_cvttps_epi32(scaled);
        const __m128i halves = _mm_packs_epi32(words, words);
        return std::bit_cast<ByteColor>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
    }
    // A channel beyond 1 wraps around.
    ByteColor bytes{};
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(B_FloatToInt(color[i] * kByteScale));
    return bytes;
}

void R_SubmitCommandList() {
    const ScopeExit empty([] { renderCommands.Clear(); });
    if (r_skipBackEnd->integer) return;
    const bool minimized = services.WindowIsMinimized();
    if ((skipsThisFrame || minimized) && !R_AnyCapturePending()) return;
    if (minimized && Backend_Traits().refusesCapturesWhileMinimized) return R_CancelCaptures();
    RB_ExecuteCommandList(renderCommands);
}

void RequireOneEye(StereoFrame eye) {
    if (eye != kStereoLeft && eye != kStereoRight) {
        R_Fatal("RE_BeginFrame: Stereo is enabled, but stereoFrame was %i", eye);
    }
}

void RequireNoEye(StereoFrame eye) {
    if (eye != kStereoCenter) R_Fatal("RE_BeginFrame: Stereo is disabled, but stereoFrame was %i", eye);
}

/// The client draws a field for each eye whenever this names a mode, whatever the renderer can do with them.
constexpr const char* kAnaglyphCvarName = "r_anaglyphMode";

/// A back end whose passes clear masks no colours, but the client sends it both eyes all the same: it draws each in
/// full, the second over the first, rather than refuse the frame. The client's own value is asked for, which a
/// module that does not offer the setting still sees.
bool ClientDrawsBothEyes() { return services.GetCvarInteger(kAnaglyphCvarName) != kAnaglyphOff; }

DrawBuffer ChooseDrawBuffer(StereoFrame eye) {
    if (!display.config.stereo) {
        return B_SameTextNoCase(r_drawBuffer->text, "GL_FRONT") ? DrawBuffer::kFront : DrawBuffer::kBack;
    }
    RequireOneEye(eye);
    return eye == kStereoLeft ? DrawBuffer::kBackLeft : DrawBuffer::kBackRight;
}

/// Gives the clear that it queued, if any.
ClearCommand* QueueAnaglyphSetup(StereoFrame eye) {
    const int mode = r_anaglyphMode->integer;
    ClearCommand* clear = nullptr;
    if (mode != kAnaglyphOff) {
        // The channels that the new masks leave alone would keep an old picture for good. The first eye clears
        // them; a clear for the second would wipe out the first.
        if (r_anaglyphMode->modified && eye != kStereoRight && (clear = Queue<ClearCommand>())) {
            clear->frontBuffer = !Backend_Traits().postChainActive;
            clear->resetMask = true;
        }
        RequireOneEye(eye);
        if (eye == kStereoRight) Queue<ClearDepthCommand>();
    } else {
        RequireNoEye(eye);
    }
    return clear;
}

void ApplyChangedSettings() {
    if (!services.CvarGroupChanged(kCvarGroupRenderer)) return;
    const bool gammaChanged = r_gamma->modified;
    const bool outputChanged = Backend_ApplyChangedSettings();
    if (r_textureMode->modified) R_ApplyTextureFilterMode(r_textureMode->text);
    if (gammaChanged || outputChanged) RE_UpdateGammaTables();
    services.ResetCvarGroupChanged(kCvarGroupRenderer, true);
}

}  // namespace

ColorMask R_AnaglyphColorMask(StereoFrame eye, int mode) {
    if (eye == kStereoCenter) return kAllChannels;
    const bool swapped = mode > kGreenMagenta;
    if (swapped) mode -= kGreenMagenta;
    const bool left = (eye == kStereoLeft) != swapped;
    if (mode == kGreenMagenta) return {!left, left, !left, true};
    return {left, !left && mode != kRedBlue, !left && mode != kRedGreen, true};
}

Color R_ClearColor() {
    if (!r_fastsky->integer) return kColorBlack;
    char* end;
    auto rgb = static_cast<uint32_t>(std::strtoull(r_fastSkyColor->text, &end, 0));
    if (end == r_fastSkyColor->text) rgb = static_cast<uint32_t>(r_fastSkyColor->integer);
    return ToColor(ByteColor::FromPacked(rgb << 8)).WithAlpha(1);
}

void R_ClearCommandList() { renderCommands.Clear(); }

void R_FlushRenderCommands() {
    if (renderer.registered) R_SubmitCommandList();
}

void R_QueueDrawView(std::span<const DrawSurface> surfaces) {
    if (!renderCommands.Add<DrawViewCommand>(frontEnd.scene, frontEnd.view, shadowPlan, surfaces) &&
        cubeMapCapture.active) {
        cubeMapCapture.dropped = true;
    }
}

void R_QueueCubeMapFace(int face, const PixelRect& area) {
    if (auto* command = renderCommands.Add<CaptureCommand>()) {
        command->face = face;
        command->area = area;
    } else {
        cubeMapCapture.dropped = true;
    }
}

void R_QueueOcclusionQueries(std::span<const OcclusionQueryRecord> records) {
    if (records.empty()) return;
    if (auto* command = renderCommands.Add<OcclusionQueriesCommand>()) {
        for (const OcclusionQueryRecord& record : records) command->records.push_back(record);
    }
}

void RE_BeginFrame(StereoFrame eye) {
    if (!renderer.registered) return;
    ++renderer.frameCount;
    renderer.frameSceneCount = 0;
    BackEndFrameFlags& frame = backEnd.frame;
    frame.bloomApplied = frame.outputDelivered = frame.outlineDrawn = frame.enemyHighlighted = false;
    backEnd.color2D = kByteColorWhite;
    Backend_BeginFrame();
    frontEnd.scene.stereoFrame = eye;

    const DrawBuffer buffer = ChooseDrawBuffer(eye);
    if (auto* command = Queue<DrawBufferCommand>()) command->buffer = buffer;
    if (Backend_Traits().clearsInRenderPasses) {
        if (!display.config.stereo && !ClientDrawsBothEyes()) RequireNoEye(eye);
        return;
    }

    const bool anaglyph = !display.config.stereo && r_anaglyphMode->integer != kAnaglyphOff;
    ClearCommand* clear = display.config.stereo ? nullptr : QueueAnaglyphSetup(eye);
    if (r_fastsky->integer && eye != kStereoRight && (clear || (clear = Queue<ClearCommand>()))) {
        clear->fullViewport = true;
        clear->resetMask |= anaglyph;
    }
    // After the clear, which may reset the mask.
    if (anaglyph || (!display.config.stereo && r_anaglyphMode->modified)) {
        if (auto* command = Queue<ColorMaskCommand>())
            command->mask = R_AnaglyphColorMask(eye, r_anaglyphMode->integer);
    }
}

void RE_FinishFrame(int* frontEndMilliseconds, int* backEndMilliseconds) {
    if (!Queue<SwapBuffersCommand>()) return;
    R_SubmitCommandList();
    Backend_EndFrame();
    R_ResetFrameLists();

    if (frontEndMilliseconds) *frontEndMilliseconds = renderer.frontEndMilliseconds;
    if (backEndMilliseconds) *backEndMilliseconds = backEnd.milliseconds;
    renderer.frontEndMilliseconds = backEnd.milliseconds = 0;
    skipsThisFrame = false;
    ApplyChangedSettings();
}

void RE_SetDrawColor(const float* color) {
    auto* command = Queue<SetColorCommand>();
    if (!command) return;
    command->color = R_DrawColorBytes(color ? Color::From(color) : kColorWhite);
}

void RE_DrawStretchedPic(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                         ShaderHandle shader) {
    if (auto* command = Queue<DrawPicCommand>()) {
        command->shader = R_GetShaderByHandle(shader);
        command->quad = {{x, y}, {width, height}, {s1, t1}, {s2, t2}};
    }
}

void R_QueueStretchedPic(const Shader& shader, const ScreenQuad& quad) {
    if (auto* command = Queue<DrawPicCommand>()) {
        command->shader = &shader;
        command->quad = quad;
    }
}

void RE_FinishBloom() { Queue<FinishBloomCommand>(); }

void RE_SetMenuBlur(float amount) {
    if (!(amount > 0)) return;
    if (auto* command = Queue<MenuBlurCommand>()) command->amount = B_ClampFloat(0, 1, amount);
}

void RE_SkipBackEndThisFrame() { skipsThisFrame = true; }

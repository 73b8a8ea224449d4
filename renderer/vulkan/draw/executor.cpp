#include <exception>
#include <type_traits>

#include "renderer/common/backend.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/statistics/frame_statistics.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/draw/view_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/post/post_passes.h"

namespace {

/// r_clear: a colour that nothing in a map has.
constexpr float kGapColor[4] = {1.0f, 0.0f, 0.5f, 1.0f};
constexpr int kFirstCapturedFace = 1;
constexpr int kLastCapturedFace = 5;

/// The list's first view, after the choice of draw buffer, is drawn into the screen map.
bool screenMapFirst;

bool FirstViewDrawsScreenMap(const RenderCommandBuffer& commands) {
    bool decided = false, drawsScreenMap = false;
    commands.ForEach([&]<typename Command>(const Command& command) {
        if (decided || std::is_same_v<Command, DrawBufferCommand>) return;
        decided = true;
        if constexpr (std::is_same_v<Command, DrawViewCommand>) drawsScreenMap = command.scene.drawsScreenMap;
    });
    return drawsScreenMap;
}

void ClearAs2D(const float* rgba) {
    backEnd.projection2D = true;
    vk_clear_color_attachment(rgba);
    backEnd.projection2D = false;
}

void NotePass(vk_command_pass pass) { vk_hooks().note_pass(pass); }

void Execute(const SetColorCommand& command) {
    NotePass(vk_command_pass::kInterface2D);
    backEnd.color2D = command.color;
}

void Execute(const DrawPicCommand& command) {
    NotePass(vk_command_pass::kInterface2D);
    // The first picture after a view: the view has its bloom before the 2D clock and matrix take over.
    if (!backEnd.projection2D) {
        RB_EndSurface();
        if (r_bloom->integer) RB_Bloom();
        RB_Begin2D();
    }
    if (tess.indexCount == 0 || tess.shader != &command.shader->Drawn()) {
        RB_EndSurface();
        backEnd.entity = &backEnd.entity2D;
        R_BeginTessSurface(*command.shader, 0);
    }
    R_VboClearStaticBatch();
    RB_AppendQuad(command.quad, backEnd.color2D);
}

void Execute(const DrawViewCommand& command) { RB_DrawViewCommand(command); }

void Execute(const CaptureCommand& command) {
    if (command.face < kFirstCapturedFace || command.face > kLastCapturedFace || cubeMapCapture.dropped) return;
    RB_EndSurface();
    if (vk_capture_cubemap_face(command.face, vk_cubemap_capture_face_size())) return;
    vk_cancel_cubemap_capture();
    R_Warn("WARNING: screenshot cubemap cancelled: Vulkan face %d capture failed.\n", command.face);
}

void Execute(const DrawBufferCommand&) {
    NotePass(vk_command_pass::kDrawBuffer);
    vk_begin_frame(screenMapFirst);
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    vk.cmd->depth_range = vk_depth_range::kNone;
    if (r_clear->integer && vk.clear_by_transfer) ClearAs2D(kGapColor);
}

void Execute(const SwapBuffersCommand&) { RB_ExecuteSwapBuffers(); }

void Execute(const OcclusionQueriesCommand&) {}

void Execute(const FinishBloomCommand&) {
    NotePass(vk_command_pass::kFinishBloom);
    RB_EndSurface();
    if (r_bloom->integer) RB_Bloom();
    if (r_showImages->integer) RB_ShowImageGrid();
    backEnd.frame.sceneFinished = true;
}

void Execute(const MenuBlurCommand& command) {
    RB_EndSurface();
    vk_draw_menu_soft_focus(command.amount);
}

// Colour masks are an OpenGL matter: this back end draws no anaglyphs.
void Execute(const ColorMaskCommand&) { NotePass(vk_command_pass::kInterface2D); }

void Execute(const ClearDepthCommand&) {
    NotePass(vk_command_pass::kClearDepth);
    RB_EndSurface();
    vk_clear_depth_if_written(cg_shadows->integer == kModelShadowsStencil);
}

void Execute(const ClearCommand&) {
    NotePass(vk_command_pass::kClearColor);
    const Color color = R_ClearColor();
    ClearAs2D(color.data());
}

/// An error that unwinds the command list leaves its frame half recorded; the frame is given up on the way out.
class AbandonFrameOnError {
public:
    AbandonFrameOnError() = default;
    AbandonFrameOnError(const AbandonFrameOnError&) = delete;
    AbandonFrameOnError& operator=(const AbandonFrameOnError&) = delete;
    ~AbandonFrameOnError() {
        if (std::uncaught_exceptions() > errorsBefore_) vk_abandon_frame();
    }

private:
    int errorsBefore_ = std::uncaught_exceptions();
};

}  // namespace

void RB_ExecuteCommandList(const RenderCommandBuffer& commands) {
    const AbandonFrameOnError guard;
    vk_note_back_end_start();
    screenMapFirst = FirstViewDrawsScreenMap(commands);
    commands.ForEach([](const auto& command) { Execute(command); });
    RB_EndSurface();
    vk_hooks().note_passes_end(false);
    vk_end_frame();
}

void RB_Begin2D() {
    backEnd.projection2D = true;
    vk_push_transform(nullptr);
    vk.cmd->depth_range = vk_depth_range::kNone;
    backEnd.scene.time = services.MillisecondClock();
    backEnd.scene.seconds = backEnd.scene.time * 0.001;
}

void Backend_BeginFrame() {
    RB_ResetViewFrameFlags();
    vk_reset_post_pass_marks();
}

bool R_CaptureAllowedWhileMinimized() { return vk.fbo || vk.capture_while_minimized; }

/// The frame's end measured the back end's time; the engine reads it with the frame's statistics.
void Backend_EndFrame() {
    backEnd.milliseconds = vk_take_back_end_milliseconds();
    R_ReportFrameStatistics();
}

// r_speeds 7 reads the frame's GPU timestamps back once its fence has been waited for, when the frame slot is next
// begun; at the end of the frame there is nothing to read yet.
void Backend_PrintFrameReport() {}

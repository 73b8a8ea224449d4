#pragma once

#include <array>
#include <cstdint>

class RenderCommandBuffer;

// The draw path's entries that the frame loop and the module's life cycle call.

/// Runs the bloom chain, once a frame.
void RB_Bloom();
/// The list is ended and run, unless the window hides it and nothing is to be captured.
void R_SubmitCommandList();
/// Captures may run while the window is minimized.
bool R_CaptureAllowedWhileMinimized();
/// Copies one face of a running cube-map capture; false when it could not.
bool vk_capture_cubemap_face(int face, uint32_t face_size);
/// The face size of the cube map being captured, 0 when none is running or it was cancelled.
uint32_t vk_cubemap_capture_face_size();
/// Gives up the cube map being captured.
void vk_cancel_cubemap_capture();

struct vk_plan_counters;
/// What the static world buffer's record plan did, for vkinfo; false when there is no plan.
bool R_VboPlanStatistics(vk_plan_counters& statistics);

struct Shader;
/// Whether the shader's surfaces may be kept in the static world buffer: its stages do not change per frame. The
/// first yes marks the shader static.
bool R_VboShaderIsStatic(Shader& shader);

/// The world-buffer plan's counters start again each frame.
void R_VboResetStatistics();
/// Turns the static batch's queued surfaces into its plan.
void R_VboPlanQueuedItems();
/// Records the draws that the static batch's plan holds, with the bindings the stage has set.
void R_VboDrawPlan();
/// The batch no longer draws from the static world buffer.
void R_VboClearStaticBatch();

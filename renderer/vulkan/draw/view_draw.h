#pragma once

#include <span>

#include "renderer/vulkan/draw/effects.h"

struct DrawSurface;
struct DrawViewCommand;

// A view of the scene, from its shadow maps to its post-processing, and the end of the frame.

void RB_DrawViewCommand(const DrawViewCommand& command);
/// Draws a view's sorted surfaces with the passes that go between them; true when it drew the world's cel outline.
bool RB_DrawSortedSurfaceList(std::span<const DrawSurface> surfaces,
                              vk_surface_subset subset = vk_surface_subset::kAll);
/// Ends and submits the frame, writes its captures and presents it.
void RB_ExecuteSwapBuffers();

/// The 2D pixel matrix, the 2D clock and no depth range, for pictures over the views.
void RB_Begin2D();
/// The r_showImages grid over the frame, once a frame.
void RB_ShowImageGrid();
/// Draws the grid.
void RB_ShowImages();
/// The frame's flags of what the views did start again.
void RB_ResetViewFrameFlags();

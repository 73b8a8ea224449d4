#pragma once

#include <span>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/gl/frame/view_state.h"

struct DrawSurface;
struct DrawViewCommand;

void RB_DrawViewCommand(const DrawViewCommand& command);

/// Draws the sorted surfaces of the back end's view, with the passes that belong between them. True when the outline
/// of the world was among those.
bool RB_DrawSurfaceList(std::span<const DrawSurface> surfaces);
/// Draws the view's lights, unless that has been done.
void RB_DrawPerPixelDlights();

/// Whether the frame has a view that can be bloomed, and has not been.
bool RB_BloomIsDue();
void RB_BloomScene();

/// Runs a pass that may draw in 2D, which sets the clock and the matrices, and then returns to the view.
template <typename Pass>
void RB_InterruptView(Pass pass) {
    const int time = backEnd.scene.time;
    const double seconds = backEnd.scene.seconds;
    pass();
    backEnd.scene.time = time;
    backEnd.scene.seconds = seconds;
    RB_ReturnToView();
}

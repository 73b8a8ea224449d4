/*
 * Describes the back end's current view to R_UpdateMotionBlurCamera and passes on the vector that
 * it gives.
 */
#include "renderer/common/commands/view_motion_blur.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"

Vec2 R_UpdateViewMotionBlur(MotionBlurCamera& camera, int width, int height) {
    // The view is whichever one RB_TakeView copied last, so a call made before that would measure
    // the previous view's camera.
    const ViewSetup& view = backEnd.view;
    return R_UpdateMotionBlurCamera(camera, true,
                                    {.strength = r_motionBlurStrength->value,
                                     .time = services.MillisecondClock(),
                                     .origin = view.origin,
                                     .axis = view.axis,
                                     .fovX = view.fovX,
                                     .fovY = view.fovY,
                                     .width = width,
                                     .height = height});
}

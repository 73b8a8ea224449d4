#pragma once

// Which images and passes serve the readers of the scene depth in the ray-traced module. Depth fade, the world
// outline and the liquids read a single-sample copy of it; the fog overlay and the underwater view read the depth
// attachment itself, in passes of their own, through a depth-only view.

/// What the choice depends on: the settings and what the device and the chain fixed at start-up.
struct rtx_depth_inputs {
    /// The off-screen chain is in use.
    bool chain;
    /// The scene has no raster multisampling.
    bool single_sample;
    /// The depth format can be sampled with optimal tiling.
    bool sampleable;
    int liquid;
    bool depth_fade;
    bool cel_world;
    bool global_fog;
    bool underwater;
};

struct rtx_depth_plan {
    /// The copy exists, for depth fade, the world outline and the liquids.
    bool copy;
    /// The depth-only view of the attachment exists.
    bool view;
    /// The fog overlay's own pass and framebuffer exist.
    bool fog_pass;
};

rtx_depth_plan rtx_plan_scene_depth(const rtx_depth_inputs& inputs);

/// What a stage's depth fade writes: its members of the stage block and slot 2, the scene depth's.
enum class rtx_depth_fade_outcome {
    /// The stage cannot fade: neither the members nor the slot change, and both keep what was there.
    kUntouched,
    /// The view cannot: the fade parameters are zeroed, and the slot takes the scene depth when it is ready.
    kViewCannotFade,
    /// The near plane is not in front of the far one: the parameters are zeroed, the slot takes the scene depth.
    kNearPlaneOutOfRange,
    kFades,
};
rtx_depth_fade_outcome rtx_depth_fade_outcome_for(bool stage_can_fade, bool view_can_fade, float near_distance,
                                                  float far_distance);

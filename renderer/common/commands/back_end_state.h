#pragma once

#include "renderer/common/scene/scene_state.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/shadow_plan.h"

/// What has happened so far in the frame that is being drawn.
struct BackEndFrameFlags {
    bool viewDrawn;
    bool bloomApplied;
    bool liquidDrawn;
    bool outputDelivered;
    bool outlineDrawn;
    bool enemyHighlighted;
    bool sceneFinished;  ///< CMD_FINISH_BLOOM has run: what follows is the console.
};

/// For the frame's statistics, which also zero them.
struct BackEndCounters {
    int batches, surfaces, vertices, indexes;
    int indexesOfAllPasses;
    int overdrawPixels;
    int lightBatches, lightVertices, lightIndexes;  ///< Of the per-pixel lights.
    int dlightVertices, dlightIndexes;              ///< Of the projected ones.
    int flareAdds, flareTests, flareRenders;
};

/// What the back end is drawing.
struct BackEndState {
    /// Copies from the view's render command.
    SceneState scene;
    ViewSetup view;
    ShadowPlan shadows;

    /// One of the scene's, or one of the two below.
    SceneEntity* entity;
    SceneEntity worldEntity;
    SceneEntity entity2D;
    ViewOrientation orientation;

    ByteColor color2D;
    bool projection2D;
    bool hyperspace;
    bool skyDrawn;             ///< In this view.
    bool stencilShadowsDrawn;  ///< They wait to be darkened.
    BackEndFrameFlags frame;
    int milliseconds;
    BackEndCounters counters;

    bool DrawsWorldEntity() const { return entity == &worldEntity; }
};

/// Starts from zero at every R_Init.
inline BackEndState backEnd;

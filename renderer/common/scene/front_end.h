#pragma once

#include "renderer/common/scene/scene_state.h"
#include "renderer/common/scene/view.h"

enum CullResult { kCullInside, kCullClipped, kCullOutside, kCullResultCount };

/// How often each of the two tests gave each answer.
struct CullCounters {
    std::array<int, kCullResultCount> sphere;
    std::array<int, kCullResultCount> box;
};

/// For the frame's statistics, which also zero them.
struct FrontEndCounters {
    int leaves;
    CullCounters patches;
    CullCounters models;
    int dlightSurfaces;
    int dlightSurfacesCulled;
    int lightsVisible;
    int lightsCulled;
    int litSurfacesCulled;
};

/// What the front end is working on.
struct FrontEndState {
    SceneState scene;
    ViewSetup view;
    /// Grows with every view, and stamps the surfaces that the view has dealt with.
    int viewCount;

    /// The entity whose surfaces are being queued: its number in the scene, and its space.
    int entityNumber;
    ViewOrientation orientation;

    FrontEndCounters counters;
};
extern FrontEndState frontEnd;

void R_MakeWorldCurrent();
/// Takes a number in the scene.
SceneEntity& R_MakeEntityCurrent(int number);

/// Makes a view the current one, gathers and sorts what it sees, and queues it for the back end.
void R_ProcessView(const ViewSetup& view);

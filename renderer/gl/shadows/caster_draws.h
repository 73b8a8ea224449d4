#pragma once

#include <span>

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/shadow_plan.h"

// The drawing of the casters into the maps of lights, from the back end's current shadow view. Each returns the
// number of surfaces drawn.

/// The world is unloaded: the tessellated world casters that are kept across frames point into it.
void RB_ForgetWorldCasterMeshes();
/// The lights of another view begin: its entities may have moved since the last.
void RB_BeginLightCasterView();
/// A new light's faces begin, looking out of these views: the casters held for the last light are no longer drawn.
void RB_BeginLightCasterFaces(std::span<const ViewSetup, kCubeFaces> faces);
/// The casters in the light's own list, into one of its faces, which is the back end's view. The faces of one light
/// tessellate them once.
int RB_DrawDlightShadowCasters(DynamicLight& light, int face);
/// The casters among the view's surfaces.
int RB_DrawSpotShadowCasters(std::span<const DrawSurface> surfaces, double sceneSeconds);

/// What r_shadowCorrectness records of one face.
struct FaceRecordArgs {
    const DynamicLight& light;
    const DlightShadowRecord* record;
    int face;
    const ShadowAtlasLayout& atlas;
    uint32_t generation;
    const ViewSetup& view;
};
void RB_RecordDlightShadowFace(const FaceRecordArgs& args, bool cached, bool rendered, int surfaces);

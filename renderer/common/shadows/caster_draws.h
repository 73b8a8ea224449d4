#pragma once

#include <span>

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_plan.h"

// The drawing of the casters into the maps of lights, from the back end's current shadow view. Each returns the
// number of surfaces drawn, and leaves the world entity current.

/// The world is unloaded: the tessellated world casters that are kept across frames point into it.
void RB_ForgetWorldCasterMeshes();
/// The lights of another view begin: its entities may have moved since the last.
void RB_BeginLightCasterView();
/// A new light's faces begin, looking out of these views: the casters held for the last light are no longer drawn.
/// Answers the light's casters, which stay until the next light begins.
std::span<const LightCaster> RB_BeginLightCasterFaces(const DynamicLight& light,
                                                      std::span<const ViewSetup, kCubeFaces> faces);
/// The casters in the own list of the light whose faces began last, into one of its faces, which is the back end's
/// view. The faces of one light tessellate them once.
int RB_DrawDlightShadowCasters(int face);
/// The casters among the view's surfaces.
int RB_DrawSpotShadowCasters(std::span<const DrawSurface> surfaces, double sceneSeconds);
/// The sun's casters among the view's surfaces that reach this cascade, into its tile.
int RB_DrawSunShadowCasters(std::span<const DrawSurface> surfaces, const SunCascade& cascade, double sceneSeconds);
/// The view's drawn opaque casters again, cascade by cascade, each batch asking for the cascade's receiver. The
/// caller keeps the view, and restores its entity and transform after.
void RB_DrawSunShadowReceivers(std::span<const DrawSurface> surfaces, const SunShadowPlan& sun, double sceneSeconds);

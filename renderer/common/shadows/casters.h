#pragma once

#include <optional>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/scene/surface.h"

struct BrushModel;
struct Shader;

/// The gathering of one light's shadow casters.
struct ShadowCasterContext {
    DynamicLight& light;
    float range;
    bool overflowed = false;  ///< The frame's lists are full.
};

/// Whether a surface can go into a cube or spot shadow map, which knows neither holes nor moving vertices.
bool R_SurfaceCastsShadow(const Shader& shader, const Surface& surface);
/// Whether an entity's model can.
bool R_IsLightCasterEntity(const refEntity& entity);

/// How far an entity's model reaches in the world: the sphere round its box, placed.
struct CasterReach {
    Vec3 center;
    float radius;
};
/// Takes a box in the entity's own space. None when the placement is not finite: such an entity reaches no light.
std::optional<CasterReach> R_CasterReach(const refEntity& entity, const Bounds& bounds);
bool R_EntityOutsideLight(const ShadowCasterContext& context, const CasterReach& reach);
/// Queues a surface of the current entity if it can cast. False when there is no room for more.
bool R_QueueModelShadowCaster(ShadowCasterContext& context, const Surface& surface, const Shader& shader);
/// The same for all the surfaces of a brush model.
void R_AddBrushModelCasters(const BrushModel& model, ShadowCasterContext& context);

/// Adds the casters to the surface list of each light that the plan has given cube shadows.
void R_CollectShadowCasters();

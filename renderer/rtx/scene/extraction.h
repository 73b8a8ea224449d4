#pragma once

#include <cstdint>
#include <span>

#include "renderer/rtx/scene/builders.h"

struct SceneEntity;
struct ScenePoly;
struct Shader;

// The two extractions: the loaded map's static surfaces, once per map, and the frame's entities, effects and
// polygons, for the dynamic structure.

/// What the dynamic extraction reads of the view being drawn.
struct vk_rt_dynamic_scene {
    std::span<const SceneEntity> entities;
    std::span<const ScenePoly> polygons;
    bool hasPolygonList;
    vk_rt_view view;
    bool portalOrMirror;  ///< A view through a portal or a mirror.
    int32_t sceneFlags;   ///< SceneFlag bits.
};

/// Figures of the last extractions, for the statistics.
struct vk_rt_extraction_stats {
    uint32_t worldTriangles;
    uint32_t worldMaskedTriangles;
    uint32_t dynamicMaskedTriangles;
};

/// Whether an entity is seen in this view: the view weapon only in the player's own view, the player's own body
/// only through portals and mirrors.
bool vk_rt_entity_seen(const refEntity& entity, const vk_rt_dynamic_scene& scene);
/// False when no map is loaded, it has no surfaces, or the geometry could not grow; the geometry is then freed.
bool vk_rt_extract_world(vk_rt_geometry& geometry);
/// An empty result is a success.
bool vk_rt_extract_dynamic(vk_rt_geometry& geometry, const vk_rt_dynamic_scene& scene, float budget_scale);
/// Adds one model entity and counts it as ingested in `ingested`.
bool vk_rt_add_model_entity(vk_rt_geometry& geometry, const SceneEntity& entity, uint32_t& ingested);
/// The number of model entities taken into the dynamic set each frame, at the budget controller's scale (already
/// held between the controller's bounds).
uint32_t vk_rt_instance_budget(float budget_scale);
const vk_rt_extraction_stats& vk_rt_last_extraction_stats();

/// Whether a shader's colour can come from the tracer, so that its surfaces are shaded by rays: defined with the
/// draw path. Surfaces of other shaders stay in the traced world only as occluders.
bool RB_ShaderIsSimpleOpaque(const Shader& shader);

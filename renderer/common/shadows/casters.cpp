#include "renderer/common/shadows/casters.h"

#include <algorithm>
#include <array>

#include <xmmintrin.h>

#include "base/fixed_vector.h"
#include "renderer/common/models/model.h"
#include "renderer/common/scene/entity_surfaces.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/shadows/world_casters.h"
#include "renderer/common/world/world.h"

namespace {

bool R_EntityTransformIsFinite(const refEntity& entity) {
    return IsFinite(entity.origin) && std::ranges::all_of(entity.axis, [](Vec3 v) { return IsFinite(v); });
}

/// How far each corner of a box lies from its centre once `axis` turns and scales it: the length of
/// B_VecFromLocal(corner - centre, axis), worked out four corners at a time with the same products and sums.
std::array<float, kBoxCorners> CornerDistances(const Bounds& bounds, const Axis& axis) {
    const Vec3 center = bounds.Center();
    // A corner's offset from the centre takes each of its values from one of these two.
    const Vec3 low = bounds.mins - center, high = bounds.maxs - center;
    const auto spread = [](Vec3 v) { return std::array{_mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)}; };
    const auto [a, b, c] = std::array{spread(axis[0]), spread(axis[1]), spread(axis[2])};
    // Corners 0 to 3 lie on the low side in z, 4 to 7 on the high side; x and y go through both sides alike.
    const __m128 x = _mm_setr_ps(low.x, high.x, low.x, high.x);
    const __m128 y = _mm_setr_ps(low.y, low.y, high.y, high.y);
    const auto distances = [&](__m128 z) {
        const auto turned = [&](int i) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a[i], x), _mm_mul_ps(b[i], y)), _mm_mul_ps(c[i], z));
        };
        const __m128 tx = turned(0), ty = turned(1), tz = turned(2);
        return _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty)), _mm_mul_ps(tz, tz)));
    };
    std::array<float, kBoxCorners> out;
    _mm_storeu_ps(&out[0], distances(_mm_set1_ps(low.z)));
    _mm_storeu_ps(&out[kBoxCorners / 2], distances(_mm_set1_ps(high.z)));
    return out;
}

bool QueueCaster(ShadowCasterContext& context, const Surface& surface, const Shader& shader, int fogIndex) {
    if (!context.overflowed && R_SurfaceCastsShadow(shader, surface)) {
        context.overflowed = !R_QueueLitSurface(context.light, surface, shader, fogIndex, SurfaceUse::kShadowOnly);
    }
    return !context.overflowed;
}

/// The world's casters are queued in the order of the tree, as the walk that found them met them.
void QueueWorldCasters(ShadowCasterContext& context, int lightIndex) {
    R_MakeWorldCurrent();
    const uint64_t lightBit = uint64_t{1} << lightIndex;
    for (const WorldSurface* surface : R_WorldCastersNear(context.light.origin, context.range, lightBit)) {
        if (!QueueCaster(context, *surface->data, *surface->shader, surface->fogIndex)) return;
    }
}

/// A scene entity that may cast into cube shadows.
struct CasterEntity {
    int number;
    std::optional<CasterReach> reach;  ///< None when its model may reach anywhere.
};
/// Of the view being planned. The entities' reach does not depend on the light.
FixedVector<CasterEntity, MAX_REFENTITIES> casterEntities;

std::optional<Bounds> CasterBox(SceneEntity& entity) {
    const Model& model = R_ModelForHandle(entity.model);
    return model.kind == ModelKind::kBrush ? std::optional(model.brush->bounds) : R_MeshCasterBox(entity);
}

void FindCasterEntities() {
    casterEntities.clear();
    if (!r_drawentities->integer) return;
    for (int number = 0; number < std::ssize(frontEnd.scene.entities); ++number) {
        SceneEntity& entity = frontEnd.scene.entities[number];
        if (!R_IsLightCasterEntity(entity) || !R_EntityTransformIsFinite(entity)) continue;
        const std::optional<Bounds> box = CasterBox(entity);
        if (!box) {
            casterEntities.push_back({number, std::nullopt});
        } else if (const std::optional<CasterReach> reach = R_CasterReach(entity, *box)) {
            casterEntities.push_back({number, reach});
        }
    }
}

void CollectEntityCasters(ShadowCasterContext& context) {
    for (const CasterEntity& caster : casterEntities) {
        if (context.overflowed) return;
        if (caster.reach && R_EntityOutsideLight(context, *caster.reach)) continue;
        R_AddModelSurfaces(R_MakeEntityCurrent(caster.number), &context);
    }
}

/// A shadow map with some casters missing would flicker, so a light gets all of its casters or none.
bool CollectCasters(const DlightShadowRecord& record) {
    DynamicLight& light = frontEnd.view.lights[record.lightIndex];
    const DynamicLight before = light;
    const size_t litBefore = frameData.litSurfaces.Count();

    ShadowCasterContext context = {light, record.range};
    if (r_drawworld->integer) QueueWorldCasters(context, record.lightIndex);
    CollectEntityCasters(context);
    if (!context.overflowed) return true;

    light = before;
    if (light.lastSurface) light.lastSurface->next = nullptr;
    frameData.litSurfaces.Truncate(litBefore);
    return false;
}

}  // namespace

bool R_SurfaceCastsShadow(const Shader& shader, const Surface& surface) {
    const Shader& drawn = shader.Drawn();
    if (drawn.sort != kSortOpaque || drawn.isSky || drawn.polygonOffset || !drawn.deforms.empty()) return false;
    if (drawn.RefusesDlights() || R_ShaderHasAlphaTest(drawn)) return false;
    if (surface.kind == SK_GRID) return !r_nocurves->integer;
    return R_IsWorldGeometry(surface) || surface.kind == SK_MD3 || surface.kind == SK_MDR || surface.kind == SK_IQM;
}

bool R_IsLightCasterEntity(const refEntity& entity) {
    return entity.reType == kRefModel &&
           !(entity.renderfx & (kRenderOwnViewOnly | kRenderDepthHack | kRenderNoShadow)) &&
           R_ModelForHandle(entity.model).kind != ModelKind::kBad;
}

std::optional<CasterReach> R_CasterReach(const refEntity& entity, const Bounds& bounds) {
    const Vec3 center = entity.origin + B_VecFromLocal(bounds.Center(), entity.axis);
    float radius = 0;
    for (const float distance : CornerDistances(bounds, entity.axis)) radius = std::max(radius, distance);
    if (!IsFinite(center) || !B_IsFinite(radius)) return std::nullopt;
    return CasterReach{center, radius};
}

bool R_EntityOutsideLight(const ShadowCasterContext& context, const CasterReach& reach) {
    return !(context.range > 0 && Distance(context.light.origin, reach.center) <= reach.radius + context.range);
}

bool R_QueueModelShadowCaster(ShadowCasterContext& context, const Surface& surface, const Shader& shader) {
    return QueueCaster(context, surface, shader, 0);
}

void R_AddBrushModelCasters(const BrushModel& model, ShadowCasterContext& context) {
    for (const WorldSurface& surface : model.surfaces) {
        if (!R_QueueModelShadowCaster(context, *surface.data, *surface.shader)) return;
    }
}

void R_CollectShadowCasters() {
    CubeShadowPlan& plan = shadowPlan.cubes;
    if (plan.records.empty()) return;
    const int entityNumber = frontEnd.entityNumber;
    const ViewOrientation orientation = frontEnd.orientation;
    FindCasterEntities();
    size_t complete = 0;
    while (complete < plan.records.size() && CollectCasters(plan.records[complete])) ++complete;
    for (; plan.records.size() > complete; ++plan.counters.overflowed) plan.records.pop_back();
    frontEnd.entityNumber = entityNumber;
    frontEnd.orientation = orientation;
}

// From an entity with a mesh model to draw surfaces.

#include <algorithm>
#include <bit>
#include <optional>

#include "renderer/common/engine/services.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/mdr.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/scene/culling.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/casters.h"
#include "renderer/common/world/world.h"

namespace {

using Frames = std::span<const MeshFrame>;

// Caps r_lodscale where the level of detail is picked. At the cap, an entity that covers 0.05 of
// half the view's height already has a coarseness of 1 - 20 * 0.05 = 0, the most detailed level.
constexpr float kMaxLodScale = 20;
/// As many as a mask of the view's lights holds.
constexpr size_t kMaxEntityLights = 64;
// Each light takes one bit of ViewQueue's uint64_t mask, so a higher light limit needs a wider
// mask.
static_assert(kMaxDynamicLights <= kMaxEntityLights);
/// Half the side of the box that finds the fog for a model without bounds.
constexpr float kUnboundedReach = 8;

// Makes both frame numbers valid indexes, which the culling and the level choice then use
// unchecked. The count must not be 0 when the entity asks for wrapping, as it is the divisor.
void ValidateFrames(refEntity& entity, int frameCount, const char* caller) {
    if (entity.renderfx & kRenderWrapFrames) {
        // The remainder keeps the sign: of 10 frames, 12 becomes 2, but -3 stays -3 and falls to
        // the range check below.
        entity.frame %= frameCount;
        entity.oldFrame %= frameCount;
    }
    if (B_InRange(entity.frame, frameCount) && B_InRange(entity.oldFrame, frameCount)) return;
    R_DeveloperPrint("%s: no such frame %d to %d for '%s'\n", caller, entity.oldFrame, entity.frame,
                     R_ModelForHandle(entity.model).name);
    // One bad number resets both, so the pose is plain frame 0 with nothing to blend.
    entity.frame = entity.oldFrame = 0;
}

/// The share of half the view's height that a radius covers; 0 behind the eye.
float ProjectedSize(float radius, Vec3 origin) {
    const ViewSetup& view = frontEnd.view;
    const float distance = Dot(origin - view.origin, view.axis[kAxisForward]);
    // Leaves before the projection, which is only meaningful for a point in front of the eye.
    if (distance <= 0) return 0;
    // Places the radius upright on the view's axis at the entity's depth, so only the depth counts
    // and not how far to the side the entity stands.
    const Vec4 clip = view.projection * Vec4{0, radius, -distance, 1};
    return std::min(clip.y / clip.w, 1.0f);
}

// Expects entity.frame to be valid already, since it indexes the frames without a check.
int R_SelectModelLod(const refEntity& entity, Frames frames, int lodCount) {
    if (lodCount < 2) return 0;
    const Bounds& bounds = frames[entity.frame].bounds;
    const float size = ProjectedSize(B_BoundsRadius(bounds.mins, bounds.maxs), entity.origin);
    // With a scale of 4, a size of 0.125 gives 1 - 0.5 = 0.5, which of two levels picks level 1. A
    // size of 0, behind the eye, gives the most detailed level and not the coarsest.
    const float coarseness = size != 0 ? 1 - std::min(r_lodscale->value, kMaxLodScale) * size : 0;
    // The clamp is needed at both ends: a large size makes the coarseness negative, and a scale of
    // 0 makes the product equal to lodCount, one past the last level.
    const int64_t lod = std::clamp(B_FloatToInt(coarseness * static_cast<float>(lodCount)), 0, lodCount - 1);
    // The bias is added in 64 bits, so an extreme setting cannot overflow before the second clamp.
    return static_cast<int>(std::clamp<int64_t>(lod + r_lodbias->integer, 0, lodCount - 1));
}

// Tests the sphere of each frame that the pose blends. Only when both agree does the result stand;
// one inside and one outside counts as clipped, because the blend may lie anywhere between.
CullResult CullBySpheres(const refEntity& entity, Frames frames) {
    const auto cull = [&](int frame) { return R_CullEntitySphere(frames[frame].center, frames[frame].radius); };
    CullResult result = cull(entity.frame);
    if (entity.oldFrame != entity.frame && cull(entity.oldFrame) != result) result = kCullClipped;
    ++frontEnd.counters.models.sphere[result];
    return result;
}

CullResult CullByBox(const refEntity& entity, Frames frames) {
    // A model without frames has nothing to test, so it counts as clipped and is still drawn.
    const CullResult result = frames.empty() ? kCullClipped : R_CullEntityBox(R_MeshFrameBox(frames, entity));
    ++frontEnd.counters.models.box[result];
    return result;
}

// The spheres settle the clear cases, and the box is only worked out for those left clipped.
// Scaled axes skip the spheres and go straight to the box.
CullResult CullBySpheresThenBox(const refEntity& entity, Frames frames) {
    const CullResult bySpheres = entity.axesScaled ? kCullClipped : CullBySpheres(entity, frames);
    return bySpheres != kCullClipped ? bySpheres : CullByBox(entity, frames);
}

const Shader& ShaderFromSkin(const Skin& skin, const MeshSurface& surface, bool report) {
    const Shader* shader = skin.ShaderFor(surface.name);
    // The order of the tests matters: with report set, the second branch is reached only when the
    // shader is not null, so it can read isDefault.
    if (report && !shader) {
        R_DeveloperPrint("WARNING: no shader for surface %s in skin %s\n", surface.name, skin.name);
    } else if (report && shader->isDefault) {
        R_DeveloperPrint("WARNING: shader %s in skin %s not found\n", shader->name, skin.name);
    }
    return shader ? *shader : *builtinShaders.missing;
}

// The entity's own shader wins over its skin, and the skin over the surface's shaders. A skin that
// lacks the surface gives the missing shader and does not fall back to the surface's own.
const Shader& ChooseShader(const refEntity& entity, const MeshSurface& surface, bool reportSkinFaults) {
    if (entity.customShader) return *R_GetShaderByHandle(entity.customShader);
    if (R_IsCustomSkin(entity.customSkin)) {
        return ShaderFromSkin(R_SkinForHandle(entity.customSkin), surface, reportSkinFaults);
    }
    if (surface.shaders.empty()) return *builtinShaders.missing;
    // The unsigned cast keeps a negative number from giving a negative index. With three shaders,
    // skin 4 picks 1, and -1 becomes 4294967295 and picks 0. The check above keeps the divisor
    // from being 0.
    return *surface.shaders[static_cast<uint32_t>(entity.skinNumber) % surface.shaders.size()];
}

/// Lights an entity that the view sees, and queues its surfaces with their shadows.
class ViewQueue {
public:
    /// Without frames the model may be anywhere.
    ViewQueue(SceneEntity& entity, Frames frames)
        : entity_(entity),
          ownBody_((entity.renderfx & kRenderMirrorsOnly) && !frontEnd.view.IsThroughPortal()),
          fog_(FogOf(entity, frames)) {
        // An own body is not drawn in this view, so it is lit only when the shadow setting is
        // above blob.
        if (!ownBody_ || cg_shadows->integer > kModelShadowsBlob) R_LightSceneEntity(frontEnd.scene, entity);
        // Add returns before it reads the mask for an own body, so no lights are gathered for one.
        if (!ownBody_ && R_ViewDlightMode() >= kDlightsPerPixelOnModels) CollectLights(frames);
    }

    void Add(const MeshSurface& surface) {
        const Shader& shader = ChooseShader(entity_, surface, surface.kind == SK_MD3);
        // Shadows come before the return for an own body, which would otherwise lose them. Only
        // surfaces with an opaque shader get any.
        if (shader.sort == kSortOpaque) AddShadows(surface, shader);
        if (ownBody_) return;
        R_QueueDrawSurface(surface, shader, fog_, false);
        if (!shader.HasDlightStage()) return;
        // Visits the set bits from the lowest up, clearing one each time: a mask of binary 10100
        // queues lights 2 and 4.
        for (uint64_t rest = lights_; rest; rest &= rest - 1) {
            R_QueueLitSurface(frontEnd.view.lights[std::countr_zero(rest)], surface, shader, fog_);
        }
    }

private:
    static int FogOf(const refEntity& entity, Frames frames) {
        // The sphere around that box: half a side of 8 gives a radius of 8 * sqrt(3), about 13.9.
        if (frames.empty()) return R_FogForSphere(entity.origin, Length(Splat(kUnboundedReach)));
        const MeshFrame& frame = frames[R_NearestFrame(entity.frame, frames.size())];
        return R_FogForSphere(entity.origin + frame.center, frame.radius);
    }

    // Sets a bit for each light that may reach the entity. Without a box nothing can be ruled out,
    // so all the lights considered are kept.
    void CollectLights(Frames frames) {
        const std::optional<Bounds> box =
            frames.empty() ? std::nullopt : std::optional(R_MeshFrameBox(frames, entity_));
        // The same for every light.
        const std::optional<EntitySphere> sphere = box ? std::optional(R_EntitySphere(entity_, *box)) : std::nullopt;
        // Holds i below 64, as a shift by 64 or more is undefined.
        const std::span<DynamicLight> lights =
            frontEnd.view.lights.first(std::min(frontEnd.view.lights.size(), kMaxEntityLights));
        for (size_t i = 0; i < lights.size(); ++i) {
            DynamicLight& light = lights[i];
            // The sphere test comes first, so a light that misses is dropped without being brought
            // into entity space.
            if (sphere && R_DlightMissesEntity(light, *sphere)) continue;
            // Must precede the box test, because the box is in the entity's space.
            R_DlightsToEntitySpace({&light, 1}, frontEnd.orientation);
            if (!box || !R_LightOutsideBox(light, *box)) lights_ |= uint64_t{1} << i;
        }
    }

    void AddShadows(const MeshSurface& surface, const Shader& shader) const {
        const bool casts = !(entity_.renderfx & (kRenderDepthHack | kRenderNoShadow));
        // An entity in fog gets neither stencil nor projected shadows; the shadow-only surface
        // below does not depend on this mode.
        const int mode = fog_ == 0 ? cg_shadows->integer : kModelShadowsOff;
        if (mode == kModelShadowsStencil && casts && !ownBody_) {
            R_QueueDrawSurface(surface, *builtinShaders.stencilShadow, 0, false);
        }
        // Asks for the shadow plane flag alone, so it ignores casts and also serves an own body.
        if (mode == kModelShadowsProjected && (entity_.renderfx & kRenderShadowPlane)) {
            R_QueueDrawSurface(surface, *builtinShaders.projectionShadow, 0, false);
        }
        if (ownBody_ && casts) R_QueueDrawSurface(surface, shader, fog_, false, SurfaceUse::kShadowOnly);
    }

    const SceneEntity& entity_;
    bool ownBody_;  ///< The player's own, which this view sees only by its shadow.
    int fog_;
    /// The view's lights that reach the entity, by their place among them: a mask, where a list of them would be
    /// cleared for every entity of every view.
    uint64_t lights_ = 0;
};

template <typename Mesh>
void QueueForView(SceneEntity& entity, Frames frames, std::span<Mesh> surfaces) {
    // One queue serves all the surfaces, so the lighting, the fog and the choice of lights are
    // worked out once for each entity.
    ViewQueue queue(entity, frames);
    for (const Mesh& surface : surfaces) queue.Add(surface);
}

template <typename Mesh>
void QueueCasters(const refEntity& entity, std::span<Mesh> surfaces, ShadowCasterContext& casters) {
    for (const Mesh& surface : surfaces) {
        // The first refusal ends the loop and leaves out the remaining surfaces. Skin faults are
        // not reported from here.
        if (!R_QueueModelShadowCaster(casters, surface, ChooseShader(entity, surface, false))) return;
    }
}

/// The frames of a mesh model, with the entity's frame numbers made valid for them.
Frames ValidatedFrames(SceneEntity& entity, const Model& model) {
    switch (model.kind) {
        case ModelKind::kMd3: {
            const Frames frames = model.md3[0]->frames;
            ValidateFrames(entity, static_cast<int>(frames.size()), "R_AddMD3Surfaces");
            return frames;
        }
        case ModelKind::kMdr:
            ValidateFrames(entity, static_cast<int>(model.mdr->frames.size()), "R_MDRAddAnimSurfaces");
            return model.mdr->frames;
        case ModelKind::kIqm:
            if (model.iqm->frameCount > 0) {
                ValidateFrames(entity, model.iqm->frameCount, "R_AddIQMSurfaces");
            } else {
                // With no frames there is no count to wrap by, so the numbers are set without
                // ValidateFrames.
                entity.frame = entity.oldFrame = 0;
            }
            return model.iqm->extents;
        // Callers take empty frames to mean a model without a box.
        default: return {};
    }
}

}  // namespace

// Mends the frame number in a copy, so the caller's entity stays as it was. oldFrame is left alone
// because the level choice does not read it.
int R_SelectModelLod(const refEntity& entity) {
    const Model& model = R_ModelForHandle(entity.model);
    if (model.kind != ModelKind::kMd3) return 0;
    const Frames frames = model.md3[0]->frames;
    refEntity valid = entity;
    if (!B_InRange(valid.frame, static_cast<int>(frames.size()))) valid.frame = 0;
    return R_SelectModelLod(valid, frames, model.lodCount);
}

void R_AddMD3Surfaces(SceneEntity& entity, ShadowCasterContext* casters) {
    const Model& model = R_ModelForHandle(entity.model);
    const Frames frames = ValidatedFrames(entity, model);
    // Casters use the most detailed level and skip the view's culling, since a model outside the
    // view can still throw a shadow into it.
    if (casters) return QueueCasters(entity, model.md3[0]->surfaces, *casters);
    if (CullBySpheresThenBox(entity, frames) == kCullOutside) return;
    QueueForView(entity, frames, model.md3[R_SelectModelLod(entity, frames, model.lodCount)]->surfaces);
}

void R_MDRAddAnimSurfaces(SceneEntity& entity, ShadowCasterContext* casters) {
    const Model& model = R_ModelForHandle(entity.model);
    const MdrData& data = *model.mdr;
    const Frames frames = ValidatedFrames(entity, model);
    // Both paths below index the levels, so a model with none has to leave here.
    if (data.lods.empty()) return;
    if (casters) return QueueCasters(entity, data.lods[0], *casters);
    if (CullBySpheresThenBox(entity, frames) == kCullOutside) return;
    QueueForView(entity, frames, data.lods[R_SelectModelLod(entity, frames, model.lodCount)]);
}

void R_AddIQMSurfaces(SceneEntity& entity, ShadowCasterContext* casters) {
    const Model& model = R_ModelForHandle(entity.model);
    const Frames frames = ValidatedFrames(entity, model);
    if (casters) return QueueCasters(entity, model.iqm->surfaces, *casters);
    // Has a box test only, with no spheres before it, and no choice of level.
    if (CullByBox(entity, frames) != kCullOutside) QueueForView(entity, frames, model.iqm->surfaces);
}

// Writes the mended frame numbers back into the entity, so the box and a later pose use the same
// frames.
std::optional<Bounds> R_MeshCasterBox(SceneEntity& entity) {
    const Frames frames = ValidatedFrames(entity, R_ModelForHandle(entity.model));
    if (frames.empty()) return std::nullopt;
    return R_MeshFrameBox(frames, entity);
}

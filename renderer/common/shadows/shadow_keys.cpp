/*
 * Decides which surfaces cast shadows and condenses what a shadow map is drawn from into a hash,
 * so that an unchanged map can be recognised. The sun, spot and dynamic light keys share WordHash,
 * the caster tests and some of the helpers that feed it. An empty result means there is no key:
 * nothing is planned, or a caster is of a kind the hash doesn't capture. CasterBoundsCache
 * remembers surface bounds while one light is handled, and the contract functions record the atlas
 * size in the plan.
 */
#include "renderer/common/shadows/shadow_keys.h"

#include <algorithm>
#include <cmath>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shadows/casters.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/world/world_surface.h"

ShadowCaches shadowCaches;

namespace {

constexpr float kMaxDepthBias = 64;
constexpr float kMaxSlopeBias = 8;
constexpr float kMaxNormalBias = 8;

// Null stands both for the world and for a number outside the scene, so a caller that treats them
// differently must compare with kWorldEntityNumber itself.
const SceneEntity* EntityOf(int entityNumber) {
    if (entityNumber == kWorldEntityNumber || !B_InRange(entityNumber, std::ssize(backEnd.scene.entities))) {
        return nullptr;
    }
    return &backEnd.scene.entities[entityNumber];
}

bool ShaderCastsForSun(const Shader& shader) {
    if (shader.sort != kSortOpaque || shader.isSky || shader.polygonOffset || shader.RefusesDlights()) return false;
    return !r_shadowCorrectness->integer || !R_ShaderHasAlphaTest(shader);
}

// Covers the model, both frames with their blend, and the origin and axes, so an animated or moved
// entity changes the hash.
void AddEntityPlacement(WordHash& hash, const refEntity& entity) {
    hash.Add(entity.model);
    hash.Add(entity.frame);
    hash.Add(entity.oldFrame);
    hash.Add(entity.backLerp);
    for (int component = 0; component < 3; ++component) {
        hash.Add(entity.origin[component]);
        for (const Vec3& axis : entity.axis) hash.Add(axis[component]);
    }
}

void AddCascade(WordHash& hash, const SunCascade& cascade) {
    const float texel = cascade.texelSize;
    // Depth along the light is hashed in whole texels, so a drift within one texel keeps the key:
    // with a texel of 2, 101 and 101.5 both give 50. A texel of zero leaves the value as it is
    // instead of dividing by it.
    const auto inTexels = [texel](float value) { return texel > 0 ? std::floor(value / texel) : value; };
    hash.Add(inTexels(cascade.bounds.mins.x));
    hash.Add(inTexels(cascade.bounds.maxs.x));
    for (int axis = 1; axis < 3; ++axis) {
        hash.Add(cascade.bounds.mins[axis]);
        hash.Add(cascade.bounds.maxs[axis]);
    }
    for (int component = 0; component < 3; ++component) {
        for (const Vec3& axis : cascade.axis) hash.Add(axis[component]);
    }
}

/// What a light's maps depend on besides their casters.
void AddLightSettings(WordHash& hash) {
    const CasterBiases biases = R_LightCasterBiases();
    hash.Add(biases.depth);
    hash.Add(biases.slope);
    hash.Add(biases.normal);
    hash.Add(r_nocull->integer);
    hash.Add(r_lodCurveError->value);
}

/// False when an entity casts.
bool AddWorldCaster(WordHash& hash, const DrawSurface& entry, const SortKeyFields& fields) {
    if (fields.entityNumber != kWorldEntityNumber) return false;
    hash.Add(entry.key);
    hash.Add(static_cast<int>(fields.shader->Drawn().cullType));
    hash.Add(entry.surface);
    return true;
}

bool AnEntityCasts(std::span<const LightCaster> casters) {
    return std::ranges::any_of(
        casters, [](const LightCaster& caster) { return caster.fields.entityNumber != kWorldEntityNumber; });
}

}  // namespace

void WordHash::Add(const void* pointer) {
    const auto value = static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
    // The address is hashed in two halves, low one first. What it points to plays no part, so the
    // key tells surfaces apart by identity.
    Add(static_cast<uint32_t>(value));
    Add(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

void WordHash::AddBytes(std::string_view text) {
    // Going through uint8_t keeps bytes above 127 from being sign-extended where char is signed.
    for (const char c : text) Add(static_cast<uint32_t>(static_cast<uint8_t>(c)));
}

bool R_IsSunCasterEntity(const refEntity& entity) {
    return entity.reType == kRefModel && !(entity.renderfx & (kRenderDepthHack | kRenderNoShadow)) &&
           R_ModelForHandle(entity.model).kind != ModelKind::kBad;
}

bool R_IsShadowCasterSurface(const Surface& surface, CasterPass pass) {
    // r_nocurves takes curved surfaces out of the light pass but not out of the sun pass.
    if (surface.kind == SK_GRID) return pass == CasterPass::kSun || !r_nocurves->integer;
    return R_IsWorldGeometry(surface) || surface.kind == SK_MD3 || surface.kind == SK_MDR || surface.kind == SK_IQM;
}

bool R_IsShadowCaster(const DrawSurface& entry, CasterPass pass) {
    return R_IsShadowCaster(entry, R_UnpackSortKey(entry.key), pass);
}

bool R_IsShadowCaster(const DrawSurface& entry, const SortKeyFields& fields, CasterPass pass) {
    if (!entry.surface) return false;
    // EntityOf gives null for the world too, so the second branch turns away just the numbers that
    // match no entity in the scene.
    if (const SceneEntity* entity = EntityOf(fields.entityNumber)) {
        if (pass == CasterPass::kSun ? !R_IsSunCasterEntity(*entity) : !R_IsLightCasterEntity(*entity)) return false;
    } else if (fields.entityNumber != kWorldEntityNumber) {
        return false;
    }
    if (pass == CasterPass::kLight) return R_SurfaceCastsShadow(*fields.shader, *entry.surface);
    return ShaderCastsForSun(*fields.shader) && R_IsShadowCasterSurface(*entry.surface, pass);
}

int R_CountSunShadowCasters(std::span<const DrawSurface> surfaces) {
    return static_cast<int>(std::ranges::count_if(
        surfaces, [](const DrawSurface& entry) { return R_IsShadowCaster(entry, CasterPass::kSun); }));
}

// Empty when the bounds can't be told: a face without vertices, or a model surface that has no
// entity or whose bounds R_ModelSurfaceBounds fails to supply.
std::optional<Bounds> R_GetSurfaceBounds(const Surface& surface, const refEntity* entity) {
    if (surface.kind == SK_FACE && surface.As<PlanarSurface>().vertices.empty()) return std::nullopt;
    if (R_IsWorldGeometry(surface)) return surface.As<WorldGeometry>().bounds;
    Bounds bounds;
    if (entity && R_ModelSurfaceBounds(surface, *entity, bounds)) return bounds;
    return std::nullopt;
}

bool R_SurfaceOutsideSunCascade(const Surface& surface, const refEntity* entity, const ViewOrientation& orientation,
                                const SunCascade& cascade) {
    if (r_nocull->integer) return false;
    const std::optional<Bounds> bounds = R_GetSurfaceBounds(surface, entity);
    // A surface with unknown bounds counts as inside, so it is kept rather than culled.
    return bounds && R_CullSunCaster(*bounds, orientation, cascade);
}

CasterBiases R_LightCasterBiases() {
    // Each setting is held between 0 and its limit, so a depth bias of 100 becomes 64 and -1
    // becomes 0. The clamped values are the ones hashed, so changes beyond a limit keep the keys.
    return {B_ClampFloat(0, kMaxDepthBias, r_dlightShadowCasterDepthBias->value),
            B_ClampFloat(0, kMaxSlopeBias, r_dlightShadowCasterSlopeBias->value),
            B_ClampFloat(0, kMaxNormalBias, r_dlightShadowCasterNormalBias->value)};
}

std::optional<uint32_t> R_HashSunShadowCasters(const SunShadowPlan& plan, std::span<const DrawSurface> surfaces) {
    if (!plan.Active()) return std::nullopt;
    WordHash hash;
    hash.Add(static_cast<int>(plan.cascades.size()));
    hash.Add(static_cast<int>(plan.filter));
    hash.Add(plan.casterDepthBias);
    hash.Add(plan.casterSlopeBias);
    hash.Add(plan.casterNormalBias);
    for (const SunCascade& cascade : plan.cascades) AddCascade(hash, cascade);
    for (const DrawSurface& entry : surfaces) {
        const SortKeyFields fields = R_UnpackSortKey(entry.key);
        if (!R_IsShadowCaster(entry, fields, CasterPass::kSun)) continue;
        // A deform moves vertices when the surface is drawn, which neither the sort key nor the
        // pointer reveals, so there is no hash for the whole plan.
        if (!fields.shader->Drawn().deforms.empty()) return std::nullopt;
        hash.Add(entry.key);
        hash.Add(entry.surface);
        hash.Add(fields.entityNumber);
        // Unlike the light keys, the sun's allows entities and hashes where they stand.
        if (const SceneEntity* entity = EntityOf(fields.entityNumber)) AddEntityPlacement(hash, *entity);
    }
    return hash.Hash32();
}

std::optional<uint32_t> R_HashSpotShadowCasters(const SpotShadowPlan& plan, int atlasHeight,
                                                std::span<const DrawSurface> surfaces) {
    if (plan.records.empty()) return std::nullopt;
    WordHash hash;
    hash.Add(static_cast<int>(plan.records.size()));
    hash.Add(atlasHeight);
    AddLightSettings(hash);
    for (const SpotShadowRecord& record : plan.records) {
        hash.Add(static_cast<int>(record.source.kind));
        hash.Add(record.source.index);
        hash.Add(record.tile.x);
        hash.Add(record.tile.y);
        hash.Add(record.tile.width);
        hash.Add(record.range);
        hash.Add(record.outerAngle);
        for (int component = 0; component < 3; ++component) {
            hash.Add(record.origin[component]);
            hash.Add(record.direction[component]);
        }
    }
    for (const DrawSurface& entry : surfaces) {
        const SortKeyFields fields = R_UnpackSortKey(entry.key);
        // AddWorldCaster does its hashing inside the condition, and runs just for surfaces that
        // cast. One entity among them voids the key for all the spots.
        if (R_IsShadowCaster(entry, fields, CasterPass::kLight) && !AddWorldCaster(hash, entry, fields)) {
            return std::nullopt;
        }
    }
    return hash.Hash32();
}

void R_FindLightCasters(const DynamicLight& light, std::vector<LightCaster>& out) {
    out.clear();
    int index = 0;
    // The index counts skipped entries too, so it gives the place in the light's own list: if the
    // second entry is the first to qualify, it gets index 1.
    for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next, ++index) {
        if (entry->use != SurfaceUse::kShadowOnly) continue;
        const SortKeyFields fields = R_UnpackSortKey(entry->key);
        if (R_IsShadowCaster(*entry, fields, CasterPass::kLight)) out.push_back({entry, index, fields});
    }
}

std::optional<uint64_t> R_DlightShadowCacheKey(const DynamicLight& light, const DlightShadowRecord& record,
                                               std::string_view worldBaseName, std::span<const LightCaster> casters) {
    // An entity among the casters leaves the light without a key, so it is looked for before anything is hashed.
    if (light.linear || record.tileSize <= 0 || record.firstTile < 0 || AnEntityCasts(casters)) return std::nullopt;
    WordHash hash;
    hash.Add(light.origin);
    hash.Add(record.range);
    hash.Add(record.tileSize);
    AddLightSettings(hash);
    hash.Add(r_shadowCorrectness->integer ? 1 : 0);
    hash.AddBytes(worldBaseName);
    // A zero word ends the name, so its bytes can't run on into the casters that follow.
    hash.Add(0);
    for (const LightCaster& caster : casters) AddWorldCaster(hash, *caster.entry, caster.fields);
    return hash.Hash64();
}

void CasterBoundsCache::NextLight() {
    // A new stamp makes the entries stale without touching them. When the counter wraps to 0, old
    // stamps could match again, so the entries are wiped and counting restarts at 1.
    if (++stamp_ == 0) {
        entries_ = {};
        stamp_ = 1;
    }
}

std::optional<Bounds> CasterBoundsCache::Get(size_t index, const Surface& surface, int entityNumber,
                                             const refEntity* entity) {
    if (index >= entries_.size()) return R_GetSurfaceBounds(surface, entity);
    Entry& entry = entries_[index];
    if (entry.stamp != stamp_ || entry.surface != &surface || entry.entityNumber != entityNumber) {
        const std::optional<Bounds> bounds = R_GetSurfaceBounds(surface, entity);
        // A failure is stored as well, so a surface without bounds isn't measured again for the
        // same light.
        entry = {stamp_, &surface, entityNumber, bounds.has_value(), bounds.value_or(Bounds{})};
    }
    return entry.valid ? std::optional(entry.bounds) : std::nullopt;
}

void R_ForgetShadowCaches() { shadowCaches = {}; }

namespace {

void NoteContract(PublishedAtlas& published, const ShadowAtlasLayout& layout, bool ready, uint32_t generation) {
    // The published size comes from the layout even when ready is false.
    published = {ready, generation, layout.width, layout.height, layout.tileSize};
}

}  // namespace

void R_NoteSunShadowContract(ShadowPlan& plan, bool ready, uint32_t generation) {
    NoteContract(plan.sun.published, plan.sun.atlas, ready, generation);
}

void R_NoteSpotShadowContract(ShadowPlan& plan, bool ready, uint32_t generation) {
    NoteContract(plan.spots.published, plan.spots.atlas, ready, generation);
}

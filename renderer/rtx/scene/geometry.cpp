/*
 * Gathers triangles, vertices and materials into growing arrays and turns them into the records
 * the shaders read. Vertices, indices and materials are pushed one at a time, and each push first
 * reserves room, which may move the arrays, so pointers and references into them do not outlive a
 * later push. Materials are shared by shader, and may be marked as effects once they are in the
 * table. After the pushes come two whole-set passes over the indexed triangles: one removes those
 * that cannot be used, the other derives normals and tangents. Failures are returned as false and
 * leave the set still consistent, to be released with the free function. Global settings are read
 * on each call, not cached here.
 */
#include "renderer/rtx/scene/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/scene/rt_heap.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

/// How one of the growing arrays grows: from its first capacity, doubling, and once a doubling starts above
/// `jumpAbove`, straight to the limit.
struct GrowthRule {
    const char* what;  ///< In the oversize warning.
    uint32_t first;
    uint32_t limit;
    uint32_t jumpAbove;
};

// In all three rules `jumpAbove` is half the limit, rounded down, so a doubling that is allowed
// cannot pass the limit. Change the two numbers together.
constexpr GrowthRule kVertexGrowth = {"vertex", 1024, 0x1FFFFFF, 0xFFFFFF};
constexpr GrowthRule kIndexGrowth = {"index", 2048, 0x1FFFFFFF, 0xFFFFFFF};
constexpr GrowthRule kMaterialGrowth = {"material", 128, 16268815, 8134407};

constexpr float kDefaultRoughness = 0.85f;
constexpr float kEffectMinRoughness = 0.7f;
// A ceiling, unlike the effect minimum above, which is a floor.
constexpr float kDecalMaxRoughness = 0.55f;
constexpr float kDefaultEffectBoost = 2.0f;
constexpr float kDefaultIor = 1.33f;
constexpr float kMinIor = 1.0f;
constexpr float kMaxIor = 2.5f;
constexpr int kUnsetOverride = 0;

// rtx_rt_material_override
constexpr int kOverrideClay = 1;
constexpr int kOverrideChrome = 2;
constexpr int kOverrideEmissiveWhite = 3;
constexpr float kChromeRoughness = 0.05f;
constexpr float kEmissiveWhiteScale = 10.0f;

/// Below this squared length a normal or tangent sum carries no direction.
constexpr float kDirectionEpsilon = 1e-10f;
/// Below this texture-space area a triangle gives no tangent.
constexpr float kTexelAreaEpsilon = 1e-12f;
/// A normal this close to an axis takes its fallback tangent from the other two.
constexpr float kNearlyVertical = 0.999f;

/// The capacity that holds `total`, or 0 when it is above the limit.
uint32_t GrownCapacity(const GrowthRule& rule, uint32_t capacity, uint64_t total) {
    // Beyond this test the total is within the limit, which guarantees that the growth loop ends.
    // The count is clamped for the message because it is printed as 32 bits.
    if (total > rule.limit) {
        R_Warn("RTX RT: refusing oversized %s geometry allocation (%u elements)\n", rule.what,
               static_cast<unsigned>(std::min<uint64_t>(total, std::numeric_limits<uint32_t>::max())));
        return 0;
    }
    // An empty array starts from the rule's first capacity: 3000 vertices in a new set go 1024,
    // 2048, 4096. A vertex capacity of 16777216 is above `jumpAbove`, so the next step is the
    // limit, 33554431.
    uint64_t grown = capacity ? capacity : rule.first;
    while (grown < total) grown = grown > rule.jumpAbove ? rule.limit : grown * 2;
    return static_cast<uint32_t>(grown);
}

/// A new array of `capacity` elements holding the first `used` of `old`; null when the heap refuses.
template <typename T>
T* Regrown(const T* old, uint32_t used, uint32_t capacity) {
    T* grown = static_cast<T*>(rtx_heap_alloc(size_t(capacity) * sizeof(T)));
    // With nothing used, `old` may still be null, and null must not be passed to memcpy even for
    // zero bytes. The old array is not freed here; the caller does that once every allocation has
    // succeeded.
    if (grown && used) std::memcpy(grown, old, size_t(used) * sizeof(T));
    return grown;
}

// The sum is made in 64 bits, since in 32 bits 0xFFFFFFFF + 1 would wrap to 0 and pass as small.
bool Overflows(uint32_t count, uint32_t extra) {
    return uint64_t(count) + extra > std::numeric_limits<uint32_t>::max();
}

/// The emissive boost of effects: it emits, at least at `boost`, and white when it had no colour.
void BoostEmission(vk_rt_material& material, float boost) {
    material.flags |= RT_MAT_EMISSIVE;
    // A material that already emits more strongly than `boost` keeps its own scale.
    material.emissiveScale = std::max(material.emissiveScale, boost);
    if (std::ranges::all_of(material.emission, [](float c) { return c <= 0; })) material.emission = {1, 1, 1};
}

// Callers take a result of zero as the boost being switched off.
float EffectBoost() { return rtx_setting_at_least("rtx_rt_effect_emissive_boost", 0, kDefaultEffectBoost); }

Vec3 ToVec3(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }

/// Normal, tangent and handedness of one vertex from its own normal and the sums of its triangles.
void FinishVertex(RtPackedVertex& vertex, Vec3 face_normal, Vec3 tangent_sum, Vec3 bitangent_sum) {
    // The normal is chosen in order of trust: the vertex's own, then the sum of its triangles'
    // face normals, then straight up. A supplied normal is therefore kept, apart from its length.
    Vec3 normal = ToVec3(vertex.normal);
    if (LengthSquared(normal) < kDirectionEpsilon) normal = face_normal;
    if (LengthSquared(normal) < kDirectionEpsilon) normal = {0, 0, 1};
    normal = Normalized(normal);

    // Without a usable texture direction, some vector perpendicular to the normal is made up. The
    // first form shrinks to nothing as the normal nears the z axis, so there the second is used:
    // normal (0, 0, 1) gives tangent (1, 0, 0).
    Vec3 tangent = tangent_sum;
    if (LengthSquared(tangent) < kDirectionEpsilon) {
        tangent = std::fabs(normal.z) < kNearlyVertical ? Vec3{-normal.y, normal.x, 0} : Vec3{normal.z, 0, -normal.x};
    }
    // Removes the part along the normal, which leaves the tangent in the surface plane. A tangent
    // parallel to the normal shrinks to zero here, hence the length test before normalizing.
    tangent = tangent - normal * Dot(normal, tangent);
    tangent = LengthSquared(tangent) > 0 ? Normalized(tangent) : Vec3{1, 0, 0};
    // Written as a negated comparison so that it also catches NaN, for which a `<= 0` test would
    // be false.
    if (!(LengthSquared(tangent) > 0)) tangent = {1, 0, 0};
    // The bitangent is not stored, only its side. With normal (0, 0, 1) and tangent (1, 0, 0) the
    // cross product is (0, 1, 0), so a bitangent sum of (0, -1, 0) gives -1. A zero sum gives +1.
    const float handedness = Dot(Cross(normal, tangent), bitangent_sum) < 0 ? -1.0f : 1.0f;

    vertex.normal = {normal.x, normal.y, normal.z, 0};
    vertex.tangent = {tangent.x, tangent.y, tangent.z, handedness};
}

}  // namespace

// Makes room for that many more elements beyond the current counts, without changing the counts.
// It works in three stages, sizes, allocations, then the swap, so a false return leaves both
// arrays and capacities as they were.
bool vk_rt_geometry_reserve(vk_rt_geometry* geometry, uint32_t extra_vertices, uint32_t extra_indices) {
    if (!geometry || Overflows(geometry->vertexCount, extra_vertices) ||
        Overflows(geometry->indexCount, extra_indices)) {
        R_Warn("RTX RT: refusing overflowing CPU geometry counts\n");
        return false;
    }
    const uint64_t vertex_total = uint64_t(geometry->vertexCount) + extra_vertices;
    const uint64_t index_total = uint64_t(geometry->indexCount) + extra_indices;
    uint32_t vertex_capacity = geometry->vertexCapacity;
    uint32_t index_capacity = geometry->indexCapacity;
    if (vertex_total > vertex_capacity) {
        vertex_capacity = GrownCapacity(kVertexGrowth, vertex_capacity, vertex_total);
        if (!vertex_capacity) return false;
    }
    if (index_total > index_capacity) {
        index_capacity = GrownCapacity(kIndexGrowth, index_capacity, index_total);
        if (!index_capacity) return false;
    }

    RtPackedVertex* vertices = nullptr;
    uint32_t* indices = nullptr;
    // A capacity that differs from the stored one is the sign that this array has to grow;
    // otherwise its new pointer stays null and the swap skips it.
    if (vertex_capacity != geometry->vertexCapacity) {
        vertices = Regrown(geometry->vertices, geometry->vertexCount, vertex_capacity);
        if (!vertices) return false;
    }
    if (index_capacity != geometry->indexCapacity) {
        indices = Regrown(geometry->indices, geometry->indexCount, index_capacity);
        if (!indices) {
            // The vertex array has not been swapped in yet, so only the new copy is given up and
            // the set keeps its old one.
            rtx_heap_free(vertices);
            return false;
        }
    }
    // Nothing can fail from here on, so the old arrays may be freed.
    if (vertices) {
        rtx_heap_free(geometry->vertices);
        geometry->vertices = vertices;
        geometry->vertexCapacity = vertex_capacity;
    }
    if (indices) {
        rtx_heap_free(geometry->indices);
        geometry->indices = indices;
        geometry->indexCapacity = index_capacity;
    }
    return true;
}

// Materials and their keys are parallel arrays under a single capacity, so they grow together or
// not at all.
bool vk_rt_geometry_reserve_materials(vk_rt_geometry* geometry, uint32_t extra) {
    if (!geometry || Overflows(geometry->materialCount, extra)) {
        R_Warn("RTX RT: refusing overflowing material count\n");
        return false;
    }
    const uint64_t total = uint64_t(geometry->materialCount) + extra;
    if (total <= geometry->materialCapacity) return true;
    const uint32_t capacity = GrownCapacity(kMaterialGrowth, geometry->materialCapacity, total);
    if (!capacity) return false;
    vk_rt_material* materials = Regrown(geometry->materials, geometry->materialCount, capacity);
    const Shader** keys = Regrown(geometry->materialKeys, geometry->materialCount, capacity);
    // Either allocation may have failed alone; both new arrays are dropped and the old pair stays
    // in use.
    if (!materials || !keys) {
        rtx_heap_free(materials);
        rtx_heap_free(keys);
        return false;
    }
    rtx_heap_free(geometry->materials);
    rtx_heap_free(geometry->materialKeys);
    geometry->materials = materials;
    geometry->materialKeys = keys;
    geometry->materialCapacity = capacity;
    return true;
}

bool vk_rt_push_vertex(vk_rt_geometry& geometry, const vk_rt_vertex_in& in, uint32_t* index) {
    // Must come before the reference below is taken, because growing replaces the array.
    if (!vk_rt_geometry_reserve(&geometry, 1, 0)) return false;
    RtPackedVertex& vertex = geometry.vertices[geometry.vertexCount];
    vertex.xyz = {in.position.x, in.position.y, in.position.z, 1};
    vertex.normal = {in.normal.x, in.normal.y, in.normal.z, 0};
    vertex.tangent = {in.tangent.x, in.tangent.y, in.tangent.z, in.handedness};
    vertex.texCoord = {in.s, in.t};
    vertex.color = in.color;
    vertex.materialIndex = in.materialIndex;
    // Written before the count rises, so it is the new vertex's own position: 0 for the first. On
    // failure it is left untouched.
    if (index) *index = geometry.vertexCount;
    ++geometry.vertexCount;
    return true;
}

// The value is stored without a range check; vk_rt_drop_bad_triangles does that for the finished
// list. A triangle takes three calls, and a failure between them leaves a partial one, which that
// pass also removes.
bool vk_rt_push_index(vk_rt_geometry& geometry, uint32_t index) {
    if (!vk_rt_geometry_reserve(&geometry, 0, 1)) return false;
    geometry.indices[geometry.indexCount++] = index;
    return true;
}

// A linear search over the table. Only the occluder-only bit takes part in the match, so one
// shader can have an entry as a mere occluder and another as a shaded surface. When an entry is
// found, the other bits of `extra_flags` are not added to it. `index` is meaningful only when the
// result is true.
bool vk_rt_find_or_add_material(vk_rt_geometry& geometry, const Shader* shader, uint32_t extra_flags, uint32_t& index) {
    const uint32_t occluder = extra_flags & RT_MAT_OCCLUDER_ONLY;
    for (uint32_t i = 0; i < geometry.materialCount; ++i) {
        if (geometry.materialKeys[i] == shader && (geometry.materials[i].flags & RT_MAT_OCCLUDER_ONLY) == occluder) {
            index = i;
            return true;
        }
    }
    if (!vk_rt_geometry_reserve_materials(&geometry, 1)) return false;
    index = geometry.materialCount++;
    vk_rt_material& material = geometry.materials[index];
    vk_rt_translate_material(shader, material);
    // Added after the translation, which fills the record, so that the caller's bits are not
    // overwritten by it.
    material.flags |= extra_flags;
    geometry.materialKeys[index] = shader;
    return true;
}

void vk_rt_mark_sprite_material(vk_rt_material& material) {
    material.flags |= kRtMatEffectProxy;
    material.roughness = std::max(material.roughness, kEffectMinRoughness);
    // Sprites and beams are boosted even if their material did not emit before, unlike
    // first-person models, whose boost needs RT_MAT_EMISSIVE to be set already.
    if (const float boost = EffectBoost(); boost > 0) BoostEmission(material, boost);
}

void vk_rt_mark_first_person_material(vk_rt_material& material) {
    material.flags |= RT_MAT_PROXY;
    const float boost = EffectBoost();
    if (boost > 0 && (material.flags & RT_MAT_EMISSIVE)) BoostEmission(material, boost);
}

// Changes the shared table entry, so every surface using that material is affected. Flags are only
// added, and repeating the call with the same settings changes nothing more.
void vk_rt_mark_effect_material(vk_rt_geometry& geometry, uint32_t material_index, bool translucent, bool decal) {
    if (material_index >= geometry.materialCount) return;
    vk_rt_material& material = geometry.materials[material_index];
    material.flags |= RT_MAT_PROXY;
    if (translucent) {
        material.flags |= RT_MAT_PARTICLE | RT_MAT_TRANSLUCENT;
        material.roughness = std::max(material.roughness, kEffectMinRoughness);
    }
    // Comes after the translucent step, so its ceiling wins when both apply: a roughness of 0.3 is
    // raised to 0.7 and then lowered to 0.55.
    if (decal) {
        material.flags |= RT_MAT_DECAL;
        material.roughness = std::min(material.roughness, kDecalMaxRoughness);
    }
    const float boost = EffectBoost();
    // An opaque decal that does not emit is left without a boost.
    if (boost > 0 && (translucent || (material.flags & RT_MAT_EMISSIVE))) BoostEmission(material, boost);
}

// The preset is applied first and the single settings after it, so they refine it: chrome with a
// roughness override of 0.3 ends fully metallic at 0.3. For the float settings a negative value
// means not set, which lets 0 be a real override.
void vk_rt_apply_material_overrides(vk_rt_material& material) {
    switch (rtx_setting_int("rtx_rt_material_override", kUnsetOverride)) {
        case kOverrideClay:
            material.metallic = 0;
            material.roughness = 1;
            material.emission = {0, 0, 0};
            material.emissiveScale = 0;
            break;
        case kOverrideChrome:
            material.metallic = 1;
            material.roughness = kChromeRoughness;
            break;
        case kOverrideEmissiveWhite:
            material.flags |= RT_MAT_EMISSIVE;
            material.emissiveScale = kEmissiveWhiteScale;
            material.emission = {1, 1, 1};
            break;
        default: break;
    }
    if (const float v = rtx_setting_float("rtx_rt_material_roughness_override", -1); v >= 0) {
        material.roughness = std::clamp(v, 0.0f, 1.0f);
    }
    if (const float v = rtx_setting_float("rtx_rt_material_metallic_override", -1); v >= 0) {
        material.metallic = std::clamp(v, 0.0f, 1.0f);
    }
    if (const float v = rtx_setting_float("rtx_rt_material_emissive_override", -1); v >= 0) {
        material.flags |= RT_MAT_EMISSIVE;
        // Has no upper bound, unlike roughness and metallic, because it is a multiplier and not a
        // fraction.
        material.emissiveScale = v;
    }
    if (rtx_setting_int("rtx_rt_masked_mode", 1) == 0) {
        material.flags &= ~(RT_MAT_MASKED | RT_MAT_ALPHA_LT128);
        material.alphaCutoff = 0;
    }
    // Runs after the masked mode, so a positive cutoff makes the material masked again even when
    // that mode is 0. A cutoff of 0 leaves the flag as it stands.
    if (const float v = rtx_setting_float("rtx_rt_masked_cutoff", -1); v >= 0) {
        material.alphaCutoff = std::clamp(v, 0.0f, 1.0f);
        if (material.alphaCutoff > 0) material.flags |= RT_MAT_MASKED;
    }
}

// Compacts the index list in place; vertices stay, even those no triangle uses any more. With four
// vertices, the indices 0 1 2, 2 2 3 and a lone 1 leave 0 1 2, and `dropped` is 2.
bool vk_rt_drop_bad_triangles(vk_rt_geometry& geometry, uint32_t& dropped) {
    dropped = 0;
    const uint32_t whole = geometry.indexCount - geometry.indexCount % 3;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < whole; i += 3) {
        const uint32_t a = geometry.indices[i], b = geometry.indices[i + 1], c = geometry.indices[i + 2];
        const bool in_range = a < geometry.vertexCount && b < geometry.vertexCount && c < geometry.vertexCount;
        if (!in_range || a == b || b == c || a == c) {
            ++dropped;
            continue;
        }
        // `kept` never runs ahead of `i`, and the three values were read beforehand, so no unread
        // index is overwritten.
        geometry.indices[kept++] = a;
        geometry.indices[kept++] = b;
        geometry.indices[kept++] = c;
    }
    if (whole != geometry.indexCount) ++dropped;
    geometry.indexCount = kept;
    return true;
}

// Sums each triangle's directions into its three vertices, then finishes every vertex once. Sets
// without a vertex or a full triangle succeed and keep the normals they were given. If the scratch
// memory is refused, the result is false and the vertices are unchanged.
bool vk_rt_compute_tangents(vk_rt_geometry& geometry) {
    if (geometry.vertexCount == 0 || geometry.indexCount < 3) return true;
    const size_t bytes = size_t(geometry.vertexCount) * sizeof(Vec3);
    auto* normals = static_cast<Vec3*>(rtx_heap_alloc(bytes));
    auto* tangents = static_cast<Vec3*>(rtx_heap_alloc(bytes));
    auto* bitangents = static_cast<Vec3*>(rtx_heap_alloc(bytes));
    const bool ok = normals && tangents && bitangents;
    if (ok) {
        std::fill_n(normals, geometry.vertexCount, Vec3{});
        std::fill_n(tangents, geometry.vertexCount, Vec3{});
        std::fill_n(bitangents, geometry.vertexCount, Vec3{});
        for (uint32_t i = 0; i + 2 < geometry.indexCount; i += 3) {
            const uint32_t corner[3] = {geometry.indices[i], geometry.indices[i + 1], geometry.indices[i + 2]};
            if (std::ranges::any_of(corner, [&](uint32_t v) { return v >= geometry.vertexCount; })) {
                // The count is added to, not reset, so it carries over from earlier passes on the
                // same set.
                ++geometry.degenerateCount;
                continue;
            }
            const RtPackedVertex& v0 = geometry.vertices[corner[0]];
            const RtPackedVertex& v1 = geometry.vertices[corner[1]];
            const RtPackedVertex& v2 = geometry.vertices[corner[2]];
            const Vec3 e1 = ToVec3(v1.xyz) - ToVec3(v0.xyz), e2 = ToVec3(v2.xyz) - ToVec3(v0.xyz);
            const Vec3 face = Cross(e1, e2);
            // The cross product is summed without normalizing, so larger triangles weigh more:
            // perpendicular edges of 2 and 3 add a vector of length 6.
            if (LengthSquared(face) > kDirectionEpsilon) {
                for (uint32_t v : corner) normals[v] += face;
            }
            const float du1 = v1.texCoord[0] - v0.texCoord[0], dv1 = v1.texCoord[1] - v0.texCoord[1];
            const float du2 = v2.texCoord[0] - v0.texCoord[0], dv2 = v2.texCoord[1] - v0.texCoord[1];
            const float det = du1 * dv2 - du2 * dv1;
            // A triangle with no area in texture space would divide by almost zero. It is counted
            // and gives no tangent, but its face normal has already been added.
            if (std::fabs(det) < kTexelAreaEpsilon) {
                ++geometry.degenerateCount;
                continue;
            }
            // Solves e1 = T * du1 + B * dv1 and e2 = T * du2 + B * dv2. Edges along x and y with
            // texture steps (1, 0) and (0, 1) give T = x and B = y. With the first step mirrored
            // to (-1, 0), the determinant is -1 and T = -x, which ends as handedness -1 for a
            // normal along +z.
            const Vec3 tangent = (e1 * dv2 - e2 * dv1) / det;
            const Vec3 bitangent = (e2 * du1 - e1 * du2) / det;
            for (uint32_t v : corner) {
                tangents[v] += tangent;
                bitangents[v] += bitangent;
            }
        }
        // Includes vertices that no triangle refers to; their sums are zero, so they get the
        // fallback directions.
        for (uint32_t v = 0; v < geometry.vertexCount; ++v) {
            FinishVertex(geometry.vertices[v], normals[v], tangents[v], bitangents[v]);
        }
    }
    // Reached on failure too, since one or two of the three arrays may have been allocated.
    rtx_heap_free(normals);
    rtx_heap_free(tangents);
    rtx_heap_free(bitangents);
    return ok;
}

void vk_rt_geometry_free(vk_rt_geometry& geometry) {
    rtx_heap_free(geometry.vertices);
    rtx_heap_free(geometry.indices);
    rtx_heap_free(geometry.materials);
    rtx_heap_free(geometry.materialKeys);
    // Clears counts and capacities along with the pointers, so the set can be filled again from
    // empty.
    geometry = {};
}

float vk_rt_refractive_ior() {
    // Held between 1 and 2.5, so a setting of 3 yields 2.5.
    return std::clamp(rtx_setting_float("rtx_rt_refractive_ior", kDefaultIor), kMinIor, kMaxIor);
}

// `ior` comes from the caller because it is one value from the settings, not a property of the
// material. Any negative texture index is turned into kRtNoTexture.
RtGpuMaterial vk_rt_gpu_material(const vk_rt_material& m, float ior) {
    return {.baseColor = m.baseColor,
            .emissiveColorScale = {m.emission[0], m.emission[1], m.emission[2], m.emissiveScale},
            .pbrParams = {m.roughness, m.metallic, m.alphaCutoff, ior},
            .metadata = {m.flags, m.baseColorSpace, m.normalHint, m.emissiveColorSpace},
            .textureInfo = {m.textureIndex < 0 ? kRtNoTexture : m.textureIndex, 0, 0, 0}};
}

// White, untextured and without emission, with the same roughness that vk_rt_default_material
// starts from.
RtGpuMaterial vk_rt_default_gpu_material(float ior) {
    return {.baseColor = {1, 1, 1, 1},
            .emissiveColorScale = {},
            .pbrParams = {kDefaultRoughness, 0, 0, ior},
            .metadata = {},
            .textureInfo = {kRtNoTexture, 0, 0, 0}};
}

void vk_rt_default_material(vk_rt_material& material, float emissive_scale) {
    // Resets the whole record first, so nothing from an earlier use of the slot survives; a newly
    // grown table is not cleared when allocated.
    material = {};
    material.baseColor = {1, 1, 1, 1};
    material.emissiveScale = emissive_scale;
    material.roughness = kDefaultRoughness;
    material.baseColorSpace = kRtColorSpaceSrgb;
    material.normalHint = kRtColorSpaceLinear;
    material.emissiveColorSpace = kRtColorSpaceSrgb;
    material.textureIndex = kRtNoTexture;
}

/*
 * Turns one dynamic light into texture coordinates, colours and a list of triangles for the
 * current batch. The vertex pass goes first because the triangle pass reads the clip bits that it
 * leaves. The results live in file-level buffers, which the next call overwrites.
 */
#include "renderer/common/lights/projected_light.h"

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/settings/cvars.h"

namespace {

/// The sides of the light's box that a vertex lies beyond.
enum ClipBit : uint8_t {
    kBelowS = 0x1,
    kAboveS = 0x2,
    kBelowT = 0x4,
    kAboveT = 0x8,
    kUnderLight = 0x10,
    kOverLight = 0x20,
    // All six bits, so an unlit vertex agrees with whatever side the other corners share, and a
    // triangle with three unlit corners is dropped.
    kUnlit = 0x3F,
};

ProjectedLight projection;
Tessellator::PerVertex<uint8_t> dlightClipBits;
std::array<uint32_t, SHADER_MAX_INDEXES> dlightIndexes;

uint8_t ClipBits(Vec2 coords, float height, float radius) {
    return (coords.x < 0 ? kBelowS : 0) | (coords.x > 1 ? kAboveS : 0) | (coords.y < 0 ? kBelowT : 0) |
           (coords.y > 1 ? kAboveT : 0) | (height > radius ? kUnderLight : 0) | (height < -radius ? kOverLight : 0);
}

void ProjectVertices(const DynamicLight& light, uint32_t lightBit) {
    const bool lightsBacks = r_dlightBacks->integer;
    const float scale = 1 / light.radius;
    projection.culledVertices = 0;
    for (int i = 0; i < tess.vertexCount; ++i) {
        if (!(tess.vertexDlightMask[i] & lightBit)) {
            // No coordinates or colour are written here; the triangle pass drops each triangle
            // that uses such a vertex.
            dlightClipBits[i] = kUnlit;
            ++projection.culledVertices;
            continue;
        }
        const Vec3 toLight = light.localOrigin - tess.xyz[i].Xyz();
        // With a radius of 200, a vertex 100 units to either side lands on 0 or 1, the edge of the
        // texture.
        const Vec2 coords = {0.5f + toLight.x * scale, 0.5f + toLight.y * scale};
        const bool lit = lightsBacks || Dot(toLight, tess.normal[i].Xyz()) >= 0;
        // At full strength for half of the radius, and then fading.
        const float strength = B_ClampFloat(0, 1, 2 * (light.radius - B_AbsFloat(toLight.z)) * scale);
        projection.texCoords[i] = coords;
        projection.colors[i] = Vec4::From(light.color * (lit ? strength : 0), 1);
        dlightClipBits[i] = lit ? ClipBits(coords, toLight.z, light.radius) : uint8_t{kUnlit};
    }
}

void KeepReachedTriangles(uint32_t lightBit) {
    size_t kept = 0;
    projection.culledIndexes = 0;
    for (int i = 0; i + 2 < tess.indexCount; i += 3) {
        const uint32_t a = tess.indexes[i], b = tess.indexes[i + 1], c = tess.indexes[i + 2];
        if (!(tess.vertexDlightMask[a] & tess.vertexDlightMask[b] & tess.vertexDlightMask[c] & lightBit)) {
            // A triangle goes only when its three corners lie beyond the same side. Corners at
            // kBelowS, kAboveS and kBelowT share no bit, so that triangle is kept, as it may cross
            // the box.
            projection.culledIndexes += 3;
        } else if (!(dlightClipBits[a] & dlightClipBits[b] & dlightClipBits[c])) {
            for (const uint32_t index : {a, b, c}) dlightIndexes[kept++] = index;
        }
    }
    projection.indexes = {dlightIndexes.data(), kept};
}

}  // namespace

const ProjectedLight& RB_ProjectLightOntoBatch(const DynamicLight& light, uint32_t lightBit) {
    ProjectVertices(light, lightBit);
    KeepReachedTriangles(lightBit);
    return projection;
}

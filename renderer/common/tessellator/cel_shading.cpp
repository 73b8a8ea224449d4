/*
 * Decides which entities get cel shading and outlines, and works out their colours and distances
 * from the cvars. The outline functions look at the current entity, view and batch in `backEnd`
 * and `tess`, so these must be set up before the calls. The rim colours and pushed positions are
 * written back into the arrays of `tess`, from the normals already there.
 */
#include "renderer/common/tessellator/cel_shading.h"

#include <algorithm>
#include <cmath>

#include "base/text/numbers.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr int kFewestBands = 2, kMostBands = 8;

/// The scales of an outline, and those that stand in for one that is not above 1.
constexpr float kLeastScale = 1.001f, kGreatestScale = 1.25f;
constexpr float kModelScale = 1.02f, kViewWeaponScale = 1.003f, kEnemyScale = 1.01f;
/// A scale is turned into a distance as for a model of this radius.
constexpr float kNominalRadius = 32;

/// A surface must be turned this far from the viewer before its rim shows.
constexpr float kRimThreshold = 0.1f;

// The last colour read from the cvar's text, with the record and modification count it was read
// at. It is opaque black until a readable text is found.
struct OutlineColorCache {
    ByteColor color = {0, 0, 0, 255};
    const CvarRecord* cvar = nullptr;
    int modificationCount = 0;
} outlineColor;

bool IsViewWeapon(const refEntity& entity) { return entity.renderfx & kRenderOwnViewOnly; }

// A scale of 1.02 gives 0.02 * 32 = 0.64 units. A scale of 3 is held to 1.25 and gives 8, and one
// of 1 or less falls back to the usual scale.
float OutlineDistance(float scale, float usualScale) {
    return ((scale > 1 ? B_ClampFloat(kLeastScale, kGreatestScale, scale) : usualScale) - 1) * kNominalRadius;
}

bool ModelsAreOutlined() { return r_celShading->integer && r_celOutline->integer && display.config.stencilBits > 0; }

}  // namespace

// The world and 2D entities are told apart by address, so the reference must be to the scene's own
// entity and not to a copy.
bool RB_EntityWantsCelShading(const SceneEntity& entity) {
    if (!r_celShading->integer || &entity == &backEnd.worldEntity || &entity == &backEnd.entity2D) return false;
    return entity.reType == kRefModel && (!IsViewWeapon(entity) || r_celViewWeapon->integer);
}

bool RB_CelShadingWorldEnabled() { return r_celShadingWorld->integer; }

bool RB_CelShadingActive() {
    return backEnd.frame.enemyHighlighted || RB_CelShadingWorldEnabled() || ModelsAreOutlined();
}

ByteColor RB_CelQuantizeColor(ByteColor color) {
    const float brightest = std::max({color.r, color.g, color.b});
    // Black has no hue to keep, and the division by the brightest channel below would be by zero.
    if (brightest == 0) return color;
    const auto steps = static_cast<float>(std::clamp(r_celShadingSteps->integer, kFewestBands, kMostBands) - 1);
    // With 4 bands there are 3 steps: a brightest channel of 100 gives floor(1.18 + 0.5) = 1, a
    // band of 85, and all three channels are scaled by 85/100. A brightest channel of 40 falls
    // into band 0 and turns black.
    const float band = std::floor(steps * brightest / 255 + 0.5f) / steps * 255;
    for (size_t i = 0; i < 3; ++i) color[i] = B_FloatToByte(color[i] * band / brightest);
    return color;
}

ByteColor R_CelOutlineBaseColor() {
    const CvarRecord* cvar = r_celOutlineColor;
    if (outlineColor.cvar == cvar && outlineColor.modificationCount == cvar->modificationCount)
        return outlineColor.color;
    outlineColor.cvar = cvar;
    outlineColor.modificationCount = cvar->modificationCount;
    Color wanted = {0, 0, 0, 255};
    // Alpha may be left out and is then 255. With fewer than three numbers the last good colour
    // stays, and as the modification count is already stored, the text is not scanned again until
    // it changes.
    if (B_ScanNumbers(cvar->text, wanted.r, wanted.g, wanted.b, wanted.a) >= 3) {
        for (size_t i = 0; i < 4; ++i) outlineColor.color[i] = B_FloatToByte(wanted[i] + 0.5f);
    }
    return outlineColor.color;
}

ByteColor RB_CelOutlineColour(const SceneEntity& entity) {
    const CvarRecord& opacity = IsViewWeapon(entity) ? *r_celViewWeaponOutlineAlpha : *r_celOutlineAlpha;
    ByteColor color = R_CelOutlineBaseColor();
    // The opacity cvar scales the alpha of the colour cvar and does not replace it: 200 at 0.5
    // gives 100.
    color.a = B_FloatToByte(color.a * B_ClampFloat(0, 1, opacity.value));
    return color;
}

float RB_CelOutlineDistance() {
    if (!ModelsAreOutlined() || !RB_EntityWantsCelShading(*backEnd.entity)) return 0;
    if (tess.shader == builtinShaders.projectionShadow || tess.shader->sort > kSortOpaque) return 0;
    // Lights and shadow maps draw the model over again.
    if (tess.lightPass || tess.worldBufferMode || (backEnd.view.flags & kViewShadowMap)) return 0;
    return IsViewWeapon(*backEnd.entity) ? OutlineDistance(r_celViewWeaponOutlineScale->value, kViewWeaponScale)
                                         : OutlineDistance(r_celOutlineScale->value, kModelScale);
}

// The entity's shaderTexCoord.x carries the outline's scale here, not a texture coordinate.
float RB_EnemyOutlineDistance() { return OutlineDistance(backEnd.entity->shaderTexCoord.x, kEnemyScale); }

void RB_RimVertexColours(ByteColor color) {
    for (int i = 0; i < tess.vertexCount; ++i) {
        Vec3 normal = tess.normal[i].Xyz();
        const Vec3 toEye = Normalized(backEnd.orientation.viewOrigin - tess.xyz[i].Xyz());
        // A vertex without a normal counts as facing the viewer, so its rim is fully transparent.
        const float edgeOn = B_VecNormalize(normal) == 0 ? 0 : 1 - B_AbsFloat(Dot(normal, toEye));
        // An edgeOn of 0.55 gives (0.45 / 0.9) squared, or 0.25, so an alpha of 200 becomes 50.
        // Squaring keeps the rim narrow.
        const float rim = Square(B_ClampFloat(0, 1, (edgeOn - kRimThreshold) / (1 - kRimThreshold)));
        tess.stageColors[0][i] = {color.r, color.g, color.b, B_FloatToByte(color.a * rim + 0.5f)};
    }
}

// The position array must have room for twice the vertex count. The count itself is left alone, so
// the caller has to account for the added half. The offset has a w of 0 and keeps each vertex's
// own w.
void RB_PushVerticesAlongNormals(float distance) {
    for (int i = 0; i < tess.vertexCount; ++i) {
        tess.xyz[tess.vertexCount + i] = tess.xyz[i] + Vec4::From(Normalized(tess.normal[i].Xyz()) * distance, 0);
    }
}

/*
 * Draws a snapshot of the screen back onto a liquid batch, shifted by waves and ripples.
 * RB_DrawLiquidEffect vets the batch, gathers the settings into one LiquidPass and offers it to
 * three drawing paths in turn; a path that returns false leaves the batch to the next. Ripple
 * offsets live in the static scratch and must be built before the paths run, as the assembly and
 * projective ones read them. The pre-pass needs the frame's snapshot, while the sheen can do
 * without.
 */
#include "renderer/gl/liquid/liquid.h"

#include <algorithm>
#include <cmath>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/liquid/liquid_params.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/state/state_cache.h"

// Liquids bend the scene behind them before their stages, and lay a sheen that mirrors the scene over them after.
// GLx's program is tried first, then the assembly programs, then projective coordinates computed here.

namespace {

constexpr int kDepthUnit = 1;
// Each wave speed times this is a whole number of turns: 0.85, 1.4 and 2.3 give 17, 28 and 46. A
// speed that is not a multiple of 0.05 would make the waves jump at the wrap.
constexpr float kTimeWrap = 125.664f;  ///< 40 pi seconds, after which the waves repeat.
constexpr float kReferenceHeight = 1080;
constexpr float kWarpPixels = 12;
constexpr float kMaxWarpScale = 2;
constexpr float kSnapshotShare = 0.85f;
constexpr float kRippleSpeed = 150;  ///< Units a second.
constexpr float kRippleLifetimeSeconds = kRippleLifetime / 1000.0f;
constexpr float kRippleAmplitude = 10;
constexpr float kTiny = 1e-6f;

struct ContentLook {
    int32_t contents;
    float strength;
    Vec3 tint;
};
constexpr ContentLook kContentLooks[] = {
    {kContentsWater, 1.0f, {0.42f, 0.58f, 0.7f}},
    {kContentsSlime, 0.55f, {0.3f, 0.55f, 0.18f}},
    {kContentsLava, 0.25f, {0.95f, 0.38f, 0.08f}},
};
constexpr Vec3 kOtherTint = {0.95f, 0.38f, 0.08f};

struct Ripple {
    Vec3 center;
    Vec4 projected;
    float radius, width, amplitude;
};

/// Static: the batch's limits bound them.
struct Scratch {
    Tessellator::PerVertex<Vec2> rippleOffsets;
    Tessellator::PerVertex<Vec4> projected;
    Tessellator::PerVertex<ByteColor> colors;
};
Scratch scratch;

// The first match in table order wins, so contents with both water and slime look like water.
// Without a match the strength is 0, which makes the pass transparent.
ContentLook LookOf(int32_t contents) {
    for (const ContentLook& look : kContentLooks) {
        if (contents & look.contents) return look;
    }
    return {0, 0, kOtherTint};
}

// Keeps pixel offsets the same share of the picture at any size: a viewport 2160 high doubles
// them. An empty viewport counts as 1.
float ViewportHeightScale() {
    const int height = backEnd.view.viewport.height;
    return height > 0 ? static_cast<float>(height) / kReferenceHeight : 1;
}

// RB_ProjectLiquidPoint gives 0..1 across the viewport, which agrees with the screen's texture
// only when the viewport covers the whole screen.
bool ViewFillsScreen() {
    const PixelRect& viewport = backEnd.view.viewport;
    const int width = display.config.videoWidth, height = display.config.videoHeight;
    return width > 0 && height > 0 && viewport == PixelRect{0, 0, width, height};
}

Vec3 LocalEye() { return backEnd.orientation.viewOrigin; }

/// The values that every path shares.
struct LiquidPass {
    bool prePass;
    float time;
    float amount;
    float warpPixels;
    float alpha;
    float snapshot;
    ContentLook look;
};

LiquidPass MakePass(bool prePass) {
    const float reflection = r_liquidReflection->value, refraction = r_liquidRefraction->value;
    const ContentLook look = LookOf(tess.contentFlags);
    const float amount = B_ClampFloat(0, 1, prePass ? refraction : reflection);
    const float passScale = prePass ? amount : 1;
    return {.prePass = prePass,
            .time = std::fmod(static_cast<float>(backEnd.scene.seconds), kTimeWrap),
            .amount = amount,
            .warpPixels = B_ClampFloat(0, kMaxWarpScale, r_liquidWarpScale->value) * kWarpPixels *
                          ViewportHeightScale() * passScale,
            .alpha = prePass ? look.strength : look.strength * amount,
            .snapshot = backEnd.frame.liquidDrawn ? kSnapshotShare : 0,
            .look = look};
}

// Turns the scene's impulses into rings in the batch's space. The sheen gets none, and neither
// does a setting of 0 or less. Impulses from the future or past their lifetime are passed over.
FixedVector<Ripple, kMaxSceneRipples> GatherRipples(const LiquidPass& pass) {
    FixedVector<Ripple, kMaxSceneRipples> ripples;
    const float setting = r_liquidRipples->value;
    if (!pass.prePass || setting <= 0) return ripples;
    const float passScale = pass.amount;
    for (const LiquidRipple& impulse : backEnd.scene.ripples) {
        const int age = backEnd.scene.time - impulse.time;
        if (impulse.radius <= 0 || impulse.amplitude <= 0 || age < 0 || age >= kRippleLifetime) continue;
        const float seconds = static_cast<float>(age) / 1000;
        Ripple ripple = {.center = backEnd.orientation.FromWorld(impulse.origin)};
        // The ring grows and widens with age: a start radius of 20 is 95 after half a second, with
        // a width of 31.4.
        ripple.radius = impulse.radius + seconds * kRippleSpeed;
        ripple.width = ripple.radius * 0.12f + 20;
        // The strength falls in a straight line to 0 at the end of the lifetime, so a ring does
        // not vanish abruptly when the age test drops it.
        ripple.amplitude = (1 - seconds / kRippleLifetimeSeconds) * setting * impulse.amplitude * kRippleAmplitude *
                           ViewportHeightScale() * passScale;
        ripple.projected = RB_ProjectLiquidPoint(ripple.center);
        // Once the list is full, the remaining impulses are left out.
        if (!ripples.push_back(ripple)) break;
    }
    return ripples;
}

Vec2 ScreenOf(const Vec4& projected) {
    // A point on the eye's plane has no screen position; it gets 0, 0 instead of a division by
    // zero.
    const float w = B_AbsFloat(projected.w) > kTiny ? 1 / projected.w : 0;
    return {projected.x * w, projected.y * w};
}

Vec3 UnitNormal(int vertex) {
    Vec3 normal = tess.normal[vertex].Xyz();
    // A normal without length falls back to straight up, so later products stay meaningful.
    return B_VecNormalize(normal) > kTiny ? normal : kVecUp;
}

// Stores each vertex's shift in pixels, summed over the ripples. Every vertex is written even
// without ripples, since the scratch still holds the previous batch's values.
void RB_BuildLiquidRippleOffsets(std::span<const Ripple> ripples) {
    for (int i = 0; i < tess.vertexCount; ++i) {
        Vec2 offset{};
        if (!ripples.empty()) {
            const Vec3 position = tess.xyz[i].Xyz();
            const Vec2 screen = ScreenOf(RB_ProjectLiquidPoint(position));
            const Vec3 normal = UnitNormal(i);
            for (const Ripple& ripple : ripples) {
                const Vec3 d = position - ripple.center;
                // Splits the way from the centre into height along the normal and distance within
                // the surface, so rings spread in the liquid's plane.
                const float height = Dot(d, normal);
                const float planar = Length(d - normal * height);
                if (planar <= 1e-4f) continue;
                // Runs from -1 to 1 across the ring: with radius 95 and width 31.4, a vertex 110.7
                // away gets 0.5.
                const float ring = B_ClampFloat(-1, 1, (planar - ripple.radius) / ripple.width);
                const float fade = 1 - B_ClampFloat(0, 1, B_AbsFloat(height) / std::max(48.0f, 3 * ripple.width));
                // Zero at the ring's middle and at both rims, with opposite signs inside and
                // outside. At 0.5 the sine is 1 and the taper 0.5, so half the amplitude remains.
                const float wave = std::sin(ring * kPi) * (1 - B_AbsFloat(ring)) * fade * ripple.amplitude;
                const Vec2 toVertex = screen - ScreenOf(ripple.projected);
                const float distance = B_Sqrt(toVertex.x * toVertex.x + toVertex.y * toVertex.y);
                // Dividing by the distance leaves a direction on the screen with the wave's
                // length. A vertex that projects onto the centre has no direction and is skipped.
                if (distance > kTiny) offset = offset + toVertex * (wave / distance);
            }
        }
        scratch.rippleOffsets[i] = offset;
    }
}

/// The sums of the three waves at a point, across and along the screen.
Vec2 WaveSums(Vec3 position, float time) {
    Vec2 sum{};
    for (const LiquidWave& wave : kLiquidWaves) {
        const float q = std::cos(Dot(wave.vector, position) + wave.speed * time);
        sum = sum + wave.direction * (q * wave.amplitude);
    }
    return sum;
}

// Eases in and out between 0 and 1; 0.25 becomes about 0.16. The input must already be clamped to
// that range.
float Smooth(float f) { return (3 - 2 * f) * f * f; }

ByteColor SheenColor(const LiquidPass& pass, Vec3 normal, Vec3 toEye, Vec2 waves) {
    // Up crossed with a nearly vertical normal would almost vanish, so another axis is taken
    // there.
    const bool steep = B_AbsFloat(normal.z) >= 0.9f;
    Vec3 tangent = Cross(steep ? Vec3{0, 1, 0} : kVecUp, normal);
    if (B_VecNormalize(tangent) <= kTiny) tangent = {1, 0, 0};
    const Vec3 bitangent = Cross(normal, tangent);
    const Vec3 bent = Normalized(normal + tangent * (0.12f * waves.x) + bitangent * (0.12f * waves.y));
    const float grazing = B_ClampFloat(0, 1, 1 - B_AbsFloat(Dot(bent, toEye)));
    // Facing the surface squarely gives 0.04, and a grazing view rises steeply to 0.6. The pass's
    // alpha then scales this.
    const float alpha = B_ClampFloat(0, 0.6f, std::pow(grazing, 5.0f) * 0.56f + 0.04f) * pass.alpha;
    const auto byte = [](float value) { return static_cast<uint8_t>(B_FloatToInt(value * 255 + 0.5f)); };
    return {byte(pass.look.tint.x), byte(pass.look.tint.y), byte(pass.look.tint.z), byte(alpha)};
}

void BuildProjectiveVertex(const LiquidPass& pass, int i) {
    const PixelRect& viewport = backEnd.view.viewport;
    const Vec3 position = tess.xyz[i].Xyz();
    const Vec4 projected = RB_ProjectLiquidPoint(position);
    const Vec3 normal = UnitNormal(i);
    const Vec2 screen = ScreenOf(projected);
    Vec3 toEye = LocalEye() - position;
    // With the eye on the vertex the vector stays near zero, which avoids normalising nothing.
    if (Length(toEye) >= kTiny) toEye = Normalized(toEye);

    const Vec2 waves = WaveSums(position, pass.time);
    const float depth = B_AbsFloat(projected.w);
    // Full strength up to 320 units away, half at 640, and never below 0.3.
    float attenuation = depth > 1 ? B_ClampFloat(0.3f, 1, 320 / depth) : 1;
    // Surfaces seen almost edge-on bend less; the full shift returns once the cosine reaches 0.25.
    attenuation *= B_ClampFloat(0, 1, B_AbsFloat(Dot(normal, toEye)) * 4);
    Vec2 offset = waves * (pass.warpPixels * attenuation);
    if (pass.prePass) offset = offset + scratch.rippleOffsets[i];

    const float edge = std::min({screen.x, 1 - screen.x, screen.y, 1 - screen.y});
    // The shift fades out over the outer 6% of the screen, so that samples are not pulled past the
    // border. At 3% from it, half is left.
    const float fade = Smooth(B_ClampFloat(0, 1, edge * 16.666668f));
    const float width = static_cast<float>(std::max(viewport.width, 1));
    const float height = static_cast<float>(std::max(viewport.height, 1));
    const float s = B_ClampFloat(0.002f, 0.998f, screen.x + offset.x * fade / width);
    const float t = B_ClampFloat(0.002f, 0.998f, screen.y + offset.y * fade / height);
    // Scaled by w because the texture lookup divides by it again. This keeps the interpolation
    // correct in perspective.
    scratch.projected[i] = {s * projected.w, t * projected.w, 0, projected.w};
    scratch.colors[i] = pass.prePass
                            ? ByteColor{255, 255, 255, static_cast<uint8_t>(B_FloatToInt(pass.alpha * 255 + 0.5f))}
                            : SheenColor(pass, normal, toEye, waves);
}

void BindSnapshot() {
    RB_DisableARBPrograms();
    GLX_MaterialUnbindProgram();
    // Unit 0 is selected here, after any depth binding, so the texture and its environment land on
    // the right unit.
    GL_SelectTexture(0);
    GL_BindTextureName(R_LiquidSnapshotTexture());
    GL_TexEnv(GL_MODULATE);
    GL_State(kBlendAlpha);
}

bool DrawWithGlx(const LiquidPass& pass, std::span<const Ripple> ripples) {
    GLxLiquidParams params = {
        .params = {pass.time, pass.warpPixels, pass.amount, pass.prePass ? -pass.look.strength : pass.look.strength},
        .eyeAndCount = Vec4::From(LocalEye(), static_cast<float>(ripples.size())),
        .targetInverse = {1 / static_cast<float>(std::max(backEnd.view.viewport.width, 1)),
                          1 / static_cast<float>(std::max(backEnd.view.viewport.height, 1)),
                          RB_SceneDepthValid() ? 1.0f : 0.0f, 0},
        .reflect = Vec4::From(pass.look.tint, pass.snapshot)};
    for (size_t i = 0; i < ripples.size(); ++i) {
        params.impulses[i] = Vec4::From(ripples[i].center, ripples[i].radius);
        // Four amplitudes share a vector, so ripple 5 goes to element 1 of vector 1.
        params.amplitudes[i / 4][i % 4] = ripples[i].amplitude;
    }
    RB_DisableARBPrograms();
    GLX_MaterialUnbindProgram();
    RB_BindSceneDepth(kDepthUnit);
    BindSnapshot();
    if (!GLX_DrawEnhancedLiquid(params)) return false;
    const bool drawn = RB_StreamDrawLiquidNormals();
    // Unbound whether or not the draw succeeded, since the next path may have to take over.
    GLX_MaterialUnbindProgram();
    return drawn;
}

bool DrawWithPrograms(const LiquidPass& pass) {
    if (!RB_LiquidProgramAvailable()) return false;
    const LiquidStageRecord record = {
        .modelViewProjection = R_MultiplyMatrix4(backEnd.orientation.modelView, backEnd.view.projection),
        .eye = LocalEye(),
        .time = pass.time,
        .warpPixels = pass.warpPixels,
        .alpha = pass.alpha,
        .reflectionStrength = pass.snapshot,
        .depthGuard = RB_SceneDepthValid(),
        .sheen = pass.look.tint};
    RB_DisableARBPrograms();
    if (pass.prePass) RB_BindSceneDepth(kDepthUnit);
    BindSnapshot();
    RB_SetLiquidParams(&record, pass.prePass);
    GL_SetClientArrays(1, kNoArrays);
    // The ripple offsets travel as unit 0's texture coordinates, and only in the pre-pass; the
    // sheen needs just normals and positions.
    GL_SetClientArrays(0, pass.prePass ? kNormalArray | kTexCoordArray : kNormalArray);
    if (pass.prePass) GL_TexCoordPointer(2, GL_FLOAT, 0, scratch.rippleOffsets.data());
    GL_NormalPointer(GL_FLOAT, sizeof(Vec4), tess.normal.data());
    RB_PointAtBatchPositions();
    RB_DrawBatchTriangles();
    RB_DisableARBPrograms();
    // Puts back the colour and texture coordinate arrays, after normals were in use.
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    return true;
}

void DrawProjective(const LiquidPass& pass) {
    // All vertices must be built before the draw, because the arrays below point straight into the
    // scratch.
    for (int i = 0; i < tess.vertexCount; ++i) BuildProjectiveVertex(pass, i);
    BindSnapshot();
    GL_SetClientArrays(1, kNoArrays);
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    RB_PointAtBatchPositions();
    GL_TexCoordPointer(4, GL_FLOAT, 0, scratch.projected.data());
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, scratch.colors.data());
    RB_SetLiquidTexEnv(true, pass.prePass);
    if (!GLX_DrawElementsState(GL_TRIANGLES, tess.indexCount, GL_UNSIGNED_INT, tess.indexes.data(),
                               GLxDelegation::kGeneric, GLxOwner::kGeneric, kLiquidStageFlags,
                               RB_DrawClassBits(kLiquidStageFlags))) {
        gl.DrawElements(GL_TRIANGLES, tess.indexCount, GL_UNSIGNED_INT, tess.indexes.data());
    }
    // Returns unit 0 to modulate, or later draws would inherit the combiner.
    RB_SetLiquidTexEnv(false, pass.prePass);
}

/// Whether the back end's view can show liquids at all.
bool LiquidsShowInView() {
    // One of the two settings is enough here; RB_DrawLiquidEffect checks the one its pass needs.
    if (r_liquid->integer <= 0 || (r_liquidRefraction->value <= 0 && r_liquidReflection->value <= 0)) return false;
    if (!RE_FramebufferChainActive() || !R_LiquidSnapshotTexture()) return false;
    if (!backEnd.scene.HasWorld() || backEnd.view.IsThroughPortal() || display.config.stereo) return false;
    return !cubeMapCapture.active && !cubeMapCapture.frontFacePending;
}

}  // namespace

// The waves are about 408, 178 and 78 units long, the shorter ones faster and weaker. The
// amplitudes add up to 1 and the directions are near unit length, so the summed shift stays within
// about one warpPixels.
const std::array<LiquidWave, 3> kLiquidWaves = {{
    {{0.0096f, 0.0109f, 0.0051f}, 0.85f, {0.66f, 0.75f}, 0.42f},
    {{-0.0269f, 0.0196f, 0.0116f}, 1.4f, {-0.81f, 0.59f}, 0.33f},
    {{0.032f, -0.0693f, 0.0266f}, 2.3f, {0.42f, -0.91f}, 0.25f},
}};

// Sort comes from the shader itself, opacity from the one drawn in its place, and contents from
// either. Once the frame is marked as having its liquid drawn the answer is no, so no further copy
// is asked for.
bool R_ShaderUsesLiquidEffect(const Shader& shader) {
    const Shader& drawn = shader.Drawn();
    return shader.sort >= kSortFog && R_ShaderIsPlainOpaque(drawn) &&
           R_LiquidContentsMatch(drawn.contentFlags | shader.contentFlags, r_liquid->integer) &&
           !backEnd.frame.liquidDrawn && LiquidsShowInView();
}

bool RB_BatchWantsLiquidEffect() {
    if (!tess.shader || tess.shader->stages.empty() || tess.indexCount == 0 || tess.vertexCount == 0) return false;
    if (!R_LiquidContentsMatch(tess.contentFlags, r_liquid->integer) || tess.sort < kSortFog) return false;
    return R_ShaderIsPlainOpaque(*tess.shader) && ViewFillsScreen() && LiquidsShowInView();
}

Vec4 RB_ProjectLiquidPoint(Vec3 point) {
    const Vec4 clip = backEnd.view.projection * (backEnd.orientation.modelView * Vec4::From(point, 1));
    // Moves clip coordinates from -w..w to 0..w: x = 0 with w = 10 gives 5, the middle of the
    // screen after the division.
    return {0.5f * (clip.x + clip.w), 0.5f * (clip.y + clip.w), 0, clip.w};
}

void RB_SetLiquidTexEnv(bool enable, bool prePass) {
    if (!enable) return GL_TexEnv(GL_MODULATE);
    GL_TexEnv(GL_COMBINE_ARB);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_REPLACE);
    // The pre-pass shows the snapshot, and the sheen the tint in the vertex colour. Alpha comes
    // from the vertices in both, so it alone sets the blend.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, prePass ? GL_TEXTURE : GL_PRIMARY_COLOR_ARB);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, GL_PRIMARY_COLOR_ARB);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
}

void RB_DrawLiquidEffect(bool prePass) {
    if (!RB_BatchWantsLiquidEffect()) return;
    const LiquidPass pass = MakePass(prePass);
    const float refraction = r_liquidRefraction->value;
    if (prePass && (!backEnd.frame.liquidDrawn || refraction <= 0)) return;
    if (!prePass && r_liquidReflection->value <= 0) return;

    const FixedVector<Ripple, kMaxSceneRipples> ripples = GatherRipples(pass);
    const ColorMask mask = GL_GetColorMask();
    // Blending must not alter the target's alpha, so its writes are off until the caller's mask
    // returns below.
    GL_SetColorMask({mask.red, mask.green, mask.blue, false});
    if (prePass) RB_BuildLiquidRippleOffsets(ripples);
    if (!DrawWithGlx(pass, ripples) && !DrawWithPrograms(pass)) DrawProjective(pass);
    GL_SetColorMask(mask);
}

/*
 * Draws the current batch of tess once more to add tess.currentLight to it. RB_DrawLightBatchARB
 * binds a program, prepares deforms and texture coordinates, and draws from a stream block or,
 * when RB_StreamDrawDlightBatch returns false, from client arrays. R_DlightProgramAvailable asks
 * beforehand whether GLx has a program for the light, without binding one. tess.currentLight has
 * to point into backEnd.view.lights, since the cube shadow record and the light's bit are found by
 * address. RB_BindCasterOffsetProgram stands apart and sets up the vertex program that offsets
 * shadow casters.
 */
#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/lighting/dlight_shadows.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stages.h"
#include "renderer/gl/shading/stream_block.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/shadows/atlases.h"
#include "renderer/gl/state/state_cache.h"

// A per-pixel light draws each batch that it reaches once more, adding its light. GLx's programs are tried first, and
// the assembly programs draw what they decline.

namespace {

constexpr int kFogUnit = 1;
constexpr float kMaxCasterNormalBias = 8;
// Compared with a squared length, so a segment has to be longer than 0.01 units.
constexpr float kShortestSegment = 0.0001f;
// The equal depth test limits the light to pixels where this batch is the surface already shown,
// so positions must come out exactly as in the first drawing.
constexpr uint32_t kAddLight = GLS_SRCBLEND_ONE | GLS_DSTBLEND_ONE | GLS_DEPTHFUNC_EQUAL;
/// Surfaces sorted before the opaque ones are brightened by what they already show.
constexpr uint32_t kBrightenByLight = kBlendBrighten | GLS_DEPTHFUNC_EQUAL;

bool TwoSided() { return tess.shader->cullType == CullType::kTwoSided; }

uint32_t LightPassState() { return tess.shader->sort < kSortOpaque ? kBrightenByLight : kAddLight; }

// Needs a shader with a light stage, which RB_DrawLightBatchARB makes sure of before the call.
const ShaderPass& LightStage() { return tess.shader->stages[static_cast<size_t>(tess.shader->dlightStage)]; }

Vec4 TextureFactors(const ShaderPass& stage, DlightProgramFamily family) {
    const Vec2 specular = R_DlightSpecularPair(family);
    return {R_DlightTextureScale(stage.bundles[0].images[0]), r_dlightSpecPower->value, specular.x, specular.y};
}

Vec4 ColorAndReach(const DynamicLight& light) {
    // A radius of 200 gives 1 / 40000, so a squared distance times this value reaches 1 at the
    // light's radius. The floor of 1 keeps a zero radius from dividing by zero.
    const float radius = std::max(light.radius, 1.0f);
    return Vec4::From(R_DlightProgramColor(light), 1 / (radius * radius));
}

void BindFogImage() {
    GL_SelectTexture(kFogUnit);
    GL_Bind(builtinImages.fog);
    GL_SelectTexture(0);
}

/// A spot light's tile is bound even for a light without a shadow of its own, for GLx to find.
void BindSpotAtlasForPlan(const DynamicLight& light) {
    if (display.config.textureUnitCount >= kDlightShadowUnits && R_FindSpotShadowPlan(backEnd.shadows, light)) {
        RB_BindSpotShadowAtlas(kDlightShadowUnit);
    }
}

void RB_BindARBLightProgram(const ShaderPass& stage) {
    if (!RB_ARBStatus().arbProgramsReady) return;
    const DynamicLight& light = *tess.currentLight;
    tess.lightParamsDirty = false;
    tess.lightParamsCull = tess.shader->cullType;
    const bool fogged = tess.HasFogPass();
    // Empty for a linear light, so the shadow and line bits are never set together.
    const std::optional<CubeShadowParams> shadow = R_DlightCubeShadowParams(light, R_DlightShadowRecord(light));
    const bool shadowed = shadow && shadow->strength > 0;

    uint32_t bits = 0;
    if (shadowed) bits |= kLightProgramShadow;
    if (light.linear) bits |= kLightProgramLine;
    if (TwoSided()) bits |= kLightProgramTwoSided;
    if (fogged) bits |= kLightProgramFog;
    const FogPlanes planes = fogged ? RB_ComputeFogPlanes(tess.fogIndex) : FogPlanes{};
    const ArbProgram vertex = !fogged             ? ARBP_DLIGHT_VP
                              : planes.eyeOutside ? ARBP_DLIGHT_FOG_OUT_VP
                                                  : ARBP_DLIGHT_FOG_IN_VP;
    RB_BindARBPrograms(RB_ARBProgram(vertex), RB_ARBProgram(R_LightFragmentProgram(bits)));

    const auto [width, height] = R_DlightShadowAtlasSize();
    const auto reciprocal = [](int size) { return size > 0 ? 1 / static_cast<float>(size) : 0.0f; };
    RB_SetFragmentLocal(0, ColorAndReach(light));
    // Fills locals 5 to 9: texture factors, falloff, atlas, tile and depth terms. Without a shadow
    // the strength, bias, tile and depth terms are zeroed, so nothing of the previous light's
    // shadow remains.
    RB_SetFragmentLocals(5, {TextureFactors(stage, DlightProgramFamily::kAssembly),
                             {r_dlightFalloff->value, 0, 0, 0},
                             {reciprocal(width), reciprocal(height), shadowed ? shadow->strength : 0,
                              shadowed ? R_DlightReceiverBias() : 0},
                             shadowed ? shadow->atlas : Vec4{},
                             shadowed ? shadow->depth : Vec4{}});
    if (shadowed) {
        const auto [first, second] = R_DlightShadowFilter();
        RB_SetFragmentLocal(10, {first, second, 0, 0});
        RB_BindDlightShadowAtlas(kDlightShadowUnit);
    } else {
        RB_SetFragmentLocal(10, {});
        BindSpotAtlasForPlan(light);
    }
    GL_SelectTexture(0);
    // Too short a segment is passed as zeros here, where RB_BindDlightProgram declines the light.
    if (light.linear) RB_SetFragmentLocal(4, R_DlightSegment(light).value_or(Vec4{}));
    RB_SetVertexLocal(0, Vec4::From(backEnd.orientation.viewOrigin, 0));
    RB_SetVertexLocal(1, Vec4::From(light.localOrigin, 0));
    // Locals 2 to 4 carry the fog planes, which are not loaded for ARBP_DLIGHT_VP, the program of
    // a batch without fog.
    if (!fogged) return;
    BindFogImage();
    RB_SetVertexLocal(2, planes.distance);
    RB_SetVertexLocal(3, planes.depth);
    RB_SetVertexLocal(4, {planes.eyeDepth, 0, 0, 0});
}

GLxFogMode FogModeOf(const FogPlanes& planes) {
    return planes.eyeOutside ? GLxFogMode::kEyeOutside : GLxFogMode::kEyeInside;
}

/// The light's own bit among the first lights of the view.
uint32_t LightBit(const DynamicLight& light) {
    const std::span<DynamicLight> lights = backEnd.view.lights;
    // A light is known by its address. The third in the view gives 4; one at kMaxMaskedLights or
    // beyond, or outside the list, gives 0.
    for (size_t i = 0; i < std::min<size_t>(lights.size(), kMaxMaskedLights); ++i) {
        if (&lights[i] == &light) return 1u << i;
    }
    return 0;
}

// Takes its state bits from LightPassState, as RB_DrawLightBatchARB does, so the key describes the
// state that is set for the draw.
GLxStageDescription LightPassKey() {
    return {.flags = kDlightStageFlags,
            .stateBits = LightPassState(),
            .colorSource = ColourSource::kIdentity,
            .alphaSource = AlphaSource::kSkip,
            .coordSources = {CoordSource::kTexture, CoordSource::kUnset}};
}

}  // namespace

std::optional<Vec4> R_DlightSegment(const DynamicLight& light) {
    // Zeros stand for a point light, so an empty result means one thing: a linear light too short
    // to have a direction.
    if (!light.linear) return Vec4{};
    const Vec3 along = light.localEnd - light.localOrigin;
    const float lengthSquared = LengthSquared(along);
    if (lengthSquared <= kShortestSegment) return std::nullopt;
    // An end 50 units away gives 1 / 2500. The dot product of along and a point's offset from the
    // origin, times this, is how far along the segment the point lies: 25 units gives 1250 / 2500
    // = 0.5.
    return Vec4::From(along, 1 / lengthSquared);
}

bool RB_BindDlightProgram(const ShaderPass& stage) {
    if (!tess.currentLight) return false;
    const DynamicLight& light = *tess.currentLight;
    const std::optional<Vec4> segment = R_DlightSegment(light);
    if (!segment) return false;
    DlightShadowVectors shadow;
    const bool shadowed = R_DlightShadowParams(light, shadow);

    GLxDlightKey key = {.linear = light.linear, .twoSided = TwoSided(), .shadowed = shadowed};
    GLxDlightUniforms uniforms = {.eye = Vec4::From(backEnd.orientation.viewOrigin, 0),
                                  .light = Vec4::From(light.localOrigin, 0),
                                  .color = ColorAndReach(light),
                                  .segment = *segment,
                                  .textureFactors = TextureFactors(stage, DlightProgramFamily::kGLx),
                                  .falloff = {r_dlightFalloff->value, 0, 0, 0}};
    if (tess.HasFogPass()) {
        const FogPlanes planes = RB_ComputeFogPlanes(tess.fogIndex);
        key.fog = FogModeOf(planes);
        uniforms.fogDistance = planes.distance;
        uniforms.fogDepth = planes.depth;
        uniforms.fogEyeDepth = planes.eyeDepth;
        BindFogImage();
        GLX_CountDlightState(GLxDlightCounter::kFogTexture);
    }
    if (shadowed) {
        uniforms.shadow = {shadow.atlas, shadow.tile, shadow.cone, shadow.filter};
        constexpr float kSpotMark = 0.5f;
        // R_SpotShadowParams writes 1 into filter.z and CubeShadow writes 0, so a half lies clear
        // of both.
        shadow.filter.z > kSpotMark ? RB_BindSpotShadowAtlas(kDlightShadowUnit)
                                    : RB_BindDlightShadowAtlas(kDlightShadowUnit);
    } else if (backEnd.shadows.spots.published.ready) {
        BindSpotAtlasForPlan(light);
    }
    GL_SelectTexture(0);
    // The assembly programs of an earlier batch may still be enabled, since RB_DrawLightBatchARB
    // does not disable them after its draw.
    RB_DisableARBPrograms();
    return GLX_BindDlightPassProgram(key, uniforms);
}

void RB_DlightUnbindProgram() { GLX_DlightUnbindProgram(); }

bool R_DlightProgramAvailable(const Shader& shader, bool fogged) {
    if (!tess.currentLight || !shader.HasDlightStage()) return false;
    const DynamicLight& light = *tess.currentLight;
    if (!R_DlightSegment(light)) return false;
    DlightShadowVectors shadow;
    GLxDlightKey key = {.linear = light.linear,
                        .twoSided = shader.cullType == CullType::kTwoSided,
                        .shadowed = R_DlightShadowParams(light, shadow)};
    if (!fogged || shader.fogPass == FogPass::kNone) return GLX_QueryDlightProgram(key);
    // The eye's side of the fog is settled for each batch when it is drawn, so both variants have
    // to be available.
    key.fog = GLxFogMode::kEyeOutside;
    const bool outside = GLX_QueryDlightProgram(key);
    key.fog = GLxFogMode::kEyeInside;
    return outside && GLX_QueryDlightProgram(key);
}

// Draws the batch from one stream block. On false the caller has to draw it from client arrays.
// Each early refusal, apart from streaming being disabled, is counted with its reason.
bool RB_StreamDrawDlightBatch(std::span<const uint32_t> indexes) {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!glCaps.buffers) {
        GLX_StreamCountDrawSkip(GLxStreamSkip::kNoBuffers);
        return false;
    }
    const Vec2* coords = tess.stageTexCoordPtr[static_cast<size_t>(tess.shader->dlightBundle)];
    if (!coords || indexes.empty()) {
        GLX_StreamCountDrawSkip(GLxStreamSkip::kMissingInput);
        return false;
    }
    if (tess.vertexCount <= 0) {
        GLX_StreamCountDrawSkip(GLxStreamSkip::kEmpty);
        return false;
    }
    if (!GLX_StreamAcceptDrawKey(LightPassKey())) {
        GLX_StreamCountDrawSkip(GLxStreamSkip::kKeyRefused);
        return false;
    }
    const auto count = static_cast<size_t>(tess.vertexCount);
    // The order of the parts fixes the At indexes below: 0 for positions, 1 for normals, 2 for
    // texture coordinates, 3 for indexes.
    StreamBlock block(
        {{tess.xyz.data(), count}, {tess.normal.data(), count}, {coords, count}, {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = RB_DlightStreamDraw(block.Size(), indexes);
    if (block) {
        block.Bind();
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
        GL_NormalPointer(GL_FLOAT, sizeof(Vec4), block.At(1));
        GL_TexCoordPointer(2, GL_FLOAT, 0, block.At(2));
        draw.drawn = GLX_DrawElementsWithLights(GL_TRIANGLES, draw.indexes, GL_UNSIGNED_INT, block.At(3),
                                                GLxDelegation::kNone, GLxOwner::kStream, draw.stageFlags,
                                                draw.drawClass, LightBit(*tess.currentLight));
        block.Unbind();
        // OpenGL ties an array pointer to the buffer bound when it is set, so the pointers go back
        // to the batch's own memory once the block is unbound. The draw from client arrays that
        // follows a refused stream draw relies on this.
        RB_PointAtBatchPositions();
        GL_NormalPointer(GL_FLOAT, sizeof(Vec4), tess.normal.data());
        GL_TexCoordPointer(2, GL_FLOAT, 0, coords);
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

void RB_DrawLightBatchARB() {
    const Shader& shader = *tess.shader;
    if (!shader.HasDlightStage() || !tess.currentLight) return;
    const ShaderPass& stage = LightStage();
    const bool glx = RB_BindDlightProgram(stage);
    if (!glx) RB_BindARBLightProgram(stage);

    // Has to repeat the deforms of the first drawing, or the equal depth test would reject the
    // moved surface.
    RB_ApplyVertexDeforms();
    GL_SetCullMode(shader.cullType);
    {
        const ScopedShaderOffset offset;
        const auto bundle = static_cast<size_t>(shader.dlightBundle);
        RB_ComputeStageTexCoords(bundle, stage.bundles[bundle]);
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kNormalArray | kTexCoordArray);
        GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoordPtr[bundle]);
        GL_NormalPointer(GL_FLOAT, sizeof(Vec4), tess.normal.data());
        RB_PointAtBatchPositions();
        if (tess.indexCount > 0) {
            GLX_CountDlightBuild(
                {.perPixelLights = 1, .perPixelVertices = tess.vertexCount, .perPixelIndexes = tess.indexCount});
            GL_State(LightPassState());
            GL_SelectTexture(0);
            RB_BindStageImage(stage.bundles[bundle]);
            if (!RB_StreamDrawDlightBatch(tess.Indexes())) {
                // A streamed draw reads from its own block, so the arrays are locked just for the
                // draw from client memory.
                const ScopedLockedArrays locked;
                RB_DrawBatchTriangles();
            }
        }
    }
    // Assembly programs stay bound for the next batch; RB_DrawPerPixelDlights disables them when
    // its lights are done.
    if (glx) RB_DlightUnbindProgram();
}

bool RB_BindCasterOffsetProgram(const Vec3& lightOrigin) {
    const ArbProgramStatus& status = RB_ARBStatus();
    // Returns before anything is bound, so on false the current programs stay as they were.
    if (!status.arbProgramsReady || !status.casterOffsetProgramReady) return false;
    const float bias = B_ClampFloat(0, kMaxCasterNormalBias, r_dlightShadowCasterNormalBias->value);
    RB_BindARBPrograms(RB_ARBProgram(ARBP_CASTER_OFFSET_VP), 0);
    // The origin fills x, y and z, and the bias, held between 0 and 8, fills w.
    RB_SetVertexLocal(0, Vec4::From(lightOrigin, bias));
    return true;
}

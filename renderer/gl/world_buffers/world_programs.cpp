/*
 * Decides which shaders can be drawn from the static world buffers, makes the ARB programs they
 * need, and draws their batches. R_PrepareShaderWorldPrograms accepts or refuses a shader and
 * stores program keys in its stages; a key encodes what the program text depends on, so shaders
 * with like stages share programs through two caches. RB_DrawWorldBufferBatch prepares the queue
 * once and replays it for the stages, the fog, the projected lights and the outlines.
 * RB_DrawWorldBufferDlight adds light in a pass of its own and closes the batch.
 */
#include "renderer/gl/world_buffers/world_programs.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/objects.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/liquid/liquid.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/programs/program_text.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stages.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/shader_records.h"
#include "renderer/gl/world_buffers/world_buffers.h"

// A stage is drawn from the world buffers when all that it computes per vertex can be stored there. Stages that
// reflect the eye, and the fog of a single stage, need small programs, made as their keys are first met.

namespace {

// Keys reach 64 at most: two bits each for multitexture, alpha test and mode make 0 to 63, and
// fragment keys add 1. Slot 0 stays empty, so key 0 looks up as no program.
constexpr int kProgramKeys = 65;
// The program texts name this unit as texture[2]; the two must change together.
constexpr int kFogUnit = 2;
// Equals VertexKey(kNone, 0) + 1, so the fog pass shares its vertex programs with a plain
// single-texture stage that has its fog merged in.
constexpr uint16_t kFogPassVertexKey = 2;  ///< For an eye inside the fog; the next is for one outside.
constexpr uint16_t kFogPassFragmentKey = 3;

// The values go into the keys as two-bit fields, here and in FragmentMode, so neither can grow
// past four entries.
enum class Multitexture : uint16_t { kNone, kAdd, kModulate, kReplace };
enum class FragmentMode : uint16_t { kPlain, kFogged, kFogOnly };

/// The names of the programs of each key, and whether the driver refused a key.
struct ProgramCache {
    std::array<GlProgram, kProgramKeys> programs;
    std::array<bool, kProgramKeys> refused{};
};
ProgramCache vertexPrograms, fragmentPrograms;

Multitexture MultitextureOf(const ShaderPass& stage) {
    if (!stage.IsMultitextured()) return Multitexture::kNone;
    return stage.combines[0] == TextureCombine::kAdd ? Multitexture::kAdd : Multitexture::kModulate;
}

uint32_t EnvironmentBits(const ShaderPass& stage) {
    return (stage.backend->environmentMapped[0] ? 1u : 0u) | (stage.backend->environmentMapped[1] ? 2u : 0u);
}

uint16_t AlphaTestCode(uint32_t stateBits) { return static_cast<uint16_t>((stateBits & GLS_ATEST_BITS) >> 12); }

// Bits 4 and 5 hold the multitexture mode, bits 2 and 3 the environment. The low two tell the fog:
// 1 for none, 2 for an eye inside, 3 for one outside. kModulate with a reflected first texture
// gives 32 + 4 + 1 = 37, and 38 and 39 are its fogged forms.
uint16_t VertexKey(Multitexture multitexture, uint32_t environment) {
    return static_cast<uint16_t>(static_cast<uint16_t>(multitexture) << 4 | environment << 2 | 1);
}

// The added 1 keeps 0 free for no program. kModulate with alpha test code 1 and kFogged gives ((2
// << 2 | 1) << 2 | 1) + 1 = 38.
uint16_t R_WorldFragmentKey(Multitexture multitexture, uint16_t alphaTest, FragmentMode mode) {
    return static_cast<uint16_t>(
        ((static_cast<uint16_t>(multitexture) << 2 | alphaTest) << 2 | static_cast<uint16_t>(mode)) + 1);
}

// Texts.

const char* RB_AlphaTestText(uint32_t alphaBits) {
    // KIL drops the pixel when t.x is negative, so each text turns its comparison into a sign. For
    // GLS_ATEST_GT_0 an alpha of 0 gives 0 - 0.5 and is dropped, while 0.1 gives 1 - 0.5 and
    // stays. The texts use `base` and `t`, which the program must have declared before.
    switch (alphaBits & GLS_ATEST_BITS) {
        case GLS_ATEST_GT_0: return "MOV t.x, -base.a; \nSLT t.x, t.x, 0.0; \nSUB t.x, t.x, 0.5; \nKIL t.x;\n ";
        case GLS_ATEST_LT_80: return "SGE t.x, base.a, 0.5; \nMOV t.x, -t.x; \nKIL t.x;\n ";
        case GLS_ATEST_GE_80: return "SGE t.x, base.a, 0.5; \nSUB t.x, t.x, {0.5}; \nKIL t.x;\n";
        default: return "";
    }
}

/// Decodes a vertex key back into its parts.
struct VertexKeyParts {
    Multitexture multitexture;
    uint32_t environment;
    FogEye fog;
};

VertexKeyParts PartsOfVertexKey(uint16_t key) {
    constexpr FogEye kFogByRemainder[] = {FogEye::kNone, FogEye::kNone, FogEye::kInside, FogEye::kOutside};
    // Undoes VertexKey. For 38, plain is 37, which gives mode 2, environment 1 and remainder 2, an
    // eye inside the fog.
    const uint16_t plain = static_cast<uint16_t>(((key - 1) & ~3u) | 1);
    return {static_cast<Multitexture>(plain >> 4), (plain >> 2) & 3u, kFogByRemainder[(key - plain + 1) & 3]};
}

// Position invariance gives the same depth as the fixed functions, so stages drawn without a
// program, and passes that test for equal depth, meet the same pixels.
void RB_WorldVertexProgramText(ProgramText& text, uint16_t key) {
    const VertexKeyParts parts = PartsOfVertexKey(key);
    text.Clear();
    text << "!!ARBvp1.0 \nOPTION ARB_position_invariant; \n";
    RB_FogVertexText(text, parts.fog);
    if (parts.environment) {
        // Reflects the direction to the eye about the normal, 2(n.v)n - v, then scales and shifts
        // it: y becomes 0.5 + 0.5y and z becomes 0.5 - 0.5z. The swizzle d.yzwx below makes these
        // two the texture coordinates, so a reflection of (0, 1, 0) reads at (1, 0.5). DrawStage
        // puts the eye into local 0.
        text << "TEMP viewer, d; \nSUB viewer, program.local[0], vertex.position;\n"
                "DP3 d.x, viewer, viewer; \nRSQ d.x, d.x; \nMUL viewer, viewer, d.x; \n"
                "DP3 d.x, viewer, vertex.normal; \nMUL d, vertex.normal, d.x; \nMAD d, d, 2.0, -viewer; \n"
                "PARAM m = { 0.0, 0.5, -0.5, 0.0 }; \nMAD d, d, m, 0.5; \n";
    }
    const char* coords[] = {parts.environment & 1 ? "d.yzwx" : "vertex.texcoord[0]",
                            parts.environment & 2 ? "d.yzwx" : "vertex.texcoord[1]"};
    switch (parts.multitexture) {
        case Multitexture::kNone: text.Format("MOV result.texcoord[0], %s; \n", coords[0]); break;
        case Multitexture::kReplace: text.Format("MOV result.texcoord[1], %s; \n", coords[1]); break;
        case Multitexture::kAdd:
        case Multitexture::kModulate:
            text.Format("MOV result.texcoord[0], %s; \nMOV result.texcoord[1], %s; \n", coords[0], coords[1]);
            break;
    }
    text << "MOV result.color, vertex.color; \nEND \n";
}

void RB_WorldFragmentProgramText(ProgramText& text, Multitexture multitexture, uint32_t alphaBits, FragmentMode mode) {
    text.Clear();
    text << "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nTEMP base; \n";
    if (mode == FragmentMode::kFogOnly) {
        text << "TEX base, fragment.texcoord[4], texture[2], 2D; \n"
             << "MUL result.color, base, program.local[0]; \n"
             << "END \n";
        return;
    }
    const bool alphaTested = alphaBits & GLS_ATEST_BITS;
    if (alphaTested || multitexture == Multitexture::kAdd || multitexture == Multitexture::kModulate) {
        text << "TEMP t; \n";
    }
    constexpr const char* kFirst = "TEX base, fragment.texcoord[0], texture[0], 2D; \n";
    constexpr const char* kSecond = "TEX t,    fragment.texcoord[1], texture[1], 2D; \n";
    switch (multitexture) {
        case Multitexture::kNone: text << kFirst; break;
        case Multitexture::kReplace: text << "TEX base, fragment.texcoord[1], texture[1], 2D; \n"; break;
        case Multitexture::kAdd: text << kFirst << kSecond << "ADD base, base, t; \n"; break;
        case Multitexture::kModulate: text << kFirst << kSecond << "MUL base, base, t; \n"; break;
        default: R_Drop("Invalid multitexture mode %04x", static_cast<unsigned>(multitexture));
    }
    if (mode == FragmentMode::kFogged) {
        // The alpha test comes before the fog is mixed in, so fog cannot change which pixels are
        // dropped. With a fog alpha of 0.25 the result is a quarter fog and three quarters base.
        text << "MUL base, base, fragment.color; \n"
             << RB_AlphaTestText(alphaBits)
             << "TEMP fog; \nTEX fog, fragment.texcoord[4], texture[2], 2D; \nMUL fog, fog, program.local[0]; \n"
                "LRP_SAT result.color, fog.a, fog, base; \nEND \n";
    } else if (!alphaTested) {
        text << "MUL result.color, base, fragment.color; \nEND \n";
    } else {
        text << "MUL base, base, fragment.color; \n"
             << RB_AlphaTestText(alphaBits) << "MOV result.color, base; \nEND \n";
    }
}

/// Creates the program of a key on first use. A key that the driver refuses keeps the name 0, and the set of
/// assembly programs is gone with it.
void Prepare(ProgramCache& cache, uint16_t key, ArbProgramKind kind, const ProgramText& text) {
    if (key == 0 || key >= kProgramKeys || cache.programs[key] || cache.refused[key] || !glCaps.programs) return;
    cache.programs[key].Create();
    if (!RB_CompileARBProgramOrReset(kind, text.c_str(), cache.programs[key])) {
        cache.programs[key].Reset();
        cache.refused[key] = true;
    }
}

void PrepareVertexKey(uint16_t key) {
    static ProgramText text;
    if (key == 0 || key >= kProgramKeys || vertexPrograms.programs[key]) return;
    RB_WorldVertexProgramText(text, key);
    Prepare(vertexPrograms, key, ArbProgramKind::kVertex, text);
}

// The cache looks at the key alone, so the other arguments must be the ones that it was made from.
// The program of the first caller serves all later ones.
void PrepareFragmentKey(uint16_t key, Multitexture multitexture, uint32_t alphaBits, FragmentMode mode) {
    static ProgramText text;
    if (key == 0 || key >= kProgramKeys || fragmentPrograms.programs[key]) return;
    RB_WorldFragmentProgramText(text, multitexture, alphaBits, mode);
    Prepare(fragmentPrograms, key, ArbProgramKind::kFragment, text);
}

// Key 0 finds an empty slot, since Prepare refuses it, and so gives 0 like a key that the driver
// refused.
GLuint VertexProgram(uint16_t key) { return key < kProgramKeys ? GLuint{vertexPrograms.programs[key]} : 0; }
GLuint FragmentProgram(uint16_t key) { return key < kProgramKeys ? GLuint{fragmentPrograms.programs[key]} : 0; }

// Which shaders qualify.

bool IsLiquidWithEffect(const Shader& shader) {
    return r_fbo->integer && R_LiquidSnapshotTexture() && shader.sort >= kSortFog && R_ShaderIsPlainOpaque(shader) &&
           R_LiquidContentsMatch(shader.contentFlags, r_liquid->integer);
}

bool ModifiersStore(const PassTexture& texture) {
    return std::ranges::all_of(texture.modifiers,
                               [](const CoordModifier& modifier) { return R_CoordModifierIsStatic(modifier.kind); });
}

bool ColorsStore(const PassColor& color) {
    // Colours are stored once, so sources that need fresh values at a draw are refused. Both
    // switches list exceptions: a new source passes until it is named here.
    switch (color.colorSource) {
        case ColourSource::kWave:
        case ColourSource::kFog: return false;
        default: break;
    }
    switch (color.alphaSource) {
        case AlphaSource::kLightingSpecular:
        case AlphaSource::kWave:
        case AlphaSource::kPortal: return false;
        default: return true;
    }
}

bool CoordsStore(CoordSource source) {
    // The other way round from ColorsStore: a source passes only if it is named. kEnvironment is
    // missing because its coordinates depend on the eye; StageQualifies admits it for the first
    // texture alone.
    switch (source) {
        case CoordSource::kUnset:
        case CoordSource::kIdentity:
        case CoordSource::kLightmap:
        case CoordSource::kTexture:
        case CoordSource::kVector: return true;
        default: return false;
    }
}

bool StageQualifies(const ShaderPass& stage) {
    if (!stage.active || stage.depthFragment || stage.detail || !ColorsStore(stage.colors[0])) return false;
    const PassTexture& first = stage.bundles[0];
    if (!ModifiersStore(first) || !(CoordsStore(first.coordSource) || first.coordSource == CoordSource::kEnvironment)) {
        return false;
    }
    if (!stage.IsMultitextured()) return true;
    const PassTexture& second = stage.bundles[1];
    return ModifiersStore(second) && CoordsStore(second.coordSource);
}

void PrepareStagePrograms(ShaderPass& stage, bool singleStage) {
    const Multitexture multitexture = MultitextureOf(stage);
    const uint32_t environment = EnvironmentBits(stage);
    const uint16_t alphaTest = AlphaTestCode(stage.stateBits);
    WorldProgramKeys& keys = stage.backend->programs;
    // Cleared first, because a stage that needs no program must be left with keys of 0.
    keys = {};
    // A lone stage can have its fog merged in, which takes a program even where the plain stage
    // does without.
    if (environment || singleStage) {
        keys.fogVertex = static_cast<uint16_t>(VertexKey(multitexture, environment) + 1);
        keys.fogFragment = R_WorldFragmentKey(multitexture, alphaTest, FragmentMode::kFogged);
        PrepareVertexKey(keys.fogVertex);
        // The eye may be on either side of the fog when the batch is drawn, so both vertex
        // programs are made now.
        PrepareVertexKey(static_cast<uint16_t>(keys.fogVertex + 1));
        PrepareFragmentKey(keys.fogFragment, multitexture, stage.stateBits, FragmentMode::kFogged);
    }
    // Without fog only reflection needs a program. A lone modulated stage that reflects nothing
    // keeps 0 here, while its fogged vertex keys are 34 and 35.
    if (environment) {
        keys.vertex = VertexKey(multitexture, environment);
        keys.fragment = R_WorldFragmentKey(multitexture, alphaTest, FragmentMode::kPlain);
        PrepareVertexKey(keys.vertex);
        PrepareFragmentKey(keys.fragment, multitexture, stage.stateBits, FragmentMode::kPlain);
    }
}

void PrepareFogPassPrograms() {
    PrepareVertexKey(kFogPassVertexKey);
    PrepareVertexKey(kFogPassVertexKey + 1);
    PrepareFragmentKey(kFogPassFragmentKey, Multitexture::kNone, 0, FragmentMode::kFogOnly);
}

// Drawing.

void RB_BindWorldFogPrograms(uint16_t vertexKey, uint16_t fragmentKey) {
    GL_SelectTexture(kFogUnit);
    GL_Bind(builtinImages.fog);
    GL_SelectTexture(0);
    const FogPlanes planes = RB_ComputeFogPlanes(tess.fogIndex);
    const uint16_t key = planes.eyeOutside ? static_cast<uint16_t>(vertexKey + 1) : vertexKey;
    RB_BindARBPrograms(VertexProgram(key), FragmentProgram(fragmentKey));
    if (!RB_ARBStatus().arbProgramsEnabled) return;
    // Locals belong to the program bound at the moment, so they are set after the binding and left
    // out when programs are not enabled.
    RB_SetVertexLocal(2, planes.distance);
    RB_SetVertexLocal(3, planes.depth);
    RB_SetVertexLocal(4, {planes.eyeDepth, 0, 0, 0});
    const Color color = planes.fog ? ToColor(planes.fog->color) : kColorBlack;
    RB_SetFragmentLocal(0, {color.r, color.g, color.b, color.a});
}

size_t StageCount(const Shader& shader) { return std::min<size_t>(shader.stages.size(), kMaxShaderStages); }

void PointAtStageArrays(const ShaderPass& stage, size_t texture, int unit) {
    GL_SetClientArrays(unit, R_StageStoresCoords(stage, texture) ? kTexCoordArray : kNoArrays);
    if (R_StageStoresCoords(stage, texture)) {
        GL_TexCoordPointer(2, GL_FLOAT, 0, GL_BufferOffset(stage.backend->coordOffsets[texture]));
    }
}

void DrawStage(const ShaderPass& stage, bool fogMerged) {
    const WorldProgramKeys& keys = stage.backend->programs;
    const GLuint fragment = fogMerged ? FragmentProgram(keys.fogFragment) : FragmentProgram(keys.fragment);
    // With merged fog the caller has bound the programs already, with the vertex key for the eye's
    // side; binding here would undo that.
    if (!fogMerged) RB_BindARBPrograms(VertexProgram(keys.vertex), fragment);
    // A fragment program does the alpha test itself with KIL. Without one, the fixed test must
    // stay in the state.
    GL_State(fragment ? stage.stateBits & ~GLS_ATEST_BITS : stage.stateBits);
    const BackendShader& record = *tess.shader->backend;
    if (EnvironmentBits(stage)) {
        RB_SetVertexLocal(0, Vec4::From(backEnd.orientation.viewOrigin, 0));
    }
    GL_SetClientArrays(0, kColorArray | kNormalArray);
    GL_NormalPointer(GL_FLOAT, sizeof(Vec4), GL_BufferOffset(record.normalBase));
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, GL_BufferOffset(stage.backend->colorOffset));
    PointAtStageArrays(stage, 0, 0);
    // PointAtStageArrays has just asked for the coordinates alone on unit 0, so colours and
    // normals are named again.
    GL_SetClientArrays(0, kColorArray | kNormalArray | (R_StageStoresCoords(stage, 0) ? kTexCoordArray : kNoArrays));
    GL_SelectTexture(0);
    RB_BindBaseImage(stage);
    if (!stage.IsMultitextured()) return RB_DrawWorldBufferQueue();

    PointAtStageArrays(stage, 1, 1);
    GL_SelectTexture(1);
    gl.Enable(GL_TEXTURE_2D);
    RB_BindStageImage(stage.bundles[1]);
    if (!fragment) GL_TexEnv(r_lightmap->integer ? GL_REPLACE : RB_StageEnvironment(stage));
    RB_DrawWorldBufferQueue();
    // Left on, unit 1 would mix this texture into a following stage that has only one and no
    // program.
    GL_SelectTexture(1);
    gl.Disable(GL_TEXTURE_2D);
    GL_SetClientArrays(1, kNoArrays);
    GL_SelectTexture(0);
}

void DrawFogPass() {
    RB_BindWorldFogPrograms(kFogPassVertexKey, kFogPassFragmentKey);
    GL_State(RB_FogPassState());
    RB_DrawWorldBufferQueue();
}

void DrawProjectedLights(const ShaderPass& first) {
    if (!tess.dlightMask || R_DlightMode() != kDlightsProjected || !GLX_DlightProgramReady()) return;
    if (!GLX_BindDlightProgram()) return;
    // Equal depth keeps the light to pixels whose surface is the one already drawn there.
    GL_State(kBlendBrighten | GLS_DEPTHFUNC_EQUAL);
    GL_SetClientArrays(0, kNormalArray | (R_StageStoresCoords(first, 0) ? kTexCoordArray : kNoArrays));
    PointAtStageArrays(first, 0, 0);
    RB_DrawWorldBufferRanges();
    GLX_DlightUnbindProgram();
}

void DrawOutlines() {
    constexpr Color kRangeColor = {0.25f, 1, 0.25f, 1};
    constexpr Color kListColor = {0.25f, 1, 0.55f, 1};
    const int mode = r_showtris->integer;
    if (!mode || (mode == 1 && r_showImages->integer)) return;
    RB_DisableARBPrograms();
    GL_SetClientArrays(1, kNoArrays);
    GL_SetClientArrays(0, kNoArrays);
    const ScopedUntextured untextured;
    GL_State(GLS_DEPTHMASK_TRUE | GLS_POLYMODE_LINE);
    // Puts every line at the nearest depth, so that the scene does not hide the outlines. The full
    // range comes back at the end.
    gl.DepthRange(0, 0);
    GL_Color(kRangeColor);
    RB_DrawWorldBufferRanges();
    GL_Color(kListColor);
    RB_DrawWorldBufferList();
    gl.DepthRange(0, 1);
}

void CountDrawn(const PreparedWorldQueue& queue) {
    if (r_speeds->integer != 1) return;
    backEnd.counters.vertices += queue.vertexCount;
    backEnd.counters.indexes += queue.indexCount;
}

}  // namespace

bool R_PrepareShaderWorldPrograms(Shader& shader) {
    // Asked before the mark is looked at, so a shader accepted earlier is refused too while the
    // liquid effect applies to it.
    if (IsLiquidWithEffect(shader)) return false;
    if (shader.inWorldBuffers) return true;
    if (shader.isSky || shader.remapped || !shader.deforms.empty() || shader.stages.empty() ||
        shader.stages.size() > kMaxShaderStages) {
        return false;
    }
    for (ShaderPass& stage : shader.stages) {
        // All stages are checked before anything is marked, so a refused shader is left unchanged.
        if (!StageQualifies(stage)) return false;
        if (stage.bundles[0].coordSource == CoordSource::kEnvironment && !stage.backend) return false;
    }
    shader.inWorldBuffers = true;
    for (ShaderPass& stage : shader.stages) {
        // Must be set before PrepareStagePrograms, whose keys depend on it.
        stage.backend->environmentMapped = {stage.bundles[0].coordSource == CoordSource::kEnvironment, false};
        PrepareStagePrograms(stage, shader.stages.size() == 1);
    }
    PrepareFogPassPrograms();
    return true;
}

// Refusals are forgotten too, so each key gets a fresh try. Keys still kept in stages find no
// program until they are prepared again.
void R_DeleteWorldPrograms() {
    for (ProgramCache* cache : {&vertexPrograms, &fragmentPrograms}) {
        for (GlProgram& program : cache->programs) program.Reset();
        cache->refused = {};
    }
}

void RB_DrawWorldBufferBatch() {
    const Shader& shader = *tess.shader;
    GL_SetCullMode(shader.cullType);
    const ScopedShaderOffset offset;
    // A lone stage mixes the fog in its own program and saves a pass. With more stages the fog is
    // drawn over their combined result by DrawFogPass.
    const bool fogMerged = tess.HasFogPass() && shader.stages.size() == 1;
    const PreparedWorldQueue& queue = RB_PrepareWorldBufferQueue();
    RB_BindWorldVertexBuffer();
    // GL takes the buffer bound at this moment as the source of the pointer, so the binding has to
    // come first.
    GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), GL_BufferOffset(shader.backend->vertexBase));

    for (size_t i = 0; i < StageCount(shader); ++i) {
        const ShaderPass& stage = shader.stages[i];
        RB_RecordStageDraw(stage, GLxStageKind::kWorldBuffer, queue.vertexCount, queue.indexCount);
        if (fogMerged) {
            const WorldProgramKeys& keys = stage.backend->programs;
            RB_BindWorldFogPrograms(keys.fogVertex, keys.fogFragment);
        }
        DrawStage(stage, fogMerged);
        if (RB_StageEndsLightmapView(stage)) break;
    }
    if (tess.HasFogPass() && shader.stages.size() > 1) DrawFogPass();
    RB_BindARBPrograms(0, 0);
    DrawProjectedLights(shader.stages[0]);
    DrawOutlines();
    CountDrawn(queue);
    GL_SetClientArrays(1, kNoArrays);
}

// Returns true even when nothing was drawn. The queue is emptied and the mode ended in any case,
// so the batch is used up either way.
bool RB_DrawWorldBufferDlight() {
    const Shader& shader = *tess.shader;
    if (shader.HasDlightStage()) {
        const ShaderPass& stage = shader.stages[static_cast<size_t>(shader.dlightStage)];
        if (RB_BindDlightProgram(stage)) {
            GL_SetCullMode(shader.cullType);
            {
                const ScopedShaderOffset offset;
                GL_State((shader.sort < kSortOpaque ? kBlendBrighten : kBlendAdd) | GLS_DEPTHFUNC_EQUAL);
                const PreparedWorldQueue& queue = RB_PrepareWorldBufferQueue();
                RB_BindWorldVertexBuffer();
                GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), GL_BufferOffset(shader.backend->vertexBase));
                GL_SetClientArrays(1, kNoArrays);
                GL_SetClientArrays(0, kNormalArray);
                GL_NormalPointer(GL_FLOAT, sizeof(Vec4), GL_BufferOffset(shader.backend->normalBase));
                const auto bundle = static_cast<size_t>(shader.dlightBundle);
                // The light reads one texture of the stage, which need not be the first, but its
                // coordinates and image go to unit 0.
                PointAtStageArrays(stage, bundle, 0);
                GL_SetClientArrays(0, kNormalArray | (R_StageStoresCoords(stage, bundle) ? kTexCoordArray : kNoArrays));
                GL_SelectTexture(0);
                RB_BindStageImage(stage.bundles[bundle]);
                RB_DrawWorldBufferRanges();
                CountDrawn(queue);
            }
            RB_DlightUnbindProgram();
        }
    }
    RB_ClearWorldBufferQueue();
    tess.worldBufferMode = false;
    return true;
}

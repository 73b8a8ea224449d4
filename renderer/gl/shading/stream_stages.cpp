/*
 * Copies a draw's vertices, and its indexes if it has any, into one block of GLx's dynamic stream
 * and draws from there; it serves stages, fog, dynamic lights, liquid and plain arrays. A draw
 * passes its checks, fills a StreamBlock, binds it, points the arrays at the parts, draws,
 * unbinds, points the arrays back at memory and is recorded. A false result means that the stream
 * did not complete the draw, and DrawStageTriangles and DrawFogPass then draw from client memory.
 * The remaining functions build the descriptions and class bits that GLx is given to accept, shade
 * and count draws.
 */
#include "renderer/gl/shading/stream_stages.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/depth_fade.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/shading/stages.h"
#include "renderer/gl/shading/stream_block.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/shader_records.h"

namespace {

// Five nibbles fill 20 of the 32 bits. Modifiers after the fifth are missing from the nibbles but
// still appear in the count and in the kind bits.
constexpr int kModifierNibbles = 5;
constexpr uint32_t kNibbleBits = 4;
// Stands for a kind past kOffsetThenScale, so the known kinds have to stay below 15 to be told
// apart from it.
constexpr uint32_t kUnknownKindNibble = 0xF;
// The top bit is free for this as long as the known kinds stay below 31.
constexpr uint32_t kUnknownKindBit = 1u << 31;
/// The textures of a stage that its description covers.
constexpr int kDescribedTextures = 2;

/// The features that one texture of a stage gives the stage.
uint32_t BundleFeatureFlags(const PassTexture& texture) {
    // The caller merges the flags of both textures, so they tell that a stage has a feature but
    // not which texture brings it.
    uint32_t flags = 0;
    if (texture.lightmap != kNotALightmap) flags |= kGLxStageLightmap;
    // The same limit as in AnimationFrame, which stays on image 0 when there is one frame or none.
    if (texture.frameCount > 1) flags |= kGLxStageAnimated;
    if (texture.isVideo) flags |= kGLxStageVideo;
    if (texture.samplesScreen) flags |= kGLxStageScreenMap;
    if (texture.receivesDlights) flags |= kGLxStageDlight;
    if (!texture.modifiers.empty()) flags |= kGLxStageTexMods;
    if (texture.coordSource == CoordSource::kEnvironment ||
        texture.coordSource == CoordSource::kFirstPersonEnvironment) {
        flags |= kGLxStageEnvironment;
    }
    if (texture.vertexLightCollapsed) flags |= kGLxStageCoords0;
    return flags;
}

/// The features that a stage's state bits give it.
uint32_t StateFeatureFlags(uint32_t stateBits) {
    uint32_t flags = 0;
    if (stateBits & kBlendBits) flags |= kGLxStageBlended;
    if (stateBits & GLS_ATEST_BITS) flags |= kGLxStageAlphaTested;
    if (stateBits & GLS_DEPTHMASK_TRUE) flags |= kGLxStageWritesDepth;
    return flags;
}

// Packs the GL enumerants into small codes for the description. GL_NONE, which a stage with one
// texture yields, ends up as 0 with the unlisted values.
int EnvironmentCode(GLint environment) {
    switch (environment) {
        case GL_MODULATE: return 1;
        case GL_ADD: return 2;
        case GL_REPLACE: return 3;
        case GL_DECAL: return 4;
        default: return 0;
    }
}

// A set of kinds, without order or repetition: kinds 2, 4 and 2 give 0x14.
uint32_t RB_TexModKindBits(const PassTexture& texture) {
    uint32_t bits = 0;
    for (const CoordModifier& modifier : texture.modifiers) {
        const auto kind = static_cast<uint32_t>(modifier.kind);
        // The range is tested before the shift, because shifting a 32-bit value by 32 or more is
        // undefined. The unsigned cast sends a negative kind to the unknown bit too.
        bits |= kind <= static_cast<uint32_t>(CoordModifierKind::kOffsetThenScale) ? 1u << kind : kUnknownKindBit;
    }
    return bits;
}

// Keeps the order that the kind bits lose, with the first modifier in the lowest nibble: values 2,
// 4 and 2 give 0x242. The callback must return at most 15, or its value spills into the next
// modifier's nibble.
template <typename Nibble>
uint32_t Nibbles(const PassTexture& texture, Nibble nibble) {
    uint32_t nibbles = 0;
    for (size_t i = 0; i < std::min<size_t>(texture.modifiers.size(), kModifierNibbles); ++i) {
        nibbles |= nibble(texture.modifiers[i]) << (kNibbleBits * i);
    }
    return nibbles;
}

uint32_t RB_TexModKindNibbles(const PassTexture& texture) {
    return Nibbles(texture, [](const CoordModifier& modifier) {
        const auto kind = static_cast<uint32_t>(modifier.kind);
        return kind <= static_cast<uint32_t>(CoordModifierKind::kOffsetThenScale) ? kind : kUnknownKindNibble;
    });
}

// A modifier that is no stretch still takes up its nibble, as 0, so that nibble i here and in
// RB_TexModKindNibbles speak of the same modifier. The wave function is not range-checked and has
// to fit four bits.
uint32_t RB_StretchWaveNibbles(const PassTexture& texture) {
    return Nibbles(texture, [](const CoordModifier& modifier) {
        return modifier.kind == CoordModifierKind::kStretch ? static_cast<uint32_t>(modifier.wave.function) : 0u;
    });
}

// Must agree with the environment that RB_DrawMultitexturedStage sets on unit 1, including the
// r_lightmap case, or the description would differ from what fixed function draws.
GLint StageEnvironment(const ShaderPass& stage) {
    if (!stage.IsMultitextured()) return GL_NONE;
    return r_lightmap->integer ? GL_REPLACE : RB_StageEnvironment(stage);
}

// Returns false so that a check can count its reason and refuse the draw in one statement.
bool Skip(GLxStreamSkip reason) {
    GLX_StreamCountDrawSkip(reason);
    return false;
}

/// The batch's own arrays, once a draw from the stream is over.
void PointBackAtBatch(bool secondCoords) {
    // Until this is done the pointers still hold offsets into the stream, which mean nothing as
    // memory addresses to a later draw from client arrays.
    RB_PointAtBatchPositions();
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors[0].data());
    GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoordPtr[0]);
    if (secondCoords) {
        GL_SetClientArrays(1, kTexCoordArray);
        GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoordPtr[1]);
    }
    // The second coordinates leave client unit 1 selected, and later coordinate pointers are meant
    // for unit 0.
    GL_SelectClientTexture(0);
}

// The indexes are given as an offset, which is right only while the block is bound as element
// buffer. indexPart counts empty parts as well, so an optional array that is left out does not
// shift it.
bool DrawFromBlock(const StreamBlock& block, size_t indexPart, GLxStreamDraw& draw, uint32_t lightMask = 0) {
    return GLX_DrawElementsWithLights(GL_TRIANGLES, draw.indexes, GL_UNSIGNED_INT, block.At(indexPart),
                                      GLxDelegation::kNone, GLxOwner::kStream, draw.stageFlags, draw.drawClass,
                                      lightMask);
}

/// False, with the draw counted, when the block could not be written or the material renderer has no program for the
/// stage; otherwise the stage's program, under the material renderer, is bound.
bool StartBlockDraw(const StreamBlock& block, bool material, const GLxStageDescription& description,
                    const GLxStreamDraw& draw) {
    // The failed draw is recorded here because the callers return at once on false and never reach
    // their own recording.
    if (!block) {
        GLX_RecordStreamDraw(draw);
        return false;
    }
    if (!material) return true;
    // The ARB program is turned off before the material renderer binds its own. Without the
    // material renderer, whatever program the caller has bound stays in force.
    RB_DisableARBPrograms();
    if (GLX_DrawMaterialStage(description)) return true;
    GLX_RecordStreamDraw(draw);
    return Skip(GLxStreamSkip::kNoProgram);
}

}  // namespace

// Gathers what can be kept with the stage between draws. State bits, fog adjustment and
// environment stay empty here and are filled in by RB_DescribeStage for each draw, since the
// environment, for one, depends on r_lightmap.
GLxStageDescription RB_SettledStageDescription(const ShaderPass& stage) {
    const PassColor& color = stage.colors[0];
    // A wave function is entered only if its source is kWave, so unused wave data cannot make two
    // otherwise equal stages look different.
    GLxStageDescription description = {
        .flags = 0,
        .stateBits = 0,
        .colorSource = color.colorSource,
        .alphaSource = color.alphaSource,
        .coordSources = {},
        .modifierCounts = {},
        .modifierKindBits = {},
        .modifierKindNibbles = {},
        .colorWave = color.colorSource == ColourSource::kWave ? color.colorWave.function : WaveFunction::kNone,
        .alphaWave = color.alphaSource == AlphaSource::kWave ? color.alphaWave.function : WaveFunction::kNone,
        .stretchWaveNibbles = {},
        .fogAdjust = FogAdjust::kNone,
        .environment = 0,
        .fogPass = false};
    if (stage.IsMultitextured()) description.flags |= kGLxStageMultitexture | kGLxStageCoords1;
    if (stage.depthFragment) description.flags |= kGLxStageDepthFragment;
    if (stage.detail) description.flags |= kGLxStageDetail;
    // A stage with one texture leaves the second entries empty, and bundles beyond the second are
    // not described.
    for (int i = 0; i < std::min(stage.bundleCount, kDescribedTextures); ++i) {
        const PassTexture& texture = stage.bundles[i];
        description.flags |= BundleFeatureFlags(texture);
        description.coordSources[i] = texture.coordSource;
        description.modifierCounts[i] = static_cast<int>(texture.modifiers.size());
        description.modifierKindBits[i] = RB_TexModKindBits(texture);
        description.modifierKindNibbles[i] = RB_TexModKindNibbles(texture);
        description.stretchWaveNibbles[i] = RB_StretchWaveNibbles(texture);
    }
    return description;
}

GLxStageDescription RB_DescribeStage(const ShaderPass& stage) {
    // A stage made outside the shader table has no record, and is described afresh.
    GLxStageDescription description = stage.backend ? stage.backend->settled : RB_SettledStageDescription(stage);
    // Works on a copy, so the stored record does not collect flags from one draw to the next. The
    // new flags are added to those of the textures.
    description.flags |= StateFeatureFlags(stage.stateBits);
    description.stateBits = stage.stateBits;
    description.fogAdjust = stage.fogAdjust;
    description.environment = EnvironmentCode(StageEnvironment(stage));
    return description;
}

// The indexes come from the caller and may be fewer than the batch's own, while the vertex count
// is that of the whole batch.
GLxStreamDraw RB_DlightStreamDraw(int blockBytes, std::span<const uint32_t> indexes) {
    return {.vertices = tess.vertexCount,
            .indexes = static_cast<int>(indexes.size()),
            .bytes = blockBytes,
            .indexBytes = static_cast<int>(indexes.size_bytes()),
            .stageFlags = kDlightStageFlags,
            .drawClass = RB_DrawClassBits(kDlightStageFlags)};
}

// Starts from the features of the batch's surfaces and adds what the stage flags, the entity and
// the surface kind tell.
uint32_t RB_DrawClassBits(uint32_t flags) {
    uint32_t bits = tess.surfaceFeatures;
    if (flags & kGLxStageBeam) bits |= kFeatureBeam;
    if (flags & (kGLxStageShadow | kGLxStagePostProcess)) bits |= kGLxClassSpecial;
    if (flags & kGLxStageDlight) bits |= kGLxClassDlight;
    // 2D is tested first, so that entity2D is not classed as an ordinary entity. The world's
    // entity adds no bit of its own.
    if (backEnd.entity == &backEnd.entity2D || backEnd.projection2D) {
        bits |= kFeature2D;
    } else if (backEnd.entity && !backEnd.DrawsWorldEntity()) {
        bits |= RB_EntityFeature(*backEnd.entity);
    }
    if (tess.surfaceKind == SK_POLYGON) bits |= RB_PolygonFeature(static_cast<size_t>(tess.vertexCount));
    // The result is never 0: a batch without any feature counts as special.
    return bits ? bits : kGLxClassSpecial;
}

void RB_RecordStageDraw(const ShaderPass& stage, GLxStageKind kind, int vertexCount, int indexCount) {
    GLX_RecordStageDraw(kind, RB_DescribeStage(stage), vertexCount, indexCount);
}

// The caller has set the state, images and arrays already; this replaces the draw calls alone.
// False sends DrawStageTriangles on to draw from memory.
bool RB_StreamDrawStage(const ShaderPass& stage) {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!glCaps.buffers) return Skip(GLxStreamSkip::kNoBuffers);
    const bool multitexture = stage.IsMultitextured();
    const GLxStageDescription description = RB_DescribeStage(stage);
    const uint32_t flags = description.flags;
    if (multitexture && !GLX_StreamDrawMultitextureEnabled()) {
        // The answer is ignored, since the draw is refused either way and counted under its own
        // reason.
        GLX_StreamAcceptDrawKey(description);
        return Skip(GLxStreamSkip::kMultitexture);
    }
    if (stage.depthFragment && !GLX_StreamDrawDepthFragmentEnabled()) {
        GLX_StreamAcceptDrawKey(description);
        return Skip(GLxStreamSkip::kDepthFragment);
    }
    // Checked before the block is built, because its constructor copies from these pointers.
    if (!tess.stageTexCoordPtr[0] || (multitexture && !tess.stageTexCoordPtr[1])) {
        return Skip(GLxStreamSkip::kMissingCoords);
    }
    if (tess.vertexCount <= 0 || tess.indexCount <= 0) return Skip(GLxStreamSkip::kEmpty);
    // Asked after the input checks, so an empty batch or one without coordinates is refused for
    // that reason and not for its key.
    if (!GLX_StreamAcceptDrawKey(description)) return Skip(GLxStreamSkip::kKeyRefused);

    const auto count = static_cast<size_t>(tess.vertexCount);
    const std::span<const uint32_t> indexes = tess.Indexes();
    // The numbers given to At() below follow this list: 0 positions, 1 colours, 2 and 3
    // coordinates, 4 indexes. An empty part keeps its number. With 100 vertices, 300 indexes and
    // one texture the parts start at 0, 1600, 2000, 2800 and 2800, and the indexes end at 4000.
    StreamBlock block({{tess.xyz.data(), count},
                       {tess.stageColors[0].data(), count},
                       {tess.stageTexCoordPtr[0], count},
                       multitexture ? StreamBlock::Part(tess.stageTexCoordPtr[1], count) : StreamBlock::Part(),
                       {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = {.vertices = tess.vertexCount,
                          .indexes = tess.indexCount,
                          .bytes = block.Size(),
                          .indexBytes = static_cast<int>(indexes.size_bytes()),
                          .secondCoordBytes = multitexture ? static_cast<int>(count * sizeof(Vec2)) : 0,
                          .multitexture = multitexture,
                          .depthFragment = stage.depthFragment,
                          .stageFlags = flags,
                          .drawClass = RB_DrawClassBits(flags)};
    const bool material = GLX_MaterialRendererActive();
    if (!StartBlockDraw(block, material, description, draw)) return false;
    block.Bind();
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    // Positions are stored as Vec4 but three floats are read, so the stride has to be given.
    GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, block.At(1));
    GL_TexCoordPointer(2, GL_FLOAT, 0, block.At(2));
    // Switches off the coordinates of unit 1 for a single texture, so that no array left on there
    // is read during the draw.
    GL_SetClientArrays(1, multitexture ? kTexCoordArray : kNoArrays);
    if (multitexture) GL_TexCoordPointer(2, GL_FLOAT, 0, block.At(3));
    GL_SelectClientTexture(0);
    draw.drawn = DrawFromBlock(block, 4, draw);
    if (stage.depthFragment) {
        // The second draw reuses the block that is still bound, so nothing is copied again.
        GL_State(stage.stateBits | GLS_DEPTHMASK_TRUE);
        RB_BindAlphaDepthProgram();
        // The call stands before the && so that it is made even if the first draw failed. The
        // stage counts as drawn only if both succeeded.
        draw.drawn = DrawFromBlock(block, 4, draw) && draw.drawn;
        RB_DisableARBPrograms();
    }
    if (material) GLX_MaterialUnbindProgram();
    // The buffers are released before the pointers go back: while an array buffer is bound, GL
    // takes a pointer as an offset into it and not as an address.
    block.Unbind();
    PointBackAtBatch(multitexture);
    // Recorded last, once draw.drawn is known.
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

// Expects the fog values, image and state that DrawFogPass has set up, and replaces only its draw
// call. Fog has a switch of its own besides the one for streaming in general.
bool RB_StreamDrawFogPass() {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!GLX_StreamDrawFogEnabled()) return Skip(GLxStreamSkip::kFog);
    if (!glCaps.buffers) return Skip(GLxStreamSkip::kNoBuffers);
    if (tess.vertexCount <= 0 || tess.indexCount <= 0) return Skip(GLxStreamSkip::kEmpty);
    const auto count = static_cast<size_t>(tess.vertexCount);
    const std::span<const uint32_t> indexes = tess.Indexes();
    StreamBlock block({{tess.xyz.data(), count},
                       {tess.stageColors[0].data(), count},
                       {tess.stageTexCoords[0].data(), count},
                       {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = {.vertices = tess.vertexCount,
                          .indexes = tess.indexCount,
                          .bytes = block.Size(),
                          .indexBytes = static_cast<int>(indexes.size_bytes()),
                          .fog = true,
                          .drawClass = RB_DrawClassBits(0)};
    const bool material = GLX_MaterialRendererActive();
    // For the material renderer, fog is described by its blend state and the fogPass mark alone;
    // no shader stage stands behind it.
    if (!StartBlockDraw(block, material, {.stateBits = RB_FogPassState(), .fogPass = true}, draw)) return false;
    block.Bind();
    GL_SetClientArrays(1, kNoArrays);
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, block.At(1));
    GL_TexCoordPointer(2, GL_FLOAT, 0, block.At(2));
    draw.drawn = DrawFromBlock(block, 3, draw);
    if (material) GLX_MaterialUnbindProgram();
    block.Unbind();
    // The enabled arrays are already those that DrawFogPass uses, so moving the pointers is
    // enough.
    RB_PointAtBatchPositions();
    GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors[0].data());
    GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoords[0].data());
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

// Colours and coordinates belong to the caller, one for each vertex of the batch, and so does the
// index list. The positions, and the normals if needed, are taken from tess.
bool RB_StreamDrawDlightPass(std::span<const uint32_t> indexes, const Vec2* texCoords, const Vec4* colors,
                             uint32_t lightBit) {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!glCaps.buffers) return Skip(GLxStreamSkip::kNoBuffers);
    if (!texCoords || !colors) return Skip(GLxStreamSkip::kMissingInput);
    if (tess.vertexCount <= 0 || indexes.empty()) return Skip(GLxStreamSkip::kEmpty);
    // A fixed key for every light draw, whatever shader the lit batch has.
    const GLxStageDescription key = {.flags = kDlightStageFlags,
                                     .colorSource = ColourSource::kIdentity,
                                     .alphaSource = AlphaSource::kSkip,
                                     .coordSources = {CoordSource::kTexture, CoordSource::kUnset}};
    if (!GLX_StreamAcceptDrawKey(key)) return Skip(GLxStreamSkip::kKeyRefused);

    // Normals are copied only for a light with a bit while the projected program is enabled.
    // Otherwise part 3 is empty and the indexes are still part 4.
    const bool normals = lightBit && GLX_DlightProjectedProgramEnabled();
    const auto count = static_cast<size_t>(tess.vertexCount);
    StreamBlock block({{tess.xyz.data(), count},
                       {colors, count},
                       {texCoords, count},
                       normals ? StreamBlock::Part(tess.normal.data(), count) : StreamBlock::Part(),
                       {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = RB_DlightStreamDraw(block.Size(), indexes);
    // A block that could not be written skips the drawing but not the recording, and draw.drawn is
    // returned as it was set up.
    if (block) {
        block.Bind();
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kColorArray | kTexCoordArray | (normals ? kNormalArray : kNoArrays));
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
        // Light colours are four floats each, unlike the byte colours of a stage.
        GL_ColorPointer(4, GL_FLOAT, 0, block.At(1));
        GL_TexCoordPointer(2, GL_FLOAT, 0, block.At(2));
        if (normals) GL_NormalPointer(GL_FLOAT, sizeof(Vec4), block.At(3));
        draw.drawn = DrawFromBlock(block, 4, draw, lightBit);
        block.Unbind();
        RB_PointAtBatchPositions();
        // Back to the caller's own arrays and not those in tess, so that it can draw from memory
        // with them if this returns false.
        GL_ColorPointer(4, GL_FLOAT, 0, colors);
        GL_TexCoordPointer(2, GL_FLOAT, 0, texCoords);
        if (normals) GL_NormalPointer(GL_FLOAT, sizeof(Vec4), tess.normal.data());
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

// Asks for buffers and a batch that is not empty, and refuses without counting a reason. Positions
// and normals are the sole vertex data.
bool RB_StreamDrawLiquidNormals() {
    if (!glCaps.buffers || tess.vertexCount <= 0 || tess.indexCount <= 0) return false;
    const auto count = static_cast<size_t>(tess.vertexCount);
    const std::span<const uint32_t> indexes = tess.Indexes();
    StreamBlock block({{tess.xyz.data(), count}, {tess.normal.data(), count}, {indexes.data(), indexes.size()}});
    GLxStreamDraw draw = {.vertices = tess.vertexCount,
                          .indexes = tess.indexCount,
                          .bytes = block.Size(),
                          .indexBytes = static_cast<int>(indexes.size_bytes()),
                          .stageFlags = kLiquidStageFlags,
                          .drawClass = RB_DrawClassBits(kLiquidStageFlags)};
    if (block) {
        block.Bind();
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kNormalArray);
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), block.At(0));
        GL_NormalPointer(GL_FLOAT, sizeof(Vec4), block.At(1));
        draw.drawn = DrawFromBlock(block, 2, draw);
        block.Unbind();
        RB_PointAtBatchPositions();
        // The effect draws with normals alone. Colours and coordinates are switched on again and
        // pointed at tess, as the drawing of the stages expects.
        GL_SetClientArrays(0, kColorArray | kTexCoordArray);
        GL_ColorPointer(4, GL_UNSIGNED_BYTE, 0, tess.stageColors[0].data());
        GL_TexCoordPointer(2, GL_FLOAT, 0, tess.stageTexCoords[0].data());
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

namespace {

constexpr int kPackedPositionComponents = 2;
constexpr int kMaxPositionComponents = 4;

/// An array in memory as it is copied: `stride` bytes apart, of which `components` floats are read.
struct ClientArray {
    // Not owned: the memory has to outlive the draw, since the client pointers are set back to it
    // afterwards.
    const void* data;
    int stride;
    int components;

    // The last element counts with its full stride, so the caller's memory must reach that far: 4
    // elements at stride 24 read 96 bytes, even if the last one uses fewer.
    int Bytes(int count) const { return stride * count; }
};

// The component count is derived from the stride. Stride 0 means packed pairs, 8 bytes apart; 12
// gives 3 components, 16 gives 4, 32 is cut from 8 to 4, and 4 is raised from 1 to 2.
ClientArray PositionArray(const float* positions, int stride) {
    if (stride == 0) return {positions, kPackedPositionComponents * static_cast<int>(sizeof(float)), 2};
    return {positions, stride, std::clamp(stride / static_cast<int>(sizeof(float)), 2, kMaxPositionComponents)};
}

// Coordinates are always read as pairs; stride 0 means that they are packed, 8 bytes apart.
ClientArray CoordArray(const float* texCoords, int stride) {
    return {texCoords, stride > 0 ? stride : static_cast<int>(sizeof(Vec2)), 2};
}

/// Draws the arrays from one slice, and returns the client pointers to memory.
bool DrawClientArrays(int count, const ClientArray& positions, const ClientArray& coords, const ClientArray* colors,
                      GLenum colorType, GLenum mode, uint32_t stageFlags, uint32_t drawClass) {
    // The cast to bytes makes the count of a Part a byte count, so the memory is copied as it lies
    // and the original strides still hold in the stream. Four positions at stride 16 and four
    // packed coordinates take 64 and 32 bytes, at offsets 0 and 64.
    StreamBlock block({{static_cast<const uint8_t*>(positions.data), static_cast<size_t>(positions.Bytes(count))},
                       {static_cast<const uint8_t*>(coords.data), static_cast<size_t>(coords.Bytes(count))},
                       colors ? StreamBlock::Part(static_cast<const uint8_t*>(colors->data),
                                                  static_cast<size_t>(colors->Bytes(count)))
                              : StreamBlock::Part()});
    GLxStreamDraw draw = {.vertices = count, .bytes = block.Size(), .stageFlags = stageFlags, .drawClass = drawClass};
    if (block) {
        block.Bind();
        // Without a colour array, GL uses the current colour for all vertices.
        GL_SetClientArrays(0, colors ? kColorArray | kTexCoordArray : kTexCoordArray);
        GL_VertexPointer(positions.components, GL_FLOAT, positions.stride, block.At(0));
        GL_TexCoordPointer(2, GL_FLOAT, coords.stride, block.At(1));
        if (colors) GL_ColorPointer(colors->components, colorType, colors->stride, block.At(2));
        draw.drawn =
            GLX_DrawArraysState(mode, 0, count, GLxDelegation::kNone, GLxOwner::kStream, stageFlags, drawClass);
        block.Unbind();
        // Done after Unbind, so that these are taken as addresses again. The arrays stay enabled
        // as they were for the draw.
        GL_VertexPointer(positions.components, GL_FLOAT, positions.stride, positions.data);
        GL_TexCoordPointer(2, GL_FLOAT, coords.stride, coords.data);
        if (colors) GL_ColorPointer(colors->components, colorType, colors->stride, colors->data);
    }
    GLX_RecordStreamDraw(draw);
    return draw.drawn;
}

bool ArraysUsable(int count, const float* positions, int positionStride, const float* texCoords, int texCoordStride) {
    if (!GLX_StreamDrawEnabled()) return false;
    if (!glCaps.buffers) return Skip(GLxStreamSkip::kNoBuffers);
    // Negative strides are refused because the byte count would be negative and turn into a huge
    // size_t when the block is built.
    if (count <= 0 || !positions || !texCoords || positionStride < 0 || texCoordStride < 0) {
        return Skip(GLxStreamSkip::kMissingInput);
    }
    return true;
}

}  // namespace

// Draws count vertices in the given mode without indexes. GL_NONE as colour type is never used,
// because no colour array is passed.
bool RB_StreamDrawTexturedArrays(int count, const float* positions, int positionStride, const float* texCoords,
                                 int texCoordStride, GLenum mode, uint32_t stageFlags, uint32_t drawClass) {
    if (!ArraysUsable(count, positions, positionStride, texCoords, texCoordStride)) return false;
    return DrawClientArrays(count, PositionArray(positions, positionStride), CoordArray(texCoords, texCoordStride),
                            nullptr, GL_NONE, mode, stageFlags, drawClass);
}

bool RB_StreamDrawColoredArrays(int count, const float* positions, int positionStride, const float* texCoords,
                                int texCoordStride, const void* colors, int colorComponents, GLenum colorType,
                                int colorStride, GLenum mode, uint32_t stageFlags, uint32_t drawClass) {
    if (!ArraysUsable(count, positions, positionStride, texCoords, texCoordStride)) return false;
    // Byte and float colours are supported; another type gives size 0 and is refused below as
    // missing input.
    const int componentSize = colorType == GL_UNSIGNED_BYTE ? 1 : colorType == GL_FLOAT ? 4 : 0;
    if (!colors || componentSize == 0 || colorComponents <= 0 || colorStride < 0) {
        return Skip(GLxStreamSkip::kMissingInput);
    }
    // Stride 0 means packed colours: four bytes give a stride of 4, four floats a stride of 16.
    const ClientArray colorArray = {colors, colorStride > 0 ? colorStride : colorComponents * componentSize,
                                    colorComponents};
    return DrawClientArrays(count, PositionArray(positions, positionStride), CoordArray(texCoords, texCoordStride),
                            &colorArray, colorType, mode, stageFlags, drawClass);
}

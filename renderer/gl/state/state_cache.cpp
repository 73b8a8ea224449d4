/*
 * Keeps one copy of the OpenGL state last sent to the driver, shared by all the setters here. A
 * setter compares the wanted value with that copy first, and on a difference both records it and
 * makes the call. Texture binds and environments go by the selected unit, coordinate arrays by a
 * separate client unit. GL_SetDefaultState empties the copy and then brings the driver into line
 * with it, so it has to run before the cached values can be relied on.
 */
#include "renderer/gl/state/state_cache.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/post/chain.h"

namespace {

/// In the order of their state bits, from 1.
constexpr GLenum kSourceFactors[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
};
// Read like the table above: a field worth n picks entry n - 1.
constexpr GLenum kDestinationFactors[] = {
    GL_ZERO,      GL_ONE,
    GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
    GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
};

struct ClientArray {
    ClientArrays bit;
    GLenum name;
};
constexpr ClientArray kClientArrays[] = {
    {kColorArray, GL_COLOR_ARRAY},
    {kNormalArray, GL_NORMAL_ARRAY},
    {kTexCoordArray, GL_TEXTURE_COORD_ARRAY},
};

constexpr uint32_t kEveryBit = ~0u;

GLStateCache cache;

void Switch(GLenum capability, bool on) { (on ? gl.Enable : gl.Disable)(capability); }

void SendBlending(uint32_t bits) {
    if (!(bits & kBlendBits)) return gl.Disable(GL_BLEND);
    // Both fields count from 1, so a source field of 3 becomes index 2, GL_DST_COLOR. An empty
    // field gives 0 - 1, which wraps to the largest uint32_t and fails the range check, so one
    // factor without the other ends in R_Drop.
    const uint32_t source = (bits & GLS_SRCBLEND_BITS) / GLS_SRCBLEND_ZERO - 1;
    const uint32_t destination = (bits & GLS_DSTBLEND_BITS) / GLS_DSTBLEND_ZERO - 1;
    if (source >= std::size(kSourceFactors)) R_Drop("GL_State: invalid src blend state bits");
    if (destination >= std::size(kDestinationFactors)) R_Drop("GL_State: invalid dst blend state bits");
    gl.Enable(GL_BLEND);
    gl.BlendFunc(kSourceFactors[source], kDestinationFactors[destination]);
}

void SendAlphaTest(uint32_t test) {
    Switch(GL_ALPHA_TEST, test != 0);
    if (test == GLS_ATEST_GT_0) gl.AlphaFunc(GL_GREATER, 0);
    if (test == GLS_ATEST_LT_80) gl.AlphaFunc(GL_LESS, 0.5f);
    if (test == GLS_ATEST_GE_80) gl.AlphaFunc(GL_GEQUAL, 0.5f);
}

// `bits` is the whole new state and `changed` the mask of what to send. Going from
// GLS_DEPTHMASK_TRUE to that plus GLS_DEPTHTEST_DISABLE leaves one bit in `changed`, and so makes
// one driver call.
void SendState(uint32_t bits, uint32_t changed) {
    if (changed & GLS_DEPTHFUNC_EQUAL) gl.DepthFunc(bits & GLS_DEPTHFUNC_EQUAL ? GL_EQUAL : GL_LEQUAL);
    if (changed & kBlendBits) SendBlending(bits);
    if (changed & GLS_DEPTHMASK_TRUE) gl.DepthMask((bits & GLS_DEPTHMASK_TRUE) != 0);
    if (changed & GLS_POLYMODE_LINE) gl.PolygonMode(GL_FRONT_AND_BACK, bits & GLS_POLYMODE_LINE ? GL_LINE : GL_FILL);
    if (changed & GLS_DEPTHTEST_DISABLE) Switch(GL_DEPTH_TEST, !(bits & GLS_DEPTHTEST_DISABLE));
    if (changed & GLS_ATEST_BITS) SendAlphaTest(bits & GLS_ATEST_BITS);
    cache.stateBits = bits;
}

// The cap at kMaxTextureUnits keeps a checked unit inside the cache's arrays, however many units
// the driver has.
int UnitCount() { return std::min(display.config.textureUnitCount, kMaxTextureUnits); }

/// r_nobind shows what the changes of texture cost by drawing everything with one.
GLuint Substituted(GLuint name) {
    return r_nobind->integer && builtinImages.dlight ? builtinImages.dlight->texture : name;
}

// Expects a cleared cache. The unit is selected with direct calls because the selection in a
// cleared cache says nothing of the driver's. The zero cached as the environment is not
// GL_MODULATE, so GL_TexEnv does reach the driver.
void ResetUnit(int unit) {
    if (glCaps.multitexture) {
        gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
        gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    }
    cache.unit = cache.clientUnit = unit;
    gl.BindTexture(GL_TEXTURE_2D, 0);
    GL_TexEnv(GL_MODULATE);
    Switch(GL_TEXTURE_2D, unit == 0);
    for (const ClientArray& array : kClientArrays) gl.DisableClientState(array.name);
}

/// True when the array already reads from there, and the driver need not be told.
bool SamePointer(ArrayPointerSlot slot, GLint size, GLenum type, GLsizei stride, const void* pointer) {
    GLArrayPointer& cached = cache.arrayPointers[slot];
    // The binding count is part of the comparison because the same offset in another buffer is a
    // different source.
    const GLArrayPointer wanted{cache.arrayBinding, size, type, stride, pointer, true};
    const bool same = cached.known && cached.binding == wanted.binding && cached.size == size && cached.type == type &&
                      cached.stride == stride && cached.pointer == pointer;
    // Recorded even on a mismatch, so a caller that gets false must make the driver call.
    cached = wanted;
    return same;
}

}  // namespace

const GLStateCache& GL_CachedState() { return cache; }

// Tells the driver nothing. The `known` flags drop, so the next cull mode, colour mask and array
// pointers are sent whatever they are.
void GL_ClearStateCache() { cache = {}; }

void GL_SetDefaultState() {
    // This has to come before the clearing, which loses the record that it was on.
    if (cache.alphaToCoverage) gl.Disable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    GL_ClearStateCache();
    // Unit 0 goes last so that it is the one left selected.
    if (glCaps.multitexture) ResetUnit(1);
    ResetUnit(0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ClearDepth(1);
    gl.DepthRange(0, 1);
    gl.ShadeModel(GL_SMOOTH);
    gl.Color4f(1, 1, 1, 1);
    gl.Enable(GL_SCISSOR_TEST);
    GL_SetColorMask(kAllChannels);
    GL_SetCullMode(CullType::kTwoSided);
    // The cleared state bits say nothing about the driver, so every bit counts as changed.
    SendState(GLS_DEPTHMASK_TRUE | GLS_DEPTHTEST_DISABLE, kEveryBit);
}

void GL_State(uint32_t bits) {
    // Kept outside the comparison below, since it also hangs on a cvar and on multisampling, which
    // can change while the bits stay the same.
    GL_SetAlphaToCoverage(bits & GLS_ATEST_BITS);
    if (bits != cache.stateBits) SendState(bits, bits ^ cache.stateBits);
}

void GL_SetAlphaToCoverage(bool wanted) {
    const bool on = wanted && r_ext_alpha_to_coverage->integer && R_MultisampleActive();
    if (on == cache.alphaToCoverage) return;
    cache.alphaToCoverage = on;
    Switch(GL_SAMPLE_ALPHA_TO_COVERAGE, on);
}

// The comparison sees the type alone: once IsMirrored changes, GL_ForgetCullMode has to come first
// or the old face stays culled. kFrontSided culls GL_FRONT in a plain view (true != false) and
// GL_BACK in a mirrored one (true != true).
void GL_SetCullMode(CullType type) {
    if (cache.cullKnown && cache.cullType == type) return;
    cache.cullKnown = true;
    cache.cullType = type;
    Switch(GL_CULL_FACE, type != CullType::kTwoSided);
    if (type == CullType::kTwoSided) return;
    // A surface's front runs clockwise, which OpenGL calls the back.
    gl.CullFace((type == CullType::kFrontSided) != backEnd.view.IsMirrored() ? GL_FRONT : GL_BACK);
}

void GL_ForgetCullMode() { cache.cullKnown = false; }

void GL_SetColorMask(ColorMask mask) {
    if (cache.colorMaskKnown && cache.colorMask == mask) return;
    cache.colorMaskKnown = true;
    cache.colorMask = mask;
    gl.ColorMask(mask.red, mask.green, mask.blue, mask.alpha);
}

ColorMask GL_GetColorMask() { return cache.colorMaskKnown ? cache.colorMask : kAllChannels; }

void GL_SelectTexture(int unit) {
    if (unit == cache.unit) return;
    if (!B_InRange(unit, UnitCount())) R_Drop("GL_SelectTexture: unit = %i", unit);
    gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
    cache.unit = unit;
}

void GL_BindUnitTexture(int unit, GLuint name) {
    // The range test guards the array read. A unit outside it goes on to GL_SelectTexture, which
    // drops it.
    if (B_InRange(unit, kMaxTextureUnits) && cache.textures[unit] == name) return;
    GL_SelectTexture(unit);
    cache.textures[unit] = name;
    gl.BindTexture(GL_TEXTURE_2D, name);
}

// r_nobind acts here, so those who call GL_BindUnitTexture directly get the texture they name.
void GL_BindTextureName(GLuint name) { GL_BindUnitTexture(cache.unit, Substituted(name)); }

void GL_Bind(Image* image) {
    if (!image) {
        R_Warn("GL_Bind: NULL image\n");
        image = builtinImages.missing;
    }
    image->frameUsed = renderer.frameCount;
    GL_BindTextureName(image->texture);
}

// OpenGL may hand a deleted name out again. An entry left behind would make the first bind of the
// new texture look redundant.
void GL_ForgetTextureName(GLuint name) { std::replace(cache.textures.begin(), cache.textures.end(), name, GLuint{0}); }

void GL_TexEnv(GLint mode) {
    if (cache.textureEnvironments[cache.unit] == mode) return;
    if (mode != GL_MODULATE && mode != GL_REPLACE && mode != GL_DECAL && mode != GL_ADD) {
        R_Drop("GL_TexEnv: invalid env '%d' passed", mode);
    }
    cache.textureEnvironments[cache.unit] = mode;
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void GL_SelectClientTexture(int unit) {
    if (unit == cache.clientUnit) return;
    if (!B_InRange(unit, UnitCount())) R_Drop("GL_SelectClientTexture: unit = %i", unit);
    gl.ClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
    cache.clientUnit = unit;
}

void GL_SetClientArrays(int unit, uint32_t arrays) {
    const uint32_t changed = cache.clientArrays[unit] ^ arrays;
    // Wanted arrays select the unit even when nothing changes, as GL_TexCoordPointer works on the
    // selected one. Going from 0x3 to 0x2, `changed` is 0x1 and only the colour array is switched
    // off.
    if (!changed && !arrays) return;
    GL_SelectClientTexture(unit);
    if (!changed) return;
    for (const auto& [bit, name] : kClientArrays) {
        if (changed & bit) (arrays & bit ? gl.EnableClientState : gl.DisableClientState)(name);
    }
    cache.clientArrays[unit] = arrays;
}

void GL_VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (!SamePointer(kPositionPointer, size, type, stride, pointer)) gl.VertexPointer(size, type, stride, pointer);
}

void GL_ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    if (!SamePointer(kColorPointer, size, type, stride, pointer)) gl.ColorPointer(size, type, stride, pointer);
}

void GL_NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    // Normals have no size to pass, so 0 fills that field and matches itself.
    if (!SamePointer(kNormalPointer, 0, type, stride, pointer)) gl.NormalPointer(type, stride, pointer);
}

void GL_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    // Unit 0 has slot 3 and unit 1 slot 4, so the client unit must be selected before the call.
    const auto slot = static_cast<ArrayPointerSlot>(kFirstTexCoordPointer + cache.clientUnit);
    if (!SamePointer(slot, size, type, stride, pointer)) gl.TexCoordPointer(size, type, stride, pointer);
}

void GL_NoteArrayBuffer(GLuint buffer) {
    if (cache.arrayBufferKnown && cache.arrayBuffer == buffer) return;
    cache.arrayBuffer = buffer;
    cache.arrayBufferKnown = true;
    // Returning to an earlier buffer counts too: after binding A, B and A again, a pointer set
    // under the first A is sent once more.
    ++cache.arrayBinding;
}

void GL_ForgetDeletedArrayBuffer(GLuint buffer) {
    if (!buffer) return;
    // The cache holds counts and not which buffer each stood for, so the pointers into other
    // buffers are forgotten as well.
    for (GLArrayPointer& array : cache.arrayPointers) array.known = false;
    // With another buffer known to be bound, the deletion leaves the binding alone. Otherwise it
    // is taken to have fallen back to 0.
    if (cache.arrayBufferKnown && cache.arrayBuffer != buffer) return;
    cache.arrayBuffer = 0;
    ++cache.arrayBinding;
}

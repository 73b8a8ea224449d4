#pragma once

#include <cstdint>
#include <initializer_list>

#include "base/math/vec4.h"
#include "renderer/gl/api/opengl.h"

// The fixed set of assembly programs. The texts in this folder say what each takes in its local parameters.

/// What a light's fragment program does. Add them to ARBP_DLIGHT_FP to name it.
enum LightProgramBits : uint32_t {
    kLightProgramFog = 0x1,
    kLightProgramTwoSided = 0x2,
    kLightProgramLine = 0x4,
    kLightProgramShadow = 0x8,
};
constexpr uint32_t kLightProgramCount = 16;

enum ArbProgram : uint32_t {
    ARBP_PASSTHROUGH_VP,
    ARBP_DLIGHT_VP,
    ARBP_DLIGHT_FOG_IN_VP,
    ARBP_DLIGHT_FOG_OUT_VP,
    ARBP_DLIGHT_FP,
    ARBP_SUN_RECEIVER_VP = ARBP_DLIGHT_FP + kLightProgramCount,
    ARBP_SUN_RECEIVER_FP,
    ARBP_CASTER_OFFSET_VP,
    ARBP_ALPHA_DEPTH_FP,
    ARBP_DEPTH_FADE_FP,
    ARBP_LIQUID_VP,
    ARBP_LIQUID_REFRACT_FP,
    ARBP_LIQUID_REFLECT_FP,
    ARBP_OUTLINE_FP,
    ARBP_GLOBAL_FOG_FP,
    ARBP_UNDERWATER_FP,
    ARBP_BLUR7_CLAMPED_FP,
    ARBP_OUTPUT_FP,
    ARBP_BLOOM_EXTRACT_FP,
    ARBP_BLOOM_BLUR_FP,
    ARBP_BLUR6_FP,
    ARBP_BLOOM_SUM_FP,
    ARBP_BLOOM_COMBINE_FP,
    ARBP_BLOOM_COMBINE_OUTPUT_FP,
    kArbProgramCount,
};

constexpr ArbProgram R_LightFragmentProgram(uint32_t bits) { return static_cast<ArbProgram>(ARBP_DLIGHT_FP + bits); }

/// What the last build of the set gave.
struct ArbProgramStatus {
    bool arbProgramsReady;  ///< All but the groups below. Without it they are false too.
    bool dlightShadowProgramsReady;
    bool sunShadowProgramsReady;
    bool casterOffsetProgramReady;
    bool liquidProgramsReady;
    bool globalFogProgramReady;
    bool underwaterProgramReady;
    bool arbProgramsEnabled;  ///< A target is switched to a program.
    int bloomTaps;            ///< Of ARBP_BLOOM_BLUR_FP.
    int bloomBlendBase;       ///< The first level that ARBP_BLOOM_SUM_FP adds.
    int bloomSumLevels;       ///< How many it adds.
    unsigned build;           ///< Different for each build.
};
const ArbProgramStatus& RB_ARBStatus();
bool RB_ARBShadersAvailable();

/// Compiles the set afresh from the cvars. False when the part that everything needs was rejected.
bool RB_BuildARBPrograms();
void RB_DeleteARBPrograms();
/// The driver's name for one of the set.
GLuint RB_ARBProgram(ArbProgram program);

enum class ArbProgramKind { kVertex, kFragment };

/// Prints the driver's complaint when it gives false. No other program is harmed, but none is in use afterwards.
bool RB_CompileARBProgram(ArbProgramKind kind, const char* text, GLuint name);
/// The same for a program outside the set. A text that the driver refuses takes the whole set down with it, so that
/// every pass falls back to what it draws without programs.
bool RB_CompileARBProgramOrReset(ArbProgramKind kind, const char* text, GLuint name);

/// Takes the driver's names. 0 leaves that half to the fixed functions.
void RB_BindARBPrograms(GLuint vertexProgram, GLuint fragmentProgram);
/// Returns to the fixed functions. It costs nothing when they are in use already.
void RB_DisableARBPrograms();

/// Loads the offsets and weights of a blur of `taps` samples, along one axis of a target of this size.
void RB_SetBlurKernel(int width, int height, int taps, bool horizontal, float spread);

// The local parameters of the bound programs.

inline void RB_SetVertexLocal(GLuint index, const Vec4& value) {
    gl.ProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, index, value.data());
}

inline void RB_SetFragmentLocal(GLuint index, const Vec4& value) {
    gl.ProgramLocalParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, index, value.data());
}

inline void RB_SetFragmentLocals(GLuint first, std::initializer_list<Vec4> values) {
    for (const Vec4& value : values) RB_SetFragmentLocal(first++, value);
}

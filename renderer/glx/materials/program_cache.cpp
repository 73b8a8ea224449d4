/*
 * Makes, finds and binds the GLSL programs of the material renderer, one for each distinct key, in
 * the fixed array of glxMaterial. GLX_MaterialInit clears everything, decides whether the path can
 * be used and may compile the start-up coverage. For a draw, GLX_MaterialBindStage records the
 * plan, has it judged into a key, looks the key up or builds its program, and puts that program in
 * use. A refusal gives false and is counted under its cause. Slots fill from index 0 without gaps
 * and are not evicted; they empty together in ReleasePrograms.
 */
#include <algorithm>
#include <array>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/glsl.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/materials/material_source.h"
#include "renderer/glx/materials/material_state.h"
#include "renderer/glx/materials/program_cache.h"

namespace {

using namespace cvar_row;

// The rows name the pointers in glxMaterial that registration fills. Until then these are null,
// which is why each reader tests the pointer before the value and takes null as off.
constexpr CvarRow kCvars[] = {
    DeveloperCvar(&glxMaterial.renderer, "r_glxMaterialRenderer", "1",
                  "Use the independent GLx GLSL material renderer for GLx streamed draws when available."),
    DeveloperCvar(&glxMaterial.debug, "r_glxMaterialDebug", "0",
                  "Print GLx material renderer diagnostics. Set to 2 to also dump failed GLSL source."),
    DeveloperCvar(&glxMaterial.precache, "r_glxMaterialPrecache", "1",
                  "Compile the built-in GLx GLSL material stage-language coverage during OpenGL startup."),
};

constexpr size_t kLabelSize = 224;

/// The stage flags that the recorded plan keeps as its feature word.
constexpr uint32_t kRecordedFeatureFlags =
    kGLxStageMultitexture | kGLxStageDepthFragment | kGLxStageLightmap | kGLxStageVideo | kGLxStageScreenMap |
    kGLxStageDlight | kGLxStageTexMods | kGLxStageEnvironment | kGLxStageShadow | kGLxStageBeam | kGLxStagePostProcess;

constexpr const char* kReadyReason = "GLSL material program path ready";

// clang-format off
#define ZARN_MATERIAL_FUNCTIONS(F) \
    F(CreateShader) F(ShaderSource) F(CompileShader) F(GetShaderiv) F(GetShaderInfoLog) F(CreateProgram) \
    F(AttachShader) F(LinkProgram) F(GetProgramiv) F(GetProgramInfoLog) F(UseProgram) F(GetUniformLocation) \
    F(Uniform1i) F(Uniform4fv) F(DeleteProgram) F(DeleteShader)
// clang-format on

bool FunctionsPresent() {
// Expands to "true && glx.CreateShader && glx.ShaderSource" and so on, so one missing entry point
// makes the whole result false. An entry point newly called by the material code belongs in the
// list above.
#define ZARN_MATERIAL_FOUND(name) &&glx.name
    return true ZARN_MATERIAL_FUNCTIONS(ZARN_MATERIAL_FOUND);
#undef ZARN_MATERIAL_FOUND
}

// Shared by all builds: each one overwrites the text of the one before, so two builds must not
// overlap.
std::array<char, kGLxMaterialSourceSize> vertexText;
std::array<char, kGLxMaterialSourceSize> fragmentText;

void SetReason(const char* text) { B_Format(glxMaterial.reason, "%s", text); }

std::array<uint32_t, kGLxRecordedPlanWords> Record(const GLxMaterialPlan& plan) {
    const auto word = [](auto value) { return static_cast<uint32_t>(value); };
    // The modifier bit is derived from the counts as well as taken from the flags. A plan with
    // counts 0 and 2 and no stage flags records kGLxStageTexMods in its feature word, while its
    // stage flag word stays 0.
    const bool modified = plan.texmods[0] > 0 || plan.texmods[1] > 0;
    const uint32_t features = (plan.stageFlags & kRecordedFeatureFlags) | (modified ? uint32_t{kGLxStageTexMods} : 0u);
    // The order is fixed, since the hash runs over these words and the status print reads the
    // feature word as recorded[2]. There are 22 values for kGLxRecordedPlanWords; a field added
    // here needs that constant raised too.
    return {word(plan.sort),       word(plan.validity),  features,
            word(plan.rgbGen),     word(plan.alphaGen),  word(plan.rgbWave),
            word(plan.alphaWave),  word(plan.tcGen[0]),  word(plan.tcGen[1]),
            plan.stageFlags,       plan.state,           word(plan.texmods[0]),
            word(plan.texmods[1]), plan.types[0],        plan.types[1],
            plan.sequence[0],      plan.sequence[1],     plan.wavefuncs[0],
            plan.wavefuncs[1],     word(plan.fogAdjust), word(plan.combine),
            plan.fogPass ? 1u : 0u};
}

void ReleaseSlot(GLxMaterialProgram& slot) {
    // A deleted program must not stay remembered as current, or a later unbind would compare
    // against a dead handle. The test for zero matters for slots whose build failed before they
    // had a program. The reset also clears valid, so FindProgram cannot match the slot.
    if (slot.program && slot.program == glxMaterial.current) glxMaterial.current = 0;
    GLX_DeleteProgram(slot.program);
    slot = {};
}

void ReportBuildFailure(const GlslBuild& build, const GLxMaterialKey& key) {
    char description[kGLxMaterialDescriptionSize];
    GLX_MaterialKeyDescription(key, description);
    // sizeof counts the terminator of " for " as well, so there is room for the five characters
    // and the longest description, with one byte to spare.
    char detail[sizeof(" for ") + kGLxMaterialDescriptionSize];
    B_Format(detail, " for %s", description);
    GLX_MaterialReportBuildFailure(build, {.subject = "material",
                                           .noProgramError = "glCreateProgram returned 0",
                                           .linkError = "program link failed",
                                           .linkDetail = detail});
}

void Label(const GLxMaterialProgram& slot) {
    char description[kGLxMaterialDescriptionSize];
    GLX_MaterialKeyDescription(slot.key, description);
    char label[kLabelSize];
    B_Format(label, "GLx material %s", description);
    if (GLX_DebugLabelObject(GL_PROGRAM, slot.program, label)) GLX_Add(glxMaterial.counts.labels, 1);
}

/// The slot of the new program, or -1.
int CreateProgram(const GLxMaterialKey& key) {
    GLxMaterialCounters& counts = glxMaterial.counts;
    // Checked before a creation is counted. Nothing is evicted, so once all 256 slots are taken a
    // new key is refused, while keys already in the cache go on being found.
    if (glxMaterial.programCount >= kGLxMaterialPrograms) {
        GLX_Add(counts.cacheFull, 1);
        GLX_MaterialSetError("material program cache is full");
        return -1;
    }
    GLX_Add(counts.creations, 1);
    // The slot just past the end is filled first, and the count moves only after success. With 5
    // programs the build works in slot 5: a failure clears it and leaves the count at 5 for the
    // next attempt, a success makes the count 6. A failed key leaves no entry, so asking for it
    // again builds it again.
    const int index = glxMaterial.programCount;
    GLxMaterialProgram& slot = glxMaterial.programs[static_cast<size_t>(index)];
    slot = {.key = key, .mode = key.mode, .features = key.features};

    // Text that was cut short is refused here, before any shader object is made from it.
    if (!GLX_MaterialVertexSource(key, vertexText) || !GLX_MaterialFragmentSource(key, fragmentText)) {
        GLX_MaterialSetError("material shader source exceeded generator buffer");
        ReleaseSlot(slot);
        return -1;
    }
    const GlslBuild build = GLX_BuildProgram(vertexText.data(), fragmentText.data());
    if (build.failure != GlslFailure::kNone) {
        ReportBuildFailure(build, key);
        ReleaseSlot(slot);
        return -1;
    }
    slot.program = build.program;
    slot.texture0 = glx.GetUniformLocation(slot.program, "u_Texture0");
    slot.texture1 = glx.GetUniformLocation(slot.program, "u_Texture1");
    GLX_AssignSamplers(slot.program, {"u_Texture0", "u_Texture1"});
    // Set once the program and its uniform locations are in place, because FindProgram accepts a
    // slot on this flag and the key.
    slot.valid = true;
    Label(slot);

    ++glxMaterial.programCount;
    glxMaterial.lastError[0] = '\0';
    if (GLX_MaterialDebugAt(1)) {
        char description[kGLxMaterialDescriptionSize];
        GLX_MaterialKeyDescription(key, description);
        R_Print("GLx material compiled %s program %u.\n", description, slot.program);
    }
    return index;
}

/// The remembered slot first: a run of one stage costs no search.
int FindProgram(const GLxMaterialKey& key) {
    const auto matches = [&](int index) {
        const GLxMaterialProgram& slot = glxMaterial.programs[static_cast<size_t>(index)];
        return slot.valid && slot.key == key;
    };
    // The index is checked against the count because it outlives single calls; ReleasePrograms
    // sets it back to -1 when the slots are emptied.
    if (glxMaterial.lastHit >= 0 && glxMaterial.lastHit < glxMaterial.programCount && matches(glxMaterial.lastHit)) {
        return glxMaterial.lastHit;
    }
    // At most one slot can match, since a program is created only after this search has failed for
    // its key.
    for (int index = 0; index < glxMaterial.programCount; ++index) {
        if (matches(index)) return index;
    }
    return -1;
}

/// Found or made; -1 when neither.
int ObtainProgram(const GLxMaterialKey& key) {
    if (const int found = FindProgram(key); found >= 0) {
        GLX_Add(glxMaterial.counts.cacheHits, 1);
        glxMaterial.lastHit = found;
        return found;
    }
    // Counted before the creation is tried. Each miss then goes on to count either a creation or a
    // full cache, whether or not a program comes out of it.
    GLX_Add(glxMaterial.counts.cacheMisses, 1);
    const int created = CreateProgram(key);
    if (created >= 0) glxMaterial.lastHit = created;
    return created;
}

void UseSlot(GLxMaterialProgram& slot) {
    // A bind is counted each time, a switch only when GLX_UseProgram gives true. The handle is
    // remembered so that GLX_MaterialUnbind can tell this renderer's program from one that other
    // code has put in use.
    if (GLX_UseProgram(slot.program)) GLX_Add(glxMaterial.counts.switches, 1);
    glxMaterial.current = slot.program;
    GLX_Add(slot.binds, 1);
    GLX_Add(glxMaterial.counts.binds, 1);
}

void RecordPlan(const GLxMaterialPlan& plan) {
    // Runs before the plan is judged, so the status shows refused plans too, and the block count
    // includes the invalid ones.
    glxMaterial.lastPlan = plan;
    glxMaterial.recorded = Record(plan);
    glxMaterial.recordedHash = GLX_HashWords(glxMaterial.recorded);
    GLX_Add(glxMaterial.counts.blocks, 1);
}

/// False when a key of the coverage could not be made.
bool Precache() {
    GLX_Add(glxMaterial.counts.precacheRuns, 1);
    // Goes through the same path as a draw, so hits, misses and creations are already above zero
    // before the first frame. The first failure ends the loop; programs made until then keep their
    // slots until the next release.
    for (const GLxMaterialKey& key : GLX_MaterialPrecacheKeys()) {
        if (!GLX_MaterialKeyCanonical(key)) {
            GLX_MaterialSetError("unsupported precache material stage language");
            return false;
        }
        if (ObtainProgram(key) < 0) return false;
    }
    return true;
}

void ReadGlslVersion() {
    // glGetString can itself give null, so both a missing entry point and a missing answer end in
    // "unknown".
    const auto* text =
        gl.GetString ? reinterpret_cast<const char*>(gl.GetString(GL_SHADING_LANGUAGE_VERSION)) : nullptr;
    B_Format(glxMaterial.glslVersion, "%s", GLX_TextOr(text, "unknown"));
}

/// Forgets every program; deletes them only while the context and its entry points are there.
void ReleasePrograms(bool deleteObjects) {
    GLX_MaterialReleaseLiquid(deleteObjects);
    if (deleteObjects) {
        // Must come before the deletions and before current is cleared below. OpenGL keeps a
        // program that is in use alive after its deletion, until another takes its place, and the
        // unbind does nothing once current is 0.
        GLX_MaterialUnbind();
        for (int index = 0; index < glxMaterial.programCount; ++index) {
            ReleaseSlot(glxMaterial.programs[static_cast<size_t>(index)]);
        }
    } else {
        // The handles are dropped without a call to the driver; this counter is the trace that
        // they leave.
        GLX_Add(glxMaterial.counts.discarded, glxMaterial.programCount);
    }
    glxMaterial.programs = {};
    glxMaterial.programCount = 0;
    glxMaterial.current = 0;
    glxMaterial.lastHit = -1;
    glxMaterial.ready = false;
    SetReason("not initialized");
}

const char* EnabledText() { return glxMaterial.renderer && glxMaterial.renderer->integer ? "enabled" : "disabled"; }

}  // namespace

void GLX_MaterialSetError(const char* text) { B_Format(glxMaterial.lastError, "%s", text); }

void GLX_MaterialReportBuildFailure(const GlslBuild& build, const GLxBuildFailureTexts& texts) {
    GLxMaterialCounters& counts = glxMaterial.counts;
    // Shared with the liquid program, which passes its own words. A missing program object raises
    // neither failure counter, and only a compile failure can print the source, from debug level 2
    // on.
    switch (build.failure) {
        case GlslFailure::kNoShaderObject:
            GLX_Add(counts.compileFailures, 1);
            return GLX_MaterialSetError("glCreateShader returned 0");
        case GlslFailure::kVertexCompile:
        case GlslFailure::kFragmentCompile:
            GLX_Add(counts.compileFailures, 1);
            GLX_MaterialSetError(build.failure == GlslFailure::kVertexCompile ? "vertex shader compile failed"
                                                                              : "fragment shader compile failed");
            R_Warn("GLx %s %s shader compile failed:\n", texts.subject, build.StageName());
            return GLX_PrintShaderLog(build, GLX_MaterialDebugAt(kGLxMaterialDumpSourceLevel));
        case GlslFailure::kNoProgramObject: return GLX_MaterialSetError(texts.noProgramError);
        case GlslFailure::kLink:
            GLX_Add(counts.linkFailures, 1);
            GLX_MaterialSetError(texts.linkError);
            R_Warn("GLx %s program link failed%s:\n", texts.subject, texts.linkDetail);
            return GLX_PrintShaderLog(build, false);
        case GlslFailure::kNone: return;
    }
}

// Has to run before GLX_MaterialInit, which takes a missing precache setting as off.
void GLX_MaterialRegisterCvars() { R_RegisterCvars(kCvars); }

void GLX_MaterialInit() {
    // Init may be called again, so the old programs go first, by deletion if the entry point is
    // there. This also sets ready to false, which the early returns below rely on.
    ReleasePrograms(glx.DeleteProgram != nullptr);
    GLxMaterialState& state = glxMaterial;
    // Cleared after the release, so the unbinds and discards that the release counts do not show
    // in the new totals.
    state.counts = {};
    state.lastPlan = {};
    state.recorded = {};
    state.recordedHash = 0;
    state.lastKey = {};
    state.lastReasons = 0;
    state.lastError[0] = '\0';
    state.liquid = {};
    state.tier = glxCaps.productTier;
    B_Format(state.glslVersion, "unknown");
    if (state.tier == GLxTier::kGL12) return SetReason("GL12 fixed-function tier has no GLSL material compiler");
    ReadGlslVersion();
    if (!FunctionsPresent()) return SetReason("required GLSL program functions are unavailable");
    // Set before the precache, since the programs may be made on demand even when none are
    // compiled now.
    state.ready = true;
    if (!state.precache || !state.precache->integer) return SetReason(kReadyReason);
    if (Precache()) return SetReason(kReadyReason);
    // One key that fails turns the whole renderer off, not just that key. The reason text stays
    // general; lastError holds the particular cause.
    GLX_Add(state.counts.precacheFailures, 1);
    state.ready = false;
    SetReason("GLSL material program precache failed");
}

void GLX_MaterialShutdown() { ReleasePrograms(FunctionsPresent()); }

bool GLX_MaterialReady() { return glxMaterial.ready; }

void GLX_MaterialEndFrame() { GLX_Add(glxMaterial.counts.frames, 1); }

bool GLX_MaterialBindStage(const GLxMaterialPlan& plan) {
    GLxMaterialState& state = glxMaterial;
    GLxMaterialCounters& counts = state.counts;
    GLX_Add(counts.attempts, 1);
    RecordPlan(plan);
    // The order of the tests decides which counter a refusal raises: a bad plan is counted as
    // invalid even while the renderer is switched off. Switched off and not ready set no error
    // text, as they say nothing about the plan.
    if (!plan.Valid() || plan.texmods[0] < 0 || plan.texmods[1] < 0) {
        GLX_Add(counts.invalidBlocks, 1);
        GLX_Add(counts.unsupported, 1);
        GLX_MaterialSetError("invalid material parameter block");
        return false;
    }
    if (!state.renderer || !state.renderer->integer) {
        GLX_Add(counts.disabled, 1);
        return false;
    }
    if (!state.ready) {
        GLX_Add(counts.notReady, 1);
        return false;
    }
    GLxMaterialKey key;
    // A reason word of 0 means that the plan is accepted and the key can be used. The last
    // non-zero word is kept through later successes, so the status can still show it.
    const uint32_t reasons = GLX_MaterialJudgePlan(plan, state.tier, key).reasons;
    if (reasons) {
        GLX_Add(counts.unsupportedPlans, 1);
        GLX_Add(counts.unsupported, 1);
        state.lastReasons = reasons;
        GLX_MaterialSetError(GLX_MaterialReasonText(reasons));
        return false;
    }
    GLX_Add(counts.compiledPlans, 1);
    // Stored before the program is sought, so that a key whose build fails can still be seen in
    // the status.
    state.lastKey = key;

    const int index = ObtainProgram(key);
    if (index >= 0) {
        UseSlot(state.programs[static_cast<size_t>(index)]);
        state.lastError[0] = '\0';
        return true;
    }
    GLX_Add(counts.bindFailures, 1);
    // Fills in a general text only where none is set, so that the more exact words of a failed
    // build stay.
    if (!state.lastError[0]) GLX_MaterialSetError("material program unavailable");
    return false;
}

void GLX_MaterialUnbind() {
    GLxMaterialState& state = glxMaterial;
    if (!state.current) return;
    // If other code has put its own program in use since, that one is left alone and only the
    // memory of ours is cleared. The unbind is counted in both cases.
    if (GLX_CurrentProgram() == state.current) GLX_UseProgram(0);
    GLX_Add(state.counts.unbinds, 1);
    state.current = 0;
}

void GLX_MaterialForgetParameters() {
    // Drops the last plan with its recorded words and hash. The last key, the counters and the
    // compiled programs stay.
    glxMaterial.lastPlan = {};
    glxMaterial.recorded = {};
    glxMaterial.recordedHash = 0;
}

void GLX_MaterialPrintSummary() {
    R_Print("  material renderer: %s, ready %s, GLSL %s, programs %i\n", EnabledText(), GLX_YesNo(glxMaterial.ready),
            glxMaterial.glslVersion, glxMaterial.programCount);
}

void GLX_MaterialPrintStatus() {
    const GLxMaterialState& state = glxMaterial;
    const GLxMaterialCounters& counts = state.counts;
    const GLxMaterialPlan& plan = state.lastPlan;
    const GLxMaterialKey& key = state.lastKey;
    R_Print("  material renderer: %s, ready %s, GLSL %s\n", EnabledText(), GLX_YesNo(state.ready), state.glslVersion);
    R_Print("  material reason: %s\n", GLX_TextOr(state.reason, "none"));
    R_Print("  material programs: %i/%i, attempts %u, binds %u, switches %u, unbinds %u, cache %u hits/%u misses\n",
            state.programCount, kGLxMaterialPrograms, counts.attempts, counts.binds, counts.switches, counts.unbinds,
            counts.cacheHits, counts.cacheMisses);
    R_Print("  enhanced liquid program: attempted %s, ready %s, handle %u, binds %u\n",
            GLX_YesNo(state.liquid.attempted), GLX_YesNo(state.liquid.ready), state.liquid.program, state.liquid.binds);
    // The precache pair is failures over runs, so "0/1" means one run without a failure.
    R_Print("  material compiles: %u attempts, %u compile failures, %u link failures, precache %u/%u, bind failures "
            "%u, labels %u\n",
            counts.creations, counts.compileFailures, counts.linkFailures, counts.precacheFailures, counts.precacheRuns,
            counts.bindFailures, counts.labels);
    R_Print("  material fallbacks: unsupported %u, disabled %u, not-ready %u, full %u, discarded without GL delete "
            "%u\n",
            counts.unsupported, counts.disabled, counts.notReady, counts.cacheFull, counts.discarded);
    R_Print("  material compiler plans: compiled %u, unsupported %u, last unsupported 0x%x (%s)\n",
            counts.compiledPlans, counts.unsupportedPlans, state.lastReasons,
            GLX_MaterialReasonText(state.lastReasons));
    R_Print("  material parameter blocks: blocks %u invalid %u hash 0x%08x, last sort %i passes %i features 0x%x flags "
            "0x%x state 0x%x object rgb %i:%i alpha %i:%i tc %i/%i\n",
            counts.blocks, counts.invalidBlocks, state.recordedHash, plan.sort, plan.validity, state.recorded[2],
            plan.stageFlags, plan.state, plan.rgbGen, plan.rgbWave, plan.alphaGen, plan.alphaWave, plan.tcGen[0],
            plan.tcGen[1]);
    char name[kGLxMaterialNameSize];
    // The name comes from the last accepted key, the numbers beside it from the last plan
    // recorded. After a refused plan these belong to different stages.
    GLX_MaterialKeyName(key, name);
    R_Print("  material last key: %s, flags 0x%x, state 0x%x, rgb %i:%i alpha %i:%i tc %i/%i texmods %i/%i combine %i "
            "fog %s\n",
            name, plan.stageFlags, plan.state, plan.rgbGen, plan.rgbWave, plan.alphaGen, plan.alphaWave, plan.tcGen[0],
            plan.tcGen[1], plan.texmods[0], plan.texmods[1], plan.combine, GLX_YesNo(plan.fogPass));
    R_Print("  material last language: flags 0x%x, state 0x%x, tmasks 0x%x/0x%x, tseq 0x%x/0x%x, twf 0x%x/0x%x, "
            "fogadjust %i\n",
            key.stageFlags, key.state, key.types[0], key.types[1], key.sequence[0], key.sequence[1], key.wavefuncs[0],
            key.wavefuncs[1], key.fogAdjust);
    if (state.lastError[0]) R_Print("  material last error: %s\n", state.lastError);
    for (int index = 0; index < state.programCount; ++index) {
        const GLxMaterialProgram& slot = state.programs[static_cast<size_t>(index)];
        if (!slot.valid) continue;
        char description[kGLxMaterialDescriptionSize];
        GLX_MaterialKeyDescription(slot.key, description);
        R_Print("    program %u: %s, binds %u\n", slot.program, description, slot.binds);
    }
}

void GLX_MaterialPrintFrameLines() {
    const GLxMaterialState& state = glxMaterial;
    const GLxMaterialCounters& counts = state.counts;
    // The numbers are running totals: neither this function nor GLX_MaterialEndFrame clears them.
    R_Print("glx: material renderer %s/%s programs %i, attempts %u, binds %u, switches %u, hits %u, misses %u, "
            "unsupported %u, disabled %u, not-ready %u, full %u, liquid %u\n",
            EnabledText(), state.ready ? "ready" : "not-ready", state.programCount, counts.attempts, counts.binds,
            counts.switches, counts.cacheHits, counts.cacheMisses, counts.unsupported, counts.disabled, counts.notReady,
            counts.cacheFull, counts.liquidBinds);
    // "Unsupported" is narrower here than in the line above, which also takes in invalid blocks.
    // Two invalid plans and three refused by the judge print 5 above and 3 here.
    R_Print("glx: material parameters blocks %u invalid %u hash 0x%08x, compiled %u, unsupported %u, last unsupported "
            "0x%x (%s)\n",
            counts.blocks, counts.invalidBlocks, state.recordedHash, counts.compiledPlans, counts.unsupportedPlans,
            state.lastReasons, GLX_MaterialReasonText(state.lastReasons));
}

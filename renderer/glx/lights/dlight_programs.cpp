/*
 * Builds, caches and binds the GLSL programs for dynamic lights and feeds lights to them. A
 * variant maps to a slot in `dlight`; the first request compiles it and later ones find it there.
 * Binding a program clears its projected header, after which GLX_DlightUploadProjected can fill
 * the uniform arrays or, when those are too small, a storage buffer. Indexed draws can pass
 * through a command ring that measures how many could merge, and go out as indirect draws.
 * GLX_DlightProgramsInit has to come first, since lookups return null until it has set `ready`.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/glsl.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/draws/projected_lights.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/lights/dlight_source.h"
#include "renderer/glx/lights/projected_mdi.h"
#include "renderer/glx/lights/projected_records.h"
#include "renderer/glx/materials/program_cache.h"

namespace {

// A full cache refuses new variants until ReleasePrograms empties it; slots are not given up
// singly. The int8_t entries of slotOf have to be able to hold the highest slot.
constexpr int kPrograms = 48;
// In characters: a longer build log is cut when printed.
constexpr size_t kLogShown = 2048;
/// Errors left by others are read away first, at most so many.
constexpr int kGLxErrorDrainReads = 8;

// Indexes kUniformNames, `locations` and `sent`, and numbers the bits of sentKnown, so a new entry
// needs its name at the same place below.
enum Uniform {
    kTexture0,
    kFogTexture,
    kShadowTexture,
    kEyePos,
    kLightPos,
    kLightColor,
    kLightVector,
    kTexFactors,
    kDlightFactors,
    kFogDistanceVector,
    kFogDepthVector,
    kFogEyeT,
    kDlightShadow,
    kShadowAtlas,
    kShadowDepth,
    kShadowFilter,
    kProjectedControl,
    kProjectedOriginRadius,
    kProjectedColorFlags,
    kUniformCount,
};
// GL gives location -1 for a name that the linked program does not use, and SetVector and
// SetScalar skip such a uniform.
constexpr const char* kUniformNames[kUniformCount] = {"u_Texture0",
                                                      "u_FogTexture",
                                                      "u_ShadowTexture",
                                                      "u_EyePos",
                                                      "u_LightPos",
                                                      "u_LightColor",
                                                      "u_LightVector",
                                                      "u_TexFactors",
                                                      "u_DlightFactors",
                                                      "u_FogDistanceVector",
                                                      "u_FogDepthVector",
                                                      "u_FogEyeT",
                                                      "u_DlightShadow",
                                                      "u_ShadowAtlas",
                                                      "u_ShadowDepth",
                                                      "u_ShadowFilter",
                                                      "u_ProjectedDlightControl",
                                                      "u_ProjectedDlightOriginRadius",
                                                      "u_ProjectedDlightColorFlags"};
/// Units 0, 1 and 2, in this order.
constexpr std::initializer_list<const char*> kSamplers = {"u_Texture0", "u_FogTexture", "u_ShadowTexture"};

}  // namespace

/// The bits of a vector as the program last received it: equal bits draw the same, where -0 and 0 may not.
using SentVector = std::array<uint32_t, 4>;

// Stands outside the unnamed namespace because GLX_DlightFindProgram, which other code can call,
// returns a pointer to it.
struct GLxDlightProgram {
    GLxDlightVariant variant;
    GLuint program = 0;
    // Looked up once after linking; they stay good because a program is not linked again here.
    std::array<GLint, kUniformCount> locations{};
    /// A program keeps its uniforms between uses, so a value it already holds is not sent again.
    std::array<SentVector, kUniformCount> sent{};
    /// One bit for each uniform whose `sent` value the program holds.
    uint32_t sentKnown = 0;

    GLint At(Uniform uniform) const { return locations[uniform]; }
    /// True when the program did not hold the value yet, which it now is taken to hold. A value set while another
    /// program is in use reaches that one, so it is always sent and this program's own is left as it was.
    bool Changes(Uniform uniform, const SentVector& value) {
        if (GLX_CurrentProgram() != program) return true;
        const uint32_t bit = 1u << uniform;
        if ((sentKnown & bit) && sent[uniform] == value) return false;
        // Noted before anything is sent, so a caller that gets true has to make the GL call, or
        // the cache would claim a value that the program lacks.
        sent[uniform] = value;
        sentKnown |= bit;
        return true;
    }
};
static_assert(kUniformCount <= 32, "one bit of sentKnown a uniform");

namespace {

// Totals since GLX_DlightProgramsInit, which zeroes them; the frame reset leaves them alone.
struct Counters {
    uint32_t queries, queryHits, queryMisses, cacheHits, creates, createFailures, compileFailures, linkFailures;
    uint32_t bindAttempts, binds, bindFailures, unbinds, vectorUpdates;
    uint32_t inputs, worldInputs, dynamicInputs, programmable, fallback, invalidInputs;
    uint32_t uniformAttempts, uniformBinds, uniformFailures, uniformRecords, truncated, executable, suppressed;
    uint32_t resourceBinds, resourceReleases, headerClears;
    uint32_t storageAttempts, storageUploads, storageFailures, storageSkipped, storageRecords;
    uint64_t storageBytes;
    uint32_t ringWrites, ringWraps;
    uint32_t submitAttempts, submitted, submittedDraws, submittedIndexes, submitFallbacks, submitErrors;
};

/// The newest run of ring commands that could have been merged into one multi-draw.
struct MergeRun {
    // Means nothing while the run length is 0.
    GLxDlightCandidate last;
    // The light program that was current when `last` was noted, since one multi-draw cannot change
    // programs midway.
    GLuint program = 0;
    GLxDlightMergeFigures figures;
};

struct MdiState {
    // A copy in client memory that serves the figures. The command GL reads is written to the
    // stream by StageCommand.
    std::array<GLxIndirectCommand, kGLxIndirectRingSlots> ring{};
    // May equal the number of slots, in which case the next write wraps it.
    int next = 0;
    int used = 0;
    MergeRun run;
    // Whether the entry points were looked for. ReleasePrograms clears it, so that a new context
    // is asked afresh.
    bool resolved = false;
    bool available = false;
    // The batch handed in last, even if it was refused; kept for the report.
    GLxDlightMdiBatch last;
};

/// A variant's words are flags but for the fog mode, so each variant has a place of its own in a table.
constexpr int kFogModes = static_cast<int>(GLxFogMode::kEyeInside) + 1;
// Two choices for each of the four flags, times the fog modes: three modes, say, would make 48
// places.
constexpr int kVariantPlaces = 2 * kFogModes * 2 * 2 * 2;
// Slot 0 is a real one, so an empty place needs a value of its own.
constexpr int8_t kNoSlot = -1;

// A number with the fog mode as its leading digit and one binary digit a flag. Fog 1 with linear
// and shadow set runs 1, 3, 6, 13, 26. Places stay distinct as long as the fog mode is below
// kFogModes.
int PlaceOf(const GLxDlightVariant& variant) {
    int place = static_cast<int>(variant.fog);
    for (const uint32_t flag : {variant.linear, variant.absoluteLighting, variant.shadow, variant.projectedDialect}) {
        place = place * 2 + (flag != 0);
    }
    return place;
}

// Plain zeros would make each variant point at slot 0, so the table is filled explicitly.
std::array<int8_t, kVariantPlaces> EmptyPlaces() {
    std::array<int8_t, kVariantPlaces> places;
    places.fill(kNoSlot);
    return places;
}

struct GLxDlightState {
    // Slots below `count` are in use. They do not move, so currentSlot may point at one until
    // ReleasePrograms.
    std::array<GLxDlightProgram, kPrograms> programs{};
    int count = 0;
    /// The slot of each variant made so far.
    std::array<int8_t, kVariantPlaces> slotOf = EmptyPlaces();
    // GL name of the program that Use bound last, or 0 after an unbind. Other code may have bound
    // another since, so releases compare it with GLX_CurrentProgram.
    GLuint current = 0;
    GLxDlightProgram* currentSlot = nullptr;
    bool ready = false;
    // Set while a stream slice sits at the storage binding, so that it is released and counted
    // once.
    bool storageBound = false;
    // Why no program is to be had. A successful init or build empties it, and the status then
    // prints "ready".
    char reason[96] = "not initialized";
    Counters counts{};
    MdiState mdi;
} dlight;

// Scratch space that CreateProgram fills anew for each build; the text has to last until
// GLX_BuildProgram returns.
std::array<char, kGLxDlightVertexSourceSize> vertexText;
std::array<char, kGLxDlightFragmentSourceSize> fragmentText;

// clang-format off
#define ZARN_DLIGHT_FUNCTIONS(F) \
    F(CreateShader) F(ShaderSource) F(CompileShader) F(GetShaderiv) F(GetShaderInfoLog) F(CreateProgram) \
    F(AttachShader) F(LinkProgram) F(GetProgramiv) F(GetProgramInfoLog) F(UseProgram) F(GetUniformLocation) \
    F(Uniform1i) F(Uniform1f) F(Uniform4fv) F(BindBufferRange) F(DeleteProgram) F(DeleteShader)
// clang-format on

bool FunctionsPresent() {
#define ZARN_DLIGHT_FOUND(name) &&glx.name
    // Expands to true && glx.CreateShader && glx.ShaderSource and so on, so one missing entry
    // point makes it false.
    return true ZARN_DLIGHT_FUNCTIONS(ZARN_DLIGHT_FOUND);
#undef ZARN_DLIGHT_FOUND
}

void SetReason(const char* text) { B_Format(dlight.reason, "%s", text); }

void PrintLog(const GlslBuild& build) {
    if (!build.log.empty())
        R_Warn("GLx dlight program log: %.*s\n", static_cast<int>(std::min(build.log.size(), kLogShown)),
               build.log.data());
}

// Compile and link failures raise a counter of their own besides createFailures; a shader or
// program object that could not be made raises the latter alone.
void NoteBuildFailure(const GlslBuild& build) {
    Counters& counts = dlight.counts;
    switch (build.failure) {
        case GlslFailure::kNoShaderObject: SetReason("glCreateShader failed"); break;
        case GlslFailure::kVertexCompile:
        case GlslFailure::kFragmentCompile:
            SetReason(build.failure == GlslFailure::kVertexCompile ? "dlight vertex compile failed"
                                                                   : "dlight fragment compile failed");
            GLX_Add(counts.compileFailures, 1);
            PrintLog(build);
            break;
        case GlslFailure::kNoProgramObject: SetReason("glCreateProgram failed"); break;
        case GlslFailure::kLink:
            SetReason("dlight program link failed");
            GLX_Add(counts.linkFailures, 1);
            PrintLog(build);
            break;
        case GlslFailure::kNone: return;
    }
    GLX_Add(counts.createFailures, 1);
}

// Fills the next free slot. Nothing is stored until the build has succeeded, so a failure leaves
// the cache as it was, and the same variant is tried again at the next request.
GLxDlightProgram* CreateProgram(const GLxDlightVariant& variant) {
    Counters& counts = dlight.counts;
    if (dlight.count >= kPrograms) {
        SetReason("dlight program cache full");
        GLX_Add(counts.createFailures, 1);
        return nullptr;
    }
    if (!GLX_DlightVertexSource(variant, vertexText) || !GLX_DlightFragmentSource(variant, fragmentText)) {
        SetReason("dlight shader source overflow");
        GLX_Add(counts.createFailures, 1);
        return nullptr;
    }
    const GlslBuild build = GLX_BuildProgram(vertexText.data(), fragmentText.data());
    if (build.failure != GlslFailure::kNone) {
        NoteBuildFailure(build);
        return nullptr;
    }
    // Has to come before `count` goes up on the next line: the first program gets slot 0, and
    // `count` becomes 1.
    dlight.slotOf[static_cast<size_t>(PlaceOf(variant))] = static_cast<int8_t>(dlight.count);
    GLxDlightProgram& slot = dlight.programs[static_cast<size_t>(dlight.count++)];
    // Assigning the whole slot also clears `sent` and sentKnown, so a new program starts with no
    // value taken as held.
    slot = {.variant = variant, .program = build.program};
    for (int uniform = 0; uniform < kUniformCount; ++uniform) {
        slot.locations[static_cast<size_t>(uniform)] = GLX_UniformLocation(slot.program, kUniformNames[uniform]);
    }
    // Sampler units are part of a program's own state, so setting them once after the link is
    // enough.
    GLX_AssignSamplers(slot.program, kSamplers);
    GLX_Add(counts.creates, 1);
    dlight.reason[0] = '\0';
    return &slot;
}

// The answer is part of the variant, so when it changes another program is chosen and the existing
// ones stay as they are.
bool StorageDialect() {
    return glxCaps.productTier == GLxTier::kGL46 && glx.BindBufferRange && GLX_DlightProjectedProgramEnabled();
}

/// Counted as an update whether or not the program already held the value.
void SetVector(GLxDlightProgram& program, Uniform uniform, const Vec4& value) {
    const GLint location = program.At(uniform);
    if (location < 0) return;
    if (program.Changes(uniform, std::bit_cast<SentVector>(value))) GLX_SetUniform(location, value);
    GLX_Add(dlight.counts.vectorUpdates, 1);
}

// The value takes the first word of a SentVector and the other three are zero, so the comparison
// of four words still holds. Not counted in vectorUpdates.
void SetScalar(GLxDlightProgram& program, Uniform uniform, float value) {
    const GLint location = program.At(uniform);
    if (location < 0) return;
    if (program.Changes(uniform, {std::bit_cast<uint32_t>(value)})) glx.Uniform1f(location, value);
}

// What Use bound last, whether or not GL still has it in use.
GLxDlightProgram* CurrentProgram() { return dlight.current ? dlight.currentSlot : nullptr; }

/// True when it is now the program in use.
bool Use(GLxDlightProgram& program) {
    GLX_Add(dlight.counts.bindAttempts, 1);
    GLX_UseProgram(program.program);
    // Noted for the calls that follow: clearing the header and uploading lights both work on the
    // current slot.
    dlight.current = program.program;
    dlight.currentSlot = &program;
    GLX_Add(dlight.counts.binds, 1);
    return true;
}

void ReleaseStorage() {
    if (!dlight.storageBound) return;
    // Buffer 0 detaches whatever is at the binding point.
    glx.BindBufferRange(GL_SHADER_STORAGE_BUFFER, kGLxProjectedStreamBinding, 0, 0, 0);
    dlight.storageBound = false;
    GLX_Add(dlight.counts.resourceReleases, 1);
}

// Finds or builds. Null means that programs are not wanted, that init has not succeeded or that
// the build failed; dlight.reason tells more about a failed build.
GLxDlightProgram* FindSlot(const GLxDlightVariant& wanted) {
    if (!GLX_DlightProgramWanted() || !dlight.ready) return nullptr;
    const GLxDlightVariant variant = GLX_DlightVariantOf(
        wanted.linear, static_cast<int>(wanted.fog), wanted.absoluteLighting, wanted.shadow, wanted.projectedDialect);
    if (const int8_t slot = dlight.slotOf[static_cast<size_t>(PlaceOf(variant))]; slot != kNoSlot) {
        GLX_Add(dlight.counts.cacheHits, 1);
        return &dlight.programs[static_cast<size_t>(slot)];
    }
    return CreateProgram(variant);
}

/// Binds the variant that draws projected lights, with nothing lit yet.
GLxDlightProgram* BindProjectedProgram() {
    // Comes before Use, so that nothing it does to the program in use can undo the bind.
    GLX_MaterialUnbind();
    GLxDlightProgram* program = FindSlot(GLX_DlightVariantOf(false, 0, false, false, StorageDialect()));
    if (!program) {
        GLX_Add(dlight.counts.bindFailures, 1);
        return nullptr;
    }
    Use(*program);
    // The program keeps its uniforms between uses, so values of an earlier light pass have to be
    // zeroed. The projected header is cleared below, and its arrays are filled by the upload.
    for (const Uniform uniform :
         {kEyePos, kLightPos, kLightColor, kLightVector, kTexFactors, kDlightFactors, kFogDistanceVector,
          kFogDepthVector, kDlightShadow, kShadowAtlas, kShadowDepth, kShadowFilter}) {
        SetVector(*program, uniform, Vec4{});
    }
    // Has to follow Use, because it writes the header of the current program.
    GLX_DlightReleaseProjected();
    return program;
}

/// The records in the two uniform arrays: no more than they hold.
void UploadUniforms(GLxDlightProgram& program, std::span<const GLXProjectedDlightRecord> records) {
    std::array<Vec4, kGLxProjectedUniformLimit> originRadius{}, colorFlags{};
    const size_t count = std::min(records.size(), originRadius.size());
    for (size_t index = 0; index < count; ++index) {
        const GLXProjectedDlightRecord& record = records[index];
        originRadius[index] = {record.origin[0], record.origin[1], record.origin[2], record.radius};
        colorFlags[index] = {record.color[0], record.color[1], record.color[2], static_cast<float>(record.style)};
    }
    // Both arrays go out without asking Changes, since `sent` has room for one vector a uniform
    // and not for an array.
    GLX_SetUniform(program.At(kProjectedOriginRadius), std::span(originRadius).first(count));
    GLX_SetUniform(program.At(kProjectedColorFlags), std::span(colorFlags).first(count));
    GLX_Add(dlight.counts.uniformRecords, static_cast<int64_t>(count));
    // Counts uploads that were cut, not the records left out. The caller may still put the list in
    // the storage buffer.
    if (records.size() > count) GLX_Add(dlight.counts.truncated, 1);
}

/// The records as the storage buffer holds them: the style as a float.
struct StreamRecord {
    Vec4 originRadius;
    Vec4 colorFlags;
};
// Compares sizes alone; the order of the fields is set by the packing in UploadStorage.
static_assert(sizeof(StreamRecord) == sizeof(GLXProjectedDlightRecord));

// Copies the records into the stream and binds just their range. On false no new range was bound,
// and the caller marks the upload as incomplete.
bool UploadStorage(std::span<const GLXProjectedDlightRecord> records) {
    Counters& counts = dlight.counts;
    GLX_Add(counts.storageAttempts, 1);
    std::array<StreamRecord, kGLxProjectedStreamLimit> packed;
    const size_t count = std::min(records.size(), packed.size());
    for (size_t index = 0; index < count; ++index) {
        const GLXProjectedDlightRecord& record = records[index];
        packed[index] = {{record.origin[0], record.origin[1], record.origin[2], record.radius},
                         {record.color[0], record.color[1], record.color[2], static_cast<float>(record.style)}};
    }
    // A record is two vectors of four floats, so 10 records take 10 * 32 = 320 bytes, and the
    // bound range ends with the last of them.
    const int bytes = static_cast<int>(count * sizeof(StreamRecord));
    GLxStreamSlice slice{};
    if (!GLX_StreamReserve(bytes, kGLxStreamAlignment, slice) || !GLX_StreamWrite(slice, 0, packed.data(), bytes)) {
        GLX_Add(counts.storageFailures, 1);
        return false;
    }
    GLX_StreamCommit(slice);
    GLX_NoteStreamDlightSlice(slice);
    glx.BindBufferRange(GL_SHADER_STORAGE_BUFFER, kGLxProjectedStreamBinding, slice.buffer,
                        static_cast<GLintptr>(slice.offset), bytes);
    dlight.storageBound = true;
    GLX_Add(counts.resourceBinds, 1);
    GLX_Add(counts.storageUploads, 1);
    GLX_Add(counts.storageRecords, static_cast<int64_t>(count));
    GLX_Add(counts.storageBytes, bytes);
    return true;
}

// Shared by the status, the compact and the frame output, which differ in `lead` and `end`, so a
// line added here shows in all three.
void PrintProjectedLines(const char* lead, const char* end) {
    const Counters& c = dlight.counts;
    const GLxProjectedSourceFigures& sources = GLX_DlightSourceFigures();
    R_Print("%sprojected shader inputs: %u, world %u, dynamic %u, programmable %u, fallback %u, invalid %u%s\n", lead,
            c.inputs, c.worldInputs, c.dynamicInputs, c.programmable, c.fallback, c.invalidInputs, end);
    R_Print("%sprojected shader uniforms: limit %i, attempts %u, binds %u, failures %u, records %u, truncated %u, "
            "executable %u, suppressed %u%s\n",
            lead, kGLxProjectedUniformLimit, c.uniformAttempts, c.uniformBinds, c.uniformFailures, c.uniformRecords,
            c.truncated, c.executable, c.suppressed, end);
    R_Print("%sprojected shader resource: binding %i, bound %s, binds %u, releases %u, header clears %u%s\n", lead,
            kGLxProjectedStreamBinding, GLX_YesNo(dlight.storageBound), c.resourceBinds, c.resourceReleases,
            c.headerClears, end);
    R_Print("%sprojected shader stream: attempts %u, uploads %u, failures %u, skipped %u, records %u, %.2f MB%s\n",
            lead, c.storageAttempts, c.storageUploads, c.storageFailures, c.storageSkipped, c.storageRecords,
            GLX_Megabytes(c.storageBytes), end);
    R_Print("%sprojected shader arena: sources %i, list %i/%i, records %u, runs %u, incomplete %u, written 0x%08x, "
            "dropped 0x%08x, source calls %u, stored %u, dropped %u, unchanged %u, resets %u%s\n",
            lead, GLX_DlightProjectedSourceCount(), GLX_DlightListLength(), kGLxProjectedListRecords, sources.records,
            sources.runs, sources.incompleteRuns, sources.writtenMask, sources.droppedMask, sources.calls,
            sources.stored, sources.dropped, sources.unchanged, sources.resets, end);
    R_Print("%sprojected shader MDI commands: enabled %s, written %u, in ring %i%s\n", lead,
            GLX_YesNo(GLX_DlightProjectedMdiWanted()), c.ringWrites, dlight.mdi.used, end);
    R_Print("%sprojected shader MDI command ring: slots %i, next %i, wraps %u%s\n", lead, kGLxIndirectRingSlots,
            dlight.mdi.next, c.ringWraps, end);
    R_Print("%sprojected shader MDI submit: attempts %u, submitted %u, draws %u, indexes %u, fallbacks %u, GL errors "
            "%u%s\n",
            lead, c.submitAttempts, c.submitted, c.submittedDraws, c.submittedIndexes, c.submitFallbacks,
            c.submitErrors, end);
    const GLxDlightMdiBatch& batch = dlight.mdi.last;
    R_Print("%sprojected shader MDI batch: mode 0x%x, index type 0x%x, buffer %u, offset %lld, draws %i, stride %i, "
            "indexes %i%s\n",
            lead, batch.mode, batch.indexType, batch.buffer, static_cast<long long>(batch.offset), batch.drawCount,
            batch.stride, batch.indexCount, end);
}

// Puts the state back to "not initialized" but leaves the counters and the command ring alone.
// With deleteObjects false, as when glDeleteProgram was not found, the slots are forgotten without
// deleting their programs.
void ReleasePrograms(bool deleteObjects) {
    ReleaseStorage();
    dlight.mdi.resolved = false;
    dlight.mdi.available = false;
    // Unbound before the deletion, because GL keeps a deleted program alive while it is in use. A
    // program bound by other code stays.
    if (dlight.current && GLX_CurrentProgram() == dlight.current) GLX_UseProgram(0);
    if (deleteObjects) {
        for (int index = 0; index < dlight.count; ++index) GLX_DeleteProgram(dlight.programs[index].program);
    }
    dlight.programs = {};
    dlight.count = 0;
    // Has to be emptied together with the slots, or a place would still name a slot without a
    // program.
    dlight.slotOf = EmptyPlaces();
    dlight.current = 0;
    dlight.currentSlot = nullptr;
    dlight.ready = false;
    SetReason("not initialized");
}

}  // namespace

// May compile: a variant that is not in the table goes on to CreateProgram.
const GLxDlightProgram* GLX_DlightFindProgram(const GLxDlightVariant& wanted) { return FindSlot(wanted); }

bool GLX_DlightProgramUsable(GLxTier tier) {
    return GLX_DlightProgramWanted() && dlight.ready && GLX_TierDescription(tier).programmable;
}

// Counts and passes on the binding's own programUsable. An invalid binding is counted but does not
// turn the answer false.
bool GLX_DlightCountProjectedInput(const GLxLightBinding& binding) {
    Counters& counts = dlight.counts;
    GLX_Add(counts.inputs, 1);
    GLX_Add(binding.kind == GLxBindingKind::kWorldPacket ? counts.worldInputs : counts.dynamicInputs, 1);
    GLX_Add(binding.programUsable ? counts.programmable : counts.fallback, 1);
    if (!binding.Valid()) GLX_Add(counts.invalidInputs, 1);
    return binding.programUsable;
}

void GLX_DlightResetFrame() {
    GLX_DlightResetSources();
    dlight.mdi.ring = {};
    dlight.mdi.next = 0;
    dlight.mdi.used = 0;
    // Makes the next candidate start a new run, so that no run spans two frames. The break count
    // and the last reason stay.
    dlight.mdi.run.figures.runLength = 0;
}

int GLX_DlightRingCommand(const GLxIndirectCommand& command) {
    MdiState& mdi = dlight.mdi;
    // Tested before the write, so the wrap comes with the first command too many: with 4 slots,
    // four commands fill 0 to 3 and the fifth goes to slot 0.
    if (mdi.next >= kGLxIndirectRingSlots) {
        mdi.next = 0;
        GLX_Add(dlight.counts.ringWraps, 1);
    }
    const int slot = mdi.next++;
    mdi.ring[static_cast<size_t>(slot)] = command;
    // The most slots filled this frame. After that fifth command `next` is 1, while this stays 4.
    mdi.used = std::max(mdi.used, mdi.next);
    GLX_Add(dlight.counts.ringWrites, 1);
    return slot;
}

// False covers an incomplete batch, missing entry points and a GL error; the first two count as
// fallbacks, the last as an error.
bool GLX_DlightSubmitMultiDraw(const GLxDlightMdiBatch& batch) {
    Counters& counts = dlight.counts;
    MdiState& mdi = dlight.mdi;
    GLX_Add(counts.submitAttempts, 1);
    mdi.last = batch;
    if (!batch.Complete()) {
        GLX_Add(counts.submitFallbacks, 1);
        return false;
    }
    if (!mdi.resolved) {
        mdi.resolved = true;
        mdi.available = glx.BindBuffer && gl.GetIntegerv && gl.GetError && glx.MultiDrawElementsIndirect;
    }
    if (!mdi.available) {
        GLX_Add(counts.submitFallbacks, 1);
        return false;
    }
    GLint previous = 0;
    // Kept so that the buffer bound by other code can be put back after the draw.
    gl.GetIntegerv(GL_DRAW_INDIRECT_BUFFER_BINDING, &previous);
    // glGetError hands out one error a call. The limit keeps the loop from running on if the
    // context goes on reporting errors.
    for (int read = 0; read < kGLxErrorDrainReads && gl.GetError() != GL_NO_ERROR; ++read) {
    }
    glx.BindBuffer(GL_DRAW_INDIRECT_BUFFER, batch.buffer);
    // While an indirect buffer is bound, GL takes this pointer as a byte offset into it and not as
    // an address.
    glx.MultiDrawElementsIndirect(batch.mode, batch.indexType, reinterpret_cast<const void*>(batch.offset),
                                  batch.drawCount, batch.stride);
    // Read before the old buffer is bound again, so that an error of that call is not laid to the
    // draw.
    const GLenum error = gl.GetError();
    glx.BindBuffer(GL_DRAW_INDIRECT_BUFFER, static_cast<GLuint>(previous));
    if (error != GL_NO_ERROR) {
        GLX_Add(counts.submitErrors, 1);
        return false;
    }
    GLX_Add(counts.submitted, 1);
    GLX_Add(counts.submittedDraws, batch.drawCount);
    GLX_Add(counts.submittedIndexes, batch.indexCount);
    return true;
}

namespace {

/// The same lights, wherever in the frame's list each draw's copy of them sits.
bool SameLights(const GLxDlightCandidate& a, const GLxDlightCandidate& b) {
    const auto first = GLX_DlightListRecords(a.firstLight, a.lightCount);
    const auto second = GLX_DlightListRecords(b.firstLight, b.lightCount);
    // The sizes are compared first because memcmp reads the first span's length from both.
    return first.size() == second.size() && std::memcmp(first.data(), second.data(), first.size_bytes()) == 0;
}

// Gives the first obstacle in this order, so a candidate that differs in several ways is noted
// under one reason.
GLxMdiBreak BreakBefore(const MergeRun& run, const GLxDlightCandidate& next, bool wrapped) {
    using enum GLxMdiBreak;
    if (run.figures.runLength == 0) return kStarted;
    if (wrapped) return kRingFull;
    const GLxDlightCandidate& last = run.last;
    if (last.elementBuffer != next.elementBuffer) return kBuffer;
    if (run.program != dlight.current) return kProgram;
    if (!SameLights(last, next)) return kLights;
    if (last.mode != next.mode || last.indexType != next.indexType) return kLayout;
    // The index ranges have to adjoin: after firstIndex 300 and count 36, the next has to start at
    // 336.
    if (next.command.firstIndex != last.command.firstIndex + last.command.count) return kOffsets;
    return kNone;
}

void NoteBreak(MergeRun& run, GLxMdiBreak reason) {
    // The start of a run is noted as the last reason but does not count as a break.
    run.figures.lastBreak = reason;
    if (reason != GLxMdiBreak::kStarted) GLX_Add(run.figures.breaks, 1);
}

// Measures alone, as draws are still submitted one by one. If the fourth of five otherwise
// matching candidates has another element buffer, the runs are 3 and 2 long with one break.
void MergeIntoRun(const GLxDlightCandidate& candidate, bool wrapped) {
    MergeRun& run = dlight.mdi.run;
    const GLxMdiBreak reason = BreakBefore(run, candidate, wrapped);
    if (reason == GLxMdiBreak::kNone) {
        ++run.figures.runLength;
    } else {
        NoteBreak(run, reason);
        run.figures.runLength = 1;
    }
    run.last = candidate;
    run.program = dlight.current;
}

bool IndirectDrawsPossible() { return glxCaps.productTier == GLxTier::kGL46 && glxCaps.multiDrawIndirect; }

/// Copies the command into the stream, where the driver can read it, and describes the multi-draw of it.
bool StageCommand(const GLxDlightCandidate& candidate, GLxDlightMdiBatch& batch) {
    constexpr int kBytes = sizeof(GLxIndirectCommand);
    GLxStreamSlice slice{};
    if (!GLX_StreamReserve(kBytes, kGLxStreamAlignment, slice) ||
        !GLX_StreamWrite(slice, 0, &candidate.command, kBytes)) {
        return false;
    }
    GLX_StreamCommit(slice);
    batch = {.mode = candidate.mode,
             .indexType = candidate.indexType,
             .buffer = slice.buffer,
             .offset = static_cast<intptr_t>(slice.offset),
             .drawCount = 1,
             .stride = kBytes,
             .indexCount = static_cast<int>(candidate.command.count)};
    return true;
}

}  // namespace

// The ring and the merge figures are kept even when indirect draws are off or not possible. True
// means that the draw went out as an indirect one.
bool GLX_DlightSubmitCandidate(const GLxDlightCandidate& candidate) {
    // GLX_DlightRingCommand returns just the slot, so a wrap is noticed by the change of this
    // counter.
    const uint32_t wrapsBefore = dlight.counts.ringWraps;
    GLX_DlightRingCommand(candidate.command);
    MergeIntoRun(candidate, dlight.counts.ringWraps != wrapsBefore);
    if (!GLX_DlightProjectedMdiWanted() || !IndirectDrawsPossible()) return false;
    GLxDlightMdiBatch batch;
    if (!StageCommand(candidate, batch)) {
        NoteBreak(dlight.mdi.run, GLxMdiBreak::kUnstaged);
        // The command did not reach the stream, so the next candidate starts a run of its own.
        dlight.mdi.run.figures.runLength = 0;
        GLX_Add(dlight.counts.submitFallbacks, 1);
        return false;
    }
    return GLX_DlightSubmitMultiDraw(batch);
}

const GLxDlightMergeFigures& GLX_DlightMergeFigures() { return dlight.mdi.run.figures; }

void GLX_DlightProgramsInit() {
    ReleasePrograms(glx.DeleteProgram != nullptr);
    // Zeroed after ReleasePrograms, which may itself have counted a storage release.
    dlight.counts = {};
    GLX_DlightResetFrame();
    // `ready` stays false in this case, so FindSlot hands out no program.
    if (!FunctionsPresent()) return SetReason("missing GLSL program functions");
    dlight.ready = true;
    dlight.reason[0] = '\0';
}

void GLX_DlightProgramsShutdown() { ReleasePrograms(glx.DeleteProgram != nullptr); }

bool GLX_DlightProgramsReady() { return dlight.ready; }

// Fills the uniform arrays first, and the stream as well if the list is longer and the variant has
// the storage dialect. The result tells the caller whether the list can be drawn from
// (`complete`), where it lies (`storage`) and whether a program was bound here and has to be
// unbound after the draw.
GLxLightUpload GLX_DlightUploadProjected(const GLxLightBinding& binding) {
    Counters& counts = dlight.counts;
    GLxLightUpload upload;
    GLX_Add(counts.uniformAttempts, 1);
    GLxDlightProgram* program = CurrentProgram();
    if (!program) {
        program = BindProjectedProgram();
        upload.boundHere = program != nullptr;
    }
    const auto records = GLX_ProjectedLightRecords(binding.lights);
    // Fewer records than the binding asks for count as a failure, so no draw is lit by part of its
    // range.
    const bool whole = records.size() == static_cast<size_t>(binding.lights.count);
    if (!program || !whole || !std::ranges::all_of(records, &GLXProjectedDlightRecord::Valid)) {
        GLX_Add(counts.uniformFailures, 1);
        // boundHere is set by now, so GLX_DlightUnbindAfterDraw still undoes the bind after a
        // failure.
        upload.failed = true;
        return upload;
    }
    UploadUniforms(*program, records);
    GLX_Add(counts.uniformBinds, 1);
    upload.complete = records.size() <= kGLxProjectedUniformLimit;
    if (!upload.complete) {
        if (program->variant.projectedDialect) {
            upload.storage = UploadStorage(records);
            upload.complete = upload.storage;
        } else {
            GLX_Add(counts.storageSkipped, 1);
        }
    }
    const float count =
        static_cast<float>(upload.storage ? std::min<size_t>(records.size(), kGLxProjectedStreamLimit)
                                          : std::min<size_t>(records.size(), kGLxProjectedUniformLimit));
    // x is the number of records in the chosen place, z whether the list is complete and w whether
    // it lies in the storage buffer; y is unused and 0. Five lights that fit the arrays give 5, 0,
    // 1, 0.
    SetVector(*program, kProjectedControl, {count, 0, upload.complete ? 1.0f : 0.0f, upload.storage ? 1.0f : 0.0f});
    GLX_Add(upload.complete ? counts.executable : counts.suppressed, 1);
    return upload;
}

void GLX_DlightReleaseProjected() {
    ReleaseStorage();
    // A program without the header uniform has nothing to clear and is not counted.
    if (GLxDlightProgram* program = CurrentProgram(); program && program->At(kProjectedControl) >= 0) {
        SetVector(*program, kProjectedControl, Vec4{});
        GLX_Add(dlight.counts.headerClears, 1);
    }
}

void GLX_DlightUnbindAfterDraw(const GLxLightUpload& upload) {
    // A program that was in place before the upload stays bound for the pass that bound it.
    if (upload.boundHere) GLX_DlightUnbindProgram();
}

// On false no light program was bound, but the material has been unbound already.
bool GLX_BindDlightPassProgram(const GLxDlightKey& key, const GLxDlightUniforms& uniforms) {
    GLX_MaterialUnbind();
    GLX_Add(dlight.counts.queries, 1);
    GLxDlightProgram* program = FindSlot(
        GLX_DlightVariantOf(key.linear, static_cast<int>(key.fog), key.twoSided, key.shadowed, StorageDialect()));
    if (!program) {
        GLX_Add(dlight.counts.bindFailures, 1);
        return false;
    }
    Use(*program);
    SetVector(*program, kEyePos, uniforms.eye);
    SetVector(*program, kLightPos, uniforms.light);
    SetVector(*program, kLightColor, uniforms.color);
    SetVector(*program, kLightVector, uniforms.segment);
    SetVector(*program, kTexFactors, uniforms.textureFactors);
    SetVector(*program, kDlightFactors, uniforms.falloff);
    if (program->variant.fog) {
        SetVector(*program, kFogDistanceVector, uniforms.fogDistance);
        SetVector(*program, kFogDepthVector, uniforms.fogDepth);
    }
    if (program->variant.shadow) {
        // The order has to match uniforms.shadow: block 0 goes to u_DlightShadow, block 1 to
        // u_ShadowAtlas and so on.
        const Uniform blocks[] = {kDlightShadow, kShadowAtlas, kShadowDepth, kShadowFilter};
        for (size_t block = 0; block < std::size(blocks); ++block) {
            SetVector(*program, blocks[block], uniforms.shadow[block]);
        }
    }
    // A cached program may still hold the header of an earlier projected draw. It is zeroed here,
    // and a later upload can add lights to this pass.
    GLX_DlightReleaseProjected();
    SetScalar(*program, kFogEyeT, uniforms.fogEyeDepth);
    return true;
}

// A query can compile the variant, which a later bind with the same key then finds. A hit thus
// means that the program is to be had, not that it was cached.
bool GLX_QueryDlightProgram(const GLxDlightKey& key) {
    GLX_Add(dlight.counts.queries, 1);
    const bool found = GLX_DlightFindProgram(GLX_DlightVariantOf(key.linear, static_cast<int>(key.fog), key.twoSided,
                                                                 key.shadowed, StorageDialect())) != nullptr;
    GLX_Add(found ? dlight.counts.queryHits : dlight.counts.queryMisses, 1);
    return found;
}

// Besides a usable program this wants new projected packets in the frame's figures, so a frame
// without them answers false.
bool GLX_DlightProgramReady() {
    return GLX_DlightProjectedProgramEnabled() && GLX_DlightProgramUsable(glxCaps.productTier) &&
           GLX_ProjectedFrameFigures().newPackets > 0;
}

// Asks less than GLX_DlightProgramReady: neither the projected setting nor the frame's packets
// matter here.
bool GLX_BindDlightProgram() {
    if (!GLX_DlightProgramUsable(glxCaps.productTier)) return false;
    return BindProjectedProgram() != nullptr;
}

void GLX_DlightUnbindProgram() {
    // Comes first, while the program is still noted as current, because the header is cleared
    // through that slot.
    GLX_DlightReleaseProjected();
    if (!dlight.current) return;
    // If other code has bound another program since, that one stays and just the note here is
    // dropped.
    if (GLX_CurrentProgram() == dlight.current) GLX_UseProgram(0);
    dlight.current = 0;
    dlight.currentSlot = nullptr;
    GLX_Add(dlight.counts.unbinds, 1);
}

void GLX_DlightPrintStatus() {
    const Counters& c = dlight.counts;
    // Needs both the setting and a successful init. As `ready` is printed beside it, the line
    // shows which of the two is lacking.
    const bool active = GLX_DlightProgramWanted() && dlight.ready;
    R_Print("  dlight program active: %s, ready %s, programs %i, current %u\n", GLX_YesNo(active),
            GLX_YesNo(dlight.ready), dlight.count, dlight.current);
    R_Print("  dlight program reason: %s\n", GLX_TextOr(dlight.reason, "ready"));
    R_Print("  dlight program availability: %u queries, %u hits, %u misses, cache hits %u, creates %u, create failures "
            "%u, shader compile failures %u, link failures %u\n",
            c.queries, c.queryHits, c.queryMisses, c.cacheHits, c.creates, c.createFailures, c.compileFailures,
            c.linkFailures);
    // A failed lookup raises the failures but not the attempts, since Use is not reached.
    R_Print("  dlight program binds: %u/%u, failures %u, unbinds %u, uniform vec4 updates %u\n", c.binds,
            c.bindAttempts, c.bindFailures, c.unbinds, c.vectorUpdates);
    GLX_DlightPrintLegacyDetail();
    const GLxProjectedFrame& frame = GLX_ProjectedFrameFigures();
    R_Print("  dlight projected lists: sources %u, lights %u, dropped %u, notes %u, complete %u, dropped lists %u, "
            "misses %u, packets %u/%u lights\n",
            frame.sources, frame.lights, frame.dropped, frame.notes, frame.completeLists, frame.droppedLists,
            frame.misses, frame.newPackets, frame.packetLights);
    PrintProjectedLines("  dlight ", "");
}

void GLX_DlightPrintCompactProgram() {
    const Counters& c = dlight.counts;
    R_Print("  dlight program: active %s, programs %i, queries %u, binds %u, failures %u compact\n",
            GLX_YesNo(GLX_DlightProgramWanted() && dlight.ready), dlight.count, c.queries, c.binds, c.bindFailures);
}

void GLX_DlightPrintCompactProjected() { PrintProjectedLines("  dlight ", " compact"); }

// The figures from `dlight.counts` run since init, so these lines show totals and not the share of
// one frame.
void GLX_DlightPrintFrameLines() { PrintProjectedLines("glx: dlight ", ""); }

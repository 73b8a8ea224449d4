#pragma once

#include <array>
#include <cstdint>

#include "abi/common/cvar.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/materials/stage_language.h"

// What the material renderer keeps between its files. Nothing outside renderer/glx/materials reads it.

constexpr int kGLxMaterialPrograms = 256;
/// A stage's plan as it is recorded and hashed.
constexpr int kGLxRecordedPlanWords = 22;

/// One linked program of the cache.
struct GLxMaterialProgram {
    GLxMaterialKey key;
    uint32_t mode = 0;
    uint32_t features = 0;
    GLuint program = 0;
    GLint texture0 = -1;
    GLint texture1 = -1;
    uint32_t binds = 0;
    bool valid = false;
};

struct GLxMaterialCounters {
    uint32_t frames, attempts, binds, switches, unbinds, cacheHits, cacheMisses, creations, compileFailures,
        linkFailures, precacheRuns, precacheFailures, bindFailures, labels, discarded, compiledPlans, unsupportedPlans,
        blocks, invalidBlocks, unsupported, disabled, notReady, cacheFull, liquidBinds;
};

/// The enhanced liquid program and where its uniforms are.
struct GLxLiquidProgram {
    GLuint program = 0;
    GLint texture0 = -1, texture1 = -1;
    GLint params = -1, eyeAndCount = -1, targetInverse = -1, reflect = -1, impulses = -1, amplitudes = -1;
    uint32_t binds = 0;
    bool ready = false;
    bool attempted = false;
};

struct GLxMaterialState {
    CvarRecord* renderer = nullptr;
    CvarRecord* debug = nullptr;
    CvarRecord* precache = nullptr;

    GLxTier tier = GLxTier::kGL12;
    bool ready = false;
    GLuint current = 0;
    int programCount = 0;
    int lastHit = -1;
    GLxLiquidProgram liquid;

    char reason[128] = "not initialized";
    char glslVersion[64] = "unknown";

    GLxMaterialPlan lastPlan;
    std::array<uint32_t, kGLxRecordedPlanWords> recorded{};
    uint32_t recordedHash = 0;
    GLxMaterialKey lastKey;
    uint32_t lastReasons = 0;
    char lastError[256] = "";

    GLxMaterialCounters counts{};
    std::array<GLxMaterialProgram, kGLxMaterialPrograms> programs{};
};
inline GLxMaterialState glxMaterial;

inline bool GLX_MaterialDebugAt(int level) { return glxMaterial.debug && glxMaterial.debug->integer >= level; }
void GLX_MaterialSetError(const char* text);

/// At this debug level a program that does not compile is printed whole.
constexpr int kGLxMaterialDumpSourceLevel = 2;

/// The words with which a failed program build is reported.
struct GLxBuildFailureTexts {
    const char* subject;         ///< What was built: "liquid", "material".
    const char* noProgramError;  ///< When the driver gives no program object.
    const char* linkError;
    const char* linkDetail;  ///< Follows "program link failed" in the warning; may be empty.
};
struct GlslBuild;
/// Says why the build failed, counts it, and gives the driver's words as warnings.
void GLX_MaterialReportBuildFailure(const GlslBuild& build, const GLxBuildFailureTexts& texts);

/// The coverage that start-up compiles: 148 keys, each of them canonical.
std::span<const GLxMaterialKey> GLX_MaterialPrecacheKeys();

/// The liquid program, made on its first use.
bool GLX_MaterialBindLiquid(const GLxLiquidParams& params);
void GLX_MaterialReleaseLiquid(bool deleteObjects);

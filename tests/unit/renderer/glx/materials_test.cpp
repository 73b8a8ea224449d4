/*
 * Follows a material stage from its plan to a running program. A plan is validated and turned into
 * a key, the key yields a name, defines and GLSL source, and the cache binds one program per key.
 * The language tests work on values and text alone. The cache tests need GLX_MaterialInit before a
 * bind and read the outcome from the global glxMaterial and the static counters of the fake
 * driver.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/materials/material_source.h"
#include "renderer/glx/materials/material_state.h"
#include "renderer/glx/materials/program_cache.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/unit/renderer/glx/fake_glsl.h"

namespace {

/// A single texture lit by the vertices, as most stages are.
GLxMaterialPlan BasePlan() { return {.rgbGen = 2, .alphaGen = 1, .tcGen = {3, 0}}; }

// Validation yields a set of reasons and the text names one of them, or "none" for a plan that
// passes.
std::string ReasonOf(const GLxMaterialPlan& plan) { return GLX_MaterialReasonText(GLX_ValidateMaterialLanguage(plan)); }

// The expectation isn't fatal: a refused plan is reported with its reason, and the test goes on
// with whatever the key holds.
GLxMaterialKey KeyOf(const GLxMaterialPlan& plan) {
    GLxMaterialKey key;
    EXPECT_TRUE(GLX_BuildMaterialLanguage(plan, key)) << ReasonOf(plan);
    return key;
}

std::string NameOf(const GLxMaterialKey& key) {
    char name[kGLxMaterialNameSize];
    GLX_MaterialKeyName(key, name);
    return name;
}

TEST(GLxStageLanguage, ValidationNamesTheLowestFault) {
    // The text in what labels a failure and has no part in the check.
    struct Case {
        const char* what;
        GLxMaterialPlan plan;
        const char* reason;
    };
    // Each change is made to a fresh base plan, so one case can't leak into the next.
    const auto with = [](auto change) {
        GLxMaterialPlan plan = BasePlan();
        change(plan);
        return plan;
    };
    // In types, bit n stands for modifier kind n, and sequence holds one kind per four bits,
    // lowest first. So 0x18 with 0x43 means kinds 3 and 4 in that order. The faults break this
    // agreement: 0x33 repeats kind 3 where the mask also has 4, or fills a second place when the
    // count is 1. Wave functions pass with kind 5 but not with kind 3.
    const Case cases[] = {
        {"base", BasePlan(), "none"},
        {"fog pass ignores generators", with([](auto& p) {
             // Replaces the whole plan. Generators 99 and 42 would be faults in an ordinary stage,
             // but a fog pass doesn't look at them.
             p = {.rgbGen = 99, .tcGen = {42, 9}, .fogPass = 1};
         }),
         "none"},
        {"combine ignored without multitexture", with([](auto& p) { p.combine = 9; }), "none"},
        {"multitexture needs a combine", with([](auto& p) { p.stageFlags = kGLxStageMultitexture; }),
         "invalid multitexture combine"},
        {"wave colour", with([](auto& p) { p.rgbGen = 8, p.rgbWave = 3; }), "none"},
        {"wave without wave colour", with([](auto& p) { p.rgbGen = 6, p.rgbWave = 3; }), "invalid rgb waveform"},
        {"alpha wave without wave alpha", with([](auto& p) { p.alphaWave = 1; }), "invalid alpha waveform"},
        {"several faults", with([](auto& p) { p.rgbGen = 12, p.tcGen[0] = 9; }), "unknown rgbGen"},
        {"negative tcGen", with([](auto& p) { p.tcGen[1] = -1; }), "unknown tcGen"},
        {"fog adjustment", with([](auto& p) { p.fogAdjust = 4; }), "unknown fog adjustment"},
        {"six modifiers", with([](auto& p) { p.texmods[0] = 6; }), "unsupported texmod count"},
        {"unknown kind", with([](auto& p) { p.texmods[0] = 1, p.types[0] = 0x800, p.sequence[0] = 11; }),
         "unknown texmod opcode"},
        {"count without kinds", with([](auto& p) { p.texmods[1] = 1; }), "missing texmod opcode"},
        {"scroll twice", with([](auto& p) { p.texmods[0] = 2, p.types[0] = 0x18, p.sequence[0] = 0x33; }),
         "invalid texmod sequence"},
        {"nibble past the count", with([](auto& p) { p.texmods[0] = 1, p.types[0] = 0x8, p.sequence[0] = 0x33; }),
         "invalid texmod sequence"},
        {"stretch wave",
         with([](auto& p) { p.texmods[0] = 1, p.types[0] = 0x20, p.sequence[0] = 5, p.wavefuncs[0] = 2; }), "none"},
        {"scroll wave",
         with([](auto& p) { p.texmods[0] = 1, p.types[0] = 0x8, p.sequence[0] = 3, p.wavefuncs[0] = 2; }),
         "invalid texmod waveform"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReasonOf(c.plan), c.reason) << c.what;
}

TEST(GLxStageLanguage, ModifierOrderMakesTheKey) {
    GLxMaterialPlan scrollThenScale = BasePlan();
    scrollThenScale.texmods[0] = 2;
    scrollThenScale.types[0] = 0x18;
    scrollThenScale.sequence[0] = 0x43;
    // Copied so that count and mask stay equal. With the sequence as the sole difference, unequal
    // keys prove that order is part of the key, as it must be: scrolling before scaling moves the
    // texture by another amount than scrolling after it.
    GLxMaterialPlan scaleThenScroll = scrollThenScale;
    scaleThenScroll.sequence[0] = 0x34;
    const GLxMaterialKey first = KeyOf(scrollThenScale);
    EXPECT_NE(first, KeyOf(scaleThenScroll));
    // Equality, not a bit test: the key may carry no other feature.
    EXPECT_EQ(first.features, kGLxFeatureTexmod);
    EXPECT_TRUE(GLX_MaterialKeyCanonical(first));

    std::array<char, kGLxMaterialDefinesSize> defines;
    ASSERT_TRUE(GLX_MaterialDefines(first, defines));
    const std::string text = defines.data();
    // The sequence 0x43 is read from its low end: slot 0 gets 3 and slot 1 gets 4.
    EXPECT_NE(text.find("#define GLX_MATERIAL_TMOD0_SLOT0 3\n#define GLX_MATERIAL_TMOD0_SLOT1 4\n"), std::string::npos);
    EXPECT_NE(text.find("#define GLX_MATERIAL_TMOD0_SCALE 1\n"), std::string::npos);
}

TEST(GLxStageLanguage, FromBlockRefusesDamagedPlans) {
    GLxMaterialKey key;
    uint32_t reasons = 0;
    GLxMaterialPlan plan = BasePlan();
    // Negative fields mark a plan that can't be used at all. They get one common reason instead of
    // the finer ones that validation gives for a readable plan.
    plan.validity = -1;
    EXPECT_FALSE(GLX_MaterialLanguageFromBlock(plan, key, reasons));
    EXPECT_EQ(reasons, kGLxReasonInvalidPlan);
    // Starts again from a sound plan so that the negative count is its sole damage.
    plan = BasePlan();
    plan.texmods[1] = -2;
    EXPECT_FALSE(GLX_MaterialLanguageFromBlock(plan, key, reasons));
    EXPECT_STREQ(GLX_MaterialReasonText(reasons), "invalid material IR");
}

TEST(GLxStageLanguage, NamesAndCanonicalKeys) {
    GLxMaterialPlan environment = BasePlan();
    environment.stageFlags = kGLxStageEnvironment;
    EXPECT_EQ(NameOf(KeyOf(environment)), "single/environment");
    EXPECT_EQ(NameOf(KeyOf(BasePlan())), "single/base");
    // A name is the mode, a slash, and the features joined by plus signs. Combine 2 gives
    // multi-add, and the modifier on the second texture alone is enough for the texmod part.
    GLxMaterialPlan layered = BasePlan();
    layered.stageFlags = kGLxStageMultitexture | kGLxStageDepthFragment;
    layered.combine = 2;
    layered.texmods[1] = 1;
    layered.types[1] = 0x8;
    layered.sequence[1] = 3;
    EXPECT_EQ(NameOf(KeyOf(layered)), "multi-add/texmod+depth-fragment");
    // A key built by hand with values outside the known ones still gets a printable name, which
    // matters for messages about bad keys.
    EXPECT_EQ(NameOf({.mode = 9, .features = 8}), "unknown/unknown");

    GLxMaterialKey stray = KeyOf(BasePlan());
    stray.mode = 1;  // a combine without the multitexture flag
    EXPECT_FALSE(GLX_MaterialKeyCanonical(stray));
}

TEST(GLxStageLanguage, SourcesFollowTheMode) {
    GLxMaterialPlan plan = BasePlan();
    plan.stageFlags = kGLxStageMultitexture;
    plan.combine = 4;
    std::array<char, kGLxMaterialSourceSize> source;
    ASSERT_TRUE(GLX_MaterialFragmentSource(KeyOf(plan), source));
    // The text is copied out because the same array receives the vertex source further down.
    std::string text = source.data();
    EXPECT_EQ(text.rfind("#version 120\n", 0), 0u);
    EXPECT_NE(text.find("GLX_ApplyPreparedStageLanguage(vec4(mix(base.rgb, layer.rgb, layer.a), base.a))"),
              std::string::npos);
    EXPECT_NE(text.find("#define GLX_MATERIAL_MODE 4\n"), std::string::npos);
    ASSERT_TRUE(GLX_MaterialVertexSource(KeyOf(plan), source));
    text = source.data();
    EXPECT_NE(text.find("#elif GLX_MATERIAL_RGBGEN == 11\n    return gl_Color;"), std::string::npos);
    EXPECT_NE(text.find("gl_Position = ftransform();"), std::string::npos);

    // Neither the source nor the defines alone fit into 2048 bytes. The builders must report that,
    // since a shortened text would otherwise go to the compiler.
    std::array<char, 2048> small;
    EXPECT_FALSE(GLX_MaterialFragmentSource(KeyOf(plan), small));
    EXPECT_FALSE(GLX_MaterialDefines(KeyOf(plan), small));
}

// The total counts entries, not distinct programs. Each key must be canonical and must fit the
// source buffer, or it could not be built at startup.
TEST(GLxStageLanguage, PrecacheCoversCanonicalKeysThatFit) {
    const auto keys = GLX_MaterialPrecacheKeys();
    EXPECT_EQ(keys.size(), 148u);
    std::array<char, kGLxMaterialSourceSize> source;
    for (const GLxMaterialKey& key : keys) {
        char description[kGLxMaterialDescriptionSize];
        GLX_MaterialKeyDescription(key, description);
        EXPECT_TRUE(GLX_MaterialKeyCanonical(key)) << description;
        EXPECT_TRUE(GLX_MaterialFragmentSource(key, source)) << description;
    }
    // Fixes the position of a fog key, so a reordering of the list shows up even when its size
    // stays the same.
    EXPECT_EQ(keys[40].mode, static_cast<uint32_t>(GLxMaterialMode::kFog));
}

// Precaching is turned off so that a test sees no programs but those it binds itself. The shutdown
// runs before the capabilities are cleared and while the fake driver still exists.
class GLxMaterialCache : public testing::Test {
protected:
    GLxMaterialCache() {
        GLX_MaterialRegisterCvars();
        engine.SetCvar("r_glxMaterialPrecache", "0");
        glxCaps.productTier = GLxTier::kGL2X;
    }
    ~GLxMaterialCache() override {
        GLX_MaterialShutdown();
        glxCaps = {};
    }

    // Gives stages that are alike but for their state, each of which takes a cache entry of its
    // own.
    static GLxMaterialPlan PlanWithState(uint32_t serial) {
        GLxMaterialPlan plan = BasePlan();
        plan.state = serial << 14;  // bits that only tell stages apart
        return plan;
    }

    FakeEngine engine;
    FakeGlsl driver;
};

TEST_F(GLxMaterialCache, FullCacheKeepsServingItsPrograms) {
    GLX_MaterialInit();
    ASSERT_TRUE(GLX_MaterialReady());
    for (uint32_t serial = 0; serial < kGLxMaterialPrograms; ++serial) {
        ASSERT_TRUE(GLX_MaterialBindStage(PlanWithState(serial))) << serial;
    }
    // One distinct stage more than the cache can hold. It is refused rather than given the place
    // of another, and stage 7 can still be bound afterwards.
    EXPECT_FALSE(GLX_MaterialBindStage(PlanWithState(kGLxMaterialPrograms)));
    EXPECT_STREQ(glxMaterial.lastError, "material program cache is full");
    EXPECT_TRUE(GLX_MaterialBindStage(PlanWithState(7)));
    EXPECT_EQ(glxMaterial.counts.cacheFull, 1u);
}

TEST_F(GLxMaterialCache, RepeatedStageIssuesOneProgramChange) {
    GLX_MaterialInit();
    ASSERT_TRUE(GLX_MaterialBindStage(BasePlan()));
    // Taken after the first bind. The second bind of the same stage is a cache hit and leaves the
    // program in use, so the number stays put until the unbind adds one.
    const int uses = FakeGlsl::useCalls;
    EXPECT_TRUE(GLX_MaterialBindStage(BasePlan()));
    EXPECT_EQ(FakeGlsl::useCalls, uses);
    GLX_MaterialUnbind();
    EXPECT_EQ(FakeGlsl::useCalls, uses + 1);
    EXPECT_EQ(glxMaterial.counts.cacheHits, 1u);
}

TEST_F(GLxMaterialCache, DisabledAndFixedFunctionFallBack) {
    engine.SetCvar("r_glxMaterialRenderer", "0");
    GLX_MaterialInit();
    EXPECT_FALSE(GLX_MaterialBindStage(BasePlan()));
    EXPECT_EQ(glxMaterial.counts.disabled, 1u);
    // A disabled renderer turns the stage away before the cache is searched, so no miss is
    // counted.
    EXPECT_EQ(glxMaterial.counts.cacheMisses, 0u);

    glxCaps.productTier = GLxTier::kGL12;
    engine.SetCvar("r_glxMaterialRenderer", "1");
    // Names are handed out as objects are created. An unchanged next name shows that the
    // fixed-function tier made no shader or program at all.
    const GLuint names = FakeGlsl::nextName;
    GLX_MaterialInit();
    EXPECT_FALSE(GLX_MaterialReady());
    EXPECT_STREQ(glxMaterial.reason, "GL12 fixed-function tier has no GLSL material compiler");
    EXPECT_EQ(FakeGlsl::nextName, names);
    EXPECT_FALSE(GLX_MaterialBindStage(BasePlan()));
    EXPECT_EQ(glxMaterial.counts.notReady, 1u);
}

TEST_F(GLxMaterialCache, PrecacheBuildsTheCoverageOnce) {
    engine.SetCvar("r_glxMaterialPrecache", "1");
    GLX_MaterialInit();
    EXPECT_TRUE(GLX_MaterialReady());
    EXPECT_STREQ(glxMaterial.reason, "GLSL material program path ready");
    const int built = glxMaterial.programCount;
    EXPECT_GT(built, 100);
    EXPECT_LT(built, 148);  // the base stage recurs in several groups
    EXPECT_TRUE(GLX_MaterialBindStage(BasePlan()));
    // The base stage was part of the precache, so binding it adds no program.
    EXPECT_EQ(glxMaterial.programCount, built);

    FakeGlsl::linkFails = true;
    // Initialising again builds the programs anew, which lets the link failure surface. The reason
    // then describes the state of the whole path, and lastError the step that failed.
    GLX_MaterialInit();
    EXPECT_FALSE(GLX_MaterialReady());
    EXPECT_STREQ(glxMaterial.reason, "GLSL material program precache failed");
    EXPECT_STREQ(glxMaterial.lastError, "program link failed");
}

TEST_F(GLxMaterialCache, ALiquidProgramThatDoesNotLinkSaysWhatItIs) {
    GLX_MaterialInit();
    // Set after the initialisation, so the material path itself is up and the failure belongs to
    // the liquid program.
    FakeGlsl::linkFails = true;
    // Kept as a baseline so that the check measures this one failure.
    const uint32_t linkFailures = glxMaterial.counts.linkFailures;
    engine.TakePrinted();
    EXPECT_FALSE(GLX_MaterialBindLiquid({}));
    EXPECT_STREQ(glxMaterial.lastError, "liquid program link failed");
    EXPECT_EQ(glxMaterial.counts.linkFailures, linkFailures + 1);
    const std::string printed = engine.TakePrinted();
    EXPECT_NE(printed.find("GLx liquid program link failed:\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("GLx enhanced liquid shader unavailable"), std::string::npos) << printed;
}

}  // namespace

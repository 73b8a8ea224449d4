/*
 * Tests the post-processing rules that need no GPU. An output description is validated and turned
 * into a plan of feature bits; the plan yields shader source, and a frame state yields a graph of
 * nodes. Exposure and display checks work on plain values, while the last tests register the cvars
 * on a fake engine and read counters back from printed status text. Those counters outlive a
 * single test, so they are compared as differences.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "renderer/glx/post/color_pipeline.h"
#include "renderer/glx/post/component.h"
#include "renderer/glx/post/plans.h"
#include "renderer/glx/post/post_hooks.h"
#include "renderer/glx/post/shader_cache.h"
#include "renderer/glx/post/shader_source.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

// A valid scene-linear base with a tone mapper; tests change single fields of it, so a different
// result comes from that field.
GLxOutputDescription SceneLinear() {
    GLxOutputDescription d;
    d.space = GLxColorSpace::kSceneLinear;
    d.sceneLinearRunning = 1;
    d.precisionResolved = kGLxPrecision16;
    d.toneMapper = GLxToneMapper::kAcesFitted;
    return d;
}

TEST(OutputDescription, DefaultsAreValidAndMismatchedHdrIsNot) {
    EXPECT_TRUE(GLX_OutputDescriptionValid({}));
    GLxOutputDescription hdr = SceneLinear();
    hdr.hdrOutput = 1;
    hdr.backend = GLxDisplayBackend::kHdr10Pq;
    hdr.transfer = GLxTransfer::kHdr10Pq;
    // Only the primaries are wrong here: PQ output with sRGB primaries is refused, and the same
    // description passes once they are BT.2020.
    hdr.primaries = GLxPrimaries::kSrgb;
    EXPECT_FALSE(GLX_OutputDescriptionValid(hdr));
    hdr.primaries = GLxPrimaries::kBt2020;
    EXPECT_TRUE(GLX_OutputDescriptionValid(hdr));
    hdr.primaries = GLxPrimaries::kSrgb;
    // An invalid description is replaced as a whole by the default one, not repaired field by
    // field, so the hashes agree.
    EXPECT_EQ(GLX_OutputDescriptionHash(GLX_OutputDescriptionOrDefault(hdr)), GLX_OutputDescriptionHash({}));

    GLxOutputDescription broken;
    // A NaN makes ordinary range comparisons come out false, so validation has to reject it
    // explicitly or by a test that fails on false.
    broken.exposure = NAN;
    EXPECT_FALSE(GLX_OutputDescriptionValid(broken));
    GLxOutputDescription manualButAuto;
    // Auto exposure marked active while the rest of the description stays at its defaults is a
    // contradiction and is refused.
    manualButAuto.autoExposureActive = 1;
    EXPECT_FALSE(GLX_OutputDescriptionValid(manualButAuto));
}

TEST(PostPlan, FeatureWordsFollowTheDescription) {
    // The second argument asks for bloom to be combined and the third marks the final output pass.
    // The scene is the one texture here.
    const GLxPostPlan sdr = GLX_BuildPostPlan({}, false, true);
    EXPECT_EQ(sdr.features, GLX_POST_LEGACY_GAMMA | GLX_POST_OUTPUT_TRANSFORM);
    EXPECT_EQ(sdr.textureCount, 1);
    EXPECT_EQ(sdr.uniformCount, 5);

    const GLxPostPlan linear = GLX_BuildPostPlan(SceneLinear(), true, true);
    EXPECT_EQ(linear.features, GLX_POST_SCENE_LINEAR | GLX_POST_TONEMAP_ACES_FITTED | GLX_POST_ENCODE_SRGB |
                                   GLX_POST_OUTPUT_TRANSFORM | GLX_POST_BLOOM_COMBINE);
    // The bloom texture joins the scene, hence two.
    EXPECT_EQ(linear.textureCount, 2);

    // A pass that is not final keeps linear values: tone mapping, sRGB encoding and the output
    // transform all drop out, and the plan's tone mapper falls back to kLegacy although the
    // description names another. Otherwise they would be applied twice, here and in the final
    // pass.
    const GLxPostPlan prefinal = GLX_BuildPostPlan(SceneLinear(), true, false);
    EXPECT_EQ(prefinal.features, GLX_POST_SCENE_LINEAR | GLX_POST_LINEAR_OUTPUT | GLX_POST_BLOOM_COMBINE);
    EXPECT_EQ(prefinal.toneMapper, GLxToneMapper::kLegacy);

    GLxOutputDescription greyed;
    greyed.greyscale = 0.5f;
    const GLxPostPlan grey = GLX_BuildPostPlan(greyed, false, true);
    // Greyscale adds one feature bit, and the hash must change with it so that the two plans are
    // told apart.
    EXPECT_NE(grey.hash, sdr.hash);
    EXPECT_EQ(grey.features, sdr.features | GLX_POST_GREYSCALE);
}

TEST(PostPlan, LutAndWhitePointNeedUsableValues) {
    GLxOutputDescription d = SceneLinear();
    d.grade = GLxGradeMode::kLiftGammaGainLut3d;
    d.sourceWhite = 6500;
    // Whites only 1 apart count as equal, and a table of size 1 has nothing to interpolate
    // between, so both features stay off even though the grade mode asks for a LUT.
    d.targetWhite = 6501;
    d.lutSize = 1;
    GLxPostPlan plan = GLX_BuildPostPlan(d, false, true);
    EXPECT_FALSE(plan.whitePoint);
    EXPECT_FALSE(plan.lut);
    d.lutSize = 64;
    d.targetWhite = 5000;
    plan = GLX_BuildPostPlan(d, false, true);
    EXPECT_TRUE(plan.lut);
    EXPECT_TRUE(plan.whitePoint);
    EXPECT_EQ(plan.features & (GLX_POST_LUT_3D | GLX_POST_WHITE_POINT | GLX_POST_LIFT_GAMMA_GAIN),
              GLX_POST_LUT_3D | GLX_POST_WHITE_POINT | GLX_POST_LIFT_GAMMA_GAIN);
    // The scene and the LUT; bloom is not requested here.
    EXPECT_EQ(plan.textureCount, 2);
}

TEST(PostPlan, WhitePointMatrixIsIdentityForEqualWhites) {
    const Matrix3 same = GLX_WhitePointMatrix(6504, 6504);
    for (int row = 0; row < 3; ++row) {
        // The matrix comes from floating-point arithmetic, so the diagonal of ones and the zeros
        // around it are compared with a small tolerance.
        for (int column = 0; column < 3; ++column) EXPECT_NEAR(same[row][column], row == column ? 1 : 0, 1e-5);
    }
}

// Every precondition is met, so only the tier passed in can make the graph refuse. Bloom and
// capture are not set here; the test switches them on itself.
GLxPostFrameState ReadyFrame(GLxTier tier) {
    return {.tier = tier,
            .description = SceneLinear(),
            .requested = true,
            .ready = true,
            .programs = true,
            .framebufferFunctions = true,
            .captureReady = true,
            .shaderPathUsable = true};
}

TEST(PostGraph, NodesAndReasonsByFrame) {
    GLxPostFrameState frame = ReadyFrame(GLxTier::kGL46);
    // The grade adds a node of its own ahead of the tone mapper; grading must come first because
    // it works on the values before they are compressed for display.
    frame.description.grade = GLxGradeMode::kLiftGammaGain;
    GLxPostGraph graph = GLX_BuildPostGraph(frame);
    ASSERT_EQ(graph.nodeCount, 3);
    EXPECT_EQ(graph.nodes[0].kind, GLxPostNodeKind::kColorGrade);
    EXPECT_EQ(graph.nodes[1].kind, GLxPostNodeKind::kToneMap);
    EXPECT_EQ(graph.nodes[2].kind, GLxPostNodeKind::kGammaDirect);
    EXPECT_TRUE(graph.allExecutable);

    frame.bloom = true;
    graph = GLX_BuildPostGraph(frame);
    EXPECT_EQ(graph.finalStage, GLxFinalStage::kBloomFinal);
    EXPECT_TRUE(graph.Has(GLxPostNodeKind::kBloomFinal));

    // The frame still has bloom on. With a capture as well, bloom goes through a prefinal node,
    // and the export must stay last so that it sees the finished image.
    frame.capture = true;
    graph = GLX_BuildPostGraph(frame);
    EXPECT_TRUE(graph.Has(GLxPostNodeKind::kBloomPrefinal));
    EXPECT_EQ(graph.nodes[static_cast<size_t>(graph.nodeCount - 1)].kind, GLxPostNodeKind::kExport);

    // The same ready frame on the oldest tier: the reasons carry both the tier itself and the
    // refused nodes, since they are separate bits.
    const GLxPostGraph old = GLX_BuildPostGraph(ReadyFrame(GLxTier::kGL2X));
    EXPECT_TRUE(old.reasons & kGLxGraphTier);
    EXPECT_TRUE(old.reasons & kGLxGraphNodesRefused);
    EXPECT_FALSE(old.allExecutable);
}

std::string Fragment(const GLxPostPlan& plan, GLxPostTarget target, GLxPostSourceDescription* out = nullptr) {
    // The buffers are static and overwritten by each call. The returned std::string is a copy, so
    // the text of an earlier call stays usable for comparison.
    static std::array<char, kGLxPostVertexTextSize> vertex;
    static std::array<char, kGLxPostFragmentTextSize> fragment;
    const GLxPostSourceDescription source = GLX_BuildPostSource(plan, target, vertex, fragment);
    if (out) *out = source;
    return fragment.data();
}

TEST(PostSource, DialectsAndDefines) {
    const GLxPostPlan plan = GLX_BuildPostPlan(SceneLinear(), true, true);
    GLxPostSourceDescription legacy, modern;
    const std::string oldText = Fragment(plan, GLxPostTarget::kGlsl120, &legacy);
    const std::string newText = Fragment(plan, GLxPostTarget::kGlsl330, &modern);
    // rfind with position 0 can match only at the start, so this tests a prefix: the version
    // directive has to lead the source.
    EXPECT_EQ(oldText.rfind("#version 120\n// GLx generated post/output shader source v8.\n", 0), 0u);
    EXPECT_NE(oldText.find("#define glx_FragColor gl_FragColor\n"), std::string::npos);
    EXPECT_EQ(newText.rfind("#version 330 compatibility\n", 0), 0u);
    EXPECT_NE(newText.find("layout(location = 0) out vec4 glx_FragColor;\n"), std::string::npos);
    EXPECT_NE(newText.find("#define GLX_POST_TONEMAP_ACES_FITTED 1\n"), std::string::npos);
    // Features that are off are still defined, as 0, so the shader body can test them with #if.
    EXPECT_NE(newText.find("#define GLX_POST_CRT 0\n"), std::string::npos);
    EXPECT_TRUE(legacy.valid && modern.valid);
    // One plan gives different hashes for the two dialects, so the target is part of a source's
    // identity.
    EXPECT_NE(legacy.sourceHash, modern.sourceHash);
    EXPECT_EQ(modern.version, 330);

    GLxOutputDescription greyed = SceneLinear();
    greyed.greyscale = 1;
    GLxPostSourceDescription grey;
    Fragment(GLX_BuildPostPlan(greyed, true, true), GLxPostTarget::kGlsl330, &grey);
    EXPECT_NE(grey.sourceHash, modern.sourceHash);
}

TEST(PostSource, TargetNamesAndAutomaticChoice) {
    GLxPostTarget target{};
    // Names match without regard to case. An unknown number is refused, and so is "auto", which is
    // no target in itself: the automatic choice needs a tier and a version.
    EXPECT_TRUE(GLX_ParsePostShaderTarget("GLSL-330-COMPAT", target));
    EXPECT_EQ(target, GLxPostTarget::kGlsl330);
    EXPECT_FALSE(GLX_ParsePostShaderTarget("999", target));
    EXPECT_FALSE(GLX_ParsePostShaderTarget("auto", target));
    // The choice need not equal the context's own GLSL version: 4.6 gets 410. Within one tier the
    // version decides, as 3.1 gets 130 and 3.3 gets 330.
    EXPECT_EQ(GLX_AutomaticPostTarget(GLxTier::kGL46, {4, 6}), GLxPostTarget::kGlsl410);
    EXPECT_EQ(GLX_AutomaticPostTarget(GLxTier::kGL3X, {3, 1}), GLxPostTarget::kGlsl130);
    EXPECT_EQ(GLX_AutomaticPostTarget(GLxTier::kGL3X, {3, 3}), GLxPostTarget::kGlsl330);
    EXPECT_EQ(GLX_AutomaticPostTarget(GLxTier::kGL2X, {2, 1}), GLxPostTarget::kGlsl120);
}

// The arguments left to vary are the mode, the two exposure limits and the adaptation rate; the
// target luma is fixed at 0.18.
GLxExposureSettings Exposure(int mode, float minimum = 0.125f, float maximum = 8, float adapt = 1) {
    return {.mode = mode,
            .tier = GLxTier::kGL46,
            .percentile = 80,
            .targetLuma = 0.18f,
            .minimum = minimum,
            .maximum = maximum,
            .adapt = adapt};
}

TEST(AutoExposure, ReducesTowardsTheTargetAndFallsBack) {
    GLxExposureState state;
    std::array<Vec4, 4> grey;
    grey.fill({0.36f, 0.36f, 0.36f, 1});
    // Exposure is the target over the measured luma: 0.18 / 0.36 = 0.5, inside the limits 0.125 to
    // 8.
    EXPECT_NEAR(GLX_ColorResolveExposure(state, Exposure(2), 1, grey, 2, 2), 0.5f, 1e-3);
    EXPECT_EQ(state.algorithm, GLxExposureAlgorithm::kSimpleAverage);

    std::array<Vec4, 4> black{};
    GLxExposureState dark;
    // Black pixels give no luma to divide by, so the manual exposure of 1.5 comes back unchanged
    // and the failure is counted.
    EXPECT_EQ(GLX_ColorResolveExposure(dark, Exposure(1), 1.5f, black, 2, 2), 1.5f);
    EXPECT_EQ(dark.failures, 1u);

    GLxExposureState swapped;
    std::array<Vec4, 4> bright;
    bright.fill({100, 100, 100, 1});
    // The limits are passed in reverse, 4 and 2, and are put in order first. The image wants 0.18
    // / 100 = 0.0018, which is raised to the lower limit, 2.
    EXPECT_EQ(GLX_ColorResolveExposure(swapped, Exposure(2, 4, 2), 1, bright, 2, 2), 2);

    GLxExposureState slow;
    // A fresh state takes its first result at once, even at rate 0. The second call then holds 0.5
    // although the bright image asks for far less.
    GLX_ColorResolveExposure(slow, Exposure(2, 0.125f, 8, 0), 1, grey, 2, 2);
    EXPECT_NEAR(GLX_ColorResolveExposure(slow, Exposure(2, 0.125f, 8, 0), 1, bright, 2, 2), 0.5f, 1e-3);
}

TEST(DisplayState, ValidationAndChangeDetection) {
    DisplayOutputInfo reported{};
    reported.valid = 1;
    reported.nativeKind = kOutputHdr10Pq;
    // Headroom below 1 would mean a peak darker than SDR white, so it is raised to 1 and no longer
    // marked as known.
    reported.headroom = 0.5f;
    reported.headroomKnown = 1;
    // NaN cannot be clamped into a range, so the default white level replaces it.
    reported.sdrWhiteNits = NAN;
    const DisplayOutputInfo valid = GLX_ValidateDisplay(reported);
    EXPECT_EQ(valid.nativeKind, kOutputSdrSrgb);  // no HDR10 capability
    EXPECT_EQ(valid.headroom, 1);
    EXPECT_EQ(valid.headroomKnown, 0);
    EXPECT_EQ(valid.sdrWhiteNits, kDefaultSdrWhiteNits);
    EXPECT_EQ(GLX_DisplayHash(valid), GLX_DisplayHash(GLX_ValidateDisplay(reported)));

    DisplayOutputInfo hdr = valid;
    hdr.hdrEnabled = 1;
    EXPECT_NE(GLX_DisplayHash(hdr), GLX_DisplayHash(valid));
    EXPECT_EQ(GLX_DisplayChanges(valid, hdr), 0x8u);

    // Each field names its own kind of change; figures count as changed only as far as they are rounded.
    const struct {
        void (*change)(DisplayOutputInfo&);
        uint32_t flags;
    } kChanges[] = {
        {[](DisplayOutputInfo& d) { d.valid = 0; }, 0x1},
        {[](DisplayOutputInfo& d) { d.displayName[0] = 'x'; }, 0x2},
        {[](DisplayOutputInfo& d) { d.nativeKind = kOutputHdr10Pq; }, 0x4},
        {[](DisplayOutputInfo& d) { d.headroom += 0.01f; }, 0x10},
        {[](DisplayOutputInfo& d) { d.peakNits += 0.1f; }, 0x20},
        {[](DisplayOutputInfo& d) { d.iccPresent = d.iccValue = 1; }, 0x40},
        {[](DisplayOutputInfo& d) { d.secondReservedFlag = 1; }, 0x80},
        {[](DisplayOutputInfo& d) { d.peakNits += 0.01f; }, 0x2},
    };
    for (const auto& [change, flags] : kChanges) {
        // Each case starts from a fresh copy, so its flags show that one change. A peak step of
        // 0.1 gives 0x20, but a step of 0.01 gives only 0x2, the bit a new display name also
        // gives.
        DisplayOutputInfo changed = valid;
        change(changed);
        EXPECT_EQ(GLX_DisplayChanges(valid, changed), flags);
    }
}

/// The two bloom-mode counters of the parity report, as printed.
std::pair<int, int> BloomModeCounts(FakeEngine& engine) {
    // Discards anything printed earlier, so the search below sees this report alone.
    engine.TakePrinted();
    GLX_PostPrintStatus();
    const std::string printed = engine.TakePrinted();
    // If the text is not found both stay -1; the differences are then 0 and the caller's
    // expectations fail instead of passing by accident.
    int mode1 = -1, mode2 = -1;
    const size_t at = printed.find("mode1 ");
    if (at != std::string::npos) std::sscanf(printed.c_str() + at, "mode1 %d, mode2 %d", &mode1, &mode2);
    return {mode1, mode2};
}

TEST(PostChain, BloomPassesCountOnlyTheirOwnMode) {
    FakeEngine engine;
    GLX_PostRegisterCvars();
    const auto [mode1, mode2] = BloomModeCounts(engine);
    // Modes 3 and -1 belong to neither counter, so each counter must rise by exactly 1 over the
    // four notes.
    for (const int mode : {1, 2, 3, -1}) {
        GLX_NoteBloomState({.kind = GLxBloomPassKind::kOffscreen, .mode = mode});
    }
    const auto [after1, after2] = BloomModeCounts(engine);
    EXPECT_EQ(after1 - mode1, 1);
    EXPECT_EQ(after2 - mode2, 1);
}

TEST(PostChain, ColourAuditNamesTheLastOutputAsTheFinalEncode) {
    FakeEngine engine;
    GLX_PostRegisterCvars();
    GLX_NotePostPass(GLxPostOutputKind::kStraightToWindow);
    engine.TakePrinted();
    GLX_PostPrintStatus();
    const std::string printed = engine.TakePrinted();
    // The same pass must show up in two places of the report: as the final encode and as the last
    // output.
    EXPECT_NE(printed.find("final-encode gamma-direct,"), std::string::npos) << printed;
    EXPECT_NE(printed.find("last output gamma-direct\n"), std::string::npos);
}

TEST(PostShader, PlansAreCountedWhileTheCacheIsOff) {
    FakeEngine engine;
    GLX_PostRegisterCvars();
    const auto validPlans = [&engine] {
        engine.TakePrinted();
        GLX_PostShaderPrintStatus();
        const std::string printed = engine.TakePrinted();
        int valid = -1;
        const size_t at = printed.find("plans ");
        if (at != std::string::npos) std::sscanf(printed.c_str() + at, "plans %d valid", &valid);
        return valid;
    };
    // Checked first, because the count below is meant to show that noting a plan works without an
    // active cache.
    ASSERT_FALSE(GLX_PostShaderCacheActive());
    const int before = validPlans();
    GLX_PostShaderNotePlan(GLX_BuildPostPlan(GLxOutputDescription{}, false, true));
    // Only the difference counts, as other tests may already have noted plans in this process.
    EXPECT_EQ(validPlans() - before, 1);
}

}  // namespace

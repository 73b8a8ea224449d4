/*
 * Feeds light sources, shader variants and indirect batches to the dynamic-light code and compares
 * the lists, GLSL text and upload counts that come out. The source tests go from setting the
 * sources, through a bit mask that picks some of them, to the records of the resulting run. The
 * program tests bind through a fake GLSL driver whose static counters show which uniforms were
 * sent. The light list, the capabilities and the GL tables are global, so the fixtures set them up
 * and reset them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/glsl.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/lights/projected_mdi.h"
#include "renderer/glx/lights/projected_records.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/unit/renderer/glx/fake_glsl.h"

namespace {

// Position x doubles as the identity of a light: tests read origin[0] back to see which source a
// record came from. Red can be varied to make two otherwise equal records differ in a single
// field.
GLXProjectedDlightRecord Light(float x, float red = 1) {
    return {.origin = {x, 0, 0}, .radius = 64, .color = {red, 0.5f, 0.25f}, .style = 0};
}

// The source list outlives a test, and the tests compare exact totals, so it is reset on both
// sides: before, against what ran earlier, and after, for what runs next.
class GLxProjectedSources : public testing::Test {
protected:
    GLxProjectedSources() { GLX_DlightResetFrame(); }
    ~GLxProjectedSources() override { GLX_DlightResetFrame(); }
};

TEST_F(GLxProjectedSources, KeepsThirtyTwoAndDropsTheRest) {
    std::vector<GLXProjectedDlightRecord> records;
    // Sources 0 to 39 are offered. The first 32 stay, one for each bit of the mask used below, and
    // the other 8 are counted as dropped.
    for (int index = 0; index < 40; ++index) records.push_back(Light(static_cast<float>(index)));
    GLX_DlightSetProjectedSources(records);
    EXPECT_EQ(GLX_DlightProjectedSourceCount(), 32);
    EXPECT_EQ(GLX_DlightSourceFigures().dropped, 8u);

    const GLxProjectedDlightRun run = GLX_DlightAppendProjectedRun(0xFFFFFFFF);
    EXPECT_EQ(run.count, 32);
    EXPECT_TRUE(run.complete);
    const auto list = GLX_DlightListRecords(run.first, run.count);
    ASSERT_EQ(list.size(), 32u);
    // Order is kept, so the last record of the run is source 31 with x = 31, not one of the late
    // sources 32 to 39.
    EXPECT_EQ(list[31].origin[0], 31);
}

TEST_F(GLxProjectedSources, SameSourcesKeepTheListAndChangedOnesReset) {
    const GLXProjectedDlightRecord three[] = {Light(1), Light(2), Light(3)};
    GLX_DlightSetProjectedSources(three);
    GLX_DlightAppendProjectedRun(0x7);
    // Setting equal records again must not discard the run already appended, since its first index
    // and count would then point at nothing. The list keeps its 3 records here.
    GLX_DlightSetProjectedSources(three);
    EXPECT_EQ(GLX_DlightListLength(), 3);
    // A red of 0.5 in place of 1 in the third light is enough to count as a new set, which empties
    // the list.
    GLXProjectedDlightRecord changed[] = {Light(1), Light(2), Light(3, 0.5f)};
    GLX_DlightSetProjectedSources(changed);
    EXPECT_EQ(GLX_DlightListLength(), 0);
    EXPECT_EQ(GLX_DlightSourceFigures().resets, 2u);
}

TEST_F(GLxProjectedSources, InvalidSourcesKeepTheirPlace) {
    GLXProjectedDlightRecord records[] = {Light(1), Light(2), Light(3), Light(4)};
    // Three different faults, one each: a radius of zero, a negative colour component and a style
    // of 8. The first record stays valid.
    records[1].radius = 0;
    records[2].color[1] = -1;
    records[3].style = 8;
    GLX_DlightSetProjectedSources(records);
    EXPECT_EQ(GLX_DlightSourceFigures().dropped, 3u);
    // The mask asks for bits 0, 3 and 31. Bit 0 is written; bit 3 names an invalid source and bit
    // 31 one that was not set, so both come back in dropped as 0x80000008. Sources 1 and 2 are
    // invalid too but were not asked for, so they are absent from it. If invalid sources were
    // squeezed out, bit 3 would no longer mean the fourth light.
    const GLxProjectedDlightRun run = GLX_DlightAppendProjectedRun(0x80000009);
    EXPECT_EQ(run.written, 0x1u);
    EXPECT_EQ(run.dropped, 0x80000008u);
    EXPECT_FALSE(run.complete);
    EXPECT_EQ(GLX_DlightListRecords(run.first, run.count)[0].origin[0], 1);
}

TEST_F(GLxProjectedSources, SixtyFourSceneLightsPackTheFirstThirtyTwo) {
    std::array<PackedLight, kMaxDynamicLights> lights{};
    for (int index = 0; index < kMaxDynamicLights; ++index) {
        lights[static_cast<size_t>(index)] = {.origin = {static_cast<float>(index), 2, 3},
                                              .radius = 100,
                                              .color = {1, 1, 1},
                                              .flags = PackedLight::kSkipsBackFaces};
    }
    GLX_SetProjectedLightSources(lights);
    EXPECT_EQ(GLX_DlightProjectedSourceCount(), 32);
    EXPECT_EQ(GLX_DlightSourceFigures().dropped, 32u);
    // Bits 0 and 31 select the first and the last light kept. They become neighbours in the run,
    // so list[1] is light 31, and its flags arrive as the style of the record.
    const GLxProjectedDlightRun run = GLX_DlightAppendProjectedRun(0x80000001);
    ASSERT_EQ(run.count, 2);
    const auto list = GLX_DlightListRecords(run.first, run.count);
    EXPECT_EQ(list[1].origin[0], 31);
    EXPECT_EQ(list[1].style, PackedLight::kSkipsBackFaces);
}

TEST(GLxDlightSource, DialectsDifferInLimitsAndStorage) {
    // Fog values outside 0 to 2 are pulled to the nearest end: 5 becomes 2 and -1 becomes 0.
    EXPECT_EQ(GLX_DlightVariantOf(false, 5, false, false, false).fog, 2u);
    EXPECT_EQ(GLX_DlightVariantOf(false, -1, false, false, false).fog, 0u);

    std::array<char, kGLxDlightFragmentSourceSize> fragment;
    std::array<char, kGLxDlightVertexSourceSize> vertex;
    ASSERT_TRUE(GLX_DlightFragmentSource(GLX_DlightVariantOf(true, 1, true, true, false), fragment));
    std::string text = fragment.data();
    EXPECT_NE(text.find("#define GLX_PROJECTED_DLIGHT_LOOP_LIMIT 3\n"), std::string::npos);
    EXPECT_NE(text.find("#define GLX_DLIGHT_SHADOW 1\n"), std::string::npos);
    EXPECT_EQ(text.find("buffer GLXProjectedDlightStream"), std::string::npos);
    EXPECT_NE(text.find("varying vec3 v_LightVector;"), std::string::npos);

    // Of the flags, the last alone is set here. It selects the dialect that reads the records from
    // a buffer and loops over up to 32 lights, where the variant above stops at 3 and has no such
    // buffer.
    ASSERT_TRUE(GLX_DlightFragmentSource(GLX_DlightVariantOf(false, 0, false, false, true), fragment));
    text = fragment.data();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. GLSL allows nothing but white space and comments ahead of the version directive.
    EXPECT_EQ(text.rfind("#version 430 compatibility\n", 0), 0u);
    EXPECT_NE(text.find("#define GLX_PROJECTED_DLIGHT_LOOP_LIMIT 32\n"), std::string::npos);
    EXPECT_NE(text.find("readonly buffer GLXProjectedDlightStream"), std::string::npos);
    EXPECT_NE(text.find("out vec4 o_FragColor;"), std::string::npos);

    ASSERT_TRUE(GLX_DlightVertexSource(GLX_DlightVariantOf(false, 1, false, false, true), vertex));
    text = vertex.data();
    EXPECT_NE(text.find("#define GLX_DLIGHT_FOG_OUTSIDE 1\n"), std::string::npos);
    EXPECT_NE(text.find("gl_Position = gl_ModelViewProjectionMatrix * pos;"), std::string::npos);
}

// Cvars and the tier are set before the programs are initialised. The destructor body runs before
// the members are destroyed, so the shutdown still finds the fake engine and driver in place.
class GLxDlightPrograms : public testing::Test {
protected:
    GLxDlightPrograms() {
        GLX_DrawRegisterDlightCvars();
        glxCaps.productTier = GLxTier::kGL46;
        GLX_DlightProgramsInit();
    }
    ~GLxDlightPrograms() override {
        GLX_DlightProgramsShutdown();
        glxCaps = {};
    }

    FakeEngine engine;
    FakeGlsl driver;
};

TEST_F(GLxDlightPrograms, EveryVariantHasAProgramOfItsOwn) {
    ASSERT_TRUE(GLX_DlightProgramsReady());
    std::vector<const GLxDlightProgram*> made;
    // Four flag bits and three fog values give 16 * 3 = 48 variants. Each program is looked up
    // among those found before it, so two variants sharing one would fail the count of 0.
    for (int bits = 0; bits < 16; ++bits) {
        for (int fog = 0; fog < 3; ++fog) {
            const GLxDlightVariant variant = GLX_DlightVariantOf(bits & 1, fog, bits & 2, bits & 4, bits & 8);
            const GLxDlightProgram* program = GLX_DlightFindProgram(variant);
            ASSERT_NE(program, nullptr);
            EXPECT_EQ(std::ranges::count(made, program), 0);
            made.push_back(program);
        }
    }
    // Fog 7 is clamped to 2 and must therefore find the same program rather than make one more.
    EXPECT_EQ(GLX_DlightFindProgram(GLX_DlightVariantOf(true, 7, false, false, false)),
              GLX_DlightFindProgram(GLX_DlightVariantOf(true, 2, false, false, false)));
    // The switch is honoured at lookup: programs that were already made are withheld without a new
    // initialisation.
    engine.SetCvar("r_glxDlightProgram", "0");
    EXPECT_EQ(GLX_DlightFindProgram(GLX_DlightVariantOf(false, 0, false, false, false)), nullptr);
}

TEST_F(GLxDlightPrograms, FailedLinkLeavesTheLegacyPass) {
    // Set after the fixture's initialisation, so the failure arises when the query links its
    // program.
    FakeGlsl::linkFails = true;
    EXPECT_FALSE(GLX_QueryDlightProgram({.linear = false, .fog = GLxFogMode::kNone}));
    engine.TakePrinted();
    GLX_DlightPrintStatus();
    const std::string printed = engine.TakePrinted();
    EXPECT_NE(printed.find("  dlight program reason: dlight program link failed\n"), std::string::npos);
    EXPECT_NE(printed.find("1 queries, 0 hits, 1 misses"), std::string::npos);
}

/// The uploads that a bind of the pass program makes, and the vec4 updates that the status reports after it.
struct BindUploads {
    // The first two count what reached the fake driver during one bind. The last is a running
    // total taken from the status text, so two equal binds report double the value of one.
    int vectors, scalars;
    uint32_t reported;
};

// Clears the upload counters, binds and unbinds once, then parses the total out of the printed
// status. Output left from the bind is taken first so that the search sees the status text alone.
BindUploads BindPass(FakeEngine& engine, const GLxDlightKey& key, const GLxDlightUniforms& uniforms) {
    FakeGlsl::vectorUploads = FakeGlsl::scalarUploads = 0;
    EXPECT_TRUE(GLX_BindDlightPassProgram(key, uniforms));
    GLX_DlightUnbindProgram();
    engine.TakePrinted();
    GLX_DlightPrintStatus();
    unsigned reported = 0;
    const std::string printed = engine.TakePrinted();
    const size_t at = printed.find("uniform vec4 updates ");
    EXPECT_NE(at, std::string::npos);
    std::sscanf(printed.c_str() + at, "uniform vec4 updates %u", &reported);
    return {FakeGlsl::vectorUploads, FakeGlsl::scalarUploads, reported};
}

TEST_F(GLxDlightPrograms, AProgramIsSentOnlyTheUniformsItDoesNotHoldYet) {
    GLxDlightUniforms uniforms{.eye = {1, 2, 3, 0}, .light = {4, 5, 6, 1}, .color = {1, 0, 0, 0.001f}};
    const GLxDlightKey plain{.linear = false, .fog = GLxFogMode::kNone};
    // Six light vectors, the cleared projected-light header, and the fog depth of the eye.
    const BindUploads first = BindPass(engine, plain, uniforms);
    EXPECT_EQ(first.vectors, 7);
    EXPECT_EQ(first.scalars, 1);

    const BindUploads again = BindPass(engine, plain, uniforms);
    EXPECT_EQ(again.vectors, 0);
    EXPECT_EQ(again.scalars, 0);
    // The status counts what was asked of the program, sent or not.
    EXPECT_EQ(again.reported, 2 * first.reported);

    uniforms.color[1] = 0.5f;
    EXPECT_EQ(BindPass(engine, plain, uniforms).vectors, 1);
    // Negative zero equals zero in a float comparison but has other bits. The upload expected here
    // means that held values are compared by their bits, not with ==.
    uniforms.eye[3] = -0.0f;
    EXPECT_EQ(BindPass(engine, plain, uniforms).vectors, 1);

    // Another program holds values of its own, and the first keeps its own meanwhile.
    const GLxDlightKey linear{.linear = true, .fog = GLxFogMode::kNone};
    // All 7 vectors go out although the plain program holds the same values, because uniform
    // values belong to a program object. Binding plain again then sends nothing.
    EXPECT_EQ(BindPass(engine, linear, uniforms).vectors, 7);
    EXPECT_EQ(BindPass(engine, plain, uniforms).vectors, 0);

    // Programs made again after a restart hold nothing.
    GLX_DlightProgramsShutdown();
    GLX_DlightProgramsInit();
    EXPECT_EQ(BindPass(engine, plain, uniforms).vectors, 7);
}

TEST_F(GLxDlightPrograms, AProgramHoldsNoValueThatWasSetWhileAnotherWasInUse) {
    const PackedLight light = {.origin = {1, 2, 3}, .radius = 100, .color = {1, 1, 1}};
    GLX_SetProjectedLightSources(std::span(&light, 1));
    const GLxProjectedDlightRun run = GLX_DlightAppendProjectedRun(1);
    const GLxLightBinding binding = {.lights = {run.first, run.count}, .programUsable = true};
    const GLxDlightKey plain{.linear = false, .fog = GLxFogMode::kNone};
    const GLxDlightUniforms uniforms{.eye = {1, 2, 3, 0}};

    ASSERT_TRUE(GLX_BindDlightPassProgram(plain, uniforms));
    // The upload follows the bind because uniforms go to the program in use at that moment.
    ASSERT_TRUE(GLX_DlightUploadProjected(binding).complete);
    // A material's program is put in use: the light header that is cleared now reaches that one.
    constexpr GLuint kMaterialProgram = 900;
    GLX_UseProgram(kMaterialProgram);
    GLX_DlightReleaseProjected();

    // The pass program still holds the header of its lights, which its next bind clears.
    FakeGlsl::vectorUploads = 0;
    ASSERT_TRUE(GLX_BindDlightPassProgram(plain, uniforms));
    // Just the light header is resent. The other vectors are unchanged, and a count of 0 would
    // mean that the clearing sent to the material's program had been booked to this one.
    EXPECT_EQ(FakeGlsl::vectorUploads, 1);
    GLX_DlightUnbindProgram();
}

// GL entry points are plain function pointers and can't carry a test object, so the fakes below
// share their state through these variables.
GLenum pendingError = GL_NO_ERROR;
GLint boundIndirect = 0;
int indirectDraws = 0;

// Hands out the error once and clears it, as glGetError does, so a caller that reads until no
// error is left comes to an end.
GLenum APIENTRY FakeError() { return std::exchange(pendingError, GL_NO_ERROR); }
void APIENTRY FakeGetIntegerv(GLenum, GLint* value) { *value = boundIndirect; }
void APIENTRY FakeBindBuffer(GLenum, GLuint buffer) { boundIndirect = static_cast<GLint>(buffer); }
// Counts above 100 raise an error but are added to the total all the same, so the test can tell a
// draw that failed from one that was not issued.
void APIENTRY FakeMultiDraw(GLenum, GLenum, const void*, GLsizei count, GLsizei) {
    indirectDraws += count;
    if (count > 100) pendingError = GL_INVALID_OPERATION;
}

TEST_F(GLxDlightPrograms, IndirectSubmitRestoresTheBindingAndReportsErrors) {
    gl.GetError = FakeError;
    gl.GetIntegerv = FakeGetIntegerv;
    glx.BindBuffer = FakeBindBuffer;
    glx.MultiDrawElementsIndirect = FakeMultiDraw;
    // Stands for a binding made by other code. The batch uses buffer 4, so a submit that did not
    // restore would leave 4 here.
    boundIndirect = 9;
    GLxDlightMdiBatch batch{.mode = GL_TRIANGLES,
                            .indexType = GL_UNSIGNED_INT,
                            .buffer = 4,
                            .drawCount = 3,
                            .stride = sizeof(GLxIndirectCommand),
                            .indexCount = 36};
    EXPECT_TRUE(GLX_DlightSubmitMultiDraw(batch));
    EXPECT_EQ(boundIndirect, 9);
    // The first count that the fake refuses. The binding must come back on this path too, and the
    // total becomes 3 + 101 = 104.
    batch.drawCount = 101;
    EXPECT_FALSE(GLX_DlightSubmitMultiDraw(batch));
    EXPECT_EQ(boundIndirect, 9);
    EXPECT_EQ(indirectDraws, 104);
    batch.buffer = 0;
    EXPECT_FALSE(GLX_DlightSubmitMultiDraw(batch));
    gl = {};

    // Fills each slot of the ring once, so the next command wraps round to 0.
    for (int command = 0; command < kGLxIndirectRingSlots; ++command) GLX_DlightRingCommand({.count = 3});
    EXPECT_EQ(GLX_DlightRingCommand({.count = 6}), 0);
}

}  // namespace

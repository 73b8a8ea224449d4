/*
 * Checks the order in which the stage iterator points, enables and locks the client vertex arrays
 * of OpenGL. The driver table is filled with functions that write short names into one list, and
 * the tests search that list around the lock and unlock entries. A lone stage has its arrays set
 * before the lock, while several stages share one lock on the positions and refill colours and
 * coordinates under it. List, client unit, state cache and driver table are shared, so they are
 * reset between draws and between tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/shading/stages.h"
#include "renderer/gl/state/state_cache.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

/// What the driver was told, in order: "lock", "unlock", "draw", the pointers ("colors", "coords 0", "coords 1",
/// "positions") and the client arrays switched on or off ("+colors", "-coords 1", ...).
std::vector<std::string> calls;
// Follows the unit picked through ClientActiveTextureARB, so that coordinate calls, which do not
// name a unit, can be logged with one.
GLuint clientUnit = 0;

/// A driver entry point that does nothing and answers zero.
template <typename Function>
struct Silent;
// Takes the signature apart so that one template fits every entry point. Result() also works for
// void, where the return simply gives nothing back.
template <typename Result, typename... Args>
struct Silent<Result(APIENTRY*)(Args...)> {
    static Result APIENTRY Call(Args...) { return Result(); }
};

std::string ArrayName(GLenum array) {
    switch (array) {
        case GL_COLOR_ARRAY: return "colors";
        // OpenGL keeps a separate coordinate array for each client unit, so the name depends on
        // the unit selected at the time of the call.
        case GL_TEXTURE_COORD_ARRAY: return "coords " + std::to_string(clientUnit);
        case GL_VERTEX_ARRAY: return "positions";
        default: return "other";
    }
}

void InstallRecordingDriver() {
#define ZARN_SILENT(name) gl.name = Silent<decltype(gl.name)>::Call;
    // Every core and multitexture entry gets a silent function first, and the recording ones below
    // then replace some of them. The other way round, the recorders would be overwritten.
    ZARN_GL_CORE(ZARN_SILENT)
    ZARN_GL_MULTITEXTURE(ZARN_SILENT)
#undef ZARN_SILENT
    gl.LockArraysEXT = [](GLint, GLsizei) { calls.push_back("lock"); };
    gl.UnlockArraysEXT = [] { calls.push_back("unlock"); };
    gl.DrawElements = [](GLenum, GLsizei, GLenum, const void*) { calls.push_back("draw"); };
    gl.ColorPointer = [](GLint, GLenum, GLsizei, const void*) { calls.push_back("colors"); };
    gl.VertexPointer = [](GLint, GLenum, GLsizei, const void*) { calls.push_back("positions"); };
    gl.TexCoordPointer = [](GLint, GLenum, GLsizei, const void*) {
        calls.push_back("coords " + std::to_string(clientUnit));
    };
    gl.EnableClientState = [](GLenum array) { calls.push_back("+" + ArrayName(array)); };
    gl.DisableClientState = [](GLenum array) { calls.push_back("-" + ArrayName(array)); };
    // Selecting a unit is not added to the list, which lets a test expect an empty list even when
    // the unit has changed.
    gl.ClientActiveTextureARB = [](GLenum unit) { clientUnit = unit - GL_TEXTURE0_ARB; };
}

/// What was called from the lock to the unlock; empty when nothing was locked.
std::vector<std::string> WhileLocked() {
    // Only the first lock is looked at, so the list must be cleared between draws. With no lock,
    // the second search starts at the end and finds nothing, which gives the empty result.
    const auto lock = std::find(calls.begin(), calls.end(), "lock");
    const auto unlock = std::find(lock, calls.end(), "unlock");
    if (unlock == calls.end()) return {};
    return {lock + 1, unlock};
}

/// One triangle of a shader with the test's stages, drawn by the stage iterator.
class StageArrays : public testing::Test {
protected:
    StageArrays() {
        // The driver table must be filled before any of the renderer calls below, which may go
        // through it. What they log is dropped at the end of the constructor.
        InstallRecordingDriver();
        glCaps.lockedArrays = true;
        display.config.textureUnitCount = 2;
        GL_ClearStateCache();
        std::memset(static_cast<void*>(&tess), 0, sizeof(tess));
        backEnd = {};
        backEnd.entity = &backEnd.worldEntity;
        for (ShaderPass& stage : stages) stage.bundles[0].images[0] = &image;
        R_BeginTessSurface(shader, 0);
        tess.vertexCount = 3;
        tess.indexCount = 3;
        calls.clear();
        clientUnit = 0;
    }
    ~StageArrays() override {
        // The cache is cleared while the driver table still has its functions; the table is
        // emptied last.
        GL_ClearStateCache();
        glCaps = {};
        display = {};
        gl = {};
    }

    void Draw(size_t stageCount) {
        // The shader refers to the fixture's own stages, so a test can change them between draws
        // without making a new shader.
        shader.stages = {stages.data(), stageCount};
        tess.shader = &shader;
        RB_DrawBatchGeneric();
    }

    FakeEngine engine;
    Image image{};
    std::array<ShaderPass, 2> stages{};
    Shader shader{.name = "test", .sort = kSortOpaque};
};

TEST_F(StageArrays, ALoneStagePointsItsArraysOnceBeforeTheLock) {
    const auto expect = [](std::vector<const char*> arrays, const char* stage) {
        const std::vector<std::string> locked = WhileLocked();
        EXPECT_EQ(std::count(locked.begin(), locked.end(), "draw"), 1) << stage << testing::PrintToString(calls);
        const auto lock = std::find(calls.begin(), calls.end(), "lock");
        for (const char* array : arrays) {
            // Looks for the array ahead of the lock, and the next line makes sure that it is not
            // touched again under it: locked arrays must not be changed until they are unlocked.
            EXPECT_NE(std::find(calls.begin(), lock, array), lock) << stage << ": " << array << " before the lock";
            EXPECT_EQ(std::count(locked.begin(), locked.end(), array), 0) << stage << ": " << array << " under it";
        }
    };
    Draw(1);
    expect({"colors", "coords 0", "+colors", "+coords 0"}, "one texture");

    stages[0].bundleCount = 2;
    stages[0].bundles[1].images[0] = &image;
    // Forgets which arrays are on, so the second draw does not depend on what the first one left
    // behind.
    GL_ClearStateCache();
    calls.clear();
    clientUnit = 0;
    Draw(1);
    expect({"colors", "coords 0", "coords 1", "+coords 1"}, "two textures");
}

TEST_F(StageArrays, SeveralStagesLockThePositionsAloneAndPointTheirOwnArrays) {
    // The arrays that the stages refill must be off while the lock is taken.
    stages[0].bundles[0].coordSource = stages[1].bundles[0].coordSource = CoordSource::kTexture;
    // Switches the arrays on beforehand, so the draw has something to switch off; if they were off
    // already, no \"-colors\" would appear. The log is then cleared of these calls.
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    calls.clear();
    Draw(2);
    const auto lock = std::find(calls.begin(), calls.end(), "lock");
    ASSERT_NE(lock, calls.end()) << testing::PrintToString(calls);
    for (const char* off : {"-colors", "-coords 0"}) EXPECT_NE(std::find(calls.begin(), lock, off), lock) << off;
    const std::vector<std::string> locked = WhileLocked();
    // Both stages are drawn inside one lock. Colours are switched on once, because the second
    // stage finds them on already.
    EXPECT_EQ(std::count(locked.begin(), locked.end(), "draw"), 2);
    EXPECT_EQ(std::count(locked.begin(), locked.end(), "+colors"), 1) << testing::PrintToString(locked);
}

TEST_F(StageArrays, ArraysThatAreOnAlreadyOnlySelectTheirUnit) {
    glCaps.multitexture = true;
    GL_SetClientArrays(1, kTexCoordArray);
    // Unit 0 is set last and so is the selected one when the log is cleared.
    GL_SetClientArrays(0, kColorArray | kTexCoordArray);
    calls.clear();
    GL_SetClientArrays(1, kTexCoordArray);
    EXPECT_TRUE(calls.empty()) << testing::PrintToString(calls);
    // The coordinates that follow are the unit's own.
    GL_TexCoordPointer(2, GL_FLOAT, 0, tess.texCoords1.data());
    // This is the proof that the unit was switched: had it stayed at 0, the entry would read
    // \"coords 0\".
    EXPECT_EQ(calls, std::vector<std::string>{"coords 1"});

    calls.clear();
    GL_SetClientArrays(0, kColorArray);
    // Only the difference is sent: colours stay on without a call, and only the coordinates are
    // switched off.
    EXPECT_EQ(calls, std::vector<std::string>{"-coords 0"});
}

TEST_F(StageArrays, NothingIsLockedWithoutTheEntryPoints) {
    glCaps.lockedArrays = false;
    for (const size_t stageCount : {1, 2}) {
        calls.clear();
        Draw(stageCount);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "lock"), 0) << stageCount;
        // Drawing must go on without locks, with one draw for each stage.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw"), static_cast<long>(stageCount));
    }
}

}  // namespace

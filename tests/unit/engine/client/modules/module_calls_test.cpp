/*
 * Drives the calls that a client game or a menu module makes into the client, through numbered
 * system calls and through the native import tables, and reads the result back from client state.
 * The base fixture registers cvars and input before a test and afterwards clears the globals that
 * tests touch, because the renderer table, video config, active state and key catchers are shared
 * by the process. Two derived fixtures put recorders into the renderer table: one hands in body
 * parts and looks at the highlights drawn, the other reports entity positions and looks at the
 * ripples made. The recorders store into static vectors, the only place their captureless lambdas
 * can reach, so each fixture empties its vector first.
 */
#include <array>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "abi/client/cgame_api.h"
#include "abi/client/ui_api.h"
#include "abi/common/exec_mode.h"
#include "abi/common/keys.h"
#include "abi/common/module.h"
#include "engine/client/effects/liquid_ripples.h"
#include "engine/client/effects/player_highlight.h"
#include "engine/client/input/input.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame_imports.h"
#include "engine/client/modules/ui_imports.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/module/vm.h"
#include "tests/support/core/test_core.h"
#include "tests/support/maps/test_maps.h"

using testing::HasSubstr;
using testing::Not;
using testing::Optional;

namespace {

/// A legacy module's system call: the number, then one word for each argument.
template <typename... Arguments>
intptr_t CGameCall(int number, Arguments... arguments) {
    // Words beyond the given arguments are zero, so a call that reads further than it was given
    // finds zeros instead of leftovers. More than fifteen arguments would not compile.
    std::array<intptr_t, 16> words = {number, VM_ToWord(arguments)...};
    return CL_CGameSystemCall(words.data());
}

// The interface numbers its calls separately: setting the key catchers is 41 here and 62 for the
// client game.
template <typename... Arguments>
intptr_t UICall(int number, Arguments... arguments) {
    std::array<intptr_t, 16> words = {number, VM_ToWord(arguments)...};
    return CL_UISystemCall(words.data());
}

class ModuleCalls : public testing::Test, public TestCore {
protected:
    using TestCore::Run;

    ModuleCalls() {
        CL_RegisterClientCvars();
        CL_InitInput();
    }
    ~ModuleCalls() override {
        CL_SetKeyCatcher(0);
        CL_ShutdownInput();
        CL_ResetHighlightState();
        CL_ClearActiveState();
        // Drops the lambdas and settings a test put in, such as a linear light function or stencil
        // bits, which would otherwise change what the next test finds.
        clRenderer = {};
        clVideo = {};
    }
};

// A module switches only the bits of its own share; bits outside it stay as they were. The client
// game's share is the client game and passive bits, so asking for 0xFF adds those two to the four
// already set and gives 0x3F, while asking for 0 in the second case clears the client game bit
// alone.
TEST_F(ModuleCalls, EachModuleChangesOnlyItsOwnKeyCatchers) {
    const struct {
        bool fromInterface;
        int before, asked, after;
    } kCases[] = {
        {false, kKeyCatchConsole | kKeyCatchUi | kKeyCatchChat | kKeyCatchWebUi, 0xFF, 0x3F},
        {false, kKeyCatchConsole | kKeyCatchChat | kKeyCatchClientGame, 0, kKeyCatchConsole | kKeyCatchChat},
        {true, kKeyCatchConsole | kKeyCatchWebUi, kKeyCatchUi, kKeyCatchConsole | kKeyCatchWebUi | kKeyCatchUi},
        {true, kKeyCatchConsole | kKeyCatchUi, 0, kKeyCatchConsole},
    };
    for (const auto& test : kCases) {
        CL_SetKeyCatcher(test.before);
        test.fromInterface ? UICall(41, test.asked) : CGameCall(62, test.asked);
        EXPECT_EQ(CL_GetKeyCatcher(), test.after) << test.before << " " << test.asked;
    }
    // A native client game's slot does the same.
    CL_SetKeyCatcher(kKeyCatchConsole);
    // Only the console bit is set beforehand, so this also shows that bits asked for outside the
    // share are dropped, not merely kept when already there.
    CL_CGameImports().SetKeyCatcher(0xFF);
    EXPECT_EQ(CL_GetKeyCatcher(), kKeyCatchConsole | kKeyCatchClientGame | kKeyCatchPassive);
}

// A successful lookup returns 1 and writes the call's number as text into the caller's buffer; a
// failed one returns 0 and must leave the buffer alone, which the text "untouched" makes visible.
TEST_F(ModuleCalls, ExtensionsAreFoundByNameInAnyCaseAndOnlyWhereTheRendererHasThem) {
    const auto cgame = [](const char* name) {
        std::string buffer = "untouched";
        // The size counts the string's terminator too: 9 characters plus 1. The client game passes
        // buffer, size, name; the interface passes the name first.
        const intptr_t found = CGameCall(kGetValueCall, buffer.data(), static_cast<int>(buffer.size() + 1), name);
        // Copying through c_str() cuts at the first null, so anything left behind a short result
        // like "119" does not spoil the comparison.
        return std::pair(found, std::string(buffer.c_str()));
    };
    const auto ui = [](const char* name) {
        std::string buffer = "untouched";
        const intptr_t found = UICall(kGetValueCall, name, buffer.data(), static_cast<int>(buffer.size() + 1));
        return std::pair(found, std::string(buffer.c_str()));
    };
    EXPECT_EQ(cgame("TRAP_ISRECORDINGDEMO"), std::pair(intptr_t{1}, std::string("119")));
    EXPECT_EQ(cgame("trap_R_AddRefEntityToScene2"), std::pair(intptr_t{1}, std::string("116")));
    EXPECT_EQ(cgame("trap_NoSuchThing"), std::pair(intptr_t{0}, std::string("untouched")));
    EXPECT_EQ(cgame("trap_R_AddLinearLightToScene_B3E"), std::pair(intptr_t{0}, std::string("untouched")));
    EXPECT_EQ(ui("trap_cvar_setdescription_b3e"), std::pair(intptr_t{1}, std::string("111")));
    EXPECT_EQ(ui("trap_R_AddLinearLightToScene_B3E"), std::pair(intptr_t{0}, std::string("untouched")));

    // The same name that was just refused is found once the renderer has the function, and each
    // module gets its own number for it.
    clRenderer.RE_AddLinearLight = [](Vec3, Vec3, float, float, float, float) {};
    EXPECT_EQ(cgame("trap_R_AddLinearLightToScene_B3E"), std::pair(intptr_t{1}, std::string("118")));
    EXPECT_EQ(ui("trap_R_AddLinearLightToScene_B3E"), std::pair(intptr_t{1}, std::string("110")));
}

TEST_F(ModuleCalls, UnknownNumbersAreDropErrorsAndMemoryCallsReturnTheirDestination) {
    // The numbers test gaps as well as ends: 99 lies right below the memory calls used further
    // down, and -1 shows that a negative number is refused too.
    for (const int number : {96, 99, 121, 699, 701, -1}) {
        EXPECT_THAT(RaisedError([&] { CGameCall(number); }),
                    Optional(HasSubstr("Bad cgame system trap: " + std::to_string(number))));
    }
    for (const int number : {89, 99, 112, -1}) {
        EXPECT_THAT(RaisedError([&] { UICall(number); }),
                    Optional(HasSubstr("Bad UI system trap: " + std::to_string(number))));
    }

    char buffer[8] = "abcdefg";
    // Call 100 fills, 101 copies and 102 copies a string. Each returns its destination, as the C
    // functions do, so a module can use the result as a pointer.
    EXPECT_EQ(CGameCall(100, buffer, 'x', 3), VM_ToWord(buffer));
    EXPECT_STREQ(buffer, "xxxdefg");
    EXPECT_EQ(UICall(101, buffer + 1, "12", 2), VM_ToWord(buffer + 1));
    EXPECT_STREQ(buffer, "x12defg");
    EXPECT_EQ(CGameCall(102, buffer, "q", 4), VM_ToWord(buffer));
    // Compares all eight bytes, since a string comparison would stop after "q" and miss the two
    // padding zeros behind its terminator, or a fifth byte wrongly cleared.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("q\0\0\0efg\0", sizeof buffer));
}

TEST_F(ModuleCalls, TheMenusReadScreenshotsOnlyFromTheirFolder) {
    AddFile("screenshots/shot.tga", "picture");
    AddFile("other.tga", "secret");
    const auto read = [](const char* name, int size = 16) {
        std::string buffer(16, '\0');
        const int length = CL_UIImports().ReadScreenshotFile(name, buffer.data(), size);
        // A negative length, cast to size_t, would become a huge count and return the whole
        // buffer, so it is raised to 0 first.
        return std::pair(length, buffer.substr(0, static_cast<size_t>(std::max(length, 0))));
    };
    EXPECT_EQ(read("shot.tga"), std::pair(7, std::string("picture")));
    // The folder may be part of the name, in any case, and is not added a second time.
    EXPECT_EQ(read("Screenshots/shot.tga"), std::pair(7, std::string("picture")));
    // A small buffer gets the start of the file and the count of bytes stored. All 3 bytes are
    // content; none is kept for a terminator.
    EXPECT_EQ(read("shot.tga", 3), std::pair(3, std::string("pic")));
    // Two dots are refused anywhere, even inside "a..b.tga", as are colons, backslashes, a leading
    // slash and a name with nothing after the folder.
    for (const char* refused :
         {"", "screenshots/", "../other.tga", "a..b.tga", "c:shot.tga", "sub\\shot.tga", "/shot.tga", "\\shot.tga"}) {
        EXPECT_EQ(read(refused).first, 0) << refused;
    }
    EXPECT_LE(read("missing.tga").first, 0);
    EXPECT_EQ(read("shot.tga", 0).first, 0);
}

TEST_F(ModuleCalls, AModuleCannotRestartTheEngineUnderItself) {
    // Running the restart at once would unload the module while its own call is still on the
    // stack, so the command is put into the buffer and runs after the call has returned.
    UICall(12, kExecNow, "vid_restart");
    EXPECT_THAT(TakeOutput(), HasSubstr("^3turning EXEC_NOW 'vid_restart' into EXEC_INSERT"));
    // Other commands still run inside the call: their output is there as soon as it returns.
    UICall(12, kExecNow, "echo now");
    EXPECT_THAT(TakeOutput(), HasSubstr("now"));

    // Given only a text, the interface's slot appends it.
    CL_UIImports().ExecuteText(reinterpret_cast<uintptr_t>("echo later\n"), nullptr);
    EXPECT_THAT(TakeOutput(), Not(HasSubstr("later")));
    // An empty line adds no command of its own but makes the buffer run, and only then does the
    // appended text take effect.
    EXPECT_THAT(Run(""), HasSubstr("later"));
}

/// A renderer that keeps what the scene was given.
struct SceneRecorder {
    static inline std::vector<refEntity> added;

    SceneRecorder() {
        added.clear();
        clRenderer.RE_AddRefEntityToScene = [](const refEntity* entity, bool) { added.push_back(*entity); };
        // Any name but the rim's yields the outline handle, so a test can tell the two effects
        // apart by customShader alone.
        clRenderer.RE_GetShaderHandle = [](const char* name) -> ShaderHandle {
            return std::string_view(name) == "<zarn_enemy_rim>" ? kRimShader : kOutlineShader;
        };
    }

    static constexpr ShaderHandle kRimShader = 7;
    static constexpr ShaderHandle kOutlineShader = 8;
};

class Highlights : public ModuleCalls {
protected:
    static constexpr ModelHandle kLegs = 5;
    static constexpr int kOther = 3;

    Highlights() {
        // An entity carries only its model handle; this ties handle 5 to a player model's path.
        CL_NoteModelName(kLegs, "models/players/sarge/lower.md3");
        Cvar_Store("cl_playerHighlight", "1");
        ClientSnapshot& snapshot = clActive.snapshot;
        snapshot.valid = true;
        snapshot.player.clientNum = 0;
        snapshot.player.origin = {};
    }

    /// Another living player stands at `position`.
    void PlaceOther(Vec3 position) {
        entityState& other = clActive.ParsedEntity(0);
        // The assignment resets the fields not named here, so a dead flag left by an earlier step
        // is gone and the player counts as living.
        other = {.number = kOther, .eType = ET_PLAYER, .clientNum = kOther};
        other.pos.trBase = other.origin = position;
        clActive.snapshot.entityCount = 1;
    }

    /// What the renderer is given for a body part at `position` in a world scene.
    std::vector<refEntity> Render(Vec3 position) {
        // Entry 0 of the result is the part itself and entry 1 its highlight, so a size of 1 means
        // unlit and 2 means lit.
        SceneRecorder::added.clear();
        refEntity legs = {.reType = kRefModel, .model = kLegs};
        legs.origin = position;
        CL_AddCGameRefEntity(legs, false);
        const SceneDef scene = {};
        CL_SubmitPlayerHighlights(&scene);
        return SceneRecorder::added;
    }

    // As a member it is built after the base fixture and before this constructor's body, so the
    // recording functions are in place by then.
    SceneRecorder renderer;
};

TEST_F(Highlights, AnotherPlayersBodyGetsARimInTheFreeColour) {
    PlaceOther({200, 0, 0});
    const std::vector<refEntity> drawn = Render({200, 0, 10});
    ASSERT_EQ(drawn.size(), 2u);
    const refEntity& rim = drawn[1];
    EXPECT_EQ(rim.customShader, SceneRecorder::kRimShader);
    EXPECT_TRUE(rim.renderfx & kRenderNoShadow);
    EXPECT_EQ((std::array{rim.shaderColor.r, rim.shaderColor.g, rim.shaderColor.b, rim.shaderColor.a}),
              (std::array<uint8_t, 4>{255, 32, 0, 224}));
    EXPECT_FLOAT_EQ(rim.shaderTexCoord.x, 1.03f);

    // Each channel is held to 0 to 255 on its own: 300 becomes 255, -5 becomes 0, 20 stays and 999
    // becomes 255.
    Cvar_Store("cl_playerHighlightFreeColor", "300 -5 20 999");
    const refEntity coloured = Render({200, 0, 10}).back();
    EXPECT_EQ(
        (std::array{coloured.shaderColor.r, coloured.shaderColor.g, coloured.shaderColor.b, coloured.shaderColor.a}),
        (std::array<uint8_t, 4>{255, 0, 20, 255}));

    // At intensity 0 no second entity is submitted at all, rather than an invisible one.
    Cvar_Store("cl_playerHighlightRimIntensity", "0");
    EXPECT_EQ(Render({200, 0, 10}).size(), 1u);
}

TEST_F(Highlights, OnlyPartsAwayFromTheLocalPlayerAndOfTheLivingAreLit) {
    // No other player within reach: what lies near the local player is taken for the local player's own body.
    EXPECT_EQ(Render({50, 0, 0}).size(), 1u);
    // The local player stands at the origin, so the reach of its own body ends somewhere between
    // 50 and 70 units.
    EXPECT_EQ(Render({70, 0, 0}).size(), 2u);

    PlaceOther({200, 0, 0});
    clActive.ParsedEntity(0).eFlags = kEntityDead;
    EXPECT_EQ(Render({200, 0, 0}).size(), 1u);

    // The outline needs a stencil buffer.
    clActive.ParsedEntity(0).eFlags = 0;
    Cvar_Store("cl_playerHighlight", "2");
    // Without stencil bits mode 2 draws nothing extra; it does not fall back to the rim.
    EXPECT_EQ(Render({200, 0, 0}).size(), 1u);
    clVideo.config.stencilBits = 8;
    const std::vector<refEntity> outlined = Render({200, 0, 0});
    ASSERT_EQ(outlined.size(), 2u);
    EXPECT_EQ(outlined[1].customShader, SceneRecorder::kOutlineShader);
    EXPECT_FLOAT_EQ(outlined[1].shaderTexCoord.x, 1.01f);
}

/// A pool whose surface lies at the height of 64, in a room of air.
class Ripples : public ModuleCalls {
protected:
    static constexpr float kSurface = 64;
    static constexpr int kSwimmer = 3;
    static constexpr int kSwimmers = 16;

    Ripples() {
        CM_ResetMapState();
        // The water ends at z 64, which must equal kSurface, and the room goes on up to 512. The
        // tests use z 70 for air and z 60 for water.
        CM_LoadMapFromMemory("pool", datagen::WriteBsp(BuildTestMap(R"(
            include maps/parts.inc
            room [-1024 -1024 -256] [1024 1024 512] ashlar
            box [-512 -512 -256] [512 512 64] water
        )")
                                                           .file));
        Run("set r_liquid 1; set r_liquidRipples 1");
        made.clear();
        clRenderer.RE_AddLiquidRipple = [](const LiquidRipple* ripple) { made.push_back(*ripple); };
        ClientSnapshot& snapshot = clActive.snapshot;
        snapshot.valid = true;
        snapshot.messageNum = 10;
        snapshot.player.clientNum = 0;
        // Players 3 to 18 fill the snapshot, and none of them is the local player, number 0.
        snapshot.entityCount = kSwimmers;
        for (int i = 0; i < snapshot.entityCount; ++i)
            clActive.ParsedEntity(static_cast<uint32_t>(i)) = {.number = kSwimmer + i, .eType = ET_PLAYER};
    }
    // Runs before the base destructor, which knows nothing of the ripple trackers or the loaded
    // map; both would last into the next test.
    ~Ripples() override {
        CL_ResetRippleState();
        CM_ResetMapState();
    }

    /// The client game reports where an entity is at this server time, in a client frame of its own.
    void Follow(int entity, Vec3 origin, int serverTime) {
        ++clStatic.frameCount;
        clActive.serverTime = serverTime;
        CL_UpdateEntityRipples(entity, origin);
    }

    static inline std::vector<LiquidRipple> made;
};

TEST_F(Ripples, APlayerMakesOneAtTheSurfaceAndNoneAfterAJump) {
    Follow(kSwimmer, {0, 0, kSurface + 6}, 1000);
    Follow(kSwimmer, {0, 0, kSurface - 4}, 1016);
    // The first report only gives a starting point. The second, 16 ms later, lies on the other
    // side of the surface and makes the ripple, placed at the surface and stamped with the later
    // time.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0].origin.z, kSurface, 0.5f);
    EXPECT_FLOAT_EQ(made[0].amplitude, 56);
    EXPECT_FLOAT_EQ(made[0].radius, 1.1f);
    EXPECT_EQ(made[0].time, 1016);

    // Out again, but after a pause too long to have travelled the way.
    Follow(kSwimmer, {0, 0, kSurface + 6}, 1616);
    // The surface was crossed again, but 600 ms lie between the two reports, so the count stays at
    // one.
    EXPECT_EQ(made.size(), 1u);

    // Switched off for a frame, the trackers forget: the next dive only starts one.
    Run("set r_liquidRipples 0");
    Follow(kSwimmer, {0, 0, kSurface + 6}, 1624);
    Run("set r_liquidRipples 1");
    // Only 8 ms after a report from above the water this would be a second ripple, had the frame
    // with the cvar off not wiped the starting point.
    Follow(kSwimmer, {0, 0, kSurface - 4}, 1632);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(Ripples, NoMoreThanEightLeaveAtOneTime) {
    for (int i = 0; i < kSwimmers; ++i) Follow(kSwimmer + i, {i * 16.0f, 0, kSurface + 6}, 1000);
    // Each report is a client frame of its own, yet all sixteen share server time 1016, so the
    // limit of eight holds across frames.
    for (int i = 0; i < kSwimmers; ++i) Follow(kSwimmer + i, {i * 16.0f, 0, kSurface - 4}, 1016);
    EXPECT_EQ(made.size(), 8u);
}

}  // namespace

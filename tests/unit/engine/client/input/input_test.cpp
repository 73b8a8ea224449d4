/*
 * Feeds key, mouse, joystick and text events into the client and checks the user command, view
 * angles, key catcher or console line that results. The fixture resets the global client state and
 * plays a demo, so a command can be built with no server. Held buttons, cvars and view angles
 * outlive a single command, so tests that loop over rows either clear them between rows or rely on
 * what the row before left. Button timing, mouse acceleration and view averaging are also tested
 * alone, with numbers small enough to work out by hand.
 */
#include "engine/client/input/input.h"

#include <gtest/gtest.h>

#include "base/math/angles.h"
#include "engine/client/console/console.h"
#include "engine/client/console/console_input.h"
#include "engine/client/input/button_state.h"
#include "engine/client/input/buttons.h"
#include "engine/client/input/keys.h"
#include "engine/client/input/mouse_transform.h"
#include "engine/client/input/view_filter.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/webui/page_backend.h"

namespace {

/// A client that plays a demo: it makes user commands and sends none.
class Input : public testing::Test, public TestCore {
protected:
    using TestCore::Run;

    // The client state lives in globals, so it is assigned afresh here and does not depend on
    // which test ran before.
    Input() {
        CL_RegisterClientCvars();
        CL_RegisterPacketCvars();
        CL_InitInput();
        Con_Init();
        clStatic = {.state = CONN_ACTIVE};
        clConnection.demo.playing = true;
        clActive.input = {.extras = {.sensitivityScale = 1}};
    }
    ~Input() override {
        CL_SetKeyCatcher(0);
        CL_ClearInputState();
        CL_ShutdownInput();
    }

    usercmd NextCommand() {
        CL_SendCmd();
        return clActive.input.Command(clActive.input.commandNumber);
    }
    // The empty Run gives the command buffer a turn, so that a command bound to the key has taken
    // effect when this returns.
    void Key(int key, bool down) {
        CL_KeyEvent(key, down, 0);
        Run("");
    }
};

TEST(ButtonStateTest, MeasuresThePartOfAFrameThatItWasHeld) {
    ButtonState button;
    button.Press('w', 1002);
    // Down at 1002 and up at 1012 is 10 msec of a 16 msec frame.
    button.Release('w', 1012, 16);
    EXPECT_FLOAT_EQ(button.TakeHeldFraction(1016, 16), 10.0f / 16);
    EXPECT_TRUE(button.TakePress());
    EXPECT_FALSE(button.TakePress());

    // Two keys may hold one button, and a third is refused. Letting go of w leaves e holding it,
    // and a press from long before the frame counts as no more than the whole frame, so the
    // fraction is 1.
    EXPECT_TRUE(button.Press('w', 900) && button.Press('e', 1020));
    EXPECT_FALSE(button.Press('r', 1020));
    button.Release('w', 1025, 16);
    EXPECT_EQ(button.TakeHeldFraction(1032, 16), 1);
    // A release without a time counts as half a frame, 8 of 16 msec.
    button.Release('e', 0, 16);
    EXPECT_EQ(button.TakeHeldFraction(1048, 16), 0.5f);
}

TEST_F(Input, KeysAndTheJoystickMoveAtRunningOrWalkingSpeed) {
    // The attack button goes down and up before a command is made, and must still show in that
    // command.
    Run("+forward; +moveleft; +attack; -attack");
    usercmd command = NextCommand();
    EXPECT_EQ(command.forwardmove, 127);
    EXPECT_EQ(command.rightmove, -127);
    EXPECT_EQ(command.buttons, kButtonAttack);

    Run("-forward; -moveleft; +back; +speed");
    command = NextCommand();
    EXPECT_EQ(command.forwardmove, -64);
    EXPECT_EQ(command.buttons, kButtonWalk);

    // The back key is still held at walking speed, but the huge axis value outweighs it and the
    // sum is clamped to 127.
    CL_JoystickEvent(1, 100000);
    EXPECT_EQ(NextCommand().forwardmove, 127);
}

TEST_F(Input, ACommandFromBeforeAForcedReleaseIsIgnored) {
    // The press carries the key's generation at the time it was written. Advancing the generation
    // makes it stale, while a press without the tag, as below, is accepted.
    const std::string press = "+forward 45 1000 zarn-gen:" + std::to_string(Key_GenerationOf(45));
    Key_AdvanceGeneration(45);
    Run(press);
    EXPECT_FALSE(CL_ButtonActive(kInputForward));
    Run("+forward 45 1000");
    EXPECT_TRUE(CL_ButtonActive(kInputForward));
}

TEST_F(Input, TheMouseTurnsTheViewByItsProfile) {
    // Without acceleration 100 counts turn 4.4 degrees, or 0.044 per count. With m_cpi 800, 800
    // counts are one inch, and 2.54 cm times a sensitivity of 2 is 5.08. Filter 1 averages with an
    // empty step and halves 4.4. In the last row 10 counts act as 10 + 5 * (10 / 5)^2 = 30, and 30
    // * 0.044 is 1.32.
    const struct {
        const char* settings;
        int dx;
        float yaw;
    } cases[] = {
        {"cl_mouseAccelStyle 2", 100, -4.4f},
        {"m_cpi 800", 800, -5.08f},
        {"cl_mouseAccelStyle 0; m_filter 1", 100, -2.2f},
        {"m_filter 0; cl_mouseAccel 0.1", 10, -0.66f},
        {"cl_mouseAccelStyle 1; cl_mouseAccel 2; cl_mouseAccelOffset 5", -10, 1.32f},
    };
    for (const auto& test : cases) {
        // Settings carry over from row to row, which is why the fourth row turns m_filter off
        // again.
        Run(test.settings);
        CL_ClearInputState();
        clActive.input.viewAngles = {};
        CL_MouseMoveEvent(test.dx, 0);
        NextCommand();
        EXPECT_NEAR(clActive.input.viewAngles[kYaw], test.yaw, 1e-4) << test.settings;
    }
}

TEST_F(Input, OneCommandPitchesAQuarterTurnAtMost) {
    // The two moves together exceed what an int can hold, yet the pitch must stop at exactly 90
    // degrees.
    CL_MouseMoveEvent(0, INT32_MAX);
    CL_MouseMoveEvent(0, INT32_MAX);
    EXPECT_EQ(NextCommand().angles[kPitch], kAngleUnitsPerTurn / 4);
}

TEST(MouseTransform, AccelerationIsSignedAndCapped) {
    MouseTransformParams params = {.sensitivity = 2, .acceleration = 0.5f, .offset = 1, .power = 2, .frameMsec = 10};
    // The move is 50 counts long, so 5 per msec over 10 msec. Less the offset that is 4, times 0.5
    // gives 2, and added to the base of 2 makes 4. The cap of 3 then gives 40 * 3 = 120, and an
    // acceleration of -0.25 takes 1 away from the base.
    EXPECT_FLOAT_EQ(CL_RetailMouseTransform({30, 40}, params).sensitivity, 4);
    params.sensitivityCap = 3;
    EXPECT_FLOAT_EQ(CL_RetailMouseTransform({30, 40}, params).scaled.y, 120);
    params.acceleration = -0.25f;
    EXPECT_FLOAT_EQ(CL_RetailMouseTransform({30, 40}, params).sensitivity, 1);
}

TEST(ViewFilter, ShowsTheMeanAndCatchesUpWithTheRawView) {
    ViewAngleHistory history;
    YawPitch view = {0, 0};
    const auto step = [&](float motion) {
        // BeginStep hands back the raw view, not the averaged one, so the motion is added to the
        // true position. With a window of two, raw yaws 0 and 10 show as 5.
        YawPitch raw = history.BeginStep(view, 2);
        raw.yaw += motion;
        view = history.EndStep(raw);
        return view.yaw;
    };
    EXPECT_EQ(step(0), 0);
    EXPECT_EQ(step(10), 5);
    // A turn from outside the filter shifts the whole history. The raw yaw of 10 becomes 110, and
    // with no new motion the mean catches up with it.
    view.yaw += 100;
    EXPECT_EQ(step(0), 110);
}

TEST_F(Input, OpeningTheConsoleReleasesWhatIsHeldAndTakesTheText) {
    Run("bind w +forward");
    Key('w', true);
    EXPECT_TRUE(CL_ButtonActive(kInputForward));
    // The w key is never let go here, so the button can be released only by the console opening.
    Key(kKeyConsole, true);
    EXPECT_FALSE(CL_ButtonActive(kInputForward));
    EXPECT_EQ(NextCommand().buttons, kButtonTalk);

    // The text arrives as UTF-16 units. The lone low half and the high half followed by 0x61 are
    // dropped, while 0x61 itself is kept. The final pair joins into U+1F600, which takes four
    // bytes in UTF-8.
    for (const int unit : {0xDC00, 0xD83D, 0x61, 0xD83D, 0xDE00}) CL_TextInputEvent(unit);
    EXPECT_STREQ(Con_InputLine().text, "a\xF0\x9F\x98\x80");
}

TEST_F(Input, ARefusedConsoleKeyActsAsTheBackQuote) {
    // With this setting the console stays shut, and both press and release must reach the binding
    // of the back quote, or the button would stick.
    Run("com_allowConsole 2; bind ` +back");
    Key(kKeyConsole, true);
    EXPECT_TRUE(CL_ButtonActive(kInputBack));
    Key(kKeyConsole, false);
    EXPECT_FALSE(CL_ButtonActive(kInputBack));
    EXPECT_EQ(CL_GetKeyCatcher(), 0);
}

TEST_F(Input, ButtonsAndTheMouseMakeTheCommand) {
    // Strafing, 50 counts at sensitivity 2 give 100, and -500 would give -1000 but is clamped to
    // -127. With free look off, 100 counts down give -50 forward. With it on, the mouse leaves the
    // movement alone. When cl_run is 0, +speed makes the player run, so the walk button is absent.
    const struct {
        const char* settings;
        MouseDelta mouse;
        int8_t forward, right;
        int32_t buttons;
    } cases[] = {
        {"+moveright; +button5; -button5", {}, 0, 127, 1 << 5},
        {"cl_run 0; +forward", {}, 64, 0, kButtonWalk},
        {"cl_run 0; +speed; +forward", {}, 127, 0, 0},
        {"+speed; +back; +moveleft", {}, -64, -64, kButtonWalk},
        {"+strafe; +right", {}, 0, 127, 0},
        {"+strafe; m_side 1", {50, 0}, 0, 100, 0},
        {"+strafe; m_side 1", {-500, 0}, 0, -127, 0},
        {"cl_freelook 0", {0, 100}, -50, 0, 0},
        {"cl_freelook 0; +mlook", {0, 100}, 0, 0, 0},
        {"cl_mouseAccelStyle 0; cl_freelook 0", {0, 100}, -50, 0, 0},
        {"+forward", {0, -100}, 127, 0, 0},
    };
    for (const auto& test : cases) {
        Run(test.settings);
        CL_MouseMoveEvent(test.mouse.x, test.mouse.y);
        const usercmd command = NextCommand();
        EXPECT_EQ(command.forwardmove, test.forward) << test.settings;
        EXPECT_EQ(command.rightmove, test.right) << test.settings;
        EXPECT_EQ(command.buttons, test.buttons) << test.settings;
        // The rows press buttons that they never release and change cvars, so both are put back
        // before the next row.
        Run("cvar_restart; -mlook");
        CL_ClearInputState();
    }
}

TEST_F(Input, TheRetailFilterShowsTheMeanOfTheLastPositions) {
    Run("m_filter 2");
    // Two positions are averaged, and the first stands alone. The raw yaw goes to -4.4 and then
    // -8.8, which shows as -6.6; with no more motion both positions are -8.8 and the view arrives
    // there.
    const struct {
        int dx;
        float yaw;
    } steps[] = {{100, -4.4f}, {100, -6.6f}, {0, -8.8f}, {0, -8.8f}};
    for (const auto& step : steps) {
        CL_MouseMoveEvent(step.dx, 0);
        NextCommand();
        EXPECT_NEAR(clActive.input.viewAngles[kYaw], step.yaw, 1e-4) << step.dx;
    }
    // A turn made by keys moves what is averaged with it.
    Run("+left");
    NextCommand();
    EXPECT_GT(clActive.input.viewAngles[kYaw], -8.8f);
}

TEST_F(Input, KeysSteerTheDemoAndCloseTheChatField) {
    // The order of rows matters, as each one starts from the value that the row before it left.
    const struct {
        int key;
        const char* cvar;
        const char* value;
    } keys[] = {
        {kKeySpace, "cl_freezeDemo", "1"}, {kKeySpace, "cl_freezeDemo", "0"},   {kKeyRightArrow, "timescale", "1.1"},
        {kKeyWheelDown, "timescale", "1"}, {kKeyLeftArrow, "timescale", "0.9"}, {kKeyDownArrow, "timescale", "1"},
    };
    for (const auto& test : keys) {
        Key(test.key, true);
        Key(test.key, false);
        EXPECT_STREQ(Cvar_TextOf(test.cvar), test.value) << test.key;
    }

    Run("messagemode");
    EXPECT_EQ(CL_GetKeyCatcher(), kKeyCatchChat);
    // With the chat field open the space belongs to the text, so the demo must not freeze.
    Key(kKeySpace, true);
    EXPECT_EQ(Cvar_TextOf("cl_freezeDemo"), std::string("0"));
    Key(kKeyEnter, true);
    EXPECT_EQ(CL_GetKeyCatcher(), 0);
}

TEST_F(Input, ShiftEscapeTogglesTheConsoleAndItsReleaseIsIgnored) {
    // The binding is there to reveal a leak: if Escape reached it as an ordinary key, the forward
    // button would be active at the end.
    Run("bind ESCAPE +forward");
    Key(kKeyShift, true);
    Key(kKeyEscape, true);
    EXPECT_EQ(CL_GetKeyCatcher(), kKeyCatchConsole);
    Key(kKeyEscape, false);
    Key(kKeyShift, false);
    EXPECT_EQ(CL_GetKeyCatcher(), kKeyCatchConsole);
    EXPECT_FALSE(CL_ButtonActive(kInputForward));
}

TEST_F(Input, EscapeLeavesTheHtmlMenuInAGameButNotWhileItWaitsForAKey) {
    RecordingBackend page;
    CL_WebHost_RegisterSteamEvents();
    CL_WebHost_InstallCandidate(CL_WebHost_ActiveBackend(), page);
    // No renderer is loaded, so the page's image uploads go to a function that does nothing.
    clRenderer.RE_UploadWebUIImage = [](int, int, int, int, int, int, const uint8_t*, bool) {};
    clConnection.demo.playing = false;
    const struct {
        ClientConnectionState connection;
        bool capturing;
        bool kept;
    } kCases[] = {
        {CONN_ACTIVE, false, false},
        {CONN_ACTIVE, true, true},
        {CONN_DISCONNECTED, false, true},
    };
    PageBridgeState& bridge = CL_WebHost_State().page;
    for (const auto& test : kCases) {
        // A row may have closed the menu, so each one opens it again before setting its own state.
        ASSERT_TRUE(CL_WebHost_Navigate("#", "test"));
        ASSERT_TRUE(CL_KeyCatcherHas(kKeyCatchWebUi));
        clStatic.state = test.connection;
        bridge.keyCapture.active = test.capturing;
        Key(kKeyEscape, true);
        EXPECT_EQ(bridge.view.visible, test.kept) << test.connection << " " << test.capturing;
        bridge.keyCapture = {};
        Key(kKeyEscape, false);
    }
    CL_WebHost_Shutdown();
    // The page backend is a local of this test, so the active pointer has to leave it before the
    // test returns.
    CL_WebHost_ActiveBackend().active = &CL_WebHost_ActiveBackend().builtIn;
    clRenderer = {};
}

TEST_F(Input, WhileDisconnectedTypingGoesToTheConsoleLineOnce) {
    clStatic.state = CONN_DISCONNECTED;
    // A key and the character that it types arrive as two events.
    const struct {
        int key;
        int character;
        const char* line;
    } strokes[] = {{'a', 'a', "a"}, {'b', 'b', "ab"}, {kKeyBackspace, '\b', "a"}, {'c', 3, "a"}, {'e', 5, "a"}};
    for (const auto& stroke : strokes) {
        // Characters below the blank come with Ctrl held, as Ctrl+C gives 3. Those for c and e
        // must leave the line alone, and backspace must take one character from "ab", although it
        // too arrives as both a key and a character.
        if (stroke.character < ' ') CL_KeyEvent(kKeyCtrl, true, 0);
        CL_KeyEvent(stroke.key, true, 0);
        CL_TextInputEvent(stroke.character);
        CL_ReleaseAllKeys();
        EXPECT_STREQ(Con_InputLine().text, stroke.line) << stroke.key;
    }
}

}  // namespace

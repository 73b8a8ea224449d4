/*
 * Turns "+name" and "-name" commands into button states that the user command is built from. A
 * command carries a key, a time and possibly a generation tag, which together decide whether it
 * still counts and which key holds the button. Changes go through ChangeButtons, which watches for
 * the end of mouse look. The readers take the held time or the press out of the state as they read
 * it.
 */
#include "engine/client/input/buttons.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/math/angles.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/input/button_state.h"
#include "engine/client/input/input.h"
#include "engine/client/input/input_cvars.h"
#include "engine/client/input/user_command.h"
#include "engine/client/state/active.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

namespace {

// Positions of the command's arguments; all of them may be missing when it is typed by hand.
enum ButtonArgument { kArgumentKey = 1, kArgumentTime, kArgumentGeneration };

constexpr ButtonIndex Action(int bit) { return static_cast<ButtonIndex>(kInputFirstAction + bit); }

struct ButtonName {
    const char* name;  ///< Without the sign.
    ButtonIndex button;
};

// "attack" and "button0" are two names for one button and share its state.
constexpr ButtonName kButtonNames[] = {
    {"moveup", kInputMoveUp},     {"movedown", kInputMoveDown},   {"left", kInputLeft},
    {"right", kInputRight},       {"forward", kInputForward},     {"back", kInputBack},
    {"lookup", kInputLookUp},     {"lookdown", kInputLookDown},   {"strafe", kInputStrafe},
    {"moveleft", kInputMoveLeft}, {"moveright", kInputMoveRight}, {"speed", kInputSpeed},
    {"attack", Action(0)},        {"button0", Action(0)},         {"button1", Action(1)},
    {"button2", Action(2)},       {"button3", Action(3)},         {"button4", Action(4)},
    {"button5", Action(5)},       {"button6", Action(6)},         {"button7", Action(7)},
    {"button8", Action(8)},       {"button9", Action(9)},         {"button10", Action(10)},
    {"button11", Action(11)},     {"button12", Action(12)},       {"button13", Action(13)},
    {"button14", Action(14)},     {"button15", Action(15)},       {"mlook", kInputMouseLook},
};

std::array<ButtonState, kInputButtonCount> buttons;

const ButtonName* FindButton(std::string_view name) {
    const auto* row =
        std::ranges::find_if(kButtonNames, [&](auto& known) { return B_SameTextNoCase(known.name, name); });
    return row == std::end(kButtonNames) ? nullptr : row;
}

void CL_CenterView() {
    // The game adds the delta angle to the view angle, so its negative makes the resulting pitch
    // 0.
    clActive.input.viewAngles[kPitch] = -B_UnitsToAngle(clActive.snapshot.player.delta_angles[kPitch]);
}

/// Runs a change of the buttons. Without free look, the end of mouse look levels the view.
template <typename Change>
void ChangeButtons(Change change) {
    // Stays valid when the change assigns the whole array, since the elements are overwritten in
    // place.
    ButtonState& mouseLook = buttons[kInputMouseLook];
    const bool wasLooking = mouseLook.Active();
    change();
    // Only whether mouse look is held matters, so its presses and held time are not kept.
    mouseLook.ForgetHistory();
    if (wasLooking && !mouseLook.Active() && !inputCvars.freeLook->integer) CL_CenterView();
}

/// Nothing when the running command is to be ignored.
std::optional<int> KeyOfCommand() {
    const int tagged = CL_KeyForCurrentButtonCommand();
    if (tagged == kStaleCommand) return std::nullopt;
    if (tagged != kUntaggedCommand) return tagged;
    if (!*Cmd_ArgText(kArgumentKey)) return kTypedKey;
    const std::optional<int32_t> key = B_ParseSignedDecimal(Cmd_ArgText(kArgumentKey));
    return key == 0 ? std::nullopt : key;
}

uint32_t TimeOfCommand() { return B_ParseUnsignedDecimal(Cmd_ArgText(kArgumentTime)).value_or(0); }

void IN_KeyDown(ButtonState& button) {
    const std::optional<int> key = KeyOfCommand();
    if (key && !button.Press(*key, TimeOfCommand())) Com_ConsolePrintf("Three keys down for a button!\n");
}

void IN_KeyUp(ButtonState& button) {
    const std::optional<int> key = KeyOfCommand();
    if (!key) return;
    // A typed "-attack" names no key, so it lets go of everything that holds the button.
    if (*Cmd_ArgText(kArgumentKey)) {
        button.Release(*key, TimeOfCommand(), CL_CommandMsec());
    } else {
        button.ForceRelease();
    }
}

void CL_Button_f() {
    const char* command = Cmd_ArgText(0);
    // The lookup cannot fail, because this handler is registered only for names in the table.
    ButtonState& button = buttons[FindButton(command + 1)->button];
    ChangeButtons([&] { command[0] == '+' ? IN_KeyDown(button) : IN_KeyUp(button); });
}

template <typename Visit>
void ForEachButtonCommand(Visit visit) {
    for (const ButtonName& row : kButtonNames) {
        // The joined name is a temporary, so the pointer is valid only until `visit` returns.
        for (const char sign : {'+', '-'}) visit((sign + std::string(row.name)).c_str());
    }
}

}  // namespace

void CL_AddButtonCommands() {
    Cmd_AddCommand("centerview", CL_CenterView);
    ForEachButtonCommand([](const char* name) { Cmd_AddCommand(name, CL_Button_f); });
}

void CL_RemoveButtonCommands() {
    Cmd_DeleteCommand("centerview");
    ForEachButtonCommand(Cmd_DeleteCommand);
}

bool CL_IsButtonCommand(std::string_view command) {
    // This first character also stops the trimming below before the view could become empty.
    if (!command.starts_with('+')) return false;
    while (B_IsSpace(command.back())) command.remove_suffix(1);
    // Voice is not in the table but counts as a button too.
    return B_SameTextNoCase(command, "+voice") || FindButton(command.substr(1));
}

int CL_KeyForCurrentButtonCommand() {
    std::string_view tag = Cmd_ArgText(kArgumentGeneration);
    if (!tag.starts_with(kKeyGenerationTag)) return kUntaggedCommand;
    tag.remove_prefix(std::string_view(kKeyGenerationTag).size());

    const uint32_t key = B_ParseUnsignedDecimal(Cmd_ArgText(kArgumentKey)).value_or(kKeyNone);
    if (key == kKeyNone || key >= kKeyCount) return kStaleCommand;
    // The tag has to match the key's present generation: a command tagged 7 is stale once the key
    // is at 8. A tag that is not a number matches nothing.
    return B_ParseUnsignedDecimal(tag) == Key_GenerationOf(static_cast<int>(key)) ? static_cast<int>(key)
                                                                                  : kStaleCommand;
}

bool CL_ButtonActive(ButtonIndex button) { return buttons[button].Active(); }

// Reading uses up the held time, so a second read in the same frame does not get it again.
float CL_KeyState(ButtonIndex button) {
    return buttons[button].TakeHeldFraction(static_cast<uint32_t>(Com_FrameTime()), CL_CommandMsec());
}

int32_t CL_TakeActionButtons() {
    int32_t bits = 0;
    for (int bit = 0; bit < kActionButtonCount; ++bit) {
        // A button that was pressed and let go between two calls still sets its bit once.
        if (buttons[Action(bit)].TakePress()) bits |= 1 << bit;
    }
    return bits;
}

void IN_ReleaseKeyFromButtons(int key) {
    ChangeButtons([key] {
        // One key can hold several buttons, so all are asked; those that it does not hold ignore
        // the call. The time is unknown, so half a frame is counted.
        for (ButtonState& button : buttons) button.Release(key, 0, CL_CommandMsec());
    });
}

void CL_ClearButtonStates() {
    // Clearing counts as letting go of mouse look, so it can level the view as well.
    ChangeButtons([] { buttons = {}; });
    CL_SteamVoice_ReleaseKeys();
}

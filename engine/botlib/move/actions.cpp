/*
 * Collects what each bot wants to do during a think in one BotInput per client, and sends text
 * commands straight to the host. A think begins with BotAct_ResetInput, the action calls then fill
 * in the record, and BotAct_GetInput copies it out. Setup has to follow the reading of maxclients,
 * which fixes the number of records.
 */
#include "engine/botlib/move/actions.h"

#include "base/text/format.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr size_t kLongestCommand = 1024;

Immortal<BotArray<BotInput>> inputs;

// The range check for the whole file: callers skip their work on null.
BotInput* InputOf(int client) { return inputs->Holds(client) ? &(*inputs)[client] : nullptr; }

ZARN_PRINTF(2, 3) void RunCommand(int client, const char* format, ...) {
    char command[kLongestCommand];
    ZARN_FORMAT_INTO(command, format);
    BotAct_Command(client, command);
}

void PressUnlessJustJumped(int client, BotActionFlag action) {
    BotInput* const input = InputOf(client);
    if (!input) return;
    // With a jump asked for in every think, the key alternates: pressed, released, pressed. The
    // reset turns a pressed BOTACT_JUMP into this mark, and the next reset drops the mark because
    // no jump was pressed.
    if (input->actionFlags & BOTACT_JUMPEDLASTFRAME) {
        input->actionFlags &= ~action;
    } else {
        input->actionFlags |= action;
    }
}

}  // namespace

BotLibError BotAct_Setup() {
    *inputs = BotArray<BotInput>::FromHunk(botLibSettings.maxclients);
    return kBotLibOk;
}

void BotAct_Shutdown() { inputs.Reset(); }

void BotAct_Command(int client, const char* command) {
    if (InputOf(client)) BotLib_Host().ClientCommand(client, command);
}

void BotAct_Say(int client, const char* text) { RunCommand(client, "say %s", text); }
void BotAct_SayTeam(int client, const char* text) { RunCommand(client, "say_team %s", text); }
void BotAct_Tell(int client, int toClient, const char* text) { RunCommand(client, "tell %d %s", toClient, text); }

void BotAct_SetActionBits(int client, int bits) {
    if (BotInput* const input = InputOf(client)) input->actionFlags |= bits;
}

void BotAct_Jump(int client) { PressUnlessJustJumped(client, BOTACT_JUMP); }
void BotAct_DelayedJump(int client) { PressUnlessJustJumped(client, BOTACT_DELAYEDJUMP); }

void BotAct_SelectWeapon(int client, int weapon) {
    if (BotInput* const input = InputOf(client)) input->weapon = weapon;
}

void BotAct_Move(int client, const Vec3& direction, float speed) {
    BotInput* const input = InputOf(client);
    if (!input) return;
    input->direction = direction;
    // Limited in both directions, so a negative speed keeps its sign.
    input->speed = B_ClampFloat(-kBotFullSpeed, kBotFullSpeed, speed);
}

void BotAct_View(int client, const Vec3& angles) {
    if (BotInput* const input = InputOf(client)) input->viewAngles = angles;
}

void BotAct_GetInput(int client, float thinkTime, BotInput& input) {
    BotInput* const current = InputOf(client);
    if (!current) return;
    // Stored before the copy, so that the caller's record carries it too.
    current->thinkTime = thinkTime;
    input = *current;
}

// Fields not named in the new value, such as direction and speed, return to their defaults, so
// movement must be asked for anew in each think.
void BotAct_ResetInput(int client) {
    BotInput* const input = InputOf(client);
    if (!input) return;
    *input = {.viewAngles = input->viewAngles,
              .actionFlags = input->actionFlags & BOTACT_JUMP ? BOTACT_JUMPEDLASTFRAME : 0,
              .weapon = input->weapon};
}

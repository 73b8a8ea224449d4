/*
 * Runs the one-line chat prompt: commands toggle it, keys edit it, and Enter turns its text into a
 * say, say_team or tell command. The state lives in chatField, which ToggleChatField replaces as a
 * whole, so a new prompt starts empty and with its own audience. Whether the prompt is open is
 * told by the chat bit of the key catcher, not by the field itself.
 */
#include "engine/client/console/chat_field.h"

#include "abi/game/limits.h"
#include "base/math/scalar.h"
#include "base/text/format.h"
#include "engine/client/console/line_editing.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/client_static.h"

ChatField chatField;

namespace {

constexpr int kDefaultColumns = 73;
/// What the team's prompt is longer by.
constexpr int kTeamPromptColumns = 5;

// An answer of zero or less counts as no answer: the line is then 73 columns wide, or 73 - 5 = 68
// for the team.
int Con_ChatFieldWidth(bool team) {
    const int wanted = CL_CallCGame(CGameEntry::kChatFieldColumns);
    const int columns = wanted > 0 ? wanted : kDefaultColumns;
    return team && columns > kTeamPromptColumns ? columns - kTeamPromptColumns : columns;
}

void ToggleChatField(bool team, std::optional<int> target) {
    chatField = {.line = {.width = Con_ChatFieldWidth(team)}, .team = team, .target = target};
    CL_SetKeyCatcher(CL_GetKeyCatcher() ^ kKeyCatchChat);
    CL_CallCGame(CL_KeyCatcherHas(kKeyCatchChat) ? CGameEntry::kChatFieldOpened : CGameEntry::kChatFieldClosed);
}

// No prompt opens when there is no client game or when its answer is not a valid client number.
void MessagePlayer(CGameEntry whom) {
    chatField.target.reset();
    if (!CL_CGameModule()) return;
    if (const int client = CL_CallCGame(whom); B_InRange(client, kMaxClients)) ToggleChatField(false, client);
}

const char* ChatCommand() {
    if (chatField.target) return B_FormatTemp("tell %i \"%s\"\n", *chatField.target, chatField.line.text);
    return B_FormatTemp(chatField.team ? "say_team \"%s\"\n" : "say \"%s\"\n", chatField.line.text);
}

}  // namespace

// An empty line, or one entered while the connection is not active, closes the prompt without
// sending anything.
void CL_ChatFieldKey(int key) {
    if (key != kKeyEnter && key != kKeyPadEnter) return EditLine_KeyEvent(chatField.line, key);
    if (chatField.line.text[0] && clStatic.state == CONN_ACTIVE) CL_AddReliableCommand(ChatCommand());
    CL_CloseChatField();
}

void CL_CloseChatField() {
    CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchChat);
    if (CL_CGameIsNative()) CL_CallCGame(CGameEntry::kChatFieldClosed);
    EditLine_Clear(chatField.line);
}

void Con_MessageAll_f() { ToggleChatField(false, std::nullopt); }
void Con_MessageTeam_f() { ToggleChatField(true, std::nullopt); }
void Con_MessageTarget_f() { MessagePlayer(CGameEntry::kCrosshairClient); }
void Con_MessageAttacker_f() { MessagePlayer(CGameEntry::kLastAttackerClient); }

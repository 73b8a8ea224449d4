/*
 * Carries typed chat to other clients and voice chat to bots. A typed line goes from its command
 * to G_Say, which expands tokens, replaces characters that would break the quoted server command,
 * settles the mode and writes the prefix. G_DeliverChat then asks Reaches about a recipient before
 * it sends the line. Voice chat takes its own path, without Reaches, and sends the name of a
 * phrase instead of a text. Slot numbers from the arguments pass through ClientAt before they
 * become a client.
 */
#include "game/server/commands/chat.h"

#include <algorithm>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/commands/arguments.h"
#include "game/server/level/level.h"
#include "game/server/modes/locations.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

enum ChatMode { kChatAll, kChatTeam, kChatPrivate };

// Indexed by ChatMode, as kVoiceCommands is, so the order of the three modes must match in both.
constexpr TextColor kChatColors[] = {kTextGreen, kTextCyan, kTextMagenta};
constexpr size_t kMaxChatPrefix = 140;
constexpr size_t kMaxLocationText = 64;
constexpr char kTokenMark = '#';

// The second argument of "gc" is an index into this table, so moving a row changes what a client's
// number means.
constexpr const char* kTeamOrders[] = {"hold your position", "hold this position", "come here", "cover me",
                                       "guard location",     "search and destroy", "report"};

constexpr const char* kSpokenWeaponNames[kWeaponCount] = {
    "None",          "Gauntlet", "Machine Gun",     "Shotgun", "Grenade Launcher", "Rocket Launcher",
    "Lightning Gun", "Railgun",  "Plasma Gun",      "VOZ",     "Grappling Hook",   "Nailgun",
    "Prox Launcher", "Chaingun", "Heavy Machinegun"};

struct ChatLine {
    const GameClient& sender;
    ChatMode mode;
    char prefix[kMaxChatPrefix];
    char text[kMaxChatText];
};

const char* TokenText(const playerState& ps, char token) {
    switch (token) {
        case 'a': return B_FormatTemp("%d", ps.stats[kStatArmor]);
        // Health below zero reads as 0.
        case 'h': return B_FormatTemp("%d", std::max(ps.stats[kStatHealth], 0));
        case 'w':
            if (ps.weapon == kWeaponGauntlet) return kSpokenWeaponNames[kWeaponGauntlet];
            // Gives for example "Shotgun [10]". A number that is no weapon reads as "None", and
            // ammo is looked up only for a number that has a slot.
            return B_FormatTemp("%s [%d]", kSpokenWeaponNames[IsWeapon(ps.weapon) ? ps.weapon : kWeaponNone],
                                B_InRange(ps.weapon, kWeaponSlots) ? ps.ammo[ps.weapon] : 0);
        // An unknown token stands for its own character, so "##" gives a single "#" and "#x" gives
        // "x".
        default: return B_FormatTemp("%c", token);
    }
}

// Each test can only refuse, and the order does not matter until the last one, which decides for
// muted senders.
bool Reaches(const ChatLine& line, const GameClient& recipient) {
    const GameClient& sender = line.sender;
    if (!recipient.IsConnected()) return false;
    if (line.mode == kChatTeam && !G_EntitiesOnSameTeam(sender.Entity(), recipient.Entity())) return false;
    const bool duelRuns = G_GameType() == kGameDuel && !G_InWarmup() && !G_MatchEnded();
    // In a running duel the players are on kTeamFree. Whoever watches cannot reach them in any
    // mode, private lines included.
    if (duelRuns && recipient.currentTeam == kTeamFree && sender.currentTeam != kTeamFree) return false;
    // Applies to team and private lines in team games while g_teamSpecSayEnable is off. Watchers
    // still reach each other, and their lines to everybody pass.
    const bool watchersAreSilenced = !g_teamSpecSayEnable.integer && IsTeamGame(G_GameType()) && line.mode != kChatAll;
    if (watchersAreSilenced && sender.IsWatching() && !recipient.IsWatching()) return false;
    if (!sender.voiceMuted) return true;
    // A muted sender's line still goes to the sender and to clients of a higher level, where
    // G_DeliverChat shows "(muted)" for the text. With a muted moderator, admins see it and other
    // moderators do not. Private lines reach nobody.
    return line.mode != kChatPrivate && (&recipient == &sender || recipient.privilegeLevel > sender.privilegeLevel);
}

void G_DeliverChat(const ChatLine& line, const GameClient& recipient) {
    if (!Reaches(line, recipient)) return;
    const bool muted = line.sender.voiceMuted;
    // The prefix and the text share one quoted argument, so a quote in the text would end it
    // early. G_Say has already replaced those.
    G_SendCommand(recipient.Number(), "%s \"%02i %s^%i%s\"", line.mode == kChatTeam ? "tchat" : "chat",
                  line.sender.Number(), line.prefix, muted ? kTextRed : kChatColors[line.mode],
                  muted ? "(muted)" : line.text);
}

void WritePrefix(ChatLine& line, const GameClient* target) {
    const GameClient& sender = line.sender;
    if (line.mode == kChatAll) {
        B_Format(line.prefix, "%s^7%c: ", sender.playerName, kChatSeparator);
        return;
    }
    const char* brackets = line.mode == kChatTeam ? "()" : "[]";
    B_Format(line.prefix, "%c%c%s^7%c%c", kChatSeparator, brackets[0], sender.playerName, kChatSeparator, brackets[1]);
    char location[kMaxLocationText];
    // The location is told in team chat and in private lines to a teammate. A private line to an
    // opponent does not give it away.
    const bool toTeam = !target || G_SameTeam(sender.Entity(), target->Entity());
    if (toTeam && G_LocationText(sender.Entity(), location)) B_AppendFormat(line.prefix, " (%s^7)", location);
    B_AppendFormat(line.prefix, "%c: ", kChatSeparator);
}

/// Without a target the line is offered to everybody.
void G_Say(GameClient& sender, const GameClient* target, ChatMode mode, std::string_view text) {
    sender.idleTime = 0;
    if (text.size() > kMaxChatText)
        G_ConsolePrintf("G_Say: truncate at %d characters\n", static_cast<int>(kMaxChatText));
    ChatLine line = {sender, mode};
    // Tokens tell health, armour and weapon, so they are expanded only for team and private lines
    // of somebody who plays. Elsewhere "#h" stays as typed.
    if (mode == kChatAll || sender.IsWatching()) {
        B_strncpyz(line.text, text);
    } else {
        G_ExpandChatTokens(sender, text, line.text);
    }
    // Runs after the copy or expansion, so that it covers the text in its final form.
    G_DefuseChatText(line.text);
    // Without teams, a player's team line goes to everybody. This has to come before WritePrefix,
    // which chooses the brackets by the mode, and after the expansion, so "#h" in such a line
    // still becomes a number.
    if (mode == kChatTeam && !IsTeamGame(G_GameType()) && !sender.IsSpectator()) line.mode = kChatAll;
    WritePrefix(line, target);
    // A line to a single target is not logged here. G_TellCommand writes its own log entry, and a
    // team order gets none.
    if (target) return G_DeliverChat(line, *target);

    if (line.mode == kChatTeam) {
        G_LogLine("sayteam: %s: %s\n", sender.playerName, line.text);
    } else {
        G_LogLine("say: %s: %s\n", sender.playerName, line.text);
    }
    if (dedicated.integer) G_ConsolePrintf("%s%s\n", line.prefix, line.text);
    for (const GameClient& recipient : G_ConnectedClients()) G_DeliverChat(line, recipient);
}

// The slot is checked before it indexes either array. The wide type takes an int as well as an
// unsigned 32-bit number without changing its value.
const GameClient* ClientAt(int64_t slot) {
    return G_IsClientSlot(slot) && gameEntities[slot].inUse ? &gameClients[slot] : nullptr;
}

const GameClient* TargetArgument() {
    return G_SysCmdArgTotal() < 2 ? nullptr : ClientAt(B_TextToInt(G_SysCmdArgAt(1)));
}

EngineText DefusedArguments(int start) {
    EngineText message;
    // A copy is needed because the next call of G_ConcatArgs overwrites its buffer.
    B_strncpyz(message.text, G_ConcatArgs(start));
    G_DefuseChatText(message.text);
    return message;
}

// Voice chat names a recorded phrase. Only bots act on it: they take it as an order or a reply.

enum VoiceLine : int { kSpoken, kVoiceOnly };

constexpr size_t kMaxVoiceChatName = 64;
/// The server command that carries a voice chat to a bot, by chat mode.
constexpr const char* kVoiceCommands[] = {"vchat", "vtchat", "vtell"};

/// The phrase's name: the first word of the argument, so that it cannot add fields or commands of its own.
EngineText VoiceChatName(int argument) {
    const EngineText word = G_SysCmdArgAt(argument);
    std::string_view rest = word;
    EngineText name;
    B_strncpyz(std::span(name.text, kMaxVoiceChatName), B_TakeUntil(rest, ' '));
    G_DefuseChatText(name.text);
    return name;
}

void SendVoice(const GameClient& sender, const GameClient& bot, ChatMode mode, VoiceLine line, const char* name) {
    G_SendCommand(bot.Number(), "%s %d %d %d %s", kVoiceCommands[mode], line, sender.Number(), kChatColors[mode], name);
}

void SendVoiceToBots(const GameClient& sender, ChatMode mode, VoiceLine line) {
    const EngineText name = VoiceChatName(1);
    if (name.empty()) return;
    for (const GameClient& bot : G_ConnectedClients()) {
        // A bot is not sent its own phrase here, unlike in TellVoice.
        if (!bot.IsBot() || &bot == &sender) continue;
        if (mode == kChatTeam && !G_EntitiesOnSameTeam(sender.Entity(), bot.Entity())) continue;
        SendVoice(sender, bot, mode, line, name.text);
    }
}

void TellVoice(const GameClient& sender, VoiceLine line) {
    const GameClient* target = TargetArgument();
    if (!target) return;
    // Logged for any valid target, before it is known to be a bot. The log gets all the words, the
    // bot only the first.
    G_LogLine("vtell: %s to %s: %s\n", sender.playerName, target->playerName, DefusedArguments(2).text);
    const EngineText name = VoiceChatName(2);
    // A bot that leads its team gives itself its own order this way too.
    if (target->IsConnected() && target->IsBot() && !name.empty())
        SendVoice(sender, *target, kChatPrivate, line, name.text);
}

}  // namespace

void G_DefuseChatText(char* text) {
    for (const char dangerous : {'"', '\r', '\n'}) B_ReplaceChar(dangerous, ' ', text);
}

void G_ExpandChatTokens(const GameClient& client, std::string_view text, std::span<char> out) {
    out[0] = '\0';
    for (size_t i = 0; i < text.size(); ++i) {
        // Bounds the characters read, while a failed append below stops the text when the output
        // is full. Tokens can make the output longer than the input: with 75 health, "#h#h#h"
        // becomes "757575".
        if (i >= kMaxChatText - 1) return G_ConsolePrintf("Chat token output buffer overflow...\n");
        const bool isToken = text[i] == kTokenMark;
        // Steps from the mark to the token's letter. A mark at the very end has none and is
        // dropped.
        if (isToken && ++i == text.size()) return;
        if (!(isToken ? B_AppendFormat(out, "%s", TokenText(client.ps, text[i])) : B_AppendFormat(out, "%c", text[i])))
            return;
    }
}

void G_SayCommand(GameEntity& player) {
    if (G_SysCmdArgTotal() > 1) G_Say(*player.client, nullptr, kChatAll, G_ConcatArgs(1));
}

void G_SayTeamCommand(GameEntity& player) {
    if (G_SysCmdArgTotal() > 1) G_Say(*player.client, nullptr, kChatTeam, G_ConcatArgs(1));
}

void G_TellCommand(GameEntity& player) {
    GameClient& sender = *player.client;
    const GameClient* target = TargetArgument();
    if (!target) return;
    const EngineText message = DefusedArguments(2);
    G_LogLine("tell: %s to %s: %s\n", sender.playerName, target->playerName, message.text);
    G_Say(sender, target, kChatPrivate, message);
    // Shows the sender the line as well. Somebody who writes to themselves has already got it, and
    // bots need no copy.
    if (target != &sender && !sender.IsBot()) G_Say(sender, &sender, kChatPrivate, message);
}

void G_TeamOrderCommand(GameEntity& player) {
    const int slot = B_TextToInt(G_SysCmdArgAt(1));
    const int order = B_TextToInt(G_SysCmdArgAt(2));
    if (!IsClientNumber(slot) || !B_InRange(order, std::size(kTeamOrders))) return;
    // An empty slot is passed over, and the player still sees the order below.
    if (const GameClient* target = ClientAt(slot)) G_Say(*player.client, target, kChatPrivate, kTeamOrders[order]);
    G_Say(*player.client, player.client, kChatPrivate, kTeamOrders[order]);
}

void G_VoiceSayCommand(GameEntity& player) { SendVoiceToBots(*player.client, kChatAll, kSpoken); }
void G_VoiceSayTeamCommand(GameEntity& player) { SendVoiceToBots(*player.client, kChatTeam, kSpoken); }
void G_VoiceOnlySayCommand(GameEntity& player) { SendVoiceToBots(*player.client, kChatAll, kVoiceOnly); }
void G_VoiceOnlySayTeamCommand(GameEntity& player) { SendVoiceToBots(*player.client, kChatTeam, kVoiceOnly); }

void G_VoiceTellCommand(GameEntity& player) { TellVoice(*player.client, kSpoken); }
void G_VoiceOnlyTellCommand(GameEntity& player) { TellVoice(*player.client, kVoiceOnly); }

void G_VoiceTauntCommand(GameEntity& player) {
    int& lastVictim = player.client->lastKilledClient;
    // Sends nothing and only clears who the taunt was about, one at a time. If the player's enemy
    // last killed this player, the enemy is forgotten; otherwise the player's own last victim is,
    // unless that was the player.
    if (player.enemy && player.enemy->client && player.enemy->client->lastKilledClient == player.Number()) {
        player.enemy = nullptr;
    } else if (lastVictim != player.Number()) {
        lastVictim = -1;
    }
}

void G_BotSayCommand(GameEntity& player) {
    // The four are the command, the slot, the seconds and at least one word of text.
    if (!player.IsBot() || G_SysCmdArgTotal() < 4) return;
    // A text that is no number becomes kMaxClients, which is past the last slot, so ClientAt gives
    // null.
    const GameClient* target = ClientAt(B_ParseUnsignedDecimal(G_SysCmdArgAt(1)).value_or(kMaxClients));
    const std::optional<int32_t> seconds = B_ParseSignedDecimal(G_SysCmdArgAt(2));
    if (!target || !seconds || *seconds < 0) return;
    char text[kMaxChatText];
    B_strncpyz(text, DefusedArguments(3));
    G_LogLine("botSay: %s for %i seconds to client %i\n", text, *seconds, target->Number());
    G_SendCommand(target->Number(), "bchat \"%s^7^2%s\" %i", player.client->playerName, text, *seconds);
}

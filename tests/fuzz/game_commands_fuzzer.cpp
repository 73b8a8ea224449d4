// What clients and operators' files can put to a running match. The first byte chooses the game type. Each line
// after it begins with a letter for what it is and a digit for the client that it comes from; an 'm' line holds the
// client's buttons, weapon, view and moves.

#include "base/text/text.h"
#include "game/server/bots/bots.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/think.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/client_commands.h"
#include "game/server/commands/ip_filters.h"
#include "game/server/level/lifecycle.h"
#include "game/server/module/extensions.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

constexpr int kPlayers = 4;
constexpr int kFrameMsec = 200;
// Holds free and team spawn points alike, because the first input byte may choose either sort of
// game type.
constexpr char kArena[] = R"({ "classname" "worldspawn" }
{ "classname" "info_player_deathmatch" "origin" "0 0 0" }
{ "classname" "info_player_deathmatch" "origin" "500 0 0" }
{ "classname" "team_CTF_redspawn" "origin" "0 500 0" }
{ "classname" "team_CTF_bluespawn" "origin" "500 500 0" })";

// The userinfo is stored before the connect call, so that the game finds it there. A non-null
// result from ClientConnect is a refusal, and such a client never begins.
void Join(FakeEngine& engine, int clientNum, std::string userinfo) {
    engine.userinfos[clientNum] = std::move(userinfo);
    if (!ClientConnect(clientNum, true, false)) ClientBegin(clientNum);
}

// Replaces the whole argument list, so nothing is left over from the line before. An empty text
// still runs, as a command with no arguments.
void RunCommand(FakeEngine& engine, int clientNum, std::string_view text) {
    engine.arguments.clear();
    while (!text.empty()) engine.arguments.emplace_back(B_TakeUntil(text, ' '));
    G_ClientCommand(clientNum);
}

// A client that is not connected joins with the text instead, so a 'u' line after a 'd' line
// brings the client back.
void ChangeUserinfo(FakeEngine& engine, int clientNum, std::string_view text) {
    if (!gameClients[clientNum].IsConnected()) return Join(engine, clientNum, std::string(text));
    engine.userinfos[clientNum] = text;
    ClientUserinfoChanged(clientNum);
}

// The level advances first, and each connected client's held usercmd is then stamped with the
// level time, so that it does not keep the time of an earlier frame.
void RunFrame(FakeEngine& engine) {
    G_GameFrame(level.levelTime + kFrameMsec);
    for (const GameClient& client : G_ConnectedClients()) {
        engine.usercmds[client.Number()].serverTime = level.levelTime;
        G_ClientThink(client.Number());
    }
}

/// Holds the buttons, weapon, view and moves, written as pairs of hex digits, until the next such line.
void ChangeUsercmd(FakeEngine& engine, int clientNum, std::string_view hex) {
    // Joins digits 2i and 2i + 1, the high one first. Digits past the end and characters that are
    // not hex count as 0, so every text yields a usercmd: "7f" gives 127, and a lone "a" gives
    // 160.
    const auto byteAt = [&](size_t i) {
        const auto digit = [&](size_t at) {
            const char c = at < hex.size() ? hex[at] : '0';
            // Setting bit 0x20 folds capitals to lower case, so 'B' and 'b' both give 11.
            return c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 0;
        };
        return static_cast<uint8_t>(digit(2 * i) << 4 | digit(2 * i + 1));
    };
    usercmd& command = engine.usercmds[clientNum];
    // The low byte comes first: "0100" sets the value 1 and "0001" sets 256.
    command.buttons = byteAt(0) | byteAt(1) << 8;
    command.weapon = byteAt(2);
    // Each byte fills the upper half of a 16-bit angle, so 40 becomes 0x4000.
    for (int axis = 0; axis < 3; ++axis) command.angles[axis] = byteAt(3 + axis) << 8;
    // The signed cast makes half of the byte values negative moves: 7f is 127, and 81 is -127.
    command.forwardmove = static_cast<int8_t>(byteAt(6));
    command.rightmove = static_cast<int8_t>(byteAt(7));
    command.upmove = static_cast<int8_t>(byteAt(8));
}

// A frame follows every line of two or more characters, even one with an unknown letter, so such
// lines let time pass.
void RunLine(FakeEngine& engine, std::string_view line) {
    if (line.size() < 2) return;
    // The cast keeps the remainder from being negative for bytes above 127. Digits 0 to 3 name
    // themselves, as '0' is 48, and '5' wraps to client 1.
    const int clientNum = static_cast<unsigned char>(line[1]) % kPlayers;
    const std::string_view text = line.substr(2);
    switch (line[0]) {
        case 'c': RunCommand(engine, clientNum, text); break;
        case 'u': ChangeUserinfo(engine, clientNum, text); break;
        case 'd': ClientDisconnect(clientNum); break;
        case 'm': ChangeUsercmd(engine, clientNum, text); break;
        case 'i':
            G_AddIPFilter(text);
            G_RemoveIPFilter(text);
            break;
    }
    RunFrame(engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Skipping the first byte relies on the size check above; an input of one byte leaves an empty
    // script.
    std::string_view script(reinterpret_cast<const char*>(data) + 1, size - 1);
    FakeEngine engine;
    // A disconnect that the game asks for happens at once, within the call that asked.
    engine.imports.DisconnectClient = [](int clientNum, const char*) { ClientDisconnect(clientNum); };
    engine.Set("g_gametype", std::to_string(data[0] % kGameTypeCount));
    engine.Set("sv_cheats", "1");
    engine.files["access.txt"] = engine.files["scripts/arenas.txt"] = script;
    engine.SetEntityText(kArena);
    try {
        G_ForgetExtensions();
        G_ExtensionProbe();
        G_InitializeGame(FakeEngine::kStartTime, 1, false);
        G_LoadDefinitionLists();
        // The first is the host, who may use every command.
        for (int i = 0; i < kPlayers; ++i) Join(engine, i, i == 0 ? "\\name\\Host\\ip\\localhost" : "\\name\\Guest");
        while (!script.empty()) RunLine(engine, B_TakeUntil(script, '\n'));
    } catch (const GameError&) {
    }
    // Outside the try block, so the list is saved even when a GameError cut the script short.
    G_SaveAccessList();
    return 0;
}

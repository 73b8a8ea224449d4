// Headless clients for the system tests and the benchmarks.
//
//   net_client <address> [option=value]...
//   net_client <demo file> demo=1
//
// Options: protocol, clients, userinfo, loss and duplicate (per cent, both ways), interval (ms between packets),
// fight (1: join, run and shoot), download (a pak to fetch first), pure (1: an honest report, 2: a false one),
// account and ticket (for Steam), challenge (offered in place of the server's).
// What happens to the first client is printed. Lines on standard input steer it:
//   cmd <text> | move <forward> <right> <up> <buttons> <yaw> | state | cs <index> | frequencies | quit

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "base/bytes/byte_writer.h"
#include "base/bytes/hash.h"
#include "base/math/angles.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/pure.h"
#include "engine/common/net/huffman.h"
#include "engine/platform/sockets/sockets.h"
#include "engine/platform/system.h"
#include "tests/support/core/test_core.h"
#include "tests/support/net_client/connection.h"

namespace {

// One simulated client: its protocol state, the socket that carries its packets, and its own
// schedule. PlayDemo fills in the connection alone, so its player has no opened socket and reports
// 0 bytes.
struct Player {
    std::unique_ptr<TestConnection> connection;
    SocketHandle socket;
    // The time in Sys_ElapsedMilliseconds terms from which Play gives this client its next turn.
    int nextPacket;
    int64_t bytesReceived = 0;
};

std::map<std::string, std::string> options = {{"protocol", "91"}, {"clients", "1"}, {"interval", "8"}};
std::vector<Player> players;
net_address_t serverAddress;
// The fixed seed makes the sequence of draws the same in each run. Packet loss, duplication and
// the moves of Fight all draw from it, so one more draw anywhere shifts the ones that follow.
std::mt19937 chance(1);

// Guards inputLines, which ReadInput fills on its own thread and Play empties on the main one.
std::mutex inputMutex;
std::vector<std::string> inputLines;

// Parses the text anew at each call, so a change to the map takes effect at once. An option that
// was not given is read as empty text.
int Option(const char* name) { return B_TextToInt(options[name]); }

/// How many copies of a packet the network delivers.
int Copies() {
    // Each call draws a number from 0 to 99. Loss is drawn first, and duplication only for a
    // packet that survives: with loss=10 and duplicate=10, about 10 per cent vanish, 9 per cent
    // arrive twice and 81 per cent once.
    const auto happens = [](const char* option) { return static_cast<int>(chance() % 100) < Option(option); };
    return happens("loss") ? 0 : happens("duplicate") ? 2 : 1;
}

// All clients share one loopback, so it is emptied right after this client has written to it.
// Packets left there would go out through the socket of the next client, and the server would take
// them for that one's.
void Send(Player& player, int now) {
    player.connection->SendPacket(now);
    uint8_t buffer[kReceiveBufferBytes];
    msg_t packet;
    MSG_Init(packet, buffer);
    for (net_address_t from; NET_TakeLoopbackPacket(kServerSide, from, packet);) {
        for (int copy = Copies(); copy > 0; --copy) Sys_SendDatagram(player.socket, MSG_Bytes(packet), serverAddress);
    }
}

void Receive(Player& player, int now) {
    uint8_t datagram[kMaxPacketBytes];
    net_address_t from;
    for (int size; (size = Sys_ReceiveDatagram(player.socket, datagram, from)) >= 0;) {
        // Counted before the simulated loss, so the total has dropped datagrams in it and counts a
        // duplicated one once.
        player.bytesReceived += size;
        for (int copy = Copies(); copy > 0; --copy) {
            // Each copy is parsed from a fresh buffer, since ReceivePacket takes the message by a
            // reference through which it may change it.
            uint8_t buffer[kReceiveBufferBytes];
            std::copy_n(datagram, size, buffer);
            msg_t packet = {buffer, sizeof(buffer), size};
            player.connection->ReceivePacket(packet, now);
        }
    }
}

/// Turns toward the nearest player in sight, and keeps running, jumping and firing.
void Fight(TestConnection& connection) {
    const playerState& own = connection.Newest().player;
    // With nobody to aim at, the view turns by one degree from where the last snapshot had it, so
    // the client looks around until a player shows up.
    Vec3 aim = own.viewangles + Vec3{0, 1, 0};
    float nearest = __FLT_MAX__;
    for (const entityState& entity : connection.Newest().entities) {
        const Vec3 way = entity.pos.trBase - own.origin;
        // Only entities in the newest snapshot are considered, so "in sight" means that the server
        // has sent them. Corpses are passed over, and of two players at the same distance the
        // first one wins.
        if (entity.eType != ET_PLAYER || (entity.eFlags & kEntityDead) || Length(way) >= nearest) continue;
        nearest = Length(way);
        aim = B_VecToAngles(way);
    }
    usercmd& input = connection.input;
    // The server adds delta_angles to the angles of a command, so they are subtracted here for the
    // sum to be the wanted view.
    for (const int axis : {kPitch, kYaw}) input.angles[axis] = B_AngleToUnits(aim[axis]) - own.delta_angles[axis];
    // Aim is renewed at each call, but the moves below change only once in 40 calls on average,
    // about every 320 ms at the default interval. Otherwise the client would jitter on the spot.
    if (chance() % 40 != 0) return;

    input.forwardmove = chance() % 5 ? kFullMove : -kFullMove;
    // The draw becomes signed before 1 is taken from it, which gives -1, 0 or 1; in unsigned
    // arithmetic 0 - 1 would wrap.
    input.rightmove = static_cast<int8_t>((static_cast<int>(chance() % 3) - 1) * kFullMove);
    input.upmove = chance() % 4 ? 0 : kFullMove;
    input.buttons = chance() % 4 ? kButtonAttack : 0;
    const auto weapon = static_cast<uint8_t>(chance() % kWeaponSlots);
    // The stat has one bit for each weapon owned. With 6 (binary 110), a draw of 2 selects weapon
    // 2, while a draw of 3 finds no bit and keeps the current weapon.
    input.weapon = own.stats[kStatWeapons] >> weapon & 1 ? weapon : static_cast<uint8_t>(own.weapon);
}

void React(TestConnection& connection, const std::string& event) {
    if (event.starts_with("gamestate") && !options["download"].empty()) {
        // Taking the name out of the options makes the download happen once: the next game state
        // falls through to the pure report. The options belong to all clients, so the first to get
        // a game state is the one that downloads.
        connection.RequestDownload(std::exchange(options["download"], ""));
    } else if (event.starts_with("gamestate") && Option("pure")) {
        // The file system must restart with the server's feed before the report is built from it.
        // Any value of the option but 1 adds one to the feed, which makes the report a false one.
        FS_Reinitialize(connection.checksumFeed + (Option("pure") == 1 ? 0 : 1));
        connection.AddCommand(
            B_FormatTemp("cp %d 0 %s", connection.serverId, FS_BuildPureReport(kMaxReliableCommandChars / 2)));
    } else if (event == "downloaded") {
        std::cout << "file " << connection.download.size() << " crc " << B_Crc32(AsBytes(connection.download))
                  << std::endl;
        connection.AddCommand("donedl");
    } else if (event == "active" && Option("fight")) {
        connection.AddCommand("team free");
    }
}

void PrintState(const Player& player) {
    const TestConnection& connection = *player.connection;
    const TestConnection::Snapshot& snapshot = connection.Newest();
    const Vec3 origin = snapshot.player.origin;
    std::cout
        << B_FormatTemp(
               R"(state {"time": %d, "command_time": %d, "flags": %d, "origin": [%f, %f, %f], "deltas": %d, "wholes": %d)",
               snapshot.serverTime, snapshot.player.commandTime, snapshot.flags, origin.x, origin.y, origin.z,
               connection.deltaSnapshots, connection.wholeSnapshots)
        << R"(, "bytes": )" << player.bytesReceived << R"(, "entities": [)";
    // The first entity is known by its address, and each later one is preceded by a comma, so the
    // list stays valid JSON when it is empty too.
    for (const entityState& entity : snapshot.entities)
        std::cout << (&entity == snapshot.entities.data() ? "" : ", ") << entity.number;
    std::cout << "]}" << std::endl;
}

/// False for "quit".
bool Obey(const std::string& line) {
    TestConnection& connection = *players.front().connection;
    const std::string word = line.substr(0, line.find(' '));
    // The minimum keeps a line without arguments valid: for "state", word.size() + 1 is 6 but the
    // line has 5 characters, and substr(6) would throw.
    const std::string rest = line.substr(std::min(word.size() + 1, line.size()));
    if (word == "cmd") connection.AddCommand(rest);
    if (word == "state") PrintState(players.front());
    // An index outside the array makes at() throw, which ends the program through the handler in
    // main.
    if (word == "cs") std::cout << "configstring " << connection.configstrings.at(B_TextToInt(rest)) << std::endl;
    if (usercmd& input = connection.input; word == "move") {
        // The values stay in force until the next "move" line, though Fight overwrites them when
        // it is on. The yaw is in the units of a command, not in degrees.
        B_ScanNumbers(rest, input.forwardmove, input.rightmove, input.upmove, input.buttons, input.angles[kYaw]);
    }
    if (word == "frequencies") {
        std::cout << "frequencies";
        for (const uint32_t count : decodedByteCounts) std::cout << ' ' << count;
        std::cout << std::endl;
    }
    return word != "quit";
}

void ReadInput() {
    for (std::string line; line != "quit";) {
        // The end of the input counts as "quit", so the program stops when whoever steers it
        // closes the pipe. The lock is taken only after the read, as a wait for input would
        // otherwise hold up Play.
        if (!std::getline(std::cin, line)) line = "quit";
        const std::lock_guard lock(inputMutex);
        inputLines.push_back(line);
    }
}

void Play() {
    for (int index = 0; index < Option("clients"); ++index) {
        const std::string userinfo = "\\name\\tester" + std::to_string(index) + "\\handicap\\100" + options["userinfo"];
        // The first turns are spread over the interval: with 8 ms, clients 0 to 7 start at 0 to 7
        // ms and client 8 at 0 again. The interval is a divisor here, so it must not be zero.
        players.push_back({std::make_unique<TestConnection>(Option("protocol"), userinfo, index),
                           Sys_OpenUdpSocket({serverAddress.type}), index % Option("interval")});
    }
    if (const std::optional<int32_t> challenge = B_ParseSignedDecimal(options["challenge"])) {
        players.front().connection->claimedChallenge = challenge;
    }
    if (const std::optional<uint64_t> account = B_ParseUInt64(options["account"])) {
        ByteWriter credentials;
        credentials.U64(*account);
        credentials.Text(options["ticket"]);
        players.front().connection->credentials = AsText(credentials.Data());
    }
    for (;; Sys_Sleep(1)) {
        const int now = Sys_ElapsedMilliseconds();
        for (Player& player : players) {
            if (now < player.nextPacket) continue;
            // A small delay does not shift the schedule: due at 100 and served at 103, the next
            // turn is at 108. After a long one, served at 150, it is due at 150, so missed turns
            // are skipped and not sent in a burst.
            player.nextPacket = std::max(player.nextPacket + Option("interval"), now);
            // Receiving comes first, so commands that React queues and the aim that Fight takes
            // from the new snapshot go out in this same turn.
            Receive(player, now);
            for (const std::string& event : std::exchange(player.connection->events, {})) {
                if (&player == players.data()) std::cout << event << std::endl;
                React(*player.connection, event);
            }
            if (Option("fight")) Fight(*player.connection);
            Send(player, now);
        }
        // Held until the waiting lines are obeyed, and released before the loop sleeps. Lines that
        // follow "quit" are dropped.
        const std::lock_guard lock(inputMutex);
        for (const std::string& line : std::exchange(inputLines, {})) {
            if (!Obey(line)) return;
        }
    }
}

// A demo is a row of records: message number, size, then that many bytes, with a size of -1 as the
// end. Messages go straight to ReadMessage, and events are printed only after the last, so a
// message that throws leaves just the failure line.
void PlayDemo(const char* path) {
    std::string file = (std::ostringstream() << std::ifstream(path, std::ios::binary).rdbuf()).str();
    const Player player = {std::make_unique<TestConnection>(kProtocolRetail, "", 0)};
    for (ByteReader reader(AsBytes(file));;) {
        const int32_t number = reader.I32();
        const int32_t size = reader.I32();
        if (size == -1) break;
        // The message points into the file's own text, which must therefore outlive the loop. Ok
        // is asked after the skip and before the message is read, so a truncated file throws
        // first.
        msg_t msg = {reinterpret_cast<uint8_t*>(file.data()) + reader.Position(), size, size};
        reader.Skip(size);
        if (!reader.Ok()) throw std::runtime_error("the demo has no end");
        player.connection->ReadMessage(msg, number);
    }
    for (const std::string& event : player.connection->events) std::cout << event << std::endl;
    PrintState(player);
}

}  // namespace

int main(int count, char** arguments) {
    for (int index = 2; index < count; ++index) {
        const std::string argument = arguments[index];
        // Both searches find the first '=', so a value may contain others: "userinfo=a=b" stores
        // "a=b". Later arguments replace earlier ones and the defaults.
        options[argument.substr(0, argument.find('='))] = argument.substr(argument.find('=') + 1);
    }
    const TestCore core;
    try {
        if (count > 1 && Option("demo")) {
            PlayDemo(arguments[1]);
        } else if (count > 1 && NET_ParseAddress(arguments[1], serverAddress)) {
            // Detached because the thread may be blocked on standard input when Play ends with an
            // error, and joining it would then wait for a line that may never come.
            std::thread(ReadInput).detach();
            Play();
        } else {
            throw std::runtime_error("usage: net_client <address> [option=value]...");
        }
    } catch (const std::exception& error) {
        std::cout << "failure: " << error.what() << std::endl;
        return 1;
    }
}

#include "engine/common/net/net.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/time_units.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/huffman.h"
#include "engine/common/net/outbox.h"
#include "engine/common/net/packet_queue.h"
#include "engine/common/print.h"
#include "engine/platform/sockets/sockets.h"
#include "engine/platform/system.h"

namespace {

constexpr int kPortsTried = 10;
constexpr size_t kLoopbackPackets = 128;
constexpr size_t kDelayedPackets = 4096;
/// Under a flood the frame must still run.
constexpr int kMaxPacketsPerWait = 512;

constexpr net_address_t kBroadcastAddress = {kAddressIPv4, {255, 255, 255, 255}};
/// The link-local group that servers listen to; it ends in the game's name.
constexpr net_address_t kServerGroup = {kAddressIPv6, {0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'Z', 'a', 'r', 'n'}};

enum Family { kIPv4, kIPv6, kFamilyCount };

struct Side {
    PacketQueue loopback{kLoopbackPackets};  ///< What it has yet to receive.
    PacketQueue delayed{kDelayedPackets};    ///< What it has yet to send.
    CvarRecord* delay = nullptr;
};

Side sides[2];
SocketHandle sockets[kFamilyCount] = {kNoSocket, kNoSocket};
/// The server answers every client in a frame; its datagrams leave on their own thread. The client sends a packet
/// at a time, which goes at once.
DatagramOutbox serverOutbox;
PacketHandler packetHandler;

/// The waits report a readable handle by its place: the sockets by family, then the system console.
constexpr uint32_t kSocketBits = (1u << kFamilyCount) - 1;
constexpr uint32_t kConsoleBit = 1u << kFamilyCount;
/// What the waits have seen of typed input since the console was last asked. Once it has some, it is watched no more
/// until it is read, or the rest of the frame's wait would end at once.
ConsoleWait consoleWait = ConsoleWait::kUnwatched;

constexpr CvarSpec kSocketCvars[] = {
    {nullptr, "net_enabled", "3", kCvarArchiveIfChanged | kCvarLatched, "The sum of 1 for IPv4 and 2 for IPv6.",
     IntegerRange("0", "3")},
    {nullptr, "net_ip", "", kCvarLatched, "The IPv4 address to listen on; empty for all."},
    {nullptr, "net_ip6", "", kCvarLatched, "The IPv6 address to listen on; empty to do as net_ip does."},
    {nullptr, "net_port", "27960", kCvarLatched, "The UDP port. When it is taken, the next ones are tried.",
     IntegerRange("1", "65535")},
};

constexpr CvarSpec kDelayCvars[] = {
    {&sides[kClientSide].delay, "cl_packetdelay", "0", kCvarCheat, "Holds the client's packets back, in ms.",
     IntegerRange("0", "2000")},
    {&sides[kServerSide].delay, "sv_packetdelay", "0", kCvarCheat, "Holds the server's packets back, in ms.",
     IntegerRange("0", "2000")},
};

/// The address that the cvars give for a family; of the type kAddressNone when it is not to be used.
net_address_t ListeningAddress(Family family) {
    const AddressType type = family == kIPv4 ? kAddressIPv4 : kAddressIPv6;
    if (!(Cvar_IntOf("net_enabled") & (family == kIPv4 ? kNetIPv4 : kNetIPv6))) return {};

    const char* host = Cvar_TextOf(family == kIPv4 ? "net_ip" : "net_ip6");
    if (family == kIPv6 && !*host) {
        // An operator who has narrowed IPv4 down does not expect to be open to all on IPv6.
        const std::string_view ipv4 = Cvar_TextOf("net_ip");
        if (ipv4 == "localhost" || ipv4.starts_with("127.")) {
            host = "::1";
        } else if (!ipv4.empty() && ipv4 != "0.0.0.0") {
            return {};
        }
    }

    net_address_t address = {type};
    if (!*host || Sys_ResolveHost(host, type, address)) return address;
    Com_ConsolePrintf("^3WARNING: cannot resolve the listening address %s\n", host);
    return {};
}

/// The first family to open chooses the port, and the second takes the same or none.
void OpenSocket(Family family, bool& portChosen) {
    net_address_t address = ListeningAddress(family);
    if (address.type == kAddressNone) return;

    const int firstPort = Cvar_IntOf("net_port");
    const int lastPort = std::min<int>(portChosen ? firstPort : firstPort + kPortsTried - 1, UINT16_MAX);
    for (int port = firstPort; port <= lastPort; ++port) {
        NET_SetPort(address, static_cast<uint16_t>(port));
        sockets[family] = Sys_OpenUdpSocket(address);
        if (sockets[family] == kNoSocket) continue;

        portChosen = true;
        Cvar_StoreInt("net_port", port);
        if (family == kIPv6) Sys_JoinMulticastGroup(sockets[family], kServerGroup);
        Com_ConsolePrintf("Listening on %s\n", NET_AddressTextWithPort(address));
        return;
    }
    const char* reason = Sys_SocketError();
    if (lastPort == firstPort) {
        Com_ConsolePrintf("^3WARNING: cannot listen on %s: %s\n", NET_AddressTextWithPort(address), reason);
    } else {
        Com_ConsolePrintf("^3WARNING: cannot listen on %s at any port from %d to %d: %s\n", NET_AddressText(address),
                          firstPort, lastPort, reason);
    }
}

void PrintSendFailure(const net_address_t& to, const char* reason) {
    Com_DeveloperPrintf("NET_SendPacket: %s: %s\n", NET_AddressTextWithPort(to), reason);
}

void PrintOutboxFailures() {
    for (const DatagramOutbox::Failure& failure : serverOutbox.TakeFailures()) {
        PrintSendFailure(failure.to, failure.reason.c_str());
    }
}

void CloseSockets() {
    serverOutbox.Drain();
    PrintOutboxFailures();
    for (SocketHandle& socket : sockets) {
        if (socket != kNoSocket) Sys_CloseSocket(socket);
        socket = kNoSocket;
    }
}

void ReopenSockets() {
    CloseSockets();
    Cvar_RegisterAll(kSocketCvars);
    bool portChosen = false;
    OpenSocket(kIPv4, portChosen);
    OpenSocket(kIPv6, portChosen);
}

void PrintByteFrequencies() {
    constexpr size_t kPerLine = 16;
    for (size_t byte = 0; byte < decodedByteCounts.size(); ++byte) {
        Com_ConsolePrintf("%u,%c", decodedByteCounts[byte], (byte + 1) % kPerLine ? ' ' : '\n');
    }
}

constexpr CommandSpec kCommands[] = {{"net_restart", ReopenSockets}, {"net_byteFrequencies", PrintByteFrequencies}};

void SendDatagram(NetSide sender, Family family, ByteSpan packet, net_address_t to, uint16_t port) {
    to.port = port;
    if (sockets[family] == kNoSocket) return;
    if (sender == kServerSide) return serverOutbox.Push(sockets[family], packet, to);
    if (!Sys_SendDatagram(sockets[family], packet, to)) PrintSendFailure(to, Sys_SocketError());
}

void SendNow(NetSide sender, ByteSpan packet, const net_address_t& to) {
    switch (to.type) {
        case kAddressLoopback:
            return sides[sender == kClientSide ? kServerSide : kClientSide].loopback.Push(packet, to);
        case kAddressIPv4: return SendDatagram(sender, kIPv4, packet, to, to.port);
        case kAddressIPv6: return SendDatagram(sender, kIPv6, packet, to, to.port);
        case kAddressBroadcast: return SendDatagram(sender, kIPv4, packet, kBroadcastAddress, to.port);
        case kAddressMulticast6: return SendDatagram(sender, kIPv6, packet, kServerGroup, to.port);
        default: return;
    }
}

/// The handler may close the socket, so it is looked up anew for each packet.
void DeliverWaitingPackets(Family family) {
    uint8_t buffer[kReceiveBufferBytes];
    for (int count = 0; count < kMaxPacketsPerWait && sockets[family] != kNoSocket; ++count) {
        net_address_t from;
        msg_t msg;
        MSG_Init(msg, buffer);
        msg.size = Sys_ReceiveDatagram(sockets[family], buffer, from);
        if (msg.size < 0) return;
        if (msg.size < msg.capacity) packetHandler(from, msg);
    }
}

SocketHandle WatchedConsole() {
    return consoleWait == ConsoleWait::kInput ? kNoSocket : static_cast<SocketHandle>(Sys_ConsoleWaitDescriptor());
}

/// A wait that could not watch the console leaves it to be asked.
void NoteConsoleWait(SocketHandle console, std::optional<uint32_t> ready) {
    if (consoleWait == ConsoleWait::kInput) return;
    if (console == kNoSocket || !ready) {
        consoleWait = ConsoleWait::kUnwatched;
    } else {
        consoleWait = *ready & kConsoleBit ? ConsoleWait::kInput : ConsoleWait::kQuiet;
    }
}

}  // namespace

void NET_Init() {
    uint8_t random[2];
    Com_RandomBytes(random);
    Cvar_Get("net_qport", B_FormatTemp("%d", ByteReader(random).U16()), kCvarWriteProtected);
    Cvar_RegisterAll(kSocketCvars);
    Cvar_RegisterAll(kDelayCvars);
    Cmd_AddCommands(kCommands);
}

void NET_OpenSockets(PacketHandler handler) {
    packetHandler = handler;
    ReopenSockets();
}

void NET_Shutdown() {
    CloseSockets();
    serverOutbox.Stop();
    for (Side& side : sides) side = {};
}

bool NET_WaitForPackets(int microseconds) {
    NET_FlushSends();
    microseconds = std::max(microseconds, 0);
    if (sockets[kIPv4] == kNoSocket && sockets[kIPv6] == kNoSocket) {
        NoteConsoleWait(kNoSocket, std::nullopt);
        Sys_Sleep(microseconds / kMicrosecondsPerMsec);
        return true;
    }
    const SocketHandle console = WatchedConsole();
    const SocketHandle watched[] = {sockets[kIPv4], sockets[kIPv6], console};
    const std::optional<uint32_t> ready = Sys_WaitForDatagrams(watched, microseconds);
    NoteConsoleWait(console, ready);
    if (!ready || !*ready) return true;
    if (*ready & kSocketBits) {
        DeliverWaitingPackets(kIPv4);
        DeliverWaitingPackets(kIPv6);
        // Answers to what arrived leave before the next wait ends.
        serverOutbox.Flush();
    }
    return false;
}

ConsoleWait NET_TakeConsoleWait() { return std::exchange(consoleWait, ConsoleWait::kUnwatched); }

bool NET_TakeLoopbackPacket(NetSide receiver, net_address_t& from, msg_t& msg) {
    PacketQueue& queue = sides[receiver].loopback;
    const PacketQueue::Packet* packet = queue.Oldest();
    if (!packet) return false;

    from = {kAddressLoopback};
    MSG_Init(msg, msg.data, msg.capacity);
    msg.size = std::min(static_cast<int>(packet->bytes.size()), msg.capacity);
    std::copy_n(packet->bytes.data(), msg.size, msg.data);
    queue.Pop();
    return true;
}

void NET_SendPacket(NetSide sender, ByteSpan packet, const net_address_t& to) {
    Side& side = sides[sender];
    if (side.delay && side.delay->integer > 0) {
        side.delayed.Push(packet, to, B_WrappingAdd(Sys_ElapsedMilliseconds(), side.delay->integer));
    } else {
        SendNow(sender, packet, to);
    }
}

void NET_FlushSends() {
    serverOutbox.Flush();
    PrintOutboxFailures();
}

void NET_SendDuePackets(int aheadMsec) {
    for (const NetSide sender : {kClientSide, kServerSide}) {
        PacketQueue& queue = sides[sender].delayed;
        for (; queue.Oldest(); queue.Pop()) {
            const PacketQueue::Packet& packet = *queue.Oldest();
            if (B_WrappingSub(packet.dueTime, Sys_ElapsedMilliseconds()) > aheadMsec) break;
            SendNow(sender, packet.bytes, packet.to);
        }
    }
}

void NET_PrintLocalAddresses() {
    for (const net_address_t& address : Sys_LocalAddresses()) {
        Com_ConsolePrintf("%s: %s\n", address.type == kAddressIPv4 ? "IP" : "IP6", NET_AddressText(address));
    }
}

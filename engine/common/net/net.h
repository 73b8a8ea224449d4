#pragma once

#include <cstdint>

#include "base/compiler.h"
#include "engine/common/net/address.h"
#include "engine/common/net/message.h"

enum class ConsoleWait;

// The process's sockets, which its client and its server share, and the loopback between the two.

enum NetSide : int32_t { kClientSide, kServerSide };

/// The bits of net_enabled.
enum NetFamilyFlag : int32_t { kNetIPv4 = 0x1, kNetIPv6 = 0x2 };

/// Gets each packet that arrives. The message's buffer has kReceiveBufferBytes, and is valid only during the call.
using PacketHandler = void (*)(const net_address_t& from, msg_t& msg);

/// Registers the cvars and the commands, and draws net_qport.
void NET_Init();
/// Opens the sockets that the cvars ask for. A failure is printed, and leaves the loopback working.
void NET_OpenSockets(PacketHandler handler);
void NET_Shutdown();

/// Waits for packets and hands those that arrive to the handler. It watches the system console too, and ends early
/// when a line is typed. True when the time ran out with neither.
bool NET_WaitForPackets(int microseconds);
/// What the waits have seen of typed input since the last call.
ConsoleWait NET_TakeConsoleWait();
/// Takes the next loopback packet that was sent to this side. `msg` needs a buffer of kReceiveBufferBytes.
bool NET_TakeLoopbackPacket(NetSide receiver, net_address_t& from, msg_t& msg);

/// Sends one datagram, or queues it while the side's packet delay (cl_packetdelay, sv_packetdelay) is set. The
/// server's leave in order, by NET_FlushSends at the latest.
void NET_SendPacket(NetSide sender, ByteSpan packet, const net_address_t& to);
/// The server's datagrams leave on a thread of their own, in batches: this hands it what waits, as every wait for
/// packets does first, and prints the refusals that it has met.
void NET_FlushSends();
/// Sends the queued packets whose time has come, or will have in `aheadMsec`.
void NET_SendDuePackets(int aheadMsec = 0);

/// Sends a connectionless packet: the marker and the text.
void NET_OutOfBandPrint(NetSide sender, const net_address_t& to, const char* format, ...) ZARN_PRINTF(3, 4);
/// Sends the marker and the data, with the packet's bytes from offset 12 on Huffman-coded.
void NET_OutOfBandCompress(NetSide sender, const net_address_t& to, ByteSpan data);
/// Undoes that in place. False for a damaged packet.
bool NET_OutOfBandExpand(msg_t& packet);

void NET_PrintLocalAddresses();

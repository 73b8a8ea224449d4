#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

// UDP, as the operating system offers it. No call blocks unless it says so.

using SocketHandle = intptr_t;
constexpr SocketHandle kNoSocket = -1;

/// Binds a socket to an IPv4 or IPv6 address; an address of zeros stands for every interface.
SocketHandle Sys_OpenUdpSocket(const net_address_t& local);
void Sys_CloseSocket(SocketHandle socket);
bool Sys_JoinMulticastGroup(SocketHandle socket, const net_address_t& group);

bool Sys_SendDatagram(SocketHandle socket, ByteSpan bytes, const net_address_t& to);
/// The size of the next datagram, or -1 when none waits. One that fills the buffer may have been cut.
int Sys_ReceiveDatagram(SocketHandle socket, std::span<uint8_t> buffer, net_address_t& from);
/// Blocks until one of the sockets has a datagram, or for that long. kNoSocket is skipped; one must be open. Where the
/// system allows it, a handle may also be another descriptor to read. Tells which are readable, a bit for each by its
/// place; nothing when the wait failed.
std::optional<uint32_t> Sys_WaitForDatagrams(std::span<const SocketHandle> sockets, int microseconds);

/// Reads a numeric address or looks a name up, which blocks. The port is left at 0.
bool Sys_ResolveHost(const char* host, AddressType family, net_address_t& address);
/// The addresses of this machine's interfaces.
std::vector<net_address_t> Sys_LocalAddresses();

/// The system's words for the last failure of the calling thread.
const char* Sys_SocketError();

/// The calling thread sends datagrams in bulk for the thread that wakes it, which goes on with its frame: being woken,
/// it does not take the processor from that thread.
void Sys_MarkBulkSendingThread();

/*
 * Implements UDP sockets on the calls that the systems have in common. Addresses pass through
 * ToNative on their way to the system and through FromNative on their way back, so callers see
 * only net_address_t. The functions keep no state between calls: a socket is its handle, and
 * failures come back as return values. Opening a socket or looking up a host starts the socket
 * library first; the other functions take a handle that is already open.
 */
#pragma once

// The part of sockets.h that every system spells alike. Each system's one source file includes its own headers, defines
// NativeSocket, StartSocketLibrary and MakeNonBlocking, and then includes this.

#include <algorithm>
#include <cstring>

#include "base/time_units.h"
#include "engine/platform/sockets/sockets.h"

namespace {

// Only a wish: Sys_OpenUdpSocket ignores the result, so a system with a lower limit still gives a
// working socket.
constexpr int kSocketBufferBytes = 1 << 20;

struct NativeAddress {
    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&storage); }

    sockaddr_storage storage{};
    // Starts as the whole capacity, which recvfrom must be told before it writes an address. Wrap
    // lowers it to the size of the actual record for bind and sendto.
    socklen_t size = sizeof(storage);
};

// Copies the bytes of a sockaddr_in or sockaddr_in6 into storage that is large enough and aligned
// for either family.
template <typename Record>
NativeAddress Wrap(const Record& record) {
    NativeAddress native;
    std::memcpy(&native.storage, &record, sizeof(record));
    native.size = sizeof(record);
    return native;
}

// A type that is neither of the two IPv6 ones is treated as IPv4. The port is copied without
// swapping in both directions, so net_address_t holds it in network byte order.
NativeAddress ToNative(const net_address_t& address) {
    if (address.type == kAddressIPv6 || address.type == kAddressMulticast6) {
        sockaddr_in6 record{};
        record.sin6_family = AF_INET6;
        record.sin6_port = address.port;
        record.sin6_scope_id = address.scope;
        std::memcpy(&record.sin6_addr, address.ip, kIPv6Bytes);
        return Wrap(record);
    }
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = address.port;
    std::memcpy(&record.sin_addr, address.ip, kIPv4Bytes);
    return Wrap(record);
}

/// Of the type kAddressNone for a family that is not IP.
net_address_t FromNative(const sockaddr* native) {
    net_address_t address{};
    if (native->sa_family == AF_INET) {
        sockaddr_in record;
        std::memcpy(&record, native, sizeof(record));
        address.type = kAddressIPv4;
        address.port = record.sin_port;
        std::memcpy(address.ip, &record.sin_addr, kIPv4Bytes);
    } else if (native->sa_family == AF_INET6) {
        sockaddr_in6 record;
        std::memcpy(&record, native, sizeof(record));
        // A multicast sender also comes back as kAddressIPv6, because the family alone decides the
        // type.
        address.type = kAddressIPv6;
        address.port = record.sin6_port;
        address.scope = record.sin6_scope_id;
        std::memcpy(address.ip, &record.sin6_addr, kIPv6Bytes);
    }
    return address;
}

NativeSocket Native(SocketHandle socket) { return static_cast<NativeSocket>(socket); }

// The size passed on is that of the argument's type, so a literal 1 goes out as an int. An option
// that expects another type needs a value of exactly that type.
template <typename Value>
bool SetOption(SocketHandle socket, int level, int option, const Value& value) {
    return setsockopt(Native(socket), level, option, reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

/// The IP addresses of a host, in the system's order of preference.
std::vector<net_address_t> LookUp(const char* host, int nativeFamily) {
    StartSocketLibrary();
    addrinfo wanted{};
    wanted.ai_family = nativeFamily;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    wanted.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // A name that cannot be resolved gives an empty list, and there is nothing to free on this
    // path.
    if (getaddrinfo(host, nullptr, &wanted, &found) != 0) return {};

    std::vector<net_address_t> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        const net_address_t address = FromNative(entry->ai_addr);
        if (address.type != kAddressNone) addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

}  // namespace

SocketHandle Sys_OpenUdpSocket(const net_address_t& local) {
    StartSocketLibrary();
    const bool ipv6 = local.type == kAddressIPv6;
    const auto handle = static_cast<SocketHandle>(socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (handle == kNoSocket) return kNoSocket;

    if (ipv6) {
        // Keeps IPv4 traffic out of this socket, so that an IPv4 socket can be bound to the same
        // port beside it.
        SetOption(handle, IPPROTO_IPV6, IPV6_V6ONLY, 1);
    } else {
        // Without this option the system refuses to send to a broadcast address.
        SetOption(handle, SOL_SOCKET, SO_BROADCAST, 1);
    }
    SetOption(handle, SOL_SOCKET, SO_RCVBUF, kSocketBufferBytes);
    SetOption(handle, SOL_SOCKET, SO_SNDBUF, kSocketBufferBytes);

    NativeAddress native = ToNative(local);
    // The socket must not block before anyone can use it, so a failure here counts as much as a
    // failed bind, and both close the handle.
    if (MakeNonBlocking(Native(handle)) && bind(Native(handle), native.Get(), native.size) == 0) return handle;
    Sys_CloseSocket(handle);
    return kNoSocket;
}

bool Sys_JoinMulticastGroup(SocketHandle socket, const net_address_t& group) {
    // The interface index stays 0, which lets the system choose the interface. The group must be
    // an IPv6 address, as 16 bytes are copied from it.
    ipv6_mreq request{};
    std::memcpy(&request.ipv6mr_multiaddr, group.ip, kIPv6Bytes);
    return SetOption(socket, IPPROTO_IPV6, IPV6_JOIN_GROUP, request);
}

bool Sys_SendDatagram(SocketHandle socket, ByteSpan bytes, const net_address_t& to) {
    // Success means that the system accepted the datagram, not that it arrived. An empty datagram
    // returns 0 and counts as sent.
    NativeAddress native = ToNative(to);
    return sendto(Native(socket), AsText(bytes).data(), static_cast<int>(bytes.size()), 0, native.Get(), native.size) >=
           0;
}

int Sys_ReceiveDatagram(SocketHandle socket, std::span<uint8_t> buffer, net_address_t& from) {
    NativeAddress native;
    const auto size = recvfrom(Native(socket), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()),
                               0, native.Get(), &native.size);
    // Every failure looks like an empty queue to the caller and leaves `from` untouched. A size of
    // 0 is a real datagram without content.
    if (size < 0) return -1;
    from = FromNative(native.Get());
    return static_cast<int>(size);
}

std::optional<uint32_t> Sys_WaitForDatagrams(std::span<const SocketHandle> sockets, int microseconds) {
    fd_set readable;
    FD_ZERO(&readable);
    // select wants the highest descriptor plus one, so the maximum is gathered while the set is
    // filled.
    SocketHandle highest = 0;
    for (const SocketHandle socket : sockets) {
        if (socket == kNoSocket) continue;
        FD_SET(Native(socket), &readable);
        highest = std::max(highest, socket);
    }
    timeval timeout = {};
    // Split because tv_usec holds less than one second: 1,500,000 microseconds become 1 second and
    // 500,000 microseconds.
    timeout.tv_sec = static_cast<decltype(timeout.tv_sec)>(microseconds / kMicrosecondsPerSecond);
    timeout.tv_usec = static_cast<decltype(timeout.tv_usec)>(microseconds % kMicrosecondsPerSecond);
    if (select(static_cast<int>(highest) + 1, &readable, nullptr, nullptr, &timeout) < 0) return std::nullopt;
    // select has left only the readable sockets in the set. After a timeout that is none, and the
    // answer is 0 rather than nullopt. With sockets 0 and 2 readable it is 1 + 4 = 5. The mask has
    // 32 bits, so the span may hold at most 32 places.
    uint32_t ready = 0;
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (sockets[i] != kNoSocket && FD_ISSET(Native(sockets[i]), &readable)) ready |= 1u << i;
    }
    return ready;
}

bool Sys_ResolveHost(const char* host, AddressType family, net_address_t& address) {
    // A family other than these two accepts whatever the system prefers. Only the first address is
    // used, and `address` keeps its old value when there is none.
    const std::vector<net_address_t> found = LookUp(host, family == kAddressIPv4   ? AF_INET
                                                          : family == kAddressIPv6 ? AF_INET6
                                                                                   : AF_UNSPEC);
    if (found.empty()) return false;
    address = found.front();
    return true;
}

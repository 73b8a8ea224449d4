#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

using NativeSocket = int;

/// The C library has the sockets ready from the start.
void StartSocketLibrary() {}

bool MakeNonBlocking(NativeSocket socket) {
    return fcntl(socket, F_SETFD, FD_CLOEXEC) == 0 && fcntl(socket, F_SETFL, O_NONBLOCK) == 0;
}

}  // namespace

#include "engine/platform/sockets/berkeley.h"

void Sys_CloseSocket(SocketHandle socket) {
    const int reason = errno;
    close(Native(socket));
    errno = reason;
}

std::vector<net_address_t> Sys_LocalAddresses() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return {};

    std::vector<net_address_t> addresses;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        const net_address_t address = FromNative(entry->ifa_addr);
        if (address.type != kAddressNone) addresses.push_back(address);
    }
    freeifaddrs(interfaces);
    return addresses;
}

const char* Sys_SocketError() { return std::strerror(errno); }

// A batch thread is never scheduled in ahead of the thread that wakes it, and keeps its share of the processor.
void Sys_MarkBulkSendingThread() {
    const sched_param parameters{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
}

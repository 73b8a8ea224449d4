#include <winsock2.h>
#include <ws2tcpip.h>

#include "base/text/format.h"

namespace {

using NativeSocket = SOCKET;

/// "Winsock error " and the largest code.
constexpr size_t kSocketErrorChars = 32;

/// Whether a refused send is reported to the next receive. It would hide the datagrams that wait behind it.
constexpr DWORD kReportRefusedSends = _WSAIOW(IOC_VENDOR, 12);

void StartSocketLibrary() {
    static bool started = false;
    WSADATA details;
    if (!started) started = WSAStartup(MAKEWORD(2, 2), &details) == 0;
}

bool MakeNonBlocking(NativeSocket socket) {
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(socket, kReportRefusedSends, &report, sizeof(report), nullptr, 0, &returned, nullptr, nullptr);
    u_long on = 1;
    return ioctlsocket(socket, FIONBIO, &on) == 0;
}

}  // namespace

#include "engine/platform/sockets/berkeley.h"

void Sys_CloseSocket(SocketHandle socket) {
    const int reason = WSAGetLastError();
    closesocket(Native(socket));
    WSASetLastError(reason);
}

std::vector<net_address_t> Sys_LocalAddresses() {
    // Winsock takes the empty name for this machine.
    return LookUp("", AF_UNSPEC);
}

const char* Sys_SocketError() {
    // The sending thread asks too, so each thread writes its own text.
    thread_local char text[kSocketErrorChars];
    B_Format(text, "Winsock error %d", WSAGetLastError());
    return text;
}

// The thread keeps its priority when a wait of its ends, so that it does not run ahead of the thread that woke it.
void Sys_MarkBulkSendingThread() { SetThreadPriorityBoost(GetCurrentThread(), TRUE); }

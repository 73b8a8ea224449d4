#include "engine/common/cmd/buffer.h"
#include "engine/common/net/net.h"
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"

namespace {

constexpr int kMessageWaitMsec = 300;
constexpr int kPacketWaitMicroseconds = 10000;

}  // namespace

void Sys_IdleWait(int milliseconds) {
    if (milliseconds >= 0) return Sys_Sleep(milliseconds);
    // A script that waits for the next frame would otherwise wait for ever.
    if (!Cbuf_IsEmpty()) return;
    while (!Native_WaitForMessage(kMessageWaitMsec) && NET_WaitForPackets(kPacketWaitMicroseconds)) continue;
}

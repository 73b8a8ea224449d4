#include "engine/services/zmq/rcon.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/scope_exit.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/services/zmq/authentication.h"
#include "engine/services/zmq/listener.h"
#include "engine/services/zmq/runtime.h"
#include "engine/services/zmq/zmq_services.h"

namespace {

constexpr size_t kMaxPeers = 64;
constexpr int kMaxMessagesPerFrame = 16;
constexpr size_t kMaxIdentityBytes = 255;
constexpr size_t kMaxCommandBytes = 1023;
constexpr size_t kCaptureBufferBytes = 1024;
constexpr size_t kMaxReplyBytes = 65536;
constexpr std::string_view kTruncationMarker = "\n[Zarn ZMQ RCON output truncated]\n";

struct RconPeer {
    std::string identity;
    /// Its messages begin with an empty frame, as those of a REQ socket do. Such a socket takes replies and nothing
    /// else.
    bool delimited = false;
    uint64_t lastUse = 0;
};

ZmqListener listener({"RCON", "listening", kZmqRconDomain, ZMQ_ROUTER, zmqCvars.rcon});
std::vector<RconPeer> peers;
uint64_t useCounter = 0;
bool streaming = false;

/// What the running command has printed.
struct {
    std::string text;
    bool truncated = false;
} output;

bool ZMQ_SendToPeer(const RconPeer& peer, std::string_view text) {
    ZmqSocket& socket = listener.Socket();
    return peer.delimited ? socket.Send({peer.identity, "", text}) : socket.Send({peer.identity, text});
}

void ZMQ_AppendRconOutput(const char* printed) {
    if (output.truncated) return;
    const std::string_view text = printed;
    const size_t room = kMaxReplyBytes - output.text.size();
    output.truncated = text.size() > room;
    if (output.truncated) {
        const std::string_view marker = kTruncationMarker.substr(0, room);
        output.text.append(text.substr(0, room - marker.size())).append(marker);
    } else {
        output.text += text;
    }
}

void FinishCommand(const RconPeer& sender) {
    Com_StopPrintCapture();
    if (output.text.empty()) output.text = "\n";
    if (!ZMQ_SendToPeer(sender, output.text)) {
        std::erase_if(peers, [&](const RconPeer& peer) { return peer.identity == sender.identity; });
    }
    ZMQ_Wipe(output.text);
    output.truncated = false;
}

/// The tool gets its reply, and the console its output back, even when the command ends in an error.
void RunCommand(const RconPeer& sender, const std::string& command) {
    Com_DeveloperPrintf("ZMQ RCON command received from authenticated peer\n");
    char captured[kCaptureBufferBytes];
    Com_StartPrintCapture(captured, ZMQ_AppendRconOutput);
    const ScopeExit finish([&] { FinishCommand(sender); });
    try {
        Cmd_ExecuteLine(command.c_str());
    } catch (const EngineError& error) {
        Com_ConsolePrintf("ERROR: %s\n", error.message);
        throw;
    }
}

/// A tool that takes the stream is found out by a failed send when it goes away. The others never are, so the one that
/// has been silent longest gives way.
bool MakeRoomForPeer() {
    if (peers.size() < kMaxPeers) return true;
    const auto oldest = std::ranges::min_element(
        peers, {}, [](const RconPeer& peer) { return std::pair(!peer.delimited, peer.lastUse); });
    if (!oldest->delimited) return false;
    peers.erase(oldest);
    return true;
}

/// A tool's first message only registers it.
void HandleCommand(RconPeer sender, const std::string& command) {
    sender.lastUse = ++useCounter;
    if (const auto known = std::ranges::find(peers, sender.identity, &RconPeer::identity); known != peers.end()) {
        *known = sender;
        RunCommand(sender, command);
    } else if (MakeRoomForPeer()) {
        peers.push_back(sender);
        ZMQ_SendToPeer(sender, "Zarn ZMQ RCON ready\n");
    } else {
        ZMQ_SendToPeer(sender, "RCON peer limit reached\n");
    }
}

bool IsValidCommand(std::string_view command) {
    const auto allowed = [](unsigned char c) { return c >= ' ' || c == '\t' || c == '\n' || c == '\r'; };
    return !command.empty() && std::ranges::all_of(command, allowed);
}

bool ReceiveRequest(ZmqSocket& socket, RconPeer& sender, std::string& command) {
    if (!socket.ReceiveFrame(sender.identity, kMaxIdentityBytes) || sender.identity.empty() || !socket.MoreFrames())
        return false;
    if (!socket.ReceiveFrame(command, kMaxCommandBytes)) return false;
    sender.delimited = command.empty() && socket.MoreFrames();
    return !sender.delimited || socket.ReceiveFrame(command, kMaxCommandBytes);
}

bool ServeMessage(ZmqSocket& socket) {
    RconPeer sender;
    std::string command;
    const ScopeExit wipe([&] { ZMQ_Wipe(command); });
    if (!ReceiveRequest(socket, sender, command)) return socket.DrainFrames();

    if (socket.MoreFrames()) {
        if (!socket.DrainFrames()) return false;
        ZMQ_SendToPeer(sender, "invalid multipart framing\n");
    } else if (!IsValidCommand(command)) {
        ZMQ_SendToPeer(sender, "invalid command\n");
    } else {
        HandleCommand(std::move(sender), command);
    }
    return true;
}

}  // namespace

bool ZMQ_StartRcon() { return listener.Start(zmqCvars.rcon.ip->text, zmqCvars.rcon.port->integer); }

void ZMQ_CloseRcon() {
    peers.clear();
    ZMQ_Wipe(output.text);
    listener.Close();
}

bool ZMQ_ServeRconMessages() {
    for (int served = 0; served < kMaxMessagesPerFrame && listener.Socket().HasMessage(); ++served) {
        if (!ServeMessage(listener.Socket())) return false;
    }
    return true;
}

void ZMQ_CaptureConsoleOutput(std::string_view text) {
    if (!ZMQ_OnContextThread() || streaming) return;
    streaming = true;
    std::erase_if(peers, [&](const RconPeer& peer) { return !peer.delimited && !ZMQ_SendToPeer(peer, text); });
    streaming = false;
}

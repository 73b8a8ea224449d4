#include "engine/services/zmq/socket.h"

#include <algorithm>

#include "engine/platform/system.h"
#include "engine/services/zmq/runtime.h"
#include "engine/services/zmq/settings.h"

namespace {

constexpr int kMaxDrainedFrames = 32;
constexpr int kRebindAttempts = 100;
constexpr int kRebindPauseMsec = 5;

}  // namespace

bool ZmqSocket::Open(int type) {
    handle_ = ZMQ_Runtime().socket(ZMQ_Context(), type);
    return IsOpen();
}

void ZmqSocket::Close() {
    if (!IsOpen()) return;
    SetOption(ZMQ_LINGER, 0);
    ZMQ_Runtime().close(handle_);
    handle_ = nullptr;
}

bool ZmqSocket::SetOption(int option, int value) {
    return ZMQ_Runtime().setOption(handle_, option, &value, sizeof(value)) == 0;
}

bool ZmqSocket::SetOption(int option, std::string_view value) {
    return ZMQ_Runtime().setOption(handle_, option, value.data(), value.size()) == 0;
}

bool ZmqSocket::Bind(const char* endpoint) {
    // The library closes a socket on a thread of its own, so our last one may hold the endpoint for a moment longer.
    for (int retries = wasBound_ ? kRebindAttempts : 0; ZMQ_Runtime().bind(handle_, endpoint) != 0; --retries) {
        if (retries == 0) return false;
        Sys_Sleep(kRebindPauseMsec);
    }
    wasBound_ = true;
    return true;
}

bool ZmqSocket::HasMessage() const {
    zmq_pollitem_t item{.socket = handle_, .events = ZMQ_POLLIN};
    return IsOpen() && ZMQ_Runtime().poll(&item, 1, 0) > 0 && (item.revents & ZMQ_POLLIN);
}

std::optional<size_t> ZmqSocket::Receive(std::string& text) {
    text.assign(kMaxFrameBytes, '\0');
    const int length = ZMQ_Runtime().receive(handle_, text.data(), text.size(), ZMQ_DONTWAIT);
    int more = 0;
    size_t moreSize = sizeof(more);
    const bool received = length >= 0 && ZMQ_Runtime().getOption(handle_, ZMQ_RCVMORE, &more, &moreSize) == 0;
    moreFrames_ = received && more;
    if (!received) return std::nullopt;
    text.resize(std::min<size_t>(length, kMaxFrameBytes));
    return length;
}

bool ZmqSocket::ReceiveFrame(std::string& text, size_t limit) {
    const std::optional<size_t> length = Receive(text);
    if (length && *length <= std::min(limit, kMaxFrameBytes)) return true;
    ZMQ_Wipe(text);
    return false;
}

bool ZmqSocket::DrainFrames() {
    std::string frame;
    for (int drained = 0; moreFrames_ && drained < kMaxDrainedFrames; ++drained) {
        const bool received = Receive(frame).has_value();
        ZMQ_Wipe(frame);
        if (!received) return false;
    }
    return !moreFrames_;
}

bool ZmqSocket::Send(std::initializer_list<std::string_view> frames) {
    if (!IsOpen()) return false;
    size_t remaining = frames.size();
    for (const std::string_view frame : frames) {
        const int flags = --remaining > 0 ? ZMQ_DONTWAIT | ZMQ_SNDMORE : ZMQ_DONTWAIT;
        if (ZMQ_Runtime().send(handle_, frame.data(), frame.size(), flags) < 0) return false;
    }
    return true;
}

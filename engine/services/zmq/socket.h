#pragma once

#include <optional>
#include <string>
#include <string_view>

/// A libzmq socket, none of whose operations waits. The context must exist while it is open.
class ZmqSocket {
public:
    /// The longest frame that can be received.
    static constexpr size_t kMaxFrameBytes = 1024;

    ZmqSocket() = default;
    ZmqSocket(const ZmqSocket&) = delete;
    ZmqSocket& operator=(const ZmqSocket&) = delete;

    bool IsOpen() const { return handle_; }
    bool Open(int type);
    /// Drops whatever has not been sent.
    void Close();

    bool SetOption(int option, int value);
    bool SetOption(int option, std::string_view value);
    bool Bind(const char* endpoint);

    bool HasMessage() const;
    /// False, with an empty text, when there is no frame or it is longer than `limit`.
    bool ReceiveFrame(std::string& text, size_t limit);
    /// Whether the message goes on after the last frame received.
    bool MoreFrames() const { return moreFrames_; }
    /// Discards the rest of the message. False when it does not end soon.
    bool DrainFrames();

    bool Send(std::initializer_list<std::string_view> frames);

private:
    /// Returns the length of the whole frame, of which `text` gets what a frame may hold.
    std::optional<size_t> Receive(std::string& text);

    void* handle_ = nullptr;
    bool moreFrames_ = false;
    bool wasBound_ = false;
};

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tools/web_runtime/json/json.h"

// The browser's debugging protocol over a pair of pipes: each message is one JSON object ended by a zero byte.
// Commands carry a number that their reply repeats; messages without one are events.
namespace zarn::webrt::devtools {

/// Receives what arrives, on the connection's reading thread. It must not wait for the browser.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void OnEvent(const json::Value& message) = 0;
    /// The browser closed its end or sent what cannot be read: nothing more arrives.
    virtual void OnClosed() = 0;
};

/// The largest message taken; a frame of 4K pixels in base64 is well below it.
constexpr size_t kMaxMessageBytes = 64u << 20;

class Connection {
public:
    /// With the reply: the whole message, or a null value when the connection closed first.
    using ReplyHandler = std::function<void(const json::Value& reply)>;

    Connection(int commandOutput, int replyInput, ConnectionListener& listener);
    /// Stops the reading thread. The descriptors stay open: they belong to the browser's process.
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Sends a command; `params` is a JSON object, `sessionId` empty for the browser itself. The reply handler runs
    /// on the reading thread. False when the connection is closed.
    bool Send(std::string_view method, std::string_view params, std::string_view sessionId, ReplyHandler onReply = {});
    /// Sends a command and waits for its reply: the reply's "result", or nothing on an error reply, a timeout or a
    /// closed connection (with the reason). Never called from the reading thread.
    std::optional<json::Value> Call(std::string_view method, std::string_view params, std::string_view sessionId,
                                    std::chrono::milliseconds timeout, std::string* error = nullptr);

    bool Closed() const { return closed_; }

    /// Splits received bytes into messages: what is complete is handed out, the rest waits for more. Exposed for
    /// the tests of the framing.
    class Framer {
    public:
        /// False when a message outgrew kMaxMessageBytes.
        bool Take(std::string_view bytes, const std::function<void(std::string_view message)>& onMessage);

    private:
        std::string pending_;
    };

private:
    void ReadLoop();
    void Dispatch(std::string_view text);
    void Close();
    bool WriteAll(std::string_view bytes);

    int commandOutput_;
    int replyInput_;
    int wakeRead_ = -1, wakeWrite_ = -1;
    ConnectionListener& listener_;
    std::atomic<bool> closed_{false};
    std::mutex writeLock_;
    std::mutex pendingLock_;
    int64_t nextId_ = 1;
    std::map<int64_t, ReplyHandler> pending_;
    std::thread reader_;
};

}  // namespace zarn::webrt::devtools

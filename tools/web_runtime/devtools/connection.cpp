/*
 * Numbers the commands and matches replies to them, while one reading thread takes in what the
 * browser sends. Send files a reply handler in the pending map and writes on the caller's thread;
 * ReadLoop cuts the input into messages with Framer, and Dispatch passes each event to the
 * listener and each reply to the handler filed under its number. Call is Send followed by a wait.
 * Other threads reach the reading thread, which otherwise sleeps in poll, through the wake pipe.
 * The map and the writing have separate locks, and the reading thread holds neither while it runs
 * a handler or the listener.
 */
#include "tools/web_runtime/devtools/connection.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>

namespace zarn::webrt::devtools {
namespace {

constexpr size_t kReadChunk = 256u << 10;
/// A browser that takes no command for this long is taken for hung.
constexpr int kWriteTimeoutMs = 2000;
constexpr char kMessageEnd = '\0';
/// What the wake pipe says to the reading thread: stop quietly, or stop because the stream is broken.
constexpr char kWakeToStop = 1;
constexpr char kWakeBroken = 2;

}  // namespace

// With "x" pending, the bytes "ab", a zero and "c" hand out "xab" and leave "c" pending. A message
// that lies whole in the bytes is handed out without a copy, so the view is good only during the
// callback.
bool Connection::Framer::Take(std::string_view bytes, const std::function<void(std::string_view message)>& onMessage) {
    while (!bytes.empty()) {
        const size_t end = bytes.find(kMessageEnd);
        const std::string_view piece = bytes.substr(0, end);
        // Checked before anything is appended, so the pending part stays within the limit even
        // when no message end ever comes.
        if (pending_.size() + piece.size() > kMaxMessageBytes) return false;
        if (end == std::string_view::npos) {
            pending_.append(piece);
            return true;
        }
        if (pending_.empty()) {
            onMessage(piece);
        } else {
            pending_.append(piece);
            onMessage(pending_);
            pending_.clear();
        }
        bytes.remove_prefix(end + 1);
    }
    return true;
}

Connection::Connection(int commandOutput, int replyInput, ConnectionListener& listener)
    : commandOutput_(commandOutput), replyInput_(replyInput), listener_(listener) {
    // Writes wait in poll, with a limit; a blocking write of a large message could wait for ever.
    fcntl(commandOutput_, F_SETFL, fcntl(commandOutput_, F_GETFL) | O_NONBLOCK);
    int wake[2] = {-1, -1};
    if (pipe2(wake, O_CLOEXEC) == 0) {
        wakeRead_ = wake[0];
        wakeWrite_ = wake[1];
    }
    // Started last, because the loop reads the wake descriptors without a lock.
    reader_ = std::thread([this] { ReadLoop(); });
}

Connection::~Connection() {
    if (wakeWrite_ >= 0) (void)!write(wakeWrite_, &kWakeToStop, 1);
    // Joined before the wake pipe is closed, because the thread polls that pipe until it ends.
    reader_.join();
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

void Connection::ReadLoop() {
    Framer framer;
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        pollfd watched[2] = {{replyInput_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(watched, wakeRead_ >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the replies, so a request to stop wins over input that is already
        // waiting.
        if (watched[1].revents != 0) {
            char wake = kWakeToStop;
            (void)!read(wakeRead_, &wake, 1);
            if (wake == kWakeToStop) return;  // the owner is going and hears nothing more
            break;
        }
        const ssize_t got = read(replyInput_, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (!framer.Take(std::string_view(chunk.data(), static_cast<size_t>(got)),
                         [this](std::string_view message) { Dispatch(message); })) {
            break;
        }
    }
    Close();
    // Comes after Close, so the abandoned handlers have run by the time the listener hears of the
    // end.
    listener_.OnClosed();
}

void Connection::Dispatch(std::string_view text) {
    std::optional<json::Value> message = json::Parse(text);
    if (!message || message->kind() != json::Value::Kind::Object) return;
    const json::Value& id = (*message)["id"];
    if (id.IsNull()) {
        listener_.OnEvent(*message);
        return;
    }
    ReplyHandler handler;
    {
        std::lock_guard lock(pendingLock_);
        // Numbers start at 1, so the fallback of -1 finds no handler.
        const auto found = pending_.find(id.AsInteger(-1));
        if (found == pending_.end()) return;
        handler = std::move(found->second);
        pending_.erase(found);
    }
    // Runs with the lock released: a handler that sends a further command takes the same lock in
    // Send.
    if (handler) handler(*message);
}

void Connection::Close() {
    closed_ = true;
    std::map<int64_t, ReplyHandler> abandoned;
    {
        std::lock_guard lock(pendingLock_);
        // Emptied in one step under the lock; the handlers then run outside it, each with a null
        // value in place of a reply.
        abandoned.swap(pending_);
    }
    const json::Value none;
    for (auto& [id, handler] : abandoned) {
        if (handler) handler(none);
    }
}

bool Connection::WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd watched{commandOutput_, POLLOUT, 0};
        // The limit covers each wait, not the whole message: a browser that keeps taking bytes,
        // however slowly, is not given up.
        const int ready = poll(&watched, 1, kWriteTimeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (watched.revents & (POLLERR | POLLHUP))) return false;
        const ssize_t put = write(commandOutput_, bytes.data(), bytes.size());
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

bool Connection::Send(std::string_view method, std::string_view params, std::string_view sessionId,
                      ReplyHandler onReply) {
    if (closed_) return false;
    int64_t id;
    {
        std::lock_guard lock(pendingLock_);
        id = nextId_++;
        // Filed before the write, since the reply can reach the reading thread before the write
        // has returned.
        pending_.emplace(id, std::move(onReply));
    }
    json::ObjectWriter message;
    message.Integer("id", id).Text("method", method).Raw("params", params.empty() ? "{}" : params);
    if (!sessionId.empty()) message.Text("sessionId", sessionId);
    std::string text = message.Finish();
    text += kMessageEnd;

    bool written;
    {
        // Held for the whole message, so that the bytes of two sending threads never mix.
        std::lock_guard lock(writeLock_);
        written = WriteAll(text);
    }
    if (written) return true;
    {
        std::lock_guard lock(pendingLock_);
        pending_.erase(id);
    }
    // A message cut short leaves the stream unreadable for the browser, and one that is not taken at all means the
    // browser has hung: either way nothing more can be said. The reading thread reports it.
    closed_ = true;
    if (wakeWrite_ >= 0) (void)!write(wakeWrite_, &kWakeBroken, 1);
    return false;
}

std::optional<json::Value> Connection::Call(std::string_view method, std::string_view params,
                                            std::string_view sessionId, std::chrono::milliseconds timeout,
                                            std::string* error) {
    struct Waiter {
        std::mutex lock;
        std::condition_variable arrived;
        bool done = false;
        json::Value reply;
    };
    // Shared with the handler, which stays in the pending map after a timeout and may still run
    // once this call has returned.
    auto waiter = std::make_shared<Waiter>();
    const bool sent = Send(method, params, sessionId, [waiter](const json::Value& reply) {
        std::lock_guard lock(waiter->lock);
        waiter->reply = reply;
        waiter->done = true;
        waiter->arrived.notify_one();
    });
    auto fail = [error](const char* why) -> std::optional<json::Value> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!sent) return fail("the browser is not connected");
    std::unique_lock lock(waiter->lock);
    // The condition also covers a reply that came before the wait began, whose notification found
    // nobody waiting.
    if (!waiter->arrived.wait_for(lock, timeout, [&] { return waiter->done; })) return fail("no reply in time");
    if (waiter->reply.IsNull()) return fail("the browser closed the connection");
    const json::Value& failure = waiter->reply["error"];
    if (!failure.IsNull()) {
        if (error) *error = std::string(failure["message"].AsText());
        return std::nullopt;
    }
    return waiter->reply["result"];
}

}  // namespace zarn::webrt::devtools

/*
 * Tests the link to the browser, which sends JSON messages over two pipes and ends each with a
 * zero byte. The Framer is tried alone on pieces of text, then a Connection is run against a fake
 * browser whose end of the pipes the test holds. Commands go out through Call, which waits for the
 * reply with its id, or through Send; events and the closing come back through the listener.
 * Threads play the browser where a Call would otherwise wait for a reply that nobody writes.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

#include "tools/web_runtime/devtools/connection.h"

namespace zarn::webrt::devtools {
namespace {

// The framer keeps an unfinished message between calls, so the pieces of one stream must go
// through the same framer. ok receives what Take returned, which is false once a message grows too
// large.
std::vector<std::string> Split(Connection::Framer& framer, std::string_view bytes, bool* ok = nullptr) {
    std::vector<std::string> messages;
    const bool taken = framer.Take(bytes, [&](std::string_view message) { messages.emplace_back(message); });
    if (ok) *ok = taken;
    return messages;
}

TEST(WebRuntimePipe, SplitsMessagesAtZeroBytesAcrossReads) {
    Connection::Framer framer;
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes; as a plain literal the text would end at the first one.
    // The part after it, {"b", waits in the framer until the third call brings its end.
    EXPECT_EQ(Split(framer, "{\"a\":1}\0{\"b\""s), std::vector<std::string>{"{\"a\":1}"});
    EXPECT_TRUE(Split(framer, ":2").empty());
    // Two zero bytes in a row enclose an empty message, which is handed out like the others.
    EXPECT_EQ(Split(framer, "}\0\0{}\0"s), (std::vector<std::string>{"{\"b\":2}", "", "{}"}));
}

TEST(WebRuntimePipe, RefusesAMessageTooLargeToHold) {
    Connection::Framer framer;
    const std::string chunk(1u << 20, 'x');
    bool ok = true;
    // No chunk holds a zero byte, so all of them belong to one message. The loop stops at the
    // first refusal, or once more than kMaxMessageBytes has been given.
    for (size_t taken = 0; ok && taken <= kMaxMessageBytes; taken += chunk.size()) Split(framer, chunk, &ok);
    EXPECT_FALSE(ok);
}

/// A browser of pipes: the test reads the commands and writes the replies.
class FakeBrowser : public ConnectionListener {
public:
    // Of each pair, pipe2 puts the reading end first. The connection gets the writing end of
    // commands and the reading end of replies. Each test declares the browser before the
    // connection, so the descriptors and the listener outlive it.
    FakeBrowser() {
        int commands[2], replies[2];
        EXPECT_EQ(pipe2(commands, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(replies, O_CLOEXEC), 0);
        commandRead_ = commands[0];
        commandWrite_ = commands[1];
        replyRead_ = replies[0];
        replyWrite_ = replies[1];
    }
    ~FakeBrowser() override {
        for (int fd : {commandRead_, commandWrite_, replyRead_, replyWrite_}) {
            if (fd >= 0) close(fd);
        }
    }
    void OnEvent(const json::Value& message) override {
        // lock_ guards events_ and closed_, which the connection changes while the test waits for
        // them in WaitFor.
        std::lock_guard hold(lock_);
        events_.emplace_back(message["method"].AsText());
        changed_.notify_all();
    }
    void OnClosed() override {
        std::lock_guard hold(lock_);
        closed_ = true;
        changed_.notify_all();
    }
    // Blocks until a whole command is there. Reading single bytes leaves the next command in the
    // pipe for the next call. At the end of the pipe it returns what it has.
    std::string ReadCommand() {
        std::string text;
        char c;
        while (read(commandRead_, &c, 1) == 1 && c != '\0') text += c;
        return text;
    }
    void Reply(std::string_view text) {
        ASSERT_EQ(write(replyWrite_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        // The one byte written is the zero that ends the empty literal, and it ends the message.
        ASSERT_EQ(write(replyWrite_, "", 1), 1);
    }
    void CloseReplies() {
        // With the only writing end closed, the connection reads an end of file. The -1 keeps the
        // destructor from closing the same number again, which might belong to another file by
        // then.
        close(replyWrite_);
        replyWrite_ = -1;
    }
    // The condition runs with lock_ held, so it may read the fields directly but must not lock
    // again. The result is false if it still does not hold after five seconds.
    bool WaitFor(const std::function<bool()>& condition) {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(5), condition);
    }

    int commandRead_, commandWrite_, replyRead_, replyWrite_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    bool closed_ = false;
};

TEST(WebRuntimePipe, MatchesRepliesToCommandsAndHandsOutEvents) {
    FakeBrowser browser;
    Connection connection(browser.commandWrite_, browser.replyRead_, browser);
    std::thread answering([&] {
        // Both commands are read before anything is answered, so two calls are waiting at once and
        // only the ids can tell their replies apart.
        const std::optional<json::Value> first = json::Parse(browser.ReadCommand());
        const std::optional<json::Value> second = json::Parse(browser.ReadCommand());
        ASSERT_TRUE(first && second);
        EXPECT_EQ((*first)["method"].AsText(), "Browser.getVersion");
        EXPECT_EQ((*second)["sessionId"].AsText(), "S");
        EXPECT_EQ((*second)["params"]["expression"].AsText(), "1+1");
        browser.Reply(R"({"method":"Page.loadEventFired","params":{}})");
        // Out of order: each reply still finds its own command.
        browser.Reply(R"({"id":)" + std::to_string((*second)["id"].AsInteger()) +
                      R"(,"error":{"code":-32000,"message":"no such session"}})");
        browser.Reply(R"({"id":)" + std::to_string((*first)["id"].AsInteger()) + R"(,"result":{"product":"P"}})");
    });
    std::optional<json::Value> version;
    std::thread asking([&] { version = connection.Call("Browser.getVersion", "{}", "", std::chrono::seconds(5)); });
    // Gives the other thread time to send its command, since the answering thread expects
    // Browser.getVersion first.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string error;
    const std::optional<json::Value> evaluated =
        connection.Call("Runtime.evaluate", R"({"expression":"1+1"})", "S", std::chrono::seconds(5), &error);
    asking.join();
    answering.join();
    ASSERT_TRUE(version);
    // A successful Call returns the "result" part of the reply, not the whole message. An "error"
    // reply gives no value, and its message goes into error.
    EXPECT_EQ((*version)["product"].AsText(), "P");
    EXPECT_FALSE(evaluated);
    EXPECT_EQ(error, "no such session");
    // Exactly one event: the two replies must not reach OnEvent.
    EXPECT_TRUE(browser.WaitFor([&] { return browser.events_.size() == 1; }));
    EXPECT_EQ(browser.events_[0], "Page.loadEventFired");
}

TEST(WebRuntimePipe, AClosedBrowserEndsEveryWaitingCall) {
    FakeBrowser browser;
    Connection connection(browser.commandWrite_, browser.replyRead_, browser);
    std::thread closing([&] {
        // Waits for the command, so that the replies end while the call is under way and not
        // before it.
        browser.ReadCommand();
        browser.CloseReplies();
    });
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(connection.Call("Browser.getVersion", "{}", "", std::chrono::seconds(20), &error));
    closing.join();
    // Far below the 20 seconds the call may wait, so the closing ended it and not its own time
    // limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(error, "the browser closed the connection");
    EXPECT_TRUE(browser.WaitFor([&] { return browser.closed_; }));
    EXPECT_TRUE(connection.Closed());
    EXPECT_FALSE(connection.Send("Browser.getVersion", "{}", ""));
}

TEST(WebRuntimePipe, ABrowserThatTakesNoCommandsIsTakenForGone) {
    FakeBrowser browser;
    Connection connection(browser.commandWrite_, browser.replyRead_, browser);
    // More than the pipe holds, and nobody reads it.
    const std::string params = json::ObjectWriter().Text("expression", std::string(1u << 20, 'x')).Finish();
    // The reading end stays open, so the write does not fail; the pipe is merely full. Send has to
    // give up by itself, and it then treats the connection as closed.
    EXPECT_FALSE(connection.Send("Runtime.evaluate", params, "S"));
    EXPECT_TRUE(connection.Closed());
    EXPECT_TRUE(browser.WaitFor([&] { return browser.closed_; }));
}

TEST(WebRuntimePipe, UnreadableMessagesAreDropped) {
    FakeBrowser browser;
    Connection connection(browser.commandWrite_, browser.replyRead_, browser);
    // The second text is valid JSON but not an object. A pipe keeps its order, so both texts have
    // been dealt with once the event after them arrives.
    browser.Reply("{not json");
    browser.Reply("[1,2]");
    browser.Reply(R"({"method":"Target.targetCreated","params":{}})");
    EXPECT_TRUE(browser.WaitFor([&] { return !browser.events_.empty(); }));
    EXPECT_EQ(browser.events_, std::vector<std::string>{"Target.targetCreated"});
    EXPECT_FALSE(connection.Closed());
}

}  // namespace
}  // namespace zarn::webrt::devtools

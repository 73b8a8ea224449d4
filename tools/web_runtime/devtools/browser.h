#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/web_runtime/browser/child_process.h"
#include "tools/web_runtime/devtools/connection.h"

// One headless browser: its process group, its debugging connection, and the routing of its events to the pages
// that belong to them.
namespace zarn::webrt::devtools {

struct BrowserOptions {
    /// The program that becomes the browser.
    std::string program;
    /// A folder of its own that the browser may fill; the owner removes it.
    std::string profileFolder;
    /// Where the browser's own messages go; empty discards them.
    std::string errorLogPath;
    bool gpuAcceleration = false;
    int32_t windowWidth = 0, windowHeight = 0;
};

/// What a page hears of the browser, on the connection's reading thread.
class SessionListener {
public:
    virtual ~SessionListener() = default;
    virtual void OnSessionEvent(std::string_view method, const json::Value& params, std::string_view sessionId) = 0;
    virtual void OnBrowserGone() = 0;
};

class Browser final : public ConnectionListener {
public:
    static std::unique_ptr<Browser> Start(const BrowserOptions& options, std::string& error);
    ~Browser() override;

    Connection& Wire() { return *connection_; }
    bool Gone() const { return connection_->Closed(); }
    pid_t ProcessId() const { return process_->Id(); }

    /// Routes the events of a debugging session (and of the sessions it attaches) to the listener.
    void Route(std::string_view sessionId, SessionListener& listener);
    void Unroute(SessionListener& listener);

    void OnEvent(const json::Value& message) override;
    void OnClosed() override;

private:
    Browser() = default;
    void CloseForeignPage(const json::Value& params);

    std::unique_ptr<browser::ChildProcess> process_;
    std::unique_ptr<Connection> connection_;
    std::mutex routesLock_;
    std::map<std::string, SessionListener*, std::less<>> routes_;
};

}  // namespace zarn::webrt::devtools

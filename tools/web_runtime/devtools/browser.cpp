#include "tools/web_runtime/devtools/browser.h"

#include <unistd.h>

#include <set>

namespace zarn::webrt::devtools {
namespace {

/// How long the browser may take to end by itself before its processes are killed.
constexpr auto kExitGrace = std::chrono::milliseconds(500);

/// The switches every browser of ours starts with. Nothing of the page may reach the network: every request of our
/// pages is answered from the data sources, and a request that escapes them finds no name resolved and no UDP path.
constexpr const char* kFixedSwitches[] = {
    "--headless=new",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-default-apps",
    "--hide-scrollbars",
    "--mute-audio",
    "--host-resolver-rules=MAP * ~NOTFOUND",
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
    "--remote-debugging-pipe",
};

std::vector<std::string> Switches(const BrowserOptions& options) {
    std::vector<std::string> switches(std::begin(kFixedSwitches), std::end(kFixedSwitches));
    if (!options.gpuAcceleration) switches.emplace_back("--disable-gpu");
    // The sandbox needs a user namespace that root does not get.
    if (geteuid() == 0) switches.emplace_back("--no-sandbox");
    switches.push_back("--window-size=" + std::to_string(options.windowWidth) + "," +
                       std::to_string(options.windowHeight));
    switches.push_back("--user-data-dir=" + options.profileFolder);
    switches.emplace_back("about:blank");
    return switches;
}

}  // namespace

std::unique_ptr<Browser> Browser::Start(const BrowserOptions& options, std::string& error) {
    browser::LaunchPlan plan{options.program, Switches(options), options.errorLogPath};
    std::unique_ptr<Browser> browser(new Browser());
    browser->process_ = browser::ChildProcess::Launch(plan, error);
    if (!browser->process_) return nullptr;
    browser->connection_ =
        std::make_unique<Connection>(browser->process_->CommandOutput(), browser->process_->ReplyInput(), *browser);
    // Pages that a page opens are not ours to show, and their requests would not pass the data sources.
    browser->connection_->Send("Target.setDiscoverTargets", R"({"discover":true})", "");
    // A page may offer files to download, made in the page itself; none is written anywhere.
    browser->connection_->Send("Browser.setDownloadBehavior", R"({"behavior":"deny"})", "");
    return browser;
}

Browser::~Browser() {
    if (connection_ && !connection_->Closed()) connection_->Send("Browser.close", "{}", "");
    if (process_) process_->Terminate(kExitGrace);
    // The reading thread ends once the process has gone and its end of the pipe is closed.
    connection_.reset();
}

void Browser::Route(std::string_view sessionId, SessionListener& listener) {
    std::lock_guard hold(routesLock_);
    routes_.emplace(std::string(sessionId), &listener);
}

void Browser::Unroute(SessionListener& listener) {
    std::lock_guard hold(routesLock_);
    std::erase_if(routes_, [&](const auto& route) { return route.second == &listener; });
}

void Browser::CloseForeignPage(const json::Value& params) {
    const json::Value& info = params["targetInfo"];
    if (info["type"].AsText() != "page" || info["openerId"].AsText().empty()) return;
    connection_->Send("Target.closeTarget", json::ObjectWriter().Text("targetId", info["targetId"].AsText()).Finish(),
                      "");
}

void Browser::OnEvent(const json::Value& message) {
    const std::string_view method = message["method"].AsText();
    const json::Value& params = message["params"];
    const std::string_view sessionId = message["sessionId"].AsText();
    if (method == "Target.targetCreated") return CloseForeignPage(params);

    // The lock is held while the page hears the event, so that a page that unroutes itself waits for it.
    std::lock_guard hold(routesLock_);
    // A session attached under one of ours (a frame or worker of its page) belongs to the same page.
    if (method == "Target.attachedToTarget") {
        const auto parent = routes_.find(sessionId);
        if (parent != routes_.end()) routes_.emplace(std::string(params["sessionId"].AsText()), parent->second);
    }
    const std::string_view owner = sessionId.empty() ? params["sessionId"].AsText() : sessionId;
    const auto found = routes_.find(owner);
    if (found != routes_.end()) found->second->OnSessionEvent(method, params, sessionId);
}

void Browser::OnClosed() {
    std::lock_guard hold(routesLock_);
    std::set<SessionListener*> told;
    for (const auto& route : routes_) {
        if (told.insert(route.second).second) route.second->OnBrowserGone();
    }
}

}  // namespace zarn::webrt::devtools

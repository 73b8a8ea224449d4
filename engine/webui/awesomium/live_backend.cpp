/*
 * Holds a single unlocked, non-owning pointer to the live back end, and reads the steady clock as
 * nanoseconds since that clock's own epoch.
 */
#include "engine/webui/awesomium/live_backend.h"

#include <chrono>

namespace {

zarn::webui::RetailAwesomiumBackend* live;

}  // namespace

zarn::webui::RetailAwesomiumBackend* WebRuntime_LiveBackend() { return live; }
void WebRuntime_SetLiveBackend(zarn::webui::RetailAwesomiumBackend* backend) { live = backend; }

int64_t WebRuntime_SteadyNanoseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

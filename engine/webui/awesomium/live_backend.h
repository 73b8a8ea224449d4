#pragma once

#include <cstdint>

namespace zarn::webui {
class RetailAwesomiumBackend;
}

// The back end whose data sources are live: the runtime's callbacks carry no context, so they reach it here.
zarn::webui::RetailAwesomiumBackend* WebRuntime_LiveBackend();
void WebRuntime_SetLiveBackend(zarn::webui::RetailAwesomiumBackend* backend);

/// The clock of the avatar requests' retries.
int64_t WebRuntime_SteadyNanoseconds();

// What the page sends the engine: the envelope of a queued request, and the request it decodes to, run by kind.

#include <string>
#include <string_view>

#include "engine/webui/bridge/native_requests.h"
#include "tests/fuzz/live_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LivePage page;
    page.backend.scripts.clear();
    page.backend.evaluations.clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    char request[kNativeRequestBytes];
    const NativeRequestDecode decoded = CL_WebHost_DecodeNativeRequest(input, request, sizeof(request));
    if (decoded.hasRequest) CL_WebHost_DispatchNativeRequest(request);
    // The same bytes as a request that was already decoded reach every kind without the envelope.
    CL_WebHost_DispatchNativeRequest(input);

    char address[64];
    CL_WebHost_ParseHostPort(input, address, sizeof(address));
    uint64_t id = 0;
    CL_WebHost_ParseSteamId(input, id);
    return 0;
}

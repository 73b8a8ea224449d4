// Lists and texts that become scripts of the page: the splitting of list texts into the pieces that are delivered,
// and the escapes of text inside strings and JSON literals.

#include <string>
#include <string_view>
#include <vector>

#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "tests/fuzz/live_page.h"

namespace {

constexpr size_t kSmallBuffers[] = {1, 2, 3, 7, 64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LivePage page;
    page.backend.scripts.clear();
    page.backend.evaluations.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::string_view> pieces;
    CL_WebHost_SplitTopLevel(text, '[', ']', pieces);
    CL_WebHost_SplitTopLevel(text, '{', '}', pieces);
    CL_WebHost_DeliverFactories(text);
    CL_WebHost_DeliverMaps(text);
    CL_WebHost_PublishRawJson("fuzz.raw", text);
    CL_WebHost_QueueEvent("fuzz.event", text.c_str());
    CL_WebHost_JsonParseLiteral(text);
    for (const size_t bytes : kSmallBuffers) {
        std::string escaped(bytes, '\0');
        CL_WebHost_JsonEscape(text.c_str(), escaped.data(), escaped.size());
    }
    return 0;
}

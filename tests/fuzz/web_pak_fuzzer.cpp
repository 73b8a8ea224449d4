// A web pack of the HTML menus: its header and tables, the names of its manifest, and reading each file it names.

#include <string>

#include "engine/webui/pack/web_pak.h"
#include "tests/support/core/test_core.h"

namespace {

constexpr uint32_t kProbedIds[] = {0, 1, 2, 0x7FFF, 0xFFFF, 0x10000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestCore core;
    WebPakRecord record;
    if (WebPak_LoadBytes(std::vector<uint8_t>(data, data + size), "fuzz.pak", record)) {
        for (const WebPakPathEntry& entry : record.pathIndex) {
            WebPakFile file;
            WebPak_ReadByPath(record, entry.path, file);
        }
        for (const uint32_t id : kProbedIds) WebPak_FindResource(record, id);
    }
    char path[kWebPakPathBytes];
    WebPak_UrlToPath(std::string_view(reinterpret_cast<const char*>(data), size), path, sizeof(path));
    return 0;
}

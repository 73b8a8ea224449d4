// The resource packs that the web runtime serves pages from, and the paths that pages ask for.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/web_runtime/pack/data_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::unique_ptr<zarn::webrt::pack::DataPack> pack =
        zarn::webrt::pack::DataPack::FromBytes(std::vector<uint8_t>(data, data + size), error);
    const std::optional<std::string> path =
        zarn::webrt::pack::PackPathOf(std::string_view(reinterpret_cast<const char*>(data), size));
    if (pack) {
        for (const char* name : {"index.html", "css/menu.css", "a.html"}) pack->Find(name);
        if (path) pack->Find(*path);
    }
    return 0;
}

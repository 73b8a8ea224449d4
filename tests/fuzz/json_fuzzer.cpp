#include <cstdint>
#include <cstdlib>

#include "base/bytes/byte_reader.h"
#include "engine/services/json/json_reader.h"
#include "engine/services/rotation/factory_catalog.h"

namespace {

bool Parses(std::string_view text) {
    JsonValue root;
    return JsonReader(text).ParseDocument(root);
}

}  // namespace

// The reader takes whatever the strict check takes, and whatever the catalog writes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = AsText({data, size});
    if (Json_IsOneValue(text) && !Parses(text)) std::abort();

    zarn::server::rotation::FactoryCatalog catalog;
    catalog.LoadDocument(text);
    if (!Parses(catalog.WriteWebJson(SIZE_MAX).text)) std::abort();
    return 0;
}

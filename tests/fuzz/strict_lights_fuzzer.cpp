#include <string>

#include "renderer/common/lights/map_lights.h"

// The ray-traced module reads the map's lights file with the strict reader: any text either fills the table with
// lights that pass its checks or is refused, without reading past the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(data, data + size);
    R_SetStrictSideFiles(true);
    R_ClearMapLights();
    R_ParseStaticLightsJson(text.c_str());
    R_SetStrictSideFiles(false);
    return 0;
}

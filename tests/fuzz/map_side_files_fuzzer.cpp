/*
 * Gives the input to the global fog parser and, with the map lights cleared, to the static lights
 * parser.
 */
#include <string>

#include "renderer/common/lights/map_lights.h"
#include "renderer/common/world/global_fog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(data, data + size);
    GlobalFogSettings fog;
    char error[128];
    R_ParseGlobalFog(fog, text, error);
    R_ClearMapLights();
    R_ParseStaticLightsJson(text.c_str());
    return 0;
}

/*
 * Maps shader type numbers to the vertex module, fragment module and vertex layout they draw with,
 * as the expected side of the shader module tests. TypeModules turns a type into two module names
 * and a layout number, and VertexLayout turns that number into a list of attributes. HasFogVariant
 * tells whether a type also comes with fog, and FogVariant derives the fogged name from the plain
 * one, so a caller asks the first before using the second. Nothing here keeps state; the names
 * must match the renderers' module lists letter for letter.
 */
#include "tests/unit/renderer/vulkan/shaders/shader_types.h"

#include <string_view>

namespace {

// Location, shader input name, format, and the size of that format in bytes. Each attribute keeps
// its location in the layouts that use it, so leaving one out makes a gap and does not shift the
// others.
constexpr VertexAttribute kPosition{0, "in_position", VK_FORMAT_R32G32B32A32_SFLOAT, 16};
constexpr VertexAttribute kColor0{1, "in_color0", VK_FORMAT_R8G8B8A8_UNORM, 4};
constexpr VertexAttribute kTexCoord0{2, "in_tex_coord0", VK_FORMAT_R32G32_SFLOAT, 8};
constexpr VertexAttribute kTexCoord1{3, "in_tex_coord1", VK_FORMAT_R32G32_SFLOAT, 8};
constexpr VertexAttribute kTexCoord2{4, "in_tex_coord2", VK_FORMAT_R32G32_SFLOAT, 8};
constexpr VertexAttribute kNormal{5, "in_normal", VK_FORMAT_R32G32B32A32_SFLOAT, 16};
constexpr VertexAttribute kColor1{6, "in_color1", VK_FORMAT_R8G8B8A8_UNORM, 4};
constexpr VertexAttribute kColor2{7, "in_color2", VK_FORMAT_R8G8B8A8_UNORM, 4};
// The light pass's own layout.
constexpr VertexAttribute kLightTexCoord{1, "in_tex_coord", VK_FORMAT_R32G32_SFLOAT, 8};
// The same input name as kNormal at a different location, 2 and not 5, so the two cannot be
// exchanged.
constexpr VertexAttribute kLightNormal{2, "in_normal", VK_FORMAT_R32G32B32A32_SFLOAT, 16};

constexpr int kFirstFoggedStageType = 10;
constexpr int kLastFoggedStageType = 65;
constexpr int kLightType = 7;
constexpr int kLinearLightType = 8;
constexpr int kSunReceiverType = 66;
constexpr int kPortalRestoreType = 67;

}  // namespace

std::vector<VertexAttribute> VertexLayout(int layout) {
    switch (layout) {
        case 1: return {kPosition, kNormal};
        case 2: return {kPosition, kLightTexCoord, kLightNormal};
        case 3: return {kPosition, kTexCoord0};
        case 4: return {kPosition, kColor0, kTexCoord0};
        case 5: return {kPosition, kColor0, kNormal};
        case 6: return {kPosition, kTexCoord0, kTexCoord1};
        case 7: return {kPosition, kTexCoord1, kNormal};
        case 8: return {kPosition, kColor0, kTexCoord0, kTexCoord1};
        case 9: return {kPosition, kColor0, kTexCoord1, kNormal};
        case 10: return {kPosition, kColor0, kTexCoord0, kTexCoord1, kTexCoord2};
        case 11: return {kPosition, kColor0, kTexCoord1, kTexCoord2, kNormal};
        case 12: return {kPosition, kColor0, kTexCoord0, kTexCoord1, kColor1};
        case 13: return {kPosition, kColor0, kTexCoord1, kNormal, kColor1};
        case 14: return {kPosition, kColor0, kTexCoord0, kTexCoord1, kTexCoord2, kColor1, kColor2};
        case 15: return {kPosition, kColor0, kTexCoord1, kTexCoord2, kNormal, kColor1, kColor2};
        // Layout 0, and any number without a case, means position alone.
        default: return {kPosition};
    }
}

ShaderTypeModules TypeModules(int type) {
    auto pair = [](std::string family, std::string fragment, bool env, int layout) {
        return ShaderTypeModules{family + (env ? "+env" : "") + " vertex module", fragment + " fragment module",
                                 layout};
    };
    // The checks run from special to general. The types with fixed modules must be answered before
    // the range chain below, whose last line takes whatever is left: type 66 would otherwise come
    // out as a triple-texture+cl type.
    if (type <= 3) return {"single-color vertex module", "single-color fragment module", 0};
    if (type == 4) return {"fog-only vertex module", "fog-only fragment module", 0};
    if (type == kDotType) return {"dot vertex module", "dot fragment module", 0};
    if (type == kLiquidType) return {"liquid effect vertex module", "liquid effect fragment module", 1};
    if (type == kLightType) return {"light vertex module", "light fragment module", 2};
    if (type == kLinearLightType) return {"light vertex module", "linear light fragment module", 2};
    if (type == kDepthType) return {"single-texture identity vertex module", "single-texture df fragment module", 3};
    if (type == kSunReceiverType) return {"csm shadow vertex module", "csm shadow fragment module", 0};
    if (type == kPortalRestoreType) return {"single-color vertex module", "portal view restore fragment module", 0};
    // From type 10 on, the even type of a pair has the plain vertex module and the odd one its "+env" twin.
    bool env = type % 2 == 1;
    if (type <= 11) return pair("single-texture", "single-texture", env, env ? 5 : 4);
    if (type <= 13) return pair("single-texture identity", "single-texture identity", env, env ? 1 : 3);
    if (type <= 15) return pair("single-texture fixed-color", "single-texture fixed-color", env, env ? 1 : 3);
    if (type <= 17) return pair("single-texture fixed-color", "single-texture entity-color", env, env ? 1 : 3);
    if (type <= 21) return pair("double-texture identity", "double-texture identity", env, env ? 7 : 6);
    if (type <= 25) return pair("double-texture fixed-color", "double-texture fixed-color", env, env ? 7 : 6);
    if (type <= 31) return pair("double-texture", "double-texture", env, env ? 9 : 8);
    if (type <= 37) return pair("triple-texture", "triple-texture", env, env ? 11 : 10);
    if (type <= 51) return pair("double-texture+cl", "double-texture+cl", env, env ? 13 : 12);
    return pair("triple-texture+cl", "triple-texture+cl", env, env ? 15 : 14);
}

bool HasFogVariant(int type) {
    return type == kLightType || type == kLinearLightType ||
           (type >= kFirstFoggedStageType && type <= kLastFoggedStageType);
}

// Expects a plain name ending in " vertex module" or " fragment module"; with neither ending,
// rfind finds nothing and insert throws. Applied to a name that already has fog, it would add it a
// second time.
std::string FogVariant(std::string name) {
    constexpr std::string_view kLight = "light ";
    if (name.ends_with("light vertex module") || name.ends_with("light fragment module")) {
        // Light modules carry the word inside the name. In "linear light fragment module" the last
        // "light " starts at 7, so "fog " goes in at 13 and gives "linear light fog fragment
        // module".
        return name.insert(name.rfind(kLight) + kLight.size(), "fog ");
    }
    return name.insert(name.rfind(name.ends_with(" vertex module") ? " vertex module" : " fragment module"), "+fog");
}

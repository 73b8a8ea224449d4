/*
 * Keeps a copy of the map's entity text for two readers. Loading scans the first entity for shader
 * remaps and light grid spacing with a cursor of its own, which leaves entityPosition at the
 * start. RE_ReadEntityToken then hands out the same text token by token, and entityPosition
 * carries its place from call to call.
 */
#include <array>
#include <string>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/loading.h"

namespace {

/// Takes "old;new". False without the semicolon.
bool Remap(const std::string& value, bool apply) {
    const size_t semicolon = value.find(';');
    if (semicolon == std::string::npos) return false;
    // "rock;water" remaps "rock" to "water". The semicolon is checked before this, so a malformed
    // value fails even when nothing is to be applied.
    if (apply) RE_RemapShader(value.substr(0, semicolon).c_str(), value.c_str() + semicolon + 1, "0");
    return true;
}

/// Three blank-separated numbers; each one that is missing or unreadable is 0, and the others keep their place.
Vec3 GridSpacing(std::string value) {
    std::array<char*, 3> fields;
    B_SplitFields(value.data(), fields, ' ');
    return {B_TextToFloat(fields[0]), B_TextToFloat(fields[1]), B_TextToFloat(fields[2])};
}

/// False when no more keys are to be read.
bool ApplyKey(WorldMap& map, const std::string& key, const std::string& value) {
    // Matching by prefix lets numbered keys such as "vertexremapshader2" through. This key does
    // not begin with "remapshader", so the next test cannot apply it a second time.
    if (key.starts_with("vertexremapshader") && !Remap(value, r_vertexLight->integer)) {
        R_Warn("WARNING: no semi colon in vertexshaderremap '%s'\n", value.c_str());
        return false;
    }
    if (key.starts_with("remapshader") && !Remap(value, true)) {
        R_Warn("WARNING: no semi colon in shaderremap '%s'\n", value.c_str());
        return false;
    }
    if (B_SameTextNoCase(key, "gridsize")) map.lightGrid.spacing = GridSpacing(value);
    return true;
}

}  // namespace

void R_ReadWorldEntityKeys(WorldMap& map, const BspFile& file) {
    // The extra byte is the terminator, which the cursors need to find the end.
    map.entityText = map.entityPosition = R_HunkCopy(std::span(file.entities.c_str(), file.entities.size() + 1)).data();

    TextCursor cursor(map.entityText);
    if (!B_SameText(B_NextTokenAnyLine(cursor), "{")) return;
    const auto next = [&](std::string& token) {
        token = B_NextTokenAnyLine(cursor);
        // A quoted "}" is an ordinary key or value; only a bare one closes the entity.
        return !cursor.AtEnd() && (token != "}" || cursor.kind == TokenKind::kQuoted);
    };
    for (std::string key, value; next(key) && next(value);) {
        if (!ApplyKey(map, key, value)) return;
    }
}

bool RE_ReadEntityToken(char* buffer, int size) {
    TextCursor cursor(world ? world->entityPosition : "");
    B_NextTokenAnyLine(cursor);
    if (size > 0) B_strncpyz(buffer, cursor.token, size);
    // Reaching the end rewinds, so the call after a false result starts over with the first token.
    if (world) world->entityPosition = cursor.AtEnd() ? world->entityText : cursor.position;
    return !cursor.AtEnd();
}

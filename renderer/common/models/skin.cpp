/*
 * Keeps the table of skins, each a list of surface names with their shaders. RE_RegisterSkin
 * either reads the list from a .skin file or makes a single entry that covers all surfaces, and
 * Skin::ShaderFor later looks a surface up in it. Entry 0 is the default skin, so R_InitSkinTable
 * must run first and handle 0 means no custom skin.
 */
#include "renderer/common/models/skin.h"

#include <vector>

#include "base/fixed_vector.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr int kMaxSkinSurfaces = 256;

FixedVector<Skin*, MAX_SKINS> skins;

Skin& AddSkin(std::string_view name) {
    Skin& skin = R_HunkNew<Skin>();
    B_strncpyz(skin.name, name);
    skins.push_back(&skin);
    return skin;
}

// The entry's name is left empty, which ShaderFor takes as a match for any surface.
std::span<SkinSurface> ForAllSurfaces(Shader* shader) {
    const std::span surfaces = R_HunkArray<SkinSurface>(1);
    surfaces[0].shader = shader;
    return surfaces;
}

Shader* LoadShader(const char* name) { return R_FindOrLoadShader(name, kLightmapNone, true); }

const char* R_NextSkinToken(TextCursor& cursor) { return B_NextTokenWithSeparators(cursor, true, ","); }

/// Entries are "surface,shader". Those for tags have no shader.
std::span<SkinSurface> ReadSkinFile(const char* path) {
    const AssetFile file(path);
    std::vector<SkinSurface> surfaces;
    int found = 0;
    // An empty token marks the end of the text.
    for (TextCursor cursor(file.Text()); *R_NextSkinToken(cursor);) {
        SkinSurface surface;
        B_strncpyz(surface.name, B_LowercaseInPlace(cursor.token));
        // The comma after the name is still ahead of the cursor and would otherwise be met in
        // place of the shader.
        if (*cursor.position == ',') ++cursor.position;
        // A tag has no second token to read, so the next token already begins another entry.
        if (std::string_view(cursor.token).find("tag_") != std::string_view::npos) continue;
        R_NextSkinToken(cursor);
        // Comes after the shader's token is read, so the cursor stays in step with the entries.
        // Excess entries are counted for the warning, but their shaders are not loaded.
        if (++found > kMaxSkinSurfaces) continue;
        surface.shader = LoadShader(cursor.token);
        surfaces.push_back(surface);
    }
    if (found > kMaxSkinSurfaces) {
        R_Warn("WARNING: Ignoring excess surfaces (found %d, max is %d) in skin '%s'!\n", found, kMaxSkinSurfaces,
               path);
    }
    return R_HunkCopy(surfaces);
}

// A skin without surfaces keeps its place in the table but is given out as 0.
SkinHandle HandleIfUsable(size_t index) { return skins[index]->surfaces.empty() ? 0 : static_cast<SkinHandle>(index); }

}  // namespace

const Shader* Skin::ShaderFor(std::string_view surfaceName) const {
    for (const SkinSurface& surface : surfaces) {
        // The first match wins, so a second entry for the same surface has no effect.
        if (B_FieldIs(surface.name, surfaceName) || !*surface.name) return surface.shader;
    }
    return nullptr;
}

void R_InitSkinTable() {
    skins.clear();
    AddSkin("<default skin>").surfaces = ForAllSurfaces(builtinShaders.missing);
}

bool R_IsCustomSkin(SkinHandle handle) { return handle > 0 && handle < std::ssize(skins); }

const Skin& R_SkinForHandle(SkinHandle handle) { return *skins[R_IsCustomSkin(handle) ? handle : 0]; }

SkinHandle RE_RegisterSkin(const char* name) {
    const std::string_view wanted = B_TextOrEmpty(name);
    if (wanted.empty() || wanted.size() >= kMaxGamePath) {
        R_DeveloperPrint(wanted.empty() ? "Empty name passed to RE_RegisterSkin\n" : "Skin name exceeds MAX_BPATH\n");
        return 0;
    }
    // Starts past the default skin, so its name cannot be matched. Case is ignored here, unlike
    // for models.
    for (size_t i = 1; i < skins.size(); ++i) {
        if (B_SameTextNoCase(skins[i]->name, wanted)) return HandleIfUsable(i);
    }
    if (skins.full()) {
        R_Warn("WARNING: RE_RegisterSkin( '%s' ) MAX_SKINS hit\n", name);
        return 0;
    }
    // Added before its surfaces are read, so a skin that turns out empty is remembered and its
    // file is not read again.
    Skin& skin = AddSkin(wanted);
    // Any name without the .skin ending is taken as the name of a shader for the whole model.
    skin.surfaces = wanted.ends_with(".skin") ? ReadSkinFile(name) : ForAllSurfaces(LoadShader(name));
    return HandleIfUsable(skins.size() - 1);
}

void R_ListSkins() {
    R_Print("------------------\n");
    for (int handle = 0; handle < std::ssize(skins); ++handle) {
        const Skin& skin = *skins[handle];
        R_Print("%3i:%s (%d surfaces)\n", handle, skin.name, static_cast<int>(skin.surfaces.size()));
        for (const SkinSurface& surface : skin.surfaces)
            R_Print("       %s = %s\n", surface.name, surface.shader->name);
    }
    R_Print("------------------\n");
}

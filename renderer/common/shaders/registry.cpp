/*
 * Finds shaders by name and lighting, and builds those not yet known. A request is cut and
 * stripped of its extension, looked up among the registered shaders, and otherwise drafted from a
 * script or, failing that, from an image of that name. Failures are finalized too, as default
 * shaders, and the handle functions report them as 0. Remapping uses the same lookup and then
 * links the shaders of one name to a replacement.
 */
#include "renderer/common/shaders/registry.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/script_reader.h"
#include "renderer/common/shaders/shader_table.h"
#include "renderer/common/world/lightmaps.h"

namespace {

/// A module that says so when a shader's name finds neither a script nor an image.
bool reportMissingImages = false;

// One of these in a stage's state keeps a shader from counting as plain. Blend bits are not among
// them.
constexpr uint32_t kNotPlainBits = GLS_ATEST_BITS | GLS_DEPTHFUNC_EQUAL | GLS_DEPTHTEST_DISABLE | GLS_POLYMODE_LINE;

/// As much of a name as a shader can hold.
std::string_view StoredName(std::string_view name) { return name.substr(0, kMaxGamePath - 1); }
// Cuts first and strips afterwards, so a long request yields the same key each time.
// "textures/a.tga" and "textures/a" are one shader.
std::string_view StrippedName(std::string_view name) { return B_WithoutExtension(StoredName(name)); }

/// A name that has failed once answers every later request, whatever its lighting.
Shader* FindRegistered(std::string_view name, int lightmap) {
    // One name can have several shaders, one for each lighting it was asked for, and the loop
    // walks through them.
    Shader* shader = R_NextShaderNamed(name);
    while (shader && shader->lightmapKey != lightmap && !shader->isDefault) shader = R_NextShaderNamed(name, shader);
    return shader;
}

/// Whatever its lighting.
Shader* R_LookupShaderName(std::string_view name) {
    Shader* shader = R_NextShaderNamed(StrippedName(name));
    return shader ? shader : builtinShaders.missing;
}

// Numbers below the known kinds warn, and those past the loaded lightmaps do not; both become
// vertex lighting. With four lightmaps loaded, 3 stays and 4 is changed.
int UsableLightmap(const char* name, int lightmap) {
    if (lightmap < kLightmap2D) R_Warn("WARNING: shader '%s' has invalid lightmap index of %d\n", name, lightmap);
    return lightmap < kLightmap2D || lightmap >= std::ssize(lightmaps.images) ? kLightmapByVertex : lightmap;
}

bool FillFromScript(ShaderDraft& draft, const char* name, const ShaderScript& script) {
    if (r_printShaders->integer) R_Print("*SHADER* %s\n", name);
    ScriptReader reader(draft, script);
    return R_ParseShaderDefinition(reader);
}

// Without mipmaps the image is only clamped, and the load flags of the draft are not used.
bool FillFromImage(ShaderDraft& draft, const char* name, bool mipmaps) {
    Image* image = R_FindImageFile(name, mipmaps ? draft.ImageLoadFlags() : kImageClampToEdge);
    if (!image) {
        R_DeveloperPrint("Shader image unavailable for: %s\n", name);
        if (reportMissingImages) R_DeveloperPrint("Couldn't find image file for shader %s\n", name);
        return false;
    }
    R_AddImplicitStages(draft, image);
    return true;
}

// The longest name is kMaxGamePath - 1 characters, which leaves room for the terminator.
bool NameFits(std::string_view name) {
    if (name.size() >= kMaxGamePath) R_Print("Shader name exceeds MAX_BPATH\n");
    return name.size() < kMaxGamePath;
}

// A default shader has an index of its own, but callers get 0 and can tell that the name failed.
ShaderHandle HandleOf(const Shader& shader) { return shader.isDefault ? 0 : shader.index; }

ShaderHandle R_GetShaderHandleLightmap(const char* name, int lightmap) {
    return NameFits(name) ? HandleOf(*R_FindOrLoadShader(name, lightmap, true)) : 0;
}

ShaderHandle GetPictureHandle(const char* name, bool mipmaps) {
    if (!name) {
        R_Print("NULL shader\n");
        return 0;
    }
    if (!NameFits(name)) return 0;
    if (name[0] == '<') {
        // The lookup strips extensions, so the full name is compared again. Otherwise a built-in
        // name with an extension added would match as well.
        const Shader* builtin = R_LookupShaderName(name);
        if (builtin != builtinShaders.missing && B_SameTextNoCase(builtin->name, name)) return builtin->index;
    }
    return HandleOf(*R_FindOrLoadShader(name, kLightmap2D, mipmaps));
}

/// Null when there is no such shader.
Shader* FindForRemap(const char* name) {
    Shader* shader = R_LookupShaderName(name);
    if (shader == builtinShaders.missing) shader = R_GetShaderByHandle(R_GetShaderHandleLightmap(name, 0));
    return shader != builtinShaders.missing ? shader : nullptr;
}

}  // namespace

void R_ReportMissingShaderImages(bool report) { reportMissingImages = report; }

// A registered shader is returned as it is, so `mipmaps` matters only to the first request, and
// there only if no script defines the name.
Shader* R_FindOrLoadShader(const char* name, int lightmap, bool mipmaps) {
    if (!*name) return builtinShaders.missing;
    // Must come before the search, which compares the corrected number with the keys.
    lightmap = UsableLightmap(name, lightmap);
    const std::string_view stripped = StrippedName(name);
    if (Shader* shader = FindRegistered(stripped, lightmap)) return shader;

    ShaderDraft draft(stripped, lightmap);
    const std::optional<ShaderScript> script = R_FindShaderScript(stripped);
    // The script is sought by the stripped name, the image by the name as given. A script that
    // fails to parse does not fall back to the image.
    draft.shader.isDefault = !(script ? FillFromScript(draft, name, *script) : FillFromImage(draft, name, mipmaps));
    return R_FinalizeShader(draft);
}

ShaderHandle R_ShaderFromImage(const char* name, int lightmap, Image* image) {
    if (lightmap >= std::ssize(lightmaps.images)) lightmap = kLightmapWhite;
    // Unlike other requests, this name keeps its extension.
    if (const Shader* shader = FindRegistered(StoredName(name), lightmap)) return shader->index;
    ShaderDraft draft(name, lightmap);
    R_AddImplicitStages(draft, image);
    return R_FinalizeShader(draft)->index;
}

ShaderHandle RE_GetShaderHandle(const char* name) { return GetPictureHandle(name, true); }
ShaderHandle RE_GetShaderHandleNoMips(const char* name) { return GetPictureHandle(name, false); }

// Both names are resolved before a link is changed, so a failure leaves earlier remaps as they
// were.
bool R_RemapShader(const char* oldName, const char* newName, const char* timeOffset) {
    if (!oldName) oldName = "";
    if (!newName) newName = "";
    if (!FindForRemap(oldName)) {
        R_Warn("WARNING: RE_RemapShader: shader %s not found\n", oldName);
        return false;
    }
    Shader* replacement = FindForRemap(newName);
    if (!replacement) {
        R_Warn("WARNING: RE_RemapShader: new shader %s not found\n", newName);
        return false;
    }

    const std::string_view name = StrippedName(oldName);
    for (Shader* shader = R_NextShaderNamed(name); shader; shader = R_NextShaderNamed(name, shader)) {
        // Remapping a shader to itself stores null, which ends an earlier remap.
        shader->remapped = shader != replacement ? replacement : nullptr;
    }
    // The offset is kept in the replacement, so the shaders that point to it share it.
    if (timeOffset) replacement->timeOffset = BG_StrToFloat(timeOffset);
    return true;
}

void RE_RemapShader(const char* oldName, const char* newName, const char* timeOffset) {
    R_RemapShader(oldName, newName, timeOffset);
}

bool R_ShaderIsPlainOpaque(const Shader& shader) {
    const auto plain = [](const ShaderPass& stage) {
        return !stage.depthFragment && !(stage.stateBits & kNotPlainBits);
    };
    // The check for stages is needed because all_of is true for an empty list.
    return !shader.stages.empty() && shader.depthFade.mode == DepthFadeMode::kOff &&
           std::ranges::all_of(shader.stages, plain);
}

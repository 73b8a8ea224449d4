#pragma once

#include <span>

#include "abi/renderer/handles.h"
#include "base/text/path.h"

struct Shader;

constexpr int MAX_SKINS = 1024;

struct SkinSurface {
    char name[kMaxGamePath] = "";  ///< In lower case.
    Shader* shader = nullptr;
};

/// Shaders for the surfaces of a model, by name.
struct Skin {
    char name[kMaxGamePath] = "";
    std::span<SkinSurface> surfaces;

    /// Null when it has none for that surface. A skin that was made from a shader's name has it for all.
    const Shader* ShaderFor(std::string_view surfaceName) const;
};

void R_InitSkinTable();
/// The default skin for a handle out of range.
const Skin& R_SkinForHandle(SkinHandle handle);
/// Whether the handle is that of a registered skin.
bool R_IsCustomSkin(SkinHandle handle);
SkinHandle RE_RegisterSkin(const char* name);

/// The command "skinlist".
void R_ListSkins();

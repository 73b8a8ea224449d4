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
};

void R_InitSkinTable();
/// The default skin for a handle out of range.
const Skin& R_SkinForHandle(SkinHandle handle);
SkinHandle RE_RegisterSkin(const char* name);

/// The command "skinlist".
void R_ListSkins();

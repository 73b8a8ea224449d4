#pragma once

#include "abi/renderer/scene.h"

// Draws other players' models a second time, with a rim light or an outline.

/// The client game registered an asset. The names are what tells a player's body from other models.
void CL_NoteModelName(ModelHandle model, const char* name);
void CL_NoteSkinName(SkinHandle skin, const char* name);

/// Adds the entity to the renderer's scene, and remembers it when it is part of another player.
void CL_AddCGameRefEntity(const refEntity& entity, bool integerShaderTime);
/// Forgets the remembered entities.
void CL_ClearHighlightCaptures();
/// Adds their highlights to the scene that is about to be rendered, and forgets them.
void CL_SubmitPlayerHighlights(const SceneDef* scene);

/// When the client game loads and unloads.
void CL_ResetHighlightState();

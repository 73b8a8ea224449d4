#pragma once

// Registering the assets of a level.

/// What the loading screen itself draws with.
void CG_RegisterBaseMedia();
void CG_RegisterSoundMedia();
/// Also loads the map into the renderer.
void CG_RegisterGraphicMedia();

/// These two follow the configstring of a model or a sound, by its number.
void CG_RegisterGameModel(int index);
void CG_RegisterGameSound(int index);

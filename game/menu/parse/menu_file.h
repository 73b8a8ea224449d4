#pragma once

// Reading menu files. A source is a handle of the host's precompiler; the host opens and closes it.

/// Reads a whole file: its "assetGlobalDef" and "menudef" blocks, up to a closing brace or a faulty asset block.
void Menu_ReadDefinitions(int source);
/// Reads the block after "menudef". A faulty menu is reported and left out.
void Menu_LoadFromScript(int source);
/// Reads the block after "assetGlobalDef" into the display context's assets.
bool Menu_ReadAssetDefinitions(int source);

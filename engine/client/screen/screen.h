#pragma once

// Composes each frame from the game view, the menus, the console and the overlays.

/// After the renderer has started.
void SCR_Init();
/// Before the renderer stops: nothing is drawn until the next SCR_Init.
void SCR_MarkUninitialized();
void SCR_UpdateScreen();

/// Adds a value to the debug graph.
void SCR_DebugGraph(float value);

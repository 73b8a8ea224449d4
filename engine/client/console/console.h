#pragma once

// The console, as the rest of the client sees it.

void Con_Init();
void Con_Shutdown();

/// Takes every printed text, also before Con_Init.
void Con_AppendText(const char* text);
/// Lays the text out again when the video size or a setting has changed.
void Con_CheckResize();

/// Once a frame: slides and scrolls.
void Con_RunConsole();
void Con_DrawConsole();

/// At once, without sliding.
void Con_Close();
void Con_ToggleConsole();

#pragma once

// What the client itself draws over the game view.

void SCR_RegisterOverlayCvars();

void SCR_DrawRecordingIndicator();
/// The sound back end's figures, when it has any to show.
void SCR_DrawVoiceOverlay();
/// The debug graph and the font atlas, each when its cvar asks for it.
void SCR_DrawDebugOverlays();

#pragma once

// What the engine has drawn while the player waits.

/// Over the client game's own loading screen nothing is drawn.
void UI_PaintConnectScreen(bool overlay);
/// Takes null for no menu behind the text.
void UI_DrawAdvertisementWait(const char* menuName);

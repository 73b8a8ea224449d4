/*
 * Gives menu code short calls for the host's cursor, cvar text, drawing and sound, all through the
 * one bound context. The inline helpers need a bound host and use callbacks that every host must
 * fill.
 */
#pragma once

#include "game/menu/display_context.h"
#include "game/menu/menus.h"
#include "game/shared/import_call.h"

// The menu system's own way to its host.

/// Null until the host has bound one.
extern DisplayContext* menuHost;
extern MenuProfile menuProfile;

// The host keeps the cursor in whole units, and hit tests and layout work in floats.
inline Vec2 Menu_Cursor() { return {static_cast<float>(menuHost->cursorX), static_cast<float>(menuHost->cursorY)}; }
inline EngineText Menu_CvarText(const char* name) { return FetchEngineText(menuHost->cvarString, name); }
inline void Menu_DrawPicture(const MenuRect& rect, ShaderHandle shader) {
    menuHost->drawPic(rect.x, rect.y, rect.w, rect.h, shader);
}
inline void Menu_Fill(const MenuRect& rect, const Color& colour) {
    menuHost->fillRect(rect.x, rect.y, rect.w, rect.h, colour);
}
inline void Menu_Outline(const MenuRect& rect, float size, const Color& colour) {
    menuHost->outlineRect(rect.x, rect.y, rect.w, rect.h, size, colour);
}
inline void Menu_PlaySound(SoundHandle sound) { menuHost->playLocalSound(sound, kChannelInterface); }

void Menu_Print(const char* text);
// Unlike Menu_Print, this needs a bound host, but it does nothing if the host has no queue
// callback.
void Menu_QueueCommand(const char* text);

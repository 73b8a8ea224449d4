#pragma once

// Each of these does nothing while the browser shows the wrong source for it.

/// The browser's current row.
void UI_AddFavourite();
void UI_DeleteFavourite();
/// From ui_favoriteName and ui_favoriteAddress.
void UI_CreateFavourite();

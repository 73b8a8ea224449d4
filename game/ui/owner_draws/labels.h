#pragma once

/// The text of an owner draw that shows nothing but a text; null for any other. Use it at once, or copy it.
const char* UI_OwnerDrawLabel(int ownerDraw);

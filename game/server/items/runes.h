#pragma once

/// At the start of a level.
void G_PlaceRunes();

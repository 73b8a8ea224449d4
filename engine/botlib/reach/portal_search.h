#pragma once

/// Makes a portal of an area, with the lower spaces that belong to it, when they form a doorway: all their open faces
/// lie on two planes that do not meet at them. Returns the number of areas that became portals.
int AAS_MarkPortalIfDoorway(int area);

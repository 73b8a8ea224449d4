#pragma once

/// Moves `cg.snap` and `cg.nextSnap` on until they enclose the frame's time, and plays all that the snapshots bring.
void CG_ProcessSnapshots();

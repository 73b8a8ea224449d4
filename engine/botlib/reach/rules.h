#pragma once

// The rules that find links, each for one way of getting about.

/// From the shapes of two areas. True when a link was made.
bool AAS_LinkSwim(int from, int to);
bool AAS_LinkLevelFloors(int from, int to);
bool AAS_LinkStepBarrierLedge(int from, int to);
bool AAS_LinkLadder(int from, int to);
bool AAS_LinkJump(int from, int to);
bool AAS_LinkRocketJump(int from, int to);
/// Links to wherever one lands after hooking each wall of `to`.
void AAS_LinkGrapple(int from, int to);

/// From the edges of one area's floor to whatever lies below them.
void AAS_LinkLedgeDrops(int area);

/// From the map's entities.
void AAS_LinkJumpPads();
void AAS_LinkTeleporters();
void AAS_LinkElevators();
void AAS_LinkBobbingPlatforms();

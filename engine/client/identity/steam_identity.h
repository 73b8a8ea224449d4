#pragma once

// Makes the cvars "name" and "country" follow the signed-in Steam user.

/// Asks Steam who that is, and applies the answer.
void CL_SteamIdentityFrame();
/// Once a frame: asks now and then, and undoes a local change of name in between.
void CL_KeepSteamIdentity();

/// Empty while no identity is in force.
const char* CL_SteamPersonaName();

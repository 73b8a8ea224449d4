#pragma once

#include <string_view>

// What the game takes from a client's user info.

constexpr char kMalformedUserinfo[] = "bad userinfo";
constexpr char kDeformedUserinfo[] = "Detected bad userinfo.";

/// Whether the client plays on the server's own machine.
bool G_IsLocalUserinfo(std::string_view userinfo);
/// The maximum health that the client's handicap leaves it.
int G_HandicapHealth(std::string_view userinfo);
/// Changes one key and acts on the change.
void G_SetUserinfoNumber(int clientNum, const char* key, int value);

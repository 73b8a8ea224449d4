#pragma once

#include <string_view>

#include "game/client/players/client_info.h"

// How a player looks to this viewer: as they wish, unless the server or the viewer's settings say otherwise.

constexpr char kDefaultSkin[] = "default";
/// The pale skin that takes forced colours.
constexpr char kTintedSkin[] = "pm";

/// Whose eyes the game is seen through.
struct Viewer {
    int clientNum;
    int team;
};

Viewer CG_CurrentViewer();
/// Sets the colours and the four chosen names of a record that has its team, from the player's configstring.
void CG_ChooseClientLooks(ClientInfo& info, int clientNum, std::string_view playerText);

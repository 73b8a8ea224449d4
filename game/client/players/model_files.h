#pragma once

#include "game/client/players/client_info.h"

/// Loads the models, skins, animations, icon and sounds that the record names, or else the default model's.
void CG_LoadClientMedia(int clientNum, ClientInfo& info);

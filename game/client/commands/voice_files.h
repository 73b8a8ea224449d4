#pragma once

#include <string_view>

#include "abi/client/sound.h"
#include "game/client/players/client_info.h"

// The files that say what each kind of character sounds like.

/// One way of saying something.
struct VoiceLine {
    SoundHandle sound;
    char text[64];
};

void CG_ReadVoiceChatLists();
/// One of the lines that the client's character has for an identifier, at random; null when it has none.
const VoiceLine* CG_PickVoiceLine(const ClientInfo& client, std::string_view identifier);

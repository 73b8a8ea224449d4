#pragma once

#include <optional>

#include "engine/common/console/edit_line.h"

// The line on which a player types a message during play.

struct ChatField {
    EditLine line;
    bool team;
    std::optional<int> target;  ///< The one client that is told.
};

extern ChatField chatField;

void CL_ChatFieldKey(int key);
void CL_CloseChatField();

void Con_MessageAll_f();
void Con_MessageTeam_f();
/// To the player under the crosshair.
void Con_MessageTarget_f();
void Con_MessageAttacker_f();

/*
 * Holds the client game's global state and reads configstrings out of cgs.gameState, which has to
 * be filled first.
 */
#include "game/client/state/state.h"

#include <new>

#include "base/text/numbers.h"
#include "game/client/module/engine_calls.h"

CGFrameState cg;
CGStaticState cgs;
std::array<ClientEntity, kMaxGameEntities> clientEntities;

void CG_ClearState() {
    // In place: these are too big for a temporary on the stack.
    new (&cg) CGFrameState();
    new (&cgs) CGStaticState();
    clientEntities.fill({});
}

const char* CG_ConfigString(int index) {
    if (!B_InRange(index, kMaxConfigstrings)) CG_Abort("CG_ConfigString: bad index: %i", index);
    return cgs.gameState.Text(index);
}

int CG_ConfigInt(int index) { return B_TextToInt(CG_ConfigString(index)); }

// Tests the number before adding the offset, so a bad one gives empty text where CG_ConfigString
// would abort.
const char* CG_PlayerConfigString(int clientNum) {
    return IsClientNumber(clientNum) ? CG_ConfigString(kConfigPlayers + clientNum) : "";
}

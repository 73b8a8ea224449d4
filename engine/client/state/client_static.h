#pragma once

#include "abi/client/client_state.h"

/// What lasts across connections. Only CL_Shutdown clears it.
struct ClientStatic {
    ClientConnectionState state;
    char serverName[256];  ///< As the user gave it, "localhost", or the name of the demo that plays.

    bool rendererStarted;
    bool soundStarted;     ///< Cleared by Snd_Teardown.
    bool soundRegistered;  ///< Cleared when a sound back end shuts down.
    bool uiStarted;
    bool cgameStarted;

    int frameCount;
    int realTime;        ///< The client's main clock, in ms.
    int realFrameTime;   ///< How far it moved in this frame.
    int simulationTime;  ///< The clock after time scaling, in ms.
    int frameTime;       ///< How far that one moved.

    int cgameLoadTime;           ///< When the client game last finished loading, on the system clock.
    bool cgameRestartRequested;  ///< The next video restart loads the client game whatever the state.
};

extern ClientStatic clStatic;

#pragma once

#include <string>

#include "engine/common/cvar/cvar.h"

/// The cvars of one of the two services.
struct ZmqServiceCvars {
    CvarRecord* enable;
    CvarRecord* ip;
    CvarRecord* port;
    CvarRecord* password;
    CvarRecord* endpoint;  ///< Shows where it is bound.
};

struct ZmqCvars {
    ZmqServiceCvars rcon;
    ZmqServiceCvars stats;
    CvarRecord* library;
    CvarRecord* allowInsecureRemote;
    CvarRecord* status;
    CvarRecord* journal;
};

/// All null until ZMQ_RegisterSettings.
extern ZmqCvars zmqCvars;

void ZMQ_RegisterSettings();

/// Empties a text that may hold a secret, and leaves none of its bytes behind.
void ZMQ_Wipe(std::string& text);

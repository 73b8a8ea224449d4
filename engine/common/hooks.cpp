/*
 * Holds the current client and server hooks. A null pointer brings back the default object, so
 * Com_Client and Com_Server always have one to return.
 */
#include "engine/common/hooks.h"

namespace {

ClientHooks noClient;
ServerHooks noServer;
ClientHooks* client = &noClient;
ServerHooks* server = &noServer;

}  // namespace

void Com_SetClientHooks(ClientHooks* hooks) { client = hooks ? hooks : &noClient; }

void Com_SetServerHooks(ServerHooks* hooks) { server = hooks ? hooks : &noServer; }

ClientHooks& Com_Client() { return *client; }

ServerHooks& Com_Server() { return *server; }

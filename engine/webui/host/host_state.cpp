/*
 * Holds the host's single record in a function-local static, built at first use and reset in
 * place.
 */
#include "engine/webui/host/host_state.h"

namespace {

WebHostState& Storage() {
    static WebHostState state;
    return state;
}

}  // namespace

WebHostState& CL_WebHost_State() { return Storage(); }

void CL_WebHost_ResetState() {
    WebHostState& state = Storage();
    state.compositor.pixels.reset();
    state.~WebHostState();
    // Rebuilt at the same address, so references from CL_WebHost_State stay valid across a reset.
    new (&state) WebHostState();
}
